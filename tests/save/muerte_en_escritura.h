// A terminal process of the soaks and of the kill tests dies at a point of
// its work, never at a time: at its n-th write to the database file, inside
// that commit (what it was storing must vanish whole) or right after it (what
// it stored must stay whole), so the kills land alike on a fast machine and a
// slow one.
#pragma once

#include <signal.h>
#include <sqlite3.h>

#include "data/db_dll.h"
#include "data/sqlite_backend.h"

namespace prueba {

// Kills this process (SIGKILL) when `quedan`, counted down at each write of
// the main connection of `db`, reaches 0: at the commit hook when `dentro`,
// else at the write-ahead-log hook, which also runs the automatic checkpoint it
// replaces. `quedan` must outlive the connection. False when `db` is not on
// the embedded engine.
[[nodiscard]] inline bool MuereEnLaEscritura(DB_Dll& db, long& quedan, bool dentro) {
  auto* motor = dynamic_cast<SqliteBackend*>(db.gCnn.Motor());
  if (motor == nullptr) return false;
  if (dentro)
    sqlite3_commit_hook(
        motor->Manejador(),
        [](void* resto) {
          if (--*static_cast<long*>(resto) == 0) raise(SIGKILL);
          return 0;
        },
        &quedan);
  else
    sqlite3_wal_hook(
        motor->Manejador(),
        [](void* resto, sqlite3* h, const char* nombre, int paginas) {
          if (--*static_cast<long*>(resto) == 0) raise(SIGKILL);
          if (paginas >= 1000) sqlite3_wal_checkpoint(h, nombre);
          return SQLITE_OK;
        },
        &quedan);
  return true;
}

}  // namespace prueba
