// FmtNroAS400: numbers as fixed-layout digit strings without a decimal
// separator, the layout of numeric fields in fixed-record interfaces of the
// AS/400 kind, where the decimal point is implied: the integer part padded
// with zeros on the left to a number of digits, then exactly a number of
// decimal digits ("1234,5" with 13 and 2 gives 000000000123450).
//
// The text is read in the system's number format (decimal comma). Decimals
// are cut, not rounded; a text without a separator is rounded to whole
// units. A negative number carries one "-" in front (also when its integer
// part is 0); an integer part longer than the width keeps all its digits.
// The reading of the integer part skips leading blanks and stops at the
// first character that cannot continue a number, so "12abc" reads 12 and a
// text that is no number reads 0.
#pragma once

#include <cstdint>
#include <string>

class FmtNroAS400 {
 public:
  static std::string FormateaNumeroFijo(const std::string& numero, int16_t enteros,
                                        int16_t decimales);
};
