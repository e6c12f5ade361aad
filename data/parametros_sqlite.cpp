// The last step of a translated statement; see parametros_sqlite.h.
#include "data/parametros_sqlite.h"

#include <cctype>
#include <cstring>

#include "data/fecha_sql.h"

namespace {

bool EsLetra(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || (c & 0x80); }

// Where a quoted part that begins at i (', ", [ or `) ends, past its closing
// character; the end of the text when it is not closed.
size_t FinCitado(std::string_view s, size_t i) {
  const char abre = s[i];
  const char cierra = abre == '[' ? ']' : abre;
  size_t j = i + 1;
  while (j < s.size()) {
    if (s[j] == cierra) {
      if (cierra != ']' && j + 1 < s.size() && s[j + 1] == cierra) {
        j += 2;  // a doubled quote inside
        continue;
      }
      return j + 1;
    }
    ++j;
  }
  return s.size();
}

// Where a comment that begins at i ends.
size_t FinComentario(std::string_view s, size_t i) {
  if (s[i] == '-') {
    const size_t fin = s.find('\n', i);
    return fin == std::string_view::npos ? s.size() : fin + 1;
  }
  const size_t fin = s.find("*/", i + 2);
  return fin == std::string_view::npos ? s.size() : fin + 2;
}

bool EmpiezaComentario(std::string_view s, size_t i) {
  return i + 1 < s.size() && ((s[i] == '-' && s[i + 1] == '-') || (s[i] == '/' && s[i + 1] == '*'));
}

// ---- Columns of the outermost select list.

struct Pieza {
  enum Clase { Palabra, Numero, Cadena, Nombre, Parametro, Simbolo } clase;
  size_t inicio, fin;
};

bool Igual(std::string_view a, std::string_view b) { return LexicoSql::Igual(a, b); }

// Words that end a select list at depth 0.
bool FinDeLista(std::string_view w) {
  for (const char* k : {"FROM", "WHERE", "GROUP", "HAVING", "ORDER", "LIMIT", "UNION", "EXCEPT",
                        "INTERSECT", "WINDOW"})
    if (Igual(w, k)) return true;
  return false;
}

// Words that are part of an expression, never a name or an alias.
bool EsPalabraReservada(std::string_view w) {
  for (const char* k : {"AND",          "OR",           "NOT",     "IS",     "IN",
                        "LIKE",         "GLOB",         "BETWEEN", "ESCAPE", "THEN",
                        "ELSE",         "WHEN",         "CASE",    "END",    "NULL",
                        "DISTINCT",     "CAST",         "AS",      "EXISTS", "ASC",
                        "DESC",         "COLLATE",      "TRUE",    "FALSE",  "CURRENT_TIMESTAMP",
                        "CURRENT_DATE", "CURRENT_TIME", "MATCH",   "REGEXP", "ISNULL",
                        "NOTNULL"})
    if (Igual(w, k)) return true;
  return false;
}

// The piece of the text that begins at or after i (blanks and comments
// skipped); false at the end.
bool Siguiente(std::string_view s, size_t& i, Pieza& p) {
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (EmpiezaComentario(s, i)) {
      i = FinComentario(s, i);
    } else {
      break;
    }
  }
  if (i >= s.size()) return false;
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t f = i + 1;
  Pieza::Clase clase = Pieza::Simbolo;
  if (c == '\'') {
    f = FinCitado(s, i);
    clase = Pieza::Cadena;
  } else if (c == '"' || c == '[' || c == '`') {
    f = FinCitado(s, i);
    clase = Pieza::Nombre;
  } else if (c == '?') {
    while (f < s.size() && std::isdigit(static_cast<unsigned char>(s[f]))) ++f;
    clase = Pieza::Parametro;
  } else if (std::isdigit(c) ||
             (c == '.' && f < s.size() && std::isdigit(static_cast<unsigned char>(s[f])))) {
    while (f < s.size() && (EsLetra(static_cast<unsigned char>(s[f])) || s[f] == '.' ||
                            ((s[f] == '+' || s[f] == '-') && (s[f - 1] == 'e' || s[f - 1] == 'E'))))
      ++f;
    clase = Pieza::Numero;
  } else if (EsLetra(c)) {
    while (f < s.size() && EsLetra(static_cast<unsigned char>(s[f]))) ++f;
    clase = Pieza::Palabra;
  }
  p = {clase, i, f};
  i = f;
  return true;
}

// The positions after the expression items without an alias of the select
// list that opens `s`, where ` AS ""` goes. Only the list itself is read.
std::vector<size_t> SinNombre(std::string_view s) {
  auto texto = [&](const Pieza& p) { return s.substr(p.inicio, p.fin - p.inicio); };
  auto simbolo = [&](const Pieza& p, char ch) {
    return p.clase == Pieza::Simbolo && s[p.inicio] == ch;
  };
  std::vector<size_t> r;
  size_t i = 0;
  Pieza p{};
  if (!Siguiente(s, i, p) || p.clase != Pieza::Palabra || !Igual(texto(p), "SELECT")) return r;
  size_t despues = i;
  if (Siguiente(s, despues, p) && p.clase == Pieza::Palabra &&
      (Igual(texto(p), "DISTINCT") || Igual(texto(p), "ALL")))
    i = despues;

  // The pieces of the item being read at depth 0 of the list.
  std::vector<Pieza> item;
  auto cierraItem = [&]() {
    const size_t n = item.size();
    if (n == 0) return;
    // A column: name(.name)* or [name.]*, or *.
    bool columna = n % 2 == 1;
    for (size_t j = 0; j < n && columna; ++j) {
      const Pieza& q = item[j];
      if (j % 2 == 0)
        columna = (q.clase == Pieza::Palabra && !EsPalabraReservada(texto(q))) ||
                  q.clase == Pieza::Nombre || (simbolo(q, '*') && j + 1 == n);
      else
        columna = simbolo(q, '.');
    }
    if (columna) return;
    // An alias: the last piece a name after AS or after the end of an expression.
    if (n >= 2) {
      const Pieza& ultima = item[n - 1];
      const Pieza& antes = item[n - 2];
      const bool nombre = (ultima.clase == Pieza::Palabra && !EsPalabraReservada(texto(ultima))) ||
                          ultima.clase == Pieza::Nombre || ultima.clase == Pieza::Cadena;
      const bool finExpresion =
          (antes.clase == Pieza::Palabra &&
           (Igual(texto(antes), "AS") || Igual(texto(antes), "END") ||
            Igual(texto(antes), "NULL") || !EsPalabraReservada(texto(antes)))) ||
          antes.clase == Pieza::Numero || antes.clase == Pieza::Cadena ||
          antes.clase == Pieza::Nombre || antes.clase == Pieza::Parametro || simbolo(antes, ')');
      if (nombre && finExpresion) return;
    }
    r.push_back(item.back().fin);
  };

  int nivel = 0;
  while (Siguiente(s, i, p)) {
    if (nivel == 0 && (simbolo(p, ';') || (p.clase == Pieza::Palabra && FinDeLista(texto(p)))))
      break;
    if (nivel == 0 && simbolo(p, ',')) {
      cierraItem();
      item.clear();
      continue;
    }
    if (simbolo(p, '(')) {
      ++nivel;
    } else if (simbolo(p, ')') && --nivel < 0) {
      return {};  // not a plain select list: leave it as it is
    }
    // Inside parentheses only the closing one matters for the item's end.
    if (nivel == 0 || (nivel == 1 && simbolo(p, '('))) item.push_back(p);
  }
  if (nivel != 0) return {};
  cierraItem();
  return r;
}

}  // namespace

bool ParametrosSqlite::Literal(const ValorLiteral& v, bool comoTexto, std::string& r) {
  if (v.tipo != TipoLiteral::Texto) {
    // A number as written, when SQLite reads it as the value it binds.
    bool numero = !v.texto.empty() && v.texto[0] != '+' && v.texto[0] != '-';
    for (char c : v.texto)
      numero = numero && (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' ||
                          c == 'E' || c == '+' || c == '-');
    if (!numero) return false;
    r.append(v.texto);
    return true;
  }
  std::string fecha;
  const std::string& texto =
      (v.tipo == TipoLiteral::Texto && !comoTexto && FechaSql::Normalizar(v.texto, fecha))
          ? fecha
          : v.texto;
  if (texto.find('\0') != std::string::npos) {
    static const char* kHex = "0123456789ABCDEF";
    r.append("CAST(X'");
    for (unsigned char c : texto) {
      r.push_back(kHex[c >> 4]);
      r.push_back(kHex[c & 15]);
    }
    r.append("' AS TEXT)");
    return true;
  }
  r.push_back('\'');
  for (char c : texto) {
    r.push_back(c);
    if (c == '\'') r.push_back('\'');
  }
  r.push_back('\'');
  return true;
}

bool ParametrosSqlite::Reescribir(const TraduccionSql& t, const std::vector<ValorLiteral>* valores,
                                  int maximo, Resultado& r, std::string& error) {
  const std::string_view s = t.sql;
  r = {};
  if (std::memchr(s.data(), '\0', s.size())) {
    error =
        "La instrucción contiene un carácter nulo (código 0) fuera de un texto entre comillas: "
        "no se ejecuta.";
    return false;
  }
  // How many parameters the text holds decides whether literals stay parameters.
  size_t parametros = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if ((s[i] == ':' || s[i] == '@') && i + 1 < s.size()) ++parametros;
  bool enTexto = false;
  if (parametros > static_cast<size_t>(maximo) && valores) enTexto = true;
  r.sql.reserve(s.size() + s.size() / 8);
  auto agregaParametro = [&](int32_t literal, bool comoTexto, std::string variable) {
    r.literal.push_back(literal);
    r.comoTexto.push_back(comoTexto);
    r.variable.push_back(std::move(variable));
    r.sql.push_back('?');
  };
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\'' || c == '"' || c == '[' || c == '`') {
      const size_t f = FinCitado(s, i);
      r.sql.append(s.substr(i, f - i));
      i = f;
    } else if (EmpiezaComentario(s, i)) {
      const size_t f = FinComentario(s, i);
      r.sql.append(s.substr(i, f - i));
      i = f;
    } else if (c == ':' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])) &&
               (i == 0 || !EsLetra(static_cast<unsigned char>(s[i - 1])))) {
      size_t f = i + 1;
      size_t k = 0;
      while (f < s.size() && std::isdigit(static_cast<unsigned char>(s[f])))
        k = k * 10 + static_cast<size_t>(s[f++] - '0');
      if (k < 1 || k > t.literales.size()) {
        error = "Parámetro :" + std::to_string(k) + " sin valor en la instrucción traducida.";
        return false;
      }
      const int32_t ordinal = t.literales[k - 1];
      const bool comoTexto = k <= t.comoTexto.size() && t.comoTexto[k - 1];
      if (enTexto && ordinal >= 0 && static_cast<size_t>(ordinal) < valores->size() &&
          Literal((*valores)[static_cast<size_t>(ordinal)], comoTexto, r.sql)) {
        r.conLiterales = true;
      } else {
        agregaParametro(ordinal, comoTexto, {});
      }
      i = f;
    } else if (c == '@' && i + 1 < s.size() && EsLetra(static_cast<unsigned char>(s[i + 1])) &&
               (i == 0 || !EsLetra(static_cast<unsigned char>(s[i - 1])))) {
      size_t f = i + 1;
      while (f < s.size() && EsLetra(static_cast<unsigned char>(s[f]))) ++f;
      std::string nombre(s.substr(i, f - i));
      for (char& ch : nombre) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      agregaParametro(-1, false, std::move(nombre));
      i = f;
    } else {
      r.sql.push_back(c);
      ++i;
    }
  }
  // Expression columns without an alias are unnamed.
  const std::vector<size_t> sinNombre = SinNombre(r.sql);
  if (!sinNombre.empty()) {
    std::string conNombres;
    conNombres.reserve(r.sql.size() + sinNombre.size() * 6);
    size_t desde = 0;
    for (size_t fin : sinNombre) {
      conNombres.append(r.sql, desde, fin - desde).append(" AS \"\"");
      desde = fin;
    }
    r.sql = conNombres.append(r.sql, desde);
  }
  return true;
}
