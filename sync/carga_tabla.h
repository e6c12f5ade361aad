// Bulk load of one table file of a master-table package into a local table,
// through the data layer, in one transaction of its own.
//
// The file is the package's text form: one row per line (CR LF, or LF), the
// values of all the table's columns in the table's column order separated by
// the two bytes 0x2B 0xA6 ("+" and "¦" in Windows-1252), texts in that code
// page, numbers with "." as decimal point, dates as ISO or day/month/year
// texts, an empty value for Null (or the column's default when it has one);
// a value for an identity column is ignored (the engine numbers the rows).
//
// The load empties the table and inserts every row inside one transaction:
// a table that cannot be emptied, a line with another number of fields, a
// value its column cannot take, or a file in another code page (UTF-8 or
// UTF-16) rolls the whole table back to its former rows and names the file,
// the line and the column. On the embedded engine the foreign keys are
// checked when the transaction commits (deferred, not dropped), so a load
// that leaves a referencing row without its master fails as a whole.
#pragma once

#include <filesystem>
#include <string>

#include "data/resultado.h"

class Connection;

namespace CargaTabla {

// Loads `archivo` into `tabla` on `cnn`; `filas` receives the rows loaded.
Resultado Carga(Connection& cnn, const std::string& tabla, const std::filesystem::path& archivo,
                long long* filas = nullptr);

// Reads `archivo` as Carga would and checks every line and value against
// the table's columns, writing nothing: the same failures, before any table
// of a package is touched.
Resultado Comprueba(Connection& cnn, const std::string& tabla, const std::filesystem::path& archivo,
                    long long* filas = nullptr);

// The table that receives the rows of `tabla`: the table itself, or for a
// name that the embedded schema keeps as a view over one table (the prices),
// that table.
std::string TablaDestino(Connection& cnn, const std::string& tabla);

}  // namespace CargaTabla
