// Formatting of amounts, dates and durations of the global module.
#include <gtest/gtest.h>

#include "platform/fecha.h"
#include "platform/forms/control.h"
#include "platform/forms/formulario.h"
#include "platform/regional.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace {

struct CasoMoneda {
  const char* importe;
  int decimales;
  bool miles;
  const char* cantidadDecimales;  // gCantidadDecimales
  const char* esperado;
};

class FmtMonedaCasos : public ::testing::TestWithParam<CasoMoneda> {};

TEST_P(FmtMonedaCasos, FormateaConRedondeoAlPar) {
  const CasoMoneda& c = GetParam();
  gCantidadDecimales = c.cantidadDecimales;
  EXPECT_EQ(ModGlobal::FmtMoneda(c.importe, c.decimales, c.miles), c.esperado)
      << c.importe << " con " << c.decimales << " decimales";
  gCantidadDecimales.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Importes, FmtMonedaCasos,
    ::testing::Values(
        CasoMoneda{"1234,5", 2, true, "", "1.234,50"},
        CasoMoneda{"1234.5", 2, true, "", "1.234,50"},
        CasoMoneda{"1234567,891", 2, true, "", "1.234.567,89"},
        CasoMoneda{"1234567,891", 2, false, "", "1234567,89"},
        CasoMoneda{"-1234,5", 2, true, "", "-1.234,50"},
        // Half to even at the last decimal kept.
        CasoMoneda{"0,125", 2, false, "", "0,12"}, CasoMoneda{"0,135", 2, false, "", "0,14"},
        // -2: no decimals and no separator left at the end.
        CasoMoneda{"1234,5", -2, false, "", "1234"}, CasoMoneda{"1235,5", -2, false, "", "1236"},
        CasoMoneda{"1234,5", -2, true, "", "1.234"},
        // 0 and a -1 that gives 0: the regional currency digits (2).
        CasoMoneda{"1234,5", 0, false, "4", "1234,50"},
        CasoMoneda{"1234,5", -1, false, "0", "1234,50"},
        CasoMoneda{"1234,5", -1, false, " ", "1234,50"},
        CasoMoneda{"1234,5678", -1, false, "3", "1234,568"},
        CasoMoneda{"1234,5", -1, false, "3 decimales", "1234,500"},
        // -3: the text as given; a text that is not a number reads as 0.
        CasoMoneda{"abc", -3, false, "", "abc"}, CasoMoneda{"abc", 2, false, "", "0,00"},
        // More decimals than the money type keeps: zeros.
        CasoMoneda{"1,23456", 6, false, "", "1,234600"},
        // Any other number below 0 (given, or from gCantidadDecimales with
        // -1) puts no decimal zero in the mask and keeps the separator at
        // the end, which only 0 decimals drop.
        CasoMoneda{"1234,5", -4, false, "", "1234,"}, CasoMoneda{"1235,5", -40, true, "", "1.236,"},
        CasoMoneda{"1234,5", -1, false, "-3", "1234,"},
        CasoMoneda{"1234,5", -1, false, "-2", "1234"}));

// A number of decimals no mask can hold (a setting "1e9" or "1e400", a
// caller's 100000) is an overflow error for the caller's error block.
TEST(Formato, DecimalesFueraDeRangoSonUnDesbordamiento) {
  for (const char* configurados : {"1e9", "1e400"}) {
    gCantidadDecimales = configurados;
    try {
      ModGlobal::FmtMoneda("1234,5", -1, false);
      ADD_FAILURE() << configurados;
    } catch (const ErrorEjecucion& e) {
      EXPECT_EQ(e.Info().Number, errnum::Overflow) << configurados;
    }
  }
  gCantidadDecimales.clear();
  EXPECT_THROW(ModGlobal::FmtMoneda("1", 100000, false), ErrorEjecucion);
  EXPECT_EQ(ModGlobal::FmtMoneda("1", 8, false), "1,00000000");
  gCantidadDecimales = "-1e400";  // below 0: no decimal zero, the separator kept
  EXPECT_EQ(ModGlobal::FmtMoneda("1234,5", -1, false), "1234,");
  gCantidadDecimales.clear();
}

// An amount in a grid cell shows the money decimals at least and keeps the
// decimals it carries beyond them; a blank text or no number stays as is.
TEST(Formato, ImporteDeCeldaConLosDecimalesDeDineroSinCambiarSuValor) {
  const struct {
    const char* cantidadDecimales;
    const char* importe;
    const char* esperado;
  } casos[] = {{"", "7514,1", "7514,10"},
               {"", "0", "0,00"},
               {"", "-2,5", "-2,50"},
               {"", "0,1234", "0,1234"},
               {"", "12,345", "12,345"},
               {"3", "7514,1", "7514,100"},
               {"", "", ""},
               {"", "  ", "  "},
               {"", "abc", "abc"},
               {"", "1234,50", "1234,50"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.importe) + " con " + c.cantidadDecimales);
    gCantidadDecimales = c.cantidadDecimales;
    EXPECT_EQ(ModGlobal::FmtMonedaCelda(c.importe), c.esperado);
  }
  gCantidadDecimales.clear();
}

TEST(Formato, MascarasDeFechaYSeparador) {
  const Fecha f(2024, 12, 31, 23, 59, 58);
  EXPECT_EQ(Regional::Formato(f, ModGlobal::FormatoFechaHora()), "31/12/24 23:59");
  EXPECT_EQ(Regional::Formato(f, ModGlobal::FormatoFecha()), "31/12/24");
  EXPECT_EQ(Regional::Formato(Fecha(2024, 1, 5, 7, 4), ModGlobal::FormatoHora()), "07:04");
  EXPECT_EQ(ModGlobal::SeparadorDecimal(), ",");
}

struct CasoHoras {
  const char* hora;
  const char* horas;
  const char* minutos;
  bool simple;
  double esperado;
};

TEST(Formato, HorasAMinutos) {
  const CasoHoras casos[] = {
      {"36:30", "", "", true, 2190}, {"36:30", "", "", false, 2190},
      {"8:30", "", "", false, 510},  {"8", "", "", true, 480},
      {"1:5", "", "", true, 65},     {"", "2", "15", false, 135},
      {"", "0", "0", false, 0},      {"  ", "", "", false, 0},
      {"", "", "45", false, 45},     {"12/05/2024", "", "", false, 0},
  };
  for (const CasoHoras& c : casos)
    EXPECT_DOUBLE_EQ(ModGlobal::HorasAMinutos(c.hora, c.horas, c.minutos, c.simple), c.esperado)
        << "'" << c.hora << "' '" << c.horas << "' '" << c.minutos << "' " << c.simple;
}

class CajaHora : public ::testing::Test {
 protected:
  CajaHora() : form("FrmPrueba"), caja(form.Agrega(TipoControl::TextBox, "txtHora")) {}
  Formulario form;
  Control& caja;
};

TEST_F(CajaHora, EspacioCompletaLaHoraYSeleccionaLosMinutos) {
  struct Caso {
    const char* texto;
    const char* resultado;
    int maxLength;  // -1: not changed by the key
  };
  const Caso casos[] = {
      {"8", "08:00", 7},
      {" 12 ", "12:00", 7},
      {"", "00:00", 7},
      {"8:75", "8:00", -1},
  };
  for (const Caso& c : casos) {
    caja.SetMaxLength(3);
    caja.SetText(c.texto);
    int tecla = 32;
    ModGlobal::EditaCampoHora(caja, tecla);
    EXPECT_EQ(tecla, 0);
    EXPECT_EQ(caja.Text(), c.resultado) << c.texto;
    EXPECT_EQ(caja.SelText(), "00") << c.texto;
    if (c.maxLength >= 0) {
      EXPECT_EQ(caja.MaxLength(), c.maxLength) << c.texto;
    }
  }
}

TEST_F(CajaHora, MinutosValidosYOtrasTeclasNoCambianNada) {
  caja.SetText("8:60");
  int tecla = 32;
  ModGlobal::EditaCampoHora(caja, tecla);
  EXPECT_EQ(tecla, 0);
  EXPECT_EQ(caja.Text(), "8:60");

  caja.SetText("8");
  tecla = 'A';
  ModGlobal::EditaCampoHora(caja, tecla);
  EXPECT_EQ(tecla, 'A');
  EXPECT_EQ(caja.Text(), "8");
}

}  // namespace
