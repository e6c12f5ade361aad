#include "voucher/formato_voucher.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/cls_utiles.h"
#include "platform/regional.h"

namespace {
// An amount already rounded to `d` decimals, written with the decimal comma,
// exactly `d` decimals and no thousands separators (what the mask
// "############0." followed by d zeros writes). No sign for zero.
std::string SinSeparadores(TipoImporte valor, int d) {
  int64_t raw = valor.Raw();
  bool negativo = raw < 0;
  uint64_t u = negativo ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  uint64_t entero = u / TipoImporte::kEscala, fraccion = u % TipoImporte::kEscala;
  std::string texto = std::to_string(entero);
  if (d > 0) {
    char cuatro[5];
    std::snprintf(cuatro, sizeof cuatro, "%04llu", static_cast<unsigned long long>(fraccion));
    texto += Regional::SeparadorDecimal();
    for (int i = 0; i < d; ++i) texto += i < 4 ? cuatro[i] : '0';
  }
  if (negativo && u != 0) texto.insert(texto.begin(), '-');
  return texto;
}
}  // namespace

std::string FormatoImporteVoucher(std::string_view importe, int decimales, bool miles,
                                  int configurados) {
  if (decimales == -3) return std::string(importe);
  int d = decimales == -1 ? configurados : decimales;
  if (d == 0) d = Regional::DigitosMoneda();
  if (decimales == -2) d = 0;
  TipoImporte valor = gUtil().TextoAMoneda(importe).Redondea(d);
  if (!miles) return SinSeparadores(valor, d < 0 ? 0 : d);
  std::string mascara = "###,###,###,###0.";
  mascara.append(static_cast<size_t>(d < 0 ? 0 : d), '0');
  std::string texto = Regional::Formato(valor, mascara);
  if (d <= 0 && !texto.empty() && (texto.back() == '.' || texto.back() == ','))
    texto.pop_back();
  return texto;
}

namespace {
// The leading number of a text, as the original's Val: blanks skipped, a
// sign, digits and one "." as the decimal point; 0 when no number starts it.
double NumeroInicial(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  std::string n;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) n += t[i++];
  bool punto = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      n += c;
    } else if (c == '.' && !punto) {
      punto = true;
      n += c;
    } else {
      break;
    }
  }
  return std::strtod(n.c_str(), nullptr);
}
}  // namespace

double MinutosDeHoras(std::string_view texto) {
  size_t dos = texto.find(':');
  if (dos == std::string_view::npos) return NumeroInicial(texto) * 60;
  return NumeroInicial(texto.substr(0, dos)) * 60 + NumeroInicial(texto.substr(dos + 1));
}
