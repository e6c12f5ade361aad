// The batch interpreter: compilation of SQL Server batches into plans and
// their execution on an EjecutorSql; see interprete_sql.h.
#include "data/interprete_sql.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "data/parametros_sqlite.h"
#include "data/procedimientos.h"
#include "data/valor_sql.h"
#include "platform/encoding.h"

namespace {

// Ejecutar empties the whole plan cache once it holds more than this many plans, and does so only
// at profundidad_ 0, because the batch that called a procedure is still running from a plan kept
// there.
constexpr size_t kMaxPlanes = 4000;
// Scans kept per connection, and the longest text kept (a bulk batch is
// seldom run twice).
constexpr size_t kMaxAnalisis = 2000;
// A longer text is scanned into the shared analisis_ on each run instead of getting an entry of
// its own.
constexpr size_t kMaxTextoAnalisis = 8192;

using Clase = TiposDeNombres::Clase;

bool EnLista(std::string_view w, std::initializer_list<std::string_view> lista) {
  return LexicoSql::EnLista(w, lista);
}

// Keywords that begin a statement: a statement or an expression ends before them.
bool EsInicio(std::string_view w) {
  // ELSE and END are in the list so that a statement inside a block or an IF branch stops at them;
  // the scanners that use the list count CASE first, so a CASE keeps its own ELSE and END. WITH is
  // left out because table hints and option lists put it in the middle of a statement, where it
  // must not cut it.
  return EnLista(w, {"SELECT",   "INSERT", "UPDATE",    "DELETE",   "BEGIN",   "COMMIT", "ROLLBACK",
                     "SAVE",     "IF",     "ELSE",      "WHILE",    "DECLARE", "SET",    "EXEC",
                     "EXECUTE",  "PRINT",  "RAISERROR", "THROW",    "RETURN",  "GO",     "USE",
                     "TRUNCATE", "BULK",   "GRANT",     "DENY",     "REVOKE",  "CREATE", "ALTER",
                     "DROP",     "END",    "BREAK",     "CONTINUE", "MERGE"});
}

// Folds byte by byte. The compiler stores variable names and argument names in this form, and the
// run then compares them with a plain ==, so a name that skips this step would not be found.
std::string Minusculas(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Only the part before the parenthesis counts: "VARCHAR(20)" is compared as "varchar". A type that
// is in neither list is taken as numeric.
Clase ClaseDeTipoDeclarado(std::string_view tipo) {
  std::string t = Minusculas(tipo.substr(0, tipo.find('(')));
  if (t == "varchar" || t == "char" || t == "nvarchar" || t == "nchar" || t == "text" ||
      t == "ntext" || t == "sysname")
    return TiposDeNombres::DeTexto;
  if (t == "datetime" || t == "smalldatetime" || t == "date" || t == "datetime2")
    return TiposDeNombres::DeFecha;
  return TiposDeNombres::Numerico;
}

// The translation's view of names: the batch's variables, then the engine's columns.
class TiposConVariables : public TiposDeNombres {
 public:
  // The base is not owned and may be null; names that are not variables are then Desconocido. It
  // must outlive this object.
  explicit TiposConVariables(const TiposDeNombres* base) : base_(base) {}
  Clase ClaseDe(std::string_view nombre) const override {
    // Names beginning with @ are looked up only among the batch's variables and never reach the
    // base. The comparison is exact, and when a name was declared twice the first declaration
    // decides the class.
    if (!nombre.empty() && nombre[0] == '@') {
      for (const auto& [n, t] : variables_)
        if (n == nombre) return ClaseDeTipoDeclarado(t);
      return Desconocido;
    }
    return base_ ? base_->ClaseDe(nombre) : Desconocido;
  }
  Clase ClaseEn(std::string_view tabla, std::string_view columna) const override {
    return base_ ? base_->ClaseEn(tabla, columna) : Desconocido;
  }
  Clase ClaseEnPosicion(std::string_view tabla, size_t posicion) const override {
    return base_ ? base_->ClaseEnPosicion(tabla, posicion) : Desconocido;
  }
  void Declarar(std::string nombre, std::string tipo) {
    variables_.emplace_back(std::move(nombre), std::move(tipo));
  }

 private:
  const TiposDeNombres* base_;
  std::vector<std::pair<std::string, std::string>> variables_;
};

// Splits a batch into statements and translates each.
class Compilador {
 public:
  // Keeps the significant tokens only, so that i + 1 in the parser below means the next word or
  // symbol whatever blanks stood between. What was dropped survives as the flag `espacio` of the
  // following token. d_ receives toks_ while it is still empty and sees the tokens that this body
  // adds.
  Compilador(std::string_view texto, const AnalisisSql& a, const TiposDeNombres* tipos)
      : texto_(texto), tipos_(tipos), d_(texto, toks_, &tipos_) {
    bool espacio = false;
    for (const Token& t : a.tokens) {
      // A NUL byte outside a quoted text is no SQL: the batch is refused
      // whole, even when it stands in a branch that would not run.
      if (t.tipo != TipoToken::Texto && !nul_ &&
          LexicoSql::Texto(texto, t).find('\0') != std::string_view::npos)
        nul_ = t.inicio;
      if (!LexicoSql::Significativo(t)) {
        espacio = true;
        continue;
      }
      toks_.push_back(TokenSql{t, espacio});
      espacio = false;
    }
  }

  bool Compilar(PlanLote& plan, ErrorProveedor& error) {
    plan.raiz.tipo = NodoSql::Bloque;
    if (nul_) {
      // The offset counts from 0 and the message from 1: a token that starts the batch is reported
      // as position 1. The offset is the start of the token that holds the byte.
      error = ErrorNativo(102, "Sintaxis incorrecta: el lote tiene un carácter nulo (posición " +
                                   std::to_string(*nul_ + 1) + ").");
      return false;
    }
    size_t i = 0;
    SaltarPuntoYComa(i, toks_.size());
    // Must be set before Sentencias runs: UnaSentencia compares its index with it to decide
    // whether a leading name may be a procedure called without EXEC. Semicolons before the first
    // statement are skipped first, so ";p 1" still counts as one.
    primera_ = i;
    const bool ok = Sentencias(i, toks_.size(), plan.raiz.hijos, false);
    if (!ok) error = error_;
    return ok;
  }

 private:
  size_t N() const { return toks_.size(); }
  bool Es(size_t i, std::string_view w) const { return d_.Es(i, w); }
  bool Sim(size_t i, char c) const { return d_.EsSimbolo(i, c); }
  // A bracketed or double-quoted token is a name whatever it contains, so [SELECT] passes. A bare
  // word passes unless it begins a statement, which means that clause words such as WHERE pass too
  // and callers must test for those themselves.
  bool EsNombre(size_t i) const {
    if (i >= N()) return false;
    const auto t = toks_[i].t.tipo;
    return t == TipoToken::Corchete || t == TipoToken::Comillas ||
           (t == TipoToken::Palabra && !EsInicio(d_.Texto(i)));
  }

  // Returns false in every case, so that a parsing method can leave with "return Error(k)". An
  // index past the last token is allowed and gives the wording for the end of the batch instead of
  // quoting a token.
  bool Error(size_t i, long nativo = 102) {
    std::string cerca = i < N() ? std::string(d_.Texto(i)) : std::string();
    if (i >= N()) {
      error_ = ErrorNativo(nativo, "Sintaxis incorrecta cerca del final del lote.");
    } else {
      error_ = ErrorNativo(nativo, "Sintaxis incorrecta cerca de '" + cerca + "'.");
    }
    return false;
  }
  // For statements that are recognised but cannot be run here. As it happens while compiling, the
  // whole batch is refused and none of its earlier statements has run.
  bool NoAdmitido(std::string_view que) {
    error_ = ErrorNativo(40000, "La base de datos incorporada no admite " + std::string(que) + ".");
    return false;
  }

  // End of an expression: the next statement keyword, ";" or ")" at depth 0.
  size_t FinExpresion(size_t i, size_t hasta) const {
    // Keywords count only outside parentheses and outside CASE. In "IF CASE WHEN @a = 1 THEN 1
    // ELSE 0 END = 1 PRINT 'x'" the ELSE is passed because casos is 1, END brings casos back to 0,
    // and PRINT ends the condition. A subquery in parentheses is passed whole, SELECT included.
    int prof = 0, casos = 0;
    for (size_t k = i; k < hasta; ++k) {
      if (Sim(k, '(')) {
        ++prof;
      } else if (Sim(k, ')')) {
        // A closing parenthesis without its opening one belongs to whoever called; its index is
        // returned and it is not consumed.
        if (--prof < 0) return k;
      } else if (prof == 0) {
        if (Sim(k, ';')) return k;
        if (toks_[k].t.tipo != TipoToken::Palabra) continue;
        if (Es(k, "CASE")) {
          ++casos;
        } else if (Es(k, "END") && casos > 0) {
          --casos;
        } else if (casos == 0 && EsInicio(d_.Texto(k))) {
          return k;
        }
      }
    }
    return hasta;
  }

  // End of a plain statement that begins at i.
  size_t FinSentencia(size_t i, size_t hasta) const {
    // Statements need no semicolon between them, so the end is the first starting keyword at depth
    // 0 that cannot be a continuation of this statement. Each exception below is a keyword that
    // both begins statements and appears inside others; a new one has to be added here or the
    // statement is cut in two.
    const std::string_view k0 = d_.Texto(i);
    if (LexicoSql::Igual(k0, "CREATE") && (Es(i + 1, "PROCEDURE") || Es(i + 1, "PROC") ||
                                           Es(i + 1, "TRIGGER") || Es(i + 1, "FUNCTION")))
      return hasta;
    // In "GRANT SELECT, INSERT ON t TO u" the permissions are spelled like statements; without
    // this flag the GRANT would end at SELECT.
    const bool permisos = EnLista(k0, {"GRANT", "DENY", "REVOKE"});
    int prof = 0, casos = 0;
    bool set = false, alter = false, valores = false;
    for (size_t k = i + 1; k < hasta; ++k) {
      if (Sim(k, '(')) {
        ++prof;
        continue;
      }
      if (Sim(k, ')')) {
        if (--prof < 0) return k;
        continue;
      }
      if (prof > 0) continue;
      if (Sim(k, ';')) return k;
      if (toks_[k].t.tipo != TipoToken::Palabra) continue;
      const std::string_view w = d_.Texto(k);
      if (LexicoSql::Igual(w, "CASE")) {
        ++casos;
        continue;
      }
      // After VALUES the INSERT already has its source, so a SELECT that follows is the next
      // statement: "INSERT INTO t VALUES (1) SELECT 2" is two statements, while "INSERT INTO t (a)
      // SELECT 2" is one.
      if (LexicoSql::Igual(w, "VALUES")) valores = true;
      if (LexicoSql::Igual(w, "END") && casos > 0) {
        --casos;
        continue;
      }
      if (casos > 0 || !EsInicio(w)) continue;
      // Keywords that continue the statement.
      if (permisos && EnLista(w, {"SELECT", "INSERT", "UPDATE", "DELETE", "EXEC", "EXECUTE",
                                  "ALTER", "CREATE", "DROP"}))
        continue;
      // A SELECT continues the statement after a set operator, as the source of an INSERT, as the
      // body of a CREATE ... AS, or after the closing parenthesis of a WITH definition. After
      // anything else it begins a new statement.
      if (LexicoSql::Igual(w, "SELECT")) {
        const bool tras = Es(k - 1, "UNION") || Es(k - 1, "ALL") || Es(k - 1, "EXCEPT") ||
                          Es(k - 1, "INTERSECT") || Sim(k - 1, '(');
        const bool insertSelect =
            LexicoSql::Igual(k0, "INSERT") && !valores && (Sim(k - 1, ')') || EsNombre(k - 1));
        const bool vista = LexicoSql::Igual(k0, "CREATE") && Es(k - 1, "AS");
        const bool cte = LexicoSql::Igual(k0, "WITH") && Sim(k - 1, ')');
        if (tras || insertSelect || vista || cte) continue;
      }
      if (LexicoSql::Igual(k0, "WITH") && Sim(k - 1, ')') &&
          EnLista(w, {"INSERT", "UPDATE", "DELETE"}))
        continue;
      // ON DELETE and ON UPDATE belong to a foreign key, and so does the SET of "ON DELETE SET
      // NULL" on the next line.
      if (EnLista(w, {"DELETE", "UPDATE"}) && Es(k - 1, "ON")) continue;
      if (LexicoSql::Igual(w, "SET") && (Es(k - 1, "DELETE") || Es(k - 1, "UPDATE"))) continue;
      // Only the first SET belongs to the UPDATE. In "UPDATE t SET a = 1 SET @b = 2" the second
      // one ends it and starts an assignment.
      if (LexicoSql::Igual(w, "SET") && LexicoSql::Igual(k0, "UPDATE") && !set) {
        set = true;
        continue;
      }
      // Lets "ALTER TABLE t DROP COLUMN c" keep its DROP; a second DROP at depth 0 begins the next
      // statement.
      if (EnLista(w, {"DROP"}) && LexicoSql::Igual(k0, "ALTER") && !alter) {
        alter = true;
        continue;
      }
      return k;
    }
    return hasta;
  }

  void SaltarPuntoYComa(size_t& i, size_t hasta) const {
    while (i < hasta && Sim(i, ';')) ++i;
  }

  // Reads statements into `out` until the tokens run out or, with hastaEnd, until the END of the
  // enclosing block. That END is left in place for the caller to step over, and running out of
  // tokens before it is an error. On failure `out` keeps what was read so far, and the plan must
  // be dropped.
  bool Sentencias(size_t& i, size_t hasta, std::vector<NodoSql>& out, bool hastaEnd) {
    while (true) {
      SaltarPuntoYComa(i, hasta);
      if (i >= hasta) return hastaEnd ? Error(i) : true;
      if (hastaEnd && Es(i, "END")) return true;
      NodoSql n;
      if (!Sentencia(i, hasta, n)) return false;
      out.push_back(std::move(n));
    }
  }

  // A qualified name from i: returns its last part and moves i past it.
  std::string NombreCalificado(size_t& i) const {
    // "dbo.Clientes" gives Clientes, and "base..T" gives T because every dot met is skipped. When
    // no name stands at i the result is empty and i has not moved, which callers use as their
    // test. Any word is accepted, reserved or not.
    std::string nombre;
    while (i < N()) {
      if (Sim(i, '.')) {
        ++i;
        continue;
      }
      if (toks_[i].t.tipo != TipoToken::Palabra && toks_[i].t.tipo != TipoToken::Corchete &&
          toks_[i].t.tipo != TipoToken::Comillas)
        break;
      nombre = d_.Nombre(i);
      ++i;
      if (!Sim(i, '.')) break;
    }
    return nombre;
  }

  // Appends the translation of [a, b) to `n.sql`, as one item of a select list.
  void Item(NodoSql& n, size_t a, size_t b, bool primero) {
    if (!primero) n.sql.sql.append(", ");
    d_.Traducir(a, b, n.sql);
  }

  // Table of SELECT [TOP n] * FROM T [hints] [WHERE ...|ORDER BY ...], else "".
  std::string Actualizable(size_t i, size_t fin) const {
    // The answer is a table name only when each row of the result is a row of that one table;
    // whatever the checks do not recognise gives the empty string. Nodo copies it to the result
    // set as tablaActualizable.
    size_t k = i + 1;
    if (Es(k, "TOP")) {
      // Leaves k on the "*" in both forms. For "SELECT TOP 10 *" with i = 0, k goes from 1 to 3.
      // For "TOP (10) *" k stays on TOP and the next line moves it to the token after the closing
      // parenthesis.
      k += Sim(k + 1, '(') ? 0 : 2;
      if (Sim(k + 1, '(')) k = d_.Cierre(k + 1, fin) + 1;
    }
    if (!Sim(k, '*') || !Es(k + 1, "FROM")) return {};
    k += 2;
    std::string tabla = NombreCalificado(k);
    if (tabla.empty()) return {};
    // Hints are accepted both as WITH (...) and as a bare parenthesis after the table name.
    if (Es(k, "WITH") && Sim(k + 1, '(')) k = d_.Cierre(k + 1, fin) + 1;
    if (Sim(k, '(')) k = d_.Cierre(k, fin) + 1;
    if (k < fin && toks_[k].t.tipo == TipoToken::Palabra && !Es(k, "WHERE") && !Es(k, "ORDER"))
      ++k;  // an alias
    // After the table and at most one more word, the text must end or go on with WHERE or ORDER. A
    // comma and a second table therefore fail here, and the loop below refuses a JOIN, UNION or
    // GROUP found anywhere later, subqueries included.
    if (k >= fin || Es(k, "WHERE") || Es(k, "ORDER")) {
      for (size_t j = k; j < fin; ++j)
        if (Es(j, "JOIN") || Es(j, "UNION") || Es(j, "GROUP")) return {};
      return tabla;
    }
    return {};
  }

  // Blocks and IF branches nest statements in one another. A batch nested
  // deeper than any real script is refused here, before compiling, running
  // or freeing it could exhaust the stack.
  static constexpr int kMaxAnidamiento = 128;
  int anidamiento_ = 0;

  bool Sentencia(size_t& i, size_t hasta, NodoSql& n) {
    // Counts the calls open at this moment, so it measures depth and not length: a thousand
    // statements in a row stay at one level. Each link of an ELSE IF chain does add a level,
    // because the ELSE branch is read by a nested call.
    if (anidamiento_ >= kMaxAnidamiento) {
      error_ = ErrorNativo(191,
                           "Alguna parte de la instrucción SQL está anidada a demasiada "
                           "profundidad. Vuelva a escribir la consulta o divídala en consultas "
                           "más pequeñas.");
      return false;
    }
    ++anidamiento_;
    const bool ok = UnaSentencia(i, hasta, n);
    --anidamiento_;
    return ok;
  }

  // Chooses by the first word and fills `n`. The caller guarantees i < hasta. On success i is just
  // past the statement, which is what keeps Sentencias moving; on failure error_ is set and i may
  // be anywhere.
  bool UnaSentencia(size_t& i, size_t hasta, NodoSql& n) {
    const TokenSql& t = toks_[i];
    // A bracketed or quoted name can begin a statement only as a procedure call, and only at the
    // start of the batch.
    if (t.t.tipo != TipoToken::Palabra) {
      if ((t.t.tipo == TipoToken::Corchete || t.t.tipo == TipoToken::Comillas) && i == primera_)
        return Llamada(i, i, hasta, n);
      return Error(i);
    }
    const std::string_view w = d_.Texto(i);
    auto es = [&](std::string_view x) { return LexicoSql::Igual(w, x); };

    if (es("BEGIN")) {
      // Tested before the block form because both begin with BEGIN. The optional transaction name
      // is read and dropped. A statement keyword is no name, so in "BEGIN TRAN INSERT ..." the
      // INSERT stays for the next statement, and WITH is excluded because it may open one too.
      if (Es(i + 1, "TRAN") || Es(i + 1, "TRANSACTION") || Es(i + 1, "DISTRIBUTED")) {
        i += Es(i + 1, "DISTRIBUTED") ? 3 : 2;
        if (i < hasta && (toks_[i].t.tipo == TipoToken::Variable || EsNombre(i)) && !Es(i, "WITH"))
          ++i;
        n.tipo = NodoSql::Iniciar;
        return true;
      }
      if (Es(i + 1, "TRY")) return NoAdmitido("BEGIN TRY");
      ++i;
      n.tipo = NodoSql::Bloque;
      // Sentencias stops on the END without consuming it; the step after this call does.
      if (!Sentencias(i, hasta, n.hijos, true)) return false;
      ++i;  // END
      return true;
    }
    if (es("COMMIT") || es("ROLLBACK")) {
      n.tipo = es("COMMIT") ? NodoSql::Confirmar : NodoSql::Deshacer;
      ++i;
      if (Es(i, "TRAN") || Es(i, "TRANSACTION") || Es(i, "WORK")) ++i;
      if (i < hasta && (toks_[i].t.tipo == TipoToken::Variable || EsNombre(i))) ++i;
      return true;
    }
    if (es("SAVE")) return NoAdmitido("SAVE TRANSACTION");
    if (es("IF") || es("WHILE")) {
      const size_t c = FinExpresion(i + 1, hasta);
      if (c == i + 1) return Error(c);
      n.tipo = es("IF") ? NodoSql::Si : NodoSql::Mientras;
      // The condition becomes a query that yields 1 or 0. A comparison with NULL is neither true
      // nor false and falls to the ELSE, so it gives 0 and the branch or loop does not run, as in
      // SQL Server.
      n.sql.sql = "SELECT CASE WHEN (";
      d_.Traducir(i + 1, c, n.sql);
      n.sql.sql.append(") THEN 1 ELSE 0 END");
      i = c;
      SaltarPuntoYComa(i, hasta);
      if (i >= hasta) return Error(i);
      NodoSql entonces;
      if (!Sentencia(i, hasta, entonces)) return false;
      n.hijos.push_back(std::move(entonces));
      // Looks ahead on a copy: "IF a PRINT 'x'; ELSE ..." still finds its ELSE past the semicolon,
      // while i stays where the branch ended if there is none. The children are ordered: first the
      // branch or loop body, then the ELSE.
      size_t j = i;
      SaltarPuntoYComa(j, hasta);
      if (n.tipo == NodoSql::Si && Es(j, "ELSE")) {
        i = j + 1;
        SaltarPuntoYComa(i, hasta);
        if (i >= hasta) return Error(i);
        NodoSql sino;
        if (!Sentencia(i, hasta, sino)) return false;
        n.hijos.push_back(std::move(sino));
      }
      return true;
    }
    if (es("ELSE") || es("END")) return Error(i);
    if (es("BREAK") || es("CONTINUE")) {
      n.tipo = es("BREAK") ? NodoSql::Salir : NodoSql::Continuar;
      ++i;
      return true;
    }
    if (es("DECLARE")) return Declarar(i, hasta, n);
    if (es("SET")) {
      if (i + 1 < hasta && toks_[i + 1].t.tipo == TipoToken::Variable) {
        n.tipo = NodoSql::Fijar;
        n.variables.push_back(Minusculas(d_.Texto(i + 1)));
        size_t k = i + 2;
        std::string operacion;
        // A compound assignment arrives as two symbols, the operator and "=". The second test
        // keeps a plain "=" from being taken as the operator.
        if (k + 1 < hasta && toks_[k].t.tipo == TipoToken::Simbolo && Sim(k + 1, '=') &&
            !Sim(k, '=')) {
          operacion = std::string(d_.Texto(k));  // +=, -=, *=, /=
          ++k;
        }
        if (!Sim(k, '=')) return Error(k);
        const size_t c = FinExpresion(k + 1, hasta);
        if (c == k + 1) return Error(c);
        n.sql.sql = "SELECT ";
        if (!operacion.empty()) {
          const bool texto = tipos_.ClaseDe(n.variables[0]) == TiposDeNombres::DeTexto;
          // "SET @n *= 2 + 3" becomes "SELECT @n * (2 + 3)"; the parentheses keep the right side
          // together. With a text variable "+" turns into "||", since SQLite's + adds numbers. The
          // class comes from the DECLARE read earlier in this batch.
          n.sql.sql += n.variables[0] + " " + (texto && operacion == "+" ? "||" : operacion) + " (";
        }
        d_.Traducir(k + 1, c, n.sql);
        if (!operacion.empty()) n.sql.sql.push_back(')');
        i = c;
        return true;
      }
      n.tipo = NodoSql::Nada;  // SET NOCOUNT, DATEFORMAT, TRANSACTION ISOLATION LEVEL ...
      i = std::max(FinExpresion(i + 1, hasta), i + 1);
      return true;
    }
    if (es("SELECT")) {
      const size_t fin = FinSentencia(i, hasta);
      // The first item decides the form: "SELECT @a = ..." goes to Asignacion, which then demands
      // an assignment in every item and returns no rows.
      if (i + 2 < fin && toks_[i + 1].t.tipo == TipoToken::Variable && Sim(i + 2, '='))
        return Asignacion(i, fin, n);
      n.tipo = NodoSql::Sentencia;
      n.tablaActualizable = Actualizable(i, fin);
      d_.Traducir(i, fin, n.sql);
      i = fin;
      return true;
    }
    if (es("INSERT") || es("UPDATE") || es("DELETE") || es("WITH") || es("MERGE")) {
      const size_t fin = FinSentencia(i, hasta);
      if ((es("INSERT") || es("UPDATE")) && ColumnaRepetida(i, fin)) return false;
      n.tipo = NodoSql::Sentencia;
      d_.Traducir(i, fin, n.sql);
      i = fin;
      return true;
    }
    if (es("CREATE") || es("DROP")) {
      if (es("CREATE") && (Es(i + 1, "PROCEDURE") || Es(i + 1, "PROC") || Es(i + 1, "TRIGGER") ||
                           Es(i + 1, "FUNCTION")))
        return NoAdmitido("CREATE " + std::string(d_.Texto(i + 1)));
      const size_t fin = FinSentencia(i, hasta);
      n.tipo = NodoSql::Sentencia;
      // Tells Nodo that the schema changes when this runs, so that the cached plans are dropped
      // and the engine is notified. The table name is filled in for CREATE TABLE only; for other
      // kinds the notice carries an empty name.
      n.ddl = true;
      const bool tabla = es("CREATE") && Es(i + 1, "TABLE");
      if (tabla) {
        size_t k = i + 2;
        n.nombre = NombreCalificado(k);
      }
      d_.Traducir(i, fin, n.sql, tabla);
      i = fin;
      return true;
    }
    if (es("ALTER")) return Alterar(i, hasta, n);
    if (es("TRUNCATE")) {
      if (!Es(i + 1, "TABLE")) return Error(i + 1);
      size_t k = i + 2;
      n.tipo = NodoSql::Truncar;
      n.nombre = NombreCalificado(k);
      if (n.nombre.empty()) return Error(k);
      i = k;
      return true;
    }
    if (es("BULK")) return Carga(i, hasta, n);
    if (es("EXEC") || es("EXECUTE")) {
      if (Sim(i + 1, '(')) {
        const size_t c = d_.Cierre(i + 1, hasta);
        if (c >= hasta) return Error(c);
        // The text between the parentheses is an ordinary expression. It is evaluated at run time,
        // and its value is then compiled and run as a batch of its own by EjecutarAnidado.
        n.tipo = NodoSql::LlamadaDinamica;
        n.sql.sql = "SELECT ";
        d_.Traducir(i + 2, c, n.sql);
        i = c + 1;
        return true;
      }
      return Llamada(i, i + 1, hasta, n);
    }
    if (es("PRINT") || es("RAISERROR") || es("THROW")) {
      size_t a = i + 1;
      size_t c = FinExpresion(a, hasta);
      n.tipo = es("PRINT") ? NodoSql::Imprimir : NodoSql::Error;
      n.sql.sql = "SELECT ";
      if (es("RAISERROR")) {
        if (!Sim(a, '(')) return Error(a);
        const size_t cierre = d_.Cierre(a, hasta);
        // message and severity: the first two items of the list
        std::vector<std::pair<size_t, size_t>> items = Items(a + 1, cierre);
        if (items.size() < 2) return Error(a);
        Item(n, items[0].first, items[0].second, true);
        Item(n, items[1].first, items[1].second, false);
        c = cierre + 1;
        if (Es(c, "WITH")) c = FinExpresion(c + 1, hasta);
      } else if (es("THROW")) {
        std::vector<std::pair<size_t, size_t>> items = Items(a, c);
        if (items.size() < 2) return Error(a);
        // Reorders the items into the form Nodo reads for both kinds of error: message, severity,
        // number. "THROW 51000, 'x', 1" becomes "SELECT 'x', 16, 51000". RAISERROR yields only the
        // first two columns, and Nodo then uses 50000 as the number.
        Item(n, items[1].first, items[1].second, true);
        n.sql.sql.append(", 16, ");
        d_.Traducir(items[0].first, items[0].second, n.sql);
      } else {
        if (c == a) return Error(a);
        d_.Traducir(a, c, n.sql);
      }
      i = c;
      return true;
    }
    if (es("RETURN")) {
      n.tipo = NodoSql::Retorno;
      // Any expression after RETURN is passed over here; the node carries no query and only ends
      // the batch.
      i = std::max(FinExpresion(i + 1, hasta), i + 1);
      return true;
    }
    if (es("GO") || es("USE")) {
      n.tipo = NodoSql::Nada;
      i += es("USE") ? 2 : 1;
      return true;
    }
    if (es("GRANT") || es("DENY") || es("REVOKE")) {
      n.tipo = NodoSql::Nada;
      i = FinSentencia(i, hasta);
      return true;
    }
    // A procedure called without EXEC: only as the batch's first statement,
    // as SQL Server takes it; anywhere else the word is a syntax error.
    if (i != primera_) return Error(i);
    return Llamada(i, i, hasta, n);
  }

  // A column assigned twice in one UPDATE's SET list or in one INSERT's
  // column list. The engine would take the statement and keep one of the two
  // values; the server refuses it, so it is refused here before anything of
  // the batch runs: a statement that fails there must not store a guess here.
  // Names are compared without regard to case, brackets, quotes or the table
  // that qualifies them.
  bool ColumnaRepetida(size_t i, size_t fin) {
    std::vector<std::string> vistas;
    // Takes k by value, so reading the qualified name does not move the caller's index. For
    // "UPDATE t SET a = 1, T.[A] = 2" the keys are "a" and "a", and the second one is refused with
    // the spelling the user wrote.
    auto repetida = [&](size_t k) {
      const std::string nombre = NombreCalificado(k);
      if (nombre.empty()) return false;
      const std::string clave = Minusculas(nombre);
      for (const std::string& v : vistas)
        if (v == clave) {
          error_ = ErrorNativo(264, "The column name '" + nombre +
                                        "' is specified more than once in the SET clause or "
                                        "column list of an INSERT. A column cannot be assigned "
                                        "more than one value in the same clause.");
          return true;
        }
      vistas.push_back(clave);
      return false;
    };
    size_t k = i + 1;
    if (Es(i, "INSERT")) {
      if (Es(k, "INTO")) ++k;
      if (NombreCalificado(k).empty()) return false;
      if (Es(k, "WITH") && Sim(k + 1, '(')) k = d_.Cierre(k + 1, fin) + 1;
      // A parenthesis followed by SELECT is the source of the INSERT, not a column list, and an
      // INSERT without a list has nothing to compare.
      if (!Sim(k, '(') || Es(k + 1, "SELECT")) return false;
      const size_t cierre = d_.Cierre(k, fin);
      for (const auto& [a, b] : Items(k + 1, std::min(cierre, fin)))
        if (repetida(a)) return true;
      return false;
    }
    // UPDATE: the list runs from the first SET at depth 0 to the clause after it.
    int prof = 0;
    for (; k < fin; ++k) {
      if (Sim(k, '('))
        ++prof;
      else if (Sim(k, ')'))
        --prof;
      else if (prof == 0 && Es(k, "SET"))
        break;
    }
    if (k >= fin) return false;
    size_t finLista = k + 1;
    // Only depth 0 counts, so the FROM or WHERE of a subquery on the right side of an assignment
    // does not end the list.
    for (prof = 0; finLista < fin; ++finLista) {
      if (Sim(finLista, '('))
        ++prof;
      else if (Sim(finLista, ')'))
        --prof;
      else if (prof == 0 && (Es(finLista, "FROM") || Es(finLista, "WHERE") ||
                             Es(finLista, "OUTPUT") || Es(finLista, "OPTION")))
        break;
    }
    for (const auto& [a, b] : Items(k + 1, finLista)) {
      size_t c = a;
      // @v = column = value assigns the column too; @v = value only the variable.
      if (c < b && toks_[c].t.tipo == TipoToken::Variable) {
        if (!Sim(c + 1, '=')) continue;
        c += 2;
        // Reads the name on a copy to see whether another "=" follows. In "SET @v = a + 1" the
        // token after a is "+", so a is only read and is not counted as assigned.
        size_t tras = c;
        if (NombreCalificado(tras).empty() || tras >= b || !Sim(tras, '=')) continue;
      }
      if (repetida(c)) return true;
    }
    return false;
  }

  // Items of a comma-separated list in [a, b) at depth 0.
  std::vector<std::pair<size_t, size_t>> Items(size_t a, size_t b) const {
    // "a, f(b, c), d" gives three items, because the comma inside the parentheses is at depth 1.
    // An empty range gives no items and a trailing comma adds none, but two commas in a row give
    // an item whose two ends are equal, which callers that need content must reject.
    std::vector<std::pair<size_t, size_t>> r;
    int prof = 0;
    size_t inicio = a;
    for (size_t k = a; k < b; ++k) {
      if (Sim(k, '('))
        ++prof;
      else if (Sim(k, ')'))
        --prof;
      else if (prof == 0 && Sim(k, ',')) {
        r.emplace_back(inicio, k);
        inicio = k + 1;
      }
    }
    if (inicio < b) r.emplace_back(inicio, b);
    return r;
  }

  bool Declarar(size_t& i, size_t hasta, NodoSql& n) {
    // Fills three parallel lists, one entry per variable, and one SELECT holding only the initial
    // values. "DECLARE @a int, @b int = 5, @c int = 6" gives conValor false, true, true and
    // "SELECT 5, 6"; Nodo pairs them again by advancing through the values only where conValor is
    // true.
    n.tipo = NodoSql::Declarar;
    size_t k = i + 1;
    bool primero = true;
    while (true) {
      if (k >= hasta || toks_[k].t.tipo != TipoToken::Variable) return Error(k);
      std::string nombre = Minusculas(d_.Texto(k));
      ++k;
      if (Es(k, "AS")) ++k;
      if (Es(k, "TABLE") || Es(k, "CURSOR"))
        return NoAdmitido("DECLARE ... " + std::string(d_.Texto(k)));
      if (k >= hasta || toks_[k].t.tipo != TipoToken::Palabra) return Error(k);
      std::string tipo(d_.Texto(k));
      ++k;
      if (Sim(k, '(')) {
        const size_t c = d_.Cierre(k, hasta);
        // The length or precision becomes part of the type text, with the tokens joined without
        // blanks: "decimal(10, 2)" is kept as "decimal(10,2)". ValorSql::Convertir receives that
        // text at run time.
        for (size_t j = k; j <= c && j < hasta; ++j) tipo.append(d_.Texto(j));
        k = c + 1;
      }
      bool valor = false;
      if (Sim(k, '=')) {
        size_t fin = FinExpresion(k + 1, hasta);
        for (const auto& [a, b] : Items(k + 1, fin)) {  // stop at the next declaration
          fin = b;
          break;
        }
        if (fin == k + 1) return Error(fin);
        Item(n, k + 1, fin, primero);
        primero = false;
        valor = true;
        k = fin;
      }
      // Registered after the initial value has been translated, and from then on known to the rest
      // of the batch's translation.
      tipos_.Declarar(nombre, tipo);
      n.variables.push_back(std::move(nombre));
      n.tipos.push_back(std::move(tipo));
      n.conValor.push_back(valor);
      if (!Sim(k, ',')) break;
      ++k;
    }
    // Added at the end and only if some variable has a value. With none the text stays empty, and
    // Evaluar then runs nothing.
    if (!primero) n.sql.sql.insert(0, "SELECT ");
    i = k;
    return true;
  }

  // Separates targets from expressions: "SELECT @a = x, @b = y FROM t WHERE z = 1" leaves the
  // variables @a and @b and the query "SELECT x, y FROM t WHERE z = 1". Position is the only link
  // between the two, so the order must be kept.
  bool Asignacion(size_t& i, size_t fin, NodoSql& n) {
    n.tipo = NodoSql::Asignacion;
    size_t k = i + 1;
    bool primero = true;
    n.sql.sql = "SELECT ";
    while (k < fin) {
      if (toks_[k].t.tipo != TipoToken::Variable || !Sim(k + 1, '=')) return Error(k);
      n.variables.push_back(Minusculas(d_.Texto(k)));
      // The expression runs to a "," or a clause keyword at depth 0.
      size_t e = k + 2;
      int prof = 0;
      for (; e < fin; ++e) {
        if (Sim(e, '('))
          ++prof;
        else if (Sim(e, ')'))
          --prof;
        else if (prof == 0 &&
                 (Sim(e, ',') || Es(e, "FROM") || Es(e, "WHERE") || Es(e, "GROUP") ||
                  Es(e, "ORDER") || Es(e, "HAVING") || Es(e, "UNION") || Es(e, "INTO")))
          break;
      }
      // An assignment without an expression, as in "SELECT @a = , @b = 1", is refused here.
      if (e == k + 2) return Error(e);
      Item(n, k + 2, e, primero);
      primero = false;
      k = e;
      if (!Sim(k, ',')) break;
      ++k;
    }
    // What remains is the part from the clause keyword on, and it is translated as it stands.
    if (k < fin) {
      n.sql.sql.push_back(' ');
      d_.Traducir(k, fin, n.sql);
    }
    i = fin;
    return true;
  }

  bool Alterar(size_t& i, size_t hasta, NodoSql& n) {
    const size_t fin = FinSentencia(i, hasta);
    // The three outcomes of this method differ: new columns become a block of separate statements,
    // constraints become checks that change nothing, and everything else goes to the engine as
    // translated.
    if (!Es(i + 1, "TABLE")) {  // ALTER VIEW ...: for the engine as it is
      n.tipo = NodoSql::Sentencia;
      n.ddl = true;
      d_.Traducir(i, fin, n.sql);
      i = fin;
      return true;
    }
    size_t k = i + 2;
    const size_t inicioNombre = k;
    n.nombre = NombreCalificado(k);
    if (n.nombre.empty()) return Error(k);
    const std::string tabla = "\"" + n.nombre + "\"";
    (void)inicioNombre;
    if (Es(k, "ADD") && !EnLista(d_.Texto(k + 1), {"CONSTRAINT", "PRIMARY", "FOREIGN", "UNIQUE",
                                                   "CHECK", "DEFAULT", "INDEX"})) {
      n.tipo = NodoSql::Bloque;
      // SQLite's ALTER TABLE adds a single column per statement, so "ADD a int, b int" becomes two
      // children. Each one carries the table name and the ddl mark, because Nodo looks at the
      // children and not at the block.
      for (const auto& [a, b] : Items(k + 1, fin)) {
        NodoSql col;
        col.tipo = NodoSql::Sentencia;
        col.ddl = true;
        col.nombre = n.nombre;
        col.sql.sql = "ALTER TABLE " + tabla + " ADD COLUMN ";
        // SQLite cannot add a NOT NULL column without a default: the constraint is
        // kept only with one.
        bool defecto = false;
        // b stands for "no NOT NULL found"; otherwise this is the index of the NOT.
        size_t notNull = b;
        for (size_t j = a; j < b; ++j) {
          if (Es(j, "DEFAULT")) defecto = true;
          if (Es(j, "NOT") && Es(j + 1, "NULL")) notNull = j;
        }
        // Translates the definition in two pieces around the two tokens NOT NULL: "c int NOT NULL"
        // becomes "c int", and whatever follows the pair is appended after a blank.
        if (!defecto && notNull < b) {
          d_.Traducir(a, notNull, col.sql, true);
          if (notNull + 2 < b) {
            col.sql.sql.push_back(' ');
            d_.Traducir(notNull + 2, b, col.sql, true);
          }
        } else {
          d_.Traducir(a, b, col.sql, true);
        }
        n.hijos.push_back(std::move(col));
      }
      if (n.hijos.empty()) return Error(k);
      i = fin;
      return true;
    }
    if (Es(k, "ADD") || (Es(k, "DROP") && Es(k + 1, "CONSTRAINT")) || Es(k, "NOCHECK") ||
        Es(k, "CHECK") || Es(k, "WITH")) {
      // Constraints are declared in the schema, not altered here; but the
      // statement must be one SQL Server would take, on a table and columns
      // that exist, or it is refused as there.
      if (!Restriccion(k, fin, n)) return false;
      i = fin;
      return true;
    }
    n.tipo = NodoSql::Sentencia;
    n.ddl = true;
    d_.Traducir(i, fin, n.sql);
    i = fin;
    return true;
  }

  // An identifier in brackets for the engine: never read as a text, as a
  // double-quoted name it does not know would be.
  static std::string Comillado(const std::string& nombre) {
    std::string r = "[";
    for (char c : nombre) {
      if (c == ']') return "\"" + nombre + "\"";  // not written in brackets; never in a real name
      r += c;
    }
    return r + "]";
  }

  // A check of `tabla` that changes nothing and returns no rows: the table,
  // the columns `columnas` and the condition [a, b) must be known to the
  // engine when it runs.
  NodoSql Comprobacion(const std::string& tabla, const std::vector<std::string>& columnas,
                       size_t a = 0, size_t b = 0) {
    // For the table t and the column a the statement is "DELETE FROM [t] WHERE 1 = 0 AND [a] IS
    // NULL": the engine has to resolve both names to prepare it, and no row meets the condition.
    // The node is not marked ddl, so running it leaves the plan cache alone. With a and b equal no
    // condition is added.
    NodoSql c;
    c.tipo = NodoSql::Sentencia;
    // "1 = 0", not "0": SQLite drops a condition ANDed with a literal false
    // before it looks the names up.
    c.sql.sql = "DELETE FROM " + Comillado(tabla) + " WHERE 1 = 0";
    for (const std::string& col : columnas) c.sql.sql += " AND " + Comillado(col) + " IS NULL";
    if (b > a) {
      c.sql.sql += " AND (";
      d_.Traducir(a, b, c.sql);
      c.sql.sql += ")";
    }
    return c;
  }

  // "(c1 [ASC|DESC], c2 ...)" at j: the column names; j moves past it.
  bool ListaColumnas(size_t& j, size_t fin, std::vector<std::string>& columnas) {
    if (!Sim(j, '(')) return Error(j);
    const size_t c = d_.Cierre(j, fin);
    if (c >= fin) return Error(j);
    const auto items = Items(j + 1, c);
    if (items.empty()) return Error(j + 1);
    for (auto [a, b] : items) {
      // a and b are copies, so shortening the item to drop ASC or DESC touches nothing else. After
      // that exactly one token must remain and it must be a name, which refuses expressions and
      // qualified names.
      if (b == a + 2 && (Es(a + 1, "ASC") || Es(a + 1, "DESC"))) --b;
      if (b != a + 1 || !EsNombre(a)) return Error(a);
      columnas.push_back(d_.Nombre(a));
    }
    j = c + 1;
    return true;
  }

  // ALTER TABLE t [WITH CHECK|NOCHECK] {ADD constraint | DROP CONSTRAINT n
  // | CHECK|NOCHECK CONSTRAINT {ALL|n, ...}} from k to fin.
  bool Restriccion(size_t k, size_t fin, NodoSql& n) {
    // Only reads and verifies: the node becomes a block of checks that run with the batch, so an
    // unknown table or column fails at run time and a malformed definition fails here. The
    // constraint's own name is read but goes into no check.
    n.tipo = NodoSql::Bloque;
    const std::string tabla = n.nombre;
    std::vector<std::string> columnas;
    if (Es(k, "WITH")) {
      if (!Es(k + 1, "CHECK") && !Es(k + 1, "NOCHECK")) return Error(k + 1);
      k += 2;
      if (!Es(k, "ADD") && !Es(k, "CHECK") && !Es(k, "NOCHECK")) return Error(k);
    }
    if (Es(k, "CHECK") || Es(k, "NOCHECK") || Es(k, "DROP")) {
      const bool quitar = Es(k, "DROP");
      if (!Es(k + 1, "CONSTRAINT")) return Error(k + 1);
      const size_t j = k + 2;
      if (j >= fin) return Error(j);
      // ALL is a keyword only for CHECK and NOCHECK and only when it stands alone; after DROP it
      // is read as a name like any other.
      if (!quitar && Es(j, "ALL") && j + 1 == fin) {
        n.hijos.push_back(Comprobacion(tabla, {}));
        return true;
      }
      for (auto [a, b] : Items(j, fin))
        if (b != a + 1 || !EsNombre(a)) return Error(a);
      n.hijos.push_back(Comprobacion(tabla, {}));
      return true;
    }
    // ADD [CONSTRAINT name] definition
    size_t j = k + 1;
    if (Es(j, "CONSTRAINT")) {
      if (!EsNombre(j + 1)) return Error(j + 1);
      j += 2;
    }
    if ((Es(j, "PRIMARY") && Es(j + 1, "KEY")) || Es(j, "UNIQUE")) {
      j += Es(j, "UNIQUE") ? 1 : 2;
      if (Es(j, "CLUSTERED") || Es(j, "NONCLUSTERED")) ++j;
      if (!ListaColumnas(j, fin, columnas)) return false;
      if (j < fin && !Es(j, "WITH") && !Es(j, "ON")) return Error(j);
      n.hijos.push_back(Comprobacion(tabla, columnas));
      return true;
    }
    if (Es(j, "FOREIGN") && Es(j + 1, "KEY")) {
      j += 2;
      if (!ListaColumnas(j, fin, columnas)) return false;
      if (!Es(j, "REFERENCES")) return Error(j);
      ++j;
      const size_t inicio = j;
      const std::string otra = NombreCalificado(j);
      if (otra.empty()) return Error(inicio);
      std::vector<std::string> referidas;
      if (Sim(j, '(') && !ListaColumnas(j, fin, referidas)) return false;
      // The list of referenced columns may be left out. When it is present it must have as many
      // columns as the foreign key itself.
      if (!referidas.empty() && referidas.size() != columnas.size()) return Error(j);
      while (j < fin) {
        if (Es(j, "ON") && (Es(j + 1, "DELETE") || Es(j + 1, "UPDATE"))) {
          j += 2;
          if (Es(j, "CASCADE") || Es(j, "RESTRICT")) {
            ++j;
          } else if (Es(j, "NO") && Es(j + 1, "ACTION")) {
            j += 2;
          } else if (Es(j, "SET") && (Es(j + 1, "NULL") || Es(j + 1, "DEFAULT"))) {
            j += 2;
          } else {
            return Error(j);
          }
        } else if (Es(j, "NOT") && Es(j + 1, "FOR") && Es(j + 2, "REPLICATION")) {
          j += 3;
        } else {
          return Error(j);
        }
      }
      // Two checks, one for each side of the key. With no referenced columns the second one still
      // verifies that the other table exists.
      n.hijos.push_back(Comprobacion(tabla, columnas));
      n.hijos.push_back(Comprobacion(otra, referidas));
      return true;
    }
    if (Es(j, "CHECK")) {
      ++j;
      if (Es(j, "NOT") && Es(j + 1, "FOR") && Es(j + 2, "REPLICATION")) j += 3;
      if (!Sim(j, '(')) return Error(j);
      const size_t c = d_.Cierre(j, fin);
      // The condition may not be empty and its closing parenthesis must be the last token of the
      // statement.
      if (c >= fin || c == j + 1 || c + 1 != fin) return Error(c);
      n.hijos.push_back(Comprobacion(tabla, {}, j + 1, c));
      return true;
    }
    if (Es(j, "DEFAULT")) {
      const size_t desde = j + 1;
      size_t por = desde;
      while (por < fin && !Es(por, "FOR")) ++por;
      // FOR and the column name must be the last two tokens, hence por + 2 == fin. When the FOR is
      // absent por equals fin and the same test refuses the statement.
      if (por == desde || por + 2 != fin || !EsNombre(por + 1)) return Error(por);
      NodoSql c = Comprobacion(tabla, {d_.Nombre(por + 1)});
      // The default's expression must be one the engine reads.
      c.sql.sql += " AND (";
      d_.Traducir(desde, por, c.sql);
      c.sql.sql += ") IS NULL";
      n.hijos.push_back(std::move(c));
      return true;
    }
    return Error(j);
  }

  bool Carga(size_t& i, size_t hasta, NodoSql& n) {
    if (!Es(i + 1, "INSERT")) return Error(i + 1);
    size_t k = i + 2;
    n.tipo = NodoSql::CargaMasiva;
    n.nombre = NombreCalificado(k);
    if (n.nombre.empty() || !Es(k, "FROM")) return Error(k);
    size_t c = k + 1;
    // The file name runs to the options, a semicolon or the next statement.
    while (c < hasta && !Es(c, "WITH") && !Sim(c, ';') &&
           !(toks_[c].t.tipo == TipoToken::Palabra && EsInicio(d_.Texto(c))))
      ++c;
    if (c == k + 1) return Error(c);
    // The query has four columns in a fixed order: path, field terminator, row terminator, first
    // row. Cargar reads them by position, so an option left out must still contribute its default.
    n.sql.sql = "SELECT ";
    d_.Traducir(k + 1, c, n.sql);
    // FIELDTERMINATOR, ROWTERMINATOR and FIRSTROW, evaluated when the load runs.
    std::pair<size_t, size_t> opciones[3] = {{0, 0}, {0, 0}, {0, 0}};
    if (Es(c, "WITH") && Sim(c + 1, '(')) {
      const size_t cierre = d_.Cierre(c + 1, hasta);
      for (const auto& [a, b] : Items(c + 2, cierre)) {
        // An option needs at least three tokens, name, "=" and value; flags without a value are
        // passed over.
        if (b < a + 3 || !Sim(a + 1, '=')) continue;
        const int cual = Es(a, "FIELDTERMINATOR") ? 0
                         : Es(a, "ROWTERMINATOR") ? 1
                         : Es(a, "FIRSTROW")      ? 2
                                                  : -1;
        if (cual >= 0) opciones[cual] = {a + 2, b};  // CODEPAGE, TABLOCK ...: not needed here
      }
      c = cierre + 1;
    }
    // The terminators are written as a backslash and a letter inside a quoted text, just as a
    // script would give them; Terminador turns them into the real characters when the load runs.
    static const char* const kDefecto[3] = {"'\\t'", "'\\n'", "1"};
    for (int o = 0; o < 3; ++o) {
      n.sql.sql.append(", ");
      if (opciones[o].second > opciones[o].first)
        d_.Traducir(opciones[o].first, opciones[o].second, n.sql);
      else
        n.sql.sql.append(kDefecto[o]);
    }
    i = c;
    return true;
  }

  // "EXEC @r = p 1, @x = @y OUTPUT" gives the name p, the query "SELECT 1, @y", and three parallel
  // lists: argumentos "", "@x", "@@retorno"; salida false, true, true; variables "", "@y", "@r". k
  // is where the call proper starts; i moves only on success.
  bool Llamada(size_t& i, size_t k, size_t hasta, NodoSql& n) {
    n.tipo = NodoSql::Llamada;
    std::string retorno;
    if (k + 1 < hasta && toks_[k].t.tipo == TipoToken::Variable && Sim(k + 1, '=')) {
      retorno = Minusculas(d_.Texto(k));
      k += 2;
    }
    const size_t inicio = k;
    n.nombre = NombreCalificado(k);
    if (n.nombre.empty()) return Error(inicio);
    const size_t fin = FinExpresion(k, hasta);
    bool primero = true;
    n.sql.sql = "SELECT ";
    for (auto [a, b] : Items(k, fin)) {
      std::string nombre;
      if (b > a + 2 && toks_[a].t.tipo == TipoToken::Variable && Sim(a + 1, '=')) {
        nombre = Minusculas(d_.Texto(a));
        a += 2;
      }
      bool salida = false;
      // OUT is a mark on the argument and not part of its value, so it is cut off before the
      // translation.
      if (b > a + 1 && (Es(b - 1, "OUT") || Es(b - 1, "OUTPUT"))) {
        salida = true;
        --b;
      }
      if (a >= b) return Error(a);
      const auto tipo = toks_[a].t.tipo;
      // DEFAULT is passed to the procedure as NULL, in the argument's own position, so the columns
      // of the query stay aligned with the lists.
      if (b == a + 1 && tipo == TipoToken::Palabra && (Es(a, "DEFAULT") || Es(a, "NULL"))) {
        n.sql.sql.append(primero ? "NULL" : ", NULL");
      } else if (b == a + 1 && (tipo == TipoToken::Palabra || tipo == TipoToken::Corchete)) {
        // A bare word is a text: EXEC p abc passes 'abc'.
        std::string w = d_.Nombre(a);
        std::string q;
        // Quotes inside the name are doubled, so that [it's] becomes the text 'it''s' and cannot
        // end the literal early.
        for (char ch : w) q += (ch == '\'') ? std::string("''") : std::string(1, ch);
        n.sql.sql.append(primero ? "" : ", ").append("'" + q + "'");
      } else if (tipo == TipoToken::Simbolo && !Sim(a, '-') && !Sim(a, '(') && !Sim(a, '+')) {
        return Error(a);
      } else {
        Item(n, a, b, primero);
      }
      primero = false;
      n.argumentos.push_back(std::move(nombre));
      n.salida.push_back(salida);
      // An output value is stored only when the argument is a single variable; for any other
      // expression the entry is empty and Llamar skips it.
      n.variables.push_back(salida && b == a + 1 && toks_[a].t.tipo == TipoToken::Variable
                                ? Minusculas(d_.Texto(a))
                                : std::string());
    }
    // A call without arguments leaves no query, and Evaluar then succeeds without touching the
    // engine.
    if (primero) n.sql.sql.clear();
    if (!retorno.empty()) {
      // Must be the last entry: Llamar recognises it by looking at the end of the list, and it has
      // no column in the query.
      n.argumentos.push_back("@@retorno");
      n.salida.push_back(true);
      n.variables.push_back(retorno);
    }
    i = fin;
    return true;
  }

  std::string_view texto_;
  std::optional<uint32_t> nul_;  // offset of a NUL byte outside quoted texts
  size_t primera_ = 0;           // the batch's first statement
  // Declared before d_ together with tipos_, because d_ is constructed from both and members are
  // built in the order of declaration.
  std::vector<TokenSql> toks_;
  TiposConVariables tipos_;
  DialectoSqlite d_;
  ErrorProveedor error_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Execution

const Variant* EntornoLote::Variable(std::string_view nombre) const {
  // The lookup changes nothing, so casting constness away only serves to share the one
  // implementation.
  return const_cast<EntornoLote*>(this)->Variable(nombre);
}

Variant* EntornoLote::Variable(std::string_view nombre) {
  for (auto& [n, v] : variables)
    if (n == nombre) return &v;
  return nullptr;
}

// variables and tipos are parallel: Nodo adds to both when a DECLARE runs. Null means that the
// name has not been declared.
const std::string* EntornoLote::Tipo(std::string_view nombre) const {
  for (size_t i = 0; i < variables.size() && i < tipos.size(); ++i)
    if (variables[i].first == nombre) return &tipos[i];
  return nullptr;
}

struct InterpreteSql::Contexto {
  EntornoLote e;
  ResultadoLote& r;
  OpcionesLote o;
  bool enLote = false;   // inside the batch's transaction frame
  bool propia = false;   // the frame is a transaction the batch began
  bool anidado = false;  // a procedure's or EXEC's batch: failures throw
  // Requests that travel upward through Bloque, which stops at the first one set. The innermost
  // WHILE consumes salir and continuar; nobody clears retorno, so it unwinds every enclosing loop
  // and block of this batch and ends with the context.
  bool salir = false, continuar = false, retorno = false;
  Contexto(ResultadoLote& res, const OpcionesLote& op) : r(res), o(op) {}
};

void InterpreteSql::Mensaje(Contexto& c, std::string texto) {
  if (c.o.alMensaje)
    c.o.alMensaje(texto);
  else
    c.r.AgregaMensaje(std::move(texto));
}

namespace {

// The arguments and the connection a procedure sees.
class ContextoLlamada : public ContextoProcedimiento {
 public:
  // `nombres` is kept by reference and belongs to the plan, which must stay in place for the whole
  // call. It can hold one entry more than the values, the "@@retorno" mark. Each output starts as
  // an empty Variant, which Llamar reads as not set.
  ContextoLlamada(InterpreteSql& in, ResultadoLote& r, std::vector<Variant> valores,
                  const std::vector<std::string>& nombres)
      : in_(in), r_(r), valores_(std::move(valores)), nombres_(nombres) {
    salidas.resize(valores_.size());
  }

  size_t Cantidad() const override { return valores_.size(); }
  const Variant& Argumento(size_t i) const override {
    return i < valores_.size() ? valores_[i] : vacio_;
  }
  const Variant& Argumento(std::string_view nombre, size_t posicion) const override {
    std::string n = Minusculas(nombre);
    if (!n.empty() && n[0] != '@') n.insert(0, "@");
    for (size_t i = 0; i < nombres_.size() && i < valores_.size(); ++i)
      if (!nombres_[i].empty() && nombres_[i] == n) return valores_[i];
    // An argument passed under another name must not be handed out by position. After "EXEC p @b =
    // 2", a request for "a" at position 0 finds no match, sees that slot 0 is named, and gets the
    // empty value instead of 2.
    if (posicion < nombres_.size() && !nombres_[posicion].empty()) return vacio_;
    return Argumento(posicion);
  }
  void Salida(size_t i, Variant v) override {
    if (i < salidas.size()) salidas[i] = std::move(v);
  }
  // Drops the rows the batch returns. A failure arrives as a FalloSql thrown through the
  // procedure, which Llamar catches.
  void Ejecutar(std::string_view sql) override {
    ResultadoLote r;
    in_.EjecutarAnidado(sql, r);
  }
  ResultadoConsulta Consultar(std::string_view sql) override {
    ResultadoLote r;
    in_.EjecutarAnidado(sql, r);
    return std::move(r.filas);
  }
  void Devolver(ResultadoConsulta filas) override {
    // The first set of rows returned in the batch is the one kept, the same rule Nodo applies to
    // plain statements.
    if (!r_.conFilas) {
      r_.filas = std::move(filas);
      r_.conFilas = true;
    }
  }
  void Retorno(long v) override { retorno = v; }

 private:
  InterpreteSql& in_;
  ResultadoLote& r_;
  std::vector<Variant> valores_;
  const std::vector<std::string>& nombres_;
  Variant vacio_;

 public:
  std::vector<Variant> salidas;  // OUTPUT values set by the procedure
  long retorno = 0;
};

// Splits a text by a terminator; a final empty piece is dropped.
std::vector<std::string_view> Partir(std::string_view s, std::string_view sep) {
  std::vector<std::string_view> r;
  // An empty separator would be found at every position without advancing and the loop would never
  // end, so a line feed takes its place.
  if (sep.empty()) sep = "\n";
  size_t i = 0;
  while (i <= s.size()) {
    size_t k = s.find(sep, i);
    if (k == std::string_view::npos) k = s.size();
    r.push_back(s.substr(i, k - i));
    i = k + sep.size();
    if (k == s.size()) break;
  }
  // "a\nb\n" splits into a, b and an empty piece, and the last is dropped; empty pieces in the
  // middle stay. An empty text gives no pieces. The views point into `s`, which must outlive them.
  if (!r.empty() && r.back().empty()) r.pop_back();
  return r;
}

std::string Terminador(std::string t) {
  // BULK INSERT writes \t and \n as texts in its options.
  std::string r;
  for (size_t i = 0; i < t.size(); ++i) {
    // Besides \t, \n and \r, an escaped character stands for itself. A single backslash at the
    // very end has nothing to escape and is kept.
    if (t[i] == '\\' && i + 1 < t.size()) {
      const char c = t[++i];
      r.push_back(c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c);
    } else {
      r.push_back(t[i]);
    }
  }
  return r;
}

}  // namespace

void InterpreteSql::Fallar(ErrorProveedor e) { motor_.Errores().Agregar(std::move(e)); }

bool InterpreteSql::Asignar(Contexto& c, const std::string& nombre, const Variant& valor) {
  Variant* destino = c.e.Variable(nombre);
  if (!destino) {
    Fallar(ErrorNativo(137, "Debe declarar la variable escalar \"" + nombre + "\"."));
    return false;
  }
  // The variable was found above, so its type exists too: both are added together when the DECLARE
  // runs. The value is converted to that declared type before it is stored.
  const std::string& tipo = *c.e.Tipo(nombre);
  if (!ValorSql::Convertir(tipo, valor, *destino)) {
    Fallar(ErrorNativo(245, "Error de conversión al convertir el valor '" + ValorSql::Texto(valor) +
                                "' al tipo de datos " + tipo + "."));
    return false;
  }
  return true;
}

// The cache key is the batch's shape with the literals taken out, so batches that differ only in
// their literals share one plan and each run supplies its own. The result belongs to planes_ or,
// when `propio` is filled, to the caller. Null means that the error has already been reported.
const PlanLote* InterpreteSql::Plan(std::string_view texto, const AnalisisSql& a,
                                    std::unique_ptr<PlanLote>& propio) {
  if (a.sinCerrar) {
    std::string_view resto = texto.substr(a.posicionSinCerrar, 40);
    Fallar(ErrorNativo(105, "Falta la comilla de cierre después de la cadena de caracteres '" +
                                std::string(resto) + "'."));
    return nullptr;
  }
  auto it = planes_.find(a.forma);
  // A plan refers to its literals by position, so one compiled with another number of them does
  // not fit even if the shape is equal.
  if (it != planes_.end() && it->second->cantidadLiterales == a.literales.size())
    return it->second.get();
  ErrorProveedor error;
  auto plan = Compilar(texto, a, motor_.Tipos(), error);
  if (!plan) {
    Fallar(std::move(error));
    return nullptr;
  }
  if (it != planes_.end()) {  // same shape, other literals: a text holding marker bytes
    propio = std::move(plan);
    return propio.get();
  }
  // The pointer is taken before the ownership moves into the map; the plan itself stays at the
  // same address until the cache is emptied.
  const PlanLote* p = plan.get();
  planes_.emplace(a.forma, std::move(plan));
  return p;
}

namespace {

// The statements of a plan for the engine, counted up to `tope`.
size_t Sentencias(const NodoSql& n, size_t tope) {
  // Stops counting at the limit, so asking with 2 answers "more than one?" without walking a long
  // batch to its end.
  size_t r = n.sql.sql.empty() ? 0 : 1;
  for (const NodoSql& h : n.hijos) {
    if (r >= tope) break;
    r += Sentencias(h, tope - r);
  }
  return r;
}

// SQL Server's words for SQLite's syntax error `mensaje`: 'near "X": syntax
// error', 'unrecognized token: "X"', 'incomplete input'.
std::string MensajeSintaxis(const std::string& mensaje) {
  const size_t a = mensaje.find('"');
  // For 'near "FROM": syntax error' the piece between the quotes is FROM. "incomplete input" has
  // no quotes, b ends as npos, and the message speaks of the end of the batch.
  const size_t b = a == std::string::npos ? a : mensaje.find('"', a + 1);
  if (b == std::string::npos) return "Sintaxis incorrecta cerca del final del lote.";
  return "Sintaxis incorrecta cerca de '" + mensaje.substr(a + 1, b - a - 1) + "'.";
}

// Parses every statement of `n` on `db`, an empty database: SQLite's parser
// reads a statement whole before it looks any name up, so on it a statement
// fails with a syntax error or with a name it does not know (left for the
// run, when the batch's own tables exist).
bool SintaxisValida(const NodoSql& n, const std::vector<ValorLiteral>& literales, sqlite3* db,
                    ErrorProveedor& error) {
  if (!n.sql.sql.empty()) {
    ParametrosSqlite::Resultado r;
    std::string motivo;
    if (!ParametrosSqlite::Reescribir(n.sql, &literales, 32766, r, motivo)) {
      error = ErrorNativo(102, motivo);
      return false;
    }
    sqlite3_stmt* st = nullptr;
    const int rc =
        sqlite3_prepare_v2(db, r.sql.c_str(), static_cast<int>(r.sql.size()), &st, nullptr);
    // When the preparation fails the handle is null and finalizing it does nothing, so
    // sqlite3_errmsg below still describes the preparation. The statement is never stepped, and
    // the database stays empty for the next one.
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) {
      const std::string mensaje = sqlite3_errmsg(db);
      // SQLite gives the same general code to syntax errors and unknown names, so the text of the
      // message is what tells them apart; "no such table" passes here.
      if (mensaje.find("syntax error") != std::string::npos ||
          mensaje.find("incomplete input") != std::string::npos ||
          mensaje.find("unrecognized token") != std::string::npos) {
        error = ErrorNativo(102, MensajeSintaxis(mensaje));
        return false;
      }
    }
  }
  for (const NodoSql& h : n.hijos)
    if (!SintaxisValida(h, literales, db, error)) return false;
  return true;
}

}  // namespace

std::unique_ptr<PlanLote> InterpreteSql::Compilar(std::string_view texto, const AnalisisSql& a,
                                                  const TiposDeNombres* tipos,
                                                  ErrorProveedor& error) {
  auto plan = std::make_unique<PlanLote>();
  plan->cantidadLiterales = a.literales.size();
  Compilador c(texto, a, tipos);
  if (!c.Compilar(*plan, error)) return nullptr;
  // A batch of several statements is read whole before any of it runs, as
  // SQL Server compiles it: a later statement that cannot be read refuses
  // the batch, and nothing before it has run.
  if (Sentencias(plan->raiz, 2) > 1) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) ==
        SQLITE_OK) {
      const bool ok = SintaxisValida(plan->raiz, a.literales, db, error);
      sqlite3_close(db);
      if (!ok) return nullptr;
    } else {
      // SQLite may hand out a handle even when opening fails, and it must be closed all the same.
      // The batch then goes on without this early reading.
      sqlite3_close(db);
    }
  }
  return plan;
}

const PlanLote* InterpreteSql::Traducir(std::string_view lote, AnalisisSql& a) {
  LexicoSql::Analizar(lote, a);
  std::unique_ptr<PlanLote> propio;
  const PlanLote* plan = Plan(lote, a, propio);
  return propio ? nullptr : plan;  // a one-off plan cannot outlive this call
}

void InterpreteSql::OlvidarPlanes() {
  // The plans cannot be freed while one of them is being run. The request is noted instead, and
  // Ejecutar empties the cache when it finishes at depth 0.
  if (ejecutando_ || profundidad_ > 0)
    esquemaCambiado_ = true;
  else
    planes_.clear();
}

const AnalisisSql& InterpreteSql::Analisis(std::string_view lote) {
  // The reference returned is either a kept entry, which lasts until the map is emptied, or the
  // shared analisis_, which lasts only until the next text that is not kept.
  auto it = analisisPorTexto_.find(lote);
  if (it != analisisPorTexto_.end()) return *it->second;
  // An outer call may be holding a kept scan: the keeping is only renewed
  // between calls.
  if (analisisPorTexto_.size() >= kMaxAnalisis && anidadas_ == 1) analisisPorTexto_.clear();
  if (lote.size() > kMaxTextoAnalisis || analisisPorTexto_.size() >= kMaxAnalisis) {
    LexicoSql::Analizar(lote, analisis_);
    return analisis_;
  }
  auto a = std::make_unique<AnalisisSql>();
  LexicoSql::Analizar(lote, *a);
  return *analisisPorTexto_.emplace(std::string(lote), std::move(a)).first->second;
}

// Scans the batch, gets its plan and runs it inside one of three frames, chosen below: none, the
// caller's transaction, or one of its own. r receives rows, counts and messages; errors are left
// in the engine's list, which is cleared first.
bool InterpreteSql::Ejecutar(std::string_view lote, ResultadoLote& r, const OpcionesLote& o) {
  // The destructor clears the flag and lowers the count on every way out, the early return for a
  // batch that does not compile and exceptions included.
  struct Marca {
    bool& b;
    int& n;
    Marca(bool& x, int& m) : b(x), n(m) {
      b = true;
      ++n;
    }
    ~Marca() {
      b = false;
      --n;
    }
  } marca(ejecutando_, anidadas_);
  motor_.Errores().Clear();
  if (profundidad_ == 0 && planes_.size() > kMaxPlanes) planes_.clear();
  const AnalisisSql& analisis = Analisis(lote);
  std::unique_ptr<PlanLote> propio;
  const PlanLote* plan = Plan(lote, analisis, propio);
  if (!plan) return false;
  Contexto c(r, o);
  // The plan is shared between batches of the same shape; the literals are what belongs to this
  // run.
  c.e.literales = &analisis.literales;
  const auto& hijos = plan->raiz.hijos;
  bool ok;
  const bool simple = hijos.size() == 1 &&
                      (hijos[0].tipo == NodoSql::Sentencia || hijos[0].tipo == NodoSql::Iniciar ||
                       hijos[0].tipo == NodoSql::Confirmar || hijos[0].tipo == NodoSql::Deshacer ||
                       hijos[0].tipo == NodoSql::Nada);
  if (simple || o.continuarTrasError) {
    // One statement is atomic by itself; SQL Server's behaviour needs no frame.
    ok = Bloque(hijos, c) && motor_.Errores().Vacia();
  } else if (o.transaccionDelLlamador && motor_.EnTransaccion()) {
    // The caller's transaction is the frame: it is undone whole on failure.
    c.enLote = true;
    ok = Bloque(hijos, c) && motor_.Errores().Vacia();
    // Inside a frame a COMMIT in the batch only lowers trancount_. If it ended at 0 with the
    // transaction still open, this is where the engine really commits.
    if (ok && trancount_ == 0 && motor_.EnTransaccion()) ok = motor_.Control("COMMIT");
  } else {
    const int inicio = trancount_;
    // Outside a transaction the batch opens one, taking the write lock at the start; inside one it
    // sets a savepoint, so that only its own work can be undone.
    c.propia = !motor_.EnTransaccion();
    ok = motor_.Control(c.propia ? "BEGIN IMMEDIATE" : "SAVEPOINT pdv_lote");
    if (ok) {
      c.enLote = true;
      ok = Bloque(hijos, c);
      // Read after the batch ran, because a ROLLBACK inside it destroys the savepoint and makes
      // Transaccion set c.propia. True means that no savepoint is left to return to, and a failure
      // must then undo the whole transaction.
      bool liberado = c.propia;
      if (ok && !c.propia) ok = liberado = motor_.Control("RELEASE pdv_lote");
      // A BEGIN TRAN left open keeps trancount_ above 0, and the transaction stays open for the
      // calls that follow.
      if (ok && trancount_ == 0 && motor_.EnTransaccion()) ok = motor_.Control("COMMIT");
      if (!ok) {
        // Undo what the batch wrote; a transaction of earlier calls keeps its work.
        const size_t errores = motor_.Errores().Count();
        if (c.propia || liberado) {
          motor_.Control("ROLLBACK");
          trancount_ = 0;
        } else {
          // ROLLBACK TO undoes the work but leaves the savepoint in place; the RELEASE removes it.
          // The count returns to its value before the batch.
          motor_.Control("ROLLBACK TO pdv_lote");
          motor_.Control("RELEASE pdv_lote");
          trancount_ = inicio;
        }
        // Keep only the batch's own errors (the undo may report none of interest).
        if (motor_.Errores().Count() > static_cast<long>(errores)) {
          ColeccionErrores solo;
          for (long k = 0; k < static_cast<long>(errores); ++k) solo.Agregar(motor_.Errores()(k));
          motor_.Errores() = solo;
        }
      }
    }
  }
  if (esquemaCambiado_ && profundidad_ == 0) {
    planes_.clear();
    esquemaCambiado_ = false;
  }
  return ok;
}

void InterpreteSql::EjecutarAnidado(std::string_view lote, ResultadoLote& r) {
  // Uses a scan of its own instead of the kept ones, since the batch that called it is still
  // reading its literals from there. Variables are separate as well: the nested batch starts with
  // a new Contexto.
  AnalisisSql a;
  LexicoSql::Analizar(lote, a);
  std::unique_ptr<PlanLote> propio;
  const PlanLote* plan = Plan(lote, a, propio);
  if (!plan) throw FalloSql(motor_.Errores()(motor_.Errores().Count() - 1));
  Contexto c(r, OpcionesLote{});
  c.e.literales = &a.literales;
  c.anidado = true;
  c.enLote = motor_.EnTransaccion();
  // While this is above 0 neither a schema change nor the size limit empties the plan cache, so
  // the plans of the outer batches stay alive.
  ++profundidad_;
  const bool ok = Bloque(plan->raiz.hijos, c);
  --profundidad_;
  if (!ok) {
    const auto& errores = motor_.Errores();
    throw FalloSql(errores.Vacia() ? ErrorNativo(50000, "Error en el lote anidado.")
                                   : errores(errores.Count() - 1));
  }
}

bool InterpreteSql::Bloque(const std::vector<NodoSql>& hijos, Contexto& c) {
  for (const NodoSql& h : hijos) {
    if (!Nodo(h, c)) return false;
    // Leaving early is no failure: the result is still true, and the flag tells the enclosing loop
    // or block why the rest was skipped.
    if (c.salir || c.continuar || c.retorno) break;
  }
  return true;
}

// Runs the node's query and keeps one row as a list of values. A query that returns no row leaves
// the list empty, and an assignment then changes no variable.
bool InterpreteSql::Evaluar(const NodoSql& n, Contexto& c, std::vector<Variant>& valores) {
  valores.clear();
  if (n.sql.sql.empty()) return true;
  ResultadoConsulta filas;
  long long afectados = -1, leidas = 0;
  c.e.trancount = trancount_;
  if (!motor_.Paso(n, c.e, &filas, afectados, leidas)) return false;
  if (!filas.filas.empty())
    valores = std::move(filas.filas.back());  // SQL Server keeps the last row
  return true;
}

bool InterpreteSql::Transaccion(NodoSql::Tipo tipo, Contexto& c) {
  if (tipo == NodoSql::Iniciar) {
    // Inside a frame the engine's transaction is already open and BEGIN TRAN only counts. "BEGIN
    // TRAN INSERT ... COMMIT" takes trancount_ from 0 to 1 and back without a command from here,
    // and Ejecutar commits at the end.
    if (!c.enLote && trancount_ == 0 && !motor_.Control("BEGIN IMMEDIATE")) return false;
    ++trancount_;
    return true;
  }
  if (trancount_ == 0) {
    Fallar(tipo == NodoSql::Confirmar
               ? ErrorNativo(3902,
                             "La solicitud COMMIT TRANSACTION no tiene la correspondiente "
                             "BEGIN TRANSACTION.")
               : ErrorNativo(3903,
                             "La solicitud ROLLBACK TRANSACTION no tiene la correspondiente "
                             "BEGIN TRANSACTION."));
    return false;
  }
  if (tipo == NodoSql::Confirmar) {
    if (--trancount_ == 0 && !c.enLote && !motor_.Control("COMMIT")) {
      // If the engine refused the commit and the transaction is still open, one level is given
      // back so that a later COMMIT or ROLLBACK finds it.
      trancount_ = motor_.EnTransaccion() ? 1 : 0;
      return false;
    }
    return true;
  }
  // A rollback undoes every nested level at once, whatever the count was.
  trancount_ = 0;
  if (!motor_.Control("ROLLBACK")) return false;
  if (c.enLote) {
    // The rest of the batch keeps running in a frame of its own.
    c.propia = true;
    return motor_.Control("BEGIN IMMEDIATE");
  }
  return true;
}

// The result tells whether the batch may go on, not whether the statement succeeded: with
// continuarTrasError a failed statement outside a nested batch still returns true.
bool InterpreteSql::Nodo(const NodoSql& n, Contexto& c) {
  bool ok = true;
  std::vector<Variant> valores;
  c.e.trancount = trancount_;
  switch (n.tipo) {
    case NodoSql::Sentencia: {
      long long afectados = -1, leidas = 0;
      // Once a set of rows has been kept, later statements run without a place for theirs.
      ResultadoConsulta* filas = c.r.conFilas ? nullptr : &c.r.filas;
      ok = motor_.Paso(n, c.e, filas, afectados, leidas);
      if (ok) {
        // -1 means that nothing has been counted yet. Two statements that change 3 and 2 rows take
        // the total from -1 to 3 and then to 5, while one without a count leaves it as it was.
        if (afectados >= 0) c.r.afectados = (c.r.afectados < 0 ? 0 : c.r.afectados) + afectados;
        c.e.rowcount = afectados >= 0 ? afectados : leidas;
        if (filas && !filas->campos.empty()) {
          c.r.conFilas = true;
          filas->tablaActualizable = n.tablaActualizable;
        }
        if (n.ddl) {
          // Only a flag, because n belongs to a plan in the very cache that has to be emptied.
          esquemaCambiado_ = true;
          motor_.EsquemaCambiado(n.nombre);
        }
      }
      break;
    }
    case NodoSql::Asignacion:
    case NodoSql::Fijar:
      ok = Evaluar(n, c, valores);
      for (size_t k = 0; ok && k < valores.size() && k < n.variables.size(); ++k)
        ok = Asignar(c, n.variables[k], valores[k]);
      if (ok) c.e.rowcount = valores.empty() ? 0 : 1;
      break;
    case NodoSql::Declarar: {
      ok = Evaluar(n, c, valores);
      size_t v = 0;
      for (size_t k = 0; ok && k < n.variables.size(); ++k) {
        Variant valor = Variant::Nulo();
        // v advances only for variables with an initial value, because the query holds no column
        // for the others. Those get NULL, and so does a variable whose DECLARE is reached again in
        // a loop.
        if (n.conValor[k] && v < valores.size() &&
            !ValorSql::Convertir(n.tipos[k], valores[v++], valor)) {
          Fallar(ErrorNativo(245,
                             "Error de conversión al asignar la variable " + n.variables[k] + "."));
          ok = false;
          break;
        }
        if (Variant* existente = c.e.Variable(n.variables[k])) {
          *existente = std::move(valor);
        } else {
          c.e.variables.emplace_back(n.variables[k], std::move(valor));
          c.e.tipos.push_back(n.tipos[k]);
        }
      }
      break;
    }
    case NodoSql::Si:
    case NodoSql::Mientras:
      // One loop serves both kinds: IF leaves after its branch, WHILE evaluates its query again
      // before each turn.
      for (;;) {
        if (!(ok = Evaluar(n, c, valores))) break;
        const bool cierto = !valores.empty() && valores[0].Tipo() == Variant::Integer &&
                            valores[0].ComoEntero() == 1;
        if (n.tipo == NodoSql::Si) {
          if (cierto)
            ok = Nodo(n.hijos[0], c);
          else if (n.hijos.size() > 1)
            ok = Nodo(n.hijos[1], c);
          break;
        }
        if (!cierto) break;
        if (!(ok = Nodo(n.hijos[0], c))) break;
        // CONTINUE has already done its work by ending the body early. BREAK is consumed by this
        // loop, while a RETURN stays set so that outer loops stop as well.
        c.continuar = false;
        if (c.salir || c.retorno) {
          c.salir = false;
          break;
        }
      }
      break;
    case NodoSql::Bloque:
      ok = Bloque(n.hijos, c);
      break;
    case NodoSql::Iniciar:
    case NodoSql::Confirmar:
    case NodoSql::Deshacer:
      ok = Transaccion(n.tipo, c);
      break;
    case NodoSql::Llamada:
      ok = Llamar(n, c);
      break;
    case NodoSql::LlamadaDinamica:
      ok = Evaluar(n, c, valores);
      if (ok && !valores.empty()) {
        try {
          ResultadoLote r;
          EjecutarAnidado(ValorSql::Texto(valores[0]), r);
          if (!c.r.conFilas && r.conFilas) {
            c.r.filas = std::move(r.filas);
            c.r.conFilas = true;
          }
          if (r.afectados >= 0) c.r.afectados = std::max(c.r.afectados, 0LL) + r.afectados;
        } catch (const FalloSql&) {
          ok = false;
        }
      }
      break;
    case NodoSql::Truncar:
      ok = motor_.Truncar(n.nombre);
      break;
    case NodoSql::CargaMasiva:
      ok = Cargar(n, c);
      break;
    case NodoSql::Imprimir:
      ok = Evaluar(n, c, valores);
      if (ok) Mensaje(c, valores.empty() ? std::string() : ValorSql::Texto(valores[0]));
      break;
    case NodoSql::Error: {
      ok = Evaluar(n, c, valores);
      if (!ok) break;
      const std::string mensaje = valores.empty() ? std::string() : ValorSql::Texto(valores[0]);
      const long severidad = valores.size() > 1 && valores[1].EsNumero()
                                 ? static_cast<long>(valores[1].ComoEntero())
                                 : 16;
      // As in SQL Server, a severity of 10 or less is information: the text goes out as a message
      // and the batch goes on. A severity that is not a number counts as 16 and fails.
      if (severidad <= 10) {
        Mensaje(c, mensaje);
      } else {
        long numero = 50000;
        if (valores.size() > 2 && valores[2].EsNumero())
          numero = static_cast<long>(valores[2].ComoEntero());
        Fallar(ErrorNativo(numero, mensaje));
        ok = false;
      }
      break;
    }
    case NodoSql::Retorno:
      c.retorno = true;
      break;
    case NodoSql::Salir:
      c.salir = true;
      break;
    case NodoSql::Continuar:
      c.continuar = true;
      break;
    case NodoSql::Nada:
      break;
  }
  if (ok) {
    // Blocks, IF and WHILE leave the error number alone, so that it still tells how the last
    // statement inside them ended.
    if (n.tipo != NodoSql::Bloque && n.tipo != NodoSql::Si && n.tipo != NodoSql::Mientras)
      c.e.error = 0;
    return true;
  }
  const auto& errores = motor_.Errores();
  c.e.error = errores.Vacia() ? 50000 : errores(errores.Count() - 1).NativeError;
  // SQL Server's way: the failing statement is undone and the batch goes on.
  return c.o.continuarTrasError && !c.anidado && n.tipo != NodoSql::Bloque &&
         n.tipo != NodoSql::Si && n.tipo != NodoSql::Mientras;
}

bool InterpreteSql::Llamar(const NodoSql& n, Contexto& c) {
  const Procedimiento* p = Procedimientos::Buscar(n.nombre);
  if (!p) {
    Fallar(ErrorNativo(2812, "No se encontró el procedimiento almacenado '" + n.nombre + "'."));
    return false;
  }
  std::vector<Variant> valores;
  if (!Evaluar(n, c, valores)) return false;
  // A call without arguments evaluates nothing; keep one value per argument.
  size_t argumentos = n.argumentos.size();
  // The return value's mark is no argument: it has no column in the query and the procedure must
  // not see a value for it.
  if (argumentos && n.argumentos.back() == "@@retorno") --argumentos;
  valores.resize(argumentos);
  ContextoLlamada ctx(*this, c.r, std::move(valores), n.argumentos);
  // Tells two kinds of failure apart: a batch run by the procedure has already put its error in
  // the list, while an error thrown by the procedure itself still has to be added. Without the
  // count the first kind would appear twice.
  const long antes = motor_.Errores().Count();
  try {
    ++profundidad_;
    (*p)(ctx);
    --profundidad_;
  } catch (const FalloSql& f) {
    --profundidad_;
    if (motor_.Errores().Count() == antes) Fallar(f.Error());
    return false;
  } catch (const std::exception& ex) {
    --profundidad_;
    Fallar(ErrorNativo(50000,
                       std::string("Error en el procedimiento ") + n.nombre + ": " + ex.what()));
    return false;
  }
  for (size_t k = 0; k < n.variables.size(); ++k) {
    if (n.variables[k].empty() || !n.salida[k]) continue;
    // An index past the arguments is the return value's entry, which is stored even when it is 0.
    const Variant v =
        (k < argumentos) ? ctx.salidas[k] : Variant(static_cast<long long>(ctx.retorno));
    if (k < argumentos && v.IsEmpty()) continue;  // the procedure left it unchanged
    if (!Asignar(c, n.variables[k], v)) return false;
  }
  return true;
}

bool InterpreteSql::Cargar(const NodoSql& n, Contexto& c) {
  std::vector<Variant> valores;
  if (!Evaluar(n, c, valores) || valores.size() < 4) return false;
  const std::string ruta = ValorSql::Texto(valores[0]);
  std::ifstream f(ruta, std::ios::binary);
  if (!f) {
    Fallar(ErrorNativo(4860, "No se puede realizar la carga masiva. El archivo \"" + ruta +
                                 "\" no existe o no se puede abrir."));
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string contenido = Utf8Reparado(ss.str());
  const std::string campo = Terminador(ValorSql::Texto(valores[1]));
  std::string fila = Terminador(ValorSql::Texto(valores[2]));
  // A FIRSTROW that is not a number or lies below 1 counts as 1. Rows are numbered from 1, so
  // FIRSTROW = 2 skips just the header line.
  const long primera =
      std::max<long>(1, static_cast<long>(valores[3].EsNumero() ? valores[3].ComoEntero() : 1));
  std::vector<std::vector<std::string>> filas;
  long numero = 0;
  for (std::string_view linea : Partir(contenido, fila)) {
    if (++numero < primera) continue;
    // With the plain line feed as terminator, a file with Windows line ends would leave a carriage
    // return in the last field of each row.
    if (fila == "\n" && !linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    std::vector<std::string> valoresFila;
    // Partir drops one empty piece at the end, so a terminator is added for it to drop. With ";"
    // the line "a;b;" becomes "a;b;;" and gives a, b and an empty third field; "a;b" still gives
    // two.
    const std::string conCierre = std::string(linea) + campo;  // the views below point into it
    for (std::string_view v : Partir(conCierre, campo)) valoresFila.emplace_back(v);
    filas.push_back(std::move(valoresFila));
  }
  return motor_.CargaMasiva(n.nombre, filas);
}

// The program's own transaction calls use the same counter as BEGIN TRAN in a batch, so both can
// be mixed. The new context is in no frame, and the outermost level therefore reaches the engine
// at once.
bool InterpreteSql::Llamada(NodoSql::Tipo tipo) {
  motor_.Errores().Clear();
  ResultadoLote r;
  Contexto c(r, OpcionesLote{});
  return Transaccion(tipo, c);
}

bool InterpreteSql::IniciarTransaccion() { return Llamada(NodoSql::Iniciar); }
bool InterpreteSql::ConfirmarTransaccion() { return Llamada(NodoSql::Confirmar); }
bool InterpreteSql::DeshacerTransaccion() { return Llamada(NodoSql::Deshacer); }
