// Regional: the computer's regional settings as the system expects them,
// fixed to Argentina and never taken from the process locale: decimal comma,
// thousands point, day-month-year dates, two currency digits.
//
// Formatting follows the Format masks the system writes.
//  Numbers: "0" a digit always shown, "#" a digit shown when significant,
//    "." the decimal separator (written ","), "," between integer placeholders
//    turns on thousands grouping (written "."), "%" multiplies by 100, "\x"
//    and "..." are literals, any other character is copied. Up to three
//    sections "positive;negative;zero". Rounding to the mask's decimals is
//    half away from zero, as Format rounds; round first with
//    TipoImporte::Redondea where half to even is wanted. A value that rounds
//    to zero is written without a sign. Named formats: "General Number",
//    "Standard", "Fixed", "Currency", "Percent", "Short Date", "Long Date",
//    "Short Time", "Long Time", "General Date".
//    Examples: 1234.5 with "###,###,##0.00" gives "1.234,50"; with
//    "############0." gives "1235,"; 0.5 with "#####.00" gives ",50".
//  Dates: d dd ddd dddd (day, two digits, short and long Spanish weekday),
//    m mm mmm mmmm (month; after h or before s it means minutes), yy yyyy,
//    h hh (0-23), n nn (minutes), s ss, "/" and ":" as themselves, AM/PM.
//
// Reading numbers (LeeDoble, LeeImporte, LeeEntero):
//  - blanks (space, tab, no-break space) around the text are ignored; an
//    empty or blank text reads as 0;
//  - an optional sign "+" or "-" first (blanks may follow it), digits with
//    optional separators, an optional exponent "E[+-]digits";
//  - separators: when both "." and "," occur, the last kind to occur is the
//    decimal separator and the other kind is grouping ("1.234,56" and
//    "1,234.56" are both 1234,56); a single "," is the decimal separator
//    ("1234,56", and "1,234" is 1,234); a single "." is a decimal point
//    ("1234.56", "1.5", "0.125") except where it groups thousands the way
//    amounts without decimals are written here: one to three digits, not
//    starting with 0, a point and exactly three digits ("1.234" is 1234, so
//    the texts written with the mask "#,##0" read back); when one kind occurs
//    several times and the other not at all, they are grouping ("1.234.567"
//    is 1234567); a decimal separator that occurs twice with the other kind
//    present is not a number; grouping separators follow one to three digits
//    and separate groups of exactly three ("12,5,3" is not a number);
//  - leading zeros are allowed; anything else (letters, a second sign, blanks
//    inside) makes the text not a number: nullopt, never a partial value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fecha.h"
#include "platform/tipo_importe.h"

class Variant;

class Regional {
 public:
  static constexpr char SeparadorDecimal() { return ','; }
  static constexpr char SeparadorMiles() { return '.'; }
  static constexpr char SeparadorFecha() { return '/'; }
  static constexpr char SeparadorHora() { return ':'; }
  static constexpr int DigitosMoneda() { return 2; }
  static constexpr std::string_view FormatoFechaCorta() { return "dd/mm/yyyy"; }

  // Number formatting with a mask. The amount and integer forms are exact.
  static std::string Formato(double valor, std::string_view mascara);
  static std::string Formato(TipoImporte valor, std::string_view mascara);
  static std::string Formato(int64_t valor, std::string_view mascara);
  static std::string Formato(int valor, std::string_view mascara) {
    return Formato(static_cast<int64_t>(valor), mascara);
  }
  // Date formatting with a mask; an empty mask gives Fecha::Texto().
  static std::string Formato(const Fecha& valor, std::string_view mascara);
  // A value of any kind: numbers and dates by their kind, Null and Empty
  // give "", a text that reads as a number is formatted as one, else as is.
  static std::string Formato(const Variant& valor, std::string_view mascara);

  // The text of a double: up to 15 significant digits, decimal
  // comma, exponent form past that ("1E+16", "1E-05").
  static std::string TextoDoble(double valor);

  // Number reading as described above.
  static std::optional<double> LeeDoble(std::string_view texto);
  // More than four decimals are rounded half to even. Throws
  // ErrorEjecucion(errnum::Overflow) for a number outside the money range.
  static std::optional<TipoImporte> LeeImporte(std::string_view texto);
  // Decimals are rounded half to even (2,5 gives 2). nullopt also when the
  // number does not fit 64 bits.
  static std::optional<int64_t> LeeEntero(std::string_view texto);
};
