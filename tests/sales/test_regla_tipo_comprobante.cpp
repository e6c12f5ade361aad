// The voucher-type rule of the sales screen, as a table: the type stored for
// each code of the list and the marks it sets, and where an electronic
// voucher's point of sale comes from.
#include <gtest/gtest.h>

#include <string>

#include "sales/checks/regla_tipo_comprobante.h"

namespace {

using Regla = ReglaTipoComprobante;

struct CasoTipo {
  const char* codigo;
  const char* tc;
  bool interna, contado, facturaYRemito, anticipo, transporte, ventaContado;
};

TEST(ReglaTipoComprobante, CadaCodigoDaSuTipoYSusMarcas) {
  const CasoTipo casos[] = {
      // code     type    internal cash   inv+dn  advance transp. cash sale
      {"FC", "FC", false, false, false, false, false, false},
      {"fc-c", "FC", false, true, false, false, false, false},
      {"FC-R", "FC", false, false, true, false, false, false},
      {"RM-F", "RM", false, false, true, false, false, false},
      {"FC-A", "FC", false, false, false, true, false, false},
      {"RM-C", "RM", true, false, false, false, false, false},
      {"FP-C", "FP", true, false, false, false, false, false},
      {"RM-T", "RM", false, false, false, false, true, false},
      {"TK", "TK", false, true, false, false, false, true},
      {"NC", "NC", false, false, false, false, false, false},
      {"NCFP", "NCFP", false, false, false, false, false, false},
      {"ND", "ND", false, false, false, false, false, false},
      {"RM", "RM", false, false, false, false, false, false},
      {"FP", "FP", false, false, false, false, false, false},
      {"NP", "NP", false, false, false, false, false, false},
      {"TKFC", "TKFC", false, false, false, false, false, false},
      {"", "", false, false, false, false, false, false},
      {"XX", "", false, false, false, false, false, false},
      {"FC-", "", false, false, false, false, false, false},
  };
  int leidos = 0;
  const auto ajustes = [&] {
    ++leidos;
    return Regla::AjustesPuntoVenta{};
  };
  for (const CasoTipo& c : casos) {
    const Regla::Decision d = Regla::Decide(c.codigo, ajustes);
    EXPECT_EQ(d.TC, c.tc) << c.codigo;
    EXPECT_EQ(d.NumeracionInterna, c.interna) << c.codigo;
    EXPECT_EQ(d.EsFacturaContado, c.contado) << c.codigo;
    EXPECT_EQ(d.EsFacturaYRemito, c.facturaYRemito) << c.codigo;
    EXPECT_EQ(d.EsFacturaAnticipo, c.anticipo) << c.codigo;
    EXPECT_EQ(d.EsRemitoTransporte, c.transporte) << c.codigo;
    EXPECT_EQ(d.VentaContado, c.ventaContado) << c.codigo;
    EXPECT_FALSE(d.Electronico) << c.codigo;
    EXPECT_FALSE(d.EsElectronica) << c.codigo;
  }
  EXPECT_EQ(leidos, 0) << "an ordinary type reads no settings";
}

struct CasoElectronico {
  const char* codigo;
  Regla::AjustesPuntoVenta ajustes;
  const char *tc, *puntoVenta;
  bool credito;
};

TEST(ReglaTipoComprobante, ElPuntoDeVentaElectronicoYLaMarcaDeCredito) {
  const CasoElectronico casos[] = {
      // The business unit's point of sale, trimmed and not padded.
      {"EFC", {true, " 5 ", "7", "8", "9"}, "FC", "5", false},
      {"EFCE", {true, "5", "7", "8", "9"}, "FC", "5", true},
      // A unit that does not use it, or has none: the settings.
      {"EFC", {false, "5", "7", "8", "9"}, "FC", "0007", false},
      {"ENC", {true, "  ", "", "8", "9"}, "NC", "0008", false},
      // The credit setting only for a credit invoice, and only when set.
      {"ENCE", {false, "", "7", "8", "9"}, "NC", "0009", true},
      {"ENDE", {false, "", "7", "8", ""}, "ND", "0007", true},
      {"END", {false, "", "", "", "9"}, "ND", "", false},
      // Whole numbers padded, a sign kept, other texts as they are.
      {"efc", {false, "", "+12", "", ""}, "FC", "0012", false},
      {"EFC", {false, "", "-3", "", ""}, "FC", "-0003", false},
      {"EFC", {false, "", "00012", "", ""}, "FC", "0012", false},
      {"EFC", {false, "", "PV3", "", ""}, "FC", "PV3", false},
      {"EFC",
       {false, "", "99999999999999999999999", "", ""},
       "FC",
       "99999999999999999999999",
       false},
  };
  for (const CasoElectronico& c : casos) {
    int leidos = 0;
    const Regla::Decision d = Regla::Decide(c.codigo, [&] {
      ++leidos;
      return c.ajustes;
    });
    const std::string donde = std::string(c.codigo) + " -> " + c.puntoVenta;
    EXPECT_EQ(leidos, 1) << donde;
    EXPECT_EQ(d.TC, c.tc) << donde;
    EXPECT_TRUE(d.Electronico) << donde;
    EXPECT_EQ(d.FacturaCredito, c.credito) << donde;
    EXPECT_EQ(d.PuntoVenta, c.puntoVenta) << donde;
    // Without a point of sale the voucher is not sent to the authority.
    EXPECT_EQ(d.EsElectronica, std::string(c.puntoVenta) != "") << donde;
    EXPECT_FALSE(d.NumeracionInterna || d.EsFacturaContado || d.VentaContado) << donde;
  }
}

}  // namespace
