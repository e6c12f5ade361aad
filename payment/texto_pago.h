// Small text helpers of the payment folder's forms and classes (the till
// count, cash movements, card issuers and the card and currency dialogs):
// one definition each, taken with `using` where a file needs them.
#pragma once

#include <string>
#include <string_view>

class Variant;

namespace texto_pago {

// Blanks, tabs and line ends trimmed at both ends (a box's text, a value
// read from a column).
std::string Recorta(std::string_view t);
// Equal without regard to case, on every letter (ñ and accented ones too).
bool Igual(std::string_view a, std::string_view b);
// A column's value as trimmed text ("" for a null).
std::string Texto(const Variant& v);

}  // namespace texto_pago
