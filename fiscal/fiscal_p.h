// Small helpers shared by the fiscal printer's routines (private to fiscal/).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/tipo_importe.h"
#include "platform/variant.h"

namespace fiscal_p {

// Printer models the routines tell apart.
inline constexpr const char* kP320 = "HASAR SMH/P-320F";
inline constexpr const char* kPL23 = "HASAR SMH/PL-23F";
inline constexpr const char* kP715 = "HASAR SMH/P-715F";
inline constexpr const char* kPT272 = "HASAR SMH/PT-272F";
inline constexpr const char* kP441 = "HASAR SMH/P-441F";

// The trimmed model of this computer's printer record.
std::string ModeloImpresora();
// Whether the trimmed model is one of `modelos` (without regard to case).
bool ModeloEs(std::initializer_list<const char*> modelos);

// The port number of a port text "COMn": the number that the text holds from
// its fourth character on. When that is 0 (blank, "COM0", "COMX") the
// operator is warned that COM1 is used and the result is 1. With `estricto`
// a number followed by anything else ("COM3X") throws a type mismatch.
long NumeroDePuerto(const std::string& puerto, bool estricto);

// The plain text of a number value with "." as the decimal point ("12.5",
// "-3"); Null and Empty give "".
std::string TextoPunto(const Variant& valor);
std::string TextoPunto(TipoImporte valor);
// A number text read as a four-decimal amount (ClsUtiles::TextoAMoneda).
TipoImporte Moneda(std::string_view texto);
// A stored amount as the number it is. Through its text with a point, an
// amount kept with three decimals (853.337) would read as thousands (853337).
TipoImporte ImporteDe(const Variant& valor);

// `x` rounded to `decimales` decimals (0..4) half away from zero, as the
// fiscal printer and the entries' SQL ROUND take a cent: 1.150,785 is
// 1.150,79.
TipoImporte RedondeaLejos(TipoImporte x, int decimales);
// `a` times `b` worked in full and rounded once, half away from zero, to
// `decimales` decimals: a dollar amount at its rate, to the peso cent.
TipoImporte ProductoLejos(TipoImporte a, TipoImporte b, int decimales);

}  // namespace fiscal_p
