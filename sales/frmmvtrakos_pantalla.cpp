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
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;

namespace {

// The width of n capital X in the screen's font (twips).
constexpr int X(int n) { return n * 120; }

// A column's caption and width.
void Columna(Grilla& g, int col, const std::string& titulo, int ancho, bool izquierda = false) {
  g.SetTextMatrix(0, col, titulo);
  g.SetColWidth(col, ancho);
  if (izquierda) g.SetColAlignment(col, 1);
}

}  // namespace

void FrmMvTrakos::MuestraSolapas(bool servicios, bool articulos, bool otros) {
  Control& tab = Ctrl("SSTab1");
  tab.SetTabVisible(0, servicios);
  tab.SetTabVisible(1, articulos);
  tab.SetTabVisible(2, otros);
}

void FrmMvTrakos::InicializaGrids(const std::string& tc) {
  const std::string codigo = Mayusculas(Recorta(tc));
  std::string sistema = "Trakos";
  {
    Recordset rs;
    gDB().AbrirRecordset("SELECT Sistema FROM V_TA_CPTE with(nolock) WHERE CODIGO = " +
                             DB_Dll::SQLValue(gUtil().CompletaCodigo(codigo, 4)),
                         rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
    if (rs.State() != ad::StateClosed && !rs.Eof())
      sistema = Recorta(gUtil().NuloATexto(rs("Sistema").Value()));
    gDB().CierraRecordset(rs);
  }
  const bool stock = IgualesSinCaso(sistema, "STOCK");
  const bool trakos = IgualesSinCaso(sistema, "Trakos");
  const bool sinImportes = codigo == "OP" || (codigo == "OT" && CfgSi("NoMostrarImportesEnOT"));
  const bool deposito = CfgSi("PideDepositoEnCptes") && codigo != "OT" && codigo != "PR";
  const bool maderera = gMaderera && trakos;

  auto prepara = [](Grilla& g, int cols, int filas) {
    g.Clear();
    g.SetCols(cols);
    g.SetRows(filas);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    for (int c = 0; c < cols; ++c) g.SetColWidth(c, 0);
  };

  Grilla& servicios = Grid("MSFlexGrid1");
  prepara(servicios, ColServicios::NumeroColumnas, 2);
  const int hs = sinImportes ? X(11) + X(11) + (codigo == "OT" ? X(7) : 0) : 0;
  Columna(servicios, ColServicios::IdTarea, "Código", X(7));
  Columna(servicios, ColServicios::Descripcion, "Descripción", X(37) + hs, true);
  Columna(servicios, ColServicios::HorasEstimadas, "Cantidad",
          codigo == "OT" && sinImportes ? 0 : X(7));
  Columna(servicios, ColServicios::ValorHora, "Importe", sinImportes ? 0 : X(11));
  Columna(servicios, ColServicios::Total, "Total", sinImportes ? 0 : X(11));
  const char* ocultas[] = {
      "AuxEsExento",       "ImporteSinIVA",     "AuxObservAdic",  "AuxFechaInicio",
      "AuxFechaFin",       "AuxIdTecnico",      "CodigoOriginal", "AuxFechaREALInicio",
      "AuxFechaREALFin",   "AuxCuentaContable", "Prioridad",      "Usuario",
      "AuxFhPresentacion", "AuxFhEmision",      "AuxNroExp",      "AuxFhEntrega"};
  for (int i = 0; i < 16; ++i) Columna(servicios, ColServicios::Exento + i, ocultas[i], 0);
  Columna(servicios, ColServicios::TasaIVA, "AuxTasaIVA", 0);

  Grilla& otros = Grid("MSFlexGrid3");
  prepara(otros, ColOtrosConceptos::NumeroColumnas, 2);
  Columna(otros, ColOtrosConceptos::Detalle, "Detalle", X(20) + (sinImportes ? X(16) : 0), true);
  Columna(otros, ColOtrosConceptos::ImporteSinIva, "Importe S/Iva", sinImportes ? 0 : X(8));
  Columna(otros, ColOtrosConceptos::Importe, "Importe", sinImportes ? 0 : X(8));
  Columna(otros, ColOtrosConceptos::Cuenta, "Cuenta", 0);

  Grilla& contador = Grid("MSFlexGrid4");
  prepara(contador, 3, 5);
  Columna(contador, 0, "Descripcion", X(50), true);
  Columna(contador, 1, "Cantidad ITEM'S", X(15));
  Columna(contador, 2, "Cantidad", X(10));

  Grilla& articulos = Grid("MSFlexGrid2");
  prepara(articulos, ColArticulos::NumeroColumnas, 2);
  const bool conLista = ListaPorLinea && trakos;
  const bool conDescuento = CfgSi("V_DescuentoPorArticulos") && trakos;
  const bool equivalencia = CfgSi("ConfirmaUDEquiv");
  const std::string nombreArticulos = CfgRecortado("NombreArticulos");
  const int anchoImporte = sinImportes || maderera || stock ? 0 : X(11) - (conDescuento ? X(1) : 0);
  const int anchoTotal = stock || sinImportes ? 0 : X(10);
  Columna(articulos, ColArticulos::IdArticulo,
          nombreArticulos.empty() ? "Código" : TipoOracion(nombreArticulos),
          X(15) - (conLista ? X(1) : 0) - (conDescuento ? X(1) : 0), true);
  Columna(articulos, ColArticulos::Descripcion, "Descripción",
          (stock ? X(39) : X(29)) - (conLista ? X(3) : 0) - (conDescuento ? X(3) : 0) +
              (sinImportes ? X(21) : 0),
          true);
  Columna(articulos, ColArticulos::IdLista, "Lista", conLista ? X(4) : 0);
  Columna(articulos, ColArticulos::Espesor, maderera ? "Espesor" : "", maderera ? X(7) : 0);
  Columna(articulos, ColArticulos::Ancho, maderera ? "Ancho" : "", maderera ? X(7) : 0);
  Columna(articulos, ColArticulos::IdUnidad, "UD", X(4) + (stock ? X(4) : 0));
  Columna(articulos, ColArticulos::IdDeposito, "Dep.", deposito ? X(4) : 0);
  Columna(articulos, ColArticulos::Cantidad, "Cant.", X(6) + (stock ? X(7) : 0));
  Columna(articulos, ColArticulos::CantidadUD, maderera ? "Largo" : "AuxCoeficiente",
          maderera ? X(7) : 0);
  Columna(articulos, ColArticulos::IdUnidadBase, equivalencia ? "UDEquiv" : "",
          equivalencia ? X(7) : 0);
  Columna(articulos, ColArticulos::CantidadEquiv, equivalencia ? "Cant. Equiv" : "",
          equivalencia ? X(9) : 0);
  Columna(articulos, ColArticulos::PorcDto, stock ? "" : "% Dto.", conDescuento ? X(5) : 0);
  Columna(articulos, ColArticulos::UD_PR, maderera ? "UD" : "", maderera ? X(4) : 0);
  Columna(articulos, ColArticulos::IMPORTE_UD, maderera ? "Importe" : "", maderera ? X(9) : 0);
  Columna(articulos, ColArticulos::Importe, "Importe", anchoImporte);
  Columna(articulos, ColArticulos::Total, "Total", 0);
  Columna(articulos, ColArticulos::Exento, "AuxEsExento", 0);
  Columna(articulos, ColArticulos::Importe_S_IVA, "AuxPrecioSinIVA", 0);
  Columna(articulos, ColArticulos::TotalMostrado, stock ? "" : "TOTAL", anchoTotal);
  const char* auxiliares[] = {"AuxPideSerie",
                              "AuxPidelote",
                              "AuxNroLote",
                              "AuxNroSerie",
                              "AuxRestoPorAplicar",
                              "AuxTipoArticulo",
                              "AuxRubroArticulo",
                              "AuxListaConIVA",
                              "AuxPrecioConIVA",
                              "AuxCantidadInsumo",
                              "AuxImporteDescuentoArticulo",
                              "AuxTipoCoeficiente",
                              "AuxStockDisponible",
                              "AuxStockMinimo"};
  for (int i = 0; i < 14; ++i) Columna(articulos, ColArticulos::PideSerie + i, auxiliares[i], 0);
  if (codigo == "DVPE") {
    Columna(articulos, ColArticulos::NroLote, "Nro. Lote", X(12));
    Columna(articulos, ColArticulos::NroSerie, "Nro. Serie", X(13));
  }
  Columna(articulos, ColArticulos::AlicIVA, "IVA", X(10));
  Columna(articulos, ColArticulos::CpteOrigen, "AuxCpteOrigen", 0);
  Columna(articulos, ColArticulos::IdCpteOrigen, "AuxIdCpteOrigen", 0);
  Columna(articulos, ColArticulos::IdOrigen, "Lote_Origen", 0);
  Columna(articulos, ColArticulos::LoteAduana, "Lote_Aduana", 0);
  Columna(articulos, ColArticulos::Impuestos, stock ? "" : "Impuestos", stock ? 0 : X(10));
  Columna(articulos, ColArticulos::Bultos, "Bl/Pq", X(5));
  for (Grilla* g : {&servicios, &articulos, &otros}) {
    g->SetRow(1);
    g->SetCol(0);
  }
}

void FrmMvTrakos::RestauraAnchoColumnas() {
  const std::string valor = CfgRecortado("CFG_GridArt_" + gUsuarioActual);
  if (valor.empty()) return;
  Grilla& g = Grid("MSFlexGrid2");
  int col = 0;
  size_t desde = 0;
  while (col < g.Cols() && desde <= valor.size()) {
    const size_t barra = valor.find('|', desde);
    const std::string parte =
        valor.substr(desde, barra == std::string::npos ? std::string::npos : barra - desde);
    if (EsEntero(parte)) {
      int ancho = std::stoi(Recorta(parte));
      if (col == 1) ancho = std::min(ancho, 3500);
      if (ancho >= 0) g.SetColWidth(col, ancho);
    }
    if (barra == std::string::npos) break;
    desde = barra + 1;
    ++col;
  }
}

void FrmMvTrakos::GuardaAnchoColumnas() {
  Grilla& g = Grid("MSFlexGrid2");
  if (g.Cols() < 2) return;
  std::string valor;
  for (int c = 0; c < g.Cols(); ++c) valor += std::to_string(g.ColWidth(c)) + "|";
  // Only a layout the operator changed is worth keeping.
  if (!CfgRecortado("CFG_GridArt_" + gUsuarioActual).empty() || AnchosCambiados)
    ModGlobal::GrabaCfg("CFG_GridArt_" + gUsuarioActual, Variant(valor), "", false, "DATOS", true);
}

int FrmMvTrakos::CuentaItems(int& CantTareas, int& CantArticulos, int& CantOtros,
                             double& Unidades) {
  auto cuenta = [](Grilla& g) {
    int n = 0;
    for (int f = 1; f < g.Rows(); ++f) n += Recorta(g.TextMatrix(f, 0)).empty() ? 0 : 1;
    return n;
  };
  CantTareas = cuenta(Grid("MSFlexGrid1"));
  CantOtros = cuenta(Grid("MSFlexGrid3"));
  Grilla& a = Grid("MSFlexGrid2");
  CantArticulos = 0;
  Unidades = 0;
  for (int f = 1; f < a.Rows(); ++f) {
    if (Recorta(a.TextMatrix(f, 0)).empty()) continue;
    ++CantArticulos;
    Unidades += gUtil().TextoAMoneda(a.TextMatrix(f, ColArticulos::Cantidad)).ToDouble();
  }
  TotalUnidades = Unidades;
  return CantTareas + CantArticulos + CantOtros;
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
    enc.SetWidth(positivo(Width() - 1500));
    det.SetWidth(enc.Width());
    cb.SetWidth(positivo(det.Width() - 100));
    tab.SetWidth(positivo(det.Width() - 100));
    Ctrl("lblDetalle").SetWidth(positivo(det.Width() - 100));
    Grilla& g1 = Grid("MSFlexGrid1");
    g1.SetWidth(positivo(tab.Width() - 100));
    for (const char* n : {"MSFlexGrid2", "MSFlexGrid3", "MSFlexGrid4"})
      Grid(n).SetWidth(g1.Width());
    det.SetHeight(positivo(Height() - kReservaAlto - pic.Height()));
    tab.SetHeight(positivo(det.Height() - 200));
    g1.SetHeight(positivo(tab.Height() - 100 - kTopGrillas));
    Grid("MSFlexGrid3").SetHeight(g1.Height());
    Grilla& g2 = Grid("MSFlexGrid2");
    Control& total = Ctrl("LblTotal");
    g2.SetHeight(positivo(tab.Height() - 600 - total.Height() - kTopGrillas));
    Control& info = Ctrl("Frame2");
    info.Move(g2.Left(), g2.Top() + g2.Height(), g2.Width(), info.Height());
    total.Move(positivo(info.Width() - total.Width() - 100), 60);
    Control& l2 = Ctrl("Label2");
    l2.Move(positivo(total.Left() - l2.Width() - 50), total.Top() + 120);
    Ctrl("LblMsj").SetTop(info.Top() + info.Height() + 20);
    Control& perc = Ctrl("PctPercepciones");
    Grilla& g4 = Grid("MSFlexGrid4");
    g4.SetHeight(positivo(tab.Height() - perc.Height() - 1000));
    perc.Move(perc.Left(), g4.Top() + g4.Height() + 50, positivo(g4.Width() - 100), perc.Height());
    Control& stock = Ctrl("ChkStockDeposito");
    stock.SetTop(perc.Top() + perc.Height() + 50);
    for (const char* n : {"Label4", "ChkServiciosExentos", "ChkInsumosExentos", "ChkOtrosExentos"})
      Ctrl(n).SetTop(stock.Top());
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
    p([&] {
      g.SetRow(1);
      g.SetCol(0);
    });
    p([&] { SetFocus(g); });
    p([&] { Ctrl("lblDetalle").SetCaption(""); });
    if (!ValidandoComprobante) {
      p([&] {
        std::string detalle;
        const int f = g.Row();
        if (t == 0) detalle = g.TextMatrix(f, 0) + " - " + g.TextMatrix(f, 1);
        if (t == 1) {
          detalle = g.TextMatrix(f, 0) + " - " + g.TextMatrix(f, 1);
          statb.Panel("Stock").Text = "Stock: " + g.TextMatrix(f, ColArticulos::StockDisponible);
        }
        if (t == 2) detalle = Recorta(g.TextMatrix(f, 0));
        statb.Panels()[3].Text = detalle;
        statb.Refresh();
      });
    }
  } else {
    p([&] {
      // The counter grid by rubro: the counting rule is the line entry's; here
      // the lines per tab.
      Grilla& g4 = Grid("MSFlexGrid4");
      int tareas = 0, articulos = 0, otros = 0;
      double unidades = 0;
      CuentaItems(tareas, articulos, otros, unidades);
      const int cuentas[] = {tareas, articulos, otros};
      for (int i = 0; i < 3 && i + 1 < g4.Rows(); ++i) {
        g4.SetTextMatrix(i + 1, 0, tab.Tabs()[static_cast<size_t>(i)]);
        g4.SetTextMatrix(i + 1, 1, std::to_string(cuentas[i]));
      }
    });
  }
  if (!ValidandoComprobante) {
    p([&] {
      int tareas = 0, articulos = 0, otros = 0;
      double unidades = 0;
      const int total = CuentaItems(tareas, articulos, otros, unidades);
      statb.Panels()[1].Text = "Items:  " + std::to_string(total);
      statb.Panels()[2].Text =
          "Uds: " + ModGlobal::FmtMoneda(std::to_string(unidades), Variant(-1), false);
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
      Grilla& g = Grid("MSFlexGrid2");
      g.SetCol(0);
      SetFocus(g);
    }
  });
  p([&] {
    CampoActivo = &Ctrl("txtEdit2");
    if (AlEnterGrillaArticulos) AlEnterGrillaArticulos();
  });
}

void FrmMvTrakos::StatB_PanelDblClick(int Panel) {
  if (Panel != 2) return;
  int tareas = 0, articulos = 0, otros = 0;
  double unidades = 0;
  CuentaItems(tareas, articulos, otros, unidades);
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
  p([&] {
    if (Servicios.DatosImagen) Servicios.DatosImagen(*this, marcado);
  });
}

void FrmMvTrakos::InicializaGrillaReposicion() {
  Grilla& g = Grid("MSFlexGrid5");
  g.SetFixedCols(0);
  g.SetCols(7);
  g.SetRows(1);
  const std::pair<const char*, int> columnas[] = {
      {"Artículo", 1250}, {"Descripción", 2000}, {"Vendido", 1000},  {"Mínimo", 1000},
      {"Stock", 1000},    {"Pendiente", 1000},   {"A Reponer", 1000}};
  for (int c = 0; c < 7; ++c) Columna(g, c, columnas[c].first, columnas[c].second);
}
