// The fixed-width number text, as a table of texts and widths.
#include <gtest/gtest.h>

#include "devices/fmt_nro_as400.h"

namespace {

// Runs FormateaNumeroFijo over texts with a decimal comma. The digits come back without the comma,
// zero-filled to enteros plus decimales; spare decimals are cut, not rounded (1234,567 ends in
// 123456), a minus sign adds one character, and an integer part wider than enteros is kept whole.
TEST(FmtNroAS400, NumerosDeAnchoFijo) {
  struct Caso {
    const char* texto;
    int enteros, decimales;
    const char* resultado;
  } casos[] = {
      {"1234,5", 13, 2, "000000000123450"},
      {"1234,567", 13, 2, "000000000123456"},
      {"1234", 13, 2, "000000000123400"},
      {"-12,30", 13, 2, "-000000000001230"},
      {"-0,5", 13, 2, "-000000000000050"},
      {"0", 13, 2, "000000000000000"},
      {"12345678901234,25", 13, 2, "1234567890123425"},
      {"7,25", 13, 6, "0000000000007250000"},
      {"", 3, 2, "00000"},
      {"12abc", 4, 0, "0012"},
      {"2,5", 2, 0, "02"},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(FmtNroAS400::FormateaNumeroFijo(c.texto, static_cast<int16_t>(c.enteros),
                                              static_cast<int16_t>(c.decimales)),
              c.resultado)
        << c.texto;
  }
}

}  // namespace
