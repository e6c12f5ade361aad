// Token scanner and literal extraction; see lexico_sql.h.
#include "data/lexico_sql.h"

#include <array>
#include <cctype>
#include <cstring>

namespace {

// Character classes of the scanner.
enum : uint8_t { kOtro = 0, kLetra = 1, kDigito = 2, kEspacio = 4, kPalabra = 8 };

// Built at compile time. Letters and digits also carry kPalabra, so one test is enough to continue
// a word, while @, # and $ carry only kPalabra: they may appear inside a word but do not count as
// its first letter.
constexpr std::array<uint8_t, 256> TablaClases() {
  std::array<uint8_t, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kLetra | kPalabra;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kLetra | kPalabra;
  for (int c = '0'; c <= '9'; ++c) t[c] = kDigito | kPalabra;
  for (int c = 0x80; c <= 0xFF; ++c) t[c] = kLetra | kPalabra;  // UTF-8 letters of names
  t['_'] = kLetra | kPalabra;
  t['@'] = kPalabra;
  t['#'] = kPalabra;
  t['$'] = kPalabra;
  t[' '] = t['\t'] = t['\r'] = t['\n'] = t['\f'] = t['\v'] = kEspacio;
  return t;
}
constexpr std::array<uint8_t, 256> kClases = TablaClases();

// The unsigned char parameter keeps the index within 0 to 255; a signed char would turn the bytes
// of UTF-8 names into negative indexes.
inline bool EsLetra(unsigned char c) { return kClases[c] & kLetra; }
inline bool EsDigito(unsigned char c) { return kClases[c] & kDigito; }
inline bool EsDePalabra(unsigned char c) { return kClases[c] & kPalabra; }
inline bool EsEspacio(unsigned char c) { return kClases[c] & kEspacio; }

// Only ASCII letters are folded; the bytes of a UTF-8 letter pass unchanged, so accented capitals
// and small letters compare as different.
inline char Mayuscula(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Marker bytes that stand for a literal in the shape of a text.
constexpr char kMarcaTexto = '\x01';
// Integers and reals have different marks, so "x = 1" and "x = 1.0" give two shapes.
constexpr char kMarcaEntero = '\x02';
constexpr char kMarcaReal = '\x03';
constexpr char kMarcaFecha = '\x04';  // a Jet date: always a date, whatever it meets

// Type names whose parenthesised size stays a constant: VARCHAR(10), DECIMAL(18,2).
bool EsNombreDeTipo(std::string_view w) {
  static constexpr std::string_view kTipos[] = {
      "VARCHAR", "CHAR",   "NVARCHAR", "NCHAR",  "DECIMAL",   "NUMERIC",
      "VARBINARY", "BINARY", "FLOAT", "DATETIME2", "TIME", "DATETIMEOFFSET"};
  for (auto t : kTipos)
    if (LexicoSql::Igual(w, t)) return true;
  return false;
}

// Words that end an ORDER BY or GROUP BY list.
bool TerminaLista(std::string_view w) {
  // Asked only at the list's own depth, so a FROM inside parentheses does not end the list. In
  // "ORDER BY 1 UNION SELECT 2" the 1 stays in the text, UNION ends the list and the 2 is taken
  // out as a literal.
  static constexpr std::string_view kFin[] = {
      "SELECT", "INSERT", "UPDATE", "DELETE", "SET",    "IF",     "ELSE",
      "BEGIN",  "END",    "EXEC",   "EXECUTE", "DECLARE", "HAVING", "UNION",
      "WHERE",  "FROM",   "COMMIT", "ROLLBACK", "PRINT",  "EXCEPT", "INTERSECT"};
  for (auto t : kFin)
    if (LexicoSql::Igual(w, t)) return true;
  return false;
}

// Scans one token starting at `i`; returns its type and sets `fin` past it.
// Flags an unclosed quote, bracket or comment through `sinCerrar`.
TipoToken Escanear(std::string_view s, size_t i, size_t& fin, bool& sinCerrar) {
  const size_t n = s.size();
  const unsigned char c = static_cast<unsigned char>(s[i]);
  auto hasta = [&](char cierre, size_t desde) {
    // Quoted run with doubled closing character as escape.
    size_t j = desde;
    while (j < n) {
      if (s[j] == cierre) {
        // In 'a''b' the scan meets a quote followed by another, skips both and ends at the last
        // one, so the whole is one token.
        if (j + 1 < n && s[j + 1] == cierre) {
          j += 2;
          continue;
        }
        return j + 1;
      }
      ++j;
    }
    // Without a closing character the token takes the rest of the text, so nothing after it is
    // scanned separately.
    sinCerrar = true;
    return n;
  };
  if (EsEspacio(c)) {
    size_t j = i + 1;
    while (j < n && EsEspacio(static_cast<unsigned char>(s[j]))) ++j;
    fin = j;
    return TipoToken::Espacio;
  }
  if (c == '\'') {
    fin = hasta('\'', i + 1);
    return TipoToken::Texto;
  }
  // Tried before words; otherwise N would come out as a word and the string as a separate token.
  if ((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'') {
    fin = hasta('\'', i + 2);
    return TipoToken::Texto;
  }
  if (c == '[') {
    fin = hasta(']', i + 1);
    return TipoToken::Corchete;
  }
  if (c == '"') {
    fin = hasta('"', i + 1);
    return TipoToken::Comillas;
  }
  if (c == '-' && i + 1 < n && s[i + 1] == '-') {
    // The line feed is left out of the comment and begins the next whitespace token.
    size_t j = i + 2;
    while (j < n && s[j] != '\n') ++j;
    fin = j;
    return TipoToken::Comentario;
  }
  if (c == '/' && i + 1 < n && s[i + 1] == '*') {
    int nivel = 1;
    size_t j = i + 2;
    while (j < n && nivel > 0) {
      if (s[j] == '/' && j + 1 < n && s[j + 1] == '*') {
        ++nivel;
        j += 2;
      } else if (s[j] == '*' && j + 1 < n && s[j + 1] == '/') {
        --nivel;
        j += 2;
      } else {
        ++j;
      }
    }
    if (nivel > 0) sinCerrar = true;
    fin = j;
    return TipoToken::Comentario;
  }
  if (EsDigito(c) || (c == '.' && i + 1 < n && EsDigito(static_cast<unsigned char>(s[i + 1])))) {
    size_t j = i;
    if (c == '0' && i + 1 < n && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
      j = i + 2;
      while (j < n && std::isxdigit(static_cast<unsigned char>(s[j]))) ++j;
      fin = j;
      return TipoToken::Numero;
    }
    while (j < n && EsDigito(static_cast<unsigned char>(s[j]))) ++j;
    if (j < n && s[j] == '.') {
      ++j;
      while (j < n && EsDigito(static_cast<unsigned char>(s[j]))) ++j;
    }
    // The exponent is taken only when a digit follows: "1e5" is one number, while "1ex" gives the
    // number 1 and then the word ex.
    if (j < n && (s[j] == 'e' || s[j] == 'E')) {
      size_t k = j + 1;
      if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
      if (k < n && EsDigito(static_cast<unsigned char>(s[k]))) {
        j = k;
        while (j < n && EsDigito(static_cast<unsigned char>(s[j]))) ++j;
      }
    }
    fin = j;
    return TipoToken::Numero;
  }
  // A digit after # tells a date from a name such as #temp. If no second # comes on the line
  // within the 40-byte limit, control falls through and the # becomes a one-character symbol.
  if (c == '#' && i + 1 < n && EsDigito(static_cast<unsigned char>(s[i + 1]))) {
    // Jet date literal: #d/m/y [h:m[:s]]# on one line.
    size_t j = i + 1;
    while (j < n && s[j] != '#' && s[j] != '\n' && j - i < 40) ++j;
    if (j < n && s[j] == '#') {
      fin = j + 1;
      return TipoToken::FechaJet;
    }
  }
  if (c == '@') {
    // Two at signs and a letter make a system variable such as @@ROWCOUNT. An @ that fits neither
    // form falls through to the symbols.
    if (i + 2 < n && s[i + 1] == '@' && EsLetra(static_cast<unsigned char>(s[i + 2]))) {
      size_t j = i + 2;
      while (j < n && EsDePalabra(static_cast<unsigned char>(s[j]))) ++j;
      fin = j;
      return TipoToken::VariableSistema;
    }
    if (i + 1 < n && (EsLetra(static_cast<unsigned char>(s[i + 1])) ||
                      EsDigito(static_cast<unsigned char>(s[i + 1])))) {
      size_t j = i + 1;
      while (j < n && EsDePalabra(static_cast<unsigned char>(s[j]))) ++j;
      fin = j;
      return TipoToken::Variable;
    }
  }
  if (EsLetra(c) || (c == '#' && i + 1 < n && EsLetra(static_cast<unsigned char>(s[i + 1])))) {
    size_t j = i + 1;
    while (j < n && EsDePalabra(static_cast<unsigned char>(s[j]))) ++j;
    fin = j;
    return TipoToken::Palabra;
  }
  // Symbols: the two-character comparison operators, else one character.
  if (i + 1 < n) {
    const char d = s[i + 1];
    if ((c == '<' && (d == '>' || d == '=')) || (c == '>' && d == '=') ||
        (c == '!' && (d == '=' || d == '<' || d == '>')) || (c == '|' && d == '|')) {
      fin = i + 2;
      return TipoToken::Simbolo;
    }
  }
  // One byte; a UTF-8 sequence never starts here (those bytes are letters).
  fin = i + 1;
  return TipoToken::Simbolo;
}

}  // namespace

bool LexicoSql::Igual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Mayuscula(a[i]) != Mayuscula(b[i])) return false;
  return true;
}

std::string LexicoSql::ValorTexto(std::string_view token) {
  // Skips the opening quote, or the N and the quote. An empty token is shorter than either and
  // gives an empty value.
  size_t desde = (token.size() > 0 && token[0] != '\'') ? 2 : 1;  // N'...'
  if (token.size() < desde) return {};
  std::string_view dentro = token.substr(desde);
  if (!dentro.empty() && dentro.back() == '\'') dentro.remove_suffix(1);
  std::string v;
  v.reserve(dentro.size());
  // Each doubled quote is copied once and its twin skipped: 'O''Brien' gives O'Brien.
  for (size_t i = 0; i < dentro.size(); ++i) {
    v.push_back(dentro[i]);
    if (dentro[i] == '\'' && i + 1 < dentro.size() && dentro[i + 1] == '\'') ++i;
  }
  return v;
}

void LexicoSql::Analizar(std::string_view s, AnalisisSql& a) {
  // The caller may pass an analysis used before, so everything from the earlier scan is cleared
  // first. Tokens hold offsets into s, not copies of its text.
  a.tokens.clear();
  a.literales.clear();
  a.forma.clear();
  a.sinCerrar = false;
  a.posicionSinCerrar = 0;
  a.forma.reserve(s.size());

  bool ddl = false;
  int profundidad = 0;
  int profundidadTipo = -1;   // depth inside the parentheses of a type size
  int profundidadLista = -1;  // depth of an ORDER BY / GROUP BY list
  std::string_view anterior;  // previous significant token's text
  TipoToken tipoAnterior = TipoToken::Espacio;
  std::string_view anteriorPalabra;  // the word before `anterior`, when it was a word
  size_t copiado = 0;                // bytes of `s` already copied into the shape

  size_t i = 0;
  while (i < s.size()) {
    size_t fin = i;
    bool sinCerrar = false;
    Token t;
    t.tipo = Escanear(s, i, fin, sinCerrar);
    t.inicio = static_cast<uint32_t>(i);
    t.largo = static_cast<uint32_t>(fin - i);
    if (sinCerrar && !a.sinCerrar) {
      a.sinCerrar = true;
      a.posicionSinCerrar = t.inicio;
    }
    const std::string_view texto = s.substr(i, fin - i);

    if (t.tipo == TipoToken::Texto || t.tipo == TipoToken::FechaJet) {
      t.parametro = true;
    } else if (t.tipo == TipoToken::Numero) {
      // Only a number starting with 0x can have an x in second place, as the scanner ends any
      // other number before a letter x.
      const bool hexadecimal = texto.size() > 1 && (texto[1] == 'x' || texto[1] == 'X');
      // Covers both "TOP 10" and "TOP (10)"; in the second the previous token is the parenthesis
      // and the word before it is TOP.
      const bool trasTop = Igual(anterior, "TOP") ||
                           (anterior == "(" && Igual(anteriorPalabra, "TOP"));
      const bool enTipo = profundidadTipo >= 0 && profundidad == profundidadTipo;
      // A number standing first in a list item is a column position: "ORDER BY a, 2" keeps its 2
      // in the text, since a bound value would be a mere constant there. In "ORDER BY a + 2" the 2
      // follows neither BY nor a comma and is taken out.
      const bool enLista = profundidadLista >= 0 && profundidad == profundidadLista &&
                           (anterior == "," || Igual(anterior, "BY"));
      t.parametro = !hexadecimal && !trasTop && !enTipo && !enLista;
    } else if (t.tipo == TipoToken::Palabra) {
      // One such word anywhere in the text is enough; the effect is applied after the loop,
      // because literals may have been taken out before it appears.
      if (Igual(texto, "CREATE") || Igual(texto, "ALTER")) ddl = true;
      if (Igual(texto, "BY") && (Igual(anterior, "ORDER") || Igual(anterior, "GROUP")))
        profundidadLista = profundidad;
      else if (profundidadLista >= 0 && profundidad == profundidadLista && TerminaLista(texto))
        profundidadLista = -1;
    } else if (t.tipo == TipoToken::Simbolo && t.largo == 1) {
      if (texto[0] == '(') {
        ++profundidad;
        // In "CAST(x AS DECIMAL(18,2))" the inner parenthesis raises the depth to 2, and both 18
        // and 2 stay in the text because they stand at that depth.
        if (tipoAnterior == TipoToken::Palabra && EsNombreDeTipo(anterior))
          profundidadTipo = profundidad;
      } else if (texto[0] == ')') {
        // Compared before the depth goes down, as the closing parenthesis still belongs to the
        // depth of what it encloses. This also ends the list of an "OVER (ORDER BY x)".
        if (profundidad == profundidadTipo) profundidadTipo = -1;
        if (profundidad == profundidadLista) profundidadLista = -1;
        --profundidad;
        if (profundidad < profundidadLista) profundidadLista = -1;
      }
    }

    if (t.parametro) {
      ValorLiteral v;
      if (t.tipo == TipoToken::Numero) {
        // Hexadecimal numbers are never parameters, so an e found here is an exponent and not a
        // hexadecimal digit.
        const bool real = texto.find_first_of(".eE") != std::string_view::npos;
        v.tipo = real ? TipoLiteral::Real : TipoLiteral::Entero;
        v.texto.assign(texto);
      } else if (t.tipo == TipoToken::FechaJet) {
        v.tipo = TipoLiteral::Texto;
        v.texto.assign(texto.substr(1, texto.size() - 2));
      } else {
        v.tipo = TipoLiteral::Texto;
        const size_t desde = texto[0] == '\'' ? 1 : 2;
        // If the first quote after the opening one is also the last character, nothing is doubled
        // and the text can be copied directly. For an unclosed string find returns npos, and npos
        // + 1 wraps to 0, which never equals the size, so ValorTexto handles it.
        const size_t cierre = texto.find('\'', desde);
        if (cierre + 1 == texto.size())
          v.texto.assign(texto.substr(desde, cierre - desde));  // the usual case
        else
          v.texto = ValorTexto(texto);  // doubled quotes inside, or unclosed
      }
      // The index is the literal's place in a.literales, so marks in the shape and values keep the
      // same order. "x = 5 AND y = 'z'" becomes "x = \x02 AND y = \x01" with the values 5 and z.
      t.literal = static_cast<int32_t>(a.literales.size());
      a.forma.append(s.data() + copiado, i - copiado);
      a.forma.push_back(t.tipo == TipoToken::FechaJet   ? kMarcaFecha
                        : v.tipo == TipoLiteral::Texto  ? kMarcaTexto
                        : v.tipo == TipoLiteral::Entero ? kMarcaEntero
                                                        : kMarcaReal);
      copiado = fin;
      a.literales.push_back(std::move(v));
    }
    if (Significativo(t)) {
      // Must run before the next two assignments, which overwrite the values it reads.
      anteriorPalabra = (tipoAnterior == TipoToken::Palabra) ? anterior : std::string_view{};
      anterior = texto;
      tipoAnterior = t.tipo;
    }
    a.tokens.push_back(t);
    i = fin;
  }
  // Copies what follows the last literal, or the whole text when there was none.
  a.forma.append(s.data() + copiado, s.size() - copiado);

  // The tokens already marked must be reset along with the list, or their indexes would point into
  // an empty vector. The shape becomes the text itself, so two such batches share a shape only
  // when they are identical.
  if (ddl && !a.literales.empty()) {
    // Objects are created or altered: every literal stays in the text.
    for (auto& t : a.tokens) {
      t.parametro = false;
      t.literal = -1;
    }
    a.literales.clear();
    a.forma.assign(s);
  }
}
