// What payment lines add up to: collected, card surcharges, advance,
// withholdings by kind, the balance (shortfall or change) and the negative
// line that duplicates the vouchers' amount. Figures worked by hand.
#include <gtest/gtest.h>

#include <vector>

#include "payment/resumen_pagos.h"

namespace {

// Rows of a table become payment lines and go to ResumenPagos::De together with debits, discounts
// and a rounding function, and the resulting summary is compared field by field. Expected figures
// pass through M as well, so amounts are compared as TipoImporte values and "100" equals "100,00".
// A separate test adds up withholdings, with a rounding function that returns its input.
TipoImporte M(const char* t) { return TipoImporte::FromTexto(t); }

// The optional obs carries the surcharge mark: "@5" on a line of 105 means that 5 of those 105 are
// surcharge.
LineaPago L(const char* cuenta, const char* medio, const char* importe, const char* obs = "") {
  LineaPago l;
  l[columna_pago::MP_Cuenta] = cuenta;
  l[columna_pago::AuxMedioDePago] = medio;
  l[columna_pago::MP_Importe] = importe;
  l[columna_pago::Observaciones] = obs;
  return l;
}

struct Caso {
  const char* nombre;
  std::vector<LineaPago> lineas;
  const char* debitos;
  const char* descuentos;
  const char* cobrado;
  const char* recargo;
  const char* anticipo;
  const char* saldo;  // above 0 missing, below 0 change
  // Zero-based position of the duplicating line in lineas, or -1 when there is none.
  int duplicada;
};

class ResumenPagosTabla : public ::testing::TestWithParam<Caso> {};

TEST_P(ResumenPagosTabla, Sumas) {
  const Caso& c = GetParam();
  const ResumenPagos r = ResumenPagos::De(c.lineas, M(c.debitos), M(c.descuentos),
                                          [](TipoImporte v) { return v.Redondea(2); });
  EXPECT_EQ(r.cobrado, M(c.cobrado));
  EXPECT_EQ(r.recargo, M(c.recargo));
  EXPECT_EQ(r.anticipo, M(c.anticipo));
  // Saldo takes the debits again and adds the surcharge to what is owed: debits of 100, surcharge
  // 5 and 105 collected leave 0, not change of 5.
  EXPECT_EQ(r.Saldo(M(c.debitos)), M(c.saldo));
  EXPECT_EQ(r.lineaDuplicada, c.duplicada);
}

// Values follow the field order of Caso. A granted discount counts as collected, so 90 in cash
// plus 10 gives 100. The duplicating line still enters the sum: 100 + 50 - 100 = 50. In the last
// row the excess of 0,006 becomes an advance of 0,01 at two decimals, while the balance stays at
// -0,006. Each nombre becomes part of a test name, so it must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Casos, ResumenPagosTabla,
    ::testing::Values(
        Caso{
            "PagaDeMasEnEfectivo", {L("EF", "EF", "120")}, "100", "0", "120", "0", "20", "-20", -1},
        Caso{"ConLaLineaDeVuelto",
             {L("EF", "EF", "120"), L("EF", "EF", "-20")},
             "100",
             "0",
             "100",
             "0",
             "0",
             "0",
             -1},
        Caso{"PagoExacto", {L("EF", "EF", "100,00")}, "100", "0", "100", "0", "0", "0", -1},
        Caso{"Faltante", {L("EF", "EF", "80")}, "100", "0", "80", "0", "0", "20", -1},
        Caso{"LineasVaciasNoSuman",
             {L("", "", ""), L("EF", "EF", "30"), L("", "", "")},
             "100",
             "0",
             "30",
             "0",
             "0",
             "70",
             -1},
        Caso{"RecargoDeTarjetaEnSuImporte",
             {L("TJ", "TJ", "105", "@5")},
             "100",
             "0",
             "105",
             "5",
             "0",
             "0",
             -1},
        Caso{"DescuentoOtorgadoCuentaUnaVez",
             {L("EF", "EF", "90")},
             "100",
             "10",
             "100",
             "0",
             "0",
             "0",
             -1},
        Caso{"NegativoIgualAlTotalEsDuplicado",
             {L("EF", "EF", "100"), L("TJ", "TJ", "50"), L("EF", "EF", "-100")},
             "100",
             "0",
             "50",
             "0",
             "0",
             "50",
             2},
        Caso{"NegativoMenorNoEsDuplicado",
             {L("EF", "EF", "150"), L("EF", "EF", "-50")},
             "100",
             "0",
             "100",
             "0",
             "0",
             "0",
             -1},
        Caso{"AnticipoSobreLoRedondeado",
             {L("EF", "EF", "100,01")},
             "100,004",
             "0",
             "100,01",
             "0",
             "0,01",
             "-0,006",
             -1}),
    [](const ::testing::TestParamInfo<Caso>& p) { return std::string(p.param.nombre); });

TEST(ResumenPagos, RetencionesPorClase) {
  // The lower-case "rb" must still be recognised, and the two RI lines must accumulate: 10 + 1,5 =
  // 11,5. The RO line of 2 shows up only in the collected total.
  const std::vector<LineaPago> lineas = {L("RIVA", "RI", "10"), L("RIB", "rb", "5"),
                                         L("RGAN", "RG", "3"),  L("ROTR", "RO", "2"),
                                         L("EF", "EF", "80"),   L("RIVA", "RI", "1,5")};
  const ResumenPagos r =
      ResumenPagos::De(lineas, M("100"), M("0"), [](TipoImporte v) { return v; });
  EXPECT_EQ(r.retencionIVA, M("11,5"));
  EXPECT_EQ(r.retencionIngresosBrutos, M("5"));
  EXPECT_EQ(r.retencionGanancias, M("3"));
  // Withholdings pay the voucher like any other line.
  EXPECT_EQ(r.cobrado, M("101,5"));
}

}  // namespace
