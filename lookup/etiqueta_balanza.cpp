// Scale label decoding; see etiqueta_balanza.h.
#include "lookup/etiqueta_balanza.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"

namespace {

// The label's characters, one element per character (a 12-character label
// may hold letters, even accented ones).
std::vector<std::string> Caracteres(std::string_view texto) {
  std::vector<std::string> out;
  for (size_t i = 0; i < texto.size();) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + n > texto.size()) n = 1;
    out.emplace_back(texto.substr(i, n));
    i += n;
  }
  return out;
}

std::string Une(const std::vector<std::string>& c, size_t desde = 0) {
  std::string out;
  for (size_t i = desde; i < c.size(); ++i) out += c[i];
  return out;
}

// n characters from 1-based position p (shorter when the text ends first).
std::string Medio(const std::vector<std::string>& c, size_t p, size_t n) {
  std::string out;
  for (size_t i = p - 1; i < c.size() && i < p - 1 + n; ++i) out += c[i];
  return out;
}

std::string_view Recorta(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The whole text reads as a number: blanks around it and a leading minus allowed.
bool EsNumerico(std::string_view s) {
  s = Recorta(s);
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool SoloDigitos(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Empieza(std::string_view s, std::string_view prefijo) {
  return s.substr(0, prefijo.size()) == prefijo;
}

enum class Destino { Ninguno, Precio, Cantidad };
enum class Signo { Ninguno, Ambos, SoloCantidad, Cantidad };

struct Fila {
  const char* mascara;
  int desdeCodigo;  // offset added to o
  int largoCodigo;
  int desdeCampo;  // offset added to o; -1: no field
  int largoCampo;
  bool milesimos;  // divided by 1000 instead of the decimals' divisor
  Destino destino;
  Signo signo;
  bool soloConLargo;    // reads and cuts only for 12 or 13 characters
  bool codigoNumerico;  // the code is read as a number and written back whole
};

// The mask rows, in the order they are compared.
constexpr std::array<Fila, 16> kFilas{{
    {"2CCCCCTTTTTT0", 0, 5, 5, 6, false, Destino::Precio, Signo::Ambos, true, false},
    {"0CCCCCTTTTT", 1, 5, 6, 5, false, Destino::Precio, Signo::Ambos, true, false},
    {"CCCCCTTTTTT", 0, 5, 5, 6, false, Destino::Precio, Signo::Ambos, true, false},
    {"CCCC0TTTTTT", 0, 4, -1, 0, false, Destino::Ninguno, Signo::SoloCantidad, false, false},
    {"CCCCCCTTTTT", 0, 6, 6, 5, false, Destino::Precio, Signo::SoloCantidad, false, false},
    {"CCCCC0PPPPP", 0, 5, 6, 5, true, Destino::Cantidad, Signo::Cantidad, false, false},
    {"CCCCC0QQQQQ", 0, 5, -1, 0, false, Destino::Ninguno, Signo::Ninguno, false, false},
    {"CCCCCCPPPPP", 0, 6, 6, 5, true, Destino::Cantidad, Signo::Cantidad, false, false},
    {"CCCCCTTTTT", 1, 5, 6, 5, false, Destino::Precio, Signo::SoloCantidad, false, false},
    {"CCCCTTTTT", 2, 4, 6, 5, false, Destino::Precio, Signo::SoloCantidad, false, false},
    {"CCCCCCQQQQQ", 0, 6, 6, 5, false, Destino::Cantidad, Signo::Cantidad, false, true},
    {"00CCCCPPPPP", 2, 4, 6, 5, true, Destino::Cantidad, Signo::Cantidad, false, false},
    {"00CCCCQQQQQ", 2, 4, 6, 5, false, Destino::Cantidad, Signo::Cantidad, false, false},
    {"0CCCCCPPPPP", 1, 5, 6, 5, true, Destino::Cantidad, Signo::Cantidad, false, false},
    {"0CCCCCQQQQQ", 1, 5, 6, 5, false, Destino::Cantidad, Signo::Cantidad, false, false},
    {"CCCCCPPPPPP", 1, 5, 6, 5, true, Destino::Cantidad, Signo::Cantidad, false, false},
}};

}  // namespace

double EtiquetaBalanza::Divisor(std::string_view decimales) {
  decimales = Recorta(decimales);
  int n = 0;
  size_t i = 0;
  bool hay = false;
  while (i < decimales.size() && decimales[i] >= '0' && decimales[i] <= '9' && n < 100) {
    n = n * 10 + (decimales[i] - '0');
    hay = true;
    ++i;
  }
  if (!hay) n = 0;
  if (n < 0 || n > 4) n = 2;
  static constexpr double kDivisores[] = {1, 10, 100, 1000, 10000};
  return kDivisores[n];
}

EtiquetaBalanza::Resultado EtiquetaBalanza::Decodifica(std::string& Codigo, double& Cantidad,
                                                       TipoImporte& Precio,
                                                       std::string_view mascara,
                                                       std::string_view decimales) {
  Resultado r;
  std::vector<std::string> c = Caracteres(Codigo);
  const std::string_view recortado = Recorta(Codigo);
  const size_t largo = c.size();
  const size_t largoRecortado = Utf8Largo(recortado);

  // 1. Label test.
  const bool numerico = EsNumerico(Codigo);
  const bool etiqueta = (largo == 13 && Empieza(Codigo, "2") && numerico) ||
                        (largo == 14 && Empieza(Codigo, "-2") && numerico) ||
                        (largoRecortado == 13 && Empieza(Codigo, "-0") && numerico) ||
                        (largoRecortado == 13 && Empieza(Codigo, "0") && numerico) ||
                        largoRecortado == 12;
  if (!etiqueta) return r;
  r.EsEtiqueta = true;

  // 2. Offset and sign, each test on the text as the one before left it.
  size_t o = 2;
  int16_t s = 1;
  auto largoR = [&] { return Utf8Largo(Recorta(Une(c))); };
  auto empiezaCon = [&](const char* p) { return !c.empty() && c[0] == p; };
  if (largoR() == 13 && empiezaCon("-")) {
    c.erase(c.begin());
    o = 1;
    s = -1;
  }
  if (largoR() == 13 && empiezaCon("0")) o = 2;
  if (largoR() == 14 && empiezaCon("-")) {
    c.erase(c.begin());
    o = 2;
    s = -1;
  }
  if (c.size() == 12) o = 1;

  // 3. Decoding by the mask.
  const Fila* fila = nullptr;
  if (!mascara.empty())
    for (const Fila& f : kFilas)
      if (IgualesSinCaso(mascara, f.mascara)) {
        fila = &f;
        break;
      }
  // The price rows cut only labels of 12 or 13 characters; on any other
  // length (blanks around the label) the code stays and only the sign applies.
  const bool conLargo = c.size() == 12 || c.size() == 13;
  const bool leeCampo = fila && fila->desdeCampo >= 0 && (!fila->soloConLargo || conLargo);
  std::string campo;
  if (leeCampo) {
    size_t desde = o + static_cast<size_t>(fila->desdeCampo);
    size_t n = static_cast<size_t>(fila->largoCampo);
    // "CCCCCTTTTTT" reads six amount digits from a 12-character label and
    // five (after the fixed digit) from a 13-character one.
    if (std::string_view(fila->mascara) == "CCCCCTTTTTT" && c.size() == 13) {
      desde = o + 6;
      n = 5;
    }
    campo = Medio(c, desde, n);
    // A weight or amount that is not all digits (a sign, letters, blanks, an
    // exponent) is no scale label's: the text is left whole, to be looked up
    // as a code, so a mistyped code never becomes a line of a wrong weight.
    if (!SoloDigitos(campo)) return Resultado{};
  }
  // The code part of "CCCCCCQQQQQ" is read as a number: one that is not is
  // a type error, which goes up to the caller's error handling and makes no
  // line. It is raised before any argument changes.
  if (fila && fila->codigoNumerico &&
      !EsNumerico(Medio(c, o + static_cast<size_t>(fila->desdeCodigo),
                        static_cast<size_t>(fila->largoCodigo))))
    throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos",
                         "DecodificaEtiquetaBalanza");
  Codigo = Une(c);
  r.Signo = s;
  if (!fila) return r;

  // The sign column of the row: the quantity, and the price where the row says so.
  auto aplicaSigno = [&] {
    switch (fila->signo) {
      case Signo::Ambos:
        Cantidad = s;
        Precio = Precio * static_cast<double>(s);
        break;
      case Signo::SoloCantidad:
        Cantidad = s;
        break;
      case Signo::Cantidad:
        Cantidad = Cantidad * s;
        break;
      case Signo::Ninguno:
        break;
    }
  };
  if (fila->soloConLargo && !conLargo) {
    aplicaSigno();
    return r;
  }

  double valor = 0;
  if (leeCampo) {
    const double divisor = fila->milesimos ? 1000.0 : Divisor(decimales);
    valor = gUtil().TextoAMoneda(campo).ToDouble() / divisor;
  }
  std::string codigo =
      Medio(c, o + static_cast<size_t>(fila->desdeCodigo), static_cast<size_t>(fila->largoCodigo));
  if (fila->codigoNumerico) {
    std::string_view sin = Recorta(codigo);
    const bool negativo = sin.front() == '-';
    if (negativo) sin.remove_prefix(1);
    const size_t nz = sin.find_first_not_of('0');
    codigo =
        nz == std::string_view::npos ? "0" : (negativo ? "-" : "") + std::string(sin.substr(nz));
  }
  Codigo = codigo;
  r.Decodificada = true;
  r.CampoEnCero = leeCampo && valor == 0;

  if (fila->destino == Destino::Precio) Precio = TipoImporte::FromDouble(valor);
  if (fila->destino == Destino::Cantidad) Cantidad = valor;
  aplicaSigno();
  return r;
}
