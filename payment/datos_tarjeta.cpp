// Card values; see datos_tarjeta.h.
#include "payment/datos_tarjeta.h"

#include <cctype>

namespace datos_tarjeta {

namespace {

// The cast keeps std::isdigit defined: a byte of an accented letter can be a negative char, which
// the function must not be given.
bool EsDigito(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::string_view Recorta(std::string_view t) {
  const size_t a = t.find_first_not_of(" \t\r\n");
  // Blank text has to leave here, because substr with npos as its start throws.
  if (a == std::string_view::npos) return {};
  return t.substr(a, t.find_last_not_of(" \t\r\n") - a + 1);
}

bool SoloDigitos(std::string_view t) {
  if (t.empty()) return false;
  for (char c : t)
    if (!EsDigito(c)) return false;
  return true;
}

bool EsSeparador(char c) { return c == '&' || c == '^'; }

}  // namespace

bool EsBanda(std::string_view texto) {
  const std::string_view t = Recorta(texto);
  return t.size() >= 2 && t[0] == '%' && (t[1] == 'b' || t[1] == 'B');
}

// EsBanda guarantees two characters after trimming, so substr(2) cannot throw. "%B12&ANA&99" gives
// numero "12" and titular "ANA"; "%B12&ANA" gives the number with an empty titular.
std::optional<Banda> LeeBanda(std::string_view texto) {
  if (!EsBanda(texto)) return std::nullopt;
  const std::string_view r = Recorta(texto).substr(2);
  size_t sep = 0;
  while (sep < r.size() && !EsSeparador(r[sep])) ++sep;
  if (sep >= r.size()) return std::nullopt;  // no separator: the read is not whole
  const std::string_view numero = Recorta(r.substr(0, sep));
  if (numero.size() < 2) return std::nullopt;
  Banda b;
  b.numero = std::string(numero);
  const std::string_view resto = r.substr(sep + 1);
  size_t fin = 0;
  while (fin < resto.size() && !EsSeparador(resto[fin])) ++fin;
  // Without a second separator the rest is data, not a name.
  if (fin < resto.size()) b.titular = std::string(Recorta(resto.substr(0, fin)));
  return b;
}

// On a bad character `numero` keeps the digits read so far ("12a" leaves "12"), so it counts only
// when the message is empty.
std::string ValidaNumero(std::string_view texto, std::string& numero) {
  numero.clear();
  for (char c : Recorta(texto)) {
    if (c == ' ' || c == '-') continue;
    if (!EsDigito(c)) return "El número de tarjeta sólo puede tener dígitos.";
    numero += c;
  }
  if (numero.size() < 13 || numero.size() > 19)
    return "El número de tarjeta debe tener entre 13 y 19 dígitos.";
  return {};
}

std::string Enmascara(std::string_view numero) {
  const std::string_view t = Recorta(numero);
  if (t.size() < 13 || !SoloDigitos(t)) return std::string(t);
  std::string m(t);
  // With 16 digits this masks indexes 6 to 11, with 13 only 6 to 8.
  for (size_t i = 6; i + 4 < m.size(); ++i) m[i] = '*';
  return m;
}

bool EsEnmascarado(std::string_view texto) {
  const std::string_view t = Recorta(texto);
  if (t.size() < 13 || t.size() > 19) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    // This is the same window as in Enmascara; the two must change together.
    const bool oculto = i >= 6 && i + 4 < t.size();
    if (oculto ? t[i] != '*' : !EsDigito(t[i])) return false;
  }
  return true;
}

}  // namespace datos_tarjeta
