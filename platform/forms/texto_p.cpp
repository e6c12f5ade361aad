// Characters of UTF-8 text by position and by code, for the form runtime.
#include "platform/forms/texto_p.h"

#include <algorithm>

#include "platform/encoding.h"

namespace texto_p {

// Converts between character positions, code points and the bytes of UTF-8 text.
int Caracteres(const std::string& s) { return static_cast<int>(Utf8Largo(s)); }

std::string Subcadena(const std::string& s, int desde, int cuantos) {
  // Both ends are measured as byte lengths of prefixes: in "añb", characters [1, 2) lie between
  // bytes 1 and 3. A negative start is cut to 0 but the end is not moved.
  size_t a = Utf8Izquierda(s, static_cast<size_t>(std::max(0, desde))).size();
  size_t b = Utf8Izquierda(s, static_cast<size_t>(std::max(0, desde + cuantos))).size();
  return b > a ? s.substr(a, b - a) : std::string{};
}

std::string Utf8DeCodigo(int c) {
  std::string r;
  AgregaUtf8(r, static_cast<uint32_t>(c));
  return r;
}

int CodigoDeUtf8(const std::string& s, size_t pos, size_t* largo) {
  if (pos >= s.size()) {
    if (largo) *largo = 0;
    return 0;
  }
  unsigned char c = static_cast<unsigned char>(s[pos]);
  // The lead byte gives the length; a stray byte counts as one character. E2 82 AC has n = 3 and
  // builds 2, 130, 8364.
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  int codigo = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < n && pos + k < s.size(); ++k) {
    codigo = (codigo << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
  }
  // A sequence cut off by the end of the text reports only the bytes present.
  if (largo) *largo = std::min<size_t>(n, s.size() - pos);
  return codigo;
}

}  // namespace texto_p
