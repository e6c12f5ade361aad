// The totals screen's computation on plain records: discounts per kind and
// general, the cascaded discounts of purchases, the advance taken off the
// nets, the VAT of the rates and the total as the sum of the amounts shown.
// Figures are worked by hand with two decimals configured.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "payment/calculo_totales.h"
#include "session/globales.h"

namespace {

using campo_total::DataField;

// Texts use a decimal comma here: "100,004" is one hundred and four thousandths.
TipoImporte M(const char* t) { return TipoImporte::FromTexto(t); }

// One row of the table: prepara fills the record and the state, the two flags steer the run,
// campos and total say what must come out. Rows are written by position, so a member added in the
// middle shifts the values after it, and swapping the two neighbouring bools still compiles.
struct Caso {
  // Becomes part of the test's name through the lambda that closes the table, so googletest needs
  // it unique and made of letters and digits, without spaces.
  const char* nombre;
  std::function<void(RegistroTotales&, EstadoTotales&)> prepara;
  bool compras = false;
  bool calcularIVA = true;
  // Expected texts of fields by their bound name.
  std::map<std::string, std::string> campos;
  // Compared as an amount and not as text, so "1210" also matches 1210,00.
  const char* total;
};

// A record as the totals class hands a sale in: the record's values and the
// values kept at load, with VAT rate 21.
void Venta(RegistroTotales& r, EstadoTotales& e, const char* neto, const char* noGravado = "0") {
  // The partial is the sum of both nets: "1000" and "500" give 1500.
  r.pParcial = M(neto) + M(noGravado);
  // The whole taxed net is put under the first rate. A case with a second rate has to overwrite
  // pNetoGravado1 and give the rest to pNetoGravado2, so that the two still add up to
  // pNetoGravado.
  r.pNetoGravado = r.pNetoGravado1 = M(neto);
  r.pNetoNoGravado = M(noGravado);
  r.pRepuestosSinIVA = r.pParcial;
  r.pNetoGravadoInsumos = M(neto);
  r.pNetoNOGravadoInsumos = M(noGravado);
  r.pAlicIVA = "21";
  r.pAlicIVARec = "0";
  // The values before discounts. They are kept apart from the record because a run overwrites
  // pParcial with the discounted partial, and the next run needs the undiscounted one to start
  // from.
  e.mParcialOriginal = r.pParcial;
  e.mRepuestosSinIVAOriginal = r.pRepuestosSinIVA;
  // A run takes these flags down; the table test checks that none of the four is left up
  // afterwards.
  e.mRecalculaIVA = e.mRecalculaIVA2 = true;
}

// Sets the decimals that the expected texts rely on and puts the global back after each row.
// TearDown also runs when an ASSERT ends the test early, so a failed row does not leak its setting
// into the next one.
class CalculoTotalesTabla : public ::testing::TestWithParam<Caso> {
 protected:
  void SetUp() override { gCantidadDecimales = "2"; }
  void TearDown() override { gCantidadDecimales = " "; }
};

// Runs Calcula once on a fresh record and compares just the fields the row lists; a field left out
// of campos is not checked. The total is checked in every row.
TEST_P(CalculoTotalesTabla, CamposYTotal) {
  const Caso& c = GetParam();
  RegistroTotales r;
  EstadoTotales e;
  // Set before prepara, which could therefore still change it.
  r.pEsProveedores = c.compras;
  c.prepara(r, e);
  TextosTotales t;
  CalculoTotales().Calcula(r, e, c.calcularIVA, t);
  for (const auto& [campo, esperado] : c.campos) {
    // The name is turned into a position in t.campos. A misspelt name gives a negative index, and
    // the ASSERT must stop there: converted to size_t, it would read far outside the array.
    const int i = campo_total::Indice(campo);
    ASSERT_GE(i, 0) << campo;
    // A field the run did not write has no value, so this has to hold before the text is
    // dereferenced below.
    ASSERT_TRUE(t.campos[static_cast<size_t>(i)].has_value()) << campo;
    EXPECT_EQ(*t.campos[static_cast<size_t>(i)], esperado) << campo;
  }
  EXPECT_EQ(r.pTotal, M(c.total));
  EXPECT_EQ(t.campos[campo_total::TOTAL], t.debitos) << "Comprobantes muestra el total";
  // The request to recalculate is used up by the run. A caller that wants the VAT worked out again
  // has to raise the flags again.
  EXPECT_FALSE(e.mRecalculaIVA || e.mRecalculaIVARec || e.mRecalculaIVA2 || e.mRecalculaIVA3);
}

// In each row the figures after the lambda are, in order: purchase or not, whether VAT is asked
// for, the expected texts and the total.
INSTANTIATE_TEST_SUITE_P(
    Casos, CalculoTotalesTabla,
    ::testing::Values(Caso{"SinDescuentos",
                           [](RegistroTotales& r, EstadoTotales& e) { Venta(r, e, "1000"); },
                           false,
                           true,
                           {{"Parcial", "1000,00"},
                            {"NetoGravado", "1000,00"},
                            {"ImporteIVA", "210,00"},
                            {"AlicIva", "21,00"},
                            {"TOTAL", "1210,00"}},
                           "1210"},
                      Caso{"DescuentoGeneralDiezPorCiento",
                           [](RegistroTotales& r, EstadoTotales& e) {
                             // 10 % of 1000 is 100, which leaves 900; 21 % of that is 189 and the
                             // total 1089. The row passes calcularIVA as false and the VAT is
                             // still worked out, because this is a sale; the purchase rows further
                             // down show where the flag matters.
                             Venta(r, e, "1000");
                             r.pDescuento = 10;
                           },
                           false,
                           false,
                           {{"ImpDescuento", "100,00"},
                            {"SubTOTAL", "900,00"},
                            {"NetoGravado", "900,00"},
                            {"ImporteIVA", "189,00"},
                            {"TOTAL", "1089,00"}},
                           "1089"},
                      Caso{"DescuentoPorTipoYGeneral",
                           // Services 200 and articles 300; 10 % on services takes 20, the
                           // general 5 % is taken on the 480 left (24), and the advance of
                           // 100 comes off the subtotal.
                           [](RegistroTotales& r, EstadoTotales& e) {
                             // Filled by hand because Venta puts everything under articles. The
                             // nets are left unset, so the total comes out as 0 although the
                             // subtotal is 356: the total is built from the nets and not from the
                             // subtotal.
                             r.pParcial = M("500");
                             r.pServiciosSinIVA = M("200");
                             r.pRepuestosSinIVA = M("300");
                             r.pDescuento1 = 10;
                             r.pDescuento = 5;
                             r.pImporteFCAnticipo = M("100");
                             r.pAlicIVA = "0";
                             r.pAlicIVARec = "0";
                             // The kept values repeat the record's, as Venta does, since the
                             // discounts by kind start from them: 10 % of the 200 kept for
                             // services is the 20 expected.
                             e.mParcialOriginal = r.pParcial;
                             e.mServiciosSinIVAOriginal = r.pServiciosSinIVA;
                             e.mRepuestosSinIVAOriginal = r.pRepuestosSinIVA;
                           },
                           false,
                           true,
                           {{"Parcial", "480,00"},
                            {"ImpDescuento1", "20,00"},
                            {"ImpDescuento", "24,00"},
                            {"SubTOTAL", "356,00"}},
                           "0"},
                      Caso{"AnticipoDelNetoGravado",
                           [](RegistroTotales& r, EstadoTotales& e) {
                             // The advance comes off the taxed net first: 1000 - 300 = 700, and
                             // the 500 untaxed are not touched.
                             Venta(r, e, "1000", "500");
                             r.pAlicIVA = "0";
                             r.pImporteFCAnticipo = M("300");
                           },
                           false,
                           true,
                           {{"NetoGravado", "700,00"}, {"NetoNoGravado", "500,00"}},
                           "1200"},
                      Caso{"AnticipoMayorQueElGravado",
                           [](RegistroTotales& r, EstadoTotales& e) {
                             // The advance uses up the taxed 1000, and the 500 still to take come
                             // off the untaxed net: 800 - 500 = 300.
                             Venta(r, e, "1000", "800");
                             r.pAlicIVA = "0";
                             r.pImporteFCAnticipo = M("1500");
                           },
                           false,
                           true,
                           {{"NetoGravado", "0,00"}, {"NetoNoGravado", "300,00"}},
                           "300"},
                      Caso{"AnticipoMayorQueAmbosNetos",
                           [](RegistroTotales& r, EstadoTotales& e) {
                             // The nets add up to 1800, less than the advance of 2000. Both stop
                             // at zero, and the 200 left over do not turn the total negative.
                             Venta(r, e, "1000", "800");
                             r.pAlicIVA = "0";
                             r.pImporteFCAnticipo = M("2000");
                           },
                           false,
                           true,
                           {{"NetoGravado", "0,00"}, {"NetoNoGravado", "0,00"}},
                           "0"},
                      Caso{"AnticipoSoloDelNoGravado",
                           [](RegistroTotales& r, EstadoTotales& e) {
                             // With no taxed net the whole advance falls on the untaxed one, 500 -
                             // 200 = 300. The rate stays at 21, and no VAT is added because it has
                             // no net to act on.
                             Venta(r, e, "0", "500");
                             r.pImporteFCAnticipo = M("200");
                           },
                           false,
                           true,
                           {{"NetoGravado", "0,00"}, {"NetoNoGravado", "300,00"}},
                           "300"},
                      Caso{"TotalesManualesNoDescuentanElGravado",
                           [](RegistroTotales& r, EstadoTotales& e) {
                             // With manual totals the general 10 % skips the taxed net and still
                             // lowers the untaxed one, from 100 to 90.
                             Venta(r, e, "1000", "100");
                             r.pTotalManual = true;
                             r.pDescuento = 10;
                             r.pAlicIVA = "0";
                           },
                           false,
                           true,
                           {{"NetoGravado", "1000,00"}, {"NetoNoGravado", "90,00"}},
                           "1090"},
                      Caso{
                          "TotalSumaLoMostrado",
                          // 100,004 and 0,004 show as 100,00 and 0,00: the total is 100,00.
                          [](RegistroTotales& r, EstadoTotales& e) {
                            // Adding first and rounding later would give 100,008 and so 100,01, a
                            // cent more than the lines on screen add up to.
                            Venta(r, e, "100,004");
                            r.pAlicIVA = "0";
                            r.pImpuestoInterno = M("0,004");
                          },
                          false,
                          true,
                          {{"NetoGravado", "100,00"}, {"ImpuestoInt", "0,00"}, {"TOTAL", "100,00"}},
                          "100"},
                      Caso{"CompraSinPedirIVAConservaElRecibido",
                           [](RegistroTotales& r, EstadoTotales& e) {
                             // 21 % of 1000 would be 210, but a purchase run without asking for
                             // VAT keeps the 205 already in the record, even after RecalculaTodo.
                             Venta(r, e, "1000");
                             r.pImporteIVA = M("205");
                             e.RecalculaTodo();
                           },
                           true,
                           false,
                           {{"ImporteIVA", "205,00"}},
                           "1205"},
                      Caso{"CompraPidiendoIVALoCalcula",
                           [](RegistroTotales& r, EstadoTotales& e) {
                             // The same purchase with calcularIVA true: the 205 received give way
                             // to the calculated 210.
                             Venta(r, e, "1000");
                             r.pImporteIVA = M("205");
                             e.RecalculaTodo();
                           },
                           true,
                           true,
                           {{"ImporteIVA", "210,00"}},
                           "1210"},
                      Caso{"SegundaTasaSobreSuNeto",
                           [](RegistroTotales& r, EstadoTotales& e) {
                             // Each rate acts on its own part: 21 % of 600 is 126 and 10,5 % of
                             // 400 is 42, so 1000 + 126 + 42 = 1168. The two parts must add up to
                             // the 1000 that Venta left in pNetoGravado.
                             Venta(r, e, "1000");
                             r.pNetoGravado1 = M("600");
                             r.pNetoGravado2 = M("400");
                             r.pAlicIVA2 = "10,5";
                           },
                           false,
                           true,
                           {{"ImporteIVA", "126,00"}, {"ImpIVA2", "42,00"}, {"AlicIVA2", "10,5"}},
                           "1168"},
                      Caso{"PercepcionesEImpuestosSeSuman",
                           [](RegistroTotales& r, EstadoTotales& e) {
                             // 100 net, 21 of VAT, 3 and 2,5 of perceptions, 7 of ITC and 1,25 of
                             // internal tax make 134,75.
                             Venta(r, e, "100");
                             r.pPercepcionIVA = M("3");
                             r.pPercepcionIBrutos = M("2,5");
                             r.pimpuestoITC = M("7");
                             r.pImpuestoInterno = M("1,25");
                           },
                           false,
                           true,
                           {{"PercepIVA", "3,00"}, {"PercepIb", "2,50"}, {"ITC", "7,00"}},
                           "134,75"}),
    [](const ::testing::TestParamInfo<Caso>& p) { return std::string(p.param.nombre); });

// Each discount is taken on what the one before left: 10 % of 1000 is 100, then 5 % of 900 is 45.
// Adding the percentages would take 150 instead of 145.
TEST(CalculoTotales, DescuentosMultiplesDeComprasEnCascada) {
  gCantidadDecimales = "2";
  RegistroTotales r;
  EstadoTotales e;
  r.pEsProveedores = true;
  e.mUsaMultiplesDescuentosCompras = true;
  r.PorcMDescuento1 = 10;
  r.PorcMDescuento2 = 5;
  r.pAlicIVA = "0";
  r.pAlicIVARec = "0";
  // Just the kept values are filled, so the 855 expected in pNetoGravado can come from nowhere
  // else.
  e.mParcialOriginal = M("1000");
  e.mNetoGravadoOriginal = M("1000");
  TextosTotales t;
  CalculoTotales().Calcula(r, e, false, t);
  EXPECT_EQ(r.ImpMDescuento1, M("100"));
  EXPECT_EQ(r.ImpMDescuento2, M("45"));
  // The text beside each discount is the amount that remains after it, while r.ImpMDescuento1
  // holds the discount itself. These texts carry no decimals, unlike the net's "855,00".
  EXPECT_EQ(t.campos[campo_total::ImpMDescuento1], "900");
  EXPECT_EQ(t.campos[campo_total::ImpMDescuento1 + 1], "855");
  EXPECT_EQ(t.totalDescontado, "145");
  // The net taxed falls by 10 % and then by 5 % of what is left.
  EXPECT_EQ(r.pNetoGravado, M("855"));
  EXPECT_EQ(t.campos[campo_total::NetoGravado], "855,00");
  gCantidadDecimales = " ";
}

TEST(CalculoTotales, DescuentosMultiplesBajanElIVADeLaCompra) {
  gCantidadDecimales = "2";
  RegistroTotales r;
  EstadoTotales e;
  r.pEsProveedores = true;
  e.mUsaMultiplesDescuentosCompras = true;
  r.PorcMDescuento1 = 10;
  r.PorcMDescuento2 = 5;
  r.pAlicIVA = "21";
  r.pAlicIVARec = "0";
  // The run leaves the discounted base in pNetoGravado1CDto, and the VAT is taken from there: 855
  // + 179,55 = 1034,55.
  r.pNetoGravado1 = M("1000");
  e.mParcialOriginal = e.mNetoGravadoOriginal = M("1000");
  TextosTotales t;
  CalculoTotales().Calcula(r, e, true, t);
  // 21 % of the 855 the purchase pays, not of the 1000 before the discounts.
  EXPECT_EQ(r.pNetoGravado1CDto, M("855"));
  EXPECT_EQ(t.campos[campo_total::ImporteIVA], "179,55");
  EXPECT_EQ(r.pTotal, M("1034,55"));
  gCantidadDecimales = " ";
}

TEST(CalculoTotales, DosCorridasSeguidasNoDescuentanDosVeces) {
  gCantidadDecimales = "2";
  RegistroTotales r;
  EstadoTotales e;
  Venta(r, e, "1000");
  r.pDescuento = 10;
  // Set after Venta, in the kept value alone. The 5 % on services is 20, so the partial goes from
  // 1000 to 980; a second run that started from the record would bring it to 960.
  e.mServiciosSinIVAOriginal = M("400");
  r.pDescuento1 = 5;
  TextosTotales t1, t2;
  CalculoTotales().Calcula(r, e, true, t1);
  const TipoImporte total = r.pTotal;
  CalculoTotales().Calcula(r, e, true, t2);
  EXPECT_EQ(r.pTotal, total);
  // Compares all the fields at once, including which ones were left without a text.
  EXPECT_EQ(t1.campos, t2.campos);
  EXPECT_EQ(r.pParcial, M("980"));
  gCantidadDecimales = " ";
}

// Nets of four decimals, 445,2344 at 21 % and 0,9324 at 10,5 % (446,1668):
// the taxed net shown is 445,23 + 0,93, as its rates go to the VAT book, not
// 446,17; VAT 93,49922 and 0,097902. 446,16 + 93,50 + 0,10 = 539,76.
TEST(CalculoTotales, NetoGravadoDeSusTasasAlCentavo) {
  gCantidadDecimales = "2";
  RegistroTotales r;
  EstadoTotales e;
  Venta(r, e, "446,1668");
  // The two parts add up to the 446,1668 given to Venta; pNetoGravado1 has to be replaced because
  // Venta put the whole net there.
  r.pNetoGravado1 = M("445,2344");
  r.pNetoGravado2 = M("0,9324");
  r.pAlicIVA2 = "10,5";
  TextosTotales t;
  CalculoTotales().Calcula(r, e, true, t);
  EXPECT_EQ(t.campos[campo_total::NetoGravado], "446,16");
  EXPECT_EQ(t.campos[campo_total::ImporteIVA], "93,50");
  EXPECT_EQ(t.campos[campo_total::ImpIVA2], "0,10");
  EXPECT_EQ(r.pTotal, M("539,76"));
  gCantidadDecimales = " ";
}

// The two functions complement each other: 12,5 % of 200 is 25 and what remains is 175. A zero
// amount or a zero percentage gives no discount and leaves the amount as it was.
TEST(CalculoTotales, FuncionesDeDescuento) {
  EXPECT_EQ(CalculoTotales::ImportePorcentajeDto(M("0"), 10), M("0"));
  EXPECT_EQ(CalculoTotales::ImportePorcentajeDto(M("100"), 0), M("0"));
  EXPECT_EQ(CalculoTotales::ImportePorcentajeDto(M("200"), 12.5), M("25"));
  EXPECT_EQ(CalculoTotales::ImporteMenosPorcDto(M("100"), 0), M("100"));
  EXPECT_EQ(CalculoTotales::ImporteMenosPorcDto(M("200"), 12.5), M("175"));
}

TEST(CalculoTotales, AnticipoSeNotaEnLaFilaDeLaTerceraTasa) {
  gCantidadDecimales = "2";
  RegistroTotales r;
  EstadoTotales e;
  Venta(r, e, "1000");
  r.pImporteFCAnticipo = M("150");
  TextosTotales t;
  CalculoTotales().Calcula(r, e, true, t);
  // The text is compared whole, so the two spaces before SUBTOTAL and the one at the end count. It
  // travels in its own member, apart from t.campos.
  EXPECT_EQ(t.notaAnticipo, "(Incluye Anticipo: 150,00)  SUBTOTAL: ");
  gCantidadDecimales = " ";
}

}  // namespace

// Half a cent goes up, as the fiscal printer charges it: 21 % of 1.966,50 is
// 412,965, shown and collected as 412,97 (to even it was 412,96, a cent
// below the printer's total); a discount of 10 % of 13.543,35 is 1.354,34.
TEST(CalculoTotales, MedioCentavoHaciaArriba) {
  gCantidadDecimales = "2";
  RegistroTotales r;
  EstadoTotales e;
  // 412,965 has an even cent before the half, which is what tells rounding up from rounding to
  // even. The total then adds the rounded VAT: 1966,50 + 412,97 = 2379,47.
  Venta(r, e, "1966,5");
  TextosTotales t;
  CalculoTotales().Calcula(r, e, true, t);
  EXPECT_EQ(*t.campos[campo_total::Indice("ImporteIVA")], "412,97");
  EXPECT_EQ(*t.campos[campo_total::TOTAL], "2379,47");
  EXPECT_EQ(r.pTotal, M("2379,47"));
  RegistroTotales d;
  EstadoTotales ed;
  Venta(d, ed, "13543,35");
  d.pDescuento = 10;
  // The same t is used again, so the discount read below is the one this second run wrote.
  CalculoTotales().Calcula(d, ed, true, t);
  EXPECT_EQ(*t.campos[campo_total::Indice("ImpDescuento")], "1354,34");
  gCantidadDecimales = " ";
}
