// The stock balance kept per article, unit and deposit: every way a stock
// row or an article changes moves it as the movements move, in the same
// transaction, and the stock check reads it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "data/db_dll.h"
#include "data/sqlite_backend.h"
#include "stock/stock.h"
#include "tests/stock/saldos_guardados.h"
#include "tests/stock/stock_prueba.h"

namespace prueba {
namespace {

class SaldosGuardados : public PruebaStock {
 protected:
  void SetUp() override {
    PruebaStock::SetUp();
    Articulo("100", "GASEOSA", "UN");
    Articulo("200", "HARINA", "KG");
  }
  long long Distintos() { return Valor(kSaldosGuardadosDistintos).ComoEntero(); }
  double Guardado(const std::string& codigo, const std::string& unidad,
                  const std::string& deposito) {
    return Valor("SELECT COALESCE(SUM(STOCK), 0) FROM STK_SALDOS_GUARDADOS WHERE IDARTICULO = " +
                 DB_Dll::SQLValue(Art(codigo)) + " AND EQUIVALENCIA = " + DB_Dll::SQLValue(unidad) +
                 " AND IDDEPOSITO = " + DB_Dll::SQLValue(deposito))
        .ComoDoble();
  }
  void Fila(const std::string& codigo, const std::string& deposito, const std::string& unidad,
            const std::string& cantidad, const std::string& extra = "NULL, NULL") {
    Ejecutar(
        "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IdDeposito, IDARTICULO, IdUnidad, "
        "CANTIDAD, IdUnidadBase, CantidadUD) VALUES ('FC', '000100000001X', 1, " +
        DB_Dll::SQLValue(deposito) + ", " + DB_Dll::SQLValue(Art(codigo)) + ", " +
        (unidad.empty() ? std::string("NULL") : DB_Dll::SQLValue(unidad)) + ", " + cantidad + ", " +
        extra + ")");
  }
};

// Each step changes the stock rows or the articles as some writer of the
// system does; after each one every kept balance equals its movements.
TEST_F(SaldosGuardados, SiguenALosMovimientosEnCadaCambio) {
  struct Paso {
    const char* que;
    std::string sql;
  };
  const std::string a100 = DB_Dll::SQLValue(Art("100")), a200 = DB_Dll::SQLValue(Art("200"));
  Fila("100", "   1", "UN", "30");
  Fila("100", "   2", "UN", "12");
  Fila("100", "   1", "CJ", "-2", "'UN', -24");  // a box, counted in the article's unit
  Fila("100", "   1", "LT", "5");                // a unit without equivalence: counts as LT
  Fila("200", "   1", "", "7.125");              // no unit: the article's
  Fila("200", "", "KG", "0.1");                  // no deposit
  Fila("300", "   1", "UN", "4");                // an article not in the master yet
  EXPECT_EQ(Distintos(), 0);
  EXPECT_DOUBLE_EQ(Guardado("100", "UN", "   1"), 6);
  EXPECT_DOUBLE_EQ(Guardado("200", "KG", "   1"), 7.125);
  const Paso pasos[] = {
      {"annulled", "UPDATE V_MV_STOCK SET ANULADO = 1 WHERE IdDeposito = '   2'"},
      {"annulment undone", "UPDATE V_MV_STOCK SET ANULADO = 0 WHERE IdDeposito = '   2'"},
      {"quantity changed",
       "UPDATE V_MV_STOCK SET CANTIDAD = CANTIDAD * 3 WHERE IDARTICULO = " + a100},
      {"deposit changed", "UPDATE V_MV_STOCK SET IdDeposito = '   3' WHERE CANTIDAD = 5"},
      {"article changed", "UPDATE V_MV_STOCK SET IDARTICULO = " + a200 + " WHERE IdUnidad = 'LT'"},
      {"unit changed", "UPDATE V_MV_STOCK SET IdUnidad = 'KG' WHERE IdUnidad IS NULL"},
      {"other column only", "UPDATE V_MV_STOCK SET Descripcion = 'X'"},
      {"row deleted", "DELETE FROM V_MV_STOCK WHERE IdDeposito IS NULL"},
      {"article's unit changed",
       "UPDATE V_MA_ARTICULOS SET IDUNIDAD = 'CJ' WHERE IDARTICULO = " + a100},
      {"article added after its movements",
       "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES (" +
           DB_Dll::SQLValue(Art("300")) + ", 'AGUA', 'CJ')"},
      {"article deleted", "DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = " + a200},
      {"article's code changed",
       "UPDATE V_MA_ARTICULOS SET IDARTICULO = " + a200 + " WHERE IDARTICULO = " + a100},
      {"voucher deleted", "DELETE FROM V_MV_STOCK WHERE TC = 'FC'"},
  };
  for (const Paso& p : pasos) {
    Ejecutar(p.sql);
    EXPECT_EQ(Distintos(), 0) << p.que;
  }
  EXPECT_DOUBLE_EQ(Guardado("100", "UN", "   1"), 0);
}

// A voucher rolled back leaves no trace in the kept balance; the stock
// check reads the kept balance (with or without a deposit).
TEST_F(SaldosGuardados, UnaTransaccionDeshechaNoLosMueve) {
  StockInicial("100", "   1", "30");
  ASSERT_TRUE(gDB().EjecutaConsultaSQL(
      "BEGIN TRANSACTION \rINSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IdDeposito, IDARTICULO, "
      "IdUnidad, CANTIDAD) VALUES ('FC', '000100000002X', '   1', " +
      DB_Dll::SQLValue(Art("100")) + ", 'UN', -10)\rROLLBACK TRANSACTION"));
  EXPECT_EQ(Stock::ControlStock("   1", Art("100"), "UN"), 30);
  Fila("100", "   2", "UN", "0.3");
  Fila("100", "   2", "UN", "0.3");
  Fila("100", "   2", "UN", "0.3");
  EXPECT_DOUBLE_EQ(Stock::ControlStock("   2", Art("100"), "UN"), 0.9) << "rounded to 4 decimals";
  EXPECT_DOUBLE_EQ(Stock::ControlStock("", Art("100"), "UN"), 30.9);
  EXPECT_EQ(Distintos(), 0);
}

// The balances kept per lot, series and position follow the stock rows in
// every change a writer makes (lots and positions changed, annulled,
// deleted), and the views the lot and position dialogs read show what the
// rows hold: a lot whose rows were all annulled is gone from them.
TEST_F(SaldosGuardados, LosDeLotesYPosicionesTambien) {
  const auto fila = [&](const std::string& deposito, const std::string& lote,
                        const std::string& serie, const std::string& posicion,
                        const std::string& unidad, const std::string& cantidad) {
    const auto v = [](const std::string& x) {
      return x.empty() ? std::string("NULL") : DB_Dll::SQLValue(x);
    };
    Ejecutar(
        "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IdDeposito, IDARTICULO, IdUnidad, "
        "CANTIDAD, NroLote, NroSerie, IdPosicion) VALUES ('RE', '000100000007X', 1, " +
        v(deposito) + ", " + DB_Dll::SQLValue(Art("100")) + ", " + v(unidad) + ", " + cantidad +
        ", " + v(lote) + ", " + v(serie) + ", " + v(posicion) + ")");
  };
  const std::string a100 = DB_Dll::SQLValue(Art("100"));
  const auto lote = [&](const std::string& l) {
    return Valor("SELECT COALESCE(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE IDARTICULO = " +
                 a100 + " AND IdDeposito = '   1' AND NroLote = " + DB_Dll::SQLValue(l))
        .ComoDoble();
  };
  const auto posicion = [&](const std::string& p) {
    return Valor("SELECT COALESCE(SUM(SALDO), 0) FROM AC_SALDOSLAYOUT WHERE IDARTICULO = " + a100 +
                 " AND IDDEPOSITO = '   1' AND IdPosicion = " + DB_Dll::SQLValue(p))
        .ComoDoble();
  };
  fila("   1", "L1", "", "A-01", "UN", "10");
  fila("   1", "L1", "", "A-01 ", "UN", "-3");  // a trailing blank: the same position
  fila("   1", "L2", "", "", "UN", "5");        // no position
  fila("   1", "L2", "", " ", "CJ", "2");       // a blank position: none either
  fila("   1", "", "S1", "B-02", "UN", "1");    // a series, no lot
  fila("   2", "L1", "", "A-01", "UN", "4");
  fila("", "", "", "", "", "0.25");  // nothing but the article and the quantity
  EXPECT_EQ(Distintos(), 0);
  EXPECT_DOUBLE_EQ(lote("L1"), 7);
  EXPECT_DOUBLE_EQ(lote("L2"), 7);
  EXPECT_DOUBLE_EQ(posicion("A-01"), 7);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM AC_SALDOSLAYOUT WHERE IDARTICULO = " + a100 +
                  " AND IDDEPOSITO = '   1' AND IdPosicion IS NULL")
                .ComoEntero(),
            2)
      << "lot L2 without position, in its two units";
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE NroSerie = 'S1' AND NroLote IS "
                  "NULL AND IdPosicion = 'B-02'")
                .ComoEntero(),
            1);
  const struct {
    const char* que;
    std::string sql;
  } pasos[] = {
      {"lot changed", "UPDATE V_MV_STOCK SET NroLote = 'L3' WHERE CANTIDAD = -3"},
      {"position changed", "UPDATE V_MV_STOCK SET IdPosicion = 'C-03' WHERE CANTIDAD = 1"},
      {"series changed", "UPDATE V_MV_STOCK SET NroSerie = 'S2' WHERE NroSerie = 'S1'"},
      {"lot annulled", "UPDATE V_MV_STOCK SET ANULADO = 1 WHERE NroLote = 'L2'"},
      {"quantity changed", "UPDATE V_MV_STOCK SET CANTIDAD = 12 WHERE CANTIDAD = 10"},
      {"row deleted", "DELETE FROM V_MV_STOCK WHERE IdDeposito = '   2'"},
      {"annulment undone",
       "UPDATE V_MV_STOCK SET ANULADO = 0 WHERE NroLote = 'L2' AND "
       "IdUnidad = 'UN'"},
  };
  for (const auto& p : pasos) {
    Ejecutar(p.sql);
    EXPECT_EQ(Distintos(), 0) << p.que;
  }
  EXPECT_DOUBLE_EQ(lote("L1"), 12);
  EXPECT_DOUBLE_EQ(lote("L3"), -3);
  EXPECT_DOUBLE_EQ(posicion("A-01"), 9);
  Ejecutar("UPDATE V_MV_STOCK SET ANULADO = 1 WHERE NroLote = 'L3'");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES WHERE NroLote = 'L3'").ComoEntero(), 0)
      << "a lot whose rows were all annulled is no balance";
  Ejecutar("DELETE FROM V_MV_STOCK");
  EXPECT_EQ(Distintos(), 0);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM STK_SERIES_Y_LOTES").ComoEntero(), 0);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM AC_SALDOSLAYOUT").ComoEntero(), 0);
}

// The lot and position balances of one article are read by key: the plan
// seeks the kept rows of the article and deposit, whatever its history.
TEST_F(SaldosGuardados, LosDeLotesYPosicionesSeLeenPorClave) {
  const char* consultas[] = {
      "SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'x' AND CANTIDAD > 0 AND IDDEPOSITO "
      "= '   1' AND NOT NroLote IS NULL ORDER BY NROLOTE",
      "SELECT IdArticulo FROM STK_SERIES_Y_LOTES WHERE IdArticulo = 'x' AND IDDEPOSITO = '   1' "
      "AND IdPosicion IS NOT NULL GROUP BY IdArticulo, IdPosicion HAVING SUM(CANTIDAD) > 0",
      "SELECT IdUnidadBase, SALDO FROM AC_SALDOSLAYOUT WHERE IDDEPOSITO = '   1' AND IDARTICULO "
      "= 'x' AND IdPosicion IS NULL",
  };
  auto* motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
  ASSERT_NE(motor, nullptr);
  for (const char* sql : consultas) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(
        sqlite3_prepare_v2(motor->Manejador(), (std::string("EXPLAIN QUERY PLAN ") + sql).c_str(),
                           -1, &st, nullptr),
        SQLITE_OK)
        << sql;
    std::string plan;
    while (sqlite3_step(st) == SQLITE_ROW)
      plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string("\n");
    sqlite3_finalize(st);
    EXPECT_NE(plan.find("(IDARTICULO=? AND IDDEPOSITO=?)"), std::string::npos) << sql << "\n"
                                                                               << plan;
    EXPECT_EQ(plan.find("V_MV_STOCK"), std::string::npos) << sql << "\n" << plan;
  }
}

}  // namespace
}  // namespace prueba
