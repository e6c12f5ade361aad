// The stock accounting entry of a movement and of the cost of goods sold,
// and the stock balance queries of the voucher services.
#include <gtest/gtest.h>

#include "data/sqlite_backend.h"
#include "platform/prompter.h"
#include "session/mod_global.h"
#include "tests/stock/stock_prueba.h"
#include "tests/support/valores_ajuste.h"

namespace prueba {
namespace {

// Fixture for the entries that GeneraAsientoStock composes. The counter account is 5301, taken
// from stock motive '   1' of the base fixture; articles 10 and 11 carry accounts X100 and Y200,
// and article 12 has none. Tests compose an entry, run it with Corre and read MV_ASIENTOS back by
// account.
class AsientoStock : public PruebaStock {
 protected:
  void SetUp() override {
    PruebaStock::SetUp();
    Configura("AsientosXStock", "si");
    Configura("MotivoStockRemito", "   1");
    Ejecutar("INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES ('STK', 'STOCK')");
    Ejecutar(
        "INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('RM', 'STK'), "
        "('CMV', 'STK'), ('IR', 'STK')");
    // This computer's clock, and a database server whose clock differs from
    // it (the embedded engine's would read the computer's).
    Fecha::FijaReloj([] { return Fecha(2026, 3, 15, 9, 41, 7); });
    // The server clock is set a day and some hours ahead, so a timestamp taken from the wrong
    // clock cannot pass by coincidence.
    Motor().FijaRelojServidor([] { return Fecha(2026, 3, 16, 22, 5, 30); });
    Articulo("10", "ARTICULO A", "UN", "10", "X100");
    Articulo("11", "ARTICULO B", "UN", "5", "Y200");
    Articulo("12", "SIN CUENTA", "UN", "5", "");
    // Articulo passes the empty account through SQLValue; this update makes the column Null
    // whatever that wrote, so article 12 is an article without an account.
    Ejecutar("UPDATE V_MA_ARTICULOS SET CuentaContableC = NULL WHERE IDARTICULO = " +
             DB_Dll::SQLValue(Art("12")));
  }
  // Both clocks outlive the test body, so they are put back here. Motor() reaches the engine
  // through gDB's connection, which is why this comes before the base teardown.
  void TearDown() override {
    Motor().FijaRelojServidor(nullptr);
    Fecha::FijaReloj(nullptr);
    PruebaStock::TearDown();
  }
  // Requires gDB to be open on the SQLite backend: for another engine the cast gives null, and
  // there would be nothing to dereference.
  static SqliteBackend& Motor() { return *dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor()); }
  // Composes an entry for the grid and runs it; returns the statements.
  std::string Compone(const LineasComprobante& g, int16_t tipo, std::string tc = "RM",
                      int16_t* secuencia = nullptr, std::string nombre = "MSFlexGrid2") {
    // The statements are only returned, not executed; a test that needs the rows stored passes the
    // result to Corre. The arguments are named variables because the call can write back into
    // them, as it does with the voucher type in CostoDeMercaderiaVendida. The motive goes in as a
    // quoted literal here, while other tests pass it bare; both forms are accepted.
    ClsCmnCptes cmn;
    std::string motivo = "'   1'", suc = "0001", nro = "00000012", letra = "R";
    bool debito = false;
    int16_t sec = 1;
    const std::string r = cmn.GeneraAsientoStock(g, nombre, motivo, tc, suc, nro, letra,
                                                 "15/03/2026", debito, tipo, 0, sec);
    // On return sec holds the next free sequence, not the last one used: it starts at 1, and an
    // entry of three lines leaves 4.
    if (secuencia) *secuencia = sec;
    return r;
  }
  // Hides the grid builder of the same name, so tests here must write PruebaStock::Linea to add a
  // grid line. The column is pasted into the SQL as given, hence the inner quotes around
  // DEBE-HABER. It suits entries with one row per account.
  Variant Linea(const std::string& cuenta, const std::string& columna) {
    return Valor("SELECT " + columna +
                 " FROM MV_ASIENTOS WHERE CUENTA = " + DB_Dll::SQLValue(cuenta));
  }
};

// Amounts are quantity times cost: 10 for X100 and 5 for Y200. Article 12 would add 3 x 7 = 21,
// but without an account it stays out of both the lines and the total, so the counter line is 15.
// Three lines are written, which leaves the sequence at 4.
TEST_F(AsientoStock, CuentasDeLosArticulosContraElMotivo) {
  LineasComprobante g = LineasComprobante::Articulos();
  PruebaStock::Linea(g, "10", "1", {{A::Costo, "10"}});
  PruebaStock::Linea(g, "11", "1", {{A::Costo, "5"}});
  PruebaStock::Linea(g, "12", "3", {{A::Costo, "7"}});
  int16_t secuencia = 0;
  const std::string s = Compone(g, 1, "RM", &secuencia);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix.
  // The leading line break lets the text be appended to another script.
  ASSERT_EQ(s.rfind("\r\nINSERT INTO MV_ASIENTOS (Cuenta,Secuencia,Mes_Operativo,", 0), 0u) << s;
  EXPECT_EQ(secuencia, 4);
  Corre(s);
  // Counter line of 15 on the debit side, the articles' accounts on credit.
  EXPECT_EQ(Linea("5301", "IMPORTE").ComoDoble(), 15);
  EXPECT_EQ(Linea("5301", "\"DEBE-HABER\"").ComoTexto(), "D");
  EXPECT_EQ(Linea("5301", "SECUENCIA").ComoDoble(), 1);
  EXPECT_EQ(Linea("X100", "IMPORTE").ComoDoble(), 10);
  EXPECT_EQ(Linea("Y200", "\"DEBE-HABER\"").ComoTexto(), "H");
  // CABIMPORTE repeats the total of the entry on the line: 15 here, although the line's own amount
  // is 5.
  EXPECT_EQ(Linea("Y200", "CABIMPORTE").ComoDoble(), 15);
  EXPECT_EQ(Linea("Y200", "MES_OPERATIVO").ComoDoble(), 3);
  EXPECT_EQ(Linea("Y200", "TIPO_REG").ComoTexto(), "STK");
  // The cash desk is stored padded to four characters, from gCaja = "1" in the base fixture.
  EXPECT_EQ(Linea("Y200", "IdCajas").ComoTexto(), "   1");
  // Written when it was put together, by this computer's clock, not the
  // server's.
  ASSERT_EQ(ModGlobal::FechaHoraServidor(), Fecha(2026, 3, 16, 22, 5, 30));
  EXPECT_EQ(Linea("X100", "FechaHora_Grabacion").ComoFecha(), Fecha(2026, 3, 15, 9, 41, 7));
  // The entry balances.
  EXPECT_EQ(Valor("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) FROM "
                  "MV_ASIENTOS")
                .ComoDoble(),
            0);
}

// Costs at four decimals: each account's amount is booked in cents (3 x
// 3,3333 is 10,00; 1,0049 is 1,00) and the counter line is their sum.
TEST_F(AsientoStock, CadaImporteEsDeCentavosYElAsientoBalancea) {
  LineasComprobante g = LineasComprobante::Articulos();
  PruebaStock::Linea(g, "10", "3", {{A::Costo, "3,3333"}});
  PruebaStock::Linea(g, "11", "1", {{A::Costo, "1,0049"}});
  Corre(Compone(g, 1));
  EXPECT_EQ(Linea("X100", "IMPORTE").ComoDoble(), 10);
  EXPECT_EQ(Linea("Y200", "IMPORTE").ComoDoble(), 1);
  EXPECT_EQ(Linea("5301", "IMPORTE").ComoDoble(), 11);
  EXPECT_EQ(Valor("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) FROM "
                  "MV_ASIENTOS")
                .ComoDoble(),
            0);
}

// An entry needs a total above zero: both a cost of 0 and a total of -4 give an empty string.
TEST_F(AsientoStock, TotalQueNoSuperaCeroNoEscribeAsiento) {
  LineasComprobante g = LineasComprobante::Articulos();
  PruebaStock::Linea(g, "10", "1", {{A::Costo, "0"}});
  EXPECT_EQ(Compone(g, 1), "");
  // A negative account sum alone: no entry rather than an unbalanced one.
  LineasComprobante h = LineasComprobante::Articulos();
  PruebaStock::Linea(h, "10", "1", {{A::Costo, "-4"}});
  EXPECT_EQ(Compone(h, 1), "");
}

TEST_F(AsientoStock, GrillaDeDiferenciasInvierteLosLados) {
  LineasComprobante g = LineasComprobante::Articulos();
  PruebaStock::Linea(g, "10", "2", {{A::Costo, "10"}});
  // Voucher type, motive and kind are those of the ordinary case; the grid name alone swaps debit
  // and credit.
  Corre(Compone(g, 1, "RM", nullptr, "MSFlexGridDif"));
  EXPECT_EQ(Linea("5301", "\"DEBE-HABER\"").ComoTexto(), "H");
  EXPECT_EQ(Linea("X100", "\"DEBE-HABER\"").ComoTexto(), "D");
}

TEST_F(AsientoStock, TiposQueNoLlevanAsiento) {
  LineasComprobante g = LineasComprobante::Articulos();
  PruebaStock::Linea(g, "10", "1");
  // Kind and voucher type are judged together: kind 1 writes an entry for RM but not for FC, and
  // kind 99 writes one for FC in CostoDeMercaderiaVendida but not for RM here.
  EXPECT_EQ(Compone(g, 1, "FC"), "");
  EXPECT_EQ(Compone(g, 5, "FCC"), "");
  EXPECT_EQ(Compone(g, 99, "RM"), "");
  // The next call repeats the arguments that do produce an entry elsewhere, so the empty result
  // comes from the setting.
  Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = 'AsientosXStock'");
  EXPECT_EQ(Compone(g, 1, "RM"), "");
}

TEST_F(AsientoStock, ElAjusteSeLeeComoEstaGuardado) {
  LineasComprobante g = LineasComprobante::Articulos();
  PruebaStock::Linea(g, "10", "1");
  for (const ValorGuardado& c : kValoresSi) {
    SCOPED_TRACE(std::string("AsientosXStock '") + c.valor + "'");
    // SetUp already stored a value for this key, so it is deleted first to leave a single row. The
    // composed entries are never run, so the same voucher number can be used on each pass without
    // being refused as already loaded.
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'AsientosXStock'");
    Configura("AsientosXStock", c.valor);
    EXPECT_EQ(!Compone(g, 1, "RM").empty(), c.si);
  }
}

// For kind 99 the motive is a sales motive, not a stock one: its COSTO_MERCADERIA gives the
// counter account 5990 and its description the detail. The entry is booked under CMV and keeps the
// sale as its origin, 0001 + 00000045 + A. The amount is 2 x 10 = 20.
TEST_F(AsientoStock, CostoDeMercaderiaVendida) {
  Ejecutar("INSERT INTO V_TA_MOTIVOVTA (IDMOTIVOVTA, DESCRIPCION) VALUES ('   1', 'MOSTRADOR')");
  Ejecutar(
      "INSERT INTO V_TA_INPUT_TRAKOS (IDMOTIVOVTA, CONDIVA, COSTO_MERCADERIA) VALUES ('   1', '   "
      "1', '5990')");
  Ejecutar(
      "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, LETRAS, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, "
      "X_ULTIMO_NRO, Sistema) VALUES ('CMV', 1, 'X', 1, 1, 99999999, 4, 'Contable')");
  LineasComprobante g = LineasComprobante::Articulos();
  PruebaStock::Linea(g, "10", "2", {{A::Costo, "10"}});
  ClsCmnCptes cmn;
  std::string motivo = "   1", tc = "FC", suc = "0001", nro = "00000045", letra = "A";
  bool debito = false;
  int16_t sec = 1;
  Corre(cmn.GeneraAsientoStock(g, "MSFlexGrid2", motivo, tc, suc, nro, letra, "15/03/2026", debito,
                               99, 0, sec));
  // The call rewrites the caller's variables: the type goes from FC to CMV and the debit flag
  // becomes true.
  EXPECT_EQ(tc, "CMV");
  EXPECT_TRUE(debito);
  EXPECT_EQ(Linea("5990", "TC").ComoTexto(), "CMV");
  EXPECT_EQ(Linea("5990", "TC_ORIGEN").ComoTexto(), "FC");
  EXPECT_EQ(Linea("5990", "CPTE_ORIGEN").ComoTexto(), "000100000045A");
  EXPECT_EQ(Linea("5990", "DETALLE").ComoTexto(), "MOSTRADOR");
  EXPECT_EQ(Linea("X100", "IMPORTE").ComoDoble(), 20);
  // A motive without its account is told to the operator.
  Ejecutar("UPDATE V_TA_INPUT_TRAKOS SET COSTO_MERCADERIA = NULL");
  operador.Responde(msg::OK, "no esta configurada la cuenta");
  // The first call left CMV in tc, so the sale's type must be restored before calling again.
  tc = "FC";
  EXPECT_EQ(cmn.GeneraAsientoStock(g, "MSFlexGrid2", motivo, tc, suc, nro, letra, "15/03/2026",
                                   debito, 99, 0, sec),
            "");
}

// One ClsCmnCptes object serves all the calls, so a number remembered inside it would show up as a
// wrong result.
TEST_F(AsientoStock, ElNumeroDeAsientoSePideCadaVez) {
  LineasComprobante g = LineasComprobante::Articulos();
  PruebaStock::Linea(g, "10", "1", {{A::Costo, "10"}});
  ClsCmnCptes cmn;
  const auto numero = [&](const std::string& nro) {
    std::string motivo = "   1", tc = "RM", suc = "0001", n = nro, letra = "R";
    bool debito = false;
    int16_t sec = 1;
    // Each entry is stored before the next is composed, since the following number comes from the
    // stored rows. The call gets the copy n, and the query below uses the untouched nro.
    Corre(cmn.GeneraAsientoStock(g, "MSFlexGrid2", motivo, tc, suc, n, letra, "15/03/2026", debito,
                                 1, 0, sec));
    return Valor("SELECT \"NUMERO ASIENTO\" FROM MV_ASIENTOS WHERE NUMERO = " +
                 DB_Dll::SQLValue(nro))
        .ComoDoble();
  };
  EXPECT_EQ(numero("00000001"), 1);
  // Another terminal stored entry 7 meanwhile: the next entry follows it.
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, \"NUMERO ASIENTO\", MES_OPERATIVO, "
      "PERIODO, TIPO_REG) VALUES ('RM', '0009', '00000009', 'R', 7, 3, 2026, 'STK')");
  // The highest stored number is 7, so 8 follows; counting on from this object's own last entry
  // would have given 2.
  EXPECT_EQ(numero("00000002"), 8);
  // An entry already stored for the voucher is refused.
  operador.Responde(msg::OK, "El comprobante ya ha Sido Cargado. Asiento 03 - 000008");
  std::string motivo = "   1", tc = "RM", suc = "0001", n = "00000002", letra = "R";
  bool debito = false;
  int16_t sec = 1;
  EXPECT_EQ(cmn.GeneraAsientoStock(g, "MSFlexGrid2", motivo, tc, suc, n, letra, "15/03/2026",
                                   debito, 1, 0, sec),
            "");
}

// ActualizaStock puts the accounting entry in the same script as the stock rows, so one
// transaction stores both. Stock goes from 10 to 8, and the entry is 2 x 50 = 100 against 1401,
// the default account in Articulo.
TEST_F(AsientoStock, EntregaDeRemitoConSuAsiento) {
  Articulo("1", "YERBA");
  StockInicial("1", "   1", "10");
  LineasComprobante g = LineasComprobante::Articulos();
  PruebaStock::Linea(g, "1", "2", {{A::Costo, "50"}});
  ParametrosStock p = Parametros("RM", "000100000012R");
  ClsCmnCptes cmn;
  cmn.ActualizaStock(g, p);
  ASSERT_FALSE(p.HayError);
  Corre(p.SqlTemp);
  EXPECT_EQ(Saldo("1", "   1"), 8);
  EXPECT_EQ(Linea("5301", "IMPORTE").ComoDoble(), 100);
  EXPECT_EQ(Linea("1401", "\"DEBE-HABER\"").ComoTexto(), "H");
}

// Opening stock of one lot-managed article: deposit 1 holds 5 in L1, 3 in L2 and 2 without lot, 10
// in total; deposit 2 holds 4 in L1.
class Saldos : public PruebaStock {
 protected:
  void SetUp() override {
    PruebaStock::SetUp();
    Articulo("1", "TORNILLO");
    Ejecutar("UPDATE V_MA_ARTICULOS SET UsaLote = 1 WHERE IDARTICULO = " +
             DB_Dll::SQLValue(Art("1")));
    StockInicial("1", "   1", "5", "L1");
    StockInicial("1", "   1", "3", "L2");
    StockInicial("1", "   2", "4", "L1");
    StockInicial("1", "   1", "2");
  }
};

TEST_F(Saldos, PorDepositoLoteYUnidad) {
  ClsCmnCptes cmn;
  std::string deposito = "Ignorar", unidad = "Ignorar";
  // "Ignorar" leaves a filter out, but with no lot given the deposit falls back to the default
  // one, so the result is 5 + 3 + 2 = 10 and not 14. The deposit and unit actually used are
  // written back to the variables.
  EXPECT_EQ(cmn.ObtieneStock(Art("1"), deposito, "Ignorar", "Ignorar", "Ignorar", unidad), 10);
  EXPECT_EQ(deposito, "   1");
  EXPECT_EQ(unidad, "UN");
  // A lot over every deposit; rows with a series left out of a lot article.
  deposito = "Ignorar";
  // With a lot given and the deposit ignored, both deposits count: 5 + 4 = 9.
  EXPECT_EQ(cmn.ObtieneStock(Art("1"), deposito, "L1", "Ignorar", "Ignorar", unidad), 9);
  StockInicial("1", "   1", "1", "L1", "S9");
  deposito = "   1";
  // L1 in deposit 1 now has rows of 5 and 1; the row with series S9 is not counted.
  EXPECT_EQ(cmn.ObtieneStock(Art("1"), deposito, "L1", "Ignorar", "", unidad), 5);
  EXPECT_EQ(cmn.ObtieneStockLOTE(Art("1"), "   1", "L2"), 3);
  // An empty lot means the rows without lot, not every lot: 2 rather than the whole balance.
  EXPECT_EQ(cmn.ObtieneStockLOTE(Art("1"), "   1", ""), 2);
  double base = 0, equiv = 0;
  cmn.ObtieneStockxEquiv("   1", Art("1"), "UN", "", base, equiv);
  // This balance does include the row with a series: 5 + 3 + 2 + 1 = 11.
  EXPECT_EQ(base, 11);
  EXPECT_EQ(equiv, 0);
}

TEST_F(Saldos, PendienteDeEntregaDeUnPedido) {
  Ejecutar(
      "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdArticulo, Cantidad) VALUES "
      "('NP', '000100000003X', " +
      DB_Dll::SQLValue(Art("1")) + ", 10)");
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, TC_ORIGEN, "
      "IDCOMPROBANTE_ORIGEN) VALUES ('RM', '000100000001R', " +
      DB_Dll::SQLValue(Art("1")) + ", -4, 'NP', '000100000003X')");
  ClsCmnCptes cmn;
  double aplicado = 0;
  // Pending is ordered minus delivered, 10 - 4 = 6. Deliveries are stored as negative quantities,
  // and the applied amount comes back positive.
  EXPECT_EQ(cmn.CantRepartoPend("NP", "000100000003X", Art("1"), aplicado), 6);
  EXPECT_EQ(aplicado, 4);
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, TC_ORIGEN, "
      "IDCOMPROBANTE_ORIGEN) VALUES ('RM', '000100000002R', " +
      DB_Dll::SQLValue(Art("1")) + ", -8, 'NP', '000100000003X')");
  // Deliveries now add up to 12 against 10 ordered: pending stops at 0 instead of going to -2,
  // while the applied amount still reports the full 12.
  EXPECT_EQ(cmn.CantRepartoPend("NP", "000100000003X", Art("1"), aplicado), 0);
  EXPECT_EQ(aplicado, 12);
  // An article that is not on the order has nothing pending.
  EXPECT_EQ(cmn.CantRepartoPend("NP", "000100000003X", Art("77"), aplicado), 0);
}

}  // namespace
}  // namespace prueba
