// Script reading and batch cutting; see guion_sql.h.
#include "app/pdv-sqlcmd/guion_sql.h"

#include <cctype>
#include <cstdlib>

#include "platform/encoding.h"

namespace {

// Takes in the CR and LF that Lotes leaves at the end of each line, so that "GO\r\n" trims to
// "GO".
bool Blanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Recorta(std::string_view s) {
  while (!s.empty() && Blanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blanco(s.back())) s.remove_suffix(1);
  return s;
}

// "GO" or "GO n" alone on a line: the count (n >= 1), else 0.
int Separador(std::string_view linea) {
  linea = Recorta(linea);
  if (linea.size() < 2 || std::toupper(static_cast<unsigned char>(linea[0])) != 'G' ||
      std::toupper(static_cast<unsigned char>(linea[1])) != 'O')
    return 0;
  std::string_view resto = linea.substr(2);
  if (resto.empty()) return 1;
  // A blank must part GO from its count: "GOTO fin" is ordinary text.
  if (!Blanco(resto.front())) return 0;
  resto = Recorta(resto);
  // Six digits at most keep atoi within int; "GO 1000000" has seven and stays in the batch as
  // text.
  if (resto.empty() || resto.size() > 6) return 0;
  for (char c : resto)
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  const int n = std::atoi(std::string(resto).c_str());
  return n >= 1 ? n : 0;
}

// Where a line leaves the scanner: inside a quoted text, a bracketed or
// double-quoted name, or a block comment (with its depth).
struct Estado {
  char cierre = 0;  // '\'', ']' or '"' while inside one
  int comentario = 0;
  bool Dentro() const { return cierre != 0 || comentario > 0; }
};

// Carries the state across one line, so Lotes must pass the lines in order. After "SELECT 'a"
// cierre holds the apostrophe, and a GO on the next line belongs to the text.
void Avanzar(std::string_view linea, Estado& e) {
  for (size_t i = 0; i < linea.size(); ++i) {
    const char c = linea[i];
    const char sig = i + 1 < linea.size() ? linea[i + 1] : '\0';
    if (e.comentario > 0) {
      if (c == '*' && sig == '/')
        --e.comentario, ++i;
      else if (c == '/' && sig == '*')
        ++e.comentario, ++i;
    } else if (e.cierre) {
      if (c == e.cierre) {
        if (sig == e.cierre)
          ++i;  // doubled: still inside
        else
          e.cierre = 0;
      }
    } else if (c == '-' && sig == '-') {
      // The state stays as it was: the apostrophe in "-- don't" opens nothing.
      return;  // the rest of the line is a comment
    } else if (c == '/' && sig == '*') {
      e.comentario = 1;
      ++i;
    } else if (c == '\'') {
      e.cierre = '\'';
    } else if (c == '[') {
      e.cierre = ']';
    } else if (c == '"') {
      e.cierre = '"';
    }
  }
}

}  // namespace

// A mark is cut off before converting, so it does not end up in the first batch. The true passed
// for FE FF asks for the high byte first.
std::string GuionSql::Decodificar(std::string_view b) {
  if (b.size() >= 3 && static_cast<unsigned char>(b[0]) == 0xEF &&
      static_cast<unsigned char>(b[1]) == 0xBB && static_cast<unsigned char>(b[2]) == 0xBF)
    return Utf8Reparado(b.substr(3));
  if (b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFF &&
      static_cast<unsigned char>(b[1]) == 0xFE)
    return Utf16AUtf8(b.substr(2), false);
  if (b.size() >= 2 && static_cast<unsigned char>(b[0]) == 0xFE &&
      static_cast<unsigned char>(b[1]) == 0xFF)
    return Utf16AUtf8(b.substr(2), true);
  return Utf8Reparado(b);
}

std::vector<LoteGuion> GuionSql::Lotes(std::string_view texto) {
  std::vector<LoteGuion> out;
  LoteGuion actual;
  Estado e;
  int numero = 1;
  auto cerrar = [&](int veces, int siguiente) {
    // A blank batch is dropped whatever its count: "GO 5" straight after another GO runs nothing.
    if (!Recorta(actual.texto).empty()) {
      actual.veces = veces;
      out.push_back(std::move(actual));
    }
    actual = LoteGuion{};
    actual.linea = siguiente;
  };
  size_t i = 0;
  while (i < texto.size()) {
    size_t fin = texto.find('\n', i);
    fin = fin == std::string_view::npos ? texto.size() : fin + 1;
    const std::string_view linea = texto.substr(i, fin - i);
    // Judged with the state left by the earlier lines, before this one is scanned.
    const int veces = e.Dentro() ? 0 : Separador(linea);
    if (veces > 0) {
      cerrar(veces, numero + 1);
    } else {
      actual.texto.append(linea);
      Avanzar(linea, e);
    }
    ++numero;
    i = fin;
  }
  // Text after the last GO runs once, as does a script without any GO.
  cerrar(1, numero);
  return out;
}
