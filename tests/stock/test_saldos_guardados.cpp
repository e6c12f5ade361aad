// The stock balance kept per article, unit and deposit: every way a stock
// row or an article changes moves it as the movements move, in the same
// transaction, and the stock check reads it.
#include <gtest/gtest.h>

#include <string>

#include "data/db_dll.h"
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

}  // namespace
}  // namespace prueba
