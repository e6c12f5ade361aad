// The article on a line of the sales screen: its record into the line
// (flags, exemption by law, currency and cost, family mark-up), the quantity
// a code carried, the netting of a negative quantity, the information labels
// and the copy of a repeated article's measures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sales/chequeos_prueba.h"

namespace {

// Adds nothing to the shared fixture. AsignaRSArtic, ValidaFamilia, EspecialPDV and MuestraMarca
// receive no line number, so each test picks the line with SetRow before calling them.
// RestaNegativo and CopiaDatosLineaIgual are given the line as an argument.
class ArticuloEnLinea : public prueba::Chequeos {};

// A Null in the article's record must reach the line as a neutral value, not as an empty cell: "0"
// for the flags and the cost, and a coefficient of 1 with kind "*", which leaves a quantity as it
// is.
TEST_F(ArticuloEnLinea, UnArticuloSinMarcasDejaCeroEnCadaBandera) {
  Articulo("NULOS",
           "Exento, UsaSerie, UsaLote, Perecedero, UsaTalle, pesable, Impuestos, COSTO, Moneda, "
           "PUNTOPEDIDO, PUNTOMAXIMO, IdFamilia, codigobarra, CuentaContable, idTipo, idrubro",
           "NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
           "NULL, NULL");
  Abre("FC");
  const int fila = Linea("NULOS", "1", {{ColArticulos::IdDeposito, "   1"}});
  Articulos().SetRow(fila);
  Recordset rs;
  FilaArticulo("NULOS", rs);
  f->AsignaRSArtic(rs);
  for (int col : {ColArticulos::Exento, ColArticulos::PideSerie, ColArticulos::PideLote,
                  ColArticulos::Perecedero, ColArticulos::UsaTalle, ColArticulos::Pesable})
    EXPECT_EQ(Celda(fila, col), "0") << col;
  EXPECT_EQ(Celda(fila, ColArticulos::CantidadUD), "1");
  EXPECT_EQ(Celda(fila, ColArticulos::TipoCoeficiente), "*");
  EXPECT_EQ(Celda(fila, ColArticulos::Cotizacion), "1");
  EXPECT_EQ(Celda(fila, ColArticulos::Costo), "0");
  EXPECT_EQ(Celda(fila, ColArticulos::PuntoMaximo), "0");
  EXPECT_EQ(Celda(fila, ColArticulos::DepositoInicial), "   1");
  EXPECT_EQ(Celda(fila, ColArticulos::EnComodato), "0");
}

// The three lines put the tested one in the middle, so a write that strayed to the first or the
// last row would show in the closing loop.
TEST_F(ArticuloEnLinea, LlevaLasMarcasYDatosDelMaestroSoloASuLinea) {
  Articulo("FULL",
           "Exento, UsaSerie, UsaLote, Perecedero, UsaTalle, pesable, Impuestos, COSTO, "
           "PUNTOPEDIDO, PUNTOMAXIMO, IdFamilia, codigobarra, CuentaContable, idTipo, idrubro",
           "1, 1, 0, 1, 1, 1, 12.5, 840, 4, 40.5, ' 0101 ', ' 7790001 ', '41101', '   2', '  7'");
  Abre("FC");
  const int primera = Linea("A1001", "1");
  const int fila = Linea("FULL", "2", {{ColArticulos::IdDeposito, "   2"}});
  const int ultima = Linea("A1002", "1");
  Articulos().SetRow(fila);
  Recordset rs;
  FilaArticulo("FULL", rs);
  f->AsignaRSArtic(rs);
  // The texts expected are not the stored ones. A flag of 1 becomes "-1" while 0 stays "0",
  // decimals take a comma (12.5 gives "12,5"), and codes lose their outer blanks (' 0101 ' gives
  // "0101"). The initial deposit is the exception: it is the line's own value and keeps its
  // padding.
  const std::vector<std::pair<int, std::string>> esperado = {
      {ColArticulos::Exento, "-1"},
      {ColArticulos::PideSerie, "-1"},
      {ColArticulos::PideLote, "0"},
      {ColArticulos::Perecedero, "-1"},
      {ColArticulos::UsaTalle, "-1"},
      {ColArticulos::Pesable, "-1"},
      {ColArticulos::Impuestos, "12,5"},
      {ColArticulos::Costo, "840"},
      {ColArticulos::PuntoPedido, "4"},
      {ColArticulos::PuntoMaximo, "40,5"},
      {ColArticulos::IdFamilia, "0101"},
      {ColArticulos::CodigoBarra, "7790001"},
      {ColArticulos::CuentaContable, "41101"},
      {ColArticulos::TipoArticulo, "2"},
      {ColArticulos::RubroArticulo, "7"},
      {ColArticulos::DepositoInicial, "   2"},
      {ColArticulos::Moneda, "1"},
      {ColArticulos::Cotizacion, "1"}};
  for (const auto& [col, texto] : esperado) EXPECT_EQ(Celda(fila, col), texto) << col;
  for (int otra : {primera, ultima}) {
    EXPECT_EQ(Celda(otra, ColArticulos::Costo), "") << otra;
    EXPECT_EQ(Celda(otra, ColArticulos::Pesable), "") << otra;
  }
}

// The article's own flag is 0, so an exempt result can come only from the law text in PROCEDENCIA
// together with condition 3. The value written then is "1", not the "-1" that a flag from the
// record gives.
TEST_F(ArticuloEnLinea, ExentoPorLeySoloParaLaCondicionTres) {
  Articulo("LEY", "Exento, PROCEDENCIA", "0, ' exento ley '");
  struct Caso {
    const char* condicion;
    const char* exento;
  };
  // "3" and "  3" must count as the same condition, so padding in the box cannot change the
  // result. An empty condition behaves like 1 and leaves the article taxed.
  for (const Caso& c : {Caso{"3", "1"}, Caso{"  3", "1"}, Caso{"1", "0"}, Caso{"", "0"}}) {
    Abre("FC");
    f->Campo("CONDICIONIVA").SetText(c.condicion);
    const int fila = Linea("LEY", "1");
    Articulos().SetRow(fila);
    Recordset rs;
    FilaArticulo("LEY", rs);
    f->AsignaRSArtic(rs);
    EXPECT_EQ(Celda(fila, ColArticulos::Exento), c.exento) << "condición " << c.condicion;
  }
}

TEST_F(ArticuloEnLinea, ElCostoEnOtraMonedaPasaALaMonedaLocalDelComprobante) {
  Articulo("USD", "COSTO, Moneda", "10, '2'");
  // Two rates are stored so that the choice between them is tested: the voucher carries the day of
  // the second one, so 350 applies and not 300. The cost is then 10 x 350 = 3500.
  Ejecutar(
      "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2) VALUES "
      "('2026-05-09 00:00:00', 1, 300), ('2026-05-10 00:00:00', 1, 350)");
  struct Caso {
    const char* monedaCpte;
    const char* cotizacion;
    const char* costo;
  };
  // A voucher in the local currency converts; one in the article's currency,
  // or with no currency chosen yet, copies the cost as it stands.
  for (const Caso& c : {Caso{"1", "350", "3500"}, Caso{"2", "1", "10"}, Caso{"", "1", "10"}}) {
    Abre("FC");
    // The date and the currency have to be in place before AsignaRSArtic runs, because the rate
    // and the decision to convert depend on them.
    f->Campo("Fecha").SetText("10/05/2026");
    f->MonedaCpte = c.monedaCpte;
    const int fila = Linea("USD", "1");
    Articulos().SetRow(fila);
    Recordset rs;
    FilaArticulo("USD", rs);
    f->AsignaRSArtic(rs);
    // The line keeps the article's currency code even when its cost has been converted; the rate
    // beside it tells whether a conversion took place.
    EXPECT_EQ(Celda(fila, ColArticulos::Moneda), "2");
    EXPECT_EQ(Celda(fila, ColArticulos::Cotizacion), c.cotizacion) << "moneda " << c.monedaCpte;
    EXPECT_EQ(Celda(fila, ColArticulos::Costo), c.costo) << "moneda " << c.monedaCpte;
  }
}

TEST_F(ArticuloEnLinea, LaFamiliaSinBasePropiaTomaLaDeSuPadre) {
  Ajuste("MarkUpBase", "SI");
  Ejecutar(
      "INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION, MkBase) VALUES "
      "('X201', 'LACTEOS', 35), ('X20105', 'QUESOS', 0), ('X305', 'LIMPIEZA', 22.5)");
  struct Caso {
    const char* familia;
    const char* base;
  };
  // X20105 has a base of 0, which counts as none, so it takes the 35 of X201, the code it begins
  // with. X305 keeps its own 22.5, and X999, which is not in the table, ends with "0".
  for (const Caso& c : {Caso{"X20105", "35"}, Caso{"X305", "22,5"}, Caso{"X999", "0"}}) {
    Abre("FC");
    const int fila = Linea("A1001", "1", {{ColArticulos::IdFamilia, c.familia}});
    Articulos().SetRow(fila);
    f->ValidaFamilia();
    EXPECT_EQ(Celda(fila, ColArticulos::MKBaseFamilia), c.base) << c.familia;
  }
  // A credit note never takes a base.
  Abre("NC");
  // X201 has a base of 35, so the empty cell below comes from the voucher type. It is empty and
  // not "0", which shows that the column was not written at all.
  const int fila = Linea("A1001", "1", {{ColArticulos::IdFamilia, "X201"}});
  Articulos().SetRow(fila);
  f->ValidaFamilia();
  EXPECT_EQ(Celda(fila, ColArticulos::MKBaseFamilia), "");
}

// A quantity of 0 means that the code carried none: the line keeps its 1 and TxtAux2 stays empty.
// Any real quantity replaces the line's and is also left in TxtAux2, both with a decimal comma.
TEST_F(ArticuloEnLinea, LaCantidadQueTrajoElCodigo) {
  Abre("FC");
  const int fila = Linea("A1001", "1");
  Articulos().SetRow(fila);
  f->EspecialPDV(0);
  EXPECT_EQ(Celda(fila, ColArticulos::Cantidad), "1");
  EXPECT_EQ(f->Ctrl("TxtAux2").Text(), "");
  f->EspecialPDV(1.25);
  EXPECT_EQ(Celda(fila, ColArticulos::Cantidad), "1,25");
  EXPECT_EQ(f->Ctrl("TxtAux2").Text(), "1,25");
}

// One netting case. The lines are entered in the order given, and `negativa` counts from 1 like
// the grid's rows. `quedan` has one text per line, so lines of other articles are checked too.
struct CasoNeteo {
  std::vector<std::pair<const char*, const char*>> lineas;  // code, quantity
  int negativa;                                             // the line typed negative
  std::vector<const char*> quedan;                          // quantities afterwards
};

// The negative quantity is taken from the earlier lines of the same article, from the top down,
// none of them going below 0. What they cannot cover stays on the negative line.
TEST_F(ArticuloEnLinea, UnaCantidadNegativaSeNeteaDesdeArriba) {
  const CasoNeteo casos[] = {
      {{{"A1", "2"}, {"B", "7"}, {"A1", "5"}, {"A1", "-4"}}, 4, {"0", "7", "3", "0"}},
      {{{"A1", "2"}, {"B", "7"}, {"A1", "5"}, {"A1", "-9"}}, 4, {"0", "7", "0", "-2"}},
      {{{"A1", "2"}, {"a1 ", "1,5"}, {"A1", "-3"}}, 3, {"0", "0,5", "0"}},
      {{{"B", "2"}, {"A1", "-3"}}, 2, {"2", "-3"}},
      {{{"A1", "0"}, {"A1", "-1"}, {"A1", "-2"}}, 3, {"0", "-1", "-2"}},
      {{{"A1", "3"}, {"A1", "2"}}, 2, {"3", "2"}},
  };
  for (const CasoNeteo& c : casos) {
    Abre("FC");
    for (const auto& [codigo, cantidad] : c.lineas) Linea(codigo, cantidad);
    f->RestaNegativo(c.negativa);
    std::vector<std::string> quedan;
    for (int i = 1; i <= static_cast<int>(c.lineas.size()); ++i)
      quedan.push_back(Celda(i, ColArticulos::Cantidad));
    EXPECT_EQ(quedan, std::vector<std::string>(c.quedan.begin(), c.quedan.end()))
        << "línea negativa " << c.negativa;
  }
}

TEST_F(ArticuloEnLinea, LaInformacionDeLaLinea) {
  Abre("FC");
  // The equivalent is worked out from the quantity and the coefficient: 3 boxes of 12 give 36 base
  // units, shown in the label and stored in CantidadStock.
  const int a = Linea("A1", "3",
                      {{ColArticulos::CodigoBarra, " 779 "},
                       {ColArticulos::DescripcionTipo, "MARCA"},
                       {ColArticulos::Presentacion, "CAJA"},
                       {ColArticulos::IdUnidad, "CAJ"},
                       {ColArticulos::UnidadBaseArticulo, "UN"},
                       {ColArticulos::CantidadUD, "12"},
                       {ColArticulos::TipoCoeficiente, "*"}});
  // The empty kind makes this line divide: 6 / 4 = 1.5. Its blank description forces the fallback
  // to the line above.
  const int b = Linea("A2", "6",
                      {{ColArticulos::Descripcion, ""},
                       {ColArticulos::IdUnidad, "DOC"},
                       {ColArticulos::UnidadBaseArticulo, "UN"},
                       {ColArticulos::CantidadUD, "4"},
                       {ColArticulos::TipoCoeficiente, ""}});
  // The two units differ only in case and must be taken as the same one, so no equivalent is due.
  const int c =
      Linea("A3", "2", {{ColArticulos::IdUnidad, "UN"}, {ColArticulos::UnidadBaseArticulo, "un"}});
  const int d = Linea("A4", "2",
                      {{ColArticulos::IdUnidad, "CAJ"},
                       {ColArticulos::UnidadBaseArticulo, "UN"},
                       {ColArticulos::CantidadUD, "0"},
                       {ColArticulos::CantidadStock, "previa"}});
  Articulos().SetRow(a);
  f->MuestraMarca();
  EXPECT_EQ(f->Ctrl("lblDetalle").Caption(), "Articulo A1");
  EXPECT_EQ(f->Ctrl("lblStockInfo", 0).Caption(), "779");
  EXPECT_EQ(f->Ctrl("lblStockInfo", 1).Caption(), "MARCA");
  EXPECT_EQ(f->Ctrl("lblStockInfo", 2).Caption(), "CAJA");
  EXPECT_EQ(f->Ctrl("lblStockInfo", 3).Caption(), "Equiv. 36 UN");
  EXPECT_EQ(Celda(a, ColArticulos::CantidadStock), "36");
  // Without a description, the line above's; a kind other than "*" divides.
  Articulos().SetRow(b);
  f->MuestraMarca();
  EXPECT_EQ(f->Ctrl("lblDetalle").Caption(), "Articulo A1");
  EXPECT_EQ(f->Ctrl("lblStockInfo", 3).Caption(), "Equiv. 1,5 UN");
  // Its own unit: the unit alone, nothing worked out.
  Articulos().SetRow(c);
  f->MuestraMarca();
  EXPECT_EQ(f->Ctrl("lblStockInfo", 3).Caption(), "UN");
  EXPECT_EQ(Celda(c, ColArticulos::CantidadStock), "");
  // A coefficient of 0 leaves the label and the quantity as they were.
  Articulos().SetRow(d);
  // The order of the four blocks matters here: the labels are shared, and the "UN" expected next
  // is what the previous line left in the label. "previa" is a marker that shows the cell was not
  // rewritten.
  f->MuestraMarca();
  EXPECT_EQ(f->Ctrl("lblStockInfo", 3).Caption(), "UN");
  EXPECT_EQ(Celda(d, ColArticulos::CantidadStock), "previa");
}

// The source is searched from the top, skipping the line being filled and ignoring case and outer
// blanks. So "tabla " with 3,05 is chosen before the later "TABLA" with 4, and the 9 of another
// article is passed over.
TEST_F(ArticuloEnLinea, LaCopiaTomaLaPrimeraOtraLineaDelMismoArticulo) {
  Abre("FC");
  const int nueva = Linea("TABLA", "1", {{ColArticulos::CantidadUD, "1"}});
  Linea("OTRO", "1", {{ColArticulos::CantidadUD, "9"}});
  Linea("tabla ", "1",
        {{ColArticulos::CantidadUD, "3,05"},
         {ColArticulos::IdUnidad, "M"},
         {ColArticulos::Importe, "1500"},
         {ColArticulos::UD_PR, "M2"},
         {ColArticulos::IMPORTE_UD, "820"},
         {ColArticulos::Cantidad, "7"}});
  Linea("TABLA", "1", {{ColArticulos::CantidadUD, "4"}});
  f->CopiaDatosLineaIgual("TABLA", nueva);
  EXPECT_EQ(Celda(nueva, ColArticulos::CantidadUD), "3,05");
  EXPECT_EQ(Celda(nueva, ColArticulos::IdUnidad), "M");
  EXPECT_EQ(Celda(nueva, ColArticulos::Importe), "1500");
  EXPECT_EQ(Celda(nueva, ColArticulos::UD_PR), "M2");
  EXPECT_EQ(Celda(nueva, ColArticulos::IMPORTE_UD), "820");
  EXPECT_EQ(Celda(nueva, ColArticulos::Cantidad), "1") << "only the measures and prices";
  // No other line of the article: nothing changes.
  const int sola = Linea("UNICO", "1", {{ColArticulos::Importe, "10"}});
  // The only line with this code is the target itself. It must not serve as its own source, nor
  // have its price blanked because none was found.
  f->CopiaDatosLineaIgual("UNICO", sola);
  EXPECT_EQ(Celda(sola, ColArticulos::Importe), "10");
}

}  // namespace
