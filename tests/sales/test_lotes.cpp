// Grouping the lots of an articles line for the save.
#include <gtest/gtest.h>

#include "platform/error_info.h"
#include "ventas_prueba.h"

using prueba::FormVentas;
using prueba::Grillas;

namespace {

struct CasoLote {
  const char* nombre;
  const char* pideLote;    // PideLote
  const char* perecedero;  // Perecedero
  const char* talle;       // UsaTalle
  const char* lotes;
  const char* cantidades;
  const char* lotesAgrupados;
  const char* cantidadesAgrupadas;
};

class Lotes : public ::testing::TestWithParam<CasoLote> {};

TEST_P(Lotes, Agrupa) {
  const CasoLote& c = GetParam();
  FormVentas f;
  int r = Grillas::Linea(f.g.articulos, {{ColArticulos::PideLote, c.pideLote},
                                         {ColArticulos::NroLote, c.lotes},
                                         {ColArticulos::NroSerie, c.cantidades},
                                         {ColArticulos::Perecedero, c.perecedero},
                                         {ColArticulos::UsaTalle, c.talle}});
  std::string lotes = "x", cantidades = "x";
  f.grillas->AgrupaLotesLinea(f.g.articulos, lotes, cantidades, r);
  EXPECT_EQ(lotes, c.lotesAgrupados);
  EXPECT_EQ(cantidades, c.cantidadesAgrupadas);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Lotes,
    ::testing::Values(
        CasoLote{"Suma", "0", "-1", "0", "A|B|A|", "2|3|5|", "|A|B|", "|7|3|"},
        CasoLote{"SinCaso", "0", "0", "-1", "a|A|", "1|2|", "|a|", "|3|"},
        CasoLote{"ListaVacia", "0", "-1", "0", "", "", "|", "|"},
        CasoLote{"NoCalifica", "0", "0", "0", "A|", "1|", "", ""},
        // The article's lot flag as the grid holds it ("-1"), and quantities
        // with a decimal comma keep their fraction.
        CasoLote{"LoteYComa", "-1", "0", "0", "L1|L1|", "2,5|1,25|", "|L1|", "|3,75|"},
        CasoLote{"SinBarraFinal", "1", "0", "0", "|L1|L2", "1|2", "|L1|L2|", "|1|2|"},
        CasoLote{"NombreVacio", "-1", "0", "0", "A||B|", "1|2|3|", "|A|B|", "|1|3|"},
        // The lots typed for an incoming line (a credit note's goods
        // coming back): one element per unit and no quantities; a
        // row left blank ("-") names no lot.
        CasoLote{"EntradaPorUnidad", "-1", "0", "0", "|L-100|L-100|L-200|", "", "|L-100|L-200|",
                 "|2|1|"},
        CasoLote{"EntradaConFilaEnBlanco", "-1", "0", "0", "|-|L-100|-|", "", "|L-100|", "|1|"}),
    [](const ::testing::TestParamInfo<CasoLote>& p) { return std::string(p.param.nombre); });

TEST(LotesFaltanCantidades, Falla) {
  FormVentas f;
  int r = Grillas::Linea(f.g.articulos, {{ColArticulos::PideLote, "-1"},
                                         {ColArticulos::NroLote, "A|B|"},
                                         {ColArticulos::NroSerie, "1|"}});
  std::string lotes, cantidades;
  EXPECT_THROW(f.grillas->AgrupaLotesLinea(f.g.articulos, lotes, cantidades, r), ErrorEjecucion);
}

}  // namespace
