// The two session helpers the voucher arithmetic calls for texts: the
// amount formatting of the settings (decimals argument as the system uses
// it) and the reading of a worked time typed as hours and minutes.
#pragma once

#include <string>
#include <string_view>

// Formats the amount text `importe` the way amounts are shown and stored:
//   decimales N > 0: N decimals; -1: `configurados` (the "CantidadDecimales"
//   setting), or the currency digits (2) when that is 0; 0: the currency
//   digits; -2: none; -3: the text comes back unchanged.
// The value, read as an amount, is rounded half to even to that many
// decimals and written with the regional separators, with thousands
// separators when `miles`; without decimals no trailing separator is left.
std::string FormatoImporteVoucher(std::string_view importe, int decimales, bool miles,
                                  int configurados);

// Minutes of a worked time written "h:mm" (hours before the first ":",
// minutes after it, each its leading number) or as whole hours.
double MinutosDeHoras(std::string_view texto);
