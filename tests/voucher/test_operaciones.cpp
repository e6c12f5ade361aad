// The small operations of the totals class: VAT and discount arithmetic with
// its rounding, amounts with and without VAT by voucher letter, the company's
// VAT condition, surcharge VAT, the perceptions' share per line, clearing the
// card-surcharge lines and showing a total.
#include <gtest/gtest.h>

#include <map>

#include "voucher/pantalla_totales_sin_ventana.h"
#include "voucher_prueba.h"

using prueba::AjustesBase;
using prueba::Imp;

namespace {

// The amounts are text with a decimal comma, turned into amounts by Imp. One rate feeds the four
// results: a VAT rate for the first two, a discount percent for the last two.
struct CasoArit {
  const char* importe;
  double tasa;
  const char* conIva;    // ImporteConIva
  const char* sinIva;    // ImporteSinAlicIva
  const char* dto;       // ImportePorcentajeDto (tasa as the percent)
  const char* menosDto;  // ImporteMenosPorcDto
};

class Aritmetica : public ::testing::TestWithParam<CasoArit> {};

TEST_P(Aritmetica, ConYSinIvaYDescuentos) {
  clsTotales t(AjustesBase());
  const CasoArit& c = GetParam();
  EXPECT_EQ(t.ImporteConIva(Imp(c.importe), c.tasa), Imp(c.conIva));
  EXPECT_EQ(t.ImporteSinAlicIva(Imp(c.importe), c.tasa), Imp(c.sinIva));
  EXPECT_EQ(t.ImportePorcentajeDto(Imp(c.importe), c.tasa), Imp(c.dto));
  EXPECT_EQ(t.ImporteMenosPorcDto(Imp(c.importe), c.tasa), Imp(c.menosDto));
}

// The percentage is rounded to four decimals first and then added or taken off. 50 % of 0,0625 is
// 0,03125, which rounds to 0,0312: hence 0,0937 with VAT and 0,0313 after the discount. Rounding
// the sum 0,09375 instead would give 0,0938. Without VAT the amount is divided: 100 / 1,21 is
// 82,6446.
INSTANTIATE_TEST_SUITE_P(
    Casos, Aritmetica,
    ::testing::Values(CasoArit{"100", 21, "121", "82,6446", "21", "79"},
                      CasoArit{"121", 21, "146,41", "100", "25,41", "95,59"},
                      CasoArit{"100", 10.5, "110,5", "90,4977", "10,5", "89,5"},
                      CasoArit{"100", 27, "127", "78,7402", "27", "73"},
                      // Half of a ten-thousandth goes to the even neighbour.
                      CasoArit{"0,0625", 50, "0,0937", "0,0417", "0,0312", "0,0313"},
                      CasoArit{"0,1875", 50, "0,2813", "0,125", "0,0938", "0,0937"},
                      // A rate or an amount of 0: no discount, the amount unchanged.
                      CasoArit{"100", 0, "100", "100", "0", "100"},
                      CasoArit{"0", 21, "0", "0", "0", "0"},
                      CasoArit{"-50", 21, "-60,5", "-41,3223", "-10,5", "-39,5"}));

TEST(ImporteIVA, DobleSinRedondearYTasaGeneralPorDefecto) {
  clsTotales t(AjustesBase());
  // A rate of 0 stands for the general rate here, 21 in these settings. ImporteConIva differs:
  // there a 0 adds nothing.
  EXPECT_DOUBLE_EQ(t.ImporteIVA(Imp("100"), 0), 21.0);
  // Not rounded to the amount's four decimals: 21 % of 0.0001 is 0.000021.
  EXPECT_NEAR(t.ImporteIVA(Imp("0,0001"), 21), 0.000021, 1e-12);
  EXPECT_NEAR(t.ImporteIVA(Imp("82,6446"), 21), 17.355366, 1e-9);
  EXPECT_DOUBLE_EQ(t.ImporteIVA(Imp("100"), 10.5), 10.5);
}

// The last field is the letter the caller is left with, since the routine can rewrite the one it
// is given.
struct CasoLetra {
  const char* letra;
  bool finales, neto, exento, clienteExento;
  const char* esperado;
  const char* letraFinal;
};

class SinIvaSegunLetra : public ::testing::TestWithParam<CasoLetra> {};

TEST_P(SinIvaSegunLetra, PorLetraYConfiguracion) {
  const CasoLetra& c = GetParam();
  AjustesTotales a = AjustesBase();
  a.PreciosFinales = c.finales;
  a.PreciosFinalesNeto = c.neto;
  clsTotales t(a);
  // A string of its own, because the call takes the letter by reference and may change it; the
  // check after the amount reads it back.
  std::string letra = c.letra;
  EXPECT_EQ(t.ImporteSinIvaSegunLetra(Imp("121"), letra, c.exento, c.clienteExento, 0),
            Imp(c.esperado));
  EXPECT_EQ(letra, c.letraFinal);
}

// 121 becomes 100 where VAT at 21 % is taken out (121 / 1,21) and stays 121 where it is not. The
// net-price setting and both exempt flags keep a B amount whole, but with final prices an exempt
// customer's B amount still loses its VAT, as the last row shows. A lower-case "b" works as B and
// is handed back unchanged.
INSTANTIATE_TEST_SUITE_P(Letras, SinIvaSegunLetra,
                         ::testing::Values(CasoLetra{"A", false, false, false, false, "121", "A"},
                                           CasoLetra{"B", false, false, false, false, "100", "B"},
                                           CasoLetra{"b", false, false, false, false, "100", "b"},
                                           CasoLetra{"C", false, false, false, false, "100", "C"},
                                           CasoLetra{"M", false, false, false, false, "121", "M"},
                                           CasoLetra{"E", false, false, false, false, "121", "E"},
                                           // Final prices: every letter but C counts as B.
                                           CasoLetra{"A", true, false, false, false, "100", "B"},
                                           CasoLetra{"E", true, false, false, false, "100", "B"},
                                           CasoLetra{"B", false, true, false, false, "121", "B"},
                                           CasoLetra{"B", false, false, true, false, "121", "B"},
                                           CasoLetra{"B", false, false, false, true, "121", "B"},
                                           CasoLetra{"B", true, false, false, true, "100", "B"}));

TEST(ConIvaSegunLetra, SoloLaLetraBSumaIva) {
  clsTotales t(AjustesBase());
  EXPECT_EQ(t.ImporteConIvaSegunLetra(Imp("100"), "B", false, false, 0), Imp("121"));
  EXPECT_EQ(t.ImporteConIvaSegunLetra(Imp("100"), "b", false, false, 10.5), Imp("110,5"));
  EXPECT_EQ(t.ImporteConIvaSegunLetra(Imp("100"), "C", false, false, 0), Imp("100"));
  EXPECT_EQ(t.ImporteConIvaSegunLetra(Imp("100"), "A", false, false, 0), Imp("100"));
  EXPECT_EQ(t.ImporteConIvaSegunLetra(Imp("100"), "B", false, true, 0), Imp("100"));
}

TEST(Alicuotas, CondicionDeLaEmpresaYRelectura) {
  AjustesTotales a = AjustesBase();
  // Condition "5" zeroes both rates, and the general rate that a 0 argument falls back to is then
  // 0 as well: 121 comes back as 121.
  a.CondIvaEmpresa = "5";
  {
    clsTotales t(a);
    EXPECT_EQ(t.gAlicIVA, 0);
    EXPECT_EQ(t.gAlicIvaRec, 0);
    std::string letra = "B";
    // A rate argument of 0 falls back to the general rate, which is 0.
    EXPECT_EQ(t.ImporteSinIvaSegunLetra(Imp("121"), letra, false, false, 0), Imp("121"));
  }
  // The purchases role sets the condition aside: with "5" still in the settings the rates are 21
  // and 10.5 again.
  a.Rol = RolPrograma::Compras;
  EXPECT_EQ(clsTotales(a).gAlicIVA, 21);
  EXPECT_EQ(clsTotales(a).gAlicIvaRec, 10.5);

  // A rate written from outside lasts until the rates are read again.
  clsTotales t(AjustesBase());
  t.gAlicIVA = 10.5;
  EXPECT_EQ(t.ImporteConIva(Imp("100"), t.gAlicIVA), Imp("110,5"));
  std::string letra = "A";
  // Called for its side effect: it reads the rates again, which drops the 10.5 written above. The
  // amount it returns does not matter.
  t.ImporteSinIvaSegunLetra(Imp("1"), letra, false, false, 0);
  EXPECT_EQ(t.gAlicIVA, 21);
}

// The role wins over the setting in both directions: purchases turns final prices off though the
// setting is true, and the point of sale turns them on though it is false.
TEST(Alicuotas, ElRolDelProgramaFijaLosPreciosFinales) {
  AjustesTotales a = AjustesBase();
  a.PreciosFinales = true;
  a.Rol = RolPrograma::Compras;
  EXPECT_FALSE(clsTotales(a).PreciosFinales());
  a.PreciosFinales = false;
  a.Rol = RolPrograma::PuntoDeVenta;
  EXPECT_TRUE(clsTotales(a).PreciosFinales());
  // The folder, the extension and the case of the name do not count, but the rest must match
  // whole: "pdv-initdb" starts like the point of sale and is still another program.
  EXPECT_EQ(RolDeEjecutable("/opt/pdv/PDV.exe"), RolPrograma::PuntoDeVenta);
  EXPECT_EQ(RolDeEjecutable("compras"), RolPrograma::Compras);
  EXPECT_EQ(RolDeEjecutable("pdv-initdb"), RolPrograma::Otro);
}

TEST(ImporteIVAREC, SoloParaLasCondicionesDosYSeis) {
  clsTotales t(AjustesBase());
  auto pantalla = std::make_shared<PantallaTotalesSinVentana>();
  // The VAT condition is read from the record of this screen, so the screen has to be attached
  // before ImporteIVAREC is called.
  t.FrmMvVTotales = pantalla;
  pantalla->Registro().pCondicionIVA = "1";
  EXPECT_EQ(t.ImporteIVAREC(Imp("100"), Imp("0")), Imp("0"));
  pantalla->Registro().pCondicionIVA = "2";
  // The second argument is a rate, not an amount. With 0 the surcharge rate of the settings
  // applies (10,5 % of 100); another value replaces it, so 5 gives 5 and 10 % of 33,33 gives
  // 3,333.
  EXPECT_EQ(t.ImporteIVAREC(Imp("100"), Imp("0")), Imp("10,5"));
  pantalla->Registro().pCondicionIVA = "6";
  EXPECT_EQ(t.ImporteIVAREC(Imp("100"), Imp("5")), Imp("5"));
  EXPECT_EQ(t.ImporteIVAREC(Imp("33,33"), Imp("10")), Imp("3,333"));
}

TEST(ImporteProporcionalPercep, RepartePorLineasPositivas) {
  prueba::Lineas g;
  clsTotales t(AjustesBase());
  EXPECT_EQ(t.ImporteProporcionalPercep(&g.servicios, &g.articulos, &g.otros), Imp("0"));
  t.mPercepcionIVA = Imp("30");
  t.mPercepcionIBrutos = Imp("20");
  // There are perceptions but no lines to share them among: the result is 0, not a division by
  // zero.
  EXPECT_EQ(t.ImporteProporcionalPercep(&g.servicios, &g.articulos, &g.otros), Imp("0"));
  prueba::Lineas::Linea(g.servicios, {{ColServicios::Total, "100"}});
  prueba::Lineas::Linea(g.articulos, {{ColArticulos::Total, "-5"}});
  prueba::Lineas::Linea(g.articulos, {{ColArticulos::Total, "10"}});
  prueba::Lineas::Linea(g.otros, {{ColOtrosConceptos::Importe, "0"}});
  prueba::Lineas::Linea(g.otros, {{ColOtrosConceptos::Importe, "20"}});
  // The perceptions add up to 50 and are split evenly by count, whatever the size of each line.
  // Three lines have a positive total (100, 10 and 20); those with -5 and 0 are left out. 50 / 3
  // is 16,6667.
  EXPECT_EQ(t.ImporteProporcionalPercep(&g.servicios, &g.articulos, &g.otros), Imp("16,6667"));
}

TEST(EliminaRecargoTjt, VaciaLasFilasDeLaCuentaDeRecargo) {
  prueba::Lineas g;
  clsTotales t(AjustesBase());
  t.GrillaOtrosConceptos = &g.otros;
  g.Otro("Flete", "100", "41000");
  // The blanks around the account in the line are ignored. Blanks in the setting are not, as
  // LaCuentaEsElAjusteComoEsta shows.
  g.Otro("Recargo", "50", " 43101 ");
  t.EliminaRecargoTjt();
  // The row is blanked, not removed: the count stays at the heading plus two lines, and the lines
  // around it keep their positions.
  EXPECT_EQ(g.otros.Rows(), 3);
  EXPECT_EQ(g.otros.TextMatrix(1, ColOtrosConceptos::ImporteSinIva), "100");
  for (int c = 0; c < g.otros.Cols(); ++c) EXPECT_EQ(g.otros.TextMatrix(2, c), "");

  AjustesTotales a = AjustesBase();
  a.CtaRecargo = "RECTJ";
  clsTotales t2(a);
  t2.GrillaOtrosConceptos = &g.otros;
  g.Otro("Recargo", "50", "rectj");
  t2.EliminaRecargoTjt();
  // Row 3, because the row blanked by the first object is still in the grid and the new line goes
  // after it.
  EXPECT_EQ(g.otros.TextMatrix(3, ColOtrosConceptos::ImporteSinIva), "");
  clsTotales sinGrilla(a);
  sinGrilla.EliminaRecargoTjt();  // no grid: nothing happens, nothing is reported
}

// The surcharge account is found without regard to case on every letter, as
// the stored accounts are looked up: an accented or ñ account too.
TEST(EliminaRecargoTjt, LaCuentaSeComparaSinCasoEnTodasLasLetras) {
  // Case is folded on accented letters and ñ, but the accents themselves count: "CREDITO" is not
  // "CRÉDITO", nor "Nandu" "Ñandú".
  const struct {
    const char* ajuste;
    const char* fila;
    bool vaciada;
  } casos[] = {{"CRÉDITO", "crédito", true},
               {"Ñandú", "ÑANDÚ", true},
               {"ñandú", "Ñandú", true},
               {"CRÉDITO", "CREDITO", false},
               {"Ñandú", "Nandu", false}};
  for (const auto& c : casos) {
    prueba::Lineas g;
    AjustesTotales a = AjustesBase();
    a.CtaRecargo = c.ajuste;
    clsTotales t(a);
    t.GrillaOtrosConceptos = &g.otros;
    g.Otro("Recargo", "50", c.fila);
    t.EliminaRecargoTjt();
    EXPECT_EQ(g.otros.TextMatrix(1, ColOtrosConceptos::ImporteSinIva), c.vaciada ? "" : "50")
        << c.ajuste << " / " << c.fila;
  }
}

// The surcharge account is the setting as it reads when the lines are
// cleared, not trimmed: "43101 " names no line of account 43101 (and the
// totals pass, which reads it the same way, counts none as surcharge).
TEST(EliminaRecargoTjt, LaCuentaEsElAjusteComoEsta) {
  // The flag tells whether the line of account 43101 ends up cleared. An empty or all-blank
  // setting clears it too, so 43101 is the account used when none is set.
  const std::pair<const char*, bool> casos[] = {
      {"43101", true}, {"", true}, {"  ", true}, {"43101 ", false}, {" 43101", false}};
  for (const auto& [valor, vacia] : casos) {
    SCOPED_TRACE(std::string("[") + valor + "]");
    prueba::Lineas g;
    AjustesTotales a = AjustesBase();
    a.CtaRecargo = "OTRA";  // read when the object was made: not what counts
    std::string ajuste = "OTRA";
    // Holds ajuste by reference, so the value assigned after the object is made is the one
    // EliminaRecargoTjt reads. With a copy, each case would see "OTRA" and no line would be
    // cleared.
    a.Lee = [&](const std::string& clave) { return clave == "CtaRecargo" ? ajuste : ""; };
    clsTotales t(a);
    t.GrillaOtrosConceptos = &g.otros;
    g.Otro("Recargo", "50", "43101");
    ajuste = valor;
    t.EliminaRecargoTjt();
    EXPECT_EQ(g.otros.TextMatrix(1, ColOtrosConceptos::ImporteSinIva).empty(), vacia);
  }
}

// An account compared without regard to case on every letter.
TEST(EliminaRecargoTjt, CuentaConEnesYAcentos) {
  prueba::Lineas g;
  AjustesTotales a = AjustesBase();
  a.CtaRecargo = "Ñandú";
  clsTotales t(a);
  t.GrillaOtrosConceptos = &g.otros;
  g.Otro("Recargo", "50", "ÑANDÚ");
  // A second accented account that is not the surcharge one: its line has to keep its 20.
  g.Otro("Crédito", "20", "CRÉDITO");
  t.EliminaRecargoTjt();
  EXPECT_EQ(g.otros.TextMatrix(1, ColOtrosConceptos::ImporteSinIva), "");
  EXPECT_EQ(g.otros.TextMatrix(2, ColOtrosConceptos::ImporteSinIva), "20");
}

TEST(FmtMoneda, DecimalesDelArgumento) {
  clsTotales t(AjustesBase());
  // A global shared with the other tests, hence put back to "2" at the end. The checks are EXPECT
  // and not ASSERT, so a failed one does not skip that last step.
  gCantidadDecimales = "3";
  EXPECT_EQ(t.FmtMoneda("1234,5", 2, true), "1.234,50");
  // The argument chooses the decimals: -1 takes the global setting (three here), -2 gives none, 0
  // gives two, and a positive number is the count itself. Halves go to the even neighbour, so
  // 1234,5 shows as 1234 and 1235,5 as 1236. The fourth argument adds the thousands dots.
  EXPECT_EQ(t.FmtMoneda("1234,5", -1), "1234,500");
  EXPECT_EQ(t.FmtMoneda("1234,5", -2), "1234");
  EXPECT_EQ(t.FmtMoneda("1235,5", -2), "1236");
  EXPECT_EQ(t.FmtMoneda("1,005", 0), "1,00");
  // Text that is not a number comes back as it is.
  EXPECT_EQ(t.FmtMoneda("texto", -3), "texto");
  EXPECT_EQ(t.FmtMoneda("-1234,5", 5), "-1234,50000");
  // A negative amount that rounds to zero loses its sign; -0,0051 rounds to a cent and keeps it.
  EXPECT_EQ(t.FmtMoneda("-0,004", 2), "0,00");
  EXPECT_EQ(t.FmtMoneda("-0,0051", 2), "-0,01");
  EXPECT_EQ(t.FmtMoneda("0,125", 2), "0,12");
  gCantidadDecimales = "2";
}

TEST(Inicializa, PoneEnCeroLosTotalesYReleeLasAlicuotas) {
  clsTotales t(AjustesBase());
  t.mTotal = Imp("100");
  t.mDescuento = 5;
  t.mCtaPercepcionesOTRAS = "2101";
  t.mTotalCobrado = Imp("7");
  t.gAlicIVA = 10.5;
  t.Inicializa();
  EXPECT_EQ(t.mTotal, Imp("0"));
  EXPECT_EQ(t.mDescuento, 0);
  EXPECT_EQ(t.mCtaPercepcionesOTRAS, "");
  // The amount collected is not among the totals the reset clears: it outlives Inicializa.
  EXPECT_EQ(t.mTotalCobrado, Imp("7"));
  EXPECT_EQ(t.gAlicIVA, 21);
}

// The two rates come from the settings as they are at each reset and at each
// amount without VAT by letter: a rate changed meanwhile counts at once.
TEST(Inicializa, LasAlicuotasSeLeenDeNuevoDeLaConfiguracion) {
  std::map<std::string, std::string> tabla{
      {"PIVA", "21"}, {"PIVARec", "10,5"}, {"CONDIVAEMPRESA", "1"}};
  AjustesTotales a = AjustesBase();
  // Looks the key up in the table on each call, so an edit to the table reaches the object without
  // building it again. A missing key reads as one blank, not as an empty string.
  a.Lee = [&](const std::string& clave) {
    auto it = tabla.find(clave);
    return it == tabla.end() ? std::string(" ") : it->second;
  };
  clsTotales t(a);
  EXPECT_EQ(t.gAlicIVA, 21);
  tabla["PIVA"] = "27";
  tabla["PIVARec"] = "13,5";
  t.Inicializa();
  EXPECT_EQ(t.gAlicIVA, 27);
  EXPECT_EQ(t.gAlicIvaRec, 13.5);
  tabla["PIVA"] = "10,5";
  std::string letra = "B";
  // No Inicializa since the rate changed to 10,5: the call reads it by itself before dividing, and
  // 110,5 / 1,105 is 100. At the former 27 it would give 87,0079.
  EXPECT_EQ(t.ImporteSinIvaSegunLetra(Imp("110,5"), letra, false, false, 0), Imp("100"));
  EXPECT_EQ(t.gAlicIVA, 10.5);
  // A company exempt of VAT (condition 5) sells without rates.
  tabla["CONDIVAEMPRESA"] = "5";
  t.Inicializa();
  EXPECT_EQ(t.gAlicIVA, 0);
  EXPECT_EQ(t.gAlicIvaRec, 0);
}

}  // namespace

namespace {

TEST(CargaAjustesTotales, LeeLaTablaDeConfiguracion) {
  std::map<std::string, std::string> tabla{
      {"PIVA", "21"},           {"PIVARec", "10,5"},   {"ClasePrecioOferta", "2,6"},
      {"PreciosFinales", "si"}, {"Clase2ConIVA", "S"}, {"CtaRecargo", "43102"}};
  AjustesTotales a = CargaAjustesTotales([&](const std::string& clave) {
    auto it = tabla.find(clave);
    return it == tabla.end() ? std::string(" ") : it->second;
  });
  // The price class is a whole number, so "2,6" is rounded to 3 and not cut to 2.
  EXPECT_EQ(a.ClasePrecioOferta, 3);
  EXPECT_TRUE(a.PreciosFinales);
  // "S" does not turn a setting on, while the "si" of PreciosFinales does.
  EXPECT_FALSE(a.Clase2ConIVA);
  EXPECT_FALSE(a.PreciosFinalesNeto);
  EXPECT_EQ(a.CtaRecargo, "43102");
  // A text setting keeps the blank that a missing key reads as: it is not trimmed to empty, so a
  // test for an empty string would not find it unset.
  EXPECT_EQ(a.PuntoVentaRentas, " ");
  clsTotales t(a);
  EXPECT_EQ(t.gAlicIvaRec, 10.5);
}

}  // namespace
