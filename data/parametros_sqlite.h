// ParametrosSqlite: the last step of a translated statement before SQLite
// prepares it.
//
// The translation (dialecto_sqlite.h) writes a literal of the batch as ":N"
// (N its ordinal among the statement's literals) and keeps @variables by
// name. SQLite looks named parameters up one by one in a list, so a statement
// with many of them (an IN list of 100,000 numbers, a multi-row INSERT) would
// take time growing with the square of their number (so would numbered ones,
// "?N", whose names it looks up again when it writes the program). This step
// writes every parameter as a bare "?", which SQLite numbers by its place in
// constant time, and says for each one what it binds: a literal of the batch
// or a variable. When there are more than the engine takes in one
// statement, the literals are written into the text instead (quoted as SQL
// literals) and only the variables stay parameters.
//
// It also makes the statement safe to prepare whole: a NUL byte anywhere in
// the text (SQLite would stop reading there and run what came before) is
// refused. And it leaves unnamed, as SQL Server does, the columns of the
// outermost select list that are expressions without an alias (SQLite would
// name them after the expression's text, parameters included).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/dialecto_sqlite.h"
#include "data/lexico_sql.h"

class ParametrosSqlite {
 public:
  struct Resultado {
    std::string sql;  // text for sqlite3_prepare
    std::vector<int32_t>
        literal;  // per parameter, in order: ordinal of the batch literal, -1 a variable
    std::vector<bool> comoTexto;        // per parameter: a text bound as written, never as a date
    std::vector<std::string> variable;  // per parameter: the variable's name (lower-case "@name")
    bool conLiterales = false;  // literals were written into the text: prepare for this run only
  };

  // Rewrites `t`. `maximo` is the most parameters one statement may have;
  // beyond it the literals of `valores` (the batch's) are written into the
  // text. False, with `error` told, for a text that cannot be prepared whole.
  static bool Reescribir(const TraduccionSql& t, const std::vector<ValorLiteral>* valores,
                         int maximo, Resultado& r, std::string& error);

  // Appends a literal written as SQLite text to `r`: a quoted text with its
  // apostrophes doubled (a NUL byte kept through a hexadecimal form), or a
  // number as written. `comoTexto` false lets a text that reads as a date
  // take the stored form, as when it is bound. False (nothing appended) for
  // a number SQLite would not read as the value bound: it stays a parameter.
  static bool Literal(const ValorLiteral& v, bool comoTexto, std::string& r);
};
