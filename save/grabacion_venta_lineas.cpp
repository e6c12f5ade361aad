// GrabacionVenta, the voucher's detail: the article lines (V_MV_CPTEINSUMOS)
// with the order lines they invoice, the other concepts and the advance
// invoice as observations (V_MV_CPTE_OBSERV), the action row of the trail,
// the stock rows and the applications with the finalisation of a returned
// delivery note.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "data/accion_cpte.h"
#include "data/db_dll.h"
#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/regional.h"
#include "platform/rutas.h"
#include "save/grabacion_venta.h"
#include "save/grabacion_venta_p.h"
#include "save/save_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"
#include "stock/stock.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/comprobante.h"
#include "voucher/lineas_comprobante.h"

using namespace save_p;
namespace A = ColArticulos;
namespace O = ColOtrosConceptos;

namespace {

// A code fitted to `ancho`, or "NULL" (stored as Null) for a blank one.
std::string CodigoONulo(std::string_view codigo, int ancho) {
  const std::string c = Recorta(codigo);
  return c.empty() ? std::string("NULL") : gUtil().CompletaCodigo(c, ancho);
}

TipoImporte Monto(std::string_view texto) { return gUtil().TextoAMoneda(texto); }

}  // namespace

void GrabacionVenta::LineasArticulos(const Valores& v) {
  const TablaCeldas& g = articulos_;
  const TipoImporte percepcion =
      totales_.ImporteProporcionalPercep(&servicios_, &articulos_, &otros_);
  const double alicGeneral =
      (gCondIvaEmpresa == 5 || gCondIvaEmpresa == 7) ? 0 : estado_.AlicIvaGeneral;
  const bool recargo = Es(v.condIva, {"2", "6"});
  const bool ordenPreparada = estado_.FacturaNPPreparadas && Es(v.tcOrigen, {"NP"});
  const int largoDescripcion = gLenDescripcion > 0 ? gLenDescripcion : 100;
  for (int f = 1; f < g.Rows(); ++f) {
    const auto celda = [&](int c) -> const std::string& { return g.TextMatrix(f, c); };
    if (celda(A::IdArticulo).empty()) continue;
    std::string lotes, cantidades;
    ClsCmnCptes::AgrupaLotesLinea(g, lotes, cantidades, f);
    const std::string articulo = gUtil().CompletaCodigo(Recorta(celda(A::IdArticulo)), 25);
    // An exempt line (by law) carries no VAT, whatever rate its cell holds.
    // Every true form of the yes/no cell counts ("-1", "1", a true word).
    const bool exento = Variant(Recorta(celda(A::Exento))).ComoBooleano();
    TipoImporte alic = Monto(celda(A::AlicIVA));
    if (exento) {
      alic = TipoImporte();
    } else if (alic.EsCero()) {
      alic = TipoImporte::FromDouble(alicGeneral);
    }

    AgregaCampoValor("TC", Ajusta(v.tc, 4), "'", true);
    AgregaCampoValor("IdComprobante", v.clave, "'", false);
    AgregaCampoValor("IdComplemento", "0", "'", false);
    AgregaCampoValor("IdArticulo", articulo, "'", false);
    AgregaCampoValor("Descripcion",
                     Recorta(Utf8Izquierda(Recorta(celda(A::Descripcion)),
                                           static_cast<size_t>(largoDescripcion))),
                     "'", false);
    // The lists are stored whole: a cut list would pair quantities with
    // the wrong lots when the voucher is read back.
    AgregaCampoValor("Nro_Lote", Recorta(lotes), "'", false);
    if (!Recorta(celda(A::IdOrigen)).empty())
      AgregaCampoValor("IdOrigen", Ajusta(celda(A::IdOrigen), 4), "'", false);
    AgregaCampoValor("Nro_Serie", Recorta(cantidades), "'", false);
    AgregaCampoValor("IdUnidad", CodigoONulo(celda(A::IdUnidad), 4), "'", false);
    AgregaCampoValor("IdUnidadBase", CodigoONulo(celda(A::IdUnidadBase), 4), "'", false);
    const TipoImporte cantidad = Monto(celda(A::Cantidad));
    AgregaCampoValor("Cantidad",
                     estado_.DevolucionComodato ? (-cantidad).Texto() : celda(A::Cantidad), "@",
                     false);
    AgregaCampoValor("CantidadUD", celda(A::CantidadUD), "@", false);
    std::string equivalencia = "1";
    if (gMaderera) {
      equivalencia = celda(A::CantidadUD);
    } else if (Monto(celda(A::CantidadEquiv)) > 0) {
      equivalencia =
          Regional::TextoDoble(cantidad.ToDouble() / Monto(celda(A::CantidadEquiv)).ToDouble());
    }
    AgregaCampoValor("EQUIV_UDBASE", equivalencia, "@", false);
    AgregaCampoValor("Costo", celda(A::Costo), "@", false);
    AgregaCampoValor("Importe", celda(A::Importe), "@", false);
    AgregaCampoValor("Importe_S_IVA", celda(A::Importe_S_IVA), "@", false);
    AgregaCampoValor("Impuestos", celda(A::Impuestos), "@", false);
    AgregaCampoValor("Total", celda(A::Total), "@", false);
    AgregaCampoValor("Exento", exento ? "1" : "0", "'", false);
    AgregaCampoValor("IdLista",
                     Recorta(celda(A::IdLista)).empty() ? CodigoONulo(estado_.Campo("idlista"), 4)
                                                        : Ajusta(celda(A::IdLista), 4),
                     "'", false);
    AgregaCampoValor("PorcDto", celda(A::PorcDto), "@", false);
    AgregaCampoValor("ImporteDto", celda(A::ImporteDto), "@", false);
    AgregaCampoValor("AlicIVA", alic.Texto(), "@", false);
    if (recargo && !exento) AgregaCampoValor("AlicIVARec", celda(A::AlicIVARec), "@", false);
    // The final line total as sold: (price less the line's discount + its
    // VAT + internal taxes) times the quantity, plus the line's share of the
    // perceptions. The discount is taken off the price without VAT, as the
    // line's total takes it; the internal taxes are not discounted.
    const TipoImporte lista = Monto(celda(A::Importe_S_IVA));
    const TipoImporte precio =
        lista - totales_.ImportePorcentajeDto(lista, gUtil().TextoADoble(celda(A::PorcDto)));
    const TipoImporte tasa = estado_.ChkInsumosExentos ? TipoImporte() : alic;
    const TipoImporte iva = TipoImporte::FromDouble((precio * tasa).ToDouble() / 100);
    const TipoImporte totalFinal =
        (precio + iva + Monto(celda(A::Impuestos))) * cantidad + percepcion;
    AgregaCampoValor("TotalFinal", totalFinal.Texto(), "@", false);
    AgregaCampoValor("IdCaja", gUtil().CompletaCodigo(Recorta(gCaja), 4), "'", false);
    AgregaCampoValor("Presentacion", celda(A::Presentacion), "'", false);
    AgregaCampoValor("PrecioOld", celda(A::PrecioOld), "@", false);
    if (gMaderera) {
      AgregaCampoValor("Espesor", celda(A::Espesor), "@", false);
      AgregaCampoValor("Ancho", celda(A::Ancho), "@", false);
      AgregaCampoValor("UD_PR", Ajusta(celda(A::UD_PR), 4), "'", false);
      AgregaCampoValor("IMPORTE_UD", celda(A::IMPORTE_UD), "@", false);
    }
    if (!Recorta(gUnidadBL).empty()) {
      std::string destino = gUnidadBL;
      const double bultos = Stock::CantidadEnUnidadEquivalente(
          articulo, destino, cantidad.ToDouble(), Recorta(celda(A::IdUnidad)));
      if (bultos > 0) AgregaCampoValor("ControladoPor", Regional::TextoDoble(bultos), "'", false);
    }
    AgregaCampoValor("CANTIDAD_ORIGEN", celda(A::CantidadOrigen), "@", false);
    AgregaCampoValor("IdDeposito", CodigoONulo(celda(A::IdDeposito), 4), "'", false);
    AgregaCampoValor("Secuencia", std::to_string(f), "@", false);
    lista_.emplace_back();
    ArmaSentenciaSQL(gCamposSQL, lista_, "V_MV_CPTEINSUMOS ", false);
    lista_.emplace_back();

    if (ordenPreparada) {
      Agrega(lista_,
             "UPDATE V_MV_CPTEINSUMOS SET CANTIDADAFACTURAR=0 WHERE  TC=" + Q(Recorta(v.tcOrigen)) +
                 " AND IDCOMPROBANTE=" + Q(v.claveAplicada) + " AND IDarticulo=" + Q(articulo));
    }
  }
}

void GrabacionVenta::Observaciones(const Valores& v) {
  const auto fila = [&](const std::string& observacion, TipoImporte importe, TipoImporte sinIva,
                        const std::string& tipoBono, const std::string& bono, int secuencia) {
    AgregaCampoValor("TC", Ajusta(v.tc, 4), "'", true);
    AgregaCampoValor("IdComprobante", v.clave, "'", false);
    AgregaCampoValor("IdComplemento", "0", "'", false);
    AgregaCampoValor("Tipo_Obs", "OC", "'", false);
    AgregaCampoValor("Observacion", observacion, "'", false);
    AgregaCampoValor("Importe", importe.Texto(), "@", false);
    AgregaCampoValor("Importe_S_IVA", sinIva.Texto(), "@", false);
    AgregaCampoValor("IdTipoBono", tipoBono, "'", false);
    AgregaCampoValor("IdBono", bono, "'", false);
    AgregaCampoValor("secuencia", std::to_string(secuencia), "@", false);
    ArmaSentenciaSQL(gCamposSQL, lista_, "V_MV_CPTE_OBSERV", false);
  };
  for (int f = 1; f < otros_.Rows(); ++f) {
    const auto celda = [&](int c) -> const std::string& { return otros_.TextMatrix(f, c); };
    if (celda(O::Detalle).empty()) continue;
    const std::string tipo = Recorta(celda(O::IdTipoBono));
    const bool sinBono = tipo.empty() || Iguales(tipo, "MUTUAL") || Iguales(tipo, "RMS");
    fila(Recorta(celda(O::Detalle)), Monto(celda(O::Importe)), Monto(celda(O::ImporteSinIva)),
         sinBono ? std::string("NULL") : gUtil().CompletaCodigo(tipo, 4),
         sinBono || Recorta(celda(O::IdBono)).empty() ? std::string("NULL")
                                                      : Recorta(celda(O::IdBono)),
         f);
  }
  if (totales_.mImporteFCAnticipo > 0) {
    fila("** Factura de Anticipo: " + estado_.IdFCAnticipo + " Importe: " +
             ModGlobal::FmtMoneda(totales_.mImporteFCAnticipo.Texto(), Variant(-1), false),
         TipoImporte(), TipoImporte(), "NULL", "NULL", otros_.Rows());
  }
}

void GrabacionVenta::BonosYNotasPendientes(const Valores& v) {
  // Bonds the voucher settles, stamped in its own batch so that no item is
  // settled twice: a cheque book billed ("IdBono"), or the items received
  // on one date for one credit account ("|" and the date, the credit note
  // for received bonds); only items still pending are stamped.
  for (int f = 1; f < otros_.Rows(); ++f) {
    const std::string tipo = Recorta(otros_.TextMatrix(f, O::IdTipoBono));
    const std::string bono = Recorta(otros_.TextMatrix(f, O::IdBono));
    if (tipo.empty() || bono.empty() || Iguales(tipo, "MUTUAL") || Iguales(tipo, "RMS")) continue;
    const size_t barra = bono.find('|');
    if (barra == std::string::npos) {
      Agrega(lista_, "UPDATE V_MV_BONOS SET TC = " + Q(Ajusta(v.tc, 4)) + ", IDCOMPROBANTE = " +
                         Q(v.clave) + " WHERE IDTIPOBONO = " + Q(gUtil().CompletaCodigo(tipo, 4)) +
                         " AND IDBONO = " + Q(bono) + " AND TC IS NULL AND IDCOMPROBANTE IS NULL");
      continue;
    }
    const std::string dia = Recorta(bono.substr(barra + 1));
    const std::string credito = Recorta(otros_.TextMatrix(f, O::Cuenta));
    Agrega(lista_, "UPDATE V_MV_BONOS_DETALLE SET IDNC = " + Q(v.clave) +
                       " WHERE FECHARECEPCION = " + Q(dia) +
                       " AND (IDNC IS NULL OR IDNC = '') AND EXISTS (SELECT 1 FROM V_MV_BONOS b "
                       "WHERE b.IDBONO = V_MV_BONOS_DETALLE.IDBONO AND b.IDTIPOBONO = "
                       "V_MV_BONOS_DETALLE.IDTIPOBONO AND b.CUENTACREDITO = " +
                       Q(credito) + ")");
  }

  // A pending credit note the voucher took over: its applications go, its
  // entry is reversed and marked reconciled, all with the voucher.
  if (!Iguales(Recorta(estado_.lblTC), "NCPE")) return;
  const std::string s = estado_.Campo("AP_SUCURSAL"), n = estado_.Campo("AP_NUMERO"),
                    l = estado_.Campo("AP_LETRA");
  const std::string dif = ModGlobal::Cfg("CuentaDifMercaderiaIVA");
  const auto filas = FilasDeConexion(gDB().gCnn)(
      "SELECT CUENTA, IMPORTE, CONCILIADO FROM MV_ASIENTOS WHERE  TC = 'NCPE' AND SUCURSAL = " +
      Q(s) + " AND NUMERO = " + Q(n) + " AND LETRA = " + Q(l) +
      " AND ([DEBE-HABER] = 'H') ORDER BY SECUENCIA");
  TipoImporte total, diferencia;
  for (const FilaDatos& r : filas) {
    if (!r["CONCILIADO"].IsNull() && !r["CONCILIADO"].IsEmpty() && r["CONCILIADO"].ComoBooleano())
      throw AbortoGrabacion("La nota de crédito pendiente " + s + n + l +
                            " ya fue conciliada por otro comprobante.");
    const TipoImporte importe = gUtil().TextoAMoneda(gUtil().NuloATexto(r["IMPORTE"]));
    total += importe;
    if (Iguales(Recorta(gUtil().NuloATexto(r["CUENTA"])), Recorta(dif))) diferencia += importe;
  }
  const TipoImporte nota = total - diferencia;
  if (nota != totales_.mOtrosSinIVA &&
      Prompt().MsgBox("Los Importes de la Conciliación no coinciden!!!\r\nNota de Debito = " +
                          totales_.mOtrosSinIVA.Texto() + "\r\nNota de Credito = " + nota.Texto() +
                          "\r\n\r\n¿Desea continuar?",
                      msg::YesNo | msg::Question, "ATENCIÓN") != msg::Yes)
    throw AbortoGrabacion("Grabación Cancelada por el Usuario", true);
  Agrega(lista_, "DELETE FROM MV_APLICACION WHERE TC = 'NCPE' AND SUCURSAL = " + Q(s) +
                     " AND NUMERO = " + Q(n) + " AND LETRA = " + Q(l));
  Agrega(lista_, ast::GeneraContraAsiento("NCPE", s, n, l, "NCPE", true, Variant(v.tcPantalla),
                                          Variant(v.clave)) +
                     "\r\nUPDATE MV_ASIENTOS SET CONCILIADO = 1 WHERE TC = 'NCPE' AND SUCURSAL = " +
                     Q(s) + " AND NUMERO = " + Q(n) + " AND LETRA = " + Q(l));
}

void GrabacionVenta::AccionComprobante(const Valores& v) {
  // The voucher is new unless the screen changes a stored delivery note or
  // order. The row travels in the save's batch: if it cannot be written,
  // the voucher is not stored either.
  const bool modifica = estado_.EsModificacionRemito || estado_.EsModificacionPedido;
  AccionBuchon a;
  a.TC = v.tc;
  a.SucNroLetra = v.clave;
  a.lEsAlta = !modifica;
  a.lEsModificacion = modifica;
  std::string sentencia;
  if (const Resultado r = ActualizaBuchon(gDB(), a, true, sentencia); !r)
    throw AbortoGrabacion(r.Descripcion());
  Agrega(lista_, sentencia);
}

void GrabacionVenta::MovimientoStock(const Valores& v) {
  ParametrosStock p;
  p.TC = v.tc;
  p.SucNroLetra = v.clave;
  p.IdComplemento = "0";
  p.fecha = estado_.Campo("Fecha");
  p.IdDeposito = Recorta(estado_.Campo("iddeposito"));
  if (p.IdDeposito.empty()) p.IdDeposito = ModGlobal::Cfg("DEPOSITODEFAULT");
  p.IdMotivoStock = ModGlobal::Cfg("MOTIVOSTOCKDEFAULT");
  p.Cuenta = v.cuenta;
  p.GeneraSentenciaSQL = true;
  p.IdTecnico = "Null";
  p.MuestraCartel = false;
  p.IdVendedor = estado_.TieneCampo("idvendedor") ? Ajusta(estado_.Campo("idvendedor"), 4) : "";
  p.ArtMoneda = "   1";
  p.ArtCotizacion = TipoImporte(1);
  // Goods a delivery note already took out are not taken out again by the
  // invoice made from it: only what the notes did not move moves here.
  std::optional<LineasComprobante> sinRemitos = LineasSinLoMovidoPorRemitos(v);
  stock_->ActualizaStock(sinRemitos ? static_cast<TablaCeldas&>(*sinRemitos) : articulos_, p);
  // A voucher is never stored without its whole stock movement.
  if (p.HayError)
    throw AbortoGrabacion("No se pudo registrar el movimiento de stock del comprobante.");
  if (ContieneSinCaso(p.SqlTemp, "MV_ASIENTOS")) asientosStock_.push_back(p.SqlTemp);
  Agrega(lista_, std::move(p.SqlTemp));
}

// The delivery notes an invoice is made from: the one it names, or the ones
// it lists among its other concepts when they were loaded together.
std::vector<std::string> GrabacionVenta::RemitosDeLaFactura(const Valores& v) const {
  std::vector<std::string> remitos;
  const std::string origen = Recorta(v.tcOrigen);
  if (Iguales(origen, "RM") && !v.claveAplicada.empty()) remitos.push_back(v.claveAplicada);
  if (!Iguales(origen, "RMS")) return remitos;
  for (int f = 1; f < otros_.Rows(); ++f) {
    if (!Iguales(Recorta(otros_.TextMatrix(f, O::IdTipoBono)), "RMS")) continue;
    const std::string& lista = otros_.TextMatrix(f, O::Detalle);
    for (size_t i = 0; i + 13 <= lista.size(); i += 14) remitos.push_back(lista.substr(i, 13));
  }
  if (remitos.empty() && !v.claveAplicada.empty()) remitos.push_back(v.claveAplicada);
  return remitos;
}

// The articles lines of an invoice made from delivery notes, less what those
// notes already took out of stock by their own stock rows (a note stored
// while delivery notes moved stock). A line loaded from one of the notes
// moves only the part of its quantity the notes did not move; a line typed
// onto the invoice, and a line of a note stored without stock rows, move
// whole. Nothing when no line changes (the grid moves as it stands).
std::optional<LineasComprobante> GrabacionVenta::LineasSinLoMovidoPorRemitos(
    const Valores& v) const {
  if (!Es(v.tcPantalla, {"FC", "TK", "TKFC", "FP"})) return std::nullopt;
  const std::vector<std::string> remitos = RemitosDeLaFactura(v);
  if (remitos.empty()) return std::nullopt;
  // What the notes took out, by article (their rows out are negative).
  std::map<std::string, double> movido;
  const FuenteFilas filas = FilasDeConexion(gDB().gCnn);
  for (const std::string& r : remitos) {
    for (const FilaDatos& f :
         filas("SELECT IDARTICULO, SUM(CANTIDAD) AS CANTIDAD FROM V_MV_STOCK WHERE TC = 'RM' "
               "AND IDCOMPROBANTE = " +
               Q(r) + " AND COALESCE(ANULADO, 0) = 0 GROUP BY IDARTICULO"))
      movido[Recorta(f["IDARTICULO"].ComoTexto())] -= f["CANTIDAD"].ComoDoble();
  }
  if (movido.empty()) return std::nullopt;
  const auto deLosRemitos = [&](const std::string& clave) {
    return std::find(remitos.begin(), remitos.end(), Recorta(clave)) != remitos.end();
  };
  LineasComprobante lineas = LineasComprobante::Copia(articulos_);
  bool cambio = false;
  for (int f = 1; f < lineas.Rows(); ++f) {
    const std::string articulo = Recorta(lineas.TextMatrix(f, A::IdArticulo));
    if (articulo.empty() || !deLosRemitos(lineas.TextMatrix(f, A::Auxiliar69))) continue;
    const double q = gUtil().TextoADoble(lineas.TextMatrix(f, A::Cantidad));
    auto it = movido.find(articulo);
    if (q <= 0 || it == movido.end() || it->second <= 0) continue;
    const double tomado = std::min(q, it->second);
    it->second -= tomado;
    cambio = true;
    if (tomado >= q) {
      lineas.SetTextMatrix(f, A::IdArticulo, "");
      continue;
    }
    // Part of the line: its quantities shrink in proportion.
    const double parte = (q - tomado) / q;
    for (int c :
         {A::Cantidad, A::CantidadStock, A::CantidadEquiv, A::Bultos, A::PesoKG, A::VolumenM3}) {
      const std::string& t = lineas.TextMatrix(f, c);
      if (Recorta(t).empty()) continue;
      lineas.SetTextMatrix(f, c, TipoImporte::FromDouble(gUtil().TextoADoble(t) * parte).Texto());
    }
  }
  if (!cambio) return std::nullopt;
  return lineas;
}

// An invoice is never applied beyond its total, nor a credit note beyond its
// own: a voucher made from an invoice applies at most what is still open of
// it. A credit note refunded in cash gives its credit to the refund first
// (its collection applies the note with what was paid back, as the cash left
// the till), so only what the refund left of the note settles the invoice.
// A credit note applies its net: what is left of it and what is open of the
// invoice are taken in net at the note's own share of VAT (its total over its
// net after its general discounts), the share its row is read back at.
// The row is written even at 0: it still ties the note to its invoice.
TipoImporte GrabacionVenta::TopeAplicacionFactura(const Valores& v, TipoImporte importe,
                                                  bool enNeto) const {
  if (Es(v.tcPantalla, {"NC", "NCFP"})) {
    const TipoImporte total = totales_.mTotal < 0 ? -totales_.mTotal : totales_.mTotal;
    TipoImporte libre = total - AplicadoPorCobranza();
    if (enNeto && !total.EsCero()) {
      TipoImporte neto = NetoDescontado(totales_);
      if (neto < 0) neto = -neto;
      libre = libre * (neto.ToDouble() / total.ToDouble());
    }
    importe = std::min(importe, libre);
  }
  if (const std::optional<TipoImporte> saldo = SaldoAbierto(v, "FC", v.claveAplicada, enNeto))
    importe = std::min(importe, *saldo);
  return importe < 0 ? TipoImporte() : importe;
}

// What is still open of a stored voucher, as VE_SALDOAPLICACION reads it
// (its total less what was applied to it, a net row at the VAT share of the
// voucher that applied it), never below 0; its whole total when the view
// leaves it out (annulled). The view keeps it in the voucher's own currency
// and reads this voucher's rows in this voucher's currency, so what is open
// is first taken into this voucher's currency: at the rate of the stored
// voucher's currency on this voucher's date (its own stored rate when the day
// has none), over this voucher's rate. A row this voucher writes from its net
// takes from the origin its net at this voucher's own share of VAT (its total
// over its net after its general discounts), so `enNeto` turns what is open
// back by that share (1 when it has no net).
std::optional<TipoImporte> GrabacionVenta::SaldoAbierto(const Valores& v, std::string_view tc,
                                                        const std::string& clave,
                                                        bool enNeto) const {
  const FuenteFilas filas = FilasDeConexion(gDB().gCnn);
  const auto cpte = LectorComprobantes(filas).Busca(tc, clave, 0);
  if (!cpte) return std::nullopt;
  const bool negativo = cpte->Importe < 0;
  TipoImporte saldo = negativo ? -cpte->Importe : cpte->Importe;
  for (const FilaDatos& r : filas("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = " +
                                  Q(Ajusta(tc, 4)) + " AND IDCOMPROBANTE_ORIGEN = " + Q(clave))) {
    const TipoImporte leido = TipoImporte::FromDouble(r["SALDO"].ComoDoble());
    saldo = negativo ? -leido : leido;
  }
  if (saldo < 0) return TipoImporte();
  const auto moneda = [](const std::string& m) {
    const std::string t = Recorta(m);
    return t.empty() ? std::string("1") : t;
  };
  const std::string suya = moneda(cpte->Moneda), propia = moneda(v.codigoMoneda);
  if (suya != propia) {
    double tasa = 1;
    if (suya != "1") {
      std::string codigo = suya, fecha = v.fecha;
      const std::optional<TipoImporte> delDia =
          ModGlobalConsultas::ObtieneCotizacionMoneda(codigo, fecha);
      tasa = delDia && *delDia > 0  ? delDia->ToDouble()
             : cpte->Cotizacion > 0 ? cpte->Cotizacion.ToDouble()
                                    : 1;
    }
    const double propiaTasa = propia != "1" && v.cotizacion > 0 ? v.cotizacion.ToDouble() : 1;
    saldo = TipoImporte::FromDouble(saldo.ToDouble() * tasa / propiaTasa);
  }
  if (!enNeto) return saldo;
  const auto abs = [](TipoImporte x) { return x < 0 ? -x : x; };
  const TipoImporte total = abs(totales_.mTotal), neto = abs(NetoDescontado(totales_));
  if (neto.EsCero() || total.EsCero()) return saldo;
  return saldo * (neto.ToDouble() / total.ToDouble());
}

// The card-surcharge line is the other concept on the surcharge account
// (`CtaRecargo`, 43101 when none is set): what the card added to the sale.
TipoImporte GrabacionVenta::RecargoTarjetaSinIva() const {
  // Read as the totals read it, not trimmed: the save counts as surcharge
  // the lines the totals counted.
  std::string cuenta = ModGlobal::Cfg("CtaRecargo");
  if (Recorta(cuenta).empty()) cuenta = "43101";
  TipoImporte recargo;
  for (int f = 1; f < otros_.Rows(); ++f)
    if (Iguales(Recorta(otros_.TextMatrix(f, O::Cuenta)), cuenta))
      recargo += gUtil().TextoAMoneda(otros_.TextMatrix(f, O::ImporteSinIva));
  return recargo;
}

void GrabacionVenta::Aplicaciones(const Valores& v) {
  const std::string tc = Recorta(v.tc), origen = Recorta(v.tcOrigen);
  const std::string lbl = Recorta(estado_.lblTC);
  const TipoImporte neto = NetoDe(totales_).Neto();
  const bool sinAplicado = tc == "..." || lbl == "...";
  const auto directa = [&] {
    if (sinAplicado) return;
    const bool total = Iguales(lbl, "FC") && !Iguales(estado_.TipoComprobante, "NC");
    TipoImporte importe = total ? totales_.mTotal : neto;
    // What a voucher takes from a delivery note, an order, a quotation or a
    // work order is goods: a card surcharge is none of them, so it does not
    // count against the origin (left in, it showed the origin's goods as
    // taken when they were still to invoice).
    if (Es(lbl, {"RM", "NP", "PR", "OT"})) importe -= RecargoTarjetaSinIva();
    if (Iguales(lbl, "FC")) {
      importe = TopeAplicacionFactura(v, importe, !total);
    } else if (const std::optional<TipoImporte> saldo =
                   SaldoAbierto(v, lbl, v.claveAplicada, !total)) {
      // A delivery note given articles its order never held, or an invoice
      // of part of a voucher already applied, never applies to its origin
      // more than is still open of it.
      importe = std::min(importe, *saldo);
    }
    Agrega(lista_, Aplicacion(v.cuenta, v.tc, v.clave, lbl, v.claveAplicada, importe));
  };
  if ((Es(tc, {"FC"}) && Es(origen, {"RM", "OT", "NP"})) || Es(tc, {"TKFC", "TK"})) {
    directa();
  } else if (Es(tc, {"FP"}) && Es(origen, {"PR", "OT", "NP", "RM"})) {
    directa();
  } else if (Es(tc, {"FC", "FP", "TK"}) && Es(origen, {"PR"})) {
    directa();
  } else if (Es(tc, {"RM"}) && Es(origen, {"NP"})) {
    directa();
  } else if (Es(tc, {"NC"}) && Es(origen, {"FC"})) {
    // A credit note's own open balance is lowered by what it applies: a row
    // to a voucher that is not stored (a key typed for nothing, or no type
    // shown) would take the note's credit for nothing, so it gets none.
    if (SaldoAbierto(v, lbl, v.claveAplicada, false)) directa();
  } else if (Es(tc, {"RM"}) && Es(origen, {"RM"})) {
    if (estado_.DevolucionComodato) directa();
  } else if (Es(origen, {"RMS"})) {
    // The delivery notes an invoice lists among its other concepts, each
    // applied with the amount the invoice took of it (kept beside the keys
    // by the load, in their order), or its stored amount when none was kept.
    for (int f = 1; f < otros_.Rows(); ++f) {
      if (!Iguales(Recorta(otros_.TextMatrix(f, O::IdTipoBono)), "RMS")) continue;
      const std::string lista = otros_.TextMatrix(f, O::Detalle);
      std::vector<std::string> montos;
      const std::string guardados = otros_.TextMatrix(f, O::IdBono);
      for (size_t d = 0; !guardados.empty() && d <= guardados.size();) {
        const size_t p = guardados.find(';', d);
        montos.push_back(Recorta(guardados.substr(d, p == std::string::npos ? p : p - d)));
        if (p == std::string::npos) break;
        d = p + 1;
      }
      size_t n = 0;
      for (size_t i = 0; i + 13 <= lista.size(); i += 14, ++n) {
        const std::string remito = lista.substr(i, 13);
        std::optional<TipoImporte> importe;
        if (n < montos.size() && !montos[n].empty()) {
          importe = TipoImporte::TryFromTexto(montos[n]);
        } else {
          const std::string guardado = Recorta(
              gUtil().NuloATexto(gDB().DatosTabla("V_MV_CPTE", remito, "IMPORTE", "IDCOMPROBANTE",
                                                  DB_Dll::kTexto, "TC = 'RM'", true, false)));
          if (!guardado.empty()) importe = gUtil().TextoAMoneda(guardado);
        }
        // No amount to apply (no such delivery note): a type error, which the
        // save's error handling tells.
        if (!importe) throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos");
        Agrega(lista_, Aplicacion(v.cuenta, v.tc, v.clave, "RM", remito, *importe));
      }
    }
  } else if (estado_.EsCpteVinculado && !sinAplicado) {
    // The linked delivery note of a stored invoice: the invoice applies it.
    Agrega(lista_, Aplicacion(v.cuenta, lbl, v.claveAplicada, v.tc, v.clave, neto));
  }

  // A delivery note returned by a credit note is finished; the note writes
  // no application row (it names the delivery note as its origin, which is
  // what its annulment and the delivery note's balance read).
  if (Es(tc, {"NC", "NCFP"}) && Es(origen, {"RM"})) {
    Agrega(lista_, "UPDATE V_MV_CPTE SET FINALIZADA = 1  WHERE IDCOMPROBANTE = " +
                       Q(v.claveAplicada) + " AND TC = " + Q(origen));
  }

  // An origin this voucher takes the last of is finished: otherwise it would
  // stay on the pending list and load again into a voucher with nothing to
  // take (or, a quotation, with all of it again).
  const bool factura = Es(tc, {"FC", "TKFC", "TK", "FP"});
  if (sinAplicado || v.claveAplicada.empty()) return;
  if (Es(origen, {"NP"}) && (factura || Es(tc, {"RM"}))) {
    Agrega(lista_, CierraOrigenTomado("NP", v.claveAplicada, {}));
  } else if (Es(origen, {"RM", "PR"}) && factura) {
    Agrega(lista_, CierraOrigenTomado(origen, v.claveAplicada, {"FC", "TKFC", "TK", "FP"}));
  } else if (Es(origen, {"RMS"}) && factura) {
    // The delivery notes loaded together are taken whole (their lines come
    // in as they stand and cannot be changed): every one listed is finished.
    for (int f = 1; f < otros_.Rows(); ++f) {
      if (!Iguales(Recorta(otros_.TextMatrix(f, O::IdTipoBono)), "RMS")) continue;
      const std::string& lista = otros_.TextMatrix(f, O::Detalle);
      for (size_t i = 0; i + 13 <= lista.size(); i += 14)
        Agrega(lista_, "UPDATE V_MV_CPTE SET FINALIZADA = 1, FECHAFINALIZACION = " +
                           DB_Dll::SQLValue(Variant(ModGlobal::FechaHoraServidor())) +
                           " WHERE TC = 'RM' AND IDCOMPROBANTE = " + Q(lista.substr(i, 13)) +
                           " AND COALESCE(FINALIZADA, 0) = 0");
    }
  }
}

// The statement that finishes an origin (an order, a delivery note, a
// quotation) once every article of it is taken: decided inside the batch,
// after this voucher's lines, from what the vouchers not annulled made from
// it took of each of its articles (read by the origin's key, never over all
// the vouchers made from origins; `tomadoPor` the types that count, every
// type when empty). A line of goods taken back (negative) counts by its size.
// An origin that keeps anything pending, or holds no article lines to
// measure, is left as the operator chose.
std::string GrabacionVenta::CierraOrigenTomado(const std::string& tipo, const std::string& clave,
                                               std::initializer_list<const char*> tomadoPor) {
  const std::string t = Q(Ajusta(tipo, 4)), k = Q(clave);
  std::string tipos;
  for (const char* p : tomadoPor) tipos += (tipos.empty() ? "" : ", ") + Q(p);
  const std::string filtroTipos = tipos.empty() ? "" : " AND c.TC IN (" + tipos + ")";
  return "UPDATE V_MV_CPTE SET FINALIZADA = 1, FECHAFINALIZACION = " +
         DB_Dll::SQLValue(Variant(ModGlobal::FechaHoraServidor())) + " WHERE TC = " + t +
         " AND IDCOMPROBANTE = " + k +
         " AND COALESCE(FINALIZADA, 0) = 0 AND EXISTS (SELECT 1 FROM V_MV_CPTEINSUMOS o "
         "WHERE o.TC = " +
         t + " AND o.IdComprobante = " + k +
         ") AND NOT EXISTS (SELECT i.IdArticulo FROM V_MV_CPTEINSUMOS i LEFT JOIN (SELECT "
         "t.IdArticulo AS Articulo, SUM(t.Cantidad) AS Tomado FROM V_MV_CPTE c JOIN "
         "V_MV_CPTEINSUMOS t ON t.TC = c.TC AND t.IdComprobante = c.IDCOMPROBANTE AND "
         "t.IdComplemento = c.IDCOMPLEMENTO WHERE c.TCORIGEN = " +
         t + " AND c.COMPROBANTEORIGEN = " + k + filtroTipos +
         " AND COALESCE(c.ANULADA, 0) = 0 GROUP BY t.IdArticulo) x ON x.Articulo = "
         "i.IdArticulo WHERE i.TC = " +
         t + " AND i.IdComprobante = " + k +
         " GROUP BY i.IdArticulo, x.Tomado HAVING ABS(SUM(i.Cantidad)) > ABS(COALESCE(x.Tomado, "
         "0)))";
}
