// Regional formatting and reading: Format masks, number texts, and the
// guarantee that neither changes with the process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <locale>
#include <optional>
#include <random>

#include "platform/error_info.h"
#include "platform/regional.h"
#include "platform/variant.h"

namespace {

// Pins down, with exact expected strings, how Regional writes numbers, amounts and dates and how
// it reads numeric text back. Output uses a comma for decimals and a point for thousands, although
// the masks are written the other way round. After the fixed tables, two tests join both
// directions: random texts go through two routes of the reader, and written amounts must read back
// unchanged. The last test replaces the process locale, compares the same sample string again, and
// puts the locale back before it ends.
TEST(Regional, MascarasNumericas) {
  struct Caso {
    double valor;
    const char* mascara;
    const char* esperado;
  } casos[] = {
      {1234.5, "###,###,##0.00", "1.234,50"},
      {1234567.891, "###,###,##0.00", "1.234.567,89"},
      {0, "###,###,##0.00", "0,00"},
      {-1234.5, "###,###,##0.00", "-1.234,50"},
      {1234.5, "0.00", "1234,50"},
      {2.675, "0.00", "2,68"},  // half away from zero on the decimal text
      {-2.675, "0.00", "-2,68"},
      {-0.001, "0.00", "0,00"},  // rounds to zero: no sign
      {1234.5, "#,##0", "1.235"},
      {999.5, "#,##0", "1.000"},
      {1234.5, "############0.", "1235,"},
      {1234.5, "###,###,###,###0.00", "1.234,50"},
      {0.5, "#####.00", ",50"},
      {2, "#####00", "02"},
      {125, "#####00", "125"},
      {8, "##########00", "08"},
      {0, "#", ""},
      {5, "0##", "005"},
      {0.1234, "0.0#", "0,12"},
      {0.1, "0.0#", "0,1"},
      {0.256, "0.00%", "25,60%"},
      {1234.5, "Standard", "1.234,50"},
      {1234.5, "Fixed", "1234,50"},
      {-5, "0;(0)", "(5)"},
      {0, "0;(0);\"cero\"", "cero"},
      {42, "\"N° \"0", "N° 42"},
      {1e20, "#,##0", "100.000.000.000.000.000.000"},
  };
  // A mask may hold sections split by semicolons: -5 under "0;(0)" takes the second one, whose
  // parentheses replace the minus sign, giving "(5)". With a single section the sign is kept.
  for (const Caso& c : casos) {
    EXPECT_EQ(Regional::Formato(c.valor, c.mascara), c.esperado) << c.valor << " con " << c.mascara;
  }
}

// These values have more digits than a double can hold, so a detour through double would change
// the last ones. A raw amount counts ten-thousandths: 12345 is 1.2345 and prints as "1,23".
TEST(Regional, MascarasExactasParaImportesYEnteros) {
  TipoImporte grande = TipoImporte::FromRaw(9223372036854775807);
  EXPECT_EQ(Regional::Formato(grande, "###,###,###,###0.0000"), "922.337.203.685.477,5807");
  EXPECT_EQ(Regional::Formato(TipoImporte::FromRaw(12345), "0.00"), "1,23");
  // Raw -5 is -0.0005, exactly half of the last place shown, and rounds away from zero to -0,001.
  // The sign stays because the result is not zero.
  EXPECT_EQ(Regional::Formato(TipoImporte::FromRaw(-5), "0.000"), "-0,001");
  EXPECT_EQ(Regional::Formato(int64_t{-1234567}, "#,##0"), "-1.234.567");
  // INT64_MIN has no positive counterpart in int64_t, so a formatter that simply negated the value
  // before writing digits would overflow here.
  EXPECT_EQ(Regional::Formato(INT64_MIN, "0"), "-9223372036854775808");
  EXPECT_EQ(Regional::Formato(7, "0000"), "0007");
}

TEST(Regional, MascarasDeFecha) {
  // Month 3 and minute 7 differ, so a mask that confuses the two meanings of "mm" gives a visibly
  // wrong text.
  Fecha f(2024, 3, 5, 14, 7, 9);
  struct Caso {
    const char* mascara;
    const char* esperado;
  } casos[] = {
      {"dd/mm/yyyy", "05/03/2024"},
      {"dd/mm/yy", "05/03/24"},
      {"hh:nn", "14:07"},
      {"hh:mm", "14:07"},
      {"hh:nn:ss", "14:07:09"},
      {"hh:mm:ss", "14:07:09"},
      {"yyyymmdd", "20240305"},
      {"dd/mm/yy hh:mm", "05/03/24 14:07"},
      {"d/m/yyyy", "5/3/2024"},
      {"dddd d \\de mmmm", "martes 5 de marzo"},
      {"ddd mmm", "mar mar"},
      {"h:nn AM/PM", "2:07 PM"},
      {"Short Date", "05/03/2024"},
      {"", "05/03/2024 14:07:09"},
      {"yyyy-mm-dd hh:nn:ss", "2024-03-05 14:07:09"},
  };
  // "mm" means minutes after an hour field and month elsewhere: "dd/mm/yy hh:mm" gives "05/03/24
  // 14:07". The backslash in "\de" makes the d literal instead of a day number.
  for (const Caso& c : casos) EXPECT_EQ(Regional::Formato(f, c.mascara), c.esperado) << c.mascara;
}

TEST(Regional, LecturaDeNumeros) {
  // With both marks present, the last one is the decimal mark. A lone comma is decimal, so "1,234"
  // is 1.234, but a lone point before exactly three digits groups thousands, so "1.234" is 1234.
  // "0.125" and "1234.567" stay decimal because their leading digits could not be a thousands
  // group.
  struct Caso {
    const char* texto;
    bool valido;
    double valor;
  } casos[] = {
      {"1.234,56", true, 1234.56},
      {"1,234.56", true, 1234.56},
      {"1234,56", true, 1234.56},
      {"1234.56", true, 1234.56},
      {"1.234", true, 1234},
      {"-12.345", true, -12345},
      {"0.125", true, 0.125},
      {"1.5", true, 1.5},
      {"1.2345", true, 1.2345},
      {"1234.567", true, 1234.567},
      {"1234.5", true, 1234.5},
      {"1,234", true, 1.234},
      {"1.234.567", true, 1234567},
      {"1,234,567", true, 1234567},
      {"1.234.567,5", true, 1234567.5},
      {"", true, 0},
      {"   ", true, 0},
      {"  -12,5 ", true, -12.5},
      {"+7", true, 7},
      {"- 3", true, -3},
      {"007", true, 7},
      {",5", true, 0.5},
      {"5,", true, 5},
      {"1E3", true, 1000},
      {"2,5E-2", true, 0.025},
      {"1E+16", true, 1e16},
      {"\xC2\xA0"
       "5",
       true, 5},
      {"abc", false, 0},
      {"12abc", false, 0},
      {"1.234,5,6", false, 0},
      {"1,2.3.4", false, 0},
      {"12,5,3", false, 0},
      {"1.23.456", false, 0},
      {"12.5,3", false, 0},
      {"1234.567.890", false, 0},
      {"--1", false, 0},
      {"1 234", false, 0},
      {".", false, 0},
      {",", false, 0},
      {"-", false, 0},
      {"1E", false, 0},
      {"E5", false, 0},
      {"1e999", false, 0},
      {"$5", false, 0},
      {"5-", false, 0},
      {"\x01\xff", false, 0},
  };
  // Blank text is a valid zero, distinct from unreadable text, which gives no value. Validity is
  // therefore compared first, and the number only when both sides have one.
  for (const Caso& c : casos) {
    auto d = Regional::LeeDoble(c.texto);
    EXPECT_EQ(d.has_value(), c.valido) << c.texto;
    if (d && c.valido) {
      EXPECT_DOUBLE_EQ(*d, c.valor) << c.texto;
    }
  }
  // Exact halves go to the even neighbour when reading integers: 2,5 gives 2 and 3,5 gives 4. The
  // masks round differently, away from zero.
  EXPECT_EQ(Regional::LeeEntero("2,5"), 2);
  EXPECT_EQ(Regional::LeeEntero("3,5"), 4);
  EXPECT_EQ(Regional::LeeEntero("-2,5"), -2);
  // Both ends of the 64-bit range must read exactly, and one past the top gives no value instead
  // of wrapping or clamping.
  EXPECT_EQ(Regional::LeeEntero("9223372036854775807"), INT64_MAX);
  EXPECT_FALSE(Regional::LeeEntero("9223372036854775808"));
  EXPECT_EQ(Regional::LeeEntero("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(Regional::LeeImporte("1e-30")->Raw(), 0);
  // 1,23456789e3 is 1234.56789, or 12345678.9 ten-thousandths, which rounds to raw 12345679.
  EXPECT_EQ(Regional::LeeImporte("1,23456789e3")->Raw(), 12345679);
}

// A plain quantity or amount ("17", "-1234,5") is read by a short road; it
// gives exactly what the general reader gives (which "E0" forces), up to the
// last bit of a double, over random texts of every length.
TEST(Regional, ElCaminoCortoLeeLoMismoQueElGeneral) {
  // The fixed seed repeats the same texts on every run, so a failure can be reproduced.
  std::mt19937 azar(29);
  for (int n = 0; n < 20000; ++n) {
    std::string t;
    if (azar() % 4 == 0) t += (azar() % 2) ? '-' : '+';
    // Up to 20 digits goes past both the int64 range and the largest amount, so the overflow paths
    // are compared too.
    const int enteros = 1 + static_cast<int>(azar() % 20);
    for (int k = 0; k < enteros; ++k) t += static_cast<char>('0' + azar() % 10);
    if (azar() % 2) {
      t += ',';
      // Zero decimals leaves a bare trailing comma, as in "12,", and five or six exceed the four
      // an amount keeps, which forces rounding.
      const int decimales = static_cast<int>(azar() % 7);
      for (int k = 0; k < decimales; ++k) t += static_cast<char>('0' + azar() % 10);
    }
    // The exponent is added before the padding below, since it must touch the digits: "  12E0 ".
    std::string general = t + "E0";
    if (azar() % 8 == 0) {
      t = "  " + t + " ";
      general = "  " + general + " ";
    }
    SCOPED_TRACE(t);
    const std::optional<double> d = Regional::LeeDoble(t), dg = Regional::LeeDoble(general);
    ASSERT_EQ(d.has_value(), dg.has_value());
    if (d) {
      // Comparing bytes also tells -0.0 from 0.0, which == would treat as equal.
      EXPECT_EQ(std::memcmp(&*d, &*dg, sizeof(double)), 0) << *d << " " << *dg;
    }
    // The amount, or that it overflows.
    const auto importe = [](const std::string& x) -> std::pair<bool, std::optional<TipoImporte>> {
      // Overflow throws while unreadable text gives an empty optional. The flag keeps these
      // outcomes apart, so both readers must fail in the same way.
      try {
        return {false, Regional::LeeImporte(x)};
      } catch (const ErrorEjecucion&) {
        return {true, std::nullopt};
      }
    };
    EXPECT_EQ(importe(t), importe(general));
  }
}

// What the program writes with the amount masks (thousands on or off, any
// count of decimals, a trailing separator dropped) reads back as the value.
TEST(Regional, LosImportesEscritosSeLeenIgual) {
  const int64_t valores[] = {0, 10000, 12345000, -12345000, 9876543210000, 5, -123456789, 10000000};
  for (int64_t raw : valores) {
    for (int dec = 0; dec <= 4; ++dec) {
      for (const char* base : {"###,###,###,###0.", "############0."}) {
        // Rounding first removes what the mask cannot show: raw -123456789 at two decimals becomes
        // -12345.68, so the text loses nothing.
        TipoImporte v = TipoImporte::FromRaw(raw).Redondea(dec);
        std::string texto = Regional::Formato(v, std::string(base) + std::string(dec, '0'));
        // A mask ending in a point writes a trailing comma, as in "1.000,". Dropping it leaves
        // "1.000", which must still read as one thousand.
        if (dec == 0) texto.pop_back();
        EXPECT_EQ(Regional::LeeImporte(texto), v) << texto;
      }
    }
  }
}

// Plain notation holds up to 15 significant digits, so 1e15, with 16, switches to an exponent. The
// same limit turns 0.1 + 0.2 into "0,3".
TEST(Regional, TextoDeDoble) {
  EXPECT_EQ(Regional::TextoDoble(1.5), "1,5");
  EXPECT_EQ(Regional::TextoDoble(-0.25), "-0,25");
  EXPECT_EQ(Regional::TextoDoble(0.0001), "0,0001");
  EXPECT_EQ(Regional::TextoDoble(0.00001), "1E-05");
  EXPECT_EQ(Regional::TextoDoble(1e15), "1E+15");
  EXPECT_EQ(Regional::TextoDoble(123456789012345.0), "123456789012345");
  EXPECT_EQ(Regional::TextoDoble(0.1 + 0.2), "0,3");
  EXPECT_EQ(Regional::TextoDoble(-0.0), "0");
}

// A C++ locale whose numbers use "," and "." the other way round, to catch any
// formatting that would go through iostreams or the global locale.
struct PuntuacionAlReves : std::numpunct<char> {
  // Neither '#' nor '_' occurs in the expected sample, so one leaked mark breaks the comparison.
  char do_decimal_point() const override { return '#'; }
  char do_thousands_sep() const override { return '_'; }
  // The byte 2 is a group size, not a character: 1234567 would come out as 1_23_45_67.
  std::string do_grouping() const override { return "\2"; }
};

// Joins results from the formatting and reading routes into one string, so a single comparison per
// locale covers them all.
std::string Muestra() {
  std::string s;
  s += Regional::Formato(1234567.891, "###,###,##0.00") + "|";
  s += Regional::Formato(TipoImporte::FromRaw(12345678), "0.0000") + "|";
  s += Regional::TextoDoble(3.25) + "|";
  s += Variant(2.5).ComoTexto() + "|";
  s += TipoImporte::FromRaw(15000).Texto() + "|";
  s += Regional::Formato(Fecha(2024, 3, 5, 1, 2, 3), "dddd dd/mm/yyyy hh:nn:ss") + "|";
  s += Regional::TextoDoble(*Regional::LeeDoble("1.234,5")) + "|";
  s += TipoImporte::FromTexto("12,5").Texto();
  return s;
}

TEST(Regional, NoDependeDelLocaleDelProceso) {
  const std::string esperado = Muestra();
  EXPECT_EQ(esperado, "1.234.567,89|1234,5678|3,25|2,5|1,5|martes 05/03/2024 01:02:03|1234,5|12,5");
  // The returned pointer may be overwritten by later setlocale calls, so the name is copied at
  // once.
  std::string anteriorC = std::setlocale(LC_ALL, nullptr);
  std::locale anterior =
      std::locale::global(std::locale(std::locale::classic(), new PuntuacionAlReves));
  const char* candidatos[] = {"de_DE.UTF-8", "es_AR.UTF-8", "fr_FR.UTF-8", "C.UTF-8"};
  int probados = 0;
  for (const char* nombre : candidatos) {
    // A null result means the locale is not installed; it is skipped and not counted.
    if (!std::setlocale(LC_ALL, nombre)) continue;
    ++probados;
    EXPECT_EQ(Muestra(), esperado) << nombre;
  }
  // The C++ locale goes first because setting a named one also sets the C locale; the saved C name
  // then has the last word.
  std::locale::global(anterior);
  std::setlocale(LC_ALL, anteriorC.c_str());
  // Without this check, a machine with none of the candidates would pass without having compared
  // anything.
  EXPECT_GE(probados, 1) << "no other C locale installed";
}

}  // namespace
