// The system's SQLite registrations as a loadable extension, so that another
// SQLite tool compares, sorts and writes the database file the way the
// program does:
//
//   sqlite> .load /path/to/pdv_sqlite
//
// It registers what the program registers on each of its connections
// (FuncionesSqlite): the collation PDV_CI_AS that every text column of the
// file is declared with, LIKE, UPPER and LOWER as the program has them, and
// the SQL Server functions that views and defaults may call. SQLite finds the
// entry point by the file's name (sqlite3_pdvsqlite_init).
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include <string>

#include "data/funciones_sqlite.h"

namespace {

// The name DB_NAME() gives in the tool: the tool does not say which file it
// opened under what name, so the main database's file name is asked of it.
std::string& NombreBase() {
  static std::string nombre = "pdv";
  return nombre;
}

}  // namespace

extern "C" {

#ifdef _WIN32
__declspec(dllexport)
#endif
    int sqlite3_pdvsqlite_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  // A file built before the collation had its own name keeps its NOCASE
  // columns compared the program's way, as the program does.
  if (!FuncionesSqlite::Registrar(db, &NombreBase(), FuncionesSqlite::ColacionAnterior(db))) {
    *error = sqlite3_mprintf("pdv_sqlite: no se pudieron registrar las funciones del sistema");
    return SQLITE_ERROR;
  }
  return SQLITE_OK;
}

}  // extern "C"
