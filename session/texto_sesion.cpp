// The session module's small text helpers (see texto_sesion_p.h).
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "data/texto_sql.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "session/texto_sesion_p.h"

namespace texto_sesion {

// Reads settings and form texts as trimmed text, positions and numbers, keeping no state between
// calls. ValorNumerico does the parsing: it strips the blanks, copies the leading number into a
// buffer of its own and hands only that to strtod. Both integer readers start from its result and
// differ in how they drop the fraction.
std::string Recorta(std::string_view texto) { return ::Recorta(texto); }

size_t PosicionSinCaso(std::string_view texto, std::string_view buscado, size_t desde) {
  if (desde > texto.size()) return std::string_view::npos;
  // Folding keeps byte lengths (ASCII and two-byte Latin-1 letters), so the
  // position found in the folded text is the position in the text given.
  const std::string t = MayusculasUtf8(texto);
  const std::string b = MayusculasUtf8(buscado);
  return t.find(b, desde);
}

double ValorNumerico(std::string_view texto) {
  std::string limpio;
  for (char c : texto)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') limpio.push_back(c);
  size_t i = 0;
  std::string numero;
  if (i < limpio.size() && (limpio[i] == '+' || limpio[i] == '-')) numero.push_back(limpio[i++]);
  bool digitos = false;
  while (i < limpio.size() && std::isdigit(static_cast<unsigned char>(limpio[i]))) {
    numero.push_back(limpio[i++]);
    digitos = true;
  }
  if (i < limpio.size() && limpio[i] == '.') {
    numero.push_back(limpio[i++]);
    while (i < limpio.size() && std::isdigit(static_cast<unsigned char>(limpio[i]))) {
      numero.push_back(limpio[i++]);
      digitos = true;
    }
  }
  // A lone sign or point, such as "-" or ".", has no digit and counts as 0.
  if (!digitos) return 0;
  if (i < limpio.size() &&
      (limpio[i] == 'E' || limpio[i] == 'e' || limpio[i] == 'D' || limpio[i] == 'd')) {
    // The exponent is read ahead and joined only when a digit follows, so "3E+" still gives 3. A D
    // mark becomes e, the form strtod reads: "1.5D2" gives 150.
    size_t j = i + 1;
    std::string exponente = "e";
    if (j < limpio.size() && (limpio[j] == '+' || limpio[j] == '-'))
      exponente.push_back(limpio[j++]);
    size_t inicio = j;
    while (j < limpio.size() && std::isdigit(static_cast<unsigned char>(limpio[j])))
      exponente.push_back(limpio[j++]);
    if (j > inicio) numero += exponente;
  }
  return std::strtod(numero.c_str(), nullptr);
}

int16_t EnteroCorto(std::string_view texto) { return ::EnteroCorto(ValorNumerico(texto)); }

int32_t EnteroLargo(std::string_view texto) {
  // Truncating before the range test lets 2147483647.9 through as 2147483647. The test must
  // precede the cast, which is undefined for values outside int32_t.
  const double v = std::trunc(ValorNumerico(texto));
  if (!(v >= -2147483648.0 && v <= 2147483647.0))
    throw ErrorEjecucion(errnum::Overflow, "Desbordamiento");
  return static_cast<int32_t>(v);
}

}  // namespace texto_sesion
