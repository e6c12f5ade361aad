// Token scanner for the SQL Server text the system writes.
//
// One pass over a statement or batch splits it into tokens (words, quoted
// texts, bracketed names, numbers, variables, symbols, blanks, comments) and,
// at the same time, takes the literal values out: every quoted text and every
// number that may safely become a bound parameter is replaced in the "shape"
// of the text by a marker, and its value is kept apart. Two statements that
// differ only in their values share one shape, so the translation and the
// prepared statement of the first serve the second.
//
// A number stays in the shape (is not taken out) where SQL needs a constant:
// after TOP, in ORDER BY and GROUP BY lists (column positions), inside the
// size of a type such as VARCHAR(10), and anywhere in a batch that creates or
// alters objects (DDL takes no parameters).
//
// The scanner never fails: an unclosed quote, bracket or comment runs to the
// end of the text and is flagged, so the caller can report it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

enum class TipoToken : uint8_t {
  Palabra,          // identifier or keyword: letters, digits, _, @, #, $ and UTF-8 letters
  Corchete,         // [bracketed name]
  Comillas,         // "double-quoted name"
  Texto,            // 'quoted text' or N'quoted text'
  FechaJet,         // #25/12/2024# of Jet statements
  Numero,           // 12, 12.5, .5, 1e3, 0x1F
  Variable,         // @name
  VariableSistema,  // @@NAME
  Simbolo,          // operators and punctuation, one to two characters
  Espacio,          // blanks, tabs, line breaks
  Comentario,       // -- to end of line, or /* ... */ (nested)
};

// What a literal taken out of the text holds.
enum class TipoLiteral : uint8_t { Texto, Entero, Real };

struct Token {
  TipoToken tipo;
  bool parametro = false;  // a literal taken out of the shape (see above)
  uint32_t inicio = 0;     // byte offset in the text
  uint32_t largo = 0;      // bytes
  int32_t literal = -1;    // ordinal of the literal when `parametro`
};

struct ValorLiteral {
  TipoLiteral tipo;
  std::string texto;  // the text without quotes (doubled quotes undone), or the number as written
};

// The result of scanning one text.
struct AnalisisSql {
  std::vector<Token> tokens;
  std::vector<ValorLiteral> literales;
  std::string forma;          // the text with every literal taken out replaced by a marker
  bool sinCerrar = false;     // an unclosed quote, bracket or comment
  uint32_t posicionSinCerrar = 0;
};

class LexicoSql {
 public:
  // Scans `texto` into `a` (its vectors and strings are reused, so one
  // AnalisisSql kept by the caller makes repeated scans allocation-free).
  static void Analizar(std::string_view texto, AnalisisSql& a);

  // Text of a token.
  static std::string_view Texto(std::string_view texto, const Token& t) {
    return texto.substr(t.inicio, t.largo);
  }
  // The value of a quoted text token: without its quotes (and N prefix),
  // doubled quotes undone.
  static std::string ValorTexto(std::string_view token);
  // Case-insensitive comparison of ASCII words.
  static bool Igual(std::string_view a, std::string_view b);
  // True when `w` is one of `lista` (without regard to case).
  static bool EnLista(std::string_view w, std::initializer_list<std::string_view> lista) {
    for (auto x : lista)
      if (Igual(w, x)) return true;
    return false;
  }
  // True for tokens that carry meaning (not blanks or comments).
  static bool Significativo(const Token& t) {
    return t.tipo != TipoToken::Espacio && t.tipo != TipoToken::Comentario;
  }
};
