// Amounts in Spanish words: the whole part by groups of three digits, the
// currency word and the cents as a fraction of 100.
#include <gtest/gtest.h>

#include "print/mod_global_impresion.h"

namespace {

struct CasoNumero {
  const char* texto;
  const char* palabras;
};

// Binds a number as text to the words expected for it. The input stays text, so an empty value,
// letters and decimals can be tried as well as plain integers.
class NumeroEnLetras : public ::testing::TestWithParam<CasoNumero> {};

TEST_P(NumeroEnLetras, Escribe) {
  EXPECT_EQ(ModGlobalImpresion::NumeroEnLetras(GetParam().texto), GetParam().palabras);
}

// Digits are taken in groups of three from the right: "1234567" splits into 1, 234 and 567, giving
// "un millón", "doscientos treinta y cuatro mil" and "quinientos sesenta y siete". Decimals are
// dropped, so "0,5" is "cero".
INSTANTIATE_TEST_SUITE_P(
    Casos, NumeroEnLetras,
    ::testing::Values(
        CasoNumero{"1", "un"}, CasoNumero{"16", "dieciseis"}, CasoNumero{"21", "veintiun"},
        CasoNumero{"31", "treinta y un"}, CasoNumero{"100", "cien"}, CasoNumero{"101", "ciento un"},
        CasoNumero{"115", "ciento quince"}, CasoNumero{"200", "doscientos"},
        CasoNumero{"11", "once"}, CasoNumero{"15", "quince"}, CasoNumero{"19", "diecinueve"},
        CasoNumero{"90", "noventa"}, CasoNumero{"1000", "mil"},
        CasoNumero{"1999", "mil novecientos noventa y nueve"}, CasoNumero{"2001", "dos mil un"},
        CasoNumero{"21000", "veintiun mil"}, CasoNumero{"100000", "cien mil"},
        CasoNumero{"1000000", "un millón"}, CasoNumero{"1500000", "un millón quinientos mil"},
        CasoNumero{"2000000", "dos millones"}, CasoNumero{"21000000", "veintiun millones"},
        CasoNumero{"1000000000", "mil millones"},
        // "un" is never said before "mil", whatever group it belongs to.
        CasoNumero{"2001000", "dos millones mil"}, CasoNumero{"1001000", "un millón mil"},
        CasoNumero{"1001000000", "mil un millones"},
        CasoNumero{"1234567",
                   "un millón doscientos treinta y cuatro mil quinientos sesenta y siete"},
        CasoNumero{"999999999999",
                   "novecientos noventa y nueve mil novecientos noventa y nueve millones "
                   "novecientos noventa y nueve mil novecientos noventa y nueve"},
        CasoNumero{"-5", "menos cinco"}, CasoNumero{"0", "cero"}, CasoNumero{"0,5", "cero"},
        CasoNumero{"", "cero"}, CasoNumero{"abc", "cero"},
        // Beyond twelve digits the number is given in digits, never wrong words.
        CasoNumero{"1000000000000", "1000000000000"}));

struct CasoImporte {
  const char* texto;
  const char* moneda;
  const char* palabras;
};

class ImporteEnLetras : public ::testing::TestWithParam<CasoImporte> {};

TEST_P(ImporteEnLetras, Escribe) {
  // The width 0 asks for no padding and no cut. "Centavos" is passed in every case, yet no
  // expected text contains it: the cents show only as a fraction.
  EXPECT_EQ(ModGlobalImpresion::ImporteEnLetras(GetParam().texto, 0, GetParam().moneda, "Centavos"),
            GetParam().palabras);
}

// Cents are cut, not rounded: "1200,999" ends in 99/100. A single decimal digit counts as tenths,
// so ",5" is 50/100. Decimals written as "00" drop the fraction, while an amount with no decimals
// at all gets "con 00/100".
INSTANTIATE_TEST_SUITE_P(
    Casos, ImporteEnLetras,
    ::testing::Values(CasoImporte{"1200,50", "Pesos", "mil doscientos Pesos con 50/100"},
                      CasoImporte{"1200,5", "Pesos", "mil doscientos Pesos con 50/100"},
                      CasoImporte{"1200,05", "Pesos", "mil doscientos Pesos con 05/100"},
                      CasoImporte{"1200,999", "Pesos", "mil doscientos Pesos con 99/100"},
                      CasoImporte{"1200,00", "Pesos", "mil doscientos Pesos"},
                      CasoImporte{"1200", "Pesos", "mil doscientos Pesos con 00/100"},
                      CasoImporte{"", "Pesos", "cero Pesos con 00/100"},
                      // A currency word given empty (a currency with no row)
                      // leaves its two blanks.
                      CasoImporte{"35,10", "", "treinta y cinco  con 10/100"},
                      CasoImporte{"35", "", "treinta y cinco con 00/100"},
                      CasoImporte{"1 500 000,25", " Dólares ",
                                  "un millón quinientos mil Dólares con 25/100"},
                      CasoImporte{"-12,30", "Pesos", "menos doce Pesos con 30/100"}));

// A currency left out, or given as std::nullopt, is not the same as an empty one: here a single
// blank comes before "con", where the empty word leaves two for the same amount.
TEST(ImporteEnLetrasSinMoneda, UnBlancoAntesDeLaFraccion) {
  EXPECT_EQ(ModGlobalImpresion::ImporteEnLetras("35,10"), "treinta y cinco con 10/100");
  EXPECT_EQ(ModGlobalImpresion::ImporteEnLetras("35,10", 0, std::nullopt, "Centavos"),
            "treinta y cinco con 10/100");
}

TEST(ImporteEnLetrasAncho, LasPalabrasOcupanElAnchoPedido) {
  // The full text, "cinco Pesos con 25/100", has 22 characters and is cut at 20, in the middle of
  // the fraction.
  EXPECT_EQ(ModGlobalImpresion::ImporteEnLetras("5,25", 20, "Pesos"), "cinco Pesos con 25/1");
  // Without decimals the width applies to the words alone: "cinco Pesos" has 11 characters, is
  // padded to 12, and " con 00/100" is added after that.
  EXPECT_EQ(ModGlobalImpresion::ImporteEnLetras("5", 12, "Pesos"), "cinco Pesos  con 00/100");
}

}  // namespace
