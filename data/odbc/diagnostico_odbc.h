// ODBC diagnostics turned into entries of the provider's error collection.
//
// Every diagnostic record of a failing call becomes one entry with the SQL
// state the driver gave, a native number and the text (without the drivers'
// "[vendor][component]" prefixes). Records of class "01" (warnings: PRINT
// output, "changed database context") are messages, not errors: a call that
// only produced them succeeded.
//
// Native numbers are those SQL Server uses, because the system's routines
// test them (2627 duplicate key, 208 unknown table, 11 lost connection ...):
//   - On SQL Server the server's own number is kept (1 to 19999, and 50000 and
//     above for RAISERROR). The driver's own client-side numbers (FreeTDS
//     uses 20000 and up) and records without a number are mapped by state.
//   - Other drivers are mapped by SQL state: 23000 -> 2627 for a duplicate
//     key, 515 for a missing value, else 547; 22001 -> 8152; 42S02 -> 208;
//     42S22 -> 207; 42000 and 37000 -> 102; 08xxx -> 11; HYT00, HYT01 -> 1222;
//     40001 -> 1205; 22003 -> 8115; 22007, 22008 -> 242; 22018 -> 245;
//     25000 -> 3902. Drivers that report everything as HY000 (SQLite's) are
//     mapped by the engine's message ("no such table" -> 208 ...).
//   - A lost connection is 11 on every engine, whatever the driver said.
// The OLE DB code (Number) is the one ADO raises with that native number
// (ErrorNativo); a time-out carries ADO's time-out code. A driver or data
// source that cannot be found is ADO's "provider not found" (3706).
#pragma once

#include <string>
#include <vector>

#include "data/coleccion_errores.h"

// One record as SQLGetDiagRec gives it.
struct RegistroOdbc {
  std::string estado;  // five characters
  long nativo = 0;
  std::string texto;
};

class DiagnosticoOdbc {
 public:
  static constexpr const char* kFuente = "Proveedor ODBC de pdv";

  // True for a warning or informational record (state class "01").
  static bool EsAviso(const RegistroOdbc& r);
  // The error entry of a record (see above).
  static ErrorProveedor Mapear(const RegistroOdbc& r, bool sqlServer);
  // The text without "[vendor]" prefixes and without a trailing " (n)" that
  // repeats the native number.
  static std::string Limpiar(const RegistroOdbc& r);
  // Reads the records of a handle (SQL_HANDLE_STMT, _DBC or _ENV as
  // `tipoHandle`); errors go into `errores`, warnings into `mensajes` (when
  // given). When the call `fallo` and left only warnings, they are its
  // errors. Returns how many error entries it added.
  static int Leer(short tipoHandle, void* handle, bool sqlServer, ColeccionErrores& errores,
                  std::vector<std::string>* mensajes, bool fallo);
};
