// CajonDinero: the cash drawer that the totals screen opens when a voucher
// is accepted with payment lines. The drawer hangs from the fiscal printer;
// the program installs the opener (the fiscal printer's, or none when the
// point of sale has no printer), and without one nothing opens.
//
// A drawer that does not open never stops a sale: any failure of the
// opener is passed over.
#pragma once

#include <functional>

class CajonDinero {
 public:
  // Installs the opener (empty: none) and returns the previous one.
  static std::function<void()> Fija(std::function<void()> abre);
  // Opens the drawer, ignoring every failure.
  static void Abre();
};
