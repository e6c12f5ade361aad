// EleccionComprobante: what the operator chose in the voucher picker, as a
// value. The picker (loaders/consulta_comprobantes.h) fills it; the sales
// screen's look-ups and the load toolbar read it.
//
// `NroComprobante` is the chosen voucher's key (point of sale, number and
// letter, 13 characters), or for a purchase order picker the keys of every
// ticked order joined by ","; empty when nothing was chosen (the picker was
// cancelled, closed, or accepted with no row). `IdComplemento` and
// `Proveedor` hold what the row kind gives (see the picker), else empty.
#pragma once

#include <string>
#include <vector>

struct [[nodiscard]] EleccionComprobante {
  std::string NroComprobante;
  std::string IdComplemento;
  std::string Proveedor;

  // Whether a voucher was chosen.
  [[nodiscard]] bool Elegido() const { return !NroComprobante.empty(); }

  // The keys chosen, one per voucher (several only for ticked purchase orders).
  [[nodiscard]] std::vector<std::string> Claves() const {
    std::vector<std::string> claves;
    std::string actual;
    for (char c : NroComprobante) {
      if (c == ',') {
        if (!actual.empty()) claves.push_back(actual);
        actual.clear();
      } else {
        actual += c;
      }
    }
    if (!actual.empty()) claves.push_back(actual);
    return claves;
  }

  // The complement as a number: an empty or non-numeric text counts as 0.
  [[nodiscard]] int Complemento() const {
    int n = 0;
    for (char c : IdComplemento) {
      if (c == ' ') continue;
      if (c < '0' || c > '9') return 0;
      n = n * 10 + (c - '0');
      if (n > 1000000) return 0;
    }
    return n;
  }
};
