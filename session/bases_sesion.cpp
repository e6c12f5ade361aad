// The shared data-layer instances of the session (see globales.h).
#include <memory>

#include "data/db_dll.h"
#include "session/globales.h"

namespace {
std::unique_ptr<DB_Dll>& Principal() {
  static std::unique_ptr<DB_Dll> db;
  return db;
}
}  // namespace

DB_Dll& gDB() {
  auto& db = Principal();
  if (!db) db = std::make_unique<DB_Dll>();
  return *db;
}

DB_Dll& gDBEstadisticas() {
  static DB_Dll db(gDB);
  return db;
}

DB_Dll& gDBCentral() {
  static DB_Dll db(gDB);
  return db;
}

void LiberaDB() {
  auto& db = Principal();
  if (!db) return;
  if (db->gCnn.State() != ad::StateClosed) {
    try {
      db->gCnn.Close();
    } catch (const ErrorEjecucion&) {
      // Closing at the end of the run: there is nothing left to report it to.
    }
  }
  db.reset();
}
