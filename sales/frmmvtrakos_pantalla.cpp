// The layout of the sales screen at every resize, the detail tabs with their
// counters and the item detail, the picture sheet beside the screen, and the
// column layout of the detail grids for the chosen voucher type.
#include <algorithm>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/servicio_articulos.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;

namespace {

// A column's caption and width.
void Columna(Grilla& g, int col, const std::string& titulo, int ancho, bool izquierda = false) {
  // Row 0 is the heading row; an alignment of 1 is left, and without it the column keeps the
  // alignment it had.
  g.SetTextMatrix(0, col, titulo);
  g.SetColWidth(col, ancho);
  if (izquierda) g.SetColAlignment(col, 1);
}

}  // namespace

// The indexes are fixed by the tab order: 0 services, 1 articles, 2 other concepts. Any tab after
// these keeps its visibility.
void FrmMvTrakos::MuestraSolapas(bool servicios, bool articulos, bool otros) {
  Control& tab = Ctrl("SSTab1");
  tab.SetTabVisible(0, servicios);
  tab.SetTabVisible(1, articulos);
  tab.SetTabVisible(2, otros);
}

void FrmMvTrakos::InicializaGrids(const std::string& tc) {
  CmnCptes().InicializaGrids(&Grid("MSFlexGrid1"), &Grid("MSFlexGrid2"), &Grid("MSFlexGrid3"),
                             &Ctrl("TxtEdit"), &Ctrl("txtEdit2"), &Ctrl("txtEdit3"), tc,
                             &Grid("MSFlexGrid4"));
  // Row 0 holds the headings, so the active cell is put on the first detail line. The totals grid,
  // MSFlexGrid4, is left as it was laid out.
  for (const char* n : {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"}) {
    Grilla& g = Grid(n);
    g.SetRow(1);
    g.SetCol(0);
  }
}

int FrmMvTrakos::CuentaItems(int& CantTareas, int& CantArticulos, int& CantOtros,
                             double& Unidades) {
  // The counts go through int32_t locals because the grid helper takes references of that type.
  // Besides filling the caller's variables, the call refreshes the form's TotalUnidades.
  int32_t tareas = 0, articulos = 0, otros = 0;
  const int32_t total =
      CmnCptes().CuentaItems(&Grid("MSFlexGrid1"), &Grid("MSFlexGrid2"), &Grid("MSFlexGrid3"),
                             tareas, articulos, otros, Unidades);
  CantTareas = tareas;
  CantArticulos = articulos;
  CantOtros = otros;
  TotalUnidades = Unidades;
  return total;
}

void FrmMvTrakos::Form_Resize() {
  Pasos p = Pasos::SaltandoFallos("Form_Resize");
  // A window smaller than the margins gives no size below zero.
  auto positivo = [](int v) { return std::max(0, v); };
  p([&] { RestauraAnchoColumnas(); });
  p([&] {
    Control& enc = Ctrl("FrmEnc");
    Control& det = Ctrl("FrmDetalle");
    Control& cb = Ctrl("FrmCB");
    Control& tab = Ctrl("SSTab1");
    Control& pic = Ctrl("PicPublicidad");
    // Widths go from the outside in, each taken from the one just set: a form 19200 wide gives a
    // header and detail of 17700, a tab strip of 17600 and grids of 17500. Changing the order
    // would size a control from its container's previous width.
    enc.SetWidth(positivo(Width() - 1500));
    det.SetWidth(enc.Width());
    cb.SetWidth(positivo(det.Width() - 100));
    tab.SetWidth(positivo(det.Width() - 100));
    Ctrl("lblDetalle").SetWidth(positivo(det.Width() - 100));
    Grilla& g1 = Grid("MSFlexGrid1");
    g1.SetWidth(positivo(tab.Width() - 100));
    for (const char* n : {"MSFlexGrid2", "MSFlexGrid3", "MSFlexGrid4"})
      Grid(n).SetWidth(g1.Width());
    // kReservaAlto is 5700, so a form 13800 high with a picture of 1455 leaves 6645 for the
    // detail, 6445 for the tab strip and 6015 for the services grid.
    det.SetHeight(positivo(Height() - kReservaAlto - pic.Height()));
    tab.SetHeight(positivo(det.Height() - 200));
    g1.SetHeight(positivo(tab.Height() - 100 - kTopGrillas));
    Grid("MSFlexGrid3").SetHeight(g1.Height());
    Grilla& g2 = Grid("MSFlexGrid2");
    Control& total = Ctrl("LblTotal");
    // The articles grid is shorter than the others to leave room for Frame2 under it: with the tab
    // strip at 6445 and a total label of 615, it gets 4900.
    g2.SetHeight(positivo(tab.Height() - 600 - total.Height() - kTopGrillas));
    Control& info = Ctrl("Frame2");
    // Needs the grid's new height. The total is then right-aligned by the width given to this
    // frame, and Label2 is placed to the left of the total, so the three moves keep this order.
    info.Move(g2.Left(), g2.Top() + g2.Height(), g2.Width(), info.Height());
    total.Move(positivo(info.Width() - total.Width() - 100), 120);
    Control& l2 = Ctrl("Label2");
    l2.Move(positivo(total.Left() - l2.Width() - 50), total.Top());
    Ctrl("LblMsj").SetTop(info.Top() + info.Height() + 100);
    Control& perc = Ctrl("PctPercepciones");
    Grilla& g4 = Grid("MSFlexGrid4");
    // The perceptions box hangs under the totals grid and the row of check boxes under that box,
    // so each top is computed after the control above it has been placed.
    g4.SetHeight(positivo(tab.Height() - perc.Height() - 1000));
    perc.Move(perc.Left(), g4.Top() + g4.Height() + 50, positivo(g4.Width() - 100), perc.Height());
    Control& stock = Ctrl("ChkStockDeposito");
    stock.SetTop(perc.Top() + perc.Height() + 50);
    for (const char* n : {"Label4", "ChkServiciosExentos", "ChkInsumosExentos", "ChkOtrosExentos"})
      Ctrl(n).SetTop(stock.Top());
    // Placed last because it follows the detail's new bottom edge, and the status bar in turn
    // follows the picture.
    pic.SetTop(det.Top() + det.Height() + 10);
    Control& statb = Ctrl("StatB");
    statb.Move(0, pic.Top() + pic.Height() + 20, Width(), 300);
  });
}

void FrmMvTrakos::SSTab1_Click() {
  Pasos p = Pasos::SaltandoFallos("SSTab1_Click");
  Control& tab = Ctrl("SSTab1");
  const int t = tab.Tab();
  Control& statb = Ctrl("StatB");
  if (t <= 2) {
    const char* grillas[] = {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"};
    Grilla& g = Grid(grillas[t]);
    // Selecting the cell and giving focus are separate steps, so focus is still tried if the cell
    // cannot be selected.
    p([&] {
      g.SetRow(1);
      g.SetCol(0);
    });
    p([&] { SetFocus(g); });
    p([&] { Ctrl("lblDetalle").SetCaption(""); });
    if (!Revalidando) {
      p([&] {
        if (t == 0) CmnCptes().MuestraDetalleTareas(g, statb);
        if (t == 1) CmnCptes().MuestraDetalleArticulos(g, statb, 4);
        if (t == 2) CmnCptes().MuestraDetalleOtrosConceptos(g, statb);
      });
    }
  } else {
    // The control totals, always grouped by rubro.
    p([&] {
      CmnCptes().TotalizadorControl(&Grid("MSFlexGrid1"), &Grid("MSFlexGrid2"),
                                    &Grid("MSFlexGrid3"), Grid("MSFlexGrid4"), tab, -1, 0);
    });
  }
  // While the form revalidates, tab changes made by code leave the status bar's counters alone.
  if (!Revalidando) {
    p([&] {
      int tareas = 0, articulos = 0, otros = 0;
      double unidades = 0;
      const int total = CuentaItems(tareas, articulos, otros, unidades);
      statb.Panels()[1].Text = "Items:  " + std::to_string(total);
      statb.Panels()[2].Text = "Uds: " + Variant(unidades).ComoTexto();
      statb.Refresh();
    });
  }
}

void FrmMvTrakos::SSTab1_GotFocus() {
  Pasos p = Pasos::SaltandoFallos("SSTab1_GotFocus");
  const int t = Ctrl("SSTab1").Tab();
  p([&] {
    if (t == 0 || t == 2) {
      Grilla& g = Grid(t == 0 ? "MSFlexGrid1" : "MSFlexGrid3");
      g.SetRow(1);
      g.SetCol(0);
      SetFocus(g);
    } else if (t == 1) {
      // Only the column is reset here: the articles grid keeps its current row, while the other
      // two go back to their first line.
      Grilla& g = Grid("MSFlexGrid2");
      g.SetCol(0);
      SetFocus(g);
    }
  });
  // An Enter handed to the articles grid's key handling: its cell editor
  // becomes the active field and the counters are refreshed.
  p([&] {
    // This step does not test the tab, so it also runs when another tab has the focus. The handler
    // is optional and is checked before the call. A name before "::" is looked up only among
    // namespaces and types, so the local tecla does not hide the namespace.
    Grilla& articulos = Grid("MSFlexGrid2");
    int tecla = tecla::Enter;
    if (articulos.KeyDown) articulos.KeyDown(tecla, 0);
  });
}

void FrmMvTrakos::StatB_PanelDblClick(int Panel) {
  if (Panel != 2) return;
  int tareas = 0, articulos = 0, otros = 0;
  double unidades = 0;
  CuentaItems(tareas, articulos, otros, unidades);
  // Same order as the tabs, since the loop below pairs each count with the caption at the same
  // index.
  const int cuentas[] = {tareas, articulos, otros};
  std::string texto = "Detalle de la Cantidad de Item's según Sección\r\n\r\n";
  for (int i = 0; i < 3; ++i) {
    texto += Ctrl("SSTab1").Tabs()[static_cast<size_t>(i)] + ": " + std::to_string(cuentas[i]) +
             std::string(50, ' ') + "\r\n";
  }
  Prompt().MsgBox(texto, msg::Question, "Cantidad de Item's");
}

void FrmMvTrakos::chkDatosImg_Click() {
  Pasos p = Pasos::SaltandoFallos("chkDatosImg_Click");
  const bool marcado = Ctrl("chkDatosImg").Value() != 0;
  ServicioArticulos* fichas = ServiciosSesion != nullptr ? ServiciosSesion->articulos : nullptr;
  // Unmarking only hides the sheet; no Move is made here to give the screen back its width.
  if (!marcado) {
    p([&] { FichaArticulo(false); });
    return;
  }
  // The screen is maximised and its place noted; back in its normal state it
  // keeps that place, narrowed by the sheet's width, and the sheet stands
  // at its right, as high as the screen.
  int left = Left(), top = Top(), ancho = Width(), alto = Height();
  p([&] {
    Move(0, 0, Host().AnchoPantalla(), Host().AltoPantalla());
    left = Left(), top = Top(), ancho = Width(), alto = Height();
  });
  p([&] {
    // Without the article service the sheet counts as 0 wide. With a screen of 19200 and a sheet
    // of 5000, the form is narrowed to 14220.
    const int anchoFicha = fichas != nullptr ? fichas->AnchoFicha() : 0;
    Move(left, top, std::max(0, ancho - anchoFicha + 20), alto);
  });
  // Must follow the narrowing, because the sheet's left edge is computed from the form's current
  // Left and Width.
  p([&] {
    if (fichas != nullptr) fichas->MuestraFicha(true, Left() + Width() + 20, 0, alto);
  });
}

void FrmMvTrakos::FichaArticulo(bool mostrar) {
  if (ServiciosSesion != nullptr && ServiciosSesion->articulos != nullptr) {
    // The sheet stands at the screen's right-hand edge, as high as the screen.
    if (mostrar)
      ServiciosSesion->articulos->MuestraFicha(true, Left() + Width() + 20, 0, Height());
    else
      ServiciosSesion->articulos->MuestraFicha(false, 0, 0, 0);
  }
}

// Does nothing while the picture box is unmarked, so callers can pass each article code without
// testing it first.
void FrmMvTrakos::CargaFichaArticulo(const std::string& codigo) {
  if (Ctrl("chkDatosImg").Value() == 0 || ServiciosSesion == nullptr ||
      ServiciosSesion->articulos == nullptr)
    return;
  ServiciosSesion->articulos->CargaFicha(codigo);
}

void FrmMvTrakos::InicializaGrillaReposicion() {
  Grilla& g = Grid("MSFlexGrid5");
  g.SetFixedCols(0);
  g.SetCols(7);
  // One row means headings only, so lines from an earlier filling are dropped.
  g.SetRows(1);
  const std::pair<const char*, int> columnas[] = {
      {"Artículo", 1250}, {"Descripción", 2000}, {"Vendido", 1000},  {"Mínimo", 1000},
      {"Stock", 1000},    {"Pendiente", 1000},   {"A Reponer", 1000}};
  // The 7 here, the one in SetCols and the number of entries above must change together.
  for (int c = 0; c < 7; ++c) Columna(g, c, columnas[c].first, columnas[c].second);
}
