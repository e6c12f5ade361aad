// The access log Control_Acceso: one row per session of the program (which
// computer, user, program and menu task, and when it entered), completed
// with the leaving time at the end. Several points of sale write into the
// same table; each session touches only its own row, whose identity (the
// one the database gave our insert) is kept in gIdControlAcceso.
#include "data/db_dll.h"
#include "data/dialecto_oracle.h"
#include "data/script_transaccion.h"
#include "data/sql_builders.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fallo_anotado.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

using texto_sesion::Recorta;

namespace {

// The name under which this program stands in the menu table.
constexpr const char* kProcesoPrograma = "V_MV_TRAKOS";
// The suite's supervisor login, whose sessions are logged with the program's name as task.
constexpr const char* kUsuarioSupervisor = "AVWCKILKXC SDKQOPT HO";

std::string Mayusculas(std::string_view texto) { return MayusculasUtf8(Recorta(texto)); }

std::string AhoraEnTexto() {
  return Regional::Formato(Fecha::Ahora(),
                           ModGlobal::FormatoFecha() + " " + ModGlobal::FormatoHora());
}

}  // namespace

// The statement list that carries the access-log row to the script runner.
std::vector<std::string> ModGlobal::gSentenciasScript;

void ModGlobal::RegistraControlAcceso(std::string_view Proceso) {
  // The access log is an audit row: a step that fails is skipped (the
  // operator's session goes on) but written to the error log.
  Pasos p = PasosAnotados("RegistraControlAcceso", ArchivoLogErrores());
  DB_Dll& db = gDB();
  // A session still open (the operator changed while the program ran) ends here.
  if (gIdControlAcceso != 0) p([] { RegistraEgresoUsuario(); });
  gIdControlAcceso = 0;
  const std::string proceso = Recorta(Proceso).empty() ? kProcesoPrograma : std::string(Proceso);
  gUsuarioActual = db.gUsuario;

  std::string tarea;
  p([&] {
    Recordset rs;
    db.AbrirRecordset(
        "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre "
        " FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
        " WHERE (TA_TAREAS.USUARIO = " +
            DB_Dll::SQLValue(gUsuarioActual + " ") + ") AND (TA_MENU.Proceso LIKE " +
            DB_Dll::SQLValue("%" + proceso + "%") + ")",
        rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    if (rs.State() != ad::StateClosed && !rs.Eof()) {
      tarea = gUtil().NuloATexto(rs("Nombre").Value());
    } else if (IgualesSinCaso(db.gUsuario, db.gDBName) ||
               IgualesSinCaso(db.gUsuario, kUsuarioSupervisor)) {
      tarea = NombrePrograma();
    }
    db.CierraRecordset(rs);
  });

  bool fallo = true;
  p([&] {
    gSentenciasScript.assign(1, "");
    AgregaCampoValor("Maquina", Mayusculas(gEquipo().NombrePC()), "'", true);
    AgregaCampoValor("Usuario", Mayusculas(gUsuarioActual), "'", false);
    AgregaCampoValor("Formulario", Mayusculas(proceso), "'", false);
    AgregaCampoValor("Tarea", Mayusculas(tarea), "'", false);
    AgregaCampoValor("Ingreso", AhoraEnTexto(), "'", false);
    AgregaCampoValor("NombreUsuario", gUsuarioActual, "'", false);
    ArmaSentenciaSQL(gCamposSQL, gSentenciasScript, "Control_Acceso", false);
  });
  p([&] {
    long nativo = 0;
    std::string script, mensaje;
    GActualizarDatoScript(db, gSentenciasScript, fallo, nativo, false, false, script, mensaje,
                          true);
    if (fallo)
      AnotaFallo(
          {nativo, "No se registró el ingreso en Control_Acceso: " + mensaje, "Control_Acceso"},
          "RegistraControlAcceso", ArchivoLogErrores());
  });
  // The identity the database gave the row just written in this session.
  p([&] {
    if (fallo) return;
    Recordset rs;
    db.AbrirRecordset("SELECT @@IDENTITY AS id", rs, nullptr, ad::OpenForwardOnly,
                      ad::LockReadOnly);
    if (rs.State() != ad::StateClosed && !rs.Eof())
      gIdControlAcceso = static_cast<int32_t>(rs("id").Value().ComoEntero());
    db.CierraRecordset(rs);
  });
}

void ModGlobal::RegistraEgresoUsuario() {
  DB_Dll& db = gDB();
  try {
    db.EjecutaConsultaSQL(
        "UPDATE CONTROL_ACCESO  SET EGRESO = " + DB_Dll::SQLValue(AhoraEnTexto()) +
        " WHERE EGRESO IS NULL AND  ID = " + std::to_string(gIdControlAcceso));
    if (db.gCnn.Errors.Count() > 0) Prompt().MsgBox(db.gCnn.Errors(0).Description);
  } catch (const ErrorEjecucion& e) {
    Prompt().MsgBox(e.Info().Description);
  }
}

std::string ModGlobal::AdaptaSentenciaOracle(std::string_view Sentencia) {
  if (!EsTextoOracle(gDB().gConnString)) return std::string(Sentencia);
  return AdaptaOracle(Sentencia);
}
