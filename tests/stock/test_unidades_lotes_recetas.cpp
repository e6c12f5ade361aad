// Unit equivalences, stock in a unit, lots spread over a quantity, recipes
// and stock-voucher numbers of the stock module.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "data/sqlite_backend.h"
#include "platform/regional.h"
#include "stock/stock.h"
#include "tests/stock/stock_prueba.h"

namespace prueba {
namespace {

// Shared setup for every test below: an article whose own unit is UN, with equivalence rows that
// lead from CJ and KG to UN. LT and M3 have no row, so tests use them as unrelated units.
class Unidades : public PruebaStock {
 protected:
  void SetUp() override {
    PruebaStock::SetUp();
    Articulo("100", "GASEOSA", "UN");
    // A box holds 12 units; a kilogram is 3 units.
    Ejecutar("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES (" +
             DB_Dll::SQLValue(Art("100")) + ", 'CJ', 'UN', 12), (" + DB_Dll::SQLValue(Art("100")) +
             ", 'KG', 'UN', 3)");
  }
};

TEST_F(Unidades, EquivalenciasEnAmbosSentidos) {
  // The outputs start at values no lookup should return ("?", -1, true), so an argument the
  // routine leaves unwritten shows up.
  std::string op = "?", segunda = "CJ";
  double coef = -1;
  bool sinUnidad = true;
  // A row (article, second, first) gives "/".
  ASSERT_TRUE(Stock::IdArticuloTieneEquivalencias(Art("100"), "UN", op, segunda, coef, sinUnidad));
  EXPECT_EQ(op, "/");
  EXPECT_EQ(coef, 12);
  EXPECT_FALSE(sinUnidad);
  // The reverse row gives "*"; an empty second unit is the article's, filled in.
  segunda.clear();
  ASSERT_TRUE(Stock::IdArticuloTieneEquivalencias(Art("100"), "CJ", op, segunda, coef, sinUnidad));
  EXPECT_EQ(op, "*");
  EXPECT_EQ(segunda, "UN");
  // Nothing found: the operator stays as it was, the coefficient 0.
  op = "?";
  // The coefficient still holds 12 from the call before, so the 0 expected below proves that a
  // failed lookup writes it.
  segunda = "LT";
  EXPECT_FALSE(Stock::IdArticuloTieneEquivalencias(Art("100"), "CJ", op, segunda, coef, sinUnidad));
  EXPECT_EQ(op, "?");
  EXPECT_EQ(coef, 0);
  // An article without unit.
  Articulo("101", "SIN UNIDAD", "");
  segunda.clear();
  // With the second unit empty and none on the article to fill it in, the flag tells this case
  // apart from a missing equivalence.
  EXPECT_FALSE(Stock::IdArticuloTieneEquivalencias(Art("101"), "UN", op, segunda, coef, sinUnidad));
  EXPECT_TRUE(sinUnidad);
}

TEST_F(Unidades, ConversionesDeCantidadYDeImporte) {
  std::string cj = "CJ", un = "UN", kg = "KG";
  // The quantity is in the first unit and the result in the last: 2 CJ * 12 = 24 UN, and 24 UN /
  // 12 = 2 CJ.
  EXPECT_EQ(Stock::CantidadAUnidadBase(Art("100"), cj, 2, "UN"), 24);
  EXPECT_EQ(Stock::CantidadAUnidadBase(Art("100"), un, 24, "CJ"), 2);
  // Rounded to four decimals one way, not the other.
  EXPECT_DOUBLE_EQ(Stock::CantidadAUnidadBase(Art("100"), un, 1, "KG"), 0.3333);
  // This routine runs the other way: the quantity is in the last unit and the result in the first.
  // 1 UN is 1/3 KG, and below 2 CJ are 24 UN. Swapping one routine for the other inverts the
  // conversion.
  EXPECT_DOUBLE_EQ(Stock::CantidadEnUnidadEquivalente(Art("100"), kg, 1, "UN"), 1.0 / 3);
  EXPECT_EQ(Stock::CantidadEnUnidadEquivalente(Art("100"), un, 2, "CJ"), 24);
  // Same unit: untouched; units not related: 0 one way, the quantity the other.
  EXPECT_EQ(Stock::CantidadAUnidadBase(Art("100"), un, 7, "un"), 7);
  std::string lt = "LT";
  EXPECT_EQ(Stock::CantidadAUnidadBase(Art("100"), lt, 7, "CJ"), 0);
  EXPECT_EQ(Stock::CantidadEnUnidadEquivalente(Art("100"), lt, 7, "CJ"), 7);

  const TipoImporte cien(100);
  EXPECT_EQ(Stock::AplicaCoeficienteImporte(cien, "*", 12), TipoImporte(1200));
  // 100 / 3 keeps four decimals. Without an operator the amount becomes zero, while a coefficient
  // of 0 leaves the 100 as it was.
  EXPECT_EQ(Stock::AplicaCoeficienteImporte(cien, "/", 3), TipoImporte::FromTexto("33,3333"));
  EXPECT_EQ(Stock::AplicaCoeficienteImporte(cien, "", 3), TipoImporte());
  EXPECT_EQ(Stock::AplicaCoeficienteImporte(cien, "*", 0), cien);
}

TEST_F(Unidades, CoeficienteCeroEsUnError) {
  // The row leads from UN to LT, so turning LT into UN divides by its coefficient; with 0 that
  // must throw rather than return a quantity.
  Ejecutar("INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES (" +
           DB_Dll::SQLValue(Art("100")) + ", 'UN', 'LT', 0)");
  std::string lt = "LT";
  EXPECT_THROW(Stock::CantidadAUnidadBase(Art("100"), lt, 5, "UN"), ErrorEjecucion);
}

TEST_F(Unidades, StockDeUnaUnidadPorDeposito) {
  StockInicial("100", "   1", "30");
  StockInicial("100", "   2", "12");
  EXPECT_EQ(Stock::ControlStock("   1", Art("100"), "UN"), 30);
  // An empty deposit adds up all of them, 30 + 12, whereas an empty article gives 0.
  EXPECT_EQ(Stock::ControlStock("", Art("100"), "UN"), 42);
  EXPECT_EQ(Stock::ControlStock("   1", "", "UN"), 0);
  EXPECT_EQ(Stock::ControlStock("   3", Art("100"), "UN"), 0) << "a deposit without movements";
  EXPECT_EQ(Stock::ControlStock("   1", Art("100"), "un"), 30) << "the unit in another case";
  // An annulled movement no longer counts.
  Ejecutar("UPDATE V_MV_STOCK SET ANULADO = 1 WHERE IdDeposito = '   2'");
  EXPECT_EQ(Stock::ControlStock("", Art("100"), "UN"), 30);
}

// The stock check of each line of a save reads the kept balance by its key,
// not the article's movements: one row, however long the article's history.
TEST_F(Unidades, ElStockDeUnArticuloSeLeePorSuClave) {
  auto* motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
  // The plan's wording and the raw handle belong to SQLite, so the test stops here on another
  // backend.
  ASSERT_NE(motor, nullptr);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(motor->Manejador(),
                               "EXPLAIN QUERY PLAN SELECT SUM(STOCK) FROM "
                               "STK_SALDOS_GUARDADOS WHERE IDARTICULO = 'x' AND "
                               "EQUIVALENCIA = 'UN' AND IDDEPOSITO = '   1'",
                               -1, &st, nullptr),
            SQLITE_OK);
  std::string plan;
  // Column 3 of EXPLAIN QUERY PLAN is the readable detail; a plan may take several rows, so they
  // are joined before searching.
  while (sqlite3_step(st) == SQLITE_ROW)
    plan += reinterpret_cast<const char*>(sqlite3_column_text(st, 3)) + std::string("\n");
  sqlite3_finalize(st);
  // SQLite gives this automatic name to the index behind a primary key or unique constraint.
  // Reordering the key's columns, or losing one from the seek, fails the test.
  EXPECT_NE(plan.find("USING INDEX sqlite_autoindex_STK_SALDOS_GUARDADOS_1 (IDARTICULO=? AND "
                      "EQUIVALENCIA=? AND IDDEPOSITO=?)"),
            std::string::npos)
      << plan;
  EXPECT_EQ(plan.find("V_MV_STOCK"), std::string::npos) << plan;
}

TEST_F(Unidades, MedidasDeLaLineaActual) {
  gUnidadBL = "CJ";
  gUnidadKG = "KG";
  gUnidadM3 = "M3";
  LineasComprobante g = LineasComprobante::Articulos();
  Linea(g, "100", "24");
  // The routine takes no row number and works on the grid's current row.
  g.SetRow(1);
  Stock::ActualizaCantidadesEquivalentesFila(g);
  // 24 UN / 12 = 2 packages and 24 / 3 = 8 kilograms; M3 has no equivalence, hence 0.
  EXPECT_EQ(g.TextMatrix(1, A::Bultos), "2");
  EXPECT_EQ(g.TextMatrix(1, A::PesoKG), "8");
  EXPECT_EQ(g.TextMatrix(1, A::VolumenM3), "0");
  // "-1" keeps the packages typed.
  g.SetTextMatrix(1, A::PideEquivalencia, "-1").SetTextMatrix(1, A::Bultos, "5");
  g.SetTextMatrix(1, A::Cantidad, "12");
  Stock::ActualizaCantidadesEquivalentesFila(g);
  // 12 units would make 1 package, but the typed 5 stays; the weight is still recomputed, 12 / 3 =
  // 4.
  EXPECT_EQ(g.TextMatrix(1, A::Bultos), "5");
  EXPECT_EQ(g.TextMatrix(1, A::PesoKG), "4");
}

TEST_F(Unidades, LotesRepartenLaCantidadEnOrden) {
  // L2 is stored before L1 to show that lots are taken by code, not by entry order; L0 lies in
  // another deposit and must not appear.
  StockInicial("100", "   1", "3", "L2");
  StockInicial("100", "   1", "5", "L1");
  StockInicial("100", "   2", "9", "L0");
  const auto reparto = [&](double q) {
    std::vector<RegCodigoCantidad> l;
    // The deposit is passed already quoted as SQL text, unlike in ControlStock.
    EXPECT_TRUE(Stock::ArticuloTieneLotes(Art("100"), "'   1'", l, q));
    std::string r;
    for (const auto& e : l) r += "[" + e.Codigo + " " + Regional::TextoDoble(e.Cantidad) + "]";
    return r;
  };
  EXPECT_EQ(reparto(6), "[L1 5][L2 1]");
  // When the quantity uses up the lots exactly, an entry with an empty code and 0 closes the list.
  EXPECT_EQ(reparto(8), "[L1 5][L2 3][ 0]");
  // The lots cover 8 of 10; the missing 2 come in a further entry without a code, after the zero
  // one.
  EXPECT_EQ(reparto(10), "[L1 5][L2 3][ 0][ 2]");
  EXPECT_EQ(reparto(0), "[L1 0]");
  std::vector<RegCodigoCantidad> l;
  EXPECT_FALSE(Stock::ArticuloTieneLotes(Art("100"), "ELDELGRID", l, 5));
  EXPECT_FALSE(Stock::ArticuloTieneLotes(Art("999"), "   1", l, 5));
}

TEST_F(Unidades, RecetaDeUnArticulo) {
  Ejecutar(
      "INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
      "(" +
      DB_Dll::SQLValue(Art("100")) + ", 'HARINA', 'KG', 0.2), (" + DB_Dll::SQLValue(Art("100")) +
      ", 'SAL', 'GR', 5), (" + DB_Dll::SQLValue(Art("100")) + ", '*ETIQUETA', 'UN', 1)");
  std::vector<RegCodigoCantidad> r;
  ASSERT_TRUE(Stock::IdArticuloTieneInsumos(Art("100"), r, false));
  // Three ingredients give four entries: the last has an empty code and marks the end.
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].Codigo, "HARINA");
  EXPECT_EQ(r[0].Unidad, "KG");
  EXPECT_DOUBLE_EQ(r[0].Cantidad, 0.2);
  EXPECT_EQ(r[2].Codigo, "*ETIQUETA");
  EXPECT_TRUE(r[3].Codigo.empty());
  ASSERT_TRUE(Stock::IdArticuloTieneInsumos(Art("100"), r, true));
  EXPECT_EQ(r.size(), 1u);
  EXPECT_FALSE(Stock::IdArticuloTieneInsumos(Art("555"), r, false));
  // The size is 1 here too, so the return value, not the list, tells whether there is a recipe.
  EXPECT_EQ(r.size(), 1u);
}

TEST_F(Unidades, NumeroDeComprobanteDeStockSaltaLosUsados) {
  std::string suc = "0001", letra = "X";
  EXPECT_EQ(Stock::AsignarNumeroComprobante("PE", suc, letra), "000100000001X");
  // The proposed number is already used by stock rows: highest stored plus one.
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE) VALUES ('PE', '000100000001X'), "
      "('PE', '000100000004X'), ('PE', '000200000099X')");
  // The highest number of branch 0001 is 4, so 5 follows: the gaps at 2 and 3 are not filled, and
  // 99 belongs to branch 0002.
  EXPECT_EQ(Stock::AsignarNumeroComprobante("PE", suc, letra), "000100000005X");
}

TEST_F(Unidades, DentroDeLaTransaccionElNumeroSeToma) {
  std::string suc = "0001", letra = "X";
  std::vector<std::string> tomados;
  for (int i = 0; i < 2; ++i) {
    // No stock row is written between the two calls, so the second number can only move on because
    // the first was taken within its transaction.
    gDB().gCnn.BeginTrans();
    tomados.push_back(Stock::AsignarNumeroComprobante("PE", suc, letra));
    gDB().gCnn.CommitTrans();
  }
  EXPECT_EQ(tomados, (std::vector<std::string>{"000100000001X", "000100000002X"}));
}

}  // namespace
}  // namespace prueba
