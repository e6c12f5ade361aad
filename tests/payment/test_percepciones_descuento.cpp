// The perceptions of a customer's codes once the totals screen takes a
// discount off the voucher: the totals class works them on the voucher's
// taxed net from the demo's perception table, and the screen's
// computation charges them on what the discount leaves of that net.
// Figures are worked by hand with two decimals configured.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "payment/calculo_totales.h"
#include "tests/payment/pagos_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/lineas_comprobante.h"
#include "voucher/pantalla_totales_sin_ventana.h"

namespace {

using prueba::Imp;

// Demo codes: "1" VAT 3 % and "2" gross income 3 %, both from the first
// peso; "3" gross income 2 % once the taxed net passes 5.000,00.
class PercepcionesConDescuento : public prueba::PruebaPagos {
 protected:
  // The record the totals class hands the screen for a voucher of the
  // given lines and codes, and the screen's values kept at load.
  RegistroTotales Totaliza(const AjustesTotales& a, const char* letra, const char* codIb,
                           const char* codIva) {
    clsTotales totales(a);
    auto pantalla = std::make_shared<PantallaTotalesSinVentana>();
    totales.FrmMvVTotales = pantalla;
    bool manual = false;
    totales.Totalizar(nullptr, &articulos, &otros, "1", letra, false, false, false, false,
                      "NOENVIADO", "", false, codIb, codIva, manual, "", "", false);
    RegistroTotales r = pantalla->Registro();
    e.mParcialOriginal = r.pParcial;
    e.mNetoGravadoOriginal = r.pNetoGravado;
    e.mRepuestosSinIVAOriginal = r.pRepuestosSinIVA;
    e.mOtrosSinIVAOriginal = r.pOtrosSinIVA;
    e.mRecalculaIVA = true;
    return r;
  }
  static AjustesTotales Ajustes() {
    AjustesTotales a;
    a.PIVA = "21";
    a.PIVARec = "10,5";
    a.CondIvaEmpresa = "1";
    return a;
  }
  std::string Campo(const TextosTotales& t, int campo) {
    return t.campos[static_cast<size_t>(campo)].value_or("(vacio)");
  }
  // An article line at 21 % under final prices: its price with VAT (and
  // its internal taxes inside), its net, its internal taxes a unit.
  void Articulo(const char* id, const char* cantidad, const char* importe, const char* neto,
                const char* internos = "0") {
    articulos.AgregaLinea({{ColArticulos::IdArticulo, id},
                           {ColArticulos::Cantidad, cantidad},
                           {ColArticulos::Importe, importe},
                           {ColArticulos::Exento, "0"},
                           {ColArticulos::Importe_S_IVA, neto},
                           {ColArticulos::Impuestos, internos},
                           {ColArticulos::AlicIVA, "21"}});
  }
  // The totals screen of the lines given, on the counter's final prices,
  // with the general discount's percentage typed.
  TextosTotales PreciosFinalesConDescuento(const char* letra, const char* codIb, const char* codIva,
                                           double porcentaje) {
    AjustesTotales a = Ajustes();
    a.Rol = RolPrograma::PuntoDeVenta;
    RegistroTotales r = Totaliza(a, letra, codIb, codIva);
    r.pDescuento = porcentaje;
    TextosTotales t;
    CalculoTotales().Calcula(r, e, true, t);
    return t;
  }
  void Flete(const char* neto) {
    otros.AgregaLinea(
        {{ColOtrosConceptos::Detalle, "Flete"}, {ColOtrosConceptos::ImporteSinIva, neto}});
  }
  LineasComprobante articulos = LineasComprobante::Articulos();
  LineasComprobante otros = LineasComprobante::OtrosConceptos();
  EstadoTotales e;
};

struct CasoPercepcionDescuento {
  const char* nombre;
  const char* codIva;
  const char* codIb;
  const char* flete;  // the taxed net (general rate, 21 %)
  double descuento;   // the general discount typed, percent
  const char* percIva;
  const char* percIb;
  const char* total;
};

void PrintTo(const CasoPercepcionDescuento& c, std::ostream* os) { *os << c.nombre; }

class PercepcionesConDescuentoTabla
    : public PercepcionesConDescuento,
      public ::testing::WithParamInterface<CasoPercepcionDescuento> {};

TEST_P(PercepcionesConDescuentoTabla, SobreLoQueSePaga) {
  const CasoPercepcionDescuento& c = GetParam();
  Flete(c.flete);
  RegistroTotales r = Totaliza(Ajustes(), "A", c.codIb, c.codIva);
  r.pDescuento = c.descuento;
  for (int corrida = 0; corrida < 2; ++corrida) {  // the operator tabs through twice
    TextosTotales t;
    CalculoTotales().Calcula(r, e, true, t);
    EXPECT_EQ(Campo(t, campo_total::PercepIVA), c.percIva) << corrida;
    EXPECT_EQ(Campo(t, campo_total::PercepIb), c.percIb) << corrida;
    EXPECT_EQ(Campo(t, campo_total::TOTAL), c.total) << corrida;
  }
}

// Worked by hand: 10 % off 1.000,00 leaves 900,00 (VAT 189,00), whose 3 %
// is 27,00; 10 % off 6.000,00 leaves 5.400,00 (VAT 1.134,00), 2 % of it
// 108,00; 20 % off leaves 4.800,00, under the code's minimum, so none.
INSTANTIATE_TEST_SUITE_P(
    Casos, PercepcionesConDescuentoTabla,
    ::testing::Values(
        CasoPercepcionDescuento{"SinDescuento", "1", "2", "1000", 0, "30,00", "30,00", "1270,00"},
        CasoPercepcionDescuento{"Iva", "1", "", "1000", 10, "27,00", "0,00", "1116,00"},
        CasoPercepcionDescuento{"Ambas", "1", "2", "1000", 10, "27,00", "27,00", "1143,00"},
        CasoPercepcionDescuento{"ConMinimo", "", "3", "6000", 10, "0,00", "108,00", "6642,00"},
        CasoPercepcionDescuento{"BajoElMinimo", "", "3", "6000", 20, "0,00", "0,00", "5808,00"}),
    [](const ::testing::TestParamInfo<CasoPercepcionDescuento>& p) {
      return std::string(p.param.nombre);
    });

// Under final prices the perception is inside the price typed: 10 % off
// 1.210,00 leaves 1.089,00, whose net is 1.089,00 / 1,24 = 878,2258 and
// its VAT perception 3 % of that, 26,35 (29,27 before the discount).
TEST_F(PercepcionesConDescuento, PreciosFinales) {
  AjustesTotales a = Ajustes();
  a.Rol = RolPrograma::PuntoDeVenta;
  articulos.AgregaLinea({{ColArticulos::IdArticulo, "1001"},
                         {ColArticulos::Cantidad, "1"},
                         {ColArticulos::Importe, "1210"},
                         {ColArticulos::Exento, "0"},
                         {ColArticulos::Importe_S_IVA, "1000"},
                         {ColArticulos::AlicIVA, "21"}});
  RegistroTotales r = Totaliza(a, "B", "", "1");
  ASSERT_EQ(r.pPercepcionIVA, Imp("29,27"));
  r.pDescuento = 10;
  TextosTotales t;
  CalculoTotales().Calcula(r, e, true, t);
  EXPECT_EQ(Campo(t, campo_total::PercepIVA), "26,35");
}

// Under final prices the internal taxes are a fixed amount a unit and take
// no discount; what the general discount lowers is the goods' price, which
// holds the VAT perception on those taxes too. An article shown at
// 1.310,00 (1.210,00 of goods, net 1.000,00 at 21 %, and 100,00 of
// internal taxes) with 10 % off is sold at 1.089,00 of goods and 100,00 of
// taxes, 1.189,00. Worked by hand from that price:
//   VAT perception 3 %: net x 1,24 + 100 x 1,03 = 1.189, net 875,80645, its
//   perception 3 % of 975,80645 = 29,27; net and VAT from 1.189 - 100 -
//   29,27 = 1.059,73: net 875,81, VAT 183,92;
//   both codes: net x 1,27 + 103 = 1.189, net 855,11811, perceptions 3 % of
//   955,11811 = 28,65 and 3 % of 855,11811 = 25,65; 1.034,70 left: net
//   855,12, VAT 179,58.
// The discount on the net is the subtotal less the net it leaves.
struct CasoInternosDescuento {
  const char* nombre;
  const char* codIb;
  const char* codIva;
  const char* neto;
  const char* iva;
  const char* percIva;
  const char* percIb;
  const char* descuento;
};
void PrintTo(const CasoInternosDescuento& c, std::ostream* os) { *os << c.nombre; }
class InternosConDescuento : public PercepcionesConDescuento,
                             public ::testing::WithParamInterface<CasoInternosDescuento> {};

TEST_P(InternosConDescuento, ElDescuentoNoTocaLosInternos) {
  const CasoInternosDescuento& c = GetParam();
  Articulo("1003", "1", "1310", "1000", "100");
  const TextosTotales t = PreciosFinalesConDescuento("B", c.codIb, c.codIva, 10);
  EXPECT_EQ(Campo(t, campo_total::ImpuestoInt), "100,00");
  EXPECT_EQ(Campo(t, campo_total::NetoGravado), c.neto);
  EXPECT_EQ(Campo(t, campo_total::ImporteIVA), c.iva);
  EXPECT_EQ(Campo(t, campo_total::PercepIVA), c.percIva);
  EXPECT_EQ(Campo(t, campo_total::PercepIb), c.percIb);
  EXPECT_EQ(Campo(t, campo_total::ImpDescuento), c.descuento);
  EXPECT_EQ(Campo(t, campo_total::TOTAL), "1189,00");
}

INSTANTIATE_TEST_SUITE_P(Casos, InternosConDescuento,
                         ::testing::Values(CasoInternosDescuento{"Iva", "", "1", "875,81", "183,92",
                                                                 "29,27", "0,00", "97,58"},
                                           CasoInternosDescuento{"IvaEIngresosBrutos", "2", "1",
                                                                 "855,12", "179,58", "28,65",
                                                                 "25,65", "95,28"}),
                         [](const ::testing::TestParamInfo<CasoInternosDescuento>& p) {
                           return std::string(p.param.nombre);
                         });

// A perception on the half cent: two A1003 at 2.570,00 (2.000,00 net at
// 21 % and 150,00 of internal taxes a unit) on letter A, both codes and
// 10 % off: goods of 4.356,00 and taxes of 300,00, 4.656,00. Worked by
// hand: net x 1,27 + 300 x 1,03 = 4.656, net 3.422,83465, perceptions 3 %
// of 3.722,83465 = 111,685 and of 3.422,83465 = 102,685, to the cent
// 111,69 and 102,69; 4.141,62 left, net 3.422,83 and VAT 718,79.
TEST_F(PercepcionesConDescuento, LaPercepcionEnElMedioCentavo) {
  Articulo("A1003", "2", "2570", "2000", "150");
  const TextosTotales t = PreciosFinalesConDescuento("A", "2", "1", 10);
  EXPECT_EQ(Campo(t, campo_total::PercepIVA), "111,69");
  EXPECT_EQ(Campo(t, campo_total::PercepIb), "102,69");
  EXPECT_EQ(Campo(t, campo_total::NetoGravado), "3422,83");
  EXPECT_EQ(Campo(t, campo_total::ImporteIVA), "718,79");
  EXPECT_EQ(Campo(t, campo_total::ImpuestoInt), "300,00");
  EXPECT_EQ(Campo(t, campo_total::TOTAL), "4656,00");
}

// And a gross-income perception alone, on the net, just under the half
// cent: a yerba at 2.504,70 (2.070,00 net) and two A1003 at 2.570,00 on
// letter B, 10 % off: goods of 6.610,23 and taxes of 300,00, 6.910,23.
// Worked by hand: net x 1,24 = 6.610,23, net 5.330,830645, its 3 %
// 159,92492, to the cent 159,92; 6.450,31 left, net 5.330,83 and VAT
// 1.119,48.
TEST_F(PercepcionesConDescuento, LaPercepcionBajoElMedioCentavo) {
  Articulo("1001", "1", "2504,70", "2070");
  Articulo("A1003", "2", "2570", "2000", "150");
  const TextosTotales t = PreciosFinalesConDescuento("B", "2", "", 10);
  EXPECT_EQ(Campo(t, campo_total::PercepIb), "159,92");
  EXPECT_EQ(Campo(t, campo_total::NetoGravado), "5330,83");
  EXPECT_EQ(Campo(t, campo_total::ImporteIVA), "1119,48");
  EXPECT_EQ(Campo(t, campo_total::TOTAL), "6910,23");
}

// A perception the operator typed on the totals tab stays as typed.
TEST_F(PercepcionesConDescuento, LaTipeadaQuedaComoEsta) {
  Flete("1000");
  RegistroTotales r = Totaliza(Ajustes(), "A", "", "1");
  r.pPercepcionIVA = Imp("12");
  r.pDescuento = 10;
  TextosTotales t;
  CalculoTotales().Calcula(r, e, true, t);
  EXPECT_EQ(Campo(t, campo_total::PercepIVA), "12,00");
}

}  // namespace
