// Regional settings fixed to Argentina: number reading, Format masks for
// numbers and dates. Nothing here calls a locale-dependent C or C++ routine
// (printf, strtod, iostreams): numbers go through exact decimal digit strings
// and std::to_chars/from_chars, so the texts do not change with setlocale.
#include "platform/regional.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/error_info.h"
#include "platform/variant.h"

namespace {

// An exact decimal number: (-1 if negativo) * digitos * 10^exponente.
// digitos has no leading zeros; empty means zero.
struct Decimal {
  // The sign is kept only for a non-zero value, because Normaliza clears it when no digits are
  // left. 1234.5 is held as digitos "12345" with exponente -1.
  bool negativo = false;
  std::string digitos;
  int64_t exponente = 0;
  bool EsCero() const { return digitos.empty(); }
};

void QuitaCerosIzquierda(std::string& d) {
  size_t i = 0;
  while (i < d.size() && d[i] == '0') ++i;
  d.erase(0, i);
}

// Gives each value a single form: no zeros at either end of the digits, and zero as empty,
// unsigned, with exponent 0. "001200" becomes "12" with exponent 2. EsCero and the digit counts in
// AEntero rely on this form.
void Normaliza(Decimal& n) {
  QuitaCerosIzquierda(n.digitos);
  if (n.digitos.empty()) {
    n.negativo = false;
    n.exponente = 0;
    return;
  }
  // Ends without an emptiness test, because the first digit is known not to be zero by now.
  while (n.digitos.back() == '0') {  // trailing zeros into the exponent
    n.digitos.pop_back();
    ++n.exponente;
  }
}

// The caller must pass i inside the text. `largo` is set only when the answer is true, and it is
// the number of bytes to skip, since the UTF-8 no-break space takes two.
bool EsBlanco(std::string_view t, size_t i, size_t& largo) {
  if (t[i] == ' ' || t[i] == '\t') {
    largo = 1;
    return true;
  }
  if (static_cast<unsigned char>(t[i]) == 0xC2 && i + 1 < t.size() &&
      static_cast<unsigned char>(t[i + 1]) == 0xA0) {
    largo = 2;  // no-break space
    return true;
  }
  return false;
}

std::string_view Recorta(std::string_view t) {
  size_t largo;
  while (!t.empty() && EsBlanco(t, 0, largo)) t.remove_prefix(largo);
  // From the end, a no-break space is known only by its last two bytes together. 0xA0 alone may be
  // the tail of another UTF-8 character, so it is not cut.
  while (!t.empty()) {
    if (t.back() == ' ' || t.back() == '\t') {
      t.remove_suffix(1);
    } else if (t.size() >= 2 && static_cast<unsigned char>(t[t.size() - 2]) == 0xC2 &&
               static_cast<unsigned char>(t.back()) == 0xA0) {
      t.remove_suffix(2);
    } else {
      break;
    }
  }
  return t;
}

// Reads a number text under the rules of regional.h.
std::optional<Decimal> LeeDecimal(std::string_view texto) {
  std::string_view t = Recorta(texto);
  Decimal n;
  if (t.empty()) return n;
  size_t i = 0;
  if (t[0] == '+' || t[0] == '-') {
    n.negativo = t[0] == '-';
    i = 1;
    size_t largo;
    while (i < t.size() && EsBlanco(t, i, largo)) i += largo;
  }
  // First pass over the mantissa: it only counts separators and remembers the last kind seen. What
  // each separator means can be decided only once the whole run is known.
  size_t inicio = i;
  int puntos = 0, comas = 0;
  char ultimo = 0;
  bool hayDigito = false;
  while (i < t.size() && ((t[i] >= '0' && t[i] <= '9') || t[i] == '.' || t[i] == ',')) {
    if (t[i] == '.') ++puntos, ultimo = '.';
    if (t[i] == ',') ++comas, ultimo = ',';
    if (t[i] >= '0' && t[i] <= '9') hayDigito = true;
    ++i;
  }
  // A sign or separators alone, such as "-" or ",", are not a number, although a blank text
  // already returned zero above.
  if (!hayDigito) return std::nullopt;
  std::string_view mantisa = t.substr(inicio, i - inicio);
  char decimal = 0;
  if (puntos > 0 && comas > 0) {
    decimal = ultimo;
    // "1,2.3,4" ends in a comma, so the comma would be the decimal separator, but it occurs twice
    // and the text is refused.
    if ((decimal == '.' ? puntos : comas) > 1) return std::nullopt;
  } else if (puntos == 1) {
    // "1.234" is how an amount without decimals is written here (grouped
    // thousands); "1.5", "0.125" and "1234.567" are plain decimal points.
    size_t p = mantisa.find('.');
    // For "1.234", p is 1 and three digits follow, so `decimal` stays 0 and the point is dropped
    // as grouping, giving 1234. "0.125" fails on its leading zero and "1234.567" on p being 4, so
    // both keep the point as decimal.
    bool miles = p >= 1 && p <= 3 && mantisa[0] != '0' && mantisa.size() - p - 1 == 3;
    decimal = miles ? 0 : '.';
  } else if (comas == 1) {
    decimal = ',';
  }
  // Grouping separators follow one to three digits and stand between groups
  // of three ("1.234.567", "1,234.5"); "12,5,3" is a typing mistake, not 1253.
  if (puntos + comas > (decimal ? 1 : 0)) {
    size_t grupo = 0;
    bool primero = true, enDecimales = false;
    for (char c : mantisa) {
      if (enDecimales) continue;
      if (c >= '0' && c <= '9') {
        ++grupo;
      } else {
        // Runs at each separator up to and including the decimal one, so the group just before the
        // decimals is checked too. "12,5,3" fails at the second comma, where the group holds one
        // digit.
        if (primero ? (grupo == 0 || grupo > 3) : grupo != 3) return std::nullopt;
        primero = false;
        grupo = 0;
        if (c == decimal) enDecimales = true;
      }
    }
    // The last group has no separator after it, so without decimals it must be checked here:
    // "1.234.56" is refused for its final two digits.
    if (!enDecimales && !primero && grupo != 3) return std::nullopt;
  }
  int64_t exponente = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    bool negExp = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) negExp = t[i++] == '-';
    // An exponent mark, with or without a sign, needs something after it. If that is not a digit,
    // the loop below consumes nothing and the end-of-text test refuses the text.
    if (i >= t.size()) return std::nullopt;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
      // Growth stops once a million is reached, so a very long exponent cannot overflow int64_t.
      // The remaining digits are still consumed, to keep the text valid.
      if (exponente < 1000000) exponente = exponente * 10 + (t[i] - '0');
      ++i;
    }
    if (negExp) exponente = -exponente;
  }
  if (i != t.size()) return std::nullopt;
  bool enDecimales = false;
  int64_t decimales = 0;
  // Second pass: grouping separators match neither branch and vanish. "1.234,56" leaves the digits
  // "123456" with two decimals, so the exponent is -2. When `decimal` is 0, no character of the
  // mantissa equals it.
  for (char c : mantisa) {
    if (c == decimal) {
      enDecimales = true;
    } else if (c >= '0' && c <= '9') {
      n.digitos += c;
      if (enDecimales) ++decimales;
    }
  }
  n.exponente = exponente - decimales;
  Normaliza(n);
  return n;
}

// digitos * 10^exponente * 10^escala rounded half to even to an integer, when
// its magnitude is at most `limite` (the negative side may reach limite + 1).
std::optional<int64_t> AEntero(const Decimal& n, int escala, uint64_t limite) {
  if (n.EsCero()) return 0;
  int64_t e = n.exponente + escala;
  unsigned __int128 v = 0;
  // One past the limit, which is the magnitude of INT64_MIN when `limite` is INT64_MAX. The work
  // is done in 128 bits so that this value and the 20-digit intermediates fit.
  const unsigned __int128 tope = static_cast<unsigned __int128>(limite) + 1;
  if (e >= 0) {
    // As digitos has no leading zeros, 21 or more digits mean at least 10^20, beyond any 64-bit
    // limit. Leaving here also keeps the multiplications below from overflowing or running long.
    if (static_cast<int64_t>(n.digitos.size()) + e > 20) return std::nullopt;
    for (char c : n.digitos) v = v * 10 + static_cast<unsigned>(c - '0');
    for (int64_t k = 0; k < e; ++k) v *= 10;
  } else {
    int64_t quitar = -e;
    int64_t largo = static_cast<int64_t>(n.digitos.size());
    std::string queda, resto;
    // With escala 4, 0.000009 is "9" with e = -2: two digits to remove and only one present, so it
    // is 0.09 of a unit and cannot round up. When the two counts are equal, `queda` is empty and
    // `resto` can still reach a half.
    if (quitar > largo) {
      resto = "0";  // below a tenth of the last kept unit: rounds to zero
    } else {
      queda = n.digitos.substr(0, static_cast<size_t>(largo - quitar));
      resto = n.digitos.substr(static_cast<size_t>(largo - quitar));
    }
    if (queda.size() > 20) return std::nullopt;
    for (char c : queda) v = v * 10 + static_cast<unsigned>(c - '0');
    bool sube = false;
    if (!resto.empty()) {
      if (resto[0] > '5') {
        sube = true;
      } else if (resto[0] == '5') {
        // An exact half goes to the even neighbour, and any non-zero digit after the 5 makes it
        // more than a half. With escala 4, 0.00025 gives 2, 0.00035 gives 4 and 0.000251 gives 3.
        bool masQueMitad = resto.find_first_not_of('0', 1) != std::string::npos;
        sube = masQueMitad || (v % 2 == 1);
      }
    }
    if (sube) ++v;
  }
  // The test comes after rounding, since rounding up may be what crosses the limit. `tope` itself
  // is accepted only for a negative number.
  if (v > tope || (v == tope && !n.negativo)) return std::nullopt;
  // Negated in 128 bits because 2^63 has no positive int64_t form.
  if (n.negativo) return static_cast<int64_t>(-static_cast<__int128>(v));
  return static_cast<int64_t>(v);
}

// The usual shape of a grid's quantity or amount, "17", "-1234,5": an
// optional sign, digits and at most one decimal comma, with at most 18
// digits. Read straight into an integer (`valor`, with `decimales` digits
// after the comma); false for anything else, which LeeDecimal reads. The
// totals read every line's cells after each line typed, so this is the road
// the screen takes most.
bool LeeSimple(std::string_view texto, bool& negativo, uint64_t& valor, int& decimales,
               int& digitos) {
  const std::string_view t = Recorta(texto);
  size_t i = 0;
  negativo = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negativo = t[0] == '-';
    i = 1;
  }
  if (i >= t.size() || t[i] < '0' || t[i] > '9') return false;
  valor = 0;
  // -1 means that no comma has been seen yet. It tells "12" from "12,", and both finish with zero
  // decimals.
  decimales = -1;
  digitos = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      // Leading zeros count as well. Eighteen digits keep `valor` below 10^18, so neither the
      // uint64_t nor a later cast to int64_t can overflow.
      if (++digitos > 18) return false;
      valor = valor * 10 + static_cast<uint64_t>(c - '0');
      if (decimales >= 0) ++decimales;
    } else if (c == ',' && decimales < 0) {
      decimales = 0;
    } else {
      // A point ends up here too, even in "1.234", because only LeeDecimal applies the grouping
      // rules. So does a second comma, or a blank after the sign.
      return false;
    }
  }
  if (decimales < 0) decimales = 0;
  return true;
}

std::optional<double> ADoble(const Decimal& n) {
  if (n.EsCero()) return 0.0;
  // from_chars reads this text with a point-free mantissa and no locale, and gives the nearest
  // double. 1234.5 is passed as "12345e-1".
  std::string s = (n.negativo ? "-" : "") + n.digitos + "e" + std::to_string(n.exponente);
  double d = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), d);
  if (r.ec == std::errc::result_out_of_range) {
    // Underflow reads as zero; overflow is not a usable number.
    if (n.exponente < 0) return n.negativo ? -0.0 : 0.0;
    return std::nullopt;
  }
  if (r.ec != std::errc()) return std::nullopt;
  return d;
}

// to_chars without a precision gives the shortest digits that read back as the same double, so
// later rounding works on the number as people write it. 2.675 becomes 2675 with exponent -3 and
// formats as 2,68 at two decimals, although its binary value lies slightly below. Non-finite
// values come out as zero, so callers must handle them first.
Decimal DesdeDoble(double v) {
  Decimal n;
  if (!std::isfinite(v) || v == 0) return n;
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, static_cast<size_t>(r.ptr - buf));  // "-1.2345e+03"
  if (s[0] == '-') {
    n.negativo = true;
    s.remove_prefix(1);
  }
  size_t e = s.find('e');
  int exp10 = 0;
  // from_chars takes a minus but not a plus, so a plus is stepped over.
  std::from_chars(s.data() + e + 1 + (s[e + 1] == '+'), s.data() + s.size(), exp10);
  std::string_view mant = s.substr(0, e);
  int decimales = 0;
  bool enDec = false;
  for (char c : mant) {
    if (c == '.') {
      enDec = true;
    } else {
      n.digitos += c;
      if (enDec) ++decimales;
    }
  }
  // "1.2345e+03" has exponent 3 and four decimals, giving "12345" with exponent -1, which is
  // 1234.5.
  n.exponente = exp10 - decimales;
  Normaliza(n);
  return n;
}

Decimal DesdeEntero(int64_t v) {
  Decimal n;
  n.negativo = v < 0;
  // Negating in unsigned arithmetic is defined for INT64_MIN too, where -v would overflow.
  uint64_t a = v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  n.digitos = std::to_string(a);
  Normaliza(n);
  return n;
}

Decimal DesdeImporte(TipoImporte v) {
  Decimal n = DesdeEntero(v.Raw());
  // The raw value counts ten-thousandths. A raw 15000 arrives as "15" with exponent 3, and taking
  // 4 away gives 15 * 10^-1 = 1.5. Zero is left alone to keep its exponent at 0.
  if (!n.EsCero()) n.exponente -= 4;
  return n;
}

// Integer and decimal digit strings of |n| rounded half away from zero to
// `decimales` decimals.
void Digitos(const Decimal& n, int decimales, std::string& entero, std::string& fraccion) {
  std::string d = n.digitos;
  int64_t e = n.exponente;
  if (d.empty()) {
    entero.clear();
    fraccion.assign(static_cast<size_t>(decimales), '0');
    return;
  }
  // Scale so that the value is d * 10^-decimales.
  int64_t corrimiento = e + decimales;
  if (corrimiento >= 0) {
    d.append(static_cast<size_t>(std::min<int64_t>(corrimiento, 400)), '0');
  } else {
    int64_t quitar = -corrimiento;
    bool sube;
    if (quitar > static_cast<int64_t>(d.size())) {
      d.clear();
      sube = false;
    } else {
      // The first removed digit alone decides, since half goes away from zero. The sign plays no
      // part here, so both sides round alike.
      sube = d[d.size() - static_cast<size_t>(quitar)] >= '5';
      d.erase(d.size() - static_cast<size_t>(quitar));
    }
    // The carry may run past the first digit. 9.995 at two decimals keeps "999", turns to "000"
    // and gets a 1 in front: "1000", that is 10 and "00". An empty string becomes "1", as when 0.5
    // is rounded to no decimals.
    if (sube) {  // add one to the decimal string
      int i = static_cast<int>(d.size()) - 1;
      while (i >= 0 && d[static_cast<size_t>(i)] == '9') d[static_cast<size_t>(i--)] = '0';
      if (i < 0)
        d.insert(d.begin(), '1');
      else
        ++d[static_cast<size_t>(i)];
    }
  }
  // Ensures there are enough digits to cut the decimals off the end: 0.05 at two decimals is "5",
  // padded to "05". `entero` is then empty for values below one, which leaves any leading zero to
  // the mask.
  if (static_cast<int>(d.size()) < decimales)
    d.insert(0, static_cast<size_t>(decimales) - d.size(), '0');
  entero = d.substr(0, d.size() - static_cast<size_t>(decimales));
  fraccion = d.substr(d.size() - static_cast<size_t>(decimales));
  QuitaCerosIzquierda(entero);
}

// Splits a mask into its ";" sections, keeping quoted text and escapes whole.
std::vector<std::string> Secciones(std::string_view mascara) {
  std::vector<std::string> s(1);
  for (size_t i = 0; i < mascara.size(); ++i) {
    char c = mascara[i];
    if (c == '\\' && i + 1 < mascara.size()) {
      s.back() += c;
      s.back() += mascara[++i];
    } else if (c == '"') {
      size_t fin = mascara.find('"', i + 1);
      // An unclosed quote runs to the end of the mask, so a ";" after it does not split.
      if (fin == std::string_view::npos) fin = mascara.size() - 1;
      s.back() += mascara.substr(i, fin - i + 1);
      i = fin;
    } else if (c == ';') {
      s.emplace_back();
    } else {
      s.back() += c;
    }
  }
  return s;
}

struct Item {
  bool marcador;      // a digit placeholder
  char caracter;      // '0' or '#' for placeholders
  std::string texto;  // literal text
};

// Parses the section into placeholders and literals, rounds the number to the decimals the mask
// has, then lays the digits over the placeholders. `n` is a copy, so the percent shift does not
// reach the caller. `conSigno` is false for sections that express the sign themselves.
std::string FormatoSeccion(Decimal n, std::string_view seccion, bool conSigno) {
  std::vector<Item> entero, fraccion;
  std::string prefijo, sufijo;
  bool hayPunto = false, agrupa = false, porcentaje = false, hayMarcador = false;
  for (size_t i = 0; i < seccion.size(); ++i) {
    char c = seccion[i];
    std::string literal;
    if (c == '0' || c == '#') {
      (hayPunto ? fraccion : entero).push_back({true, c, {}});
      hayMarcador = true;
      continue;
    }
    if (c == '.' && !hayPunto) {
      hayPunto = true;
      continue;
    }
    // A comma is never copied on this side of the point, and it turns grouping on only after a
    // placeholder.
    if (c == ',' && !hayPunto) {
      if (hayMarcador) agrupa = true;
      continue;
    }
    if (c == '%') {
      porcentaje = true;
      literal = "%";
    } else if (c == '\\' && i + 1 < seccion.size()) {
      literal = seccion[++i];
    } else if (c == '"') {
      size_t fin = seccion.find('"', i + 1);
      if (fin == std::string_view::npos) fin = seccion.size();
      literal = std::string(seccion.substr(i + 1, fin - i - 1));
      i = fin;
    } else {
      literal = c;
    }
    if (!hayMarcador && !hayPunto) {
      prefijo += literal;
    } else if (hayPunto) {
      fraccion.push_back({false, 0, literal});
    } else {
      entero.push_back({false, 0, literal});
    }
  }
  // Literals after the last placeholder form the suffix.
  auto sacaSufijo = [&](std::vector<Item>& v) {
    std::string s;
    while (!v.empty() && !v.back().marcador) {
      s = v.back().texto + s;
      v.pop_back();
    }
    return s;
  };
  if (hayPunto) {
    sufijo = sacaSufijo(fraccion);
  } else {
    sufijo = sacaSufijo(entero);
  }
  // Shifting the exponent multiplies by 100 exactly, before rounding: 0.125 with "0.0%" gives
  // "12,5%".
  if (porcentaje && !n.EsCero()) n.exponente += 2;

  int decimales = 0, minDecimales = 0;
  for (const Item& it : fraccion) {
    if (!it.marcador) continue;
    ++decimales;
    // The last "0" fixes how many decimals stay. "0.0#" has a minimum of one, so 1.5 gives "1,5"
    // and 1.25 gives "1,25".
    if (it.caracter == '0') minDecimales = decimales;
  }
  int marcadores = 0, minEntero = 0;
  bool cero = false;
  for (const Item& it : entero) {
    if (!it.marcador) continue;
    ++marcadores;
    if (it.caracter == '0') cero = true;
    // Every placeholder from the first "0" rightwards counts, so "#,##0" needs one digit and "0##"
    // needs three.
    if (cero) ++minEntero;
  }
  std::string ent, frac;
  Digitos(n, decimales, ent, frac);
  while (static_cast<int>(frac.size()) > minDecimales && frac.back() == '0') frac.pop_back();
  // Judged after rounding but before the padding below puts zeros into `ent`. -0.001 with "0.00"
  // is zero here and gets no sign.
  bool esCero = ent.empty() && frac.find_first_not_of('0') == std::string::npos;
  if (static_cast<int>(ent.size()) < minEntero)
    ent.insert(0, static_cast<size_t>(minEntero) - ent.size(), '0');

  std::string parteEntera;
  if (agrupa) {
    for (size_t i = 0; i < ent.size(); ++i) {
      if (i > 0 && (ent.size() - i) % 3 == 0) parteEntera += Regional::SeparadorMiles();
      parteEntera += ent[i];
    }
    // Literals among the integer placeholders are kept after the digits.
    for (const Item& it : entero)
      if (!it.marcador) parteEntera += it.texto;
  } else {
    // Digits fill the placeholders from the right; extra digits go with the first.
    int resto = static_cast<int>(ent.size());
    std::string armado;
    // From right to left, `resto` is the number of digits not yet placed. With "00-00", 1234 gives
    // "12-34", and 12345 gives "123-45" because the leftmost placeholder takes all that remain.
    for (size_t k = entero.size(); k-- > 0;) {
      const Item& it = entero[k];
      if (!it.marcador) {
        armado.insert(0, it.texto);
        continue;
      }
      --marcadores;
      if (marcadores == 0) {
        armado.insert(0, ent.substr(0, static_cast<size_t>(std::max(resto, 0))));
        resto = 0;
      } else if (resto > 0) {
        armado.insert(armado.begin(), ent[static_cast<size_t>(--resto)]);
      }
    }
    // Reached with digits left only when the mask has no integer placeholder: 12.5 with ".00"
    // still shows its 12.
    if (resto > 0) armado.insert(0, ent.substr(0, static_cast<size_t>(resto)));
    parteEntera = armado;
  }
  std::string parteDecimal;
  size_t usados = 0;
  for (const Item& it : fraccion) {
    if (!it.marcador) {
      parteDecimal += it.texto;
    } else if (usados < frac.size()) {
      // `frac` has already lost its optional zeros, so a "#" with no digit left writes nothing.
      parteDecimal += frac[usados++];
    }
  }
  std::string r;
  if (conSigno && n.negativo && !esCero) r += '-';
  r += prefijo + parteEntera;
  if (hayPunto) r += Regional::SeparadorDecimal();
  r += parteDecimal + sufijo;
  return r;
}

// Names match whatever the case of their letters. The result views either a string literal or the
// caller's own mask, so it owns nothing. An empty result tells the callers to use the value's
// plain text.
std::string_view NombreFormato(std::string_view mascara) {
  struct Par {
    std::string_view nombre, mascara;
  };
  static const Par kPares[] = {{"general number", ""},
                               {"standard", "#,##0.00"},
                               {"fixed", "0.00"},
                               {"currency", "$ #,##0.00"},
                               {"percent", "0.00%"},
                               {"short date", "dd/mm/yyyy"},
                               {"long date", "dddd, d \\de mmmm \\de yyyy"},
                               {"short time", "hh:nn"},
                               {"long time", "hh:nn:ss"},
                               {"medium time", "hh:nn"},
                               {"general date", ""}};
  for (const Par& p : kPares) {
    if (mascara.size() != p.nombre.size()) continue;
    bool igual = true;
    for (size_t i = 0; i < mascara.size() && igual; ++i)
      igual = (mascara[i] | 0x20) == p.nombre[i] || mascara[i] == p.nombre[i];
    if (igual) return p.mascara;
  }
  return mascara;
}

std::string FormatoNumero(const Decimal& n, std::string_view mascara, const std::string& general) {
  mascara = NombreFormato(mascara);
  if (mascara.empty()) return general;
  std::vector<std::string> s = Secciones(mascara);
  // The section is chosen by the value before rounding: -0.001 with "0.00;(0.00)" uses the second
  // and gives "(0,00)". An empty section falls back to the first, which then writes the minus
  // itself.
  if (n.negativo && s.size() >= 2 && !s[1].empty()) return FormatoSeccion(n, s[1], false);
  if (n.EsCero() && s.size() >= 3 && !s[2].empty()) return FormatoSeccion(n, s[2], false);
  return FormatoSeccion(n, s[0], true);
}

// Indexed with DiaSemana() - 1, so Sunday must be day 1. The short names below share this order.
const char* const kDias[] = {"domingo", "lunes",   "martes", "miércoles",
                             "jueves",  "viernes", "sábado"};
const char* const kDiasCortos[] = {"dom", "lun", "mar", "mié", "jue", "vie", "sáb"};
const char* const kMeses[] = {"enero",      "febrero", "marzo",     "abril",
                              "mayo",       "junio",   "julio",     "agosto",
                              "septiembre", "octubre", "noviembre", "diciembre"};
const char* const kMesesCortos[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                    "jul", "ago", "sep", "oct", "nov", "dic"};

std::string Dos(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

struct Token {
  char letra;  // d m y h n s a(AM/PM) or 0 for a literal
  // Length of the run of letters. For 'a' it holds the case instead: 1 for capitals, 0 for small
  // letters.
  int cuenta;
  std::string texto;
};

}  // namespace

std::string Regional::Formato(double valor, std::string_view mascara) {
  // Must come before DesdeDoble, which would turn NaN and the infinities into zero.
  if (!std::isfinite(valor)) return TextoDoble(valor);
  return FormatoNumero(DesdeDoble(valor), mascara, TextoDoble(valor));
}

std::string Regional::Formato(TipoImporte valor, std::string_view mascara) {
  return FormatoNumero(DesdeImporte(valor), mascara, valor.Texto());
}

std::string Regional::Formato(int64_t valor, std::string_view mascara) {
  return FormatoNumero(DesdeEntero(valor), mascara, std::to_string(valor));
}

// Works in three passes: split the mask into tokens, settle which "m" are minutes, then write each
// token. The middle pass needs the whole list because it looks at the neighbours on both sides.
std::string Regional::Formato(const Fecha& f, std::string_view mascara) {
  mascara = NombreFormato(mascara);
  if (mascara.empty()) return f.Texto();
  std::vector<Token> tk;
  for (size_t i = 0; i < mascara.size(); ++i) {
    char c = mascara[i];
    char l = static_cast<char>(c | 0x20);
    if (c == '\\' && i + 1 < mascara.size()) {
      tk.push_back({0, 0, std::string(1, mascara[++i])});
    } else if (c == '"') {
      size_t fin = mascara.find('"', i + 1);
      if (fin == std::string_view::npos) fin = mascara.size();
      tk.push_back({0, 0, std::string(mascara.substr(i + 1, fin - i - 1))});
      i = fin;
    } else if ((l == 'a') && mascara.substr(i).size() >= 5 &&
               (mascara.substr(i, 5) == "AM/PM" || mascara.substr(i, 5) == "am/pm")) {
      tk.push_back({'a', c == 'A' ? 1 : 0, {}});
      i += 4;
    } else if (l == 'd' || l == 'm' || l == 'y' || l == 'h' || l == 'n' || l == 's') {
      int k = 1;
      while (i + 1 < mascara.size() && (mascara[i + 1] | 0x20) == l) ++i, ++k;
      tk.push_back({l, k, {}});
    } else {
      tk.push_back({0, 0, std::string(1, c)});
    }
  }
  // "m" right after an hour or right before seconds means minutes.
  for (size_t i = 0; i < tk.size(); ++i) {
    // Three or more letters ask for a month name, so they are never minutes.
    if (tk[i].letra != 'm' || tk[i].cuenta > 2) continue;
    char antes = 0, despues = 0;
    // Literals are skipped, so the ":" in "hh:mm" does not hide the hour. In "dd/mm/yyyy hh:mm"
    // the first "mm" sits between day and year and stays the month, while the second follows the
    // hour and becomes minutes.
    for (size_t j = i; j-- > 0;)
      if (tk[j].letra) {
        antes = tk[j].letra;
        break;
      }
    for (size_t j = i + 1; j < tk.size(); ++j)
      if (tk[j].letra) {
        despues = tk[j].letra;
        break;
      }
    if (antes == 'h' || despues == 's') tk[i].letra = 'n';
  }
  bool doceHoras = false;
  // Looked up before writing, because AM/PM usually comes after the hour that it changes.
  for (const Token& t : tk) doceHoras = doceHoras || t.letra == 'a';
  std::string r;
  for (const Token& t : tk) {
    switch (t.letra) {
      case 0:
        r += t.texto;
        break;
      case 'd':
        if (t.cuenta == 1)
          r += std::to_string(f.Dia());
        else if (t.cuenta == 2)
          r += Dos(f.Dia());
        else if (t.cuenta == 3)
          r += kDiasCortos[f.DiaSemana() - 1];
        else if (t.cuenta == 4)
          r += kDias[f.DiaSemana() - 1];
        else
          r += f.TextoFecha();
        break;
      case 'm':
        if (t.cuenta == 1)
          r += std::to_string(f.Mes());
        else if (t.cuenta == 2)
          r += Dos(f.Mes());
        else if (t.cuenta == 3)
          r += kMesesCortos[f.Mes() - 1];
        else
          r += kMeses[f.Mes() - 1];
        break;
      case 'y':
        if (t.cuenta <= 2)
          r += Dos(f.Anio() % 100);
        else
          r += std::to_string(f.Anio());
        break;
      case 'h': {
        int h = f.Hora();
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        if (doceHoras) h = h % 12 == 0 ? 12 : h % 12;
        r += t.cuenta == 1 ? std::to_string(h) : Dos(h);
        break;
      }
      case 'n':
        r += t.cuenta == 1 ? std::to_string(f.Minuto()) : Dos(f.Minuto());
        break;
      case 's':
        r += t.cuenta == 1 ? std::to_string(f.Segundo()) : Dos(f.Segundo());
        break;
      case 'a':
        r += f.Hora() < 12 ? (t.cuenta ? "AM" : "am") : (t.cuenta ? "PM" : "pm");
        break;
    }
  }
  return r;
}

std::string Regional::Formato(const Variant& v, std::string_view mascara) {
  switch (v.Tipo()) {
    case Variant::Empty:
    case Variant::Null:
      return {};
    case Variant::Boolean:
      return v.ComoTexto();
    case Variant::Integer:
      return Formato(v.ComoEntero(), mascara);
    case Variant::Double:
      return Formato(v.ComoDoble(), mascara);
    case Variant::Money:
      return Formato(v.ComoImporte(), mascara);
    case Variant::Date:
      return Formato(v.ComoFecha(), mascara);
    case Variant::Text: {
      const std::string& t = v.ComoTexto();
      // LeeDecimal reads a blank text as zero, so without the Recorta test a blank would be
      // formatted as a number. Numbers are tried before dates, and the original text serves as the
      // result when the mask is empty.
      if (auto n = LeeDecimal(t); n && !Recorta(t).empty()) return FormatoNumero(*n, mascara, t);
      if (auto f = Fecha::Lee(t)) return Formato(*f, mascara);
      return t;
    }
  }
  return {};
}

std::string Regional::TextoDoble(double valor) {
  if (std::isnan(valor)) return "NaN";
  if (std::isinf(valor)) return valor < 0 ? "-Inf" : "Inf";
  // Also covers negative zero, which would otherwise come out as "-0".
  if (valor == 0) return "0";
  char buf[64];
  // Fifteen digits hide binary noise: 0.1 + 0.2 gives "0,3". The buffer is ample for that many
  // digits plus sign, point and exponent.
  auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::general, 15);
  std::string s(buf, r.ptr);
  for (char& c : s) {
    if (c == '.') c = SeparadorDecimal();
    if (c == 'e') c = 'E';
  }
  return s;
}

std::optional<double> Regional::LeeDoble(std::string_view texto) {
  bool negativo;
  uint64_t valor;
  int decimales, digitos;
  // Exact integers over an exact power of ten: the division rounds as the
  // general reader does.
  if (LeeSimple(texto, negativo, valor, decimales, digitos) && digitos <= 15) {
    // Keeps "-0" from giving a negative zero, in line with the general reader, where Normaliza
    // drops the sign.
    if (valor == 0) return 0.0;
    static constexpr double kPotencias[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,
                                            1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13,
                                            1e14, 1e15, 1e16, 1e17, 1e18};
    // Fifteen digits stay below 2^53 and these powers of ten are exact doubles, so the division is
    // the only rounding. "12,5" is 125 / 10.
    const double d = static_cast<double>(valor) / kPotencias[decimales];
    return negativo ? -d : d;
  }
  auto n = LeeDecimal(texto);
  if (!n) return std::nullopt;
  return ADoble(*n);
}

std::optional<TipoImporte> Regional::LeeImporte(std::string_view texto) {
  bool negativo;
  uint64_t valor;
  int decimales, digitos;
  // The second test counts the digits after scaling to four decimals, so `valor` stays below 10^18
  // and fits int64_t. LeeSimple must come first in the condition, as the counts may be unset when
  // it fails.
  if (LeeSimple(texto, negativo, valor, decimales, digitos) && decimales <= 4 &&
      digitos + (4 - decimales) <= 18) {
    // "12,5" arrives as 125 with one decimal and is multiplied by ten three times, giving 125000
    // ten-thousandths.
    for (int k = decimales; k < 4; ++k) valor *= 10;
    const auto raw = static_cast<int64_t>(valor);
    return TipoImporte::FromRaw(negativo ? -raw : raw);
  }
  auto n = LeeDecimal(texto);
  if (!n) return std::nullopt;
  auto raw = AEntero(*n, 4, static_cast<uint64_t>(INT64_MAX));
  // Text that is not a number returns nullopt above. A real number that is too large throws
  // instead, so callers can tell the two cases apart.
  if (!raw) throw ErrorEjecucion(errnum::Overflow, "Desbordamiento", "TipoImporte");
  return TipoImporte::FromRaw(*raw);
}

std::optional<int64_t> Regional::LeeEntero(std::string_view texto) {
  auto n = LeeDecimal(texto);
  if (!n) return std::nullopt;
  // Scale 0 rounds to whole units: "3,5" gives 4. Unlike LeeImporte, a number out of range is not
  // told apart from a text that is no number.
  return AEntero(*n, 0, static_cast<uint64_t>(INT64_MAX));
}
