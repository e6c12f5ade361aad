// System start and end: turning a parameter line into an open main
// connection and a ready session, releasing the shared objects at the end,
// and the transactions left open on the main connection.
//
// Start (InicializaSistema), with the please-wait notice shown throughout:
// the computer's key for the settings file, the fields of the parameter
// line, the main connection (gDB), the statistics connection, the
// connection's time-out and isolation, the report data source, the look-up
// masks, the settings load and the access-log row. It runs once at start-up
// and again when the operator changes (after the sales screen closed the
// main connection and cleared its open flag). Any failure ends the start:
// the operator is told and the caller ends the program, which never runs
// with its settings unloaded.
#include "data/db_dll.h"
#include "data/servicios_sesion.h"
#include "platform/avisos/dll_display.h"
#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/rutas.h"
#include "session/formularios_programa.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

using texto_sesion::Recorta;

namespace {

// Levels of the main connection's open transactions that a routine left
// open on purpose (DejaTransaccionAbierta); 0 when none.
int gNivelDeliberado = 0;

std::string ClavePCUsuario() {
  std::string clave =
      MayusculasUtf8(gEquipo().NombrePC()) + "|" + MayusculasUtf8(gEquipo().NombreUsuario());
  if (Utf8Largo(Recorta(clave)) > 50) clave = Utf8Izquierda(clave, 50);
  return clave;
}

// Field `campo` of the line into `global`: its default when the line lacks
// it, its previous value when no ";" closes it.
void CampoEnGlobal(const std::string& linea, const char* campo, std::string& global,
                   const char* defecto) {
  std::string valor = global;
  if (!ModGlobal::LeeCampoParametro(linea, campo, valor)) valor = defecto;
  global = valor;
}

std::string Campo(const std::string& linea, const char* campo) {
  std::string valor;
  ModGlobal::LeeCampoParametro(linea, campo, valor);
  return valor;
}

}  // namespace

bool ModGlobal::InicializaSistema(bool Bandera, const std::string& Linea, std::string& ConnString,
                                  long CursorLocation) {
  DB_Dll& db = gDB();
  bool cartelAbierto = false;
  auto cierraCartel = [&] {
    if (cartelAbierto) gDisplay().CartelCerrar();
    cartelAbierto = false;
  };
  // An invalid argument (error 5) is passed over, as start-up always did;
  // any other failure is told and ends the start.
  Pasos p("InicializaSistema", [&](const ErrorInfo& e, int, const std::string& rutina) {
    cierraCartel();
    if (e.Number == 5) return static_cast<int>(msg::Ignore);
    return static_cast<int>(InformaError(e, msg::RetryCancel | msg::Critical, rutina));
  });

  p([&] {
    gDisplay().CartelInicio("Conectando Base de Datos", false);
    cartelAbierto = true;
    bool cancelado = false;
    gDisplay().CartelMostrar(cancelado, Variant("Iniciando Aplicacion"), Variant(NombrePrograma()),
                             Variant("Espere por favor"));
  });
  InstalaServiciosSesion();
  RegistraProcedimientos();
  const std::string carpeta = gUtil().AgregaBarra(CarpetaPrograma());
  gColorLetra = 0;
  gColorFondo = 16777215;
  const std::string linea = Linea.empty() ? gLineaComandos : Linea;
  p([&] { gClavePCUsuario = ClavePCUsuario(); });
  p([&] {
    gFlatToolbars = Variant(texto_sesion::ValorNumerico(
        gIni().LeeValor(kArchivoIni, gClavePCUsuario, "FlatToolbars", "1")));
  });

  if (!db.gOpenFlag) {
    std::string servidor, base, usuario, clave;
    p([&] {
      CampoEnGlobal(linea, "@ParametroAdicional", gParametroAdicional, "");
      servidor = Campo(linea, "@Server");
      base = Campo(linea, "@DbName");
      usuario = Campo(linea, "@Usuario");
      clave = Campo(linea, "@Password");
      // The program that started this one hands the password over in the
      // environment, never on the command line.
      const std::string heredada = ClaveConexionHeredada();
      if (clave.empty()) clave = heredada;
      CampoEnGlobal(linea, "@UsuarioLogeado", gUsuarioActual, "");
      CampoEnGlobal(linea, "@Caja", gCaja, "1");
    });
    p([&] {
      if (!servidor.empty() && servidor.front() == '#') {
        servidor.erase(0, 1);
        if (ConnString.empty())
          ConnString = "Provider=OraOLEDB.Oracle.1;Data Source=" + base + ";User Id=" + usuario +
                       ";Password=" + clave + ";";
      }
    });
    p([&] {
      db.gUsuario = usuario;
      db.gDBName = base;
      db.gUserPassWord = clave;
      db.gServidor = ExtraeNombreServidor(servidor);
    });
    if (!p) return false;
    const bool pide = Recorta(usuario).empty() || Recorta(servidor).empty();
    p([&] { db.OpenServerADODB(pide, CursorLocation, ConnString, true, true); });
    // The data layer has told the operator why, or the dialog was cancelled.
    if (!db.gOpenFlag || !p) {
      cierraCartel();
      return false;
    }
    p([&] { ConectaBaseEstadisticas(); });
    gUsuarioActual = db.gUsuario;
    p([&] {
      db.gCnn.CommandTimeout = gTimeOut;
      db.gCnn.IsolationLevel = 256;  // read uncommitted
    });
  }

  if (!Recorta(db.gDBName).empty()) {
    p([&] {
      gCadenaODBC = "DSN=" + db.gDBName + "; UID=" + db.gUsuario + "; PWD=" + db.gUserPassWord;
      gCarpetaReportes = carpeta;
      db.gCnn.DefaultDatabase(db.gDBName);
    });
    p([&] {
      gParametrosConsultas.gConnString = db.gConnString;
      gParametrosConsultas.gUsarMascarasConsultas = true;
      gParametrosConsultas.gRutaMascaraConsultas = carpeta + "consultas.qdl";
      if (!ExisteArchivo(gParametrosConsultas.gRutaMascaraConsultas)) CreaMascarasConsultas();
    });
    p([&] { db.gCnn.DefaultDatabase(db.gDBName); });
    p([&] { CargaConfiguracion(carpeta); });
  }
  // A program folder of its own gets the report forms the build put beside
  // the executable; one that cannot be copied is told now, not at the first
  // voucher that does not print.
  p([&] {
    const FormulariosPrograma::Resultado r =
        FormulariosPrograma::Completa(CarpetaDe(RutaEjecutable()), carpeta);
    if (r.fallidos.empty()) return;
    std::string nombres;
    for (const std::string& n : r.fallidos) nombres += (nombres.empty() ? "" : ", ") + n;
    Prompt().MsgBox("No se pudieron copiar a la carpeta del programa " + carpeta +
                        " los formularios de reportes: " + nombres +
                        ".\r\nLo que se imprima con ellos no saldrá hasta que estén allí.",
                    msg::OKOnly | msg::Exclamation, "Aviso al Operador");
  });
  p([&] { RegistraControlAcceso(""); });
  cierraCartel();
  return !p.Abandonada();
}

void ModGlobal::FinalizaSistema() {
  RegistraEgresoUsuario();
  // The settings file, utility and computer objects hold nothing to
  // release; the notice and the main connection are closed in their turn.
  LiberaDisplay();
  LiberaDB();
  gNivelDeliberado = 0;
}

void ModGlobal::DejaTransaccionAbierta() { gNivelDeliberado = gDB().gCnn.NivelTransaccion(); }

void ModGlobal::ConfirmaTransaccionesPendientes() {
  DB_Dll& db = gDB();
  Pasos p = Pasos::SaltandoFallos("ConfirmaTransaccionesPendientes");
  int abiertas = 0;
  p([&] {
    Recordset rs = db.gCnn.Execute("SELECT @@TRANCOUNT");
    if (rs.State() != ad::StateClosed && !rs.Eof())
      abiertas = static_cast<int>(rs(0L).Value().ComoEntero());
  });
  const int deliberadas = gNivelDeliberado;
  gNivelDeliberado = 0;
  if (abiertas <= 0) return;
  auto avisa = [&] {
    if (db.gCnn.Errors.Count() > 0)
      Prompt().MsgBox(db.gCnn.Errors(0).Description, msg::OKOnly, NombrePrograma());
  };
  if (abiertas <= deliberadas) {
    for (int i = 0; i < abiertas; ++i) {
      p([&] { db.EjecutaConsultaSQL("COMMIT TRANSACTION"); });
      avisa();
    }
    return;
  }
  // A batch that stopped before its own COMMIT: nothing of it is kept.
  p([&] { db.EjecutaConsultaSQL("ROLLBACK TRANSACTION"); });
  avisa();
  // Kept in the script trail, so the shop can tell what was undone and when.
  p([&] {
    std::string proceso = "ConfirmaTransaccionesPendientes";
    RegistraErrorAuxErr("ROLLBACK TRANSACTION", proceso, 0,
                        "Una grabacion quedo sin terminar y se deshizo");
  });
  Prompt().MsgBox(
      "Una grabacion quedo sin terminar y se deshizo: verifique los ultimos datos "
      "ingresados.",
      msg::OKOnly | msg::Exclamation, NombrePrograma());
}
