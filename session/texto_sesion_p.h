// Small text helpers of the session module (private to session/): Trim,
// InStr with text comparison and Val, which the settings
// load, the parameter line and the formatting rules are written in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace texto_sesion {

// The text without the blanks (spaces) at both ends; tabs are kept, as Trim did.
std::string Recorta(std::string_view texto);
// Byte position of the first `buscado` at or after `desde`, without regard
// to case (ASCII and Latin-1 letters); npos when there is none. An empty
// `buscado` is found at `desde`.
size_t PosicionSinCaso(std::string_view texto, std::string_view buscado, size_t desde = 0);
// The leading number of a text, as Val reads it: blanks and
// tabs are skipped anywhere, then an optional sign, digits, an optional "."
// with decimals and an optional exponent; anything else ends the number.
// 0 when the text does not start with a number. Unlike the data layer's
// reading (0 out of range), a number beyond a double is infinite, so that
// the settings it reads become the overflow error.
double ValorNumerico(std::string_view texto);
// The leading number rounded half to even to a 16-bit integer (CInt of
// Val). Throws ErrorEjecucion(errnum::Overflow) outside
// -32768..32767.
int16_t EnteroCorto(std::string_view texto);
// The leading number without its fraction, as a 32-bit whole number (a
// stored control value, a form position). Throws
// ErrorEjecucion(errnum::Overflow) outside the 32-bit range.
int32_t EnteroLargo(std::string_view texto);

}  // namespace texto_sesion
