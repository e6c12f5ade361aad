// The SQL Server functions and text comparison that statements rely on,
// registered on every SQLite connection of the data layer.
//
// Text collation PDV_CI_AS (kColacion): a comparison like SQL Server's default
// collation: case-insensitive also for accented letters (á = Á, ñ = Ñ),
// accent-sensitive (a <> á), trailing blanks ignored ('1' = '1   '), Spanish
// order (N < Ñ < O, accented letters next to their base letter). Every text
// column of a database file built by the schema builder is declared with it,
// under its own name: another SQLite tool without it refuses to compare those
// columns (it does not fall back to its own NOCASE and write index entries in
// another order). The same registrations are built as a loadable extension
// (data/extension) for the sqlite3 shell. Files built before keep their
// columns declared COLLATE NOCASE; on those (Registrar's `nocase`) the
// comparison also takes the name NOCASE, as it always did there, until
// `pdv-initdb --update` brings the file over. LIKE is replaced to match the
// same way and to accept SQL Server's [abc], [a-z] and [^abc] classes; UPPER
// and LOWER fold Latin-1 letters too.
//
// Functions: GETDATE, SYSDATETIME, GETUTCDATE, SYSUTCDATETIME (the program's
// clock, Fecha::Ahora, or the engine's server clock when it has one, read on
// every run of a statement), LEN, DATALENGTH, CHARINDEX, YEAR, MONTH,
// DAY, DATEPART, DATENAME, DATEADD, DATEDIFF (their first argument arrives quoted from the
// dialect), pdv_convert (CONVERT and CAST), pdv_left, pdv_right, SPACE, REPLICATE, STR, ISNUMERIC,
// ISDATE, CEILING, FLOOR, ASCII, NEWID, CONCAT, OBJECT_ID, COL_LENGTH, IDENT_CURRENT, DB_NAME,
// HOST_NAME, SUSER_SNAME, USER_NAME, SERVERPROPERTY, FN_SOLO_FECHA and the @@VERSION/@@SERVERNAME
// stand-ins. A conversion that SQL Server refuses fails the statement with
// SQL Server's native number (the message carries "pdv:<number>:").
#pragma once

#include <functional>
#include <string>

#include "platform/fecha.h"

struct sqlite3;

class FuncionesSqlite {
 public:
  // The name of the system's text collation.
  static constexpr const char* kColacion = "PDV_CI_AS";

  // Registers everything on `db`; `nombreBase` is what DB_NAME() returns;
  // with `nocase` the collation replaces SQLite's NOCASE too (a file of the
  // former kind, see above). False when SQLite refused a registration.
  // GETDATE() and SYSDATETIME() read `reloj` when it holds a clock (the
  // engine's server clock), else the program's.
  static bool Registrar(sqlite3* db, const std::string* nombreBase, bool nocase = false,
                        const std::function<Fecha()>* reloj = nullptr);
  // True when the database open on `db` declares text columns (or indexes,
  // views, triggers) COLLATE NOCASE: a file built before the collation had
  // its own name.
  static bool ColacionAnterior(sqlite3* db);
  // The collation itself, for tests and for sorting in memory.
  static int Comparar(const void* a, int na, const void* b, int nb);
};
