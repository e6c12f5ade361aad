// The SQL Server functions and text comparison that statements rely on,
// registered on every SQLite connection of the data layer.
//
// Text collation: every text column of the schema is declared COLLATE NOCASE,
// and each connection replaces SQLite's built-in NOCASE (ASCII only) with a
// comparison like SQL Server's default collation: case-insensitive also for
// accented letters (á = Á, ñ = Ñ), accent-sensitive (a <> á), trailing blanks
// ignored ('1' = '1   '), Spanish order (N < Ñ < O, accented letters next to
// their base letter). The file stays readable by the standard sqlite3 shell,
// which falls back to its own NOCASE. LIKE is replaced to match the same way
// and to accept SQL Server's [abc], [a-z] and [^abc] classes; UPPER and LOWER
// fold Latin-1 letters too.
//
// Functions: GETDATE, SYSDATETIME, GETUTCDATE, SYSUTCDATETIME (the program's
// clock, Fecha::Ahora, read on every run of a statement), LEN, DATALENGTH, CHARINDEX, YEAR, MONTH, DAY,
// DATEPART, DATENAME, DATEADD, DATEDIFF (their first argument arrives quoted
// from the dialect), pdv_convert (CONVERT and CAST), pdv_left, pdv_right,
// SPACE, REPLICATE, STR, ISNUMERIC, ISDATE, CEILING, FLOOR, ASCII, NEWID,
// CONCAT, OBJECT_ID, COL_LENGTH, IDENT_CURRENT, DB_NAME, HOST_NAME, SUSER_SNAME,
// USER_NAME, SERVERPROPERTY, FN_SOLO_FECHA and the @@VERSION/@@SERVERNAME
// stand-ins. A conversion that SQL Server refuses fails the statement with
// SQL Server's native number (the message carries "pdv:<number>:").
#pragma once

#include <string>

struct sqlite3;

class FuncionesSqlite {
 public:
  // Registers everything on `db`; `nombreBase` is what DB_NAME() returns.
  // False when SQLite refused a registration.
  static bool Registrar(sqlite3* db, const std::string* nombreBase);
  // The collation itself, for tests and for sorting in memory.
  static int Comparar(const void* a, int na, const void* b, int nb);
};
