// Bar codes of the benchmarks' synthetic catalogues: EAN-13 with its check
// digit, the bar code of article number i, and a scale label.
#pragma once

#include <cstdio>
#include <string>

// The look-ups' scale-label settings (their own header names a routine that
// clashes with the voucher arithmetic's program role in one unit).
extern std::string gTipoEAN;
extern std::string gDecimalesEAN;

// The twelve digits and their EAN-13 check digit.
inline std::string Ean(const std::string& doce) {
  int s = 0;
  for (size_t i = 0; i < 12; ++i) s += (doce[i] - '0') * (i % 2 == 0 ? 1 : 3);
  return doce + std::to_string((10 - s % 10) % 10);
}
// The bar code of article number i.
inline std::string Barra(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "779%09d", i);
  return Ean(b);
}
// A weight label of article i (a five-digit key, 10000 to 99999) and `gramos`.
inline std::string Etiqueta(int i, int gramos) {
  char b[16];
  std::snprintf(b, sizeof b, "20%05d%05d", i, gramos);
  return Ean(b);
}
// The scale-label layout the labels above follow (check digit, five digits
// of article, the amount with two decimals), set once for the session.
inline void UsaEtiquetasDeBalanza() {
  static const bool hecho = [] {
    gTipoEAN = "0CCCCCPPPPP";
    gDecimalesEAN = "2";
    return true;
  }();
  (void)hecho;
}
