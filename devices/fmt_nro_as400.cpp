// The fixed-width number text.
#include "devices/fmt_nro_as400.h"

#include <cmath>

#include "platform/regional.h"
#include "platform/texto_comun.h"

namespace {

// The number at the start of `t` as Val reads it: blanks
// skipped, an optional sign, digits, a point and digits; 0 when none.
double Val(const std::string& t, bool& negativo) {
  // The scan never fails: it stops at the first character that does not fit, so "12abc" gives 12
  // and an empty text gives 0.
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  negativo = false;
  // The sign is only reported through `negativo`; the value returned is always a magnitude. That
  // lets the caller keep the "-" of a text whose integer part is 0.
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
  double v = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') v = v * 10 + (t[i++] - '0');
  if (i < t.size() && t[i] == '.') {
    double escala = 0.1;
    for (++i; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, escala /= 10)
      v += (t[i] - '0') * escala;
  }
  return v;
}

std::string Enteros(double valor, bool negativo, int enteros) {
  // A width of 0 or less counts as 1, so the mask always holds at least one zero.
  const std::string mascara(static_cast<size_t>(enteros > 0 ? enteros : 1), '0');
  return (negativo ? "-" : "") + Regional::Formato(std::fabs(valor), mascara);
}

}  // namespace

std::string FmtNroAS400::FormateaNumeroFijo(const std::string& numero, int16_t enteros,
                                            int16_t decimales) {
  const char separador = Regional::SeparadorDecimal() == ',' ? ',' : '.';
  const size_t p = numero.find(separador);
  const size_t d = decimales > 0 ? static_cast<size_t>(decimales) : 0;
  bool negativo = false;
  std::string parteEntera, parteDecimal;
  if (p != std::string::npos) {
    // `negativo` is passed on even when the integer part is 0, so "-0,5" keeps its sign.
    const double v = std::trunc(Val(numero.substr(0, p), negativo));
    parteEntera = Enteros(v, negativo, enteros);
    parteDecimal = Recorta(numero.substr(p + 1), kEspaciosYTabs);
    if (parteDecimal.size() < d) {
      parteDecimal += std::string(d - parteDecimal.size(), '0');
    } else {
      // The decimals are handled as characters, never as a number: with 2 decimals "5" is padded
      // to "50" and "239" is cut to "23".
      parteDecimal = parteDecimal.substr(0, d);
    }
  } else {
    // With a decimal comma in force, a text with a point lands here, so "2.5" is read as 2.5 and
    // gives 3 units.
    const double v = Val(numero, negativo);
    const double redondeado = std::floor(v + 0.5);  // half away from zero, as Format did
    parteEntera = Enteros(redondeado, negativo && redondeado != 0, enteros);
    parteDecimal = std::string(d, '0');
  }
  return parteEntera + Recorta(parteDecimal, kEspaciosYTabs);
}
