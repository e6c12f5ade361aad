// SQL Server statements rewritten for SQLite; see dialecto_sqlite.h.
#include "data/dialecto_sqlite.h"

#include <algorithm>

#include "data/fecha_sql.h"

namespace {

using Clase = TiposDeNombres::Clase;

bool EnLista(std::string_view w, std::initializer_list<std::string_view> lista) {
  return LexicoSql::EnLista(w, lista);
}

bool EsPalabraDeTexto(std::string_view w) {
  return EnLista(w, {"VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "TEXT", "NTEXT", "SYSNAME"});
}

bool EsPalabraNumerica(std::string_view w) {
  return EnLista(w, {"INT", "INTEGER", "BIGINT", "SMALLINT", "TINYINT", "BIT", "DECIMAL",
                     "NUMERIC", "MONEY", "SMALLMONEY", "FLOAT", "REAL"});
}

Clase ClaseDeTipo(std::string_view tipo) {
  std::string_view w = tipo.substr(0, tipo.find('('));
  while (!w.empty() && w.back() == ' ') w.remove_suffix(1);
  if (EsPalabraDeTexto(w)) return TiposDeNombres::DeTexto;
  if (EsPalabraNumerica(w)) return TiposDeNombres::Numerico;
  return TiposDeNombres::Desconocido;
}

bool FuncionDeTexto(std::string_view f) {
  return EnLista(f, {"LTRIM", "RTRIM", "TRIM", "UPPER", "LOWER", "SUBSTRING", "SUBSTR", "LEFT",
                     "RIGHT", "REPLACE", "STR", "CHAR", "NCHAR", "SPACE", "REPLICATE", "DATENAME",
                     "CONCAT", "QUOTENAME", "STUFF", "REVERSE", "FORMAT"});
}

bool FuncionNumerica(std::string_view f) {
  return EnLista(f, {"LEN", "CHARINDEX", "PATINDEX", "COUNT", "SUM", "AVG", "YEAR", "MONTH", "DAY",
                     "DATEPART", "DATEDIFF", "ROUND", "ABS", "FLOOR", "CEILING", "DATALENGTH",
                     "ASCII", "UNICODE", "ISNUMERIC", "SIGN", "POWER", "SQRT"});
}

bool DePalabra(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '@' || (c & 0x80);
}

// Appends a token; two words never run together (in "'0001'AND" the quoted
// text that kept them apart may have become a longer text).
void Agregar(std::string& s, std::string_view x, bool espacio) {
  if (!s.empty() && !x.empty() && (espacio || (DePalabra(s.back()) && DePalabra(x.front()))))
    s.push_back(' ');
  s.append(x);
}

}  // namespace

DialectoSqlite::DialectoSqlite(std::string_view texto, const std::vector<TokenSql>& tokens,
                               const TiposDeNombres* tipos)
    : texto_(texto), tokens_(tokens), tipos_(tipos) {}

bool DialectoSqlite::Es(size_t i, std::string_view palabra) const {
  return i < tokens_.size() && tokens_[i].t.tipo == TipoToken::Palabra &&
         LexicoSql::Igual(Texto(i), palabra);
}

bool DialectoSqlite::EsSimbolo(size_t i, char c) const {
  return i < tokens_.size() && tokens_[i].t.tipo == TipoToken::Simbolo && tokens_[i].t.largo == 1 &&
         texto_[tokens_[i].t.inicio] == c;
}

size_t DialectoSqlite::Cierre(size_t i, size_t hasta) const {
  int nivel = 0;
  for (size_t k = i; k < hasta; ++k) {
    if (EsSimbolo(k, '(')) ++nivel;
    else if (EsSimbolo(k, ')') && --nivel == 0) return k;
  }
  return hasta;
}

std::string DialectoSqlite::Nombre(size_t i) const {
  if (i >= tokens_.size()) return {};
  std::string_view s = Texto(i);
  const auto tipo = tokens_[i].t.tipo;
  if ((tipo == TipoToken::Corchete || tipo == TipoToken::Comillas) && s.size() >= 2) {
    const char cierre = tipo == TipoToken::Corchete ? ']' : '"';
    std::string n;
    for (size_t k = 1; k + 1 < s.size(); ++k) {
      n.push_back(s[k]);
      if (s[k] == cierre && k + 2 < s.size() && s[k + 1] == cierre) ++k;
    }
    return n;
  }
  return std::string(s);
}

bool DialectoSqlite::EsHint(size_t i) const {
  return i < tokens_.size() && tokens_[i].t.tipo == TipoToken::Palabra &&
         EnLista(Texto(i), {"NOLOCK", "READUNCOMMITTED", "UPDLOCK", "ROWLOCK", "HOLDLOCK",
                            "READPAST", "TABLOCK", "TABLOCKX", "PAGLOCK", "XLOCK", "NOWAIT",
                            "SERIALIZABLE", "READCOMMITTED", "REPEATABLEREAD", "INDEX",
                            "FORCESEEK", "NOEXPAND", "READCOMMITTEDLOCK"});
}

bool DialectoSqlite::EsComparacion(size_t i) const {
  if (i >= tokens_.size() || tokens_[i].t.tipo != TipoToken::Simbolo) return false;
  const std::string_view s = Texto(i);
  return s == "=" || s == "<>" || s == "!=" || s == "<" || s == ">" || s == "<=" || s == ">=" ||
         s == "!<" || s == "!>";
}

bool DialectoSqlite::EsColumna(size_t i, bool empieza) const {
  if (i >= tokens_.size()) return false;
  const auto t = tokens_[i].t.tipo;
  if (t == TipoToken::Corchete || t == TipoToken::Comillas) return true;
  if (t != TipoToken::Palabra) return false;
  if (EnLista(Texto(i), {"AND", "OR", "NOT", "WHERE", "ON", "WHEN", "THEN", "ELSE", "SET", "HAVING", "CASE",
                         "END", "NULL", "SELECT", "LIKE", "IN", "IS"}))
    return false;
  // A name that begins a function call is not a column.
  return !(empieza && EsSimbolo(i + 1, '('));
}

Clase DialectoSqlite::ClaseDeNombre(std::string_view nombre) const {
  return tipos_ ? tipos_->ClaseDe(nombre) : TiposDeNombres::Desconocido;
}

// Class of a literal token; Desconocido for the others.
Clase ClaseDeLiteral(TipoToken t) {
  switch (t) {
    case TipoToken::Texto:
    case TipoToken::FechaJet:
      return TiposDeNombres::DeTexto;
    case TipoToken::Numero:
    case TipoToken::VariableSistema:
      return TiposDeNombres::Numerico;
    default:
      return TiposDeNombres::Desconocido;
  }
}

// Class of the operand that ends at token i (the left side of a +).
Clase DialectoSqlite::ClaseIzquierda(size_t i, size_t desde) const {
  if (i < desde || i >= tokens_.size()) return TiposDeNombres::Desconocido;
  const Token& t = tokens_[i].t;
  if (ClaseDeLiteral(t.tipo) != TiposDeNombres::Desconocido) return ClaseDeLiteral(t.tipo);
  switch (t.tipo) {
    case TipoToken::Variable: {
      std::string n(Texto(i));
      std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
      return ClaseDeNombre(n);
    }
    case TipoToken::Palabra:
      if (EnLista(Texto(i), {"NULL", "END", "AND", "OR", "NOT", "SELECT", "WHERE", "THEN", "ELSE"}))
        return TiposDeNombres::Desconocido;
      return ClaseDeNombre(Nombre(i));
    case TipoToken::Corchete:
    case TipoToken::Comillas:
      return ClaseDeNombre(Nombre(i));
    case TipoToken::Simbolo:
      break;
    default:
      return TiposDeNombres::Desconocido;
  }
  if (!EsSimbolo(i, ')')) return TiposDeNombres::Desconocido;
  // Find the matching "(".
  int nivel = 0;
  size_t j = i;
  for (;; --j) {
    if (EsSimbolo(j, ')')) ++nivel;
    else if (EsSimbolo(j, '(') && --nivel == 0) break;
    if (j == desde) return TiposDeNombres::Desconocido;
  }
  if (j > desde && tokens_[j - 1].t.tipo == TipoToken::Palabra) {
    const std::string_view f = Texto(j - 1);
    if (FuncionDeTexto(f)) return TiposDeNombres::DeTexto;
    if (FuncionNumerica(f)) return TiposDeNombres::Numerico;
    if (LexicoSql::Igual(f, "CONVERT") && j + 1 < i) return ClaseDeTipo(Texto(j + 1));
    if (LexicoSql::Igual(f, "CAST")) {
      for (size_t k = i - 1; k > j; --k)
        if (Es(k, "AS")) return ClaseDeTipo(Texto(k + 1));
      return TiposDeNombres::Desconocido;
    }
    if (EnLista(f, {"ISNULL", "IFNULL", "COALESCE"})) {
      // The class of the first argument decides; a quoted text anywhere makes it text.
      for (size_t k = j + 1; k < i; ++k)
        if (tokens_[k].t.tipo == TipoToken::Texto) return TiposDeNombres::DeTexto;
      return ClaseDerecha(j + 1, i);
    }
    if (!EnLista(f, {"AND", "OR", "NOT", "IN", "EXISTS", "WHERE", "ON", "SELECT", "THEN", "ELSE",
                     "WHEN"}))
      return TiposDeNombres::Desconocido;
  }
  return ClaseIzquierda(i - 1, j + 1);  // a parenthesised expression: its last operand
}

// Class of the operand that begins at token i (the right side of a +).
Clase DialectoSqlite::ClaseDerecha(size_t i, size_t hasta) const {
  if (i >= hasta) return TiposDeNombres::Desconocido;
  const Token& t = tokens_[i].t;
  if (ClaseDeLiteral(t.tipo) != TiposDeNombres::Desconocido) return ClaseDeLiteral(t.tipo);
  switch (t.tipo) {
    case TipoToken::Variable:
      return ClaseIzquierda(i, i);
    case TipoToken::Palabra:
    case TipoToken::Corchete:
    case TipoToken::Comillas: {
      if (t.tipo == TipoToken::Palabra && EsSimbolo(i + 1, '(')) {
        const std::string_view f = Texto(i);
        if (FuncionDeTexto(f)) return TiposDeNombres::DeTexto;
        if (FuncionNumerica(f)) return TiposDeNombres::Numerico;
        if (LexicoSql::Igual(f, "CONVERT") && i + 2 < hasta) return ClaseDeTipo(Texto(i + 2));
        const size_t c = Cierre(i + 1, hasta);
        if (c < hasta) return ClaseIzquierda(c, i);
        return TiposDeNombres::Desconocido;
      }
      size_t k = i;
      while (EsSimbolo(k + 1, '.') && k + 2 < hasta) k += 2;  // qualified name: the column
      return ClaseIzquierda(k, k);
    }
    case TipoToken::Simbolo:
      if (EsSimbolo(i, '(')) return ClaseDerecha(i + 1, hasta);
      if (EsSimbolo(i, '-')) return TiposDeNombres::Numerico;
      return TiposDeNombres::Desconocido;
    default:
      return TiposDeNombres::Desconocido;
  }
}

void DialectoSqlite::Traducir(size_t desde, size_t hasta, TraduccionSql& out, bool ddl) const {
  struct Limite {
    int profundidad;
    std::string texto;
  };
  std::vector<Limite> limites;  // LIMIT clauses waiting for the end of their SELECT
  int profundidad = 0;
  bool identidad = false;  // an IDENTITY column became the table's primary key
  bool pendiente = false;  // a dropped token stood here: keep a blank in its place
  // UPDATE T SET T.C = ...: SQLite takes no qualified name on the left of SET.
  const bool actualizacion = Es(desde, "UPDATE");
  int fase = 0;  // 0 before SET, 1 in the SET list, 2 after it
  hasta = std::min(hasta, tokens_.size());

  auto parametro = [&](const Token& t, bool espacio) {
    out.literales.push_back(t.literal);
    Agregar(out.sql, ":" + std::to_string(out.literales.size()), espacio);
  };

  for (size_t i = desde; i < hasta; ++i) {
    const TokenSql& k = tokens_[i];
    const bool espacio = (k.espacioAntes || pendiente) && i > desde;
    pendiente = false;
    const std::string_view s = Texto(i);
    switch (k.t.tipo) {
      case TipoToken::Texto:
      case TipoToken::FechaJet:
        if (k.t.parametro) {
          parametro(k.t, espacio);
          // Compared with a function result or a variable (which have no collation of
          // their own), the text compares as the columns do; a column's own collation
          // applies by itself (and keeps its index usable).
          const bool conIzquierda = i >= desde + 2 && EsComparacion(i - 1) && !EsColumna(i - 2, false);
          const bool conDerecha = i + 2 < hasta && EsComparacion(i + 1) && !EsColumna(i + 2, true);
          if (conIzquierda || conDerecha) out.sql.append(" COLLATE NOCASE");
        } else if (k.t.tipo == TipoToken::FechaJet) {
          std::string iso(s.substr(1, s.size() - 2));
          FechaSql::Normalizar(iso, iso);
          Agregar(out.sql, "'" + iso + "'", espacio);
        } else {
          Agregar(out.sql, s[0] == '\'' ? s : s.substr(1), espacio);  // N'...' -> '...'
        }
        continue;
      case TipoToken::Numero:
        if (k.t.parametro)
          parametro(k.t, espacio);
        else
          Agregar(out.sql, s, espacio);
        continue;
      case TipoToken::Variable: {
        std::string n(s);
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
        Agregar(out.sql, n, espacio);
        continue;
      }
      case TipoToken::VariableSistema: {
        const std::string_view v = s.substr(2);
        if (LexicoSql::Igual(v, "IDENTITY")) Agregar(out.sql, "last_insert_rowid()", espacio);
        else if (LexicoSql::Igual(v, "TRANCOUNT")) Agregar(out.sql, "@pdv_trancount", espacio);
        else if (LexicoSql::Igual(v, "ERROR")) Agregar(out.sql, "@pdv_error", espacio);
        else if (LexicoSql::Igual(v, "ROWCOUNT")) Agregar(out.sql, "@pdv_rowcount", espacio);
        else if (LexicoSql::Igual(v, "VERSION")) Agregar(out.sql, "pdv_version()", espacio);
        else if (LexicoSql::Igual(v, "SERVERNAME")) Agregar(out.sql, "pdv_servername()", espacio);
        else if (LexicoSql::Igual(v, "SPID")) Agregar(out.sql, "1", espacio);
        else Agregar(out.sql, s, espacio);  // unknown: the engine reports it
        continue;
      }
      case TipoToken::Corchete:
      case TipoToken::Comillas:
      case TipoToken::Palabra:
        break;
      case TipoToken::Simbolo:
        if (EsSimbolo(i, '(')) {
          // Old-style table hint: T (NOLOCK).
          if (EsHint(i + 1) && i > desde && tokens_[i - 1].t.tipo != TipoToken::Simbolo &&
              !EnLista(Texto(i - 1), {"IN", "EXISTS", "VALUES", "AND", "OR", "NOT"})) {
            bool soloHints = true;
            const size_t c = Cierre(i, hasta);
            for (size_t j = i + 1; j < c && soloHints; ++j)
              soloHints = EsHint(j) || EsSimbolo(j, ',');
            if (soloHints && c < hasta) {
              i = c;
              pendiente = true;
              continue;
            }
          }
          ++profundidad;
          Agregar(out.sql, s, espacio);
        } else if (EsSimbolo(i, ')')) {
          if (!limites.empty() && limites.back().profundidad == profundidad) {
            out.sql.append(limites.back().texto);
            limites.pop_back();
          }
          --profundidad;
          Agregar(out.sql, s, espacio);
        } else if (EsSimbolo(i, '+') && i > desde) {
          const Clase izq = ClaseIzquierda(i - 1, desde);
          const Clase der = ClaseDerecha(i + 1, hasta);
          const bool texto = (izq == TiposDeNombres::DeTexto || der == TiposDeNombres::DeTexto) &&
                             izq != TiposDeNombres::Numerico && der != TiposDeNombres::Numerico;
          Agregar(out.sql, texto ? "||" : "+", espacio);
        } else if (s == "!<") {
          Agregar(out.sql, ">=", espacio);
        } else if (s == "!>") {
          Agregar(out.sql, "<=", espacio);
        } else {
          Agregar(out.sql, s, espacio);
        }
        continue;
      default:
        continue;
    }

    // Names and keywords.
    const bool palabra = k.t.tipo == TipoToken::Palabra;
    if (actualizacion && profundidad == 0 && palabra) {
      if (fase == 0 && LexicoSql::Igual(s, "SET")) fase = 1;
      else if (fase == 1 && (LexicoSql::Igual(s, "WHERE") || LexicoSql::Igual(s, "FROM"))) fase = 2;
    }
    if (fase == 1 && profundidad == 0 && EsSimbolo(i + 1, '.') && EsSimbolo(i + 3, '=') &&
        (Es(i - 1, "SET") || EsSimbolo(i - 1, ','))) {
      ++i;  // the target's table name and its dot
      pendiente = espacio;
      continue;
    }
    // Owner and database prefixes: dbo.T, base.dbo.T, base..T.
    if (LexicoSql::Igual(Nombre(i), "dbo") && EsSimbolo(i + 1, '.')) {
      ++i;
      pendiente = espacio;
      continue;
    }
    if (EsSimbolo(i + 1, '.') &&
        ((i + 2 < hasta && LexicoSql::Igual(Nombre(i + 2), "dbo") && EsSimbolo(i + 3, '.')) ||
         EsSimbolo(i + 2, '.'))) {
      i += EsSimbolo(i + 2, '.') ? 2 : 1;
      pendiente = espacio;
      continue;
    }
    if (!palabra) {
      Agregar(out.sql, s, espacio);
      continue;
    }
    const bool llamada = EsSimbolo(i + 1, '(');

    if (LexicoSql::Igual(s, "WITH") && llamada && (EsHint(i + 2) || ddl)) {
      i = std::min(Cierre(i + 1, hasta), hasta - 1);  // table hints or DDL options
      pendiente = true;
      continue;
    }
    if (LexicoSql::Igual(s, "TOP") && i > desde &&
        (Es(i - 1, "SELECT") || ((Es(i - 1, "DISTINCT") || Es(i - 1, "ALL")) && Es(i - 2, "SELECT")))) {
      std::string cuenta;
      size_t j = i + 1;
      if (llamada) {
        const size_t c = Cierre(i + 1, hasta);
        TraduccionSql sub;
        std::swap(sub.literales, out.literales);
        Traducir(i + 2, c, sub);
        std::swap(sub.literales, out.literales);
        cuenta = sub.sql;
        j = c + 1;
      } else if (j < hasta) {
        if (tokens_[j].t.parametro) {
          out.literales.push_back(tokens_[j].t.literal);
          cuenta = ":" + std::to_string(out.literales.size());
        } else {
          cuenta = std::string(Texto(j));
        }
        ++j;
      }
      bool sinLimite = false;
      if (Es(j, "PERCENT")) {
        sinLimite = true;  // only TOP 100 PERCENT is written (views): no limit
        ++j;
      }
      if (Es(j, "WITH") && Es(j + 1, "TIES")) j += 2;
      if (!sinLimite) limites.push_back({profundidad, " LIMIT " + cuenta});
      i = j - 1;
      pendiente = true;
      continue;
    }
    if (llamada && LexicoSql::Igual(s, "ISNULL")) {
      Agregar(out.sql, "IFNULL", espacio);
      continue;
    }
    if (llamada && (LexicoSql::Igual(s, "LEFT") || LexicoSql::Igual(s, "RIGHT"))) {
      Agregar(out.sql, LexicoSql::Igual(s, "LEFT") ? "pdv_left" : "pdv_right", espacio);
      continue;
    }
    if (llamada && EnLista(s, {"DATENAME", "DATEPART", "DATEADD", "DATEDIFF"}) && i + 2 < hasta &&
        tokens_[i + 2].t.tipo == TipoToken::Palabra) {
      Agregar(out.sql, s, espacio);
      out.sql.append("('").append(Texto(i + 2)).append("'");
      i += 2;
      continue;
    }
    if (llamada && LexicoSql::Igual(s, "CONVERT")) {
      std::string tipo;
      size_t j = i + 2;
      int nivel = 0;
      for (; j < hasta; ++j) {
        if (nivel == 0 && EsSimbolo(j, ',')) break;
        if (EsSimbolo(j, '(')) ++nivel;
        if (EsSimbolo(j, ')') && --nivel < 0) break;
        tipo.append(Texto(j));
      }
      Agregar(out.sql, "pdv_convert('" + tipo + "'", espacio);
      ++profundidad;  // the "(" of CONVERT is consumed here, its ")" is emitted later
      i = j - 1;
      continue;
    }
    if (llamada && LexicoSql::Igual(s, "CAST")) {
      const size_t c = Cierre(i + 1, hasta);
      size_t as = c;
      int nivel = 0;
      for (size_t j = i + 2; j < c; ++j) {
        if (EsSimbolo(j, '(')) ++nivel;
        else if (EsSimbolo(j, ')')) --nivel;
        else if (nivel == 0 && Es(j, "AS")) as = j;
      }
      if (as < c) {
        std::string tipo;
        for (size_t j = as + 1; j < c; ++j) tipo.append(Texto(j));
        Agregar(out.sql, "pdv_convert('" + tipo + "', ", espacio);
        Traducir(i + 2, as, out);
        out.sql.push_back(')');
        i = c;
        continue;
      }
    }
    if (llamada && LexicoSql::Igual(s, "SCOPE_IDENTITY") && EsSimbolo(i + 2, ')')) {
      Agregar(out.sql, "last_insert_rowid()", espacio);
      i += 2;
      continue;
    }
    if (LexicoSql::Igual(s, "CURRENT_TIMESTAMP")) {
      Agregar(out.sql, "getdate()", espacio);
      continue;
    }
    if (LexicoSql::Igual(s, "COLLATE") && i + 1 < hasta && tokens_[i + 1].t.tipo == TipoToken::Palabra) {
      const std::string_view c = Texto(i + 1);
      std::string up(c);
      std::transform(up.begin(), up.end(), up.begin(), [](unsigned char x) { return std::toupper(x); });
      const bool sensible = up.find("_CS") != std::string::npos || up.find("_BIN") != std::string::npos;
      const bool propia = EnLista(c, {"NOCASE", "BINARY", "RTRIM"});
      Agregar(out.sql, "COLLATE ", espacio);
      out.sql.append(propia ? c : (sensible ? "BINARY" : "NOCASE"));
      ++i;
      continue;
    }
    if (LexicoSql::Igual(s, "DELETE") && i + 1 < hasta && tokens_[i + 1].t.tipo != TipoToken::Simbolo &&
        !EnLista(Texto(i + 1), {"FROM", "CASCADE", "NO", "SET", "TOP", "RESTRICT"})) {
      Agregar(out.sql, "DELETE FROM", espacio);
      continue;
    }
    if (LexicoSql::Igual(s, "INSERT") && i + 1 < hasta && tokens_[i + 1].t.tipo != TipoToken::Simbolo &&
        !Es(i + 1, "INTO")) {
      Agregar(out.sql, "INSERT INTO", espacio);
      continue;
    }
    if (ddl) {
      if (EnLista(s, {"CLUSTERED", "NONCLUSTERED"})) {
        pendiente = true;
        continue;
      }
      if ((LexicoSql::Igual(s, "ON") || LexicoSql::Igual(s, "TEXTIMAGE_ON")) && i + 1 < hasta &&
          LexicoSql::Igual(Nombre(i + 1), "PRIMARY") && !Es(i + 2, "KEY")) {
        ++i;
        pendiente = true;
        continue;
      }
      if (EnLista(s, {"INT", "INTEGER", "BIGINT", "SMALLINT", "TINYINT", "NUMERIC", "DECIMAL"})) {
        size_t j = llamada ? Cierre(i + 1, hasta) + 1 : i + 1;
        if (Es(j, "IDENTITY")) {
          Agregar(out.sql, "INTEGER", espacio);
          i = j - 1;
          continue;
        }
      }
      if (LexicoSql::Igual(s, "IDENTITY")) {
        Agregar(out.sql, "PRIMARY KEY AUTOINCREMENT", espacio);
        identidad = true;
        if (llamada) i = Cierre(i + 1, hasta);
        continue;
      }
      if (identidad && (LexicoSql::Igual(s, "PRIMARY") || LexicoSql::Igual(s, "CONSTRAINT"))) {
        // The identity column is the primary key already: drop a second one.
        size_t j = LexicoSql::Igual(s, "CONSTRAINT") ? i + 2 : i;
        if (Es(j, "PRIMARY") && Es(j + 1, "KEY")) {
          j += 2;
          while (Es(j, "CLUSTERED") || Es(j, "NONCLUSTERED")) ++j;
          pendiente = true;
          if (EsSimbolo(j, '(')) {  // a table constraint: its comma goes too
            j = Cierre(j, hasta) + 1;
            while (!out.sql.empty() && (out.sql.back() == ' ' || out.sql.back() == ','))
              out.sql.pop_back();
            pendiente = false;
          }
          i = j - 1;
          continue;
        }
      }
      const bool columna = i >= 2 && tokens_[i - 1].t.tipo != TipoToken::Simbolo &&
                           (EsSimbolo(i - 2, '(') || EsSimbolo(i - 2, ',') || Es(i - 2, "ADD") ||
                            Es(i - 2, "COLUMN"));
      if (columna && EsPalabraDeTexto(s)) {
        Agregar(out.sql, s, espacio);
        size_t j = i;
        if (llamada) {
          const size_t c = Cierre(i + 1, hasta);
          for (j = i + 1; j <= c && j < hasta; ++j) out.sql.append(Texto(j));
          j = c;
        }
        if (!Es(j + 1, "COLLATE")) out.sql.append(" COLLATE NOCASE");
        i = j;
        continue;
      }
    }
    Agregar(out.sql, s, espacio);
  }
  while (!limites.empty()) {
    out.sql.append(limites.back().texto);
    limites.pop_back();
  }
}
