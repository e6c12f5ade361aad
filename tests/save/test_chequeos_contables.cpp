// The accountant's checks (tests/support/chequeos_contables.h) on a small
// day: three cash invoices stored by the real save on the demo database, an
// order with a delivery note taken from it, and the till counted at the end.
// That day gives no fault; each case of the table then spoils it in one way
// and the fault must show in its check, and only where the case says.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "data/schema_builder.h"
#include "save/escritores_venta.h"
#include "support/chequeos_contables.h"
#include "tests/save/grabacion_prueba.h"

namespace prueba {
namespace {

class ChequeosDelDia : public PruebaGrabacion {
 protected:
  void SetUp() override {
    PruebaGrabacion::SetUp();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 3; ++i) {
      auto v = VentaContado(2 + i);
      ASSERT_TRUE(Graba(*v).Guardado);
    }
    // An order of two of article 1001 and a delivery note of one taken from it.
    Ejecutar(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA) "
        "VALUES ('NP', '000100000001X', '0001', '00000001', 'X', '2026-03-15 00:00:00', 'C0001'), "
        "('RM', '000100000001R', '0001', '00000001', 'R', '2026-03-15 00:00:00', 'C0001')");
    Ejecutar(
        "UPDATE V_MV_CPTE SET TCORIGEN = 'NP', COMPROBANTEORIGEN = '000100000001X' "
        "WHERE TC = 'RM'");
    Ejecutar(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo, Cantidad, "
        "CANTIDADAFACTURAR) VALUES ('NP', '000100000001X', '" +
        Articulo("1001") + "', 2, 1), ('RM', '000100000001R', '" + Articulo("1001") +
        "', 1, NULL)");
    Ejecutar("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 2 WHERE CODIGO = 'NP'");
    Ejecutar("UPDATE V_TA_CPTE SET R_ULTIMO_NRO = 2 WHERE CODIGO = 'RM'");
    // The till of the day: 1000 of opening change in bills of 100, and the
    // cash counted at the end in cents: the change and the invoices' total.
    Ejecutar(
        "INSERT INTO V_MV_CIERRECAJA (IdCierre, FechaOperativa, Usuario, IdCaja) VALUES "
        "(1, '2026-03-15 00:00:00', 'DEMO', '   1')");
    Ejecutar(
        "INSERT INTO V_MV_CIERRECAJA00 (IdCierre, cuentamoneda, Denominacion, cantidad, Valor, "
        "CambioInicial, CambioFinal) VALUES (1, '', 100, 0, '0', 10, 0)");
    const double ventas = Valor("SELECT SUM(IMPORTE) FROM V_MV_CPTE WHERE TC = 'FC'").ComoDoble();
    const long long centavos = std::llround((1000 + ventas) * 100);
    Ejecutar(
        "INSERT INTO V_MV_CIERRECAJA00 (IdCierre, cuentamoneda, Denominacion, cantidad, Valor, "
        "CambioInicial, CambioFinal) VALUES (1, '1101', 0.01, " +
        std::to_string(centavos) + ", '0', 0, 0)");
  }

  CifrasContables Cifras() { return ChequeosContables(cnn).Todos(); }

  // A stored row's ID: the first of `tabla` under `condicion`.
  std::string Primera(const std::string& tabla, const std::string& condicion,
                      const std::string& id = "ID") {
    return Valor("SELECT MIN(" + id + ") FROM " + tabla + " WHERE " + condicion).ComoTexto();
  }
};

TEST_F(ChequeosDelDia, LaBaseDeDemostracionNoTieneFallas) {
  // As built, and with the demo terminal's own rows (its pending vouchers).
  for (const bool terminal : {false, true}) {
    SCOPED_TRACE(terminal ? "con la terminal" : "sin la terminal");
    CarpetaTemporal otra;
    const std::string base = BasePrueba::Copiar(otra, true);
    std::string error;
    if (terminal) {
      ASSERT_TRUE(SchemaBuilder().AplicarTerminal(base, error)) << error;
    }
    Connection demo;
    demo.Open(BasePrueba::TextoConexion(base));
    const CifrasContables c = ChequeosContables(demo).Todos();
    EXPECT_EQ(c.Fallas(), 0) << c.Tabla();
    EXPECT_GT(c.RevisadosDe(chequeo::kStock), 0);
    if (terminal) {
      EXPECT_GT(c.RevisadosDe(chequeo::kTotales), 0);
    }
  }
}

TEST_F(ChequeosDelDia, UnDiaBienGuardadoNoTieneFallas) {
  const CifrasContables c = Cifras();
  EXPECT_EQ(c.Fallas(), 0) << c.Tabla();
  // Every check looked at something of the day.
  for (const CifraChequeo& x : c.chequeos) {
    // The small day has no annulment, nothing invoiced or credited whole, no
    // exchange and no sale on account: the cases below plant those.
    if (x.clave == chequeo::kAnulados || x.clave == chequeo::kCerrados ||
        x.clave == chequeo::kCanjes || x.clave == chequeo::kCuentaCorriente)
      continue;
    EXPECT_GT(x.revisados, 0) << x.clave << "\n" << c.Tabla();
  }
  EXPECT_EQ(c.RevisadosDe(chequeo::kCaja), 1);
  EXPECT_EQ(c.RevisadosDe(chequeo::kAnulados), 0);
  EXPECT_EQ(c.FallasDe("no existe"), -1);
  const std::string tabla = c.Tabla();
  for (const CifraChequeo& x : c.chequeos) EXPECT_NE(tabla.find(x.clave), std::string::npos);
}

TEST_F(ChequeosDelDia, UnAnuladoConservaSuNumeroYNoDejaRastros) {
  // The annulment as the screen makes it, with the voucher's header on it.
  auto v = VentaContado(3);
  EscritoresVenta w{v->estado, v->totales};
  ASSERT_TRUE(w.AnulaComprobanteGrabado("FC", "000100000002B", false));
  // The cash the annulled sale brought stays in the drawer and in the count:
  // its collection receipt stands, a credit of the customer's now.
  const CifrasContables c = Cifras();
  EXPECT_EQ(c.Fallas(), 0) << c.Tabla();
  EXPECT_EQ(c.RevisadosDe(chequeo::kAnulados), 1);
}

// One way to spoil the day: the statements, and the faults each check must find.
struct Estropeo {
  const char* nombre;
  std::vector<std::string> sentencias;
  std::map<std::string, long long> fallas;
};

class ChequeosConFallas : public ChequeosDelDia, public ::testing::WithParamInterface<Estropeo> {};

TEST_P(ChequeosConFallas, LaFallaSeVeEnSuChequeo) {
  for (const std::string& s : GetParam().sentencias) Ejecutar(s);
  const CifrasContables c = Cifras();
  for (const CifraChequeo& x : c.chequeos) {
    const auto f = GetParam().fallas.find(x.clave);
    EXPECT_EQ(x.fallas, f == GetParam().fallas.end() ? 0 : f->second) << x.clave << "\n"
                                                                      << c.Tabla();
    EXPECT_LE(x.ejemplos.size(), CifraChequeo::kEjemplos);
    EXPECT_EQ(x.ejemplos.size(), std::min<size_t>(x.fallas, CifraChequeo::kEjemplos)) << x.clave;
  }
  for (const auto& [clave, n] : GetParam().fallas) EXPECT_NE(c.Busca(clave), nullptr) << clave;
}

const std::string kArt = "'                     1001'";

// An invoice A of 100 units at 4,3636 less 5 % and 20 at 5,9917 (534,37 of
// goods, its lines 534,376), a note of one of the first and the note of the
// rest, whose goods' subtotal is `resto`.
std::vector<std::string> NotasDeUnaFactura(const std::string& resto) {
  const std::string a = "'                     1002'", b = "'                     1003'";
  return {
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, "
      "ImporteInsumos, TCORIGEN, COMPROBANTEORIGEN) VALUES ('FC', '000000000001A', '0000', "
      "'00000001', 'A', 'C0001', 534.37, NULL, NULL), ('NC', '000000000001A', '0000', "
      "'00000001', 'A', 'C0001', 4.15, 'FC', '000000000001A'), ('NC', '000000000002A', "
      "'0000', '00000002', 'A', 'C0001', " +
          resto + ", 'FC', '000000000001A')",
      "UPDATE V_MV_CPTE SET NetoGravado = ImporteInsumos, IMPORTE = ImporteInsumos WHERE "
      "SUCURSAL = '0000' AND TC IN ('FC', 'NC')",
      "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo, Cantidad, Importe_S_IVA, "
      "PorcDto) VALUES ('FC', '000000000001A', " +
          a + ", 100, 4.3636, 5), ('FC', '000000000001A', " + b +
          ", 20, 5.9917, 0), ('NC', '000000000001A', " + a +
          ", 1, 4.3636, 5), ('NC', '000000000002A', " + a +
          ", 99, 4.3636, 5), ('NC', '000000000002A', " + b + ", 20, 5.9917, 0)"};
}
const std::string kFc1 = "TC = 'FC' AND IDCOMPROBANTE = '000100000001B'";

INSTANTIATE_TEST_SUITE_P(
    Casos, ChequeosConFallas,
    ::testing::Values(
        // Numbering.
        Estropeo{"NumeroSaltado",
                 {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) VALUES "
                  "('FC', '000100000006B', '0001', '00000006', 'B')",
                  "UPDATE V_TA_CPTE SET B_ULTIMO_NRO = 7 WHERE CODIGO = 'FC' AND TALONARIO = 1"},
                 {{chequeo::kNumeracion, 2}}},
        Estropeo{"NumeroRepetido",
                 {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) VALUES "
                  "('FC', '00012B', '0001', '2', 'B')"},
                 {{chequeo::kNumeracion, 1}}},
        Estropeo{"NumeroTomadoSinGuardar",
                 {"UPDATE V_TA_CPTE SET B_ULTIMO_NRO = 5 WHERE CODIGO = 'FC' AND TALONARIO = 1"},
                 {{chequeo::kTalonarios, 1}}},
        Estropeo{"TalonarioAtrasado",
                 {"UPDATE V_TA_CPTE SET B_ULTIMO_NRO = 3 WHERE CODIGO = 'FC' AND TALONARIO = 1"},
                 {{chequeo::kTalonarios, 1}}},
        // The electronic point of sale is a run of its own: its first number
        // is no gap after the printed ones, and its talonario is its own.
        Estropeo{"PuntoElectronicoAparte",
                 {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) VALUES "
                  "('FC', '000200000001B', '0002', '00000001', 'B'), "
                  "('FC', '000200000003B', '0002', '00000003', 'B')",
                  "UPDATE V_TA_CPTE SET B_ULTIMO_NRO = 4 WHERE CODIGO = 'FC' AND TALONARIO = 2"},
                 {{chequeo::kNumeracion, 1}}},
        // Receipts: one a cent off its ticket (its header, or what it applies).
        Estropeo{"ReciboUnCentavoDeMas",
                 {"UPDATE V_MV_CPTE SET IMPORTE = IMPORTE + 0.01 WHERE ID = (SELECT MIN(ID) FROM "
                  "V_MV_CPTE WHERE TC = 'CBCT')"},
                 {{chequeo::kRecibos, 1}, {chequeo::kSaldosMayor, 1}}},
        Estropeo{"ReciboQueAplicaUnCentavoDeMenos",
                 {"UPDATE MV_APLICACION SET IMPORTE = IMPORTE - 0.01 WHERE ID = (SELECT MIN(ID) "
                  "FROM MV_APLICACION WHERE TC = 'CBCT')"},
                 {{chequeo::kRecibos, 2}}},
        // Entry rows on accounts the chart does not hold, or holds spelt otherwise.
        Estropeo{"AsientoEnCuentaFueraDelPlan",
                 {"UPDATE MV_ASIENTOS SET CUENTA = '9909' WHERE ROWID = (SELECT MIN(ROWID) FROM "
                  "MV_ASIENTOS WHERE TC = 'FC' AND CUENTA <> '1101')"},
                 {{chequeo::kCuentas, 1}, {chequeo::kSaldosMayor, 1}}},
        Estropeo{"AsientoEnCuentaConUnBlancoDeMas",
                 {"UPDATE MV_ASIENTOS SET CUENTA = CUENTA || ' ' WHERE ROWID = (SELECT MIN(ROWID) "
                  "FROM MV_ASIENTOS WHERE TC = 'FC' AND CUENTA <> '1101')"},
                 {{chequeo::kCuentas, 1}}},
        // Entries.
        Estropeo{"AsientoDesbalanceado",
                 {"UPDATE MV_ASIENTOS SET IMPORTE = IMPORTE + 1 WHERE TC = 'FC' AND NUMERO = "
                  "'00000001' AND \"DEBE-HABER\" = 'H' AND SECUENCIA = (SELECT MIN(SECUENCIA) "
                  "FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000001' AND \"DEBE-HABER\" "
                  "= 'H')"},
                 {{chequeo::kAsientos, 1}}},
        // The till.
        Estropeo{"CajaConUnBilleteDeMas",
                 {"UPDATE V_MV_CIERRECAJA00 SET cantidad = cantidad + 10000 WHERE cuentamoneda "
                  "= '1101'"},
                 {{chequeo::kCaja, 1}}},
        Estropeo{"SalidaDeCajaSinDescontar",
                 {"INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, "
                  "\"DEBE-HABER\", IMPORTE, \"NUMERO ASIENTO\", FECHA, IdCajas) VALUES "
                  "('CJ', '0001', '00000001', 'X', 1, '1101', 'H', 500, 90, '2026-03-15 "
                  "00:00:00', '   1'), ('CJ', '0001', '00000001', 'X', 2, '5301', 'D', 500, 90, "
                  "'2026-03-15 00:00:00', '   1')",
                  "UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 2 WHERE CODIGO = 'CJ'"},
                 {{chequeo::kCaja, 1}}},
        Estropeo{"SalidaDeCajaDeOtroDia",
                 {"INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, "
                  "\"DEBE-HABER\", IMPORTE, \"NUMERO ASIENTO\", FECHA, IdCajas) VALUES "
                  "('CJ', '0001', '00000001', 'X', 1, '1101', 'H', 500, 90, '2026-03-16 "
                  "00:00:00', '   1'), ('CJ', '0001', '00000001', 'X', 2, '5301', 'D', 500, 90, "
                  "'2026-03-16 00:00:00', '   1')",
                  "UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 2 WHERE CODIGO = 'CJ'"},
                 {}},
        // Stock.
        Estropeo{"VistaQueCuentaLoAnulado",
                 {"DROP VIEW STK_SERIES_Y_LOTES",
                  "CREATE VIEW STK_SERIES_Y_LOTES AS SELECT IDARTICULO, IdDeposito, NroLote, "
                  "NroSerie, NULL AS IdPosicion, SUM(CANTIDAD) AS CANTIDAD FROM V_MV_STOCK GROUP "
                  "BY IDARTICULO, IdDeposito, NroLote, NroSerie",
                  "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IdDeposito, IDARTICULO, IdUnidad, "
                  "CANTIDAD, ANULADO) VALUES ('SI', '000100000009X', '   1', " +
                      kArt + ", 'UN', 5, 1)"},
                 {{chequeo::kStock, 1}}},
        Estropeo{"LoteEnNegativo",
                 {"INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IdDeposito, IDARTICULO, IdUnidad, "
                  "NroLote, CANTIDAD) VALUES ('SI', '000100000009X', '   1', " +
                  kArt + ", 'UN', 'L-1', 2), ('AJN', '000100000009X', '   1', " + kArt +
                  ", 'UN', 'L-1', -3)"},
                 {{chequeo::kStock, 1}}},
        Estropeo{"SerieDosVeces",
                 {"INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IdDeposito, IDARTICULO, IdUnidad, "
                  "NroSerie, CANTIDAD) VALUES ('SI', '000100000009X', '   1', " +
                  kArt + ", 'UN', 'S-1', 1), ('SI', '000100000010X', '   2', " + kArt +
                  ", 'UN', 'S-1', 1)"},
                 {{chequeo::kStock, 1}}},
        Estropeo{"SaldoGuardadoCorrido",
                 {"UPDATE STK_SALDOS_GUARDADOS SET STOCK = STOCK + 1 WHERE IDARTICULO = " + kArt +
                  " AND IDDEPOSITO = '   1'"},
                 {{chequeo::kSaldosGuardados, 1}}},
        Estropeo{"SaldoGuardadoPerdido",
                 {"DELETE FROM STK_SALDOS_GUARDADOS WHERE IDARTICULO = " + kArt +
                  " AND IDDEPOSITO = '   1'"},
                 {{chequeo::kSaldosGuardados, 1}}},
        Estropeo{"StockDeMenosEnUnRenglon",
                 {"UPDATE V_MV_STOCK SET CANTIDAD = CANTIDAD + 1 WHERE ID = (SELECT MIN(ID) FROM "
                  "V_MV_STOCK WHERE " +
                  kFc1 + ")"},
                 {{chequeo::kStockRenglones, 1}}},
        Estropeo{"StockQueEntraEnUnaVenta",
                 {"UPDATE V_MV_STOCK SET CANTIDAD = -CANTIDAD WHERE " + kFc1},
                 {{chequeo::kStockRenglones, 2}}},
        // Annulled vouchers: marked annulled and nothing else moved back.
        Estropeo{"AnuladoAMedias",
                 {"UPDATE V_MV_CPTE SET ANULADA = 1 WHERE " + kFc1},
                 {{chequeo::kAnulados, 3}}},
        // A voucher's header lost: its lines and stock rows are left alone.
        Estropeo{
            "ComprobanteSinCabecera",
            {"DELETE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000003B'"},
            {{chequeo::kHuerfanos, 2}, {chequeo::kTalonarios, 1}, {chequeo::kAplicaciones, 1}}},
        // Applications.
        Estropeo{"AplicadoDeMas",
                 {"UPDATE MV_APLICACION SET IMPORTE = IMPORTE + 10 WHERE TCO_ORIGEN = 'FC' AND "
                  "IDCOMPROBANTE_ORIGEN = '000100000001B'"},
                 // The receipt also applies more than it is, and collected more than its ticket.
                 {{chequeo::kAplicaciones, 2}, {chequeo::kRecibos, 2}}},
        // Receipts: whole or absent.
        Estropeo{"ReciboSinAsiento",
                 {"DELETE FROM MV_ASIENTOS WHERE TC = 'CBCT' AND NUMERO = '00000001'"},
                 {{chequeo::kCobranzas, 1}, {chequeo::kCaja, 1}, {chequeo::kSaldosMayor, 1}}},
        Estropeo{"AsientoYAplicacionDeUnReciboQueNoEsta",
                 {"DELETE FROM V_MV_CPTE WHERE TC = 'CBCT' AND NUMERO = '00000003'",
                  "UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 3 WHERE CODIGO = 'CBCT'"},
                 {{chequeo::kCobranzas, 1}}},
        Estropeo{"AplicacionDeUnReciboQueNoEsta",
                 {"DELETE FROM V_MV_CPTE WHERE TC = 'CBCT' AND NUMERO = '00000003'",
                  "DELETE FROM MV_ASIENTOS WHERE TC = 'CBCT' AND NUMERO = '00000003'",
                  "UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 3 WHERE CODIGO = 'CBCT'"},
                 {{chequeo::kCobranzas, 1}, {chequeo::kCaja, 1}, {chequeo::kSaldosMayor, 1}}},
        // Pending quantities.
        Estropeo{"RemitoConMasQueElPedido",
                 {"UPDATE V_MV_CPTEINSUMOS SET Cantidad = 3 WHERE TC = 'RM'"},
                 // The order taken whole stays open and listed.
                 {{chequeo::kPendientes, 1}, {chequeo::kCerrados, 2}}},
        Estropeo{"PendienteQueNoBaja",
                 {"UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR = 2 WHERE TC = 'NP'"},
                 {{chequeo::kPendientes, 1}}},
        // Half-marked: the pending quantity lowered by more than was taken,
        // or lowered by a delivery note that no longer takes from the order.
        Estropeo{"PendienteQueBajaDeMas",
                 {"UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR = 0 WHERE TC = 'NP'"},
                 {{chequeo::kPendientes, 1}}},
        Estropeo{"PendienteBajadoSinEntrega",
                 {"UPDATE V_MV_CPTE SET TCORIGEN = NULL, COMPROBANTEORIGEN = NULL WHERE TC = "
                  "'RM'"},
                 {{chequeo::kPendientes, 1}}},
        Estropeo{"PendienteNegativo",
                 {"UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR = -1 WHERE TC = 'NP'"},
                 {{chequeo::kPendientes, 1}}},
        Estropeo{"StockEntregadoDeMas",
                 {"INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IdDeposito, IDARTICULO, IdUnidad, "
                  "CANTIDAD, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) VALUES ('AJN', '000100000009X', "
                  "'   1', " +
                  kArt + ", 'UN', -3, 'NP', '000100000001X')"},
                 {{chequeo::kPendientes, 1}}},
        Estropeo{"RemitoDeUnPedidoQueNoEsta",
                 {"DELETE FROM V_MV_CPTEINSUMOS WHERE TC = 'NP'",
                  "DELETE FROM V_MV_CPTE WHERE TC = 'NP'"},
                 {{chequeo::kPendientes, 1}}},
        // Totals.
        Estropeo{"TotalQueNoSuma",
                 {"UPDATE V_MV_CPTE SET IMPORTE = IMPORTE + 1 WHERE " + kFc1},
                 // Its receipt collected the old total.
                 {{chequeo::kTotales, 1}, {chequeo::kRecibos, 1}, {chequeo::kSaldosMayor, 1}}},
        Estropeo{"NetoDistintoDeSusSubtotales",
                 {"UPDATE V_MV_CPTE SET NetoGravado = NetoGravado + 1, IMPORTE = IMPORTE + 1 "
                  "WHERE " +
                  kFc1},
                 {{chequeo::kTotales, 1}, {chequeo::kRecibos, 1}, {chequeo::kSaldosMayor, 1}}},
        Estropeo{"RenglonQueNoSuma",
                 {"UPDATE V_MV_CPTEINSUMOS SET Importe_S_IVA = Importe_S_IVA + 1 WHERE ID = "
                  "(SELECT MIN(ID) FROM V_MV_CPTEINSUMOS WHERE TC = 'FC')"},
                 {{chequeo::kRenglones, 1}}},
        // Not a fault: the note that returns an invoice's last goods credits
        // what the invoice's subtotal left after the earlier note (534,37 less
        // 4,15 of one unit at 4,14542), not what its own lines add (530,2306).
        Estropeo{"LaUltimaNotaTomaElRestoDeSuFactura", NotasDeUnaFactura("530.22"), {}},
        // A fault: the same note a cent short credits less than the invoice
        // (its customer's balance keeps the cent the ledger never booked).
        Estropeo{"UnaNotaQueNoCierraSuFactura",
                 NotasDeUnaFactura("530.21"),
                 {{chequeo::kRenglones, 1}, {chequeo::kSaldosMayor, 1}}},
        // Balances and the ledger: the customer's debit of an invoice moved to
        // another customer's account leaves both balances apart from the ledger.
        Estropeo{"DebitoEnLaCuentaDeOtroCliente",
                 {"UPDATE MV_ASIENTOS SET CUENTA = 'C0005' WHERE TC = 'FC' AND SUCURSAL || "
                  "NUMERO || LETRA = '000100000001B' AND CUENTA = 'C0000'"},
                 {{chequeo::kSaldosMayor, 2}}},
        // Not a fault: an invoice of two delivery notes taken together names
        // the first as its origin and lists both; its merged lines (two of the
        // article) take each note's own line, not both from the first.
        Estropeo{"FacturaDeDosRemitosJuntos",
                 {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, "
                  "FINALIZADA) VALUES ('RM', '000000000001R', '0000', '00000001', 'R', 'C0001', "
                  "1), ('RM', '000000000002R', '0000', '00000002', 'R', 'C0001', 1)",
                  "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, "
                  "TCORIGEN, COMPROBANTEORIGEN) VALUES ('FC', '000000000001A', '0000', "
                  "'00000001', 'A', 'C0001', 'RM', '000000000001R')",
                  "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo, Cantidad) VALUES "
                  "('RM', '000000000001R', " +
                      kArt + ", 1), ('RM', '000000000002R', " + kArt +
                      ", 1), ('FC', '000000000001A', " + kArt + ", 2)",
                  "INSERT INTO V_MV_CPTE_OBSERV (TC, IdComprobante, Observacion) VALUES ('FC', "
                  "'000000000001A', '000000000001R 000000000002R')"},
                 {}}),
    [](const ::testing::TestParamInfo<Estropeo>& i) { return std::string(i.param.nombre); });

// A check whose table cannot be read did not run: the table says so instead
// of giving its figures, and it counts as a fault.
TEST_F(ChequeosDelDia, UnChequeoQueNoSePuedeLeerNoCorrio) {
  Ejecutar("DROP TABLE MV_ASIENTOS");
  ChequeosContables chequeos(cnn);
  const CifrasContables c = chequeos.Todos();
  const CifraChequeo* asientos = c.Busca(chequeo::kAsientos);
  ASSERT_NE(asientos, nullptr);
  EXPECT_FALSE(asientos->corrio);
  EXPECT_GT(c.FallasDe(chequeo::kAsientos), 0);
  const std::string tabla = c.Tabla();
  const auto linea = [&](const std::string& clave) {
    const size_t i = tabla.find("  " + clave + " ");
    return i == std::string::npos ? std::string() : tabla.substr(i, tabla.find('\n', i) - i);
  };
  EXPECT_NE(linea(chequeo::kAsientos).find("no corrio"), std::string::npos) << tabla;
  // The checks that do not read the entries ran as ever.
  const CifraChequeo* renglones = c.Busca(chequeo::kRenglones);
  ASSERT_NE(renglones, nullptr);
  EXPECT_TRUE(renglones->corrio);
  EXPECT_EQ(linea(chequeo::kRenglones).find("no corrio"), std::string::npos) << tabla;
  EXPECT_FALSE(linea(chequeo::kRenglones).empty()) << tabla;
}

}  // namespace
}  // namespace prueba

namespace prueba {
namespace {

// A road the small day lacks, planted sound and then spoiled: the check of
// that road must pass the sound rows and find each fault.
struct Camino {
  const char* nombre;
  CifraChequeo (ChequeosContables::*chequeo)();
  std::vector<std::string> sano;
  std::vector<std::string> estropeo;
  long long fallas;
};

const std::string kLinea =
    "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo, Cantidad) VALUES ";
const std::string kCabecera =
    "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, FECHA, CUENTA, IMPORTE, "
    "Importe_S_IVA, TCORIGEN, COMPROBANTEORIGEN, IDCOND_CPRA_VTA, FechaEstFin, FINALIZADA) VALUES ";

class CaminosDelDia : public ChequeosDelDia, public ::testing::WithParamInterface<Camino> {};

TEST_P(CaminosDelDia, ElCaminoSanoPasaYSuFallaSeVe) {
  const std::string a1001 = "'" + Articulo("1001") + "'";
  const std::string a1003 = "'" + Articulo("1003") + "'";
  for (std::string s : GetParam().sano) {
    for (const auto& [marca, art] : {std::pair{"@1001", a1001}, std::pair{"@1003", a1003}})
      for (size_t p; (p = s.find(marca)) != std::string::npos;) s.replace(p, 5, art);
    Ejecutar(s);
  }
  ChequeosContables chequeos(cnn);
  const CifraChequeo sano = (chequeos.*GetParam().chequeo)();
  EXPECT_TRUE(sano.corrio);
  EXPECT_GT(sano.revisados, 0);
  EXPECT_EQ(sano.fallas, 0) << (sano.ejemplos.empty() ? "" : sano.ejemplos.front());
  for (std::string s : GetParam().estropeo) {
    for (const auto& [marca, art] : {std::pair{"@1001", a1001}, std::pair{"@1003", a1003}})
      for (size_t p; (p = s.find(marca)) != std::string::npos;) s.replace(p, 5, art);
    Ejecutar(s);
  }
  const CifraChequeo mal = (chequeos.*GetParam().chequeo)();
  std::string ejemplos;
  for (const std::string& e : mal.ejemplos) ejemplos += e + "\n";
  EXPECT_EQ(mal.fallas, GetParam().fallas) << ejemplos;
}

// A quotation of 2 x 1001 invoiced whole (the invoice's row written net),
// and a delivery note credited whole by an exchange's credit note.
const std::vector<std::string> kPresupuestoFacturado = {
    kCabecera +
        "('PR', '000100000001X', '0001', '00000001', 'X', '2026-03-15', 'C0001', 242, 200, NULL, "
        "NULL, NULL, NULL, 1), ('FC', '000100000009B', '0001', '00000009', 'B', '2026-03-15', "
        "'C0001', 242, 200, 'PR', '000100000001X', NULL, NULL, 0)",
    kLinea + "('PR', '000100000001X', @1001, 2), ('FC', '000100000009B', @1001, 2)",
    "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE) "
    "VALUES ('FC', '000100000009B', 'PR', '000100000001X', 200)"};

// An exchange: the delivery note took back 2 x 1001 at 121 and delivered
// 1 x 1003 at 60,50; its credit note credits 181,50.
const std::vector<std::string> kCanje = {
    kCabecera +
        "('RM', '000100000002R', '0001', '00000002', 'R', '2026-03-15', 'C0001', -181.5, -150, "
        "NULL, NULL, NULL, NULL, 1), ('NC', '000100000001B', '0001', '00000001', 'B', "
        "'2026-03-15', 'C0001', 181.5, 150, 'RM', '000100000002R', NULL, NULL, 0)",
    kLinea +
        "('RM', '000100000002R', @1001, -2), ('RM', '000100000002R', @1003, 1), "
        "('NC', '000100000001B', @1001, 2), ('NC', '000100000001B', @1003, -1)",
    // Applied on the note's net side, with its sign.
    "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE) "
    "VALUES ('NC', '000100000001B', 'RM', '000100000002R', -150)"};

// The same exchange as the save writes it: the credit note names the
// delivery note as its origin and writes no application row.
const std::vector<std::string> kCanjeSinFila = {kCanje[0], kCanje[1]};

// A sale on account of 30 days and its entry's customer row.
const std::vector<std::string> kCuentaCorriente = {
    kCabecera +
        "('FC', '000100000009A', '0001', '00000009', 'A', '2026-03-15 00:00:00', 'C0001', 121, "
        "100, NULL, NULL, '   2', '2026-04-14 00:00:00', 0)",
    "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
    "IMPORTE, \"NUMERO ASIENTO\", FECHA, Vencimiento) VALUES ('FC', '0001', '00000009', 'A', 1, "
    "'C0001', 'D', 121, 91, '2026-03-15 00:00:00', '2026-04-14 00:00:00')"};

// A dollar invoice on account (USD 10 at 1.000, 10.000 in the ledger) paid in
// part by a receipt of 5.500 pesos the next day, when the dollar is at
// 1.100: the receipt buys USD 5, so the invoice keeps USD 5 open (5.000
// pesos at its own rate) while the ledger reads 4.500. The 500 apart is the
// exchange difference between the invoice's rate and the receipt's day.
const std::vector<std::string> kPagoEnPesosDeFacturaEnDolares = {
    kCabecera +
        "('FC', '000100000009A', '0001', '00000009', 'A', '2026-03-15 00:00:00', 'C0001', 10, "
        "8.26, NULL, NULL, NULL, NULL, 0), ('CBCT', '000100000077X', '0001', '00000077', 'X', "
        "'2026-03-16 00:00:00', 'C0001', 5500, 5500, NULL, NULL, NULL, NULL, 0)",
    "UPDATE V_MV_CPTE SET Moneda = '   2', Cotizacion = 1000 WHERE TC = 'FC' AND IDCOMPROBANTE "
    "= '000100000009A'",
    "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2, MONEDA3) VALUES "
    "('2026-03-16 00:00:00', 1, 1100, 1180)",
    "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
    "IMPORTE, \"NUMERO ASIENTO\", FECHA) VALUES ('FC', '0001', '00000009', 'A', 1, 'C0001', 'D', "
    "10000, 91, '2026-03-15 00:00:00'), ('CBCT', '0001', '00000077', 'X', 1, 'C0001', 'H', 5500, "
    "92, '2026-03-16 00:00:00')",
    "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE) "
    "VALUES ('CBCT', '000100000077X', 'FC', '000100000009A', 5500)"};

// A dollar invoice on account of 30 days (USD 10 at 1.000) paid whole the
// next day by a receipt of 11.000 pesos, when the dollar is at 1.100: the
// receipt buys exactly USD 10. Each check reads each voucher in its own
// currency, so the receipt's pesos are never compared with the invoice's
// dollars.
const std::vector<std::string> kFacturaEnDolaresPagadaEnPesos = {
    kCabecera +
        "('FC', '000100000010A', '0001', '00000010', 'A', '2026-03-15 00:00:00', 'C0001', 10, "
        "8.26, NULL, NULL, '   2', '2026-04-14 00:00:00', 0), ('CBCT', '000100000078X', '0001', "
        "'00000078', 'X', '2026-03-16 00:00:00', 'C0001', 11000, 11000, NULL, NULL, NULL, NULL, "
        "0)",
    "UPDATE V_MV_CPTE SET Moneda = '   2', Cotizacion = 1000 WHERE TC = 'FC' AND IDCOMPROBANTE "
    "= '000100000010A'",
    "INSERT INTO TA_COTIZACION (FECHA_HORA, MONEDA1, MONEDA2, MONEDA3) VALUES "
    "('2026-03-16 00:00:00', 1, 1100, 1180)",
    "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
    "IMPORTE, \"NUMERO ASIENTO\", FECHA, Vencimiento) VALUES ('FC', '0001', '00000010', 'A', 1, "
    "'C0001', 'D', 10000, 93, '2026-03-15 00:00:00', '2026-04-14 00:00:00')",
    "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE) "
    "VALUES ('CBCT', '000100000078X', 'FC', '000100000010A', 11000)"};

// A drawer of dollars (the demo's cash account 1106, currency 2) counted at
// the end of the day: USD 20 in bills of 1, and the entries of the till
// that day on that account, 21.510 pesos at 1.075,50: USD 20.
const std::vector<std::string> kCajaEnDolares = {
    "INSERT INTO V_MV_CIERRECAJA00 (IdCierre, cuentamoneda, Denominacion, cantidad, Valor, "
    "CambioInicial, CambioFinal, Cotizacion) VALUES (1, '1106', 1, 20, '0', 0, 0, 1075.5)",
    "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
    "IMPORTE, \"NUMERO ASIENTO\", FECHA, IdCajas, Moneda, Cotizacion) VALUES ('CJ', '0001', "
    "'00000005', 'X', 1, '1106', 'D', 21510, 94, '2026-03-15 00:00:00', '   1', '   2', 1075.5)"};

// The difference is named with both vouchers and both rates (the demo's
// receipt of C0001 kept only as an entry is named apart, as ever).
TEST_F(ChequeosDelDia, LaDiferenciaDeCambioSeNombraConAmbosComprobantes) {
  for (const std::string& s : kPagoEnPesosDeFacturaEnDolares) Ejecutar(s);
  ASSERT_DOUBLE_EQ(
      Valor("SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = 'C0001'").ComoDoble() -
          Valor("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'H' THEN -IMPORTE ELSE IMPORTE END) "
                "FROM MV_ASIENTOS WHERE CUENTA = 'C0001' AND TC <> 'CB'")
              .ComoDoble(),
      500);
  ChequeosContables chequeos(cnn);
  const CifraChequeo c = chequeos.SaldosMayor();
  EXPECT_EQ(c.fallas, 0) << (c.ejemplos.empty() ? "" : c.ejemplos.front());
  std::string nombrados;
  for (const std::string& n : c.nombrados) nombrados += n + "\n";
  EXPECT_NE(nombrados.find("cuenta C0001: diferencia de cambio 500.0000 entre FC 000100000009A "
                           "(cotizacion 1000.0000) y CBCT 000100000077X (cotizacion del dia "
                           "1100.0000)"),
            std::string::npos)
      << nombrados;
}

// A quotation taken whole into an order stays open: nothing applies an order
// to its quotation, which the picker still offers with its whole amount and
// the invoices made from it close. The check takes it as open, not as a
// voucher that should be closed; invoiced whole from the order's side it
// would still be open, and the order closed by its invoice is checked.
TEST_F(ChequeosDelDia, UnPresupuestoPasadoEnteroAUnPedidoSigueAbierto) {
  const std::string a1001 = "'" + Articulo("1001") + "'";
  Ejecutar(kCabecera +
           "('PR', '000100000001X', '0001', '00000001', 'X', '2026-03-15', 'C0001', 242, 200, "
           "NULL, NULL, NULL, NULL, 0), ('NP', '000100000002X', '0001', '00000002', 'X', "
           "'2026-03-15', 'C0001', 242, 200, 'PR', '000100000001X', NULL, NULL, 1), ('FC', "
           "'000100000009B', '0001', '00000009', 'B', '2026-03-15', 'C0001', 242, 200, 'NP', "
           "'000100000002X', NULL, NULL, 0)");
  Ejecutar(kLinea + "('PR', '000100000001X', " + a1001 + ", 2), ('NP', '000100000002X', " + a1001 +
           ", 2), ('FC', '000100000009B', " + a1001 + ", 2)");
  Ejecutar(
      "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, IMPORTE) "
      "VALUES ('FC', '000100000009B', 'NP', '000100000002X', 200)");
  ChequeosContables chequeos(cnn);
  const CifraChequeo c = chequeos.Cerrados();
  EXPECT_TRUE(c.corrio);
  EXPECT_EQ(c.revisados, 1) << "the order its invoice took whole";
  EXPECT_EQ(c.fallas, 0) << (c.ejemplos.empty() ? "" : c.ejemplos.front());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CaminosDelDia,
    ::testing::Values(
        Camino{"PresupuestoFacturadoQueSigueAbierto",
               &ChequeosContables::Cerrados,
               kPresupuestoFacturado,
               {"UPDATE V_MV_CPTE SET FINALIZADA = 0 WHERE TC = 'PR'"},
               2},  // not finalised, and listed
        Camino{"PresupuestoConElIvaAbierto",
               &ChequeosContables::Cerrados,
               kPresupuestoFacturado,
               // The view reading the net row as gross leaves the VAT open.
               {"DROP VIEW VE_SALDOAPLICACION",
                "CREATE VIEW VE_SALDOAPLICACION AS SELECT v.TC AS TCO_ORIGEN, v.IDCOMPROBANTE "
                "AS IDCOMPROBANTE_ORIGEN, v.IMPORTE - COALESCE((SELECT SUM(a.IMPORTE) FROM "
                "MV_APLICACION a WHERE a.TCO_ORIGEN = v.TC AND a.IDCOMPROBANTE_ORIGEN = "
                "v.IDCOMPROBANTE), 0) AS SALDO FROM V_MV_CPTE v"},
               1},
        Camino{"FacturaAcreditadaEnteraConSaldo",
               &ChequeosContables::Cerrados,
               {kCabecera +
                    "('FC', '000100000009B', '0001', '00000009', 'B', '2026-03-15', 'C0001', "
                    "242, 200, NULL, NULL, NULL, NULL, 0), ('NC', '000100000001B', '0001', "
                    "'00000001', 'B', '2026-03-15', 'C0001', 242, 200, NULL, NULL, NULL, NULL, 0)",
                "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, "
                "IDCOMPROBANTE_ORIGEN, IMPORTE) VALUES ('NC', '000100000001B', 'FC', "
                "'000100000009B', 200)"},
               {"DROP VIEW VE_SALDOAPLICACION",
                "CREATE VIEW VE_SALDOAPLICACION AS SELECT v.TC AS TCO_ORIGEN, v.IDCOMPROBANTE "
                "AS IDCOMPROBANTE_ORIGEN, v.IMPORTE - COALESCE((SELECT SUM(a.IMPORTE) FROM "
                "MV_APLICACION a WHERE a.TCO_ORIGEN = v.TC AND a.IDCOMPROBANTE_ORIGEN = "
                "v.IDCOMPROBANTE), 0) AS SALDO FROM V_MV_CPTE v"},
               2},  // the invoice open by the note's VAT, the note by its whole credit
        Camino{"RemitoDevueltoEnteroSinFinalizar",
               &ChequeosContables::Cerrados,
               kCanje,
               {"UPDATE V_MV_CPTE SET FINALIZADA = 0 WHERE TC = 'RM' AND IDCOMPROBANTE = "
                "'000100000002R'"},
               2},
        // The balance read from the application rows alone leaves the
        // delivery note open by what its credit note returned.
        Camino{"RemitoDevueltoEnteroSinFilaConSaldo",
               &ChequeosContables::Cerrados,
               kCanjeSinFila,
               {"DROP VIEW VE_SALDOAPLICACION",
                "CREATE VIEW VE_SALDOAPLICACION AS SELECT v.TC AS TCO_ORIGEN, v.IDCOMPROBANTE "
                "AS IDCOMPROBANTE_ORIGEN, v.IMPORTE - COALESCE((SELECT SUM(a.IMPORTE) FROM "
                "MV_APLICACION a WHERE a.TCO_ORIGEN = v.TC AND a.IDCOMPROBANTE_ORIGEN = "
                "v.IDCOMPROBANTE), 0) AS SALDO FROM V_MV_CPTE v"},
               1},
        // The fault of the last round: only the returned lines turned, the
        // delivered article credited as well.
        Camino{"CanjeQueAcreditaLoEntregado",
               &ChequeosContables::Canjes,
               kCanje,
               {"UPDATE V_MV_CPTEINSUMOS SET Cantidad = 1 WHERE TC = 'NC' AND Cantidad = -1",
                "UPDATE V_MV_CPTE SET IMPORTE = 302.5 WHERE TC = 'NC'"},
               2},
        Camino{"CuentaCorrienteConVencimientoDelDia",
               &ChequeosContables::CuentaCorriente,
               kCuentaCorriente,
               {"UPDATE V_MV_CPTE SET FechaEstFin = FECHA WHERE IDCOMPROBANTE = '000100000009A'",
                "UPDATE MV_ASIENTOS SET Vencimiento = FECHA WHERE NUMERO = '00000009'"},
               2},
        // A ledger row of the receipt a hundred short is a fault, beside
        // the exchange difference.
        Camino{"PagoEnPesosDeFacturaEnDolaresConElMayorMal",
               &ChequeosContables::SaldosMayor,
               kPagoEnPesosDeFacturaEnDolares,
               {"UPDATE MV_ASIENTOS SET IMPORTE = 5400 WHERE TC = 'CBCT' AND NUMERO = '00000077'"},
               1},
        Camino{"CuentaCorrienteCobradaEnElMostrador",
               &ChequeosContables::CuentaCorriente,
               kCuentaCorriente,
               {"INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
                "IMPORTE) VALUES ('CB', '000100000099X', 'FC', '000100000009A', 121)"},
               1},
        // A receipt in pesos of a dollar invoice, read in dollars: 13.200
        // pesos at 1.100 are USD 12 applied to an invoice of USD 10 (and
        // the receipt applies more than its own 11.000).
        Camino{"PagoEnPesosQueAplicaDeMas",
               &ChequeosContables::Aplicaciones,
               kFacturaEnDolaresPagadaEnPesos,
               {"UPDATE MV_APLICACION SET IMPORTE = 13200 WHERE TC = 'CBCT' AND IDCOMPROBANTE = "
                "'000100000078X'"},
               2},
        // 10.890 pesos at 1.100 are USD 9,90: the invoice was not paid whole.
        Camino{"PagoEnPesosQueCobraDeMenos",
               &ChequeosContables::Recibos,
               kFacturaEnDolaresPagadaEnPesos,
               {"UPDATE MV_APLICACION SET IMPORTE = 10890 WHERE TC = 'CBCT' AND IDCOMPROBANTE = "
                "'000100000078X'",
                "UPDATE V_MV_CPTE SET IMPORTE = 10890 WHERE TC = 'CBCT' AND IDCOMPROBANTE = "
                "'000100000078X'"},
               1},
        // The same receipt dated the day of the sale: collected at the counter.
        Camino{"PagoEnPesosElDiaDeLaVentaACuenta",
               &ChequeosContables::CuentaCorriente,
               kFacturaEnDolaresPagadaEnPesos,
               {"UPDATE V_MV_CPTE SET FECHA = '2026-03-15 00:00:00' WHERE TC = 'CBCT' AND "
                "IDCOMPROBANTE = '000100000078X'"},
               1},
        // USD 15 counted where the drawer should hold USD 20.
        Camino{"CajaDeDolaresCortaCincoDolares",
               &ChequeosContables::Caja,
               kCajaEnDolares,
               {"UPDATE V_MV_CIERRECAJA00 SET cantidad = 15 WHERE cuentamoneda = '1106'"},
               1},
        // The wine, kept by lot, with two bottles sold under no lot.
        Camino{"VinoPorLoteEnNegativoSinLote",
               &ChequeosContables::Stock,
               {},
               {"INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IdDeposito, IDARTICULO, IdUnidad, "
                "CANTIDAD) VALUES ('FC', '000100000011B', '   1', '                     9001', "
                "'UN', -2)"},
               1}),
    [](const ::testing::TestParamInfo<Camino>& i) { return std::string(i.param.nombre); });

}  // namespace
}  // namespace prueba
