// The lots, series or sizes of an articles line, asked when the quick entry
// strip commits the line: a voucher that takes stock out offers the lots and
// series the deposit holds (only when the article's stock there is kept by
// lot or series), one that brings stock in asks them typed, one per unit.
// The lists go into the line's columns NroLote and NroSerie, where the save
// and the stock writer read them.
#include <string>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/lotes/pide_lotes.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;
namespace A = ColArticulos;

namespace {

// Whether a query of the article's stock rows in a deposit (its value
// quoted by the data layer, the extra condition ours) gives a row.
bool HayFila(const std::string& sql) {
  Recordset rs;
  gDB().AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  const bool hay = rs.State() != ad::StateClosed && !rs.Eof();
  gDB().CierraRecordset(rs);
  return hay;
}

std::string DelArticulo(const char* tabla, const std::string& articulo,
                        const std::string& deposito) {
  return std::string("SELECT TOP 1 IdArticulo FROM ") + tabla + " WHERE IdArticulo = " +
         DB_Dll::SQLValue(gUtil().CompletaCodigo(articulo, 25)) +
         " AND IDDEPOSITO = " + DB_Dll::SQLValue(gUtil().CompletaCodigo(deposito, 4));
}

// Whether the deposit holds stock of the article under some lot or series.
bool HayLotesEnStock(const std::string& articulo, const std::string& deposito) {
  return HayFila(DelArticulo("STK_SERIES_Y_LOTES", articulo, deposito) +
                 " AND CANTIDAD > 0 AND (ISNULL(NroLote, '') <> '' OR ISNULL(NroSerie, '') <> '')");
}

// Whether the deposit holds stock of the article on storage positions: the
// balances kept per position and lot (a few rows by key), however long the
// article's history.
bool HayPosicionesEnStock(const std::string& articulo, const std::string& deposito) {
  return HayFila(DelArticulo("STK_SERIES_Y_LOTES", articulo, deposito) +
                 " AND IdPosicion IS NOT NULL GROUP BY IdArticulo, IdPosicion "
                 "HAVING SUM(CANTIDAD) > 0");
}

}  // namespace

bool FrmMvTrakos::PideLotesLinea(int fila, double& cantidad) {
  Grilla& g = Grid("MSFlexGrid2");
  const auto celda = [&](int c) { return Recorta(g.TextMatrix(fila, c)); };
  const auto si = [&](int c) { return celda(c) == "-1" || celda(c) == "1"; };
  const bool lote = si(A::PideLote), serie = si(A::PideSerie), talle = si(A::UsaTalle);
  const std::string articulo = celda(A::IdArticulo);
  cantidad = gUtil().TextoADoble(celda(A::Cantidad));
  if (articulo.empty() || cantidad <= 0) return false;
  if (!lote && !serie && !talle) return PidePosicionesLinea(fila);
  ClsCmnCptes stock;
  const int16_t signo = stock.ObtieneSignoComprobante(FNTC(), false);
  if (signo == 0) return false;

  const Contexto ctx = ContextoDeLaSesion();
  ::Servicios servicios;
  servicios.prompt = &Prompt();
  PideLotes pide(ctx, servicios);
  const std::string lotes = g.TextMatrix(fila, A::NroLote);
  const std::string series = g.TextMatrix(fila, A::NroSerie);
  if (signo > 0) {
    std::string serieNvo, loteNvo;
    pide.PideSerieLote(articulo, cantidad, series, lotes, serieNvo, loteNvo, serie, lote, talle);
    g.SetTextMatrix(fila, A::NroLote, loteNvo);
    g.SetTextMatrix(fila, A::NroSerie, serieNvo);
    return false;
  }
  std::string deposito = celda(A::IdDeposito);
  if (deposito.empty()) deposito = ModGlobal::Cfg("DepositoDefault");
  if (!HayLotesEnStock(articulo, deposito)) return false;
  const double antes = cantidad;
  std::string lotesNvo, cantidadesNvo;
  pide.PideSerieLote_Salidas(g, articulo, celda(A::Descripcion), cantidad, lotes, series,
                             lotesNvo, cantidadesNvo, lote, serie, talle, deposito, true, fila);
  g.SetTextMatrix(fila, A::NroLote, lotesNvo);
  g.SetTextMatrix(fila, A::NroSerie, cantidadesNvo);
  return cantidad != antes;
}

bool FrmMvTrakos::PidePosicionesLinea(int fila) {
  Grilla& g = Grid("MSFlexGrid2");
  const auto celda = [&](int c) { return Recorta(g.TextMatrix(fila, c)); };
  ClsCmnCptes stock;
  if (stock.ObtieneSignoComprobante(FNTC(), false) >= 0) return false;
  std::string deposito = celda(A::IdDeposito);
  if (deposito.empty()) deposito = ModGlobal::Cfg("DepositoDefault");
  if (!HayPosicionesEnStock(celda(A::IdArticulo), deposito)) return false;
  const Contexto ctx = ContextoDeLaSesion();
  ::Servicios servicios;
  servicios.prompt = &Prompt();
  std::string posiciones, lotes;
  PideLotes(ctx, servicios)
      .PidePosicionLote(celda(A::IdArticulo), celda(A::IdUnidad),
                        gUtil().TextoADoble(celda(A::Cantidad)), deposito,
                        g.TextMatrix(fila, A::Posiciones), g.TextMatrix(fila, A::NroLote),
                        posiciones, lotes, true, false);
  g.SetTextMatrix(fila, A::Posiciones, posiciones);
  return false;
}
