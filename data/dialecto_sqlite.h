// The SQL Server dialect rewritten for SQLite, one statement at a time.
//
// The system writes its statements in SQL Server's dialect; on the embedded
// engine each statement is rewritten token by token (quoted texts, bracketed
// names and comments are never looked into):
//   - table hints: WITH(NOLOCK), with (nolock, rowlock), the old (NOLOCK) ... removed;
//   - TOP n / TOP (n) / TOP 100 PERCENT after SELECT -> LIMIT n at the end of that
//     SELECT (also inside sub-queries);
//   - ISNULL( -> IFNULL(;  LEFT( / RIGHT( -> pdv_left( / pdv_right(;
//   - DATENAME/DATEPART/DATEADD/DATEDIFF(part, ...) -> the part becomes a quoted text;
//   - CONVERT(type, x [, style]) and CAST(x AS type) -> pdv_convert('type', x [, style]);
//   - @@IDENTITY, SCOPE_IDENTITY() -> last_insert_rowid(); @@TRANCOUNT, @@ERROR,
//     @@ROWCOUNT -> variables the interpreter binds (@pdv_trancount ...);
//   - DELETE T WHERE -> DELETE FROM T WHERE; INSERT T -> INSERT INTO T;
//   - owner and database prefixes (dbo.T, base.dbo.T, base..T) removed;
//   - COLLATE <SQL Server collation> -> COLLATE NOCASE; CURRENT_TIMESTAMP -> getdate();
//   - string + -> || where either side is known to be text (a quoted text, a text
//     column or variable, a text function) and neither is known to be a number;
//   - a quoted text compared with a function result or a variable gets COLLATE
//     NOCASE, so that LTRIM(RTRIM(CODIGO)) = 'x' ignores case as SQL Server's
//     comparisons do (a column brings its own collation);
//   - in CREATE TABLE and ALTER TABLE ... ADD: text types get COLLATE NOCASE,
//     INT IDENTITY(1,1) becomes INTEGER PRIMARY KEY AUTOINCREMENT, CLUSTERED and
//     ON [PRIMARY] are dropped.
// Functions SQLite lacks (LEN, CHARINDEX, GETDATE, YEAR, DATENAME ...) are not
// rewritten: they are registered on every connection (see funciones_sqlite.h).
// Literals taken out by the scanner become :N parameters (named, so that
// SQLite numbers them apart from the @variables of the batch).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/lexico_sql.h"

// What the translation may ask about a name, to tell text from numbers.
class TiposDeNombres {
 public:
  enum Clase { Desconocido = 0, DeTexto = 1, Numerico = 2 };
  virtual ~TiposDeNombres() = default;
  // `nombre` is a column name (unqualified, without brackets) or "@variable".
  virtual Clase ClaseDe(std::string_view nombre) const = 0;
};

// A significant token with the blank that stood before it.
struct TokenSql {
  Token t;
  bool espacioAntes = false;
};

// One translated statement: SQLite text with :1..:n, and for each parameter
// the ordinal of the literal of the batch it takes its value from.
struct TraduccionSql {
  std::string sql;
  std::vector<int32_t> literales;
};

class DialectoSqlite {
 public:
  // `texto` and `tokens` (significant tokens of `texto`) must outlive the object.
  DialectoSqlite(std::string_view texto, const std::vector<TokenSql>& tokens,
                 const TiposDeNombres* tipos);

  // Appends the SQLite form of tokens [desde, hasta) to `out`. `ddl` marks a
  // CREATE TABLE or ALTER TABLE column definition (text types get the collation).
  void Traducir(size_t desde, size_t hasta, TraduccionSql& out, bool ddl = false) const;

  // Text of token i ("" past the last one), and helpers for the interpreter.
  std::string_view Texto(size_t i) const {
    return i < tokens_.size() ? LexicoSql::Texto(texto_, tokens_[i].t) : std::string_view();
  }
  bool Es(size_t i, std::string_view palabra) const;
  bool EsSimbolo(size_t i, char c) const;
  // Index of the ")" that closes the "(" at i, or `hasta` when there is none.
  size_t Cierre(size_t i, size_t hasta) const;
  // Name of an identifier token without brackets or quotes ("" past the last one).
  std::string Nombre(size_t i) const;
  size_t Cantidad() const { return tokens_.size(); }
  const TokenSql& Tok(size_t i) const { return tokens_[i]; }

 private:
  TiposDeNombres::Clase ClaseIzquierda(size_t i, size_t desde) const;
  TiposDeNombres::Clase ClaseDerecha(size_t i, size_t hasta) const;
  TiposDeNombres::Clase ClaseDeNombre(std::string_view nombre) const;
  bool EsHint(size_t i) const;
  // Token i is a column reference: the last (or, with `empieza`, the first) part of one.
  bool EsColumna(size_t i, bool empieza) const;
  bool EsComparacion(size_t i) const;

  std::string_view texto_;
  const std::vector<TokenSql>& tokens_;
  const TiposDeNombres* tipos_;
};
