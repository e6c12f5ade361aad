// The column layout of the detail grids for a voucher type, and the
// properties a cell editor takes from its column. The width moves of the
// articles grid compound, so their order below is part of the layout.
#include <algorithm>
#include <array>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/control.h"
#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grids/cls_cmn_cptes_grillas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/columnas_grilla.h"

using frmmvtrakos_p::Recorta;

namespace {

// Left aligned and vertically centred: the description columns.
constexpr int kIzquierda = 1;

// Switches count as on only when they hold "SI", in any case; anything else reads as off.
bool CfgSi(std::string_view clave) { return IgualesSinCaso(ModGlobal::Cfg(clave), "SI"); }

// A column's caption and width.
void Columna(Grilla& g, int col, std::string_view titulo, int ancho) {
  // Row 0 holds the captions. A negative width is raised to 0, which hides the column while its
  // cells still carry data.
  g.SetTextMatrix(0, col, std::string(titulo));
  g.SetColWidth(col, std::max(0, ancho));
}
void Suma(Grilla& g, int col, int ancho) {
  // Changes the width the column has now, so the result depends on what ran before. Taking 120
  // from a column of 100 leaves 0, not -20, and the missing 20 are not taken from anywhere else.
  g.SetColWidth(col, std::max(0, g.ColWidth(col) + ancho));
}

// Empties the grid and gives it its rows and columns; columns the layout
// leaves alone keep their width.
void Prepara(Grilla& g, int filas, int cols) {
  g.Clear();
  g.SetFixedCols(0);
  g.SetRows(filas);
  g.SetCols(cols);
  g.SetFixedRows(1);
  // No fixed column: the first column shown is column 0 (the cell editor is
  // laid over the cell by its position).
  g.SetLeftCol(0);
  // The first line sits right under the captions, whatever scroll position the grid had before it
  // was emptied.
  g.SetTopRow(1);
}

// Each word's first letter upper case, the rest lower case.
std::string TipoOracion(std::string_view t) { return NombrePropioUtf8(t); }

// The system of a voucher type: "Trakos" when the type has no row.
std::string SistemaDelTipo(std::string_view tc) {
  // The default holds when the query gives no row. A row with a blank system returns an empty text
  // instead, which matches none of the systems LayoutArticulos tests for.
  std::string sistema = "Trakos";
  Recordset rs;
  gDB().AbrirRecordset("SELECT Sistema FROM V_TA_CPTE with(nolock) WHERE CODIGO = " +
                           DB_Dll::SQLValue(gUtil().CompletaCodigo(Recorta(tc), 4)),
                       rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  if (rs.State() != ad::StateClosed && !rs.Eof())
    sistema = Recorta(gUtil().NuloATexto(rs("Sistema").Value()));
  gDB().CierraRecordset(rs);
  return sistema;
}

// A hidden column and its caption. These columns have width 0 but still hold data of the line, and
// the caption names them.
struct Oculta {
  int col;
  const char* titulo;
};

}  // namespace

// With the default measure AnchoX(7) is 7 * 120 = 840 twips. `n` must not be negative, as it is a
// string length; columns are narrowed with -AnchoX(n) instead.
int ClsCmnCptesGrillas::AnchoX(int n) const { return AnchoTexto(std::string(n, 'X')); }

void ClsCmnCptesGrillas::InicializaGrids(Grilla* MSFlexGrid1, Grilla* MSFlexGrid2,
                                         Grilla* MSFlexGrid3, Control* TxtEdit, Control* txtEdit2,
                                         Control* txtEdit3, std::string_view TipoComprobante,
                                         Grilla* MSFlexGrid4) {
  // The type code is compared as given for the hiding rules and trimmed for
  // the system and the services' quantity column.
  const std::string tc(TipoComprobante);
  const std::string sistema = SistemaDelTipo(tc);
  // OP hides the amounts outright, OT only when its setting is on. The flag goes to the three
  // detail grids alike, so they show or hide amounts together.
  const bool sinImportes =
      IgualesSinCaso(tc, "OP") || (IgualesSinCaso(tc, "OT") && CfgSi("NoMostrarImportesEnOT"));
  // The deposit column needs its setting, and types OT and PR leave it out even then.
  const bool deposito =
      CfgSi("PideDepositoEnCptes") && !IgualesSinCaso(tc, "OT") && !IgualesSinCaso(tc, "PR");
  if (MSFlexGrid1) {
    LayoutServicios(*MSFlexGrid1, sinImportes, IgualesSinCaso(Recorta(tc), "OT"));
    MSFlexGrid1->Refresh();
  }
  if (TxtEdit) TxtEdit->SetVisible(false);
  if (MSFlexGrid2) {
    LayoutArticulos(*MSFlexGrid2, tc, sistema, sinImportes, deposito);
    MSFlexGrid2->Refresh();
  }
  if (txtEdit2) txtEdit2->SetVisible(false);
  if (txtEdit3) txtEdit3->SetText("");
  if (MSFlexGrid3) LayoutOtrosConceptos(*MSFlexGrid3, sinImportes);
  if (MSFlexGrid4) LayoutContadores(*MSFlexGrid4);
}

void ClsCmnCptesGrillas::LayoutServicios(Grilla& g, bool sinImportes, bool esOT) {
  Prepara(g, 2, ColServicios::NumeroColumnas);
  Columna(g, ColServicios::IdTarea, "Código", AnchoX(7));
  Columna(g, ColServicios::Descripcion, "Descripción", AnchoX(37));
  g.SetColAlignment(ColServicios::Descripcion, kIzquierda);
  Columna(g, ColServicios::HorasEstimadas, "Cantidad", AnchoX(7));
  Columna(g, ColServicios::ValorHora, "Importe", AnchoX(11));
  Columna(g, ColServicios::Total, "Total", AnchoX(11));
  if (sinImportes) {
    // The width is saved before the column is closed, since it would read 0 afterwards. The grid
    // keeps its total width: the description grows from 37 to 37 + 11 + 11 = 59 X.
    const int importe = g.ColWidth(ColServicios::ValorHora);
    g.SetColWidth(ColServicios::ValorHora, 0);
    Suma(g, ColServicios::Descripcion, g.ColWidth(ColServicios::Total) + importe);
    g.SetColWidth(ColServicios::Total, 0);
    if (esOT) {
      // An OT also gives up the quantity column, taking the description from 59 to 66 X. The width
      // has to be added before the column is set to 0.
      Suma(g, ColServicios::Descripcion, g.ColWidth(ColServicios::HorasEstimadas));
      g.SetColWidth(ColServicios::HorasEstimadas, 0);
    }
  }
  static constexpr Oculta kOcultas[] = {{ColServicios::Exento, "AuxEsExento"},
                                        {ColServicios::ImporteSinIVA, "ImporteSinIVA"},
                                        {ColServicios::ObservAdic, "AuxObservAdic"},
                                        {ColServicios::FechaInicio, "AuxFechaInicio"},
                                        {ColServicios::FechaFin, "AuxFechaFin"},
                                        {ColServicios::IdTecnico, "AuxIdTecnico"},
                                        {ColServicios::CodigoOriginal, "CodigoOriginal"},
                                        {ColServicios::FechaRealInicio, "AuxFechaREALInicio"},
                                        {ColServicios::FechaRealFin, "AuxFechaREALFin"},
                                        {ColServicios::CuentaContable, "AuxCuentaContable"},
                                        {ColServicios::Prioridad, "Prioridad"},
                                        {ColServicios::Usuario, "Usuario"},
                                        {ColServicios::FhPresentacion, "AuxFhPresentacion"},
                                        {ColServicios::FhEmision, "AuxFhEmision"},
                                        {ColServicios::NroExp, "AuxNroExp"},
                                        {ColServicios::FhEntrega, "AuxFhEntrega"},
                                        {ColServicios::TasaIVA, "AuxTasaIVA"}};
  for (const Oculta& o : kOcultas) Columna(g, o.col, o.titulo, 0);
}

void ClsCmnCptesGrillas::LayoutArticulos(Grilla& g, const std::string& tc,
                                         const std::string& sistema, bool sinImportes,
                                         bool deposito) {
  namespace A = ColArticulos;
  // The system is a single text, so at most one of these three is true, and none is for another
  // system. Each rule below names the system it belongs to.
  const bool stock = IgualesSinCaso(sistema, "STOCK");
  const bool trakos = IgualesSinCaso(sistema, "Trakos");
  const bool compras = IgualesSinCaso(sistema, "Compras");
  const bool maderera = gMaderera && trakos;
  Prepara(g, 2, A::NumeroColumnas);

  // Code, description and price list.
  const std::string nombre = ModGlobal::Cfg("NombreArticulos");
  // The code column's caption can be set by configuration; a blank setting falls back to the fixed
  // word.
  Columna(g, A::IdArticulo, Recorta(nombre).empty() ? "Código" : TipoOracion(nombre), AnchoX(15));
  g.SetColAlignment(A::IdArticulo, kIzquierda);
  Columna(g, A::Descripcion, "Descripción", AnchoX(stock ? 39 : 29));
  g.SetColAlignment(A::Descripcion, kIzquierda);
  Columna(g, A::IdLista, "Lista", 0);
  // The list column takes 1 X from the code and 3 X from the description and gets those 4 X, so
  // the row is as wide as before. Its Columna call with width 0 must come first, or it would close
  // the column again.
  if (CfgSi("V_ListaPreciosPorItemArticulos") && trakos) {
    Suma(g, A::IdArticulo, -AnchoX(1));
    Suma(g, A::Descripcion, -AnchoX(3));
    g.SetColWidth(A::IdLista, AnchoX(4));
  }

  // Unit, quantity, equivalent unit and quantity, deposit, price.
  Columna(g, A::IdUnidad, "UD", AnchoX(4));
  Columna(g, A::Cantidad, "Cant.", AnchoX(6));
  Columna(g, A::IdUnidadBase, "", 0);
  Columna(g, A::CantidadEquiv, "", 0);
  // The equivalent columns start hidden and are opened here with 7 + 9 X of their own; no other
  // column is narrowed to make room.
  if (CfgSi("ConfirmaUDEquiv")) {
    Columna(g, A::IdUnidadBase, "UDEquiv", AnchoX(7));
    Columna(g, A::CantidadEquiv, "Cant. Equiv", AnchoX(9));
  }
  Columna(g, A::IdDeposito, "Dep.", deposito ? AnchoX(4) : 0);
  Columna(g, A::Importe, "Importe", AnchoX(11));

  // Discount: opened by the sales rule, then by the purchases rule.
  if (!stock) {
    Columna(g, A::PorcDto, "% Dto.", 0);
    // Takes 1 + 1 + 3 X from price, code and description and gives the discount column the same 5
    // X. It works on the widths already set, so it must follow their Columna calls. The sales rule
    // asks for Trakos and the purchases rule for Compras, so the room is never taken twice.
    auto abre = [&] {
      Suma(g, A::Importe, -AnchoX(1));
      Suma(g, A::IdArticulo, -AnchoX(1));
      Suma(g, A::Descripcion, -AnchoX(3));
      g.SetColWidth(A::PorcDto, AnchoX(5));
    };
    if (CfgSi("V_DescuentoPorArticulos") && trakos) abre();
    if (CfgSi("ComprasDescuentoPorArticulo") && compras) abre();
  } else {
    Columna(g, A::PorcDto, "", 0);
  }

  // Totals.
  Columna(g, A::Total, "Total", 0);
  // The total lives in two columns: Total stays hidden, and TotalMostrado is the one with a width,
  // except on stock vouchers.
  Columna(g, A::TotalMostrado, stock ? "" : "TOTAL", stock ? 0 : AnchoX(10));
  // Collects the three widths before closing each column. On a non-stock voucher without list or
  // discount columns that is 11 + 0 + 10 = 21 X, so the description goes from 29 to 50 X.
  if (sinImportes) {
    int suma = g.ColWidth(A::Importe);
    g.SetColWidth(A::Importe, 0);
    suma += g.ColWidth(A::Total);
    g.SetColWidth(A::Total, 0);
    suma += g.ColWidth(A::TotalMostrado);
    g.SetColWidth(A::TotalMostrado, 0);
    Suma(g, A::Descripcion, suma);
  }

  // Flags, taxes and the working columns.
  Columna(g, A::Exento, "AuxEsExento", 0);
  Columna(g, A::Importe_S_IVA, "AuxPrecioSinIVA", 0);
  Columna(g, A::Impuestos, stock ? "" : "Impuestos", stock ? 0 : AnchoX(10));
  if (!stock) Columna(g, A::ITC, "ITC", CfgSi("TransporteCombustibles") ? AnchoX(10) : 0);
  static constexpr Oculta kAuxiliares[] = {{A::PideSerie, "AuxPideSerie"},
                                           {A::PideLote, "AuxPidelote"},
                                           {A::NroLote, "AuxNroLote"},
                                           {A::NroSerie, "AuxNroSerie"},
                                           {A::CantidadOrigen, "AuxRestoPorAplicar"},
                                           {A::TipoArticulo, "AuxTipoArticulo"},
                                           {A::RubroArticulo, "AuxRubroArticulo"},
                                           {A::ListaConIVA, "AuxListaConIVA"},
                                           {A::PrecioConIVA, "AuxPrecioConIVA"},
                                           {A::CantidadInsumo, "AuxCantidadInsumo"},
                                           {A::ImporteDto, "AuxImporteDescuentoArticulo"},
                                           {A::TipoCoeficiente, "AuxTipoCoeficiente"},
                                           {A::StockDisponible, "AuxStockDisponible"},
                                           {A::StockMinimo, "AuxStockMinimo"},
                                           {A::CpteOrigen, "AuxCpteOrigen"},
                                           {A::IdCpteOrigen, "AuxIdCpteOrigen"},
                                           {A::IdOrigen, "Lote_Origen"},
                                           {A::LoteAduana, "Lote_Aduana"},
                                           {A::Costo, ""},
                                           {A::CuentaContable, ""}};
  for (const Oculta& o : kAuxiliares) Columna(g, o.col, o.titulo, 0);
  Columna(g, A::AlicIVA, "IVA", AnchoX(10));
  // Must come after the kAuxiliares loop, which has just closed both columns. The widths are
  // measured on a longer text than the caption: "Nro. de Lote" has 12 characters, 1440 twips by
  // the default measure. `tc` is compared untrimmed here.
  if (IgualesSinCaso(tc, "DVPE")) {
    Columna(g, A::NroLote, "Nro. Lote", AnchoTexto("Nro. de Lote"));
    Columna(g, A::NroSerie, "Nro. Serie", AnchoTexto("Nro. de Serie"));
  }

  // A stock voucher shows no amounts: their room goes to the description.
  if (stock) {
    // With the default measure and amounts not hidden before, the description goes from 39 X, 4680
    // twips, to 4680 + 1320 - 480 = 5520. The 480 held back equal the four characters the unit
    // column gains below.
    Suma(g, A::Descripcion, g.ColWidth(A::Importe) - 480);
    g.SetColWidth(A::Importe, 0);
    Suma(g, A::Descripcion, g.ColWidth(A::Total));
    g.SetColWidth(A::Total, 0);
    Suma(g, A::IdUnidad, AnchoTexto("XXXX"));
    Suma(g, A::Cantidad, AnchoTexto("XXXXXXX"));
  }

  // The remaining hidden columns, packages and the supplier's code.
  for (int c = A::UnidadBaseArticulo; c <= A::IdFamilia; ++c) {
    if (c == A::Impuestos || c == A::Bultos) continue;
    Columna(g, c, "", 0);
  }
  Columna(g, A::Bultos, "Bl/Pq", AnchoTexto("XXXXX"));
  Columna(g, A::CodProveedor, "Cod.Proveedor", AnchoTexto("XXXXXXXXXXX"));

  // Timber measures.
  if (maderera) {
    Columna(g, A::Espesor, "Espesor", AnchoTexto("XXXXXXX"));
    Columna(g, A::Ancho, "Ancho", AnchoTexto("XXXXXXX"));
    Columna(g, A::CantidadUD, "Largo", AnchoTexto("XXXXXXX"));
    Columna(g, A::UD_PR, "UD", AnchoTexto("XXXX"));
    Columna(g, A::IMPORTE_UD, "Importe", AnchoTexto("XXXXXXXXX"));
    Columna(g, A::ControladoPor, "ML/M2", AnchoX(10));
    g.SetColWidth(A::Importe, 0);
  } else {
    Columna(g, A::Espesor, "", 0);
    Columna(g, A::Ancho, "", 0);
    Columna(g, A::CantidadUD, "AuxCoeficiente", 0);
    Columna(g, A::UD_PR, "", 0);
    Columna(g, A::IMPORTE_UD, "", 0);
  }

  // Columns 83 to 100 (hidden, with their captions). The timber measure of
  // column 87 and the fuel tax of column 93 were laid out above.
  static constexpr Oculta kFinales[] = {{A::PideMedidas, "PideMedidas"},
                                        {A::LargoAnt, "LargoAnt"},
                                        {A::Oferta, ""},
                                        {A::MotivoStock, ""},
                                        {A::EnComodato, "EnComodato"},
                                        {A::MKBaseFamilia, "MKBaseFamilia"},
                                        {A::CodError, "CodError"},
                                        {A::Moneda, "Moneda"},
                                        {A::Cotizacion, "Cotizacion"},
                                        {A::PideEquivalencia, ""},
                                        {A::SecuenciaOrigen, "AuxSecuenciaOrigen"},
                                        {A::RedondeoLinea, "AuxRedondeoLinea"},
                                        {A::ColorDefault, "ColorDefault"},
                                        {A::SexoDefault, "SexoDefault"},
                                        {A::Auxiliar100, ""}};
  for (const Oculta& o : kFinales) Columna(g, o.col, o.titulo, 0);
  // ControladoPor stays out of kFinales because that loop would close the column opened for
  // timber.
  if (!maderera) Columna(g, A::ControladoPor, "", 0);
  Columna(g, A::CodigoPercepcion, "AuxCodigoPercepcion", 0);

  // No column but the code is wider than the grid.
  const int limite = std::max(0, g.Width() - 400);
  for (int c = 1; c < g.Cols(); ++c) {
    if (g.ColWidth(c) > limite) g.SetColWidth(c, limite);
  }
}

void ClsCmnCptesGrillas::LayoutOtrosConceptos(Grilla& g, bool sinImportes) {
  namespace O = ColOtrosConceptos;
  Prepara(g, 2, O::NumeroColumnas);
  Columna(g, O::Detalle, "Detalle", AnchoX(20));
  g.SetColAlignment(O::Detalle, kIzquierda);
  Columna(g, O::ImporteSinIva, "Importe S/Iva", AnchoX(8));
  Columna(g, O::Importe, "Importe", AnchoX(8));
  Columna(g, O::Cuenta, "Cuenta", 0);
  // The same move as in the services grid: both amounts are closed and their 8 + 8 X go to the
  // detail, which grows from 20 to 36 X.
  if (sinImportes) {
    const int sinIva = g.ColWidth(O::ImporteSinIva);
    g.SetColWidth(O::ImporteSinIva, 0);
    Suma(g, O::Detalle, g.ColWidth(O::Importe) + sinIva);
    g.SetColWidth(O::Importe, 0);
  }
  Columna(g, O::IdBono, "", 0);
  Columna(g, O::IdTipoBono, "", 0);
}

void ClsCmnCptesGrillas::LayoutContadores(Grilla& g) {
  // Five rows is just the starting size; TotalizadorControl cuts the grid to two and adds rows as
  // it writes the title, the line count and the hours or units into these three columns.
  Prepara(g, 5, 3);
  Columna(g, 0, "Descripcion", AnchoX(50));
  g.SetColAlignment(0, kIzquierda);
  Columna(g, 1, "Cantidad ITEM'S", AnchoX(15));
  Columna(g, 2, "Cantidad", AnchoX(10));
}

void ClsCmnCptesGrillas::TextPropiedades(Control& texto, int32_t columna) const {
  // Cleared first, so a column missing from the tables, or a control with an unlisted name, ends
  // up with no field, no table and length 0 instead of keeping those of its previous cell.
  texto.SetDataField("");
  texto.SetMaxLength(0);
  texto.SetTag("");
  struct Propiedad {
    int col;
    const char* campo;
    const char* tag;
    int largo;
  };
  static constexpr Propiedad kServicios[] = {{0, "IdTarea", "v_ta_tareas", 4},
                                             {1, "Descripcion", "", 0},
                                             {2, "HorasEstimadas", "", 0},
                                             {3, "ValorHora", "", 0},
                                             {4, "Total", "", 0}};
  // Columns appear here as plain numbers while callers pass the names of columnas_grilla.h, so
  // renumbering a column there has to be matched here. Otherwise the editor would take another
  // column's field without any error.
  static constexpr Propiedad kArticulos[] = {{0, "IdArticulo", "v_ma_articulos", 35},
                                             {1, "Descripcion", "", 50},
                                             {2, "IdListaPrecioArticulo", "V_MA_PRECIOS", 4},
                                             {3, "Espesor", "", 0},
                                             {4, "Ancho", "", 0},
                                             {5, "IdUnidad", "V_TA_UNIDAD", 4},
                                             {6, "IdDepositoArt", "V_TA_DEPOSITO", 4},
                                             {7, "Cantidad", "", 0},
                                             {8, "Largo", "", 0},
                                             {9, "IdUnidadEquiv", "V_TA_UNIDAD", 4},
                                             {10, "CantidadEquiv", "", 0},
                                             {11, "PorcDtoArticulo", "", 0},
                                             {12, "Ud_Pr", "V_TA_UNIDAD", 4},
                                             {13, "Importe_Ud", "", 0},
                                             {14, "ArtImporte", "", 0},
                                             {15, "Total", "", 0},
                                             {40, "Impuestos", "", 0},
                                             {93, "ITC", "", 0}};
  static constexpr Propiedad kOtros[] = {{0, "OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200},
                                         {1, "OCImporteSinIva", "", 0},
                                         {2, "OCImporte", "", 0}};
  const std::string nombre = Recorta(texto.Name());
  // A generic lambda, because the three tables are arrays of different sizes and the range loop
  // needs the real array type. The first entry for the column is applied and ends the search; no
  // match leaves the cleared values.
  auto aplica = [&](const auto& tabla) {
    for (const Propiedad& p : tabla) {
      if (p.col != columna) continue;
      texto.SetDataField(p.campo);
      texto.SetTag(p.tag);
      texto.SetMaxLength(p.largo);
      return;
    }
  };
  // The table is chosen by the control's name, not by its grid, so a renamed editor loses its
  // properties silently. The three TxtAux boxes share the articles' table with txtEdit2.
  if (IgualesSinCaso(nombre, "TxtEdit")) {
    aplica(kServicios);
  } else if (IgualesSinCaso(nombre, "txtEdit2") || IgualesSinCaso(nombre, "TxtAux1") ||
             IgualesSinCaso(nombre, "TxtAux2") || IgualesSinCaso(nombre, "TxtAux3")) {
    aplica(kArticulos);
  } else if (IgualesSinCaso(nombre, "txtEdit3")) {
    aplica(kOtros);
  }
}
