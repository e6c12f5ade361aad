/*
 * Remembers the state of the sales screen so that an attempted change can be undone. Building a
 * FotoPantalla reads the three grids, the text boxes, several controls and the form's working
 * flags; Restaura writes them back to the same form. Grids go first, then boxes and currency, then
 * the flags, and the visible tab last.
 */
#include "loaders/foto_pantalla.h"

#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"

FotoGrilla::FotoGrilla(Grilla& g) : g_(g), filas_(g.Rows()), fila_(g.Row()), col_(g.Col()) {
  // Cells lie in one flat list, row after row: with 10 columns, cell (2, 3) is at position 23.
  celdas_.reserve(static_cast<size_t>(filas_ * g.Cols()));
  for (int f = 0; f < filas_; ++f)
    for (int c = 0; c < g.Cols(); ++c)
      celdas_.push_back({g.TextMatrix(f, c), g.ColorFondoCelda(f, c), g.ColorTextoCelda(f, c)});
}

void FotoGrilla::Restaura() {
  // The row count comes back first, so every saved row exists before its cells are written. The
  // walk repeats the constructor's order and relies on the grid having the same number of columns
  // as then.
  g_.SetRows(filas_);
  size_t i = 0;
  for (int f = 0; f < filas_; ++f)
    for (int c = 0; c < g_.Cols(); ++c, ++i) {
      g_.SetTextMatrix(f, c, celdas_[i].texto);
      g_.SetColoresCelda(f, c, celdas_[i].fondo, celdas_[i].letra);
    }
  if (fila_ < g_.Rows()) g_.SetRow(fila_);
  if (col_ < g_.Cols()) g_.SetCol(col_);
}

FotoPantalla::FotoPantalla(FrmMvTrakos& f)
    : f_(f), g1_(f.Grid("MSFlexGrid1")), g2_(f.Grid("MSFlexGrid2")), g3_(f.Grid("MSFlexGrid3")) {
  // Text and enabled state go into two parallel lists matched by position, so Restaura depends on
  // the array giving its boxes in the same order.
  for (Control* c : f.Arreglo("txtfields").Elementos()) {
    cajas_.push_back(c->Text());
    cajasHabilitadas_.push_back(c->Enabled());
  }
  lblTC_ = f.Ctrl("lblTC").Caption();
  chkReparto_ = f.Ctrl("ChkReparto").Value();
  chkRepartoHabilitado_ = f.Ctrl("ChkReparto").Enabled();
  moneda_ = f.Ctrl("CmbMoneda").ListIndex();
  monedaHabilitada_ = f.Ctrl("CmbMoneda").Enabled();
  monedaCpte_ = f.MonedaCpte;
  cotizacionCpte_ = f.CotizacionCpte;
  detalleBloqueado_ = f.DetalleBloqueado;
  detalleBloqueadoPorAjuste_ = f.DetalleBloqueadoPorAjuste;
  encabezadoBloqueado_ = f.EncabezadoBloqueado;
  lineasFijas_ = f.LineasFijas;
  remitoEnReparto_ = f.RemitoEnReparto;
  remitosSeleccionados_ = f.CargaRemitosSeleccionados;
  facturandoRemitos_ = f.FacturandoRemitos;
  facturandoPreparados_ = f.FacturandoPedidosPreparados;
  lineasDePendientes_ = f.LineasDePendientes;
  unidadNegocioDestino_ = f.UnidadNegocioDestino;
  // The member's name differs from what it holds: this is the form's LugarEntrega.
  transporte_ = f.LugarEntrega;
  idFCAnticipo_ = f.IdFCAnticipo;
  importeFCAnticipo_ = f.ImporteFCAnticipo;
  alicuotaNCPE_ = f.AlicuotaIvaOrigen;
  tab_ = f.Ctrl("SSTab1").Tab();
}

void FotoPantalla::Restaura() {
  g1_.Restaura();
  g2_.Restaura();
  g3_.Restaura();
  size_t i = 0;
  for (Control* c : f_.Arreglo("txtfields").Elementos()) {
    // Boxes beyond the saved count are left as they are.
    if (i >= cajas_.size()) break;
    c->SetText(cajas_[i]);
    c->SetEnabled(cajasHabilitadas_[i]);
    ++i;
  }
  f_.Ctrl("lblTC").SetCaption(lblTC_);
  f_.Ctrl("ChkReparto").SetValue(chkReparto_);
  f_.Ctrl("ChkReparto").SetEnabled(chkRepartoHabilitado_);
  // The lines come back priced in the currency they had: the box is put
  // back under it, which prices nothing again.
  f_.MonedaCpte = monedaCpte_;
  f_.CotizacionCpte = cotizacionCpte_;
  Control& moneda = f_.Ctrl("CmbMoneda");
  if (moneda.ListIndex() != moneda_) moneda.SetListIndex(moneda_);
  // Written a second time because selecting a currency can change the rate; the saved rate has to
  // be the last one set.
  f_.CotizacionCpte = cotizacionCpte_;
  moneda.SetEnabled(monedaHabilitada_);
  // The flags follow the boxes and the currency, so a value changed while those were being set is
  // overwritten with the saved one.
  f_.DetalleBloqueado = detalleBloqueado_;
  f_.DetalleBloqueadoPorAjuste = detalleBloqueadoPorAjuste_;
  f_.EncabezadoBloqueado = encabezadoBloqueado_;
  f_.LineasFijas = lineasFijas_;
  f_.RemitoEnReparto = remitoEnReparto_;
  f_.CargaRemitosSeleccionados = remitosSeleccionados_;
  f_.FacturandoRemitos = facturandoRemitos_;
  f_.FacturandoPedidosPreparados = facturandoPreparados_;
  f_.LineasDePendientes = lineasDePendientes_;
  f_.UnidadNegocioDestino = unidadNegocioDestino_;
  f_.LugarEntrega = transporte_;
  f_.IdFCAnticipo = idFCAnticipo_;
  f_.ImporteFCAnticipo = importeFCAnticipo_;
  f_.AlicuotaIvaOrigen = alicuotaNCPE_;
  Control& tab = f_.Ctrl("SSTab1");
  if (tab.Tab() != tab_) tab.SetTab(tab_);
}
