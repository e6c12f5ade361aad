// pdv-sincro: opens the manual synchronisation screen FrmSincroPDV.
//
//   pdv-sincro --base <point of sale's database> --central <central database>
//              [--estadisticas <database with the FTP settings>] [--trabajo <work folder>]
//
// A database given as a file path is an embedded (SQLite) file; the central
// server's procedures are registered for an embedded central file. The FTP
// server, user, password (FTP_SERVER, FTP_USER, FTP_PASS) and the customer id
// (FTP_CODIGOCTA) are settings of the statistics database (the point of
// sale's when none is given); TPV_SERVER, TPV_SUCURSAL and TPV_CODIGO are
// settings of the point of sale's database. The screen stays open until its
// window is closed. Exit status 2 for a wrong command line, 1 when a
// database cannot be opened.
#include <QApplication>
#include <cstdio>
#include <string>

#include "data/db_dll.h"
#include "data/odbc/odbc_backend.h"
#include "platform/prompter.h"
#include "platform/qt/prompter_qt.h"
#include "session/contexto.h"
#include "sync/frm_sincro_pdv.h"
#include "sync/procedimientos_central.h"

namespace {

// The usage line: asked for with --help it goes to standard output with
// status 0; after a wrong line, to the error output with status 2.
int Uso(bool pedido = false) {
  std::fputs(
      "uso: pdv-sincro --base <base> --central <base> [--estadisticas <base>] [--trabajo "
      "<carpeta>]\n",
      pedido ? stdout : stderr);
  return pedido ? 0 : 2;
}

bool Abre(DB_Dll& db, const std::string& base) {
  db.gServidor = "(local)";
  db.gDBName = base;
  db.OpenServerADODB(false, ad::UseClient, {}, false, false);
  if (!db.gOpenFlag)
    std::fprintf(stderr, "pdv-sincro: no se pudo abrir la base %s\n", base.c_str());
  return db.gOpenFlag;
}

}  // namespace

int main(int argc, char** argv) {
  std::string base, central, estadisticas, trabajo;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") return Uso(true);
    if (i + 1 >= argc) return Uso();
    if (a == "--base")
      base = argv[++i];
    else if (a == "--central")
      central = argv[++i];
    else if (a == "--estadisticas")
      estadisticas = argv[++i];
    else if (a == "--trabajo")
      trabajo = argv[++i];
    else
      return Uso();
  }
  if (base.empty() || central.empty()) return Uso();
  RegistrarBackendOdbc();
  RegistraProcedimientosCentrales();
  QApplication app(argc, argv);
  InstalaInterfazQt("Sincronización");
  DB_Dll local, dbCentral, dbEstadisticas;
  if (!Abre(local, base) || !Abre(dbCentral, central)) return 1;
  if (!estadisticas.empty() && !Abre(dbEstadisticas, estadisticas)) return 1;
  Contexto ctx;
  ctx.db = &local;
  ctx.dbCentral = &dbCentral;
  ctx.dbEstadisticas = estadisticas.empty() ? nullptr : &dbEstadisticas;
  ctx.carpetaPrograma = ".";
  Servicios srv;
  srv.prompt = &Prompt();
  FrmSincroPDV pantalla(ctx, srv);
  if (!trabajo.empty()) pantalla.Recepcion().CarpetaTrabajo(trabajo);
  pantalla.Show(true);
  return 0;
}
