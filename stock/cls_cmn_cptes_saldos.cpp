// Stock balances of an article and what an order still has to deliver.
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "stock/cls_cmn_cptes.h"
#include "stock/stock_p.h"

using namespace stock_p;

namespace {

// Reads stock balances and pending deliveries with SQL built from the caller's codes. The balance
// lookups take one of two sources: the stock module's ControlStock, or a sum over
// STK_SERIES_Y_LOTES when lots, series or positions matter. The word "Ignorar" in an argument
// switches its filter off, and in some cases asks for a default that is written back to the
// caller. The delivery lookup compares the quantity of an order line with the stock rows that
// carry the same voucher and article.
constexpr std::string_view kIgnorar = "Ignorar";

bool Ignora(std::string_view v) { return Iguales(v, kIgnorar); }
// Blank and "Ignorar" both leave a column unfiltered here, but the choice of source in
// ObtieneStock tests only "Ignorar": a blank lot still leads to the lot table.
bool Filtra(std::string_view v) { return !Recorta(v).empty() && !Ignora(v); }

// The sum of the stock rows that a statement selects, 0 when none.
double Saldo(const std::string& sql) {
  Recordset rs;
  // A SUM without GROUP BY returns one row even when nothing matches, with a Null sum, so that
  // case goes through NumeroDe and not through the 0 branch.
  return Abre(rs, sql) ? NumeroDe(rs("SaldoStock").Value()) : 0;
}

}  // namespace

double ClsCmnCptes::ObtieneStock(std::string_view IdArticulo, std::string& IdDeposito,
                                 std::string_view NroLote, std::string_view NroSerie,
                                 std::string_view IdPosicion, std::string& IdUnidad) {
  Pasos p("ObtieneStock", ReportaDatos());
  double stock = 0;
  const std::string articulo = Ajusta(IdArticulo, 25);
  if (Ignora(NroLote) && Ignora(NroSerie)) {
    p([&] {
      // Deposit and unit are resolved before ControlStock because it receives both; the caller's
      // own strings change.
      if (Ignora(IdDeposito)) IdDeposito = Ajusta(Cfg("DepositoDefault"), 4);
    });
    p([&] {
      if (Ignora(IdUnidad)) {
        IdUnidad = Ajusta(TextoRecortado(Db().DatosTabla("v_ma_articulos", articulo, "IdUnidad",
                                                         "IdArticulo", DB_Dll::kTexto)),
                          4);
      }
    });
    p([&] { stock = Stock::ControlStock(IdDeposito, IdArticulo, IdUnidad); });
    return stock;
  }
  p([&] {
    Recordset rs;
    if (!Abre(rs, "SELECT USASERIE, USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = " + Q(articulo) +
                      " ")) {
      throw ErrorEjecucion(3021, "El artículo " + Recorta(IdArticulo) + " no existe");
    }
    const bool serie = NumeroDe(rs("USASERIE").Value()) != 0;
    const bool lote = NumeroDe(rs("USALOTE").Value()) != 0;
    std::string sql =
        " SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES  WHERE IDARTICULO = " +
        Q(articulo);
    if (Filtra(IdDeposito))
      sql += " AND IdDeposito = " + Q(gUtil().CompletaCodigo(IdDeposito, 4)) + " ";
    if (Filtra(NroLote)) sql += " AND NroLote = " + Q(Ajusta(NroLote, 25)) + " ";
    if (Filtra(NroSerie)) sql += " AND NroSerie = " + Q(Ajusta(NroSerie, 25)) + " ";
    if (Filtra(IdPosicion)) sql += " AND IdPosicion = " + Q(Ajusta(IdPosicion, 15)) + " ";
    // An article kept by series alone counts only rows without a lot, and the next line mirrors
    // this for lots alone. An article with both flags, or neither, gets no such condition.
    if (serie && !lote) sql += " AND NroLote is NULL ";
    if (lote && !serie) sql += " AND NroSerie is NULL ";
    stock = Saldo(sql);
  });
  return stock;
}

double ClsCmnCptes::ObtieneStockLOTE(std::string_view IdArticulo, std::string_view IdDeposito,
                                     std::string_view NroLote) {
  Pasos p("ObtieneStock", ReportaDatos());
  double stock = 0;
  p([&] {
    std::string sql =
        " SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES  WHERE IDARTICULO = " +
        Q(Ajusta(IdArticulo, 25)) +
        " AND IdDeposito = " + Q(gUtil().CompletaCodigo(IdDeposito, 4)) + " ";
    // An empty lot selects the rows that have no lot, whereas in ObtieneStock it would add no
    // filter.
    sql += NroLote.empty() ? " AND (NroLote = '' OR NROLOTE IS NULL)"
                           : " AND NroLote = " + Q(Ajusta(NroLote, 25)) + " ";
    stock = Saldo(sql);
  });
  return stock;
}

void ClsCmnCptes::ObtieneStockxEquiv(std::string_view IdDeposito, std::string_view IdArticulo,
                                     std::string_view UdBase, std::string_view udEquivBuscada,
                                     double& StockUdBase, double& StockEquiv) {
  // The base balance must come first, since the equivalent is converted from it; without a sought
  // unit StockEquiv stays 0.
  StockUdBase = Stock::ControlStock(IdDeposito, IdArticulo, UdBase);
  StockEquiv = 0;
  if (!udEquivBuscada.empty()) {
    std::string desde(UdBase);
    StockEquiv = Stock::CantidadAUnidadBase(IdArticulo, desde, StockUdBase, udEquivBuscada);
  }
}

double ClsCmnCptes::CantRepartoPend(std::string_view TC, std::string_view SucNroLetra,
                                    std::string_view IdArticulo, double& Aplicado) {
  const std::string condicion = "(TC = " + Q(TC) +
                                ") AND IDCOMPROBANTE = " + Q(Recorta(SucNroLetra)) +
                                " AND IDARTICULO = " + Q(Ajusta(IdArticulo, 25));
  Recordset rs;
  double pedido = 0;
  if (Abre(rs, "SELECT * FROM VT_V_MV_CPTEINSUMOS_CONS2  with(nolock)  WHERE " + condicion))
    pedido = NumeroDe(rs("Cantidad").Value());
  double entregado = 0;
  if (Abre(rs, "SELECT SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons WHERE " + condicion))
    entregado = NumeroDe(rs("CANTIDAD").Value());
  Aplicado = entregado;
  // Raising the ordered quantity to the delivered one keeps the result from going below zero: 10
  // ordered and 4 delivered give 6, while 10 and 12 give 0 with Aplicado still 12.
  if (entregado > pedido) pedido = entregado;
  return pedido - entregado;
}
