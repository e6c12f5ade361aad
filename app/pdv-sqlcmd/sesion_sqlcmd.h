// pdv-sqlcmd's connection and the running of its batches.
//
// Server: -S names a SQL Server, reached through the data layer's ODBC
// backend (FreeTDS) with the connection text the system itself builds,
// "PROVIDER=SQLOLEDB;Server=<S>;Database =<d>;", the user and password handed
// to Connection::Open apart from the text. Batches pass unchanged; USE is the
// server's.
//
// Local: -S empty or "(local)" means the point of sale's SQLite file. The
// database is opened by the first batch, because scripts written for the
// server start in "master" and switch with USE: a batch that begins with
// "USE name" (re)opens the file of that name. A name without folder is looked
// for in the program folder, as name.db and then as it is; a path is used as
// it is (relative to the program folder).
//
// Each batch runs as SQL Server runs a batch (a failing statement does not
// stop the next ones), with no time limit unless -t gives one. Its PRINT
// messages are printed as they are produced; its result set, row counts and
// errors when it ends.
#pragma once

#include <string>

#include "app/pdv-sqlcmd/guion_sql.h"
#include "app/pdv-sqlcmd/opciones_sqlcmd.h"
#include "app/pdv-sqlcmd/salida_sqlcmd.h"
#include "data/connection.h"
#include "platform/error_info.h"

class SesionSqlcmd {
 public:
  SesionSqlcmd(const OpcionesSqlcmd& o, SalidaSqlcmd& salida) : o_(o), salida_(salida) {}

  // Opens the server connection (local: nothing yet). False when it cannot be
  // opened; the reason is printed.
  bool Conectar();
  // Runs one batch; false when it failed (the errors are printed). After a
  // false, SinBase() tells whether the database itself could not be opened.
  bool Ejecutar(const LoteGuion& lote);
  bool SinBase() const { return sinBase_; }

  // The local database file for `nombre` (see above).
  static std::string ArchivoLocal(const std::string& nombre);
  bool Local() const;

 private:
  bool AbrirLocal(const std::string& nombre);
  void ErroresDeConexion(const ErrorEjecucion& e);

  const OpcionesSqlcmd& o_;
  SalidaSqlcmd& salida_;
  Connection cnn_;
  std::string archivoAbierto_;
  bool sinBase_ = false;
};
