// Line totals of the three detail grids: the price shown by voucher letter,
// the line amount, the discount and the line total with taxes.
#include <gtest/gtest.h>

#include "voucher_prueba.h"

using prueba::AjustesBase;
using prueba::Lineas;

namespace {

class LineaTareas : public ::testing::Test {
 protected:
  LineaTareas() : t(AjustesBase(), prueba::Servicios(base.cnn)) {}
  prueba::BaseDemo base;
  Lineas g;
  clsTotales t;
};

TEST_F(LineaTareas, PrecioPorLetraYTiempoTrabajado) {
  struct Caso {
    const char* letra;
    const char* tarea;
    const char* tasa;
    bool exentoGrilla;
    const char* valorHora;
    const char* total;
    const char* exento;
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
    EXPECT_EQ(g.servicios.TextMatrix(f, ColServicios::ValorHora), c.valorHora);
    EXPECT_EQ(g.servicios.TextMatrix(f, ColServicios::Total), c.total);
    EXPECT_EQ(g.servicios.TextMatrix(f, ColServicios::Exento), c.exento);
    EXPECT_EQ(g.servicios.TextMatrix(f, ColServicios::ImporteSinIVA), "100");
  }
  // Whole hours without a colon.
  int f = g.Servicio("1", "2", "100", "21");
  t.TotalizaLineaTareas(g.servicios, f, "A", "1", false, false);
  EXPECT_EQ(g.servicios.TextMatrix(f, ColServicios::Total), "200,00");
}

TEST_F(LineaTareas, TareaInexistenteVaAlInformeDeErrores) {
  PrompterGuion op;
  op.Responde(msg::Ignore, "Ha ocurrido el Siguiente Error (3021)");
  int f = g.Servicio("9", "1:00", "100", "21", "");
  t.TotalizaLineaTareas(g.servicios, f, "B", "9", false, false);
  ASSERT_EQ(op.Mostrados().size(), 1u);
  EXPECT_NE(op.Mostrados()[0].titulo.find("TotalizarLineaArticulos"), std::string::npos);
  EXPECT_EQ(g.servicios.TextMatrix(f, ColServicios::Exento), "");
  EXPECT_EQ(g.servicios.TextMatrix(f, ColServicios::Total), "121,00");
}

struct CasoArticulo {
  const char* nombre;
  bool finales;
  const char* letra;
  const char* neto;       // Importe_S_IVA
  const char* cantidad;   // Cantidad
  const char* dto;        // PorcDto
  const char* tasa;       // AlicIVA
  const char* exento;     // Exento
  const char* impuestos;  // Impuestos
  const char* itc;        // ITC
  // Expected cells.
  const char* importe;
  const char* total;
  const char* totalMostrado;
  const char* importeDto;
  const char* precioConIva;
  const char* letraFinal;
};

class LineaArticulos : public ::testing::TestWithParam<CasoArticulo> {};

TEST_P(LineaArticulos, Celdas) {
  const CasoArticulo& c = GetParam();
  AjustesTotales a = AjustesBase();
  if (c.finales) a.Rol = RolPrograma::PuntoDeVenta;
  clsTotales t(a);
  Lineas g;
  int f = g.Articulo("1001", "", c.neto, c.cantidad, c.tasa,
                     {{ColArticulos::PorcDto, c.dto},
                      {ColArticulos::Exento, c.exento},
                      {ColArticulos::ListaConIVA, "0"},
                      {ColArticulos::Impuestos, c.impuestos},
                      {ColArticulos::ITC, c.itc}});
  g.articulos.SetRow(f);
  std::string letra = c.letra;
  t.TotalizaLineaArticulos(g.articulos, f, letra, "1001", false, Variant(false), false, true);
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Importe), c.importe);
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Total), c.total);
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::TotalMostrado), c.totalMostrado);
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::ImporteDto), c.importeDto);
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::PrecioConIVA), c.precioConIva);
  EXPECT_EQ(letra, c.letraFinal);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LineaArticulos,
    ::testing::Values(
        // The line amount and the line total shown ("TOTAL") are plain
        // numbers ("36,3"), the price shown carries the money decimals.
        // Letter B: the price shown carries VAT; no discount.
        CasoArticulo{"B", false, "B", "10", "3", "", "21", "0", "", "", "12,10", "36,3", "36,3",
                     "0", "", "B"},
        // Letter B with a discount: the line discount carries VAT too.
        CasoArticulo{"BDto", false, "B", "100", "2", "10", "21", "0", "", "", "121,00", "217,8",
                     "217,8", "24,2", "", "B"},
        // Letter C is treated as B, and the caller's letter becomes B.
        CasoArticulo{"C", false, "C", "10", "3", "", "21", "0", "", "", "12,10", "36,3", "36,3",
                     "0", "", "B"},
        // Letter A: prices without VAT; the price with VAT after discount in PrecioConIVA.
        CasoArticulo{"ADto", false, "A", "100", "2", "10", "10", "0", "", "", "100,00", "180",
                     "180", "20", "99", "A"},
        CasoArticulo{"M", false, "M", "50", "1", "", "10,5", "0", "", "", "50,00", "50", "50", "0",
                     "55,25", "M"},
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
  Lineas g;
  int f = g.Articulo("1001", "", "10,1234", "1", "21",
                     {{ColArticulos::CantidadEquiv, "2,5"}, {ColArticulos::ListaConIVA, "0"}});
  g.articulos.SetRow(f);
  std::string letra = "A";
  t.TotalizaLineaArticulos(g.articulos, f, letra, "", false, Variant(false), false, false);
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Importe), "10,123");
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Importe_S_IVA), "10,123");
  g.articulos.SetTextMatrix(f, ColArticulos::CantidadEquiv, "1");
  g.articulos.SetTextMatrix(f, ColArticulos::Importe_S_IVA, "10,1234");
  t.TotalizaLineaArticulos(g.articulos, f, letra, "", false, Variant(false), false, false);
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Importe), "10,1234");
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Importe_S_IVA), "10,1234");
}

// The internal taxes and the fuel tax per unit stay as the line holds them
// (they multiply the quantity); the line's totalling does not write them.
TEST(LineaArticulosRedondeo, LosImpuestosQuedanComoEstan) {
  clsTotales t(AjustesBase());
  const struct {
    const char* valor;
    const char* mostrado;
  } casos[] = {{"0", "0"}, {"5", "5"}, {"1,5", "1,5"}, {"0,1234", "0,1234"}, {"", ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.valor);
    Lineas g;
    int f = g.Articulo("1001", "", "100", "3", "21",
                       {{ColArticulos::ListaConIVA, "0"},
                        {ColArticulos::Impuestos, c.valor},
                        {ColArticulos::ITC, c.valor}});
    g.articulos.SetRow(f);
    std::string letra = "A";
    t.TotalizaLineaArticulos(g.articulos, f, letra, "1001", false, Variant(false), false, true);
    EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Impuestos), c.mostrado);
    EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::ITC), c.mostrado);
  }
}

// With final prices the unit price shown, taxes included, takes three
// decimals when the equivalent quantity is above 1, rounded line or not,
// and the money decimals otherwise.
TEST(LineaArticulosRedondeo, PreciosFinalesConTresDecimalesPorEquivalencia) {
  AjustesTotales a = AjustesBase();
  a.Rol = RolPrograma::PuntoDeVenta;
  clsTotales t(a);
  const struct {
    const char* equivalente;
    bool redondear;
    const char* importe;
  } casos[] = {{"1", true, "128,00"},
               {"3", true, "128,000"},
               {"2,5", true, "128,000"},
               {"2,5", false, "128,000"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.equivalente) + (c.redondear ? " redondeada" : ""));
    Lineas g;
    int f = g.Articulo("1001", "", "100", c.equivalente, "21",
                       {{ColArticulos::CantidadEquiv, c.equivalente},
                        {ColArticulos::ListaConIVA, "0"},
                        {ColArticulos::Impuestos, "5"},
                        {ColArticulos::ITC, "2"}});
    g.articulos.SetRow(f);
    std::string letra = "B";
    t.TotalizaLineaArticulos(g.articulos, f, letra, "1001", false, Variant(false), false,
                             c.redondear);
    EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Importe), c.importe);
  }
}

TEST(LineaArticulosTotalFinal, ConservaLosPreciosYRecalculaElImporte) {
  clsTotales t(AjustesBase());
  Lineas g;
  int f = g.Articulo("A1001", "121", "100", "3", "21",
                     {{ColArticulos::PorcDto, "10"}, {ColArticulos::ListaConIVA, "0"}});
  g.articulos.SetRow(f);
  std::string letra = "B";
  t.TotalizaLineaArticulos(g.articulos, f, letra, "", true, Variant(false), false, true);
  // The shown price stays; the amounts come from the line: 121 x 3 less the
  // discount with VAT (10 x 3 x 1.21).
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Importe), "121");
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::ImporteDto), "36,3");
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Total), "326,7");
}

TEST(LineaOtrosConceptos, ImporteConIvaALaTasaGeneral) {
  clsTotales t(AjustesBase());
  Lineas g;
  int exento = g.Otro("Sellado", "100", "", "", "-1");
  int gravado = g.Otro("Flete", "100", "", "", "10,5");
  int final_ = g.Otro("Flete", "100");
  t.TotalizaLineaOtrosConceptos(g.otros, exento, "B", false, Variant(), false);
  t.TotalizaLineaOtrosConceptos(g.otros, gravado, "A", false, Variant(), false);
  t.TotalizaLineaOtrosConceptos(g.otros, final_, "B", true, Variant(), false);
  EXPECT_EQ(g.otros.TextMatrix(exento, ColOtrosConceptos::ImporteSinIva), "100,00");
  EXPECT_EQ(g.otros.TextMatrix(exento, ColOtrosConceptos::Importe), "100,00");
  EXPECT_EQ(g.otros.TextMatrix(gravado, ColOtrosConceptos::Importe), "121,00");
  EXPECT_EQ(g.otros.TextMatrix(final_, ColOtrosConceptos::ImporteSinIva), "100");
  EXPECT_EQ(g.otros.TextMatrix(final_, ColOtrosConceptos::Importe), "");
  t.TotalizaLineaOtrosConceptos(g.otros, gravado, "A", false, Variant(), true);
  EXPECT_EQ(g.otros.TextMatrix(gravado, ColOtrosConceptos::Importe), "100,00");
}

}  // namespace
