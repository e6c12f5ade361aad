// Re-pricing and re-totalling the sales grids after a header change.
#include <gtest/gtest.h>

#include <vector>

#include "ventas_prueba.h"

using prueba::FormVentas;
using prueba::Grillas;
using prueba::Imp;

namespace {

// Neither line carries an Importe, so the prices checked below can only come from the repricing.
// The two articles cover both kinds of list: A1002 goes from net to shown price, 1000 x 1.105 =
// 1105, and A1001 from shown price to net, 3630 / 1.21 = 3000.
TEST(TotalizarDetalleArticulos, RepreciaDesdeLaListaParaLetraB) {
  FormVentas f;
  Grilla& a = f.g.articulos;
  // A list without VAT (1000 at 10.5 %) and a list with VAT (3630 at 21 %).
  Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1002"},
                     {ColArticulos::Cantidad, "1"},
                     {ColArticulos::AlicIVA, "10,5"},
                     {ColArticulos::UnidadBaseArticulo, "UN"},
                     {ColArticulos::IdUnidad, "UN"},
                     {ColArticulos::Exento, "0"}});
  Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1001"},
                     {ColArticulos::Cantidad, "2"},
                     {ColArticulos::AlicIVA, "21"},
                     {ColArticulos::UnidadBaseArticulo, "UN"},
                     {ColArticulos::IdUnidad, "UN"},
                     {ColArticulos::Exento, "0"}});
  std::vector<std::string> validados;
  // Lines are validated through this callback, top to bottom. It records every text it receives,
  // so a skipped, repeated or reordered line shows up in the vector compared below.
  f.grillas->CampoValida = [&](Control& e) {
    // Silencioso has to be on while the lines are validated in bulk and off again once the call
    // has returned.
    EXPECT_TRUE(f.grillas->Silencioso);
    EXPECT_EQ(e.DataField(), "IdArticulo");
    validados.push_back(e.Text());
  };
  // clase is an output argument: a repricing call sets it to 1, while a call that passes false
  // leaves the caller's value alone, as the test that starts it at 7 shows.
  int16_t clase = 0;
  f.grillas->TotalizarDetalleArticulos(true, clase, "");
  EXPECT_EQ(clase, 1);
  EXPECT_EQ(validados, (std::vector<std::string>{"A1002", "A1001"}));
  EXPECT_FALSE(f.grillas->Silencioso);
  EXPECT_FALSE(f.Ctrl("txtEdit2").Visible());
  EXPECT_EQ(f.Ctrl("txtEdit2").Text(), "");

  // The list price is the net price: the shown price of the B voucher adds
  // VAT once (1000 x 1.105), and the old price kept for the save is the net.
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::Importe), "1105,00");
  // The expected texts also fix the format: Importe is written with two decimals, while the net,
  // PrecioConIVA, PrecioOld and Total carry no padding.
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::Importe_S_IVA), "1000");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::PrecioConIVA), "1105");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::PrecioOld), "1000");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::ListaConIVA), "0");
  // The line's unit equals the article's base unit, so the conversion is the neutral one, multiply
  // by 1. UnidadAnterior records the unit the price now stands in, from which a later change of
  // unit starts.
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::CantidadUD), "1");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::TipoCoeficiente), "*");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::UnidadAnterior), "UN");
  EXPECT_EQ(a.TextMatrix(2, ColArticulos::Importe), "3630,00");
  EXPECT_EQ(a.TextMatrix(2, ColArticulos::Importe_S_IVA), "3000");
  EXPECT_EQ(a.TextMatrix(2, ColArticulos::PrecioOld), "3000");
  EXPECT_EQ(a.TextMatrix(2, ColArticulos::ListaConIVA), "-1");
  EXPECT_EQ(a.TextMatrix(2, ColArticulos::PrecioConIVA), "3630");
  EXPECT_EQ(a.TextMatrix(2, ColArticulos::Total), "7260");
  // 1105 + 2 x 3630.
  EXPECT_EQ(f.Total(), "8365,00");
  EXPECT_EQ(f.Ctrl("LblTotal").Caption(), "8.365,00");
  EXPECT_EQ(f.totales->mTotal, Imp("8365"));
}

// Exemption can come from the line's own flag or from the box that covers the whole voucher, and
// each half of the test uses one of them. If it were ignored, 1000 at 10.5 % would show as 1105.
TEST(TotalizarDetalleArticulos, LineaExentaDeLetraBConservaSuPrecio) {
  FormVentas f;
  Grilla& a = f.g.articulos;
  // An article exempt from VAT, from the list without VAT (1000): it carries
  // no VAT, so the B voucher shows and totals it at 1000.
  Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1002"},
                     {ColArticulos::Cantidad, "1"},
                     {ColArticulos::AlicIVA, "10,5"},
                     {ColArticulos::UnidadBaseArticulo, "UN"},
                     {ColArticulos::IdUnidad, "UN"},
                     {ColArticulos::Exento, "-1"}});
  int16_t clase = 0;
  f.grillas->TotalizarDetalleArticulos(true, clase, "");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::Importe_S_IVA), "1000");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::Importe), "1000,00");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::Total), "1000");
  EXPECT_EQ(f.Total(), "1000,00");

  // Every article of the voucher exempt (the box ticked): the same price.
  FormVentas f2;
  // The line added below has Exento at 0, so only this box can make it exempt.
  f2.Ctrl("ChkInsumosExentos").SetValue(1);
  Grilla& a2 = f2.g.articulos;
  Grillas::Linea(a2, {{ColArticulos::IdArticulo, "A1002"},
                      {ColArticulos::Cantidad, "1"},
                      {ColArticulos::AlicIVA, "10,5"},
                      {ColArticulos::UnidadBaseArticulo, "UN"},
                      {ColArticulos::IdUnidad, "UN"},
                      {ColArticulos::Exento, "0"}});
  f2.grillas->TotalizarDetalleArticulos(true, clase, "");
  EXPECT_EQ(a2.TextMatrix(1, ColArticulos::Importe_S_IVA), "1000");
  EXPECT_EQ(a2.TextMatrix(1, ColArticulos::Importe), "1000,00");
  EXPECT_EQ(f2.Total(), "1000,00");
}

TEST(TotalizarDetalleArticulos, PreciosFinalesSumanLosImpuestosUnaVez) {
  AjustesTotales ajustes = prueba::AjustesBase();
  ajustes.Rol = RolPrograma::PuntoDeVenta;  // the point of sale works with final prices
  FormVentas f(ajustes);
  // The first two lines address columns by bare number: 40 receives the internal taxes and 93 the
  // fuel tax, while the third line uses names. If the columns are renumbered, these numbers have
  // to change with them.
  Grilla& a = f.g.articulos;
  // List with VAT 3630 (net 3000 at 21 %) and internal taxes of 150 a unit:
  // the final unit price is 3780.
  Grillas::Linea(
      a, {{0, "A1001"}, {7, "1"}, {33, "21"}, {41, "UN"}, {5, "UN"}, {16, "0"}, {40, "150"}});
  // List without VAT 1000 at 10.5 % (1105 with VAT) and fuel tax of 20: 1125.
  Grillas::Linea(
      a, {{0, "A1002"}, {7, "1"}, {33, "10,5"}, {41, "UN"}, {5, "UN"}, {16, "0"}, {93, "20"}});
  // A line without a unit is not converted: its price keeps the taxes once, 1115.
  Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1002"},
                     {ColArticulos::Cantidad, "1"},
                     {ColArticulos::AlicIVA, "10,5"},
                     {ColArticulos::UnidadBaseArticulo, "UN"},
                     {ColArticulos::Exento, "0"},
                     {ColArticulos::Impuestos, "10"}});
  int16_t clase = 0;
  f.grillas->TotalizarDetalleArticulos(true, clase, "");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::Importe_S_IVA), "3000");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::Importe), "3780,00");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::TotalMostrado), "3780");
  EXPECT_EQ(a.TextMatrix(2, ColArticulos::Importe_S_IVA), "1000");
  EXPECT_EQ(a.TextMatrix(2, ColArticulos::Importe), "1125,00");
  EXPECT_EQ(a.TextMatrix(2, ColArticulos::TotalMostrado), "1125");
  EXPECT_EQ(a.TextMatrix(3, ColArticulos::Importe), "1115,00");
  EXPECT_EQ(a.TextMatrix(3, ColArticulos::TotalMostrado), "1115");
  // 3780 + 1125 + 1115.
  EXPECT_EQ(f.Total(), "6020,00");
}

// In the header's list A1001 costs 3630 with VAT, which is 3000 net, so a result of 3300 proves
// that the line's IdLista was followed.
TEST(TotalizarDetalleArticulos, LineaConListaPropiaYLetraA) {
  FormVentas f;
  // The condition and the letter are changed together before totalling. With letter A both price
  // columns show the net amount and VAT enters only in the total.
  f.Cabecera("CONDICIONIVA", "1");
  f.Cabecera("LETRA", "A");
  Grilla& a = f.g.articulos;
  // The line's own list (2: without VAT, 3300) wins over the header's (1).
  Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1001"},
                     {ColArticulos::IdLista, "2"},
                     {ColArticulos::Cantidad, "1"},
                     {ColArticulos::AlicIVA, "21"},
                     {ColArticulos::UnidadBaseArticulo, "UN"},
                     {ColArticulos::IdUnidad, "UN"}});
  int16_t clase = 0;
  f.grillas->TotalizarDetalleArticulos(true, clase, "");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::Importe_S_IVA), "3300,00");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::Importe), "3300,00");
  // 3300 x 1.21 = 3993. The line leaves Exento empty, and an empty flag counts as taxed.
  EXPECT_EQ(f.Total(), "3993,00");
}

TEST(TotalizarDetalleArticulos, SinCalcularSoloValidaYTotaliza) {
  FormVentas f;
  Grilla& a = f.g.articulos;
  Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1001"},
                     {ColArticulos::Cantidad, "1"},
                     {ColArticulos::Importe, "121"},
                     {ColArticulos::Exento, "0"},
                     {ColArticulos::Importe_S_IVA, "100"},
                     {ColArticulos::AlicIVA, "21"}});
  int validaciones = 0;
  f.grillas->CampoValida = [&](Control&) { ++validaciones; };
  int16_t clase = 7;
  f.grillas->TotalizarDetalleArticulos(false, clase, "");
  EXPECT_EQ(clase, 7);
  EXPECT_EQ(validaciones, 1);
  // Repricing from the list would have written 3630,00 here and filled PrecioOld. The text 121
  // without decimals shows that the cell was not even reformatted.
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::Importe), "121");
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::PrecioOld), "");
  EXPECT_EQ(f.Total(), "121,00");
}

TEST(TotalizarDetalleArticulos, SeDetieneEnLaLineaInvalida) {
  FormVentas f;
  Grilla& a = f.g.articulos;
  Grillas::Linea(a, {{ColArticulos::IdArticulo, "MALO"},
                     {ColArticulos::Cantidad, "1"},
                     {ColArticulos::Importe, "50"},
                     {ColArticulos::Exento, "0"},
                     {ColArticulos::Importe_S_IVA, "50"},
                     {ColArticulos::AlicIVA, "21"}});
  // A valid line below the bad one. The callback assigns the flag on every call, so if the loop
  // went on to this line it would clear the error raised by MALO.
  Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1001"},
                     {ColArticulos::Cantidad, "1"},
                     {ColArticulos::Importe, "121"},
                     {ColArticulos::Exento, "0"},
                     {ColArticulos::Importe_S_IVA, "100"},
                     {ColArticulos::AlicIVA, "21"}});
  f.grillas->CampoValida = [&](Control& e) { f.grillas->CampoConError = e.Text() == "MALO"; };
  int16_t clase = 0;
  f.grillas->TotalizarDetalleArticulos(false, clase, "");
  EXPECT_EQ(f.Ctrl("txtEdit2").Text(), "MALO");
  // Silencioso must be dropped on the early exit too, not only at the normal end of the loop.
  EXPECT_FALSE(f.grillas->Silencioso);
  EXPECT_EQ(a.Row(), 1);
  // The total is still shown: 50 (letter B: its VAT is inside) + 121.
  EXPECT_EQ(f.Total(), "171,00");
}

TEST(TotalizarDetalleArticulos, MadereraNoEscribeLosPrecios) {
  FormVentas f;
  // Timber mode has to be on before the call: this line has its unit cells filled, and without the
  // mode it would be repriced from the list to 3630.
  f.grillas->Maderera = true;
  Grilla& a = f.g.articulos;
  Grillas::Linea(a, {{ColArticulos::IdArticulo, "A1001"},
                     {ColArticulos::Cantidad, "1"},
                     {ColArticulos::Importe, "121"},
                     {ColArticulos::Exento, "0"},
                     {ColArticulos::Importe_S_IVA, "100"},
                     {ColArticulos::AlicIVA, "21"},
                     {ColArticulos::UnidadBaseArticulo, "UN"},
                     {ColArticulos::IdUnidad, "UN"}});
  int16_t clase = 0;
  f.grillas->TotalizarDetalleArticulos(true, clase, "");
  // clase still reports 1, so it tells that repricing was asked for, not that list prices were
  // written.
  EXPECT_EQ(clase, 1);
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::ListaConIVA), "");  // the price columns were not written
  EXPECT_EQ(a.TextMatrix(1, ColArticulos::PrecioConIVA), "121");
  EXPECT_EQ(f.Total(), "121,00");
}

TEST(TotalizarDetalleTareas, ValidaCadaLineaSinDetenerse) {
  FormVentas f;
  f.g.Servicio("1", "1:00", "100", "21");
  f.g.Servicio("9", "1:00", "100", "21");
  f.g.Servicio("2", "2:00", "50", "", "1");
  std::vector<std::string> validados;
  f.grillas->CampoValida = [&](Control& e) {
    EXPECT_TRUE(f.grillas->Silencioso);
    EXPECT_EQ(e.DataField(), "IdTarea");
    EXPECT_EQ(e.MaxLength(), 4);
    validados.push_back(e.Text());
    f.grillas->CampoConError = e.Text() == "9";
  };
  f.grillas->TotalizarDetalleTareas();
  EXPECT_EQ(validados, (std::vector<std::string>{"1", "9", "2"}));
  EXPECT_FALSE(f.grillas->Silencioso);
  // 121 + 121 + 100 (exempt).
  EXPECT_EQ(f.Total(), "342,00");
}

TEST(TotalizarDetalleOtrosConceptos, ImporteConIvaSegunLetra) {
  FormVentas f;
  f.g.Otro("Flete", "100");
  f.g.Otro("Seguro", "10");
  // The two arguments decide the letter. The pair 1 and 5 puts VAT inside the amounts: 100 x 1.21
  // = 121 and 10 x 1.21 = 12.1, together 133.10.
  f.grillas->TotalizarDetalleOtrosConceptos("1", "5");
  EXPECT_EQ(f.g.otros.TextMatrix(1, ColOtrosConceptos::Importe), "121");
  EXPECT_EQ(f.g.otros.TextMatrix(2, ColOtrosConceptos::Importe), "12,1");
  EXPECT_EQ(f.Total(), "133,10");
  // The pair 1 and 1 brings the amount back to 100, so a second pass must not build on the 121
  // that the first one left in the cell.
  f.grillas->TotalizarDetalleOtrosConceptos("1", "1");
  EXPECT_EQ(f.g.otros.TextMatrix(1, ColOtrosConceptos::Importe), "100");
  f.g.otros.SetTextMatrix(1, ColOtrosConceptos::ImporteSinIva, "200");
  f.Ctrl("ChkOtrosExentos").SetValue(1);
  f.grillas->TotalizarDetalleOtrosConceptos("1", "5");
  // With the box ticked the cell keeps the 100 of the previous pass although the net is now 200.
  // The total is taken from the net.
  EXPECT_EQ(f.g.otros.TextMatrix(1, ColOtrosConceptos::Importe), "100");
  EXPECT_EQ(f.Total(), "210,00");  // every concept exempt: 200 + 10
}

// A new object takes the letter of the numbering module, not the header's
// ("B" here): a registered company and customer give A, and a company that is
// not registered C (amounts without VAT); a final consumer of a registered
// company B (with VAT).
TEST(TotalizarDetalleOtrosConceptos, LetraDelModuloDeNumeracion) {
  FormVentas f;
  // The temporary object is built only to lend its own letter function, which replaces the one
  // already set in the form's object.
  f.grillas->ObtieneLetraComprobante = GrillasVenta(f.g.form, {}).ObtieneLetraComprobante;
  f.g.Otro("Flete", "100");
  // Company condition, customer condition, and the Importe expected for a net of 100 at 21 %.
  struct Caso {
    const char* empresa;
    const char* cliente;
    const char* importe;
  } casos[] = {{"1", "1", "100"}, {"1", "3", "121"}, {"4", "3", "100"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.empresa) + "/" + c.cliente);
    // The cases share one line and the expected amount goes 100, 121, 100, so a value left over
    // from the case before fails the check.
    f.grillas->TotalizarDetalleOtrosConceptos(c.empresa, c.cliente);
    EXPECT_EQ(f.g.otros.TextMatrix(1, ColOtrosConceptos::Importe), c.importe);
  }
}

TEST(TotalizarDetalle, GrillasVaciasMuestranElTotal) {
  FormVentas f;
  f.grillas->TotalizarDetalleTareas();
  EXPECT_EQ(f.Total(), "0,00");
  int16_t clase = 0;
  f.grillas->TotalizarDetalleArticulos(true, clase, "");
  EXPECT_EQ(f.Total(), "0,00");
}

// A writer takes the screen's lines as they stand at one moment: the copy
// totals as the grids do, and a later change on the screen leaves it alone.
TEST(LineasComprobante, CopiaDeLasGrillasDeLaPantalla) {
  FormVentas f;
  f.g.Articulo("A1001", "121", "100", "2", "21");
  f.g.Otro("Flete", "50");
  // The current row is set before copying because the copy carries it along.
  f.g.articulos.SetRow(1);
  LineasComprobante servicios = LineasComprobante::Copia(f.g.servicios);
  LineasComprobante articulos = LineasComprobante::Copia(f.g.articulos);
  LineasComprobante otros = LineasComprobante::Copia(f.g.otros);
  EXPECT_EQ(articulos.Cols(), ColArticulos::NumeroColumnas);
  EXPECT_EQ(articulos.Rows(), 2);
  EXPECT_EQ(articulos.Row(), 1);
  f.g.articulos.SetTextMatrix(1, ColArticulos::Cantidad, "5");
  EXPECT_EQ(articulos.TextMatrix(1, ColArticulos::Cantidad), "2");

  clsTotales t(prueba::AjustesBase(), prueba::Servicios(f.base.cnn));
  // Letter A: 2 x 100 plus 21 % VAT is 242, the freight 50 plus VAT 60.5.
  TipoImporte total =
      t.ObtieneImporte(&servicios, &articulos, &otros, "1", "A", "", "", false, false, false);
  EXPECT_EQ(total, Imp("302,5"));
  // Rows and columns count from 0, and row 0 is the heading. An index equal to the count is
  // therefore already past the end and must raise an error instead of returning an empty text.
  EXPECT_THROW(articulos.TextMatrix(2, 0), ErrorEjecucion);
  EXPECT_THROW(articulos.TextMatrix(1, ColArticulos::NumeroColumnas), ErrorEjecucion);
}

TEST(MuestraImporte, PanelesYEtiqueta) {
  Formulario f("FrmMvTrakos");
  Control& barra = f.Agrega(TipoControl::StatusBar, "StatB");
  barra.AgregaPanel({"M3", "", "", 1440});
  barra.AgregaPanel({"KG", "", "", 1440});
  barra.AgregaPanel({"", "", "", 1440});
  Control& etiqueta = f.Agrega(TipoControl::Label, "LblTotal");
  clsTotales t(prueba::AjustesBase());
  t.mTotalM3 = Imp("1,5");
  t.mTotalKG = Imp("12,345");
  // Both amounts ending in a half go down: 12,345 shows as 12,34 and 1234,565 as 1234,56, where
  // rounding half up would give 12,35 and 1234,57. Only the label gets a thousands separator.
  GrillasVenta::MuestraImporte(t, "1234,565", &barra, &etiqueta);
  EXPECT_EQ(barra.Panels()[0].Text, "M3: 1,50");
  EXPECT_EQ(barra.Panels()[1].Text, "KG: 12,34");
  EXPECT_EQ(barra.Panels()[2].Text, "1234,56");
  EXPECT_EQ(etiqueta.Caption(), "1.234,56");
  GrillasVenta::MuestraImporte(t, "10", nullptr, &etiqueta);
  EXPECT_EQ(etiqueta.Caption(), "10,00");
  // No check follows: with both targets null there is nothing to write, and the call only has to
  // return without touching them.
  GrillasVenta::MuestraImporte(t, "10", nullptr, nullptr);
}

}  // namespace
