// The voucher save on the demo database: a paid invoice stored whole and read
// back row by row, its numbering, and the checks that stop a save with
// nothing of it stored.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/db_dll.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "tests/save/grabacion_prueba.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;

class Grabacion : public PruebaGrabacion {};

// Three lines: 1 x 101, 2 x 102 and 3 x 103 without VAT (net 614), VAT 21 %
// of 21.21 + 42.84 + 64.89 = 128.94, total 742.94, paid in cash.
TEST_F(Grabacion, FacturaPagadaLeidaFilaPorFila) {
  auto v = VentaContado(3);
  ASSERT_EQ(v->totales.mTotal, TipoImporte::FromTexto("742,94"));
  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  EXPECT_FALSE(r.HayError);
  EXPECT_EQ(r.Clave(), "000100000001B");
  EXPECT_EQ(r.TipoCobranza, "CBCT");
  ASSERT_EQ(r.ClaveCobranza.size(), 13u);
  EXPECT_EQ(r.ClaveCobranza.substr(12), "B");

  // Header rows of the invoice and of its collection voucher.
  EXPECT_EQ(Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = "
                  "'000100000001B'")
                .ComoDoble(),
            742.94);
  EXPECT_EQ(Valor("SELECT CUENTA FROM V_MV_CPTE WHERE TC = 'CBCT' AND IDCOMPROBANTE = " +
                  DB_Dll::SQLValue(r.ClaveCobranza))
                .ComoTexto(),
            "C0000");

  // Article lines: row number, quantity, final total with VAT.
  Recordset lineas = Ejecutar(
      "SELECT Secuencia, IdArticulo, Cantidad, AlicIVA, TotalFinal, IdDeposito FROM "
      "V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IdComprobante = '000100000001B' ORDER BY Secuencia");
  const double finales[] = {122.21, 246.84, 373.89};
  for (int i = 0; i < 3; ++i, lineas.MoveNext()) {
    ASSERT_FALSE(lineas.Eof());
    EXPECT_EQ(lineas("Secuencia").Value().ComoDoble(), i + 1);
    EXPECT_EQ(lineas("IdArticulo").Value().ComoTexto(), Articulo(std::to_string(1001 + i)));
    EXPECT_EQ(lineas("Cantidad").Value().ComoDoble(), i + 1);
    EXPECT_EQ(lineas("AlicIVA").Value().ComoDoble(), 21);
    EXPECT_EQ(lineas("TotalFinal").Value().ComoDoble(), finales[i]);
    EXPECT_EQ(lineas("IdDeposito").Value().ComoTexto(), "   1");
  }
  EXPECT_TRUE(lineas.Eof());

  // Stock: the six units leave deposit 1.
  EXPECT_EQ(Valor("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE TC = 'FC' AND IDCOMPROBANTE = "
                  "'000100000001B'")
                .ComoDoble(),
            -6);

  // Sales entry: customer debited, VAT and sales credited, balanced.
  Recordset venta = Ejecutar(
      "SELECT CUENTA, [DEBE-HABER], IMPORTE, LIVA_TOTAL FROM MV_ASIENTOS WHERE TC = 'FC' AND "
      "SUCURSAL = '0001' AND NUMERO = '00000001' AND LETRA = 'B' ORDER BY SECUENCIA");
  const struct {
    const char* cuenta;
    const char* lado;
    double importe;
  } asiento[] = {{"C0000", "D", 742.94}, {"2101", "H", 128.94}, {"4101", "H", 614}};
  for (const auto& e : asiento) {
    ASSERT_FALSE(venta.Eof());
    EXPECT_EQ(venta("CUENTA").Value().ComoTexto(), e.cuenta);
    EXPECT_EQ(venta("DEBE-HABER").Value().ComoTexto(), e.lado);
    EXPECT_EQ(venta("IMPORTE").Value().ComoDoble(), e.importe);
    venta.MoveNext();
  }
  EXPECT_TRUE(venta.Eof());
  // The VAT-book columns go on the first row only.
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "TC = 'FC' AND LIVA_TOTAL = 742.94"), 1);

  // Collection entry: the customer credited, the cash account debited.
  const std::string cobro =
      " TC = 'CBCT' AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(r.ClaveCobranza);
  EXPECT_EQ(Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE" + cobro +
                  " AND CUENTA = 'C0000' AND [DEBE-HABER] = 'H'")
                .ComoDoble(),
            742.94);
  EXPECT_EQ(Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE" + cobro +
                  " AND CUENTA = '1101' AND [DEBE-HABER] = 'D'")
                .ComoDoble(),
            742.94);
  // The collection voucher applies the invoice with the amount collected.
  EXPECT_EQ(Valor("SELECT IMPORTE FROM MV_APLICACION WHERE TC = 'CBCT' AND TCO_ORIGEN = 'FC' AND "
                  "IDCOMPROBANTE_ORIGEN = '000100000001B'")
                .ComoDoble(),
            742.94);
  // The action trail and the number ranges.
  EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES",
                   "TC = 'FC' AND IdComprobante = '000100000001B' AND "
                   "Tipo_accion = 'A'"),
            1);
  EXPECT_EQ(Siguiente("FC", "B"), 2);
  EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);
}

// A sale in dollars at the demo's 1.075,50: its entry in pesos is rounded
// to the cent row by row (122,21 dollars are 131.436,855 pesos, booked
// 131.436,86) and still balances.
TEST_F(Grabacion, UnaVentaEnDolaresAsientaPesosEnCentavos) {
  gUsaMultiplesMonedas = true;
  auto v = VentaContado(1, false);
  v->estado.FijaCampo("FECHA", "15/12/2026");
  v->estado.lblDescVencimiento = "15/12/2026";
  v->estado.CmbMonedaVisible = true;
  v->estado.IndiceMoneda = 1;
  const ResultadoGrabacion r = Graba(*v);
  gUsaMultiplesMonedas = false;
  ASSERT_TRUE(r.Guardado);
  const std::string asiento =
      "TC = 'FC' AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(r.Clave());
  EXPECT_EQ(Cuenta("MV_ASIENTOS",
                   asiento + " AND ABS(IMPORTE * 100 - ROUND(IMPORTE * 100, 0)) > 0.000001"),
            0)
      << "an amount in pesos with fractions of a cent";
  EXPECT_NEAR(
      Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE CUENTA = 'C0000' AND " + asiento).ComoDoble(),
      131436.86, 1e-9);
  EXPECT_NEAR(Valor("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) FROM "
                    "MV_ASIENTOS WHERE " +
                    asiento)
                  .ComoDoble(),
              0, 1e-9);
}

// A sale in dollars whose header's net stands dollar cents from its sales
// row less its discount (101,00 less 10,10 is 90,90): a cent of dollars is
// 10,76 pesos at 1.075,50, so no rounding row takes it. With many units each
// unit's net and price with VAT are turned at the rate and rounded apart,
// and the header's net, worked from the prices shown, stands many cents of
// dollars from the row (91,29 net and 19,17 VAT). Either way the customer's
// row is the total at the rate, the VAT and the discount their own at the
// rate, the sales row books the header's net (the discount added back),
// nothing goes to the rounding account and the entry balances.
TEST_F(Grabacion, UnaVentaEnDolaresAsientaSuCabeceraSinRedondeo) {
  const struct {
    const char* nombre;
    const char* neto;
    const char* iva;
    const char* total;
    double ventas;  // the sales row, in dollars
  } casos[] = {
      {"a cent from its row", "90,91", "19,09", "110", 101.01},
      {"many units", "91,29", "19,17", "110,46", 101.39},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    gUsaMultiplesMonedas = true;
    auto v = VentaContado(1, false);
    v->estado.FijaCampo("FECHA", "15/12/2026");
    v->estado.lblDescVencimiento = "15/12/2026";
    v->estado.CmbMonedaVisible = true;
    v->estado.IndiceMoneda = 1;
    clsTotales& t = v->totales;
    t.mImporteDescuento = TipoImporte::FromTexto("10,10");
    t.mNetoGravado = TipoImporte::FromTexto(c.neto);
    t.mNetoGravado1CDto = t.mNetoGravado;
    t.mImporteIVA = TipoImporte::FromTexto(c.iva);
    t.mTotal = TipoImporte::FromTexto(c.total);
    t.mTotalDebitos = t.mTotal;
    const ResultadoGrabacion r = Graba(*v);
    gUsaMultiplesMonedas = false;
    ASSERT_TRUE(r.Guardado);
    const std::string asiento =
        "TC = 'FC' AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(r.Clave());
    const auto importe = [&](const char* cuenta) {
      return Valor(
                 "SELECT COALESCE(SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE "
                 "END), 0) FROM MV_ASIENTOS WHERE CUENTA = '" +
                 std::string(cuenta) + "' AND " + asiento)
          .ComoDoble();
    };
    const double cotizacion = 1075.5;
    EXPECT_NEAR(importe("C0000"), TipoImporte::FromTexto(c.total).ToDouble() * cotizacion, 1e-6)
        << "the customer's row: the total at the rate";
    EXPECT_NEAR(importe("2101"), -TipoImporte::FromTexto(c.iva).ToDouble() * cotizacion, 0.0051)
        << "the VAT at the rate";
    EXPECT_NEAR(importe("4102"), 10.10 * cotizacion, 0.0051) << "the discount at the rate";
    EXPECT_NEAR(importe("4101"), -c.ventas * cotizacion, 0.02) << "the sales row";
    EXPECT_EQ(Cuenta("MV_ASIENTOS", asiento + " AND CUENTA = '5901'"), 0) << "the rounding account";
    EXPECT_NEAR(Valor("SELECT SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) "
                      "FROM MV_ASIENTOS WHERE " +
                      asiento)
                    .ComoDoble(),
                0, 1e-9);
  }
}

// The action row travels in the save's batch: stamped with the save's
// server time (a four-digit year), and when it cannot be written the voucher
// is not stored either, and the operator is told.
TEST_F(Grabacion, LaFilaDeAccionVaEnElLoteDeLaGrabacion) {
  auto v = VentaContado(2);
  ASSERT_TRUE(Graba(*v).Guardado);
  const Fecha hora = Valor(
                         "SELECT FECHAHORA FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'A' AND "
                         "IdComprobante = '000100000001B'")
                         .ComoFecha();
  EXPECT_GE(hora.Anio(), 2000);
  EXPECT_NE(lote.find("INSERT INTO V_MV_CPTEACCIONES"), std::string::npos);

  const long long filas = FilasGrabadas();
  // The data layer runs no DDL of triggers: the refusal is put in the file directly.
  sqlite3* crudo = nullptr;
  ASSERT_EQ(sqlite3_open(archivo.c_str(), &crudo), SQLITE_OK);
  ASSERT_EQ(
      sqlite3_exec(crudo,
                   "CREATE TRIGGER prueba_sin_accion BEFORE INSERT ON V_MV_CPTEACCIONES "
                   "WHEN NEW.Tipo_accion = 'A' BEGIN SELECT RAISE(ABORT, 'sin acciones'); END",
                   nullptr, nullptr, nullptr),
      SQLITE_OK)
      << sqlite3_errmsg(crudo);
  sqlite3_close(crudo);
  operador.FallaSiInesperado(false);
  auto otra = VentaContado(2);
  const ResultadoGrabacion r = Graba(*otra);
  EXPECT_FALSE(r.Guardado);
  EXPECT_EQ(FilasGrabadas(), filas) << "nothing of the voucher without its action row";
  EXPECT_EQ(Siguiente("FC", "B"), 2);
  EXPECT_FALSE(operador.Mostrados().empty());
  EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);
}

TEST_F(Grabacion, NumerosSeguidosSinHueco) {
  for (int i = 1; i <= 3; ++i) {
    auto v = VentaContado(2);
    const ResultadoGrabacion r = Graba(*v);
    ASSERT_TRUE(r.Guardado) << i;
    EXPECT_EQ(r.Numero, "0000000" + std::to_string(i));
  }
  EXPECT_EQ(Siguiente("FC", "B"), 4);
  EXPECT_EQ(Cuenta("V_MV_CPTE", "TC = 'CBCT'"), 3);
}

// The receipt's number range (letter X) numbers receipts stored under the
// invoice's letter: numbers already stored under that letter are passed over.
TEST_F(Grabacion, ElReciboPasaLosNumerosGuardadosBajoSuLetra) {
  auto v = VentaContado(1);
  const ResultadoGrabacion primera = Graba(*v);
  ASSERT_TRUE(primera.Guardado);
  const std::string pv = primera.ClaveCobranza.substr(0, 4);
  const long numero = std::stol(primera.ClaveCobranza.substr(4, 8));
  const auto clave = [&](long n) {
    std::string t = std::to_string(n);
    return pv + std::string(8 - t.size(), '0') + t + "B";
  };
  Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('CBCT', '" +
           clave(numero + 1) + "', 0), ('CBCT', '" + clave(numero + 2) + "', 0)");
  operador.FallaSiInesperado(true);
  auto w = VentaContado(1);
  const ResultadoGrabacion segunda = Graba(*w);
  ASSERT_TRUE(segunda.Guardado);
  EXPECT_EQ(segunda.ClaveCobranza, clave(numero + 3));
  // The range moved past it: the next receipt follows.
  auto x = VentaContado(1);
  const ResultadoGrabacion tercera = Graba(*x);
  ASSERT_TRUE(tercera.Guardado);
  EXPECT_EQ(tercera.ClaveCobranza, clave(numero + 4));
}

// A description length beyond what the length holds reads as not set, as
// the sales screen reads it: the sale is stored whole.
TEST_F(Grabacion, UnLargoDeDescripcionFueraDeRangoNoImpideGrabar) {
  for (const char* largo : {"40000", "32768"}) {
    SCOPED_TRACE(largo);
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'LenDescripcion'");
    Ejecutar(
        std::string("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('LenDescripcion', '") +
        largo + "')");
    auto v = VentaContado(2);
    const ResultadoGrabacion r = Graba(*v);
    ASSERT_TRUE(r.Guardado);
    EXPECT_FALSE(r.HayError);
    EXPECT_EQ(Cuenta("V_MV_CPTEINSUMOS", "TC = 'FC' AND IDCOMPROBANTE = '" + r.Clave() + "'"), 2);
    EXPECT_EQ(Cuenta("V_MV_STOCK", "TC = 'FC' AND IDCOMPROBANTE = '" + r.Clave() + "'"), 2);
  }
}

TEST_F(Grabacion, ClienteConApostrofeSeGuardaComoSeEscribio) {
  auto v = VentaContado(1);
  v->estado.FijaCampo("NOMBRE", "D'ANGELO, MARIA");
  v->estado.FijaCampo("CONCEPTO", "Venta a D'Angelo, con coma");
  const ResultadoGrabacion r = Graba(*v);
  ASSERT_TRUE(r.Guardado);
  EXPECT_EQ(Valor("SELECT NOMBRE FROM V_MV_CPTE WHERE TC = 'FC'").ComoTexto(), "D'ANGELO, MARIA");
  EXPECT_EQ(
      Valor("SELECT CabNombre FROM MV_ASIENTOS WHERE TC = 'FC' AND SECUENCIA = 1").ComoTexto(),
      "D'ANGELO, MARIA");
  EXPECT_EQ(Valor("SELECT DETALLE FROM MV_ASIENTOS WHERE TC = 'FC' AND SECUENCIA = 1").ComoTexto(),
            "Venta a D'Angelo, con coma");
}

}  // namespace
}  // namespace prueba
