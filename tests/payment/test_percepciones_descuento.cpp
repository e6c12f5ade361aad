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
