// Batch analysis for the ODBC backend; see lote_odbc.h.
#include "data/odbc/lote_odbc.h"

#include <vector>

#include "data/lexico_sql.h"

namespace {

// Classifies a batch by its words before it is sent. The text is split once into significant
// tokens, and small tests look at them by index. Analizar then puts its questions to that one
// list: is the batch a lone transaction statement, may it write, must it stay outside a
// transaction, and which single table does a SELECT * read. The tests answer false past the end,
// so callers can look ahead freely. The object keeps a view of the text, which must outlive it.
class Tokens {
 public:
  explicit Tokens(std::string_view texto) : texto_(texto) {
    LexicoSql::Analizar(texto, a_);
    for (const Token& t : a_.tokens)
      if (LexicoSql::Significativo(t)) t_.push_back(t);
    // A closing ";" does not make a second statement.
    while (!t_.empty() && Simbolo(t_.size() - 1, ';')) t_.pop_back();
  }
  size_t Cantidad() const { return t_.size(); }
  bool Palabra(size_t i) const { return i < t_.size() && t_[i].tipo == TipoToken::Palabra; }
  bool Es(size_t i, std::string_view w) const {
    return Palabra(i) && LexicoSql::Igual(LexicoSql::Texto(texto_, t_[i]), w);
  }
  bool EsAlguna(size_t i, std::initializer_list<std::string_view> ws) const {
    for (auto w : ws)
      if (Es(i, w)) return true;
    return false;
  }
  bool Simbolo(size_t i, char c) const {
    return i < t_.size() && t_[i].tipo == TipoToken::Simbolo &&
           LexicoSql::Texto(texto_, t_[i]) == std::string_view(&c, 1);
  }
  bool Nombre(size_t i) const {
    return i < t_.size() &&
           (t_[i].tipo == TipoToken::Palabra || t_[i].tipo == TipoToken::Corchete ||
            t_[i].tipo == TipoToken::Comillas);
  }
  // No bounds check here, unlike the tests above: call it only after Nombre or Palabra has
  // accepted the index.
  std::string_view Texto(size_t i) const { return LexicoSql::Texto(texto_, t_[i]); }
  // The index after the ")" that closes the "(" at i.
  size_t TrasParentesis(size_t i) const {
    // Counting the depth skips nested pairs: over "(f(1))" nivel goes 1, 2, 1, 0. An unclosed "("
    // gives the token count, where later tests are false.
    int nivel = 0;
    for (; i < t_.size(); ++i) {
      if (Simbolo(i, '(')) ++nivel;
      if (Simbolo(i, ')') && --nivel == 0) return i + 1;
    }
    return t_.size();
  }

 private:
  std::string_view texto_;
  AnalisisSql a_;
  std::vector<Token> t_;
};

AnalisisLote::Transaccion TransaccionSola(const Tokens& t) {
  size_t i = 1;
  AnalisisLote::Transaccion tipo;
  if (t.Es(0, "BEGIN")) {
    if (t.Es(i, "DISTRIBUTED")) ++i;
    if (!t.EsAlguna(i, {"TRAN", "TRANSACTION"})) return AnalisisLote::Ninguna;
    ++i;
    tipo = AnalisisLote::Iniciar;
  } else if (t.EsAlguna(0, {"COMMIT", "ROLLBACK"})) {
    tipo = t.Es(0, "COMMIT") ? AnalisisLote::Confirmar : AnalisisLote::Deshacer;
    if (t.EsAlguna(i, {"TRAN", "TRANSACTION", "WORK"})) ++i;
  } else {
    return AnalisisLote::Ninguna;
  }
  if (i < t.Cantidad() && t.Nombre(i)) ++i;  // a transaction name
  // Leftover tokens make it an ordinary batch. "COMMIT TRAN t1" ends at 3 of 3 and is Confirmar;
  // "COMMIT SELECT 1" takes SELECT as the name, stops at 2 of 3 and gives Ninguna.
  return i == t.Cantidad() ? tipo : AnalisisLote::Ninguna;
}

// Words that open a statement that only reads or sets options.
bool Lectura(const Tokens& t, size_t i) {
  return t.EsAlguna(i, {"SELECT",    "WITH",  "SET",    "DECLARE", "IF",     "ELSE",       "WHILE",
                        "PRINT",     "USE",   "BEGIN",  "END",     "COMMIT", "ROLLBACK",   "SAVE",
                        "RAISERROR", "THROW", "RETURN", "WAITFOR", "BREAK",  "CONTINUE",   "GOTO",
                        "TRY",       "CATCH", "FETCH",  "OPEN",    "CLOSE",  "DEALLOCATE", "GO"});
}

std::string TablaDeSelectEstrella(const Tokens& t) {
  size_t i = 1;
  if (!t.Es(0, "SELECT")) return {};
  if (t.Es(i, "TOP")) {
    // "SELECT TOP 10 *" moves i from 1 to 3, and "SELECT TOP (10) *" from 1 to 5.
    i = t.Simbolo(i + 1, '(') ? t.TrasParentesis(i + 1) : i + 2;
    if (t.Es(i, "PERCENT")) ++i;
  }
  if (!t.Simbolo(i, '*') || !t.Es(i + 1, "FROM") || !t.Nombre(i + 2)) return {};
  i += 2;
  std::string tabla;
  for (;;) {  // base.dbo.T, [dbo].[T], base..T: the last part is the table
    tabla = std::string(t.Texto(i));
    ++i;
    if (!t.Simbolo(i, '.')) break;
    while (t.Simbolo(i, '.')) ++i;
    if (!t.Nombre(i)) return {};
  }
  if (tabla.size() >= 2 && (tabla.front() == '[' || tabla.front() == '"'))
    tabla = tabla.substr(1, tabla.size() - 2);
  if (t.Es(i, "AS")) ++i;
  if (t.Palabra(i) && !t.EsAlguna(i, {"WITH", "WHERE", "ORDER"})) ++i;  // an alias
  if (t.Es(i, "WITH") && t.Simbolo(i + 1, '(')) i = t.TrasParentesis(i + 1);
  // "FROM A, B" stops here at the comma; "FROM A JOIN B" takes JOIN as the alias and stops at B.
  if (i < t.Cantidad() && !t.EsAlguna(i, {"WHERE", "ORDER"})) return {};
  // The tail is searched too, so a subquery, a UNION or a second statement behind the WHERE also
  // gives no table.
  for (size_t j = i; j < t.Cantidad(); ++j)
    if (t.Simbolo(j, ';') ||
        t.EsAlguna(j, {"JOIN", "UNION", "GROUP", "INSERT", "UPDATE", "DELETE", "SELECT"}))
      return {};
  return tabla;
}

}  // namespace

AnalisisLote LoteOdbc::Analizar(std::string_view lote) {
  AnalisisLote a;
  const Tokens t(lote);
  if (t.Cantidad() == 0) return a;
  a.transaccion = TransaccionSola(t);
  if (t.Es(0, "USE") && t.Nombre(1)) {
    std::string base(t.Texto(1));
    if (base.size() >= 2 && (base.front() == '[' || base.front() == '"'))
      base = base.substr(1, base.size() - 2);
    a.usa = base;
  }
  // A first word that Lectura does not know counts as a writing statement or a bare procedure
  // call.
  a.escribe = !Lectura(t, 0) && t.Palabra(0);
  if (t.Nombre(0) && !t.Palabra(0)) a.escribe = true;  // [proc] 'argument'
  // The opening word does not settle it: "IF 1 = 1 DELETE T" starts with a reading word and is
  // marked by DELETE at index 4.
  for (size_t i = 0; i < t.Cantidad(); ++i) {
    if (t.EsAlguna(i, {"INSERT", "UPDATE", "DELETE", "MERGE", "TRUNCATE", "INTO", "EXEC", "EXECUTE",
                       "CREATE", "ALTER", "DROP", "BULK", "GRANT", "REVOKE", "DENY", "WRITETEXT",
                       "UPDATETEXT", "DBCC"}))
      a.escribe = true;
    if (t.EsAlguna(i, {"BACKUP", "RESTORE", "RECONFIGURE", "FULLTEXT"}) ||
        (t.Es(i, "DATABASE") && i > 0 && t.EsAlguna(i - 1, {"CREATE", "ALTER", "DROP"})))
      a.fueraDeTransaccion = true;
  }
  a.tablaActualizable = TablaDeSelectEstrella(t);
  return a;
}
