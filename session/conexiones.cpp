// Secondary database connections: the statistics database on the main
// server (gDBEstadisticas) and the central database of the company
// (gDBCentral), and the host part of a server text.
//
// The database name, user and password of the statistics database, and the
// default coordinates of the central database, are settings of the settings
// file (section "BaseEstadisticas" and "BaseCentral" of "RM512qt.INI")
// whose defaults are the values the suite has always used; users and
// passwords there may be stored scrambled (ClsUtiles::Codifica).
#include "data/db_dll.h"
#include "platform/cls_ini.h"
#include "platform/cls_utiles.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "platform/regional.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

using texto_sesion::Recorta;

namespace {

constexpr const char* kBaseEstadisticasDefecto = "VD_JYXICRCWVIIJ";
constexpr const char* kCredencialCentralDefecto = "REDIZEVOZUDA";
constexpr const char* kServidorCentralDefecto = "SERVIDORCENTRAL";
constexpr const char* kServidorCentralDefecto1 = "SERVIDORCENTRAL1";

std::string LeeIni(const char* seccion, const char* clave, const char* defecto) {
  return gIni().LeeValor(ModGlobal::kArchivoIni, seccion, clave, defecto);
}
// The fallback passes through Decodifica as well, so a default given here must be a text that the
// transform leaves unchanged or turns into the wanted value.
std::string LeeIniSecreto(const char* seccion, const char* clave, const char* defecto) {
  return gUtil().Decodifica(LeeIni(seccion, clave, defecto));
}

void CierraSiAbierta(DB_Dll& db) {
  if (db.gCnn.State() != ad::StateClosed) db.gCnn.Close();
}

// Opens `db` on SQL Server with the given values, without the connection
// dialog and without a retry question.
void AbreSinDialogo(DB_Dll& db, std::string_view servidor, std::string_view base,
                    std::string_view usuario, std::string_view clave) {
  // The call that opens receives no coordinates; it finds them in these fields of `db`, so they
  // must all be set before it. Callers learn the outcome from gOpenFlag.
  db.gProveedor = DB_Dll::pSQLOLEDB();
  db.gServidor = ModGlobal::ExtraeNombreServidor(servidor);
  db.gDBName = std::string(base);
  db.gUsuario = std::string(usuario);
  db.gUserPassWord = std::string(clave);
  db.OpenServerADODB(false, ad::UseClient, {}, true, false);
}

}  // namespace

// The server is left empty on purpose: ConectaBaseEstadisticas takes it from the main connection.
ModGlobal::CredencialesBase ModGlobal::CredencialesEstadisticas() {
  return {{},
          LeeIni("BaseEstadisticas", "DbName", kBaseEstadisticasDefecto),
          LeeIniSecreto("BaseEstadisticas", "Usuario", kBaseEstadisticasDefecto),
          LeeIniSecreto("BaseEstadisticas", "UserPassWord", kBaseEstadisticasDefecto)};
}

// The two sets differ only in the server, "Servidor" for 0 and "Servidor1" for any other number;
// both share one base, user and password.
ModGlobal::CredencialesBase ModGlobal::CredencialesCentralDefecto(int Juego) {
  return {LeeIni("BaseCentral", Juego == 0 ? "Servidor" : "Servidor1",
                 Juego == 0 ? kServidorCentralDefecto : kServidorCentralDefecto1),
          LeeIni("BaseCentral", "DbName", kCredencialCentralDefecto),
          LeeIniSecreto("BaseCentral", "Usuario", kCredencialCentralDefecto),
          LeeIniSecreto("BaseCentral", "UserPassWord", kCredencialCentralDefecto)};
}

void ModGlobal::ConectaBaseEstadisticas() {
  DB_Dll& db = gDBEstadisticas();
  Pasos p = Pasos::SaltandoFallos("ConectaBaseEstadisticas");
  // The configured limit is kept in the database about to be opened, so 90 applies until it can be
  // read.
  gTimeOut = 90;
  p([&] { CierraSiAbierta(db); });
  const CredencialesBase c = CredencialesEstadisticas();
  p([&] { AbreSinDialogo(db, gDB().gServidor, c.Base, c.Usuario, c.Password); });
  if (!db.gOpenFlag) return;
  p([&] { db.gCnn.DefaultDatabase(c.Base); });
  p([&] { gTimeOut = texto_sesion::EnteroCorto(CfgQK("TimeOut")); });
  // A zero is written to the settings table as zero, and only the session's copy becomes 90 below;
  // the next session reads 0 and ends with 90 again.
  p([&] {
    if (gTimeOut == 0)
      GrabaCfgQK("TimeOut", static_cast<int>(gTimeOut), "", false, "BaseDeDatos", true);
  });
  if (gTimeOut == 0) gTimeOut = 90;
}

// With a server given, makes one attempt with the caller's values; with none, tries the two sets
// kept in the statistics database. The four reference arguments are only read: coordinates that
// worked are left in the session's globals.
bool ModGlobal::ConectaBaseRemota(std::string& Servidor, std::string& Base, std::string& Usuario,
                                  std::string& Password, std::string_view CodigoPV,
                                  std::string_view Puerto) {
  // Refused before the close below, so a central connection already open stays as it was.
  if (Recorta(Puerto) == "3306") return false;
  DB_Dll& db = gDBCentral();
  Pasos p("Conexion Base Remota", [](const ErrorInfo& e, int, const std::string& rutina) {
    if (e.Number == ado::ObjetoCerrado) return static_cast<int>(msg::Ignore);
    return static_cast<int>(ModGlobal::InformaError(e, msg::RetryCancel | msg::Critical, rutina));
  });
  p([&] { CierraSiAbierta(db); });
  if (!p) return false;

  const std::string codigo = gUtil().CompletaCodigo(CodigoPV);
  // The mark goes to the main database, not the remote one, so a failed attempt can be recorded
  // too. Without a CodigoPV, as when ConectaCentral calls, nothing is written.
  auto marca = [&](const std::string& sql) {
    if (!Recorta(CodigoPV).empty()) p([&] { gDB().EjecutaConsultaSQL(sql); });
  };
  if (!Recorta(Servidor).empty()) {
    p([&] {
      // The window repaints while the attempt may wait on the network.
      DoEvents();
      AbreSinDialogo(db, Recorta(Servidor), Recorta(Base), Recorta(Usuario), Recorta(Password));
    });
    if (!p) return false;
    if (db.gOpenFlag) {
      p([&] { db.gCnn.DefaultDatabase(Recorta(Base)); });
      p([&] { db.gCnn.CommandTimeout = 360; });
      marca("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = " + DB_Dll::SQLValue(codigo));
      // A failed step that was ignored after the opening still counts as connected; only
      // abandoning the steps gives false.
      return !p.Abandonada();
    }
    marca("UPDATE V_TA_TPV SET CONECTADO = 0, ULTIMA_DETECCION = " +
          DB_Dll::SQLValue(FechaHoraServidor()) + " WHERE CODIGO = " + DB_Dll::SQLValue(codigo));
    return false;
  }

  // The second set is tried only if the first did not open: "grServer", "grdbname" and so on, then
  // "grServer1", "grdbname1".
  for (int juego = 0; juego < 2 && p; ++juego) {
    const std::string sufijo = juego == 0 ? "" : "1";
    const CredencialesBase defecto = CredencialesCentralDefecto(juego);
    const std::pair<std::string, std::string> claves[] = {{"grServer" + sufijo, defecto.Servidor},
                                                          {"grdbname" + sufijo, defecto.Base},
                                                          {"gruser" + sufijo, defecto.Usuario},
                                                          {"grpass" + sufijo, defecto.Password}};
    std::string valores[4];
    for (int i = 0; i < 4 && p; ++i) {
      p([&] { valores[i] = CfgQK(claves[i].first); });
      if (Recorta(valores[i]).empty()) {
        // An empty setting is filled in the table with its default, so the row is there to be
        // edited; the attempt uses that default even if the write fails.
        p([&] { GrabaCfgQK(claves[i].first, claves[i].second, "", false, "DATOS", true); });
        valores[i] = claves[i].second;
      }
    }
    p([&] { db.gCnn.CommandTimeout = gTimeOut; });
    p([&] {
      DoEvents();
      AbreSinDialogo(db, Recorta(valores[0]), Recorta(valores[1]), Recorta(valores[2]),
                     Recorta(valores[3]));
    });
    if (p && db.gOpenFlag) {
      p([&] { db.gCnn.DefaultDatabase(Recorta(valores[1])); });
      p([&] { db.gCnn.CommandTimeout = 360; });
      // Recorded only after a successful opening. ConectaCentral passes these values back, so a
      // later reopening goes straight to this server and no longer walks the two sets.
      gServidorCentral = Recorta(valores[0]);
      gBaseCentral = Recorta(valores[1]);
      gUsuarioCentral = Recorta(valores[2]);
      gPasswordCentral = Recorta(valores[3]);
      return !p.Abandonada();
    }
  }
  return false;
}

// Cuts up to the first slash, then from the first colon on: "red/SRV01:1433" becomes "SRV01:1433"
// and then "SRV01". A text with neither comes back whole, and an empty one stays empty.
std::string ModGlobal::ExtraeNombreServidor(std::string_view Servidor) {
  std::string_view resto = Servidor;
  if (size_t barra = resto.find('/'); barra != std::string_view::npos)
    resto = resto.substr(barra + 1);
  if (size_t dos = resto.find(':'); dos != std::string_view::npos) resto = resto.substr(0, dos);
  return std::string(resto);
}
