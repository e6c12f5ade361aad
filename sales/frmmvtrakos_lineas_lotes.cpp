// The lots, series or sizes of an articles line, asked when the quick entry
// strip commits the line: a line that takes stock out offers the lots and
// series the deposit holds (only when the article's stock there is kept by
// lot or series), one that brings stock in asks them typed, one per unit.
// A negative line moves the other way from its voucher.
// The lists go into the line's columns NroLote and NroSerie, where the save
// and the stock writer read them. An article kept on storage positions has
// its line spread over them, into the column Posiciones; the goods a credit
// note takes back are placed on them too.
#include <cmath>
#include <string>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "sales/checks/regla_lotes_factura.h"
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
  return std::string("SELECT TOP 1 IdArticulo FROM ") + tabla +
         " WHERE IdArticulo = " + DB_Dll::SQLValue(gUtil().CompletaCodigo(articulo, 25)) +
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

// Whether the article is kept on storage positions in the deposit: some of
// its stock there ever moved through a position, whatever is left on them
// now (a return goes back onto positions even when they stand empty).
bool PorPosiciones(const std::string& articulo, const std::string& deposito) {
  return HayFila(DelArticulo("STK_SERIES_Y_LOTES", articulo, deposito) +
                 " AND IdPosicion IS NOT NULL");
}

// The lots of an article line's lists, as the save groups them.
ReglaLotesFactura::Nombrados NombradosEnLinea(const Grilla& g, int fila) {
  std::string lotes, cantidades;
  ClsCmnCptes::AgrupaLotesLinea(g, lotes, cantidades, fila);
  return ReglaLotesFactura::DeLaLinea(lotes, cantidades);
}

}  // namespace

ReglaDevolucionFactura::Nota FrmMvTrakos::NotaDeLaPantalla() {
  ReglaDevolucionFactura::Nota nota;
  nota.aplicada.TC = Recorta(FNTC());
  nota.aplicada.TipoAplicado = Ctrl("lblTC").Caption();
  nota.aplicada.Sucursal = TextoCampo("AP_SUCURSAL");
  nota.aplicada.Numero = TextoCampo("AP_NUMERO");
  nota.aplicada.Letra = TextoCampo("AP_LETRA");
  nota.aplicada.Cuenta = TextoCampo("CUENTA");
  nota.clavePropia = Recorta(TextoCampo("SUCURSAL")) + Recorta(TextoCampo("NUMERO")) +
                     Recorta(TextoCampo("LETRA"));
  return nota;
}

std::optional<ReglaLotesFactura::Lotes> FrmMvTrakos::LotesDeLaFactura(const std::string& articulo) {
  if (!IgualesSinCaso(Recorta(FNTC()), "NC")) return std::nullopt;
  return ReglaLotesFactura(ContextoDeLaSesion()).DeLaFactura(NotaDeLaPantalla(), articulo);
}

std::string FrmMvTrakos::LotesFueraDeLaFactura(int fila, const std::string& lotes,
                                               const std::string& series,
                                               const ReglaLotesFactura::Lotes& vendidos) {
  Grilla& g = Grid("MSFlexGrid2");
  const std::string articulo = Recorta(g.TextMatrix(fila, A::IdArticulo));
  ReglaLotesFactura::Nombrados enNota;
  for (int i = 1; i < g.Rows(); ++i) {
    if (i == fila || !IgualesSinCaso(Recorta(g.TextMatrix(i, A::IdArticulo)), articulo)) continue;
    if (gUtil().TextoADoble(g.TextMatrix(i, A::Cantidad)) <= 0) continue;
    for (const auto& n : NombradosEnLinea(g, i)) enNota.push_back(n);
  }
  for (const auto& n : ReglaLotesFactura::DeLaLinea(lotes, series)) enNota.push_back(n);
  return ReglaLotesFactura::Rechazo(vendidos, articulo, enNota);
}

std::string FrmMvTrakos::LotesFueraDeLaFactura() {
  Grilla& g = Grid("MSFlexGrid2");
  for (int fila = 1; fila < g.Rows(); ++fila) {
    const std::string articulo = Recorta(g.TextMatrix(fila, A::IdArticulo));
    if (articulo.empty() || gUtil().TextoADoble(g.TextMatrix(fila, A::Cantidad)) <= 0) continue;
    const std::optional<ReglaLotesFactura::Lotes> vendidos = LotesDeLaFactura(articulo);
    if (!vendidos) continue;
    std::string lotes, cantidades;
    ClsCmnCptes::AgrupaLotesLinea(g, lotes, cantidades, fila);
    const std::string rechazo = LotesFueraDeLaFactura(fila, lotes, cantidades, *vendidos);
    if (!rechazo.empty()) return rechazo;
  }
  return {};
}

FrmMvTrakos::LotesLinea FrmMvTrakos::PideLotesLinea(int fila, double& cantidad) {
  Grilla& g = Grid("MSFlexGrid2");
  const auto celda = [&](int c) { return Recorta(g.TextMatrix(fila, c)); };
  const auto si = [&](int c) { return celda(c) == "-1" || celda(c) == "1"; };
  const bool lote = si(A::PideLote), serie = si(A::PideSerie), talle = si(A::UsaTalle);
  const std::string articulo = celda(A::IdArticulo);
  cantidad = gUtil().TextoADoble(celda(A::Cantidad));
  if (articulo.empty() || cantidad == 0) return LotesLinea::SinCambio;
  // A negative line (a return) moves its goods the other way from the
  // voucher: its lots are asked in the direction the line moves, for its
  // size, and every unit must name its lot or series.
  const bool negativa = cantidad < 0;
  ClsCmnCptes stock;
  const int16_t signo = stock.ObtieneSignoComprobante(FNTC(), false);
  if (signo == 0) return LotesLinea::SinCambio;
  const bool entra = negativa ? signo < 0 : signo > 0;
  if (!lote && !serie && !talle) return PidePosicionesLinea(fila, negativa, entra);
  double tamano = negativa ? -cantidad : cantidad;

  const Contexto ctx = ContextoDeLaSesion();
  ::Servicios servicios;
  servicios.prompt = &Prompt();
  PideLotes pide(ctx, servicios);
  const std::string lotes = g.TextMatrix(fila, A::NroLote);
  const std::string series = g.TextMatrix(fila, A::NroSerie);
  bool aceptado = false;
  if (entra) {
    // Goods a credit note takes back come into the lots its invoice sold
    // them from: those are proposed, and no other is taken.
    const std::optional<ReglaLotesFactura::Lotes> vendidos =
        negativa ? std::optional<ReglaLotesFactura::Lotes>() : LotesDeLaFactura(articulo);
    std::string serieAnt = series, loteAnt = lotes;
    if (vendidos && Recorta(lotes).empty() && Recorta(series).empty()) {
      // What the note's other lines of the article already take back.
      ReglaLotesFactura::Lotes libres = *vendidos;
      for (int i = 1; i < g.Rows(); ++i) {
        if (i == fila || !IgualesSinCaso(Recorta(g.TextMatrix(i, A::IdArticulo)), articulo) ||
            gUtil().TextoADoble(g.TextMatrix(i, A::Cantidad)) <= 0)
          continue;
        for (const auto& [n, q] : NombradosEnLinea(g, i))
          for (ReglaLotesFactura::Lote& l : libres.lotes)
            if (IgualesSinCaso(l.nombre, n)) l.libre -= q;
      }
      (serie && !lote ? serieAnt : loteAnt) = ReglaLotesFactura::Propuesta(libres, tamano);
    }
    for (;;) {
      std::string serieNvo, loteNvo;
      pide.PideSerieLote(articulo, tamano, serieAnt, loteAnt, serieNvo, loteNvo, serie, lote, talle,
                         negativa || vendidos, &aceptado);
      if ((negativa || vendidos) && !aceptado) return LotesLinea::Cancelada;
      const std::string rechazo =
          vendidos ? LotesFueraDeLaFactura(fila, loteNvo, serieNvo, *vendidos) : std::string();
      if (rechazo.empty()) {
        g.SetTextMatrix(fila, A::NroLote, loteNvo);
        g.SetTextMatrix(fila, A::NroSerie, serieNvo);
        return LotesLinea::SinCambio;
      }
      Prompt().MsgBox(rechazo, msg::Critical, "Aviso al Operador");
      serieAnt = serieNvo;
      loteAnt = loteNvo;
    }
  }
  std::string deposito = celda(A::IdDeposito);
  if (deposito.empty()) deposito = ModGlobal::Cfg("DepositoDefault");
  if (!HayLotesEnStock(articulo, deposito)) return LotesLinea::SinCambio;
  const double antes = tamano;
  std::string lotesNvo, cantidadesNvo;
  pide.PideSerieLote_Salidas(g, articulo, celda(A::Descripcion), tamano, lotes, series, lotesNvo,
                             cantidadesNvo, lote, serie, talle, deposito, true, fila, negativa,
                             &aceptado);
  if (negativa && !aceptado) return LotesLinea::Cancelada;
  g.SetTextMatrix(fila, A::NroLote, lotesNvo);
  g.SetTextMatrix(fila, A::NroSerie, cantidadesNvo);
  cantidad = negativa ? -tamano : tamano;
  return tamano != antes ? LotesLinea::CantidadCambiada : LotesLinea::SinCambio;
}

FrmMvTrakos::LotesLinea FrmMvTrakos::PidePosicionesLinea(int fila, bool negativa, bool entra) {
  Grilla& g = Grid("MSFlexGrid2");
  const auto celda = [&](int c) { return Recorta(g.TextMatrix(fila, c)); };
  // Goods a sale's own line brings in are not placed here; a return is, and
  // so are the goods a credit note takes back.
  const bool devuelta = entra && !negativa && IgualesSinCaso(Recorta(FNTC()), "NC");
  if (entra && !negativa && !devuelta) return LotesLinea::SinCambio;
  std::string deposito = celda(A::IdDeposito);
  if (deposito.empty()) deposito = ModGlobal::Cfg("DepositoDefault");
  const std::string articulo = celda(A::IdArticulo);
  if (entra ? !PorPosiciones(articulo, deposito) : !HayPosicionesEnStock(articulo, deposito))
    return LotesLinea::SinCambio;
  const Contexto ctx = ContextoDeLaSesion();
  ::Servicios servicios;
  servicios.prompt = &Prompt();
  PideLotes pide(ctx, servicios);
  // A negative line is placed for its size, and every unit on a position.
  const double tamano = std::fabs(gUtil().TextoADoble(celda(A::Cantidad)));
  std::string anteriores = g.TextMatrix(fila, A::Posiciones);
  if (devuelta && Recorta(anteriores).empty()) {
    // Goods a note takes back of its invoice are proposed the positions the
    // invoice took them from, less what the note's other lines put back.
    std::optional<ReglaLotesFactura::Lotes> vendidas =
        ReglaLotesFactura(ctx).PosicionesDeLaFactura(NotaDeLaPantalla(), articulo, deposito);
    if (vendidas) {
      for (int i = 1; i < g.Rows(); ++i) {
        if (i == fila || !IgualesSinCaso(Recorta(g.TextMatrix(i, A::IdArticulo)), articulo) ||
            gUtil().TextoADoble(g.TextMatrix(i, A::Cantidad)) <= 0)
          continue;
        for (const auto& [n, q] :
             ReglaLotesFactura::DeLaListaDePosiciones(g.TextMatrix(i, A::Posiciones)))
          for (ReglaLotesFactura::Lote& l : vendidas->lotes)
            if (IgualesSinCaso(l.nombre, n)) l.libre -= q;
      }
      anteriores = ReglaLotesFactura::PropuestaDePosiciones(*vendidas, tamano);
    }
  }
  std::string posiciones, lotes;
  bool aceptado = false;
  if (entra)
    pide.PidePosicionEntrada(articulo, celda(A::IdUnidad), tamano, deposito, anteriores, posiciones,
                             &aceptado);
  else
    pide.PidePosicionLote(articulo, celda(A::IdUnidad), tamano, deposito, anteriores,
                          g.TextMatrix(fila, A::NroLote), posiciones, lotes, true, false, false,
                          &aceptado);
  if ((negativa || devuelta) && !aceptado) return LotesLinea::Cancelada;
  g.SetTextMatrix(fila, A::Posiciones, posiciones);
  return LotesLinea::SinCambio;
}

bool FrmMvTrakos::LineaPorElementos(int fila) {
  Grilla& g = Grid("MSFlexGrid2");
  const auto celda = [&](int c) { return Recorta(g.TextMatrix(fila, c)); };
  const auto si = [&](int c) { return celda(c) == "-1" || celda(c) == "1"; };
  if (celda(A::IdArticulo).empty()) return false;
  if (si(A::PideLote) || si(A::PideSerie) || si(A::UsaTalle)) return true;
  std::string deposito = celda(A::IdDeposito);
  if (deposito.empty()) deposito = ModGlobal::Cfg("DepositoDefault");
  return PorPosiciones(celda(A::IdArticulo), deposito);
}

bool FrmMvTrakos::EsperaPosiciones(int fila) {
  Grilla& g = Grid("MSFlexGrid2");
  const auto celda = [&](int c) { return Recorta(g.TextMatrix(fila, c)); };
  const auto si = [&](int c) { return celda(c) == "-1" || celda(c) == "1"; };
  // A return, or goods a credit note takes back.
  const double cantidad = gUtil().TextoADoble(celda(A::Cantidad));
  const bool devuelta = cantidad < 0 || (cantidad > 0 && IgualesSinCaso(Recorta(FNTC()), "NC"));
  if (fila <= 0 || celda(A::IdArticulo).empty() || !celda(A::Posiciones).empty() || !devuelta ||
      si(A::PideLote) || si(A::PideSerie) || si(A::UsaTalle))
    return false;
  std::string deposito = celda(A::IdDeposito);
  if (deposito.empty()) deposito = ModGlobal::Cfg("DepositoDefault");
  return PorPosiciones(celda(A::IdArticulo), deposito);
}
