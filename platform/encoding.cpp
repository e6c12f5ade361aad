// UTF-8 and Windows-1252 conversions, character counts and Latin case folding.
#include "platform/encoding.h"

#include <algorithm>
#include <cstdint>

namespace {

// Windows-1252 bytes 0x80..0x9F. Undefined bytes map to the C1 control of the
// same number so that conversion round-trips.
constexpr uint16_t kAlto[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Reads one code point at s[i]. On success advances i past it and returns
// true; on a malformed sequence advances one byte and returns false.
bool Lee(std::string_view s, size_t& i, uint32_t& cp) {
  // The caller must make sure that i is inside the text. After a false result `cp` may be unset or
  // half built and must not be used.
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    ++i;
    return true;
  }
  int largo;
  uint32_t minimo;
  // 0xC0 and 0xC1 could only begin overlong forms, 0x80 to 0xBF are continuation bytes, and 0xF5
  // and up would pass 0x10FFFF, so none of them can start a character.
  if (c >= 0xC2 && c <= 0xDF) {
    largo = 2, cp = c & 0x1F, minimo = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    largo = 3, cp = c & 0x0F, minimo = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    largo = 4, cp = c & 0x07, minimo = 0x10000;
  } else {
    ++i;
    return false;
  }
  if (i + static_cast<size_t>(largo) > s.size()) {
    ++i;
    return false;
  }
  for (int k = 1; k < largo; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((d & 0xC0) != 0x80) {
      // Skips the lead byte alone, so a good character right after it is still read: 0xC3 0x41
      // gives one malformed byte and then "A".
      ++i;
      return false;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  // `minimo` rejects overlong forms: 0xE0 0x80 0xAF decodes to 0x2F, below 0x800. Surrogates and
  // values above 0x10FFFF are refused as well.
  if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return false;
  }
  i += static_cast<size_t>(largo);
  return true;
}

}  // namespace

// The highest bits go into the lead byte and six into each later one: ñ (0xF1) becomes 0xC3 0xB1.
// Surrogates are not checked here, so the caller must keep them out, as Utf16AUtf8 does.
void AgregaUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

namespace {

uint32_t DeByte(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kAlto[b - 0x80];
  return b;
}

// The inverse of DeByte, with -1 for a character that has no byte. Code points 0x80 to 0x9F must
// go through the table: 0x81 is in it and gives its own byte, while 0x80 is not, since that byte
// is the euro sign.
int AByte(uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int k = 0; k < 32; ++k)
    if (kAlto[k] == cp) return 0x80 + k;
  return -1;
}

// Latin-1 capitals lie 32 below their small letters; 0xF7 is the division sign, not a letter. The
// capital of ÿ is outside Latin-1, at 0x178, and š, œ and ž lie one above theirs. ß stays as it
// is. Minuscula must keep the same pairs.
uint32_t Mayuscula(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
  if (cp == 0xFF) return 0x178;
  if (cp == 0x161 || cp == 0x153 || cp == 0x17E) return cp - 1;
  return cp;
}

uint32_t Minuscula(uint32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 32;
  if (cp == 0x178) return 0xFF;
  if (cp == 0x160 || cp == 0x152 || cp == 0x17D) return cp + 1;
  return cp;
}

// Walks a text: `valido` gets each well-formed character (its code point and
// bytes), `invalido` each byte of a malformed sequence.
template <typename V, typename I>
void Recorre(std::string_view s, V valido, I invalido) {
  size_t i = 0;
  while (i < s.size()) {
    size_t antes = i;
    uint32_t cp;
    if (Lee(s, i, cp))
      valido(cp, s.substr(antes, i - antes));
    else
      invalido(static_cast<unsigned char>(s[antes]));
  }
}

template <typename F>
std::string Transforma(std::string_view s, F f) {
  // Plain ASCII text (codes, accounts, most names) needs no decoding: each
  // byte is its own character, and an ASCII letter's other case is ASCII.
  if (std::all_of(s.begin(), s.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(f(static_cast<unsigned char>(c)));
    return out;
  }
  std::string out;
  out.reserve(s.size());
  Recorre(
      s, [&](uint32_t cp, std::string_view) { AgregaUtf8(out, f(cp)); },
      [&](unsigned char b) { out += static_cast<char>(b); });  // malformed bytes pass unchanged
  return out;
}

}  // namespace

std::string Utf8ACp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  Recorre(
      utf8,
      [&](uint32_t cp, std::string_view) {
        int b = AByte(cp);
        out += b < 0 ? '?' : static_cast<char>(b);
      },
      [&](unsigned char) { out += '?'; });
  return out;
}

std::string Cp1252AUtf8(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + cp1252.size() / 8);
  for (char c : cp1252) AgregaUtf8(out, DeByte(static_cast<unsigned char>(c)));
  return out;
}

bool EsUtf8Valido(std::string_view texto) {
  size_t i = 0;
  uint32_t cp;
  while (i < texto.size())
    if (!Lee(texto, i, cp)) return false;
  return true;
}

std::string Utf8Reparado(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  // Valid characters are copied as they came. In "Se", 0xF1, "or", the byte 0xF1 announces four
  // bytes but three remain, so it is read as ñ and gives "Señor".
  Recorre(
      bytes, [&](uint32_t, std::string_view crudo) { out.append(crudo); },
      [&](unsigned char b) { AgregaUtf8(out, DeByte(b)); });
  return out;
}

std::string Utf16AUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  size_t n = bytes.size() / 2;
  auto unidad = [&](size_t i) -> uint32_t {
    uint32_t x = static_cast<unsigned char>(bytes[2 * i]);
    uint32_t y = static_cast<unsigned char>(bytes[2 * i + 1]);
    return bigEndian ? (x << 8 | y) : (y << 8 | x);
  };
  for (size_t i = 0; i < n; ++i) {
    uint32_t u = unidad(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n) {
      uint32_t v = unidad(i + 1);
      if (v >= 0xDC00 && v <= 0xDFFF) {
        // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        // The extra step of i skips the second half, which would otherwise be taken as unpaired.
        AgregaUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
        ++i;
        continue;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF)
      out += '?';
    else
      AgregaUtf8(out, u);
  }
  return out;
}

size_t Utf8Largo(std::string_view texto) {
  size_t n = 0, i = 0;
  uint32_t cp;
  while (i < texto.size()) {
    // The result can be ignored because Lee also moves one byte past a malformed one.
    // Utf8Izquierda counts the same way, so AlineaIzquierda can measure with one and cut with the
    // other.
    Lee(texto, i, cp);
    ++n;
  }
  return n;
}

std::string Utf8Izquierda(std::string_view texto, size_t caracteres) {
  size_t i = 0;
  uint32_t cp;
  while (i < texto.size() && caracteres > 0) {
    Lee(texto, i, cp);
    --caracteres;
  }
  // Lee leaves i at the end of a character, so the cut is clean; asking for more characters than
  // there are gives the whole text.
  return std::string(texto.substr(0, i));
}

std::string MayusculasUtf8(std::string_view texto) { return Transforma(texto, Mayuscula); }
std::string MinusculasUtf8(std::string_view texto) { return Transforma(texto, Minuscula); }

std::string NombrePropioUtf8(std::string_view texto) {
  const std::string minus = MinusculasUtf8(texto);
  std::string r;
  bool inicio = true;
  for (size_t i = 0; i < minus.size();) {
    const unsigned char c = static_cast<unsigned char>(minus[i]);
    // The lead byte gives the length, which expects well-formed UTF-8; substr clamps a length that
    // runs past the end.
    const size_t largo = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const std::string letra = minus.substr(i, largo);
    r += inicio ? MayusculasUtf8(letra) : letra;
    // Only a space starts a new word, so a letter after a hyphen or a tab stays small.
    inicio = letra == " ";
    i += largo;
  }
  return r;
}

bool IgualesSinCaso(std::string_view a, std::string_view b) {
  // ASCII first, byte by byte; the rest (if any) character by character.
  const size_t comun = std::min(a.size(), b.size());
  size_t k = 0;
  for (; k < comun; ++k) {
    const unsigned char x = static_cast<unsigned char>(a[k]), y = static_cast<unsigned char>(b[k]);
    // All bytes before k are ASCII in both texts, so k begins a character in each and decoding can
    // start there.
    if ((x | y) & 0x80) break;
    // ASCII cases differ in bit 0x20 alone, but so do "@" and the grave accent (0x40 and 0x60);
    // the range test keeps such pairs unequal.
    if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z')) return false;
  }
  if (k == a.size() || k == b.size()) return a.size() == b.size();
  size_t i = k, j = k;
  while (i < a.size() && j < b.size()) {
    uint32_t x, y;
    size_t ai = i, bj = j;
    bool okx = Lee(a, i, x), oky = Lee(b, j, y);
    // A malformed byte equals only the same malformed byte. Lee has moved each side on by one, so
    // the loop can continue.
    if (!okx || !oky) {
      if (okx != oky || a[ai] != b[bj]) return false;
      continue;
    }
    if (Minuscula(x) != Minuscula(y)) return false;
  }
  // Anything left over in either text means that one is longer.
  return i == a.size() && j == b.size();
}
