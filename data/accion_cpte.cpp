// The voucher action trail; see accion_cpte.h.
#include "data/accion_cpte.h"

#include <sqlite3.h>

#include <optional>
#include <vector>

#include "data/db_dll.h"
#include "data/servicios_sesion.h"
#include "data/sql_builders.h"
#include "data/sqlite_backend.h"
#include "data/texto_sql.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/fallo_anotado.h"
#include "platform/pasos.h"
#include "platform/rutas.h"

AccionCpte gAccionCpte;

namespace {

// The server's time as the trail writes it (the regional text of the value).
std::string HoraServidor() { return Variant(FechaHoraServidorSesion()).ComoTexto(); }

std::string SinMeridiano(std::string_view hora) {
  return ReemplazaSinCaso(ReemplazaSinCaso(hora, "a.m.", ""), "p.m.", "");
}

std::string CodigoTC(std::string_view tc) { return gUtil().CompletaCodigo(Recorta(tc), 4); }

// The trail never stops a voucher, but a row it could not write is an
// audit row lost: the provider's errors go to the error log, then are cleared.
void AnotaErrores(DB_Dll& db, const char* rutina) {
  for (long i = 0; i < db.gCnn.Errors.Count(); ++i) {
    const ErrorProveedor& e = db.gCnn.Errors(i);
    AnotaFallo({e.Number, e.Description, e.Source}, rutina, DB_Dll::RutaLogErrores());
  }
  if (db.gCnn.Errors.Count() > 0) db.gCnn.Errors.Clear();
}

// The trail's error block: a failing step is skipped and written to the log.
Pasos PasosTrail(const char* rutina) { return PasosAnotados(rutina, DB_Dll::RutaLogErrores()); }

// The entry rows follow every typed line: on the embedded file they are
// committed without waiting for the disk (the write-ahead log keeps them if
// the program dies), and the next commit that waits for the disk, the
// voucher's own, makes them durable with it. Inside a transaction nothing
// changes: that transaction's commit decides.
class SinEsperarAlDisco {
 public:
  explicit SinEsperarAlDisco(DB_Dll& db) {
    auto* s = dynamic_cast<SqliteBackend*>(db.gCnn.Motor());
    if (s == nullptr || s->Manejador() == nullptr || sqlite3_get_autocommit(s->Manejador()) == 0)
      return;
    h_ = s->Manejador();
    sqlite3_exec(h_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  }
  ~SinEsperarAlDisco() {
    if (h_) sqlite3_exec(h_, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  }
  SinEsperarAlDisco(const SinEsperarAlDisco&) = delete;
  SinEsperarAlDisco& operator=(const SinEsperarAlDisco&) = delete;

 private:
  sqlite3* h_ = nullptr;
};

// Inserts one trail row through gCamposSQL, which is left empty.
void InsertaFila(DB_Dll& db, const char* rutina, std::string_view tc, std::string_view id,
                 const std::string& complemento, const char* accion, std::string_view fechaHora,
                 std::string_view nota) {
  gCamposSQL = {{"TC", DB_Dll::SQLValue(CodigoTC(tc))},
                {"IdComprobante", DB_Dll::SQLValue(id)},
                {"IdComplemento", complemento},
                {"Tipo_accion", DB_Dll::SQLValue(accion)},
                {"FECHAHORA", DB_Dll::SQLValue(fechaHora)},
                {"Usuario", DB_Dll::SQLValue(UsuarioActualSesion())},
                {"PC", DB_Dll::SQLValue(gEquipo().NombrePC())},
                {"SYSTEMUSER", DB_Dll::SQLValue(nota)}};
  std::string sql = " INSERT INTO V_MV_CPTEACCIONES ";
  ArmaInsertCampos(sql, gCamposSQL, true);
  db.EjecutaConsultaSQL(sql);
  AnotaErrores(db, rutina);
}

// The open entry's row: its type, key, action 'IN' and exact time.
std::string CondicionEntrada() {
  return "tc = " + DB_Dll::SQLValue(CodigoTC(gAccionCpte.TC)) +
         " and Idcomprobante = " + DB_Dll::SQLValue(gAccionCpte.IdComprobante) +
         " and Tipo_accion = 'IN' and FECHAHORA = " + DB_Dll::SQLValue(gAccionCpte.FechaHora);
}

}  // namespace

void RegistraAccionCpte(DB_Dll& db, std::string_view TC, std::string_view IdComprobante,
                        std::string& Nota, bool Cierra, bool Reinicia) {
  Pasos p = PasosTrail("RegistraAccionCpte");
  gCamposSQL.assign(8, CampoSQL{});
  if (Reinicia) {
    gAccionCpte.FechaHora.clear();
    return;
  }
  const bool abierta = !gAccionCpte.FechaHora.empty();
  SinEsperarAlDisco sinEsperar(db);
  p([&] { Nota = abierta ? HoraServidor() + " $ " + Nota : "$ " + Nota; });
  auto inserta = [&] {
    gAccionCpte.TC = std::string(TC);
    gAccionCpte.IdComprobante = std::string(IdComprobante);
    gAccionCpte.FechaHora = SinMeridiano(HoraServidor());
    InsertaFila(db, "RegistraAccionCpte", TC, IdComprobante, "0", "IN", gAccionCpte.FechaHora,
                Nota);
  };
  if (Cierra) {
    if (!abierta) return;
    p([&] { db.EjecutaConsultaSQL("DELETE v_mv_cpteacciones where " + CondicionEntrada()); });
    AnotaErrores(db, "RegistraAccionCpte");
    gAccionCpte.FechaHora.clear();
  } else if (!abierta) {
    p(inserta);
  } else {
    long cambiadas = -1;
    p([&] {
      db.EjecutaConsultaSQL("update v_mv_cpteacciones set SYSTEMUSER = " + DB_Dll::SQLValue(Nota) +
                                " where " + CondicionEntrada(),
                            &cambiadas);
    });
    const bool fallo = db.gCnn.Errors.Count() > 0;
    AnotaErrores(db, "RegistraAccionCpte");
    p([&] {
      if (fallo || cambiadas != 0) return;
      // Someone removed the entry's row: a new entry takes its place.
      gAccionCpte.FechaHora.clear();
      inserta();
    });
  }
}

void RegistraAbmCpte(DB_Dll& db, std::string_view TC, std::string_view IdComprobante,
                     std::string_view IdComplemento, bool Alta, bool Modificacion, bool,
                     std::string_view Nota) {
  Pasos p = PasosTrail("RegistraAbmCpte");
  gCamposSQL.assign(8, CampoSQL{});
  const char* accion = Alta ? "A" : Modificacion ? "M" : "B";
  p([&] {
    InsertaFila(db, "RegistraAbmCpte", TC, IdComprobante, DB_Dll::SQLValue(IdComplemento, "@"),
                accion, HoraServidor(), Nota);
  });
}

namespace {

// A whole number as the statement writes it, or nothing for a text that is
// not one (blanks around it allowed; "" is 0 when `vacioEsCero`).
std::optional<std::string> Entero(std::string_view texto, bool vacioEsCero) {
  const std::string t = Recorta(texto);
  if (t.empty()) return vacioEsCero ? std::optional<std::string>("0") : std::nullopt;
  size_t i = t[0] == '-' ? 1 : 0;
  if (i == t.size() || t.size() - i > 9) return std::nullopt;
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') return std::nullopt;
  return std::to_string(std::stol(t));
}

}  // namespace

Resultado ActualizaBuchon(DB_Dll& db, const AccionBuchon& a, bool GeneraSentencia,
                          std::string& SentenciaSQL) {
  const auto complemento = Entero(a.IdComplemento, false);
  if (!complemento)
    return Resultado::Falla("ActualizaBuchon", "El complemento del comprobante \"" +
                                                   a.IdComplemento + "\" no es un número.");
  const auto asiento = Entero(a.NroAsiento, true);
  if (!asiento)
    return Resultado::Falla("ActualizaBuchon",
                            "El número de asiento \"" + a.NroAsiento + "\" no es un número.");
  const char* accion = a.lEsAlta ? "A" : a.lEsModificacion ? "M" : "B";
  // This computer's clock, to the minute.
  const Fecha ahora = a.FechaHora ? *a.FechaHora : Fecha::Ahora();
  const Fecha minuto = ahora.AgregaSegundos(-ahora.Segundo());
  std::vector<CampoSQL> campos{
      {"TC", DB_Dll::SQLValue(CodigoTC(a.TC))},
      {"IdComprobante", DB_Dll::SQLValue(a.SucNroLetra)},
      {"IdComplemento", *complemento},
      {"Tipo_accion", DB_Dll::SQLValue(accion)},
      {"FECHAHORA", DB_Dll::SQLValue(Variant(minuto))},
      {"Usuario", DB_Dll::SQLValue(UsuarioActualSesion())},
      {"PC", DB_Dll::SQLValue(gEquipo().NombrePC())},
      {"SYSTEMUSER", DB_Dll::SQLValue(NombrePrograma())},
      {"NUMEROASIENTO", *asiento},
  };
  std::string sentencia = " INSERT INTO V_MV_CPTEACCIONES ";
  ArmaInsertCampos(sentencia, campos, true);
  if (GeneraSentencia) {
    SentenciaSQL = std::move(sentencia);
    return Resultado::Ok();
  }
  long afectados = 0;
  const bool ok = db.EjecutaConsultaSQL(sentencia, &afectados);
  if (!ok || db.gCnn.Errors.Count() > 0 || afectados != 1) {
    std::string detalle = "No se pudo registrar la acción del comprobante.";
    if (db.gCnn.Errors.Count() > 0) detalle += " " + db.gCnn.Errors(0).Description;
    return Resultado::Falla("ActualizaBuchon", detalle);
  }
  return Resultado::Ok();
}
