// Line totals of the three detail grids: the price shown by voucher letter,
// the line amount, the discount and the line total with taxes.
#include <gtest/gtest.h>

#include "voucher_prueba.h"

using prueba::AjustesBase;
using prueba::Grillas;

namespace {

class LineaTareas : public ::testing::Test {
 protected:
  LineaTareas() : t(AjustesBase(), prueba::Servicios(base.cnn)) {}
  prueba::BaseDemo base;
  Grillas g;
  clsTotales t;
};

TEST_F(LineaTareas, PrecioPorLetraYTiempoTrabajado) {
  struct Caso {
    const char* letra;
    const char* tarea;
    const char* tasa;
    bool exentoGrilla;
    const char* col3;
    const char* col4;
    const char* col5;
  } casos[] = {
      {"B", "1", "21", false, "121,00", "181,50", "0"},
      {" b ", "1", "", false, "121,00", "181,50", "0"},  // no rate: the general one
      {"A", "1", "21", false, "100,00", "150,00", "0"},
      {"C", "1", "21", false, "100,00", "150,00", "0"},
      {"B", "2", "21", false, "100,00", "150,00", "1"},  // exempt task
      {"B", "1", "10,5", true, "100,00", "150,00", "0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.letra) + " tarea " + c.tarea);
    int f = g.Servicio(c.tarea, "1:30", "100", c.tasa);
    t.TotalizaLineaTareas(g.servicios, f, c.letra, c.tarea, false, c.exentoGrilla);
    EXPECT_EQ(g.servicios.TextMatrix(f, 3), c.col3);
    EXPECT_EQ(g.servicios.TextMatrix(f, 4), c.col4);
    EXPECT_EQ(g.servicios.TextMatrix(f, 5), c.col5);
    EXPECT_EQ(g.servicios.TextMatrix(f, 6), "100");
  }
  // Whole hours without a colon.
  int f = g.Servicio("1", "2", "100", "21");
  t.TotalizaLineaTareas(g.servicios, f, "A", "1", false, false);
  EXPECT_EQ(g.servicios.TextMatrix(f, 4), "200,00");
}

TEST_F(LineaTareas, TareaInexistenteVaAlInformeDeErrores) {
  PrompterGuion op;
  op.Responde(msg::Ignore, "Ha ocurrido el Siguiente Error (3021)");
  int f = g.Servicio("9", "1:00", "100", "21", "");
  t.TotalizaLineaTareas(g.servicios, f, "B", "9", false, false);
  ASSERT_EQ(op.Mostrados().size(), 1u);
  EXPECT_NE(op.Mostrados()[0].titulo.find("TotalizarLineaArticulos"), std::string::npos);
  EXPECT_EQ(g.servicios.TextMatrix(f, 5), "");
  EXPECT_EQ(g.servicios.TextMatrix(f, 4), "121,00");
}

struct CasoArticulo {
  const char* nombre;
  bool finales;
  const char* letra;
  const char* neto;       // col 17
  const char* cantidad;   // col 7
  const char* dto;        // col 11
  const char* tasa;       // col 33
  const char* exento;     // col 16
  const char* impuestos;  // col 40
  const char* itc;        // col 93
  // Expected cells.
  const char* col14;
  const char* col15;
  const char* col18;
  const char* col29;
  const char* col27;
  const char* letraFinal;
};

class LineaArticulos : public ::testing::TestWithParam<CasoArticulo> {};

TEST_P(LineaArticulos, Celdas) {
  const CasoArticulo& c = GetParam();
  AjustesTotales a = AjustesBase();
  if (c.finales) a.Rol = RolPrograma::PuntoDeVenta;
  clsTotales t(a);
  Grillas g;
  int f = g.Articulo("1001", "", c.neto, c.cantidad, c.tasa,
                     {{11, c.dto}, {16, c.exento}, {26, "0"}, {40, c.impuestos}, {93, c.itc}});
  g.articulos.SetRow(f);
  std::string letra = c.letra;
  t.TotalizaLineaArticulos(g.articulos, f, letra, "1001", false, Variant(false), false, true);
  EXPECT_EQ(g.articulos.TextMatrix(f, 14), c.col14);
  EXPECT_EQ(g.articulos.TextMatrix(f, 15), c.col15);
  EXPECT_EQ(g.articulos.TextMatrix(f, 18), c.col18);
  EXPECT_EQ(g.articulos.TextMatrix(f, 29), c.col29);
  EXPECT_EQ(g.articulos.TextMatrix(f, 27), c.col27);
  EXPECT_EQ(letra, c.letraFinal);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LineaArticulos,
    ::testing::Values(
        // Letter B: the price shown carries VAT; no discount.
        CasoArticulo{"B", false, "B", "10", "3", "", "21", "0", "", "", "12,10", "36,3", "36,3",
                     "0", "", "B"},
        // Letter B with a discount: the line discount carries VAT too.
        CasoArticulo{"BDto", false, "B", "100", "2", "10", "21", "0", "", "", "121,00", "217,8",
                     "217,8", "24,2", "", "B"},
        // Letter C is treated as B, and the caller's letter becomes B.
        CasoArticulo{"C", false, "C", "10", "3", "", "21", "0", "", "", "12,10", "36,3", "36,3",
                     "0", "", "B"},
        // Letter A: prices without VAT; the price with VAT after discount in col 27.
        CasoArticulo{"ADto", false, "A", "100", "2", "10", "10", "0", "", "", "100,00", "180",
                     "180", "20", "99", "A"},
        CasoArticulo{"M", false, "M", "50", "1", "", "10,5", "0", "", "", "50,00", "50", "50",
                     "0", "55,25", "M"},
        // An exempt line shows its price without VAT even for letter B.
        CasoArticulo{"BExento", false, "B", "100", "1", "", "21", "-1", "", "", "100,00", "100",
                     "100", "0", "", "B"},
        // Internal taxes and fuel tax go into the line total.
        CasoArticulo{"AImpuestos", false, "A", "100", "2", "", "21", "0", "5", "1,5", "100,00",
                     "200", "213", "0", "121", "A"},
        // Final prices: any letter counts as B and the price shown includes the taxes.
        CasoArticulo{"Finales", true, "A", "100", "1", "", "21", "0", "5", "2", "128,00", "121",
                     "128", "0", "", "B"}),
    [](const ::testing::TestParamInfo<CasoArticulo>& p) { return std::string(p.param.nombre); });

TEST(LineaArticulosRedondeo, TresDecimalesConCantidadEquivalente) {
  clsTotales t(AjustesBase());
  Grillas g;
  int f = g.Articulo("1001", "", "10,1234", "1", "21", {{10, "2,5"}, {26, "0"}});
  g.articulos.SetRow(f);
  std::string letra = "A";
  t.TotalizaLineaArticulos(g.articulos, f, letra, "", false, Variant(false), false, false);
  EXPECT_EQ(g.articulos.TextMatrix(f, 14), "10,123");
  EXPECT_EQ(g.articulos.TextMatrix(f, 17), "10,123");
  g.articulos.SetTextMatrix(f, 10, "1");
  g.articulos.SetTextMatrix(f, 17, "10,1234");
  t.TotalizaLineaArticulos(g.articulos, f, letra, "", false, Variant(false), false, false);
  EXPECT_EQ(g.articulos.TextMatrix(f, 14), "10,1234");
  EXPECT_EQ(g.articulos.TextMatrix(f, 17), "10,1234");
}

TEST(LineaArticulosTotalFinal, ConservaLosPreciosYRecalculaElImporte) {
  clsTotales t(AjustesBase());
  Grillas g;
  int f = g.Articulo("A1001", "121", "100", "3", "21", {{11, "10"}, {26, "0"}});
  g.articulos.SetRow(f);
  std::string letra = "B";
  t.TotalizaLineaArticulos(g.articulos, f, letra, "", true, Variant(false), false, true);
  // The shown price stays; the amounts come from the line: 121 x 3 less the
  // discount with VAT (10 x 3 x 1.21).
  EXPECT_EQ(g.articulos.TextMatrix(f, 14), "121");
  EXPECT_EQ(g.articulos.TextMatrix(f, 29), "36,3");
  EXPECT_EQ(g.articulos.TextMatrix(f, 15), "326,7");
}

TEST(LineaOtrosConceptos, ImporteConIvaALaTasaGeneral) {
  clsTotales t(AjustesBase());
  Grillas g;
  int exento = g.Otro("Sellado", "100", "", "", "-1");
  int gravado = g.Otro("Flete", "100", "", "", "10,5");
  int final_ = g.Otro("Flete", "100");
  t.TotalizaLineaOtrosConceptos(g.otros, exento, "B", false, Variant(), false);
  t.TotalizaLineaOtrosConceptos(g.otros, gravado, "A", false, Variant(), false);
  t.TotalizaLineaOtrosConceptos(g.otros, final_, "B", true, Variant(), false);
  EXPECT_EQ(g.otros.TextMatrix(exento, 1), "100,00");
  EXPECT_EQ(g.otros.TextMatrix(exento, 2), "100,00");
  EXPECT_EQ(g.otros.TextMatrix(gravado, 2), "121,00");
  EXPECT_EQ(g.otros.TextMatrix(final_, 1), "100");
  EXPECT_EQ(g.otros.TextMatrix(final_, 2), "");
  t.TotalizaLineaOtrosConceptos(g.otros, gravado, "A", false, Variant(), true);
  EXPECT_EQ(g.otros.TextMatrix(gravado, 2), "100,00");
}

}  // namespace
