// The one-transaction script runner; see script_transaccion.h.
#include "data/script_transaccion.h"

#include "data/db_dll.h"
#include "data/servicios_sesion.h"
#include "data/texto_sql.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/fecha.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/rutas.h"

namespace {

// Wraps a caller's SQL in BEGIN TRANSACTION, sends it as one text and decides from the
// connection's errors whether to commit or roll back. The two public runners only build that text
// and a FormaCorrida of flags; CorreTransaccion does the rest, reading the outcome through
// LeeFalla once for the script and, if that went well, again for the COMMIT. A failure is rolled
// back first, then recorded in AUX_ERR, then shown. The error collection is state shared through
// the connection, so it must be read before it is cleared.
constexpr const char* kCrLf = "\r\n";

// How the two runners differ.
struct FormaCorrida {
  const char* rutina;
  bool soloPrimerError;   // the message lists the first error alone
  bool omiteDuplicado;    // 2627 kept quiet
  bool omiteRestriccion;  // 547 kept quiet
  bool muestraMensaje;
  bool limpiaAlFinal;  // errors cleared after the box, not right after reading them
};

// What a failed run left: the first native error and the message lines.
struct Falla {
  bool hubo = false;
  long nativo = 0;
  std::string mensaje;
};

// Runs `texto` on the main connection; provider errors stay on it.
bool Corre(DB_Dll& db, std::string_view texto) {
  std::string s(texto);
  return db.EjecutaConsultaSQL(s);
}

// Reads the outcome of a run from the connection. A run that failed without
// provider errors (a closed connection) is a failure with the run's own error.
Falla LeeFalla(DB_Dll& db, bool corrio, const FormaCorrida& f, std::string& Mensaje) {
  Falla r;
  const auto& errores = db.gCnn.Errors;
  if (errores.Count() == 0) {
    if (corrio) return r;
    r.hubo = true;
    r.nativo = db.ErrorUltimaEjecucion().Number;
    r.mensaje = std::to_string(r.nativo) + " : " + db.ErrorUltimaEjecucion().Description + kCrLf;
    Mensaje = r.mensaje;
    return r;
  }
  r.hubo = true;
  r.nativo = errores(0).NativeError;
  // With several errors the last one is dropped: three give two lines, two give one. A single
  // error keeps its line, which Count() - 1 would lose.
  const long lineas = (f.soloPrimerError || errores.Count() == 1) ? 1 : errores.Count() - 1;
  for (long i = 0; i < lineas; ++i) {
    r.mensaje += std::to_string(errores(i).NativeError) + " : " + errores(i).Description + kCrLf;
    Mensaje = r.mensaje;
  }
  if ((f.omiteDuplicado && r.nativo == 2627) || (f.omiteRestriccion && r.nativo == 547)) {
    // Mensaje still tells the caller the reason, while the emptied r.mensaje is what holds back
    // the box in CorreTransaccion. r.hubo and r.nativo stay set, so the run is rolled back and
    // recorded all the same.
    Mensaje = errores(0).Description;
    r.mensaje.clear();
  }
  if (!f.limpiaAlFinal) db.gCnn.Errors.Clear();
  return r;
}

// Fallo is only ever set to true here, so both callers set it to false beforehand.
void CorreTransaccion(DB_Dll& db, const std::string& script, const FormaCorrida& f, bool& Fallo,
                      long& NumeroNativo, std::string& Mensaje) {
  Pasos p(f.rutina, InformaErrorSesion);
  const bool corrio = Corre(db, script);
  Falla falla;
  p([&] { falla = LeeFalla(db, corrio, f, Mensaje); });
  if (!falla.hubo) {
    // The COMMIT decides the save: a failed one is a failed run.
    bool confirmado = false;
    p([&] { confirmado = Corre(db, "COMMIT TRANSACTION"); });
    p([&] { falla = LeeFalla(db, confirmado, f, Mensaje); });
  }
  if (falla.hubo) {
    // This precedes the AUX_ERR row: a row added inside the open transaction would be undone with
    // it.
    Corre(db, "ROLLBACK TRANSACTION");
    Fallo = true;
    p([&] {
      // A named variable is needed because the callee takes Proceso by non-const reference.
      std::string proceso = NombrePrograma();
      RegistraErrorAuxErr(db, script, proceso, falla.nativo, falla.mensaje);
    });
    p([&] {
      if (f.muestraMensaje && !Recorta(falla.mensaje).empty())
        Prompt().MsgBox(falla.mensaje, msg::Critical | msg::OKOnly, "Aviso al Operador!");
    });
    if (f.limpiaAlFinal) db.gCnn.Errors.Clear();
  }
  // An abandoned run leaves the caller's number as it was.
  if (!p.Abandonada()) NumeroNativo = falla.nativo;
}

}  // namespace

void GActualizarDatoScript(DB_Dll& db, const std::vector<std::string>& Sentencias, bool& Fallo,
                           long& NumeroNativo, bool OmiteDuplicado, bool OmiteRestriccion,
                           std::string& Script, std::string& Mensaje, bool MuestraMensaje) {
  Fallo = false;
  std::string cuerpo;
  for (const std::string& s : Sentencias)
    if (!Recorta(s).empty()) cuerpo += "\r" + s;
  if (cuerpo.empty()) return;
  // The list {"", "A", ""} gives the body CR A, so the text ends in three CRs, A and one CR.
  Script = "BEGIN TRANSACTION \r\r" + cuerpo + "\r";
  const FormaCorrida f{"GActualizarDatoScript", false,          OmiteDuplicado,
                       OmiteRestriccion,        MuestraMensaje, false};
  CorreTransaccion(db, Script, f, Fallo, NumeroNativo, Mensaje);
}

void gActualizarDatosScript2(DB_Dll& db, std::string_view SentenciaSQL, bool& Fallo,
                             long& NumeroNativo) {
  Fallo = false;
  const std::string script = "BEGIN TRANSACTION \r\r" + std::string(SentenciaSQL) + "\r";
  const FormaCorrida f{"gActualizarDatosScript2", true, false, false, true, true};
  std::string mensaje;
  // The message stays local: this caller learns of a failure through Fallo, NumeroNativo and the
  // box.
  CorreTransaccion(db, script, f, Fallo, NumeroNativo, mensaje);
}

void RegistraErrorAuxErr(DB_Dll& db, std::string_view SentenciaSQL, std::string& Proceso,
                         long Error, std::string_view Descripcion) {
  (void)AnotaErrorAuxErr(db, SentenciaSQL, Proceso, Error, Descripcion);
}

Resultado AnotaErrorAuxErr(DB_Dll& db, std::string_view SentenciaSQL, std::string& Proceso,
                           long Error, std::string_view Descripcion) {
  // Each column is a step of its own, so one that fails does not keep the later ones from being
  // tried.
  Pasos p = Pasos::SaltandoFallos("RegistraErrorAuxErr");
  if (Proceso.empty()) Proceso = NombrePrograma();
  Recordset rs;
  p([&] {
    // The row read is not used; the query gives the recordset the table's columns for AddNew,
    // which is why it is opened with an updatable lock.
    db.AbrirRecordset("select  top 1 * from AUX_ERR  with(nolock) ", rs, nullptr, ad::OpenDynamic,
                      ad::LockOptimistic, -1, true);
  });
  p([&] { rs.AddNew(); });
  p([&] { rs("Proceso") = Proceso; });
  // Minutes are "nn" because "mm" is the month in this format.
  p([&] { rs("fecha") = Regional::Formato(Fecha::Ahora(), "dd/mm/yy hh:nn"); });
  p([&] { rs("Error") = Variant(Error); });
  p([&] { rs("Descripcion") = gUtil().AlineaIzquierda(Descripcion, 250); });
  p([&] { rs("sql") = std::string(SentenciaSQL); });
  p([&] { rs("Pc") = gEquipo().NombrePC(); });
  p([&] { rs("Usuario") = db.gUsuario; });
  p([&] { rs.Update(); });
  if (p.HuboError()) {
    // Copied before the close, so a failure while closing cannot replace the error reported.
    const ErrorInfo e = p.UltimoError();
    try {
      db.CierraRecordset(rs);
    } catch (const ErrorEjecucion&) {
    }
    return Resultado::Falla(e, "RegistraErrorAuxErr");
  }
  db.CierraRecordset(rs);
  return Resultado::Ok();
}
