// What is still open of each stored voucher and what an account owes, read
// from the views over the stored vouchers on the demo database (its rates:
// 1.050 for the dollar from 01/12/2026, 1.075,50 from 14/12/2026): a
// delivery note invoiced under a general discount, receipts in pesos or
// dollars against a dollar invoice, a voucher paid beyond its total, and the
// settled mark that lets a balance skip what is paid, kept as the rows
// change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/base_prueba.h"

namespace prueba {
namespace {

constexpr const char* kCuenta = "X900";

struct Cpte {
  const char* tc;
  const char* clave;
  const char* fecha;
  double importe;
  double neto;            // Importe_S_IVA: the net before the general discount
  double netoDescontado;  // NetoGravado: the net after it (0: no discount)
  const char* moneda;     // Null for pesos
  double cotizacion;
};

struct Aplica {
  const char* tc;
  const char* clave;
  const char* tco;
  const char* claveOrigen;
  double importe;  // in the currency of the voucher that applies it
};

struct CasoSaldo {
  const char* nombre;
  std::vector<Cpte> cptes;
  std::vector<Aplica> aplicaciones;
  const char* anulado;  // a receipt annulled at the end, its rows removed ("" none)
  const char* tc;       // the voucher whose open amount is read
  const char* clave;
  double saldo;  // in its own currency
  double debe;   // the account's balance in pesos
  bool listado;  // among the unpaid vouchers
};

const Cpte kRemito{"RM", "000100000001R", "2026-12-14 00:00:00", 8485.73, 7013, 0, nullptr, 1};
const Cpte kFacturaDolares{"FC",   "000100000001A", "2026-12-14 00:00:00", 6.97, 5.76, 0,
                           "   2", 1075.5};

const CasoSaldo kCasos[] = {
    // Invoiced whole under 10 % off: the invoice applies the note's net
    // before its discount (7.013), which the note values at the invoice's
    // share without the discount (7.637,16 over 6.311,70): the note closes.
    {"RemitoFacturadoEnteroConDescuentoGeneral",
     {kRemito, {"FC", "000100000001A", "2026-12-15 00:00:00", 7637.16, 7013, 6311.70, nullptr, 1}},
     {{"FC", "000100000001A", "RM", "000100000001R", 7013}},
     "",
     "RM",
     "000100000001R",
     0,
     7637.16,
     false},
    // Taken in part (3.000 of its net) and then the rest (4.013), each
    // invoice under 10 % off: the first leaves the note's own value of the
    // rest, the second closes it.
    {"RemitoTomadoEnParteConDescuentoGeneral",
     {kRemito, {"FC", "000100000001A", "2026-12-15 00:00:00", 3267, 3000, 2700, nullptr, 1}},
     {{"FC", "000100000001A", "RM", "000100000001R", 3000}},
     "",
     "RM",
     "000100000001R",
     4855.73,
     3267,
     false},
    {"RemitoTomadoEnDosPartesConDescuentoGeneral",
     {kRemito,
      {"FC", "000100000001A", "2026-12-15 00:00:00", 3267, 3000, 2700, nullptr, 1},
      {"FC", "000100000002A", "2026-12-16 00:00:00", 4370.16, 4013, 3611.70, nullptr, 1}},
     {{"FC", "000100000001A", "RM", "000100000001R", 3000},
      {"FC", "000100000002A", "RM", "000100000001R", 4013}},
     "",
     "RM",
     "000100000001R",
     0,
     7637.16,
     false},
    // A dollar invoice (7.496,24 pesos) paid 5.000 pesos the next day: the
    // pesos buy 4,649 dollars at that day's rate; 2,321 dollars stay open,
    // 2.496,24 pesos.
    {"ReciboEnPesosParcialDeFacturaEnDolares",
     {kFacturaDolares, {"CB", "000100000001X", "2026-12-15 00:00:00", 5000, 5000, 0, nullptr, 1}},
     {{"CB", "000100000001X", "FC", "000100000001A", 5000}},
     "",
     "FC",
     "000100000001A",
     2.32,
     2496.24,
     true},
    {"ReciboEnPesosTotalDeFacturaEnDolares",
     {kFacturaDolares,
      {"CB", "000100000001X", "2026-12-15 00:00:00", 7496.24, 7496.24, 0, nullptr, 1}},
     {{"CB", "000100000001X", "FC", "000100000001A", 7496.24}},
     "",
     "FC",
     "000100000001A",
     0,
     0,
     false},
    // A receipt in dollars applies dollars.
    {"ReciboEnDolaresDeFacturaEnDolares",
     {kFacturaDolares,
      {"CB", "000100000001X", "2026-12-15 00:00:00", 6.97, 6.97, 0, "   2", 1075.5}},
     {{"CB", "000100000001X", "FC", "000100000001A", 6.97}},
     "",
     "FC",
     "000100000001A",
     0,
     0,
     false},
    // Paid on a day of another rate (1.050): the 5.000 pesos bought 4,7619
    // dollars, and what stays open, 2,2081 dollars, is 2.374,81 pesos at the
    // invoice's rate.
    {"ReciboEnPesosConLaTasaDeSuDia",
     {kFacturaDolares, {"CB", "000100000001X", "2026-12-10 00:00:00", 5000, 5000, 0, nullptr, 1}},
     {{"CB", "000100000001X", "FC", "000100000001A", 5000}},
     "",
     "FC",
     "000100000001A",
     2.21,
     2374.81,
     true},
    // An invoice paid beyond its total owes less than nothing: it counts.
    {"FacturaPagadaDeMas",
     {{"FC", "000100000001A", "2026-12-15 00:00:00", 1000, 826.45, 0, nullptr, 1},
      {"CB", "000100000001X", "2026-12-15 00:00:00", 1200, 1200, 0, nullptr, 1}},
     {{"CB", "000100000001X", "FC", "000100000001A", 1200}},
     "",
     "FC",
     "000100000001A",
     -200,
     -200,
     true},
    // The receipt that paid an invoice annulled: the invoice is open again.
    {"ReciboAnuladoReabreLaFactura",
     {{"FC", "000100000001A", "2026-12-15 00:00:00", 1000, 826.45, 0, nullptr, 1},
      {"CB", "000100000001X", "2026-12-15 00:00:00", 1000, 1000, 0, nullptr, 1}},
     {{"CB", "000100000001X", "FC", "000100000001A", 1000}},
     "000100000001X",
     "FC",
     "000100000001A",
     1000,
     1000,
     true},
};

class BaseSaldos : public PruebaConBase {
 protected:
  bool ConDemo() const override { return true; }

  void Guarda(const Cpte& c) {
    const std::string k = c.clave;
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, FECHA, "
        "CUENTA, IdVendedor, IMPORTE, Importe_S_IVA, NetoGravado, PorcDescuento1, ImpDescuento1, "
        "Moneda, Cotizacion) VALUES ('" +
        std::string(c.tc) + "', '" + k + "', 0, '" + k.substr(0, 4) + "', '" + k.substr(4, 8) +
        "', '" + k.substr(12) + "', '" + c.fecha + "', '" + kCuenta + "', '   1', " +
        std::to_string(c.importe) + ", " + std::to_string(c.neto) + ", " +
        std::to_string(c.netoDescontado) + ", " + (c.netoDescontado != 0 ? "10" : "0") + ", " +
        std::to_string(c.netoDescontado != 0 ? c.neto - c.netoDescontado : 0) + ", " +
        (c.moneda ? "'" + std::string(c.moneda) + "'" : std::string("NULL")) + ", " +
        std::to_string(c.cotizacion) + ")");
  }

  void Guarda(const Aplica& a) {
    const std::string k = a.clave, o = a.claveOrigen;
    Ejecutar(
        "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, "
        "SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, IMPORTE) VALUES ('" +
        std::string(kCuenta) + "', '" + a.tc + "', '" + k.substr(0, 4) + "', '" + k.substr(4, 8) +
        "', '" + k.substr(12) + "', '" + a.tco + "', '" + o.substr(0, 4) + "', '" + o.substr(4, 8) +
        "', '" + o.substr(12) + "', " + std::to_string(a.importe) + ")");
  }

  double Debe(const std::string& vendedor = "") {
    const std::string donde =
        "Cuenta = '" + std::string(kCuenta) + "'" +
        (vendedor.empty() ? std::string() : " AND IdVendedor = '" + vendedor + "'");
    return Valor("SELECT COALESCE((SELECT SUM(SALDO) FROM VE_CPTES_IMPAGOS WHERE " + donde +
                 "), 0) - COALESCE((SELECT SUM(SALDO) FROM VE_CPTES_CREDITOS_PENDIENTES WHERE " +
                 donde + "), 0)")
        .ComoDoble();
  }
};

class SaldosAbiertos : public BaseSaldos, public ::testing::WithParamInterface<CasoSaldo> {};

TEST_P(SaldosAbiertos, LeenLoAplicadoEnLaMonedaYElValorDelOrigen) {
  const CasoSaldo& c = GetParam();
  for (const Cpte& v : c.cptes) Guarda(v);
  for (const Aplica& a : c.aplicaciones) Guarda(a);
  if (*c.anulado) {
    Ejecutar("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'CB' AND IDCOMPROBANTE = '" +
             std::string(c.anulado) + "'");
    Ejecutar("DELETE FROM MV_APLICACION WHERE TC = 'CB' AND IDCOMPROBANTE = '" +
             std::string(c.anulado) + "'");
  }

  const std::string k = c.clave;
  EXPECT_NEAR(
      Valor("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = '" + std::string(c.tc) +
            "' AND SUCURSAL_ORIGEN = '" + k.substr(0, 4) + "' AND NUMERO_ORIGEN = '" +
            k.substr(4, 8) + "' AND LETRA_ORIGEN = '" + k.substr(12) + "'")
          .ComoDoble(),
      c.saldo, 0.005);
  EXPECT_NEAR(Debe(), c.debe, 0.005);
  EXPECT_NEAR(Debe("   1"), c.debe, 0.005) << "per seller";
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM VE_CPTES_IMPAGOS WHERE TC = '" + std::string(c.tc) +
                  "' AND IdComprobante = '" + k + "'")
                .ComoEntero(),
            c.listado ? 1 : 0);
  // The settled mark of every voucher in pesos says what the views read.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_MV_CPTE v JOIN VE_SALDO_ABIERTO s ON s.ID = v.ID "
                  "WHERE v.CUENTA = '" +
                  std::string(kCuenta) +
                  "' AND s.MONEDA = '1' AND v.SALDADO <> "
                  "(ROUND(CASE WHEN ABS(s.SALDO_EXACTO) < 0.008 THEN 0 ELSE s.SALDO_EXACTO END * "
                  "s.COTIZACION, 2) = 0)")
                .ComoEntero(),
            0);
}

INSTANTIATE_TEST_SUITE_P(Tabla, SaldosAbiertos, ::testing::ValuesIn(kCasos),
                         [](const auto& i) { return std::string(i.param.nombre); });

class MarcaDeSaldado : public BaseSaldos {};

// The settled mark follows every change the balance reads: a receipt's row
// written before the receipt's header, the header, the row removed, an
// invoice's total changed.
TEST_F(MarcaDeSaldado, SigueALasFilasEnCualquierOrden) {
  const Cpte factura{"FC", "000100000001A", "2026-12-15 00:00:00", 1000, 826.45, 0, nullptr, 1};
  const Cpte recibo{"CB", "000100000001X", "2026-12-15 00:00:00", 1000, 1000, 0, nullptr, 1};
  const auto saldado = [&](const char* tc) {
    return Valor("SELECT SALDADO + 0 FROM V_MV_CPTE WHERE TC = '" + std::string(tc) + "'")
        .ComoEntero();
  };
  Guarda(factura);
  EXPECT_EQ(saldado("FC"), 0);
  Guarda(Aplica{"CB", "000100000001X", "FC", "000100000001A", 1000});
  EXPECT_EQ(saldado("FC"), 1);
  EXPECT_NEAR(Debe(), 0, 0.005);
  Guarda(recibo);
  EXPECT_EQ(saldado("FC"), 1);
  EXPECT_EQ(saldado("CB"), 1);
  Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 1100 WHERE TC = 'FC'");
  EXPECT_EQ(saldado("FC"), 0);
  EXPECT_NEAR(Debe(), 100, 0.005);
  Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 1000 WHERE TC = 'FC'");
  EXPECT_EQ(saldado("FC"), 1);
  Ejecutar("DELETE FROM MV_APLICACION WHERE TC = 'CB'");
  EXPECT_EQ(saldado("FC"), 0);
  EXPECT_EQ(saldado("CB"), 0);
  EXPECT_NEAR(Debe(), 0, 0.005) << "the invoice owed, the receipt a credit";
  Ejecutar("DELETE FROM V_MV_CPTE WHERE TC = 'CB'");
  EXPECT_NEAR(Debe(), 1000, 0.005);
}

}  // namespace
}  // namespace prueba
