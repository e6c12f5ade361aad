// The detail grids of the sales screen: their columns for each kind of
// voucher, the printed-line limit, the line and unit counts with the status
// bar, the control totals and the articles grid's widths kept per operator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/db_dll.h"
#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/columnas_grilla.h"

namespace {

namespace A = ColArticulos;

// The tests put settings and grid cells in place on a live sales form, call the form or its grid
// helper, and read back widths, titles, counts and output values. Settings a layout depends on go
// into the database before InicializaGrids is called, because the layout is judged by what is
// stored at that moment. The form lives in the fixture, and grid and control references are
// borrowed from it, so they serve for as long as that form does. The scripted operator also serves
// as a witness: several tests end by checking that no message was shown.
class LineasGrillas : public prueba::PantallaVentas {
 protected:
  // The screen started, with the final consumer's counter invoice.
  FrmMvTrakos& Pantalla() {
    // A second call builds the new form while the previous one still exists and then destroys the
    // previous one, so a reference obtained from the earlier form must not be used afterwards.
    f_ = std::make_unique<FrmMvTrakos>();
    f_->Show(false);
    return *f_;
  }
  // An article line: code, quantity, rubro.
  static void Linea(Grilla& g, int fila, const std::string& codigo, const std::string& cantidad,
                    const std::string& rubro = {}) {
    // Row 0 holds the titles, so writing row 11 needs 12 rows. The grid is grown and not shrunk,
    // which lets lines be written in any order without losing later ones.
    if (g.Rows() <= fila) g.SetRows(fila + 1);
    g.SetTextMatrix(fila, A::IdArticulo, codigo);
    // The blanks around the description are deliberate: the status bar test expects "1002 - ART
    // 1002", which holds only if the text is trimmed on display.
    g.SetTextMatrix(fila, A::Descripcion, "  ART " + codigo + "  ");
    g.SetTextMatrix(fila, A::Cantidad, cantidad);
    g.SetTextMatrix(fila, A::RubroArticulo, rubro);
  }
  std::unique_ptr<FrmMvTrakos> f_;
};

// 120 twips a capital X in the screen's default measure.
constexpr int X(int n) { return n * 120; }

// Each case is a voucher type plus settings, and names just the columns it cares about; a column
// left out of a case is not checked there.
TEST_F(LineasGrillas, ColumnasDeArticulosSegunElTipoYLosAjustes) {
  // The pairs in anchos are column and width in twips, and those in titulos are column and text of
  // row 0. An empty list means that aspect is not checked in the case.
  struct Caso {
    const char* nombre;
    const char* tc;
    std::vector<std::pair<std::string, std::string>> ajustes;
    const char* sistema;  // the type's system (nullptr: as in the demo)
    std::vector<std::pair<int, int>> anchos;
    std::vector<std::pair<int, std::string>> titulos;
  };
  // Widths move between columns instead of being added. With discount and list shown, code gives
  // up 2 capitals, description 6 and amount 1, and those 9 become the list's 4 and the discount's
  // 5. In the payment order the description takes the amount's 11 and the total's 10: 29 + 11 + 10
  // = 50 capitals, or 6000 twips.
  const std::vector<Caso> casos = {
      {"venta",
       "FC",
       {},
       nullptr,
       {{A::IdArticulo, X(15)},
        {A::Descripcion, X(29)},
        {A::IdLista, 0},
        {A::IdUnidad, X(4)},
        {A::Cantidad, X(6)},
        {A::IdDeposito, 0},
        {A::Importe, X(11)},
        {A::PorcDto, 0},
        {A::Total, 0},
        {A::TotalMostrado, X(10)},
        {A::Impuestos, X(10)},
        {A::AlicIVA, X(10)},
        {A::Bultos, X(5)},
        {A::CodProveedor, X(11)},
        {A::ITC, 0},
        {A::StockDisponible, 0}},
       {{A::TotalMostrado, "TOTAL"}, {A::RubroArticulo, "AuxRubroArticulo"}}},
      {"descuento por artículo y lista por línea",
       "FC",
       {{"V_DescuentoPorArticulos", "SI"}, {"V_ListaPreciosPorItemArticulos", "SI"}},
       nullptr,
       {{A::IdArticulo, X(13)},
        {A::Descripcion, X(23)},
        {A::IdLista, X(4)},
        {A::Importe, X(10)},
        {A::PorcDto, X(5)}},
       {{A::PorcDto, "% Dto."}, {A::IdLista, "Lista"}}},
      {"orden de pago sin importes: su lugar a la descripción",
       "OP",
       {},
       nullptr,
       {{A::Descripcion, X(29 + 11 + 10)}, {A::Importe, 0}, {A::TotalMostrado, 0}},
       {}},
      {"comprobante de stock",
       "AJP",
       {},
       nullptr,
       {{A::Descripcion, X(39) + X(11) - 480},
        {A::Importe, 0},
        {A::TotalMostrado, 0},
        {A::IdUnidad, X(8)},
        {A::Cantidad, X(13)},
        {A::Impuestos, 0}},
       {{A::TotalMostrado, ""}, {A::Impuestos, ""}}},
      {"compras con descuento, depósito y unidad equivalente",
       "FC",
       {{"ComprasDescuentoPorArticulo", "SI"},
        {"PideDepositoEnCptes", "SI"},
        {"ConfirmaUDEquiv", "SI"},
        {"TransporteCombustibles", "SI"}},
       "Compras",
       {{A::PorcDto, X(5)},
        {A::IdDeposito, X(4)},
        {A::IdUnidadBase, X(7)},
        {A::CantidadEquiv, X(9)},
        {A::ITC, X(10)}},
       {{A::IdUnidadBase, "UDEquiv"}, {A::CantidadEquiv, "Cant. Equiv"}}},
      {"nombre propio de los artículos",
       "FC",
       {{"NombreArticulos", "PRODUCTO VARIO"}},
       nullptr,
       {},
       {{A::IdArticulo, "Producto Vario"}}},
      {"nombre propio con eñe y acentos",
       "FC",
       {{"NombreArticulos", "ÑANDÚ DE CRÉDITO"}},
       nullptr,
       {},
       {{A::IdArticulo, "Ñandú De Crédito"}}},
      {"nombre propio que empieza con letra acentuada",
       "FC",
       {{"NombreArticulos", "élite ñandú"}},
       nullptr,
       {},
       {{A::IdArticulo, "Élite Ñandú"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The purchases case below turns FC into another system, so both types go back to the common
    // one on every pass; otherwise the cases after it would be laid out as purchases.
    Ejecutar("UPDATE V_TA_CPTE SET Sistema = 'TRAKOS' WHERE CODIGO IN ('FC', 'OP')");
    if (c.sistema)
      Ejecutar("UPDATE V_TA_CPTE SET Sistema = " + DB_Dll::SQLValue(std::string(c.sistema)) +
               " WHERE CODIGO = " + DB_Dll::SQLValue(std::string(c.tc)));
    // Settings of an earlier case would leak into the next. This list has to name every key used
    // in the table, so a case with a new setting needs its key added here.
    for (const char* k : {"V_DescuentoPorArticulos", "V_ListaPreciosPorItemArticulos",
                          "ComprasDescuentoPorArticulo", "PideDepositoEnCptes", "ConfirmaUDEquiv",
                          "TransporteCombustibles", "NombreArticulos"})
      Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + DB_Dll::SQLValue(std::string(k)));
    for (const auto& [k, v] : c.ajustes) Ajuste(k, v);
    // Opened after the settings are stored, and anew for each case, so no width or title survives
    // from the previous layout.
    FrmMvTrakos& f = Pantalla();
    f.InicializaGrids(c.tc);
    Grilla& g = f.Grid("MSFlexGrid2");
    // Fatal on failure, since the column numbers read below make sense only if the grid has the
    // expected set of columns.
    ASSERT_EQ(g.Cols(), A::NumeroColumnas);
    // The title row and one blank line ready for typing.
    EXPECT_EQ(g.Rows(), 2);
    for (const auto& [col, ancho] : c.anchos) EXPECT_EQ(g.ColWidth(col), ancho) << "column " << col;
    for (const auto& [col, titulo] : c.titulos) EXPECT_EQ(g.TextMatrix(0, col), titulo) << col;
  }
}

TEST_F(LineasGrillas, ServiciosYOtrosConceptosSinImportesEnUnaOrdenDeTrabajo) {
  Ajuste("NoMostrarImportesEnOT", "SI");
  FrmMvTrakos& f = Pantalla();
  f.InicializaGrids("OT");
  Grilla& s = f.Grid("MSFlexGrid1");
  EXPECT_EQ(s.ColWidth(ColServicios::IdTarea), X(7));
  // The three hidden columns hand their width to the description: 37 + 11 + 11 + 7 = 66 capitals,
  // 7920 twips.
  EXPECT_EQ(s.ColWidth(ColServicios::Descripcion), X(37 + 11 + 11 + 7));
  for (int c : {ColServicios::HorasEstimadas, ColServicios::ValorHora, ColServicios::Total})
    EXPECT_EQ(s.ColWidth(c), 0) << c;
  EXPECT_EQ(s.TextMatrix(0, ColServicios::TasaIVA), "AuxTasaIVA");
  Grilla& o = f.Grid("MSFlexGrid3");
  // The same rule in the other concepts grid: 20 + 8 + 8 = 36 capitals, 4320 twips.
  EXPECT_EQ(o.ColWidth(ColOtrosConceptos::Detalle), X(20 + 8 + 8));
  EXPECT_EQ(o.ColWidth(ColOtrosConceptos::Importe), 0);
  // A plain invoice shows them again.
  f.InicializaGrids("FC");
  // The setting is still SI here, so the change comes from the voucher type alone. The references
  // s and o stay good because the same form lays out its own grids again.
  EXPECT_EQ(s.ColWidth(ColServicios::Descripcion), X(37));
  EXPECT_EQ(s.ColWidth(ColServicios::Total), X(11));
  EXPECT_EQ(o.ColWidth(ColOtrosConceptos::Importe), X(8));
  Grilla& c = f.Grid("MSFlexGrid4");
  EXPECT_EQ(c.Rows(), 5);
  EXPECT_EQ(c.TextMatrix(0, 1), "Cantidad ITEM'S");
}

// One editor control serves all the columns of its grid, so each call must replace everything the
// previous column left in it.
TEST_F(LineasGrillas, PropiedadesDelEditorSegunLaColumna) {
  FrmMvTrakos& f = Pantalla();
  ClsCmnCptesGrillas& cc = f.CmnCptes();
  Control& e2 = f.Ctrl("txtEdit2");
  cc.TextPropiedades(e2, A::IdArticulo);
  EXPECT_EQ(e2.DataField(), "IdArticulo");
  EXPECT_EQ(e2.Tag(), "v_ma_articulos");
  EXPECT_EQ(e2.MaxLength(), 35);
  // Moving from the code to the quantity shows the reset: the table name and the limit of 35 must
  // go, or the quantity would be looked up and cut as an article code.
  cc.TextPropiedades(e2, A::Cantidad);
  EXPECT_EQ(e2.DataField(), "Cantidad");
  EXPECT_EQ(e2.Tag(), "");
  EXPECT_EQ(e2.MaxLength(), 0);
  cc.TextPropiedades(e2, A::StockDisponible);  // no entry: cleared
  EXPECT_EQ(e2.DataField(), "");
  // The editor passed in decides which grid the column number belongs to; equal numbers can mean
  // different fields in different grids.
  Control& e3 = f.Ctrl("txtEdit3");
  cc.TextPropiedades(e3, ColOtrosConceptos::Detalle);
  EXPECT_EQ(e3.Tag(), "MA_CUENTAS/SOLOIMPUTABLES");
  EXPECT_EQ(e3.MaxLength(), 200);
  Control& e1 = f.Ctrl("TxtEdit");
  cc.TextPropiedades(e1, ColServicios::IdTarea);
  EXPECT_EQ(e1.DataField(), "IdTarea");
  EXPECT_EQ(e1.MaxLength(), 4);
}

TEST_F(LineasGrillas, LimiteDeLineasDelFormularioImpreso) {
  FrmMvTrakos& f = Pantalla();
  ClsCmnCptesGrillas& cc = f.CmnCptes();
  Grilla& art = f.Grid("MSFlexGrid2");
  for (int i = 1; i <= 10; ++i) Linea(art, i, std::to_string(1000 + i), "1");
  Linea(art, 11, "   ", "1");  // blanks only: not a line
  // agregar is how many lines are about to be added, cabe whether they fit, and leido the limit
  // the call must hand back, with 0 standing for no limit.
  struct Caso {
    const char* limite;  // nullptr: no row for the type and letter
    int agregar;
    bool cabe;
    int leido;
  };
  // With ten lines in use, 10 + 0 fits a limit of 10 and 10 + 1 does not. Fractions round with
  // halves to the even number: 12.5 gives 12, so 11 lines fit, while 13.5 gives 14, so 15 do not.
  // A stored 0 or blank sets no limit, and 50 more lines pass.
  const Caso casos[] = {{nullptr, 1, true, 0}, {"10", 0, true, 10},    {"10", 1, false, 10},
                        {"12.5", 1, true, 12}, {"13.5", 5, false, 14}, {"0", 50, true, 0},
                        {"", 50, true, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.limite ? c.limite : "(none)");
    Ejecutar("DELETE FROM TA_CONFIG_IMP_CPTE");
    if (c.limite) {
      Ejecutar("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CantLineas) VALUES ('FC', 'B', " +
               DB_Dll::SQLValue(std::string(c.limite)) + ")");
      // A later row of the same type does not count.
      Ejecutar("INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CantLineas) VALUES ('FC', 'B', '1')");
    }
    // Starting from -5 tells an output the call left untouched from one it set to 0.
    int16_t limite = -5, usadas = -5;
    // The last argument 0 makes the call read the limit from the table; the later calls pass -1 to
    // use the value already in limite.
    EXPECT_EQ(cc.ValidaCantidadLineasCpte("FC", "B", &f.Grid("MSFlexGrid1"), &art,
                                          &f.Grid("MSFlexGrid3"), limite, usadas, c.agregar, 0),
              c.cabe);
    EXPECT_EQ(limite, c.leido);
    // Without a limit the lines are not counted at all, so usadas keeps its -5; callers cannot
    // rely on it in that case.
    EXPECT_EQ(usadas, c.leido ? 10 : -5) << "counted only under a limit";
  }
  // A quote in the letter is only a value.
  int16_t limite = 0, usadas = 0;
  EXPECT_TRUE(cc.ValidaCantidadLineasCpte("FC", "B' OR '1'='1", nullptr, &art, nullptr, limite,
                                          usadas, 1, 0));
  EXPECT_EQ(limite, 0);
  // The limit passed in, not read again; no grids count nothing.
  limite = 3;
  // Null grids are accepted and count as empty: 0 + 3 does not exceed 3, and usadas is written as
  // 0 because a limit is in force.
  EXPECT_TRUE(
      cc.ValidaCantidadLineasCpte("FC", "B", nullptr, nullptr, nullptr, limite, usadas, 3, -1));
  EXPECT_EQ(usadas, 0);
  // An electronic voucher has no limit.
  cc.esElectronica = true;
  limite = 3;
  // Ten lines plus 99 pass although a limit of 3 came in, and limite is reset to 0 so the caller
  // sees that none applies.
  EXPECT_TRUE(
      cc.ValidaCantidadLineasCpte("FC", "B", nullptr, &art, nullptr, limite, usadas, 99, -1));
  EXPECT_EQ(limite, 0);
  // Even the calls that returned false showed no message; telling the operator is left to the
  // caller.
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(LineasGrillas, CuentaLineasYUnidadesYMuestraLaLineaActual) {
  FrmMvTrakos& f = Pantalla();
  Grilla& art = f.Grid("MSFlexGrid2");
  // Quantities are typed with a decimal comma, so 1,5 and 2,25 must add up to 3.75.
  Linea(art, 1, "1001", "1,5");
  Linea(art, 2, " ", "7");  // no code: neither a line nor units
  Linea(art, 3, "1002", "2,25");
  Grilla& otros = f.Grid("MSFlexGrid3");
  otros.SetTextMatrix(1, ColOtrosConceptos::Detalle, "FLETE");
  // The -1 values prove that each output is written, including the count of services, which ends
  // at 0.
  int tareas = -1, articulos = -1, conceptos = -1;
  double unidades = -1;
  // The result is the sum of the three counts, 0 + 2 + 1. The 7 on the row without a code stays
  // out of the units, which would otherwise come to 10.75.
  EXPECT_EQ(f.CuentaItems(tareas, articulos, conceptos, unidades), 3);
  EXPECT_EQ(tareas, 0);
  EXPECT_EQ(articulos, 2);
  EXPECT_EQ(conceptos, 1);
  EXPECT_DOUBLE_EQ(unidades, 3.75);
  // The units are also kept on the form, so the call has a side effect beyond its output
  // arguments.
  EXPECT_DOUBLE_EQ(f.TotalUnidades, 3.75);

  ClsCmnCptesGrillas& cc = f.CmnCptes();
  Control& st = f.Ctrl("StatB");
  // The detail shown is that of the grid's current row, so the row is selected before the call.
  art.SetRow(3);
  art.SetTextMatrix(3, A::StockDisponible, "12,5");
  cc.MuestraDetalleArticulos(art, st, 4);
  EXPECT_EQ(st.Panels().at(3).Text, "1002 - ART 1002");
  int conStock = 0;
  // The stock panel is looked up by key, not by position. Counting the matches keeps the loop from
  // passing with no panel found, and would expose a duplicate.
  for (const PanelEstado& p : st.Panels()) {
    if (!IgualesSinCaso(p.Key, "Stock")) continue;
    ++conStock;
    EXPECT_EQ(p.Text, "Stock: 12,5");
  }
  EXPECT_EQ(conStock, 1) << "the status bar has its stock panel";
  otros.SetRow(1);
  cc.MuestraDetalleOtrosConceptos(otros, st);
  EXPECT_EQ(st.Panels().at(3).Text, "FLETE");
}

TEST_F(LineasGrillas, TotalesDeControlPorRubro) {
  Ejecutar(
      "INSERT INTO V_TA_RUBROS (IDRUBRO, DESCRIPCION) VALUES ('A', 'ALMACEN'), ('B', 'BEBIDAS')");
  FrmMvTrakos& f = Pantalla();
  Grilla& art = f.Grid("MSFlexGrid2");
  // Units per group: 2 + 3 for A, as "a" joins it, 1 for B and 4 for the line without a rubro, 10
  // in all over 4 lines.
  Linea(art, 1, "1001", "2", "A");
  Linea(art, 2, "1002", "1", "B");
  Linea(art, 3, "1003", "4");
  Linea(art, 4, "1004", "3", "a");  // the same rubro, another case
  Control& tab = f.Ctrl("SSTab1");
  // A section gets its summary row only while its tab is visible, so hiding the other two leaves
  // just the articles.
  tab.SetTabVisible(0, false);
  tab.SetTabVisible(1, true);
  tab.SetTabVisible(2, false);
  Grilla& c = f.Grid("MSFlexGrid4");
  f.CmnCptes().TotalizadorControl(&f.Grid("MSFlexGrid1"), &art, &f.Grid("MSFlexGrid3"), c, tab, -1,
                                  0);
  // The summary row takes its name from the tab, so the expected text is read from there too.
  const std::string titulo = tab.Tabs()[1];
  // The summary comes first with lines and units. Group rows follow with units only, the lines
  // without a rubro leading as "-", and a blank row closes the table.
  const std::vector<std::vector<std::string>> esperadas = {{titulo, "4", "10"},
                                                           {"-", "", "4"},
                                                           {"A-ALMACEN", "", "5"},
                                                           {"B-BEBIDAS", "", "1"},
                                                           {"", "", ""}};
  // Title row, one summary, three groups and the closing row.
  ASSERT_EQ(c.Rows(), 6);
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 3; ++k) EXPECT_EQ(c.TextMatrix(r + 1, k), esperadas[r][k]) << r << "," << k;
  EXPECT_EQ(c.ColorFondoCelda(1, 0), 0xC0FFFF);
  EXPECT_EQ(c.ColorFondoCelda(2, 2), 0xC0E0FF);
  EXPECT_EQ(c.ColorFondoCelda(5, 1), 0xFF0000);

  // Services by hours and minutes (not carried), other concepts by lines;
  // no article line: the summary alone, no groups.
  tab.SetTabVisible(0, true);
  tab.SetTabVisible(2, true);
  Grilla& s = f.Grid("MSFlexGrid1");
  s.SetRows(3);
  s.SetTextMatrix(1, ColServicios::IdTarea, "T1");
  // Hours and minutes are added apart: 1 + 1 hours and 45 + 30 minutes give "2:75", not "3:15".
  s.SetTextMatrix(1, ColServicios::HorasEstimadas, "1:45");
  s.SetTextMatrix(2, ColServicios::IdTarea, "T2");
  s.SetTextMatrix(2, ColServicios::HorasEstimadas, "1:30");
  f.Grid("MSFlexGrid3").SetTextMatrix(1, 0, "FLETE");
  art.SetRows(2);
  // Shrinking the grid keeps row 1, whose old code would still count as a line, so its cells are
  // blanked one by one.
  for (int k = 0; k < art.Cols(); ++k) art.SetTextMatrix(1, k, "");
  f.CmnCptes().TotalizadorControl(&s, &art, &f.Grid("MSFlexGrid3"), c, tab, -1, 0);
  // Title row, one summary for each of the three visible tabs in tab order, and the closing row.
  ASSERT_EQ(c.Rows(), 5);
  EXPECT_EQ(c.TextMatrix(1, 1) + "|" + c.TextMatrix(1, 2), "2|2:75");
  // A visible section with no lines still has its row, with zeros instead of blanks.
  EXPECT_EQ(c.TextMatrix(2, 1) + "|" + c.TextMatrix(2, 2), "0|0");
  EXPECT_EQ(c.TextMatrix(3, 0), tab.Tabs()[2]);
  EXPECT_EQ(c.TextMatrix(3, 1), "1");
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(LineasGrillas, AnchosDeColumnasDeCadaOperador) {
  FrmMvTrakos& f = Pantalla();
  Grilla& g = f.Grid("MSFlexGrid2");
  // The operator's name is part of the key, which is what keeps one operator's widths apart from
  // another's.
  const std::string clave = "CFG_GridArt_" + gUsuarioActual;
  auto aux = [&] {
    std::string a;
    ModGlobal::Cfg(clave, a);
    return a;
  };
  auto suma = [&] {
    long t = 0;
    for (int c = 0; c < g.Cols(); ++c) t += g.ColWidth(c);
    return t;
  };
  EXPECT_TRUE(g.AllowUserResizing()) << "the operator drags the borders";
  // Saving writes every column, hidden ones as 0, into the auxiliary value.
  f.GuardaAnchoColumnas();
  // Every width is followed by a bar, the last one included, and its place in the list is the
  // column number.
  std::string esperado;
  for (int c = 0; c < g.Cols(); ++c) esperado += std::to_string(g.ColWidth(c)) + "|";
  EXPECT_EQ(aux(), esperado);

  // Restoring: a narrow description becomes 3500, a hidden column stays
  // hidden, a zero keeps the layout's width; then the columns fill the grid.
  f.InicializaGrids("FC");
  // Taken after the fresh layout and before restoring: the saved text holds 0 for this column, so
  // this is the width it must start from.
  const int cantidad = g.ColWidth(A::Cantidad);
  // Places 0 and 1 are code and description. The description's 2000 is below the minimum and is
  // raised to 3500 before the columns are fitted.
  std::string guardado = "1500|2000|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|5000";
  ModGlobal::GrabaCfg(clave, Variant(std::string()), guardado, false, "DATOS", true);
  f.RestauraAnchoColumnas();
  EXPECT_EQ(g.ColWidth(A::StockDisponible), 0) << "hidden by the layout, stays hidden";
  // Proportions kept: code 1500 against description 3500, quantity as laid out.
  EXPECT_NEAR(static_cast<double>(g.ColWidth(A::Descripcion)) / g.ColWidth(A::IdArticulo),
              3500.0 / 1500.0, 0.01);
  EXPECT_NEAR(static_cast<double>(g.ColWidth(A::Cantidad)) / g.ColWidth(A::IdArticulo),
              static_cast<double>(cantidad) / 1500.0, 0.01);
  // The columns must not pass the grid's width, yet the fit may fall slightly short of it, hence a
  // range and not an equality.
  EXPECT_LE(suma(), g.Width());
  EXPECT_GT(suma(), g.Width() * 0.95) << "the columns fill the grid";

  // Another operator on the same computer keeps their own row.
  const std::string otro = "CFG_GridArt_OTRO";
  ModGlobal::GrabaCfg(otro, Variant(std::string()), "900|", false, "DATOS", true);
  // Saves under the current operator's key; the other row must still read "900|" afterwards.
  f.GuardaAnchoColumnas();
  std::string a;
  ModGlobal::Cfg(otro, a);
  EXPECT_EQ(a, "900|");
}

TEST_F(LineasGrillas, AjusteAlAnchoDeLaGrilla) {
  FrmMvTrakos& f = Pantalla();
  Grilla& g = f.Grid("MSFlexGrid2");
  // With no saved widths left, restoring starts from the widths the grid has at that moment, so
  // the fit can be tested by itself.
  Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE LIKE 'CFG_GRIDART_%'");
  // Three columns three times wider than the grid: p = 2/3, each shrinks to a third.
  for (int c = 0; c < g.Cols(); ++c) g.SetColWidth(c, 0);
  // The sum is 12000 against a width of 4000: p = 8000 / 12000, and each column loses that share,
  // 3000 going to 1000 and 6000 to 2000.
  g.SetColWidth(0, 3000);
  g.SetColWidth(1, 6000);
  g.SetColWidth(7, 3000);
  g.SetWidth(4000);
  f.RestauraAnchoColumnas();
  EXPECT_EQ(g.ColWidth(0), 1000);
  EXPECT_EQ(g.ColWidth(1), 2000);
  EXPECT_EQ(g.ColWidth(7), 1000);
  // Growing: p of the grid's width, so the columns fill a little less.
  g.SetWidth(8000);
  // This starts from the 1000, 2000 and 1000 left by the call above, so the steps of this test
  // depend on their order.
  f.RestauraAnchoColumnas();
  // p = (8000 - 4000) / 8000 = 50 %: 1000 -> 1500, 2000 -> 3000.
  EXPECT_EQ(g.ColWidth(0), 1500);
  // The sum is now 6000 of 8000: the share is taken on the grid's width but applied to the smaller
  // columns, so one call does not close the whole gap.
  EXPECT_EQ(g.ColWidth(1), 3000);
  // A grid without width changes nothing (p would be 100).
  g.SetWidth(0);
  f.RestauraAnchoColumnas();
  // Still the width from the previous step, which shows the fit is skipped instead of dividing by
  // a zero width.
  EXPECT_EQ(g.ColWidth(1), 3000);
}

}  // namespace
