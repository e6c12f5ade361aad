// The series and lots dialog; see frmcargalotesyseries.h.
#include "sales/lotes/frmcargalotesyseries.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "sales/lotes/lotes_p.h"
#include "session/contexto.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"

using namespace lotes_p;

namespace {

// Shares out the quantity of a line among lots and series, in one of two modes chosen by
// EsConsultaDeSerieLote. Stock mode lists the lots of the deposit and edits a quantity for each;
// entry mode gives one row per unit and edits the lot or series itself. CargaDatos shapes the
// grid, brings back the earlier values and deducts what other lines take. The operator then edits
// through the policy set in the constructor, and CmdAceptar_Click checks every row again before it
// writes the result to Lotes and Series as "|" lists.
constexpr int kColLote = 0, kColSerie = 1, kColStock = 2, kColCantidad = 3;
// The same index as kColSerie: column 1 is the fixed series column in stock mode and the editable
// one in entry mode, so the mode has to be known before a column number means anything.
constexpr int kColEntrada = 1;

}  // namespace

FrmCargaLotesySeries::FrmCargaLotesySeries(const Contexto& ctx, Servicios& servicios)
    : DialogoLotes("FrmCargaLotesySeries", "Numeros de Serie", "F2 &Aceptar",
                   {"Llenar las demas celdas con el valor de las seleccionadas",
                    "Blanquear las Celdas a partir de la celda seleccionada"},
                   ctx, servicios) {
  Ctrl("Toolbar1").ButtonClick = [this](int i) { Toolbar1_ButtonClick(i); };
  PoliticaEditorCeldas p;
  // The policy's functions read the mode when they are called, not here, so the caller may set
  // EsConsultaDeSerieLote after construction.
  p.Editable = [this](int, int col) {
    return EsConsultaDeSerieLote ? col == kColCantidad : col == kColEntrada;
  };
  p.Propiedades = [this](Control& e, int col) {
    const bool cantidad = EsConsultaDeSerieLote && (col == kColStock || col == kColCantidad);
    // CampoValida goes by this field name to tell a quantity from a lot or series. The limit of 25
    // characters applies to the latter; 0 sets no limit.
    e.SetDataField(cantidad ? "Cantidad" : "");
    e.SetMaxLength(cantidad ? 0 : 25);
    e.SetTag("");
  };
  p.Valida = [this](Control& e) { return CampoValida(e); };
  p.Mueve = [this](int tecla) { Mueve(tecla); };
  Edicion(std::move(p));
  FormatoSerieAsterisco = IgualesSinCaso(ModGlobal::Cfg("ART_FormatoSerieAsterisco"), "SI");
}

double FrmCargaLotesySeries::Numero(int fila, int col) const {
  return gUtil().TextoADoble(Recorta(Grid("MSFlexGrid1").TextMatrix(fila, col)));
}

void FrmCargaLotesySeries::CargaDatos() {
  EsSerieYLote = EsSerie && EsLote;
  std::string titulo;
  if (EsTalle) {
    titulo = "Talles, Colores, Sexo (Deposito: ";
    // A size article marked as both series and lot goes on as series alone: EsSerie stays set, so
    // entry mode reads and writes its values as series.
    if (EsSerieYLote) EsSerieYLote = EsLote = false;
  } else if (EsSerie && EsLote) {
    titulo = "Números de Lote y Serie (Deposito: ";
  } else if (EsSerie) {
    titulo = "Números de Serie (Deposito: ";
  } else if (EsLote) {
    titulo = "Números de Lote (Deposito: ";
  }
  if (!titulo.empty()) SetCaption(titulo + Deposito + ")");
  Ctrl("lblArticulo").SetCaption(NombrePropio(ArticuloDescripcion));
  // The order counts. The grid needs its shape before values are placed, and the stock rows must
  // be there before other lines' quantities are deducted from them.
  Ejecuta("InicializaGrid", [&] { InicializaGrid(); });
  Ejecuta("VerificaAnteriores", [&] { VerificaAnteriores(); });
  Ejecuta("VerificaExistenciasEnGrilla", [&] { VerificaExistenciasEnGrilla(); });
  Ejecuta("AjustaAnchoColumnas", [&] { AjustaAnchoColumnas(); });
  Grilla& g = Grid("MSFlexGrid1");
  if (g.Rows() > 1) {
    g.SetRow(1);
    g.SetCol(EsConsultaDeSerieLote ? kColCantidad : kColEntrada);
  }
}

void FrmCargaLotesySeries::InicializaGrid() {
  Grilla& g = Grid("MSFlexGrid1");
  if (EsConsultaDeSerieLote) {
    g.Clear();
    g.SetRows(1).SetCols(4).SetFixedCols(2);
    g.SetTextMatrix(0, kColLote, EsTalle ? "TALLE-COLOR-SEXO" : "LOTE");
    g.SetTextMatrix(0, kColSerie, "SERIE");
    g.SetTextMatrix(0, kColStock, "CANT. STOCK");
    g.SetTextMatrix(0, kColCantidad, "CANT. ");
    g.SetColAlignment(kColLote, 3).SetColAlignment(kColSerie, 3);
    return;
  }
  // One row per unit of the line's quantity: the quantity plus the header
  // row, rounded with halves to the even number (2,5 gives three data rows,
  // 1,5 one).
  const double unidades = std::max(0.0, std::nearbyint(Cantidad + 1) - 1);
  // Compared while still a double, before the cast to int, so a huge quantity cannot overflow it.
  // Past the limit the grid keeps just its header row.
  if (unidades > kFilasMaximas) {
    g.SetRows(1);
    Operador().MsgBox("La cantidad " + Regional::TextoDoble(Cantidad) + " supera las " +
                          std::to_string(kFilasMaximas) + " filas que pueden informarse de a una",
                      msg::Critical, "Aviso al Operador");
  } else {
    g.SetRows(static_cast<int>(unidades) + 1);
  }
  if (EsSerie) g.SetTextMatrix(0, kColEntrada, "Número de Serie");
  g.SetColWidth(0, 0);
}

void FrmCargaLotesySeries::VerificaAnteriores() {
  Grilla& g = Grid("MSFlexGrid1");
  if (!EsConsultaDeSerieLote) {
    // The line's earlier values, whatever its kind, one per row.
    std::string anteriores;
    // Mirrors the way CmdAceptar_Click stores entry mode: values of an article with both lot and
    // series are kept in the series list.
    if (EsSerieYLote) {
      anteriores = SeriesAnteriores;
    } else if (EsLote) {
      anteriores = LotesAnteriores;
    } else {
      anteriores = !Recorta(SeriesAnteriores).empty() ? SeriesAnteriores : LotesAnteriores;
    }
    if (SinBarras(anteriores).empty()) return;
    // One closed piece per row: a last piece without its closing bar, and
    // pieces beyond the last row, are not placed.
    std::string resto = Recorta(anteriores);
    // Up to two opening bars are dropped, so "|A|B|" becomes "A|B|" and puts A in row 1 and B in
    // row 2.
    for (int i = 0; i < 2 && !resto.empty() && resto.front() == '|'; ++i) resto.erase(0, 1);
    for (int fila = 1; fila < g.Rows() && !Recorta(resto).empty(); ++fila) {
      const size_t barra = resto.find('|');
      if (barra == std::string::npos) break;
      const std::string pieza = resto.substr(0, barra);
      g.SetTextMatrix(fila, kColEntrada, pieza);
      resto.erase(0, barra + 1);
    }
    return;
  }

  // The stock of the article in the deposit, by lot and series.
  Recordset rs;
  // The sort order also decides which lots are used first, because the proposals fill the rows
  // from the top down.
  const std::string sql = "SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = " +
                          DB_Dll::SQLValue(gUtil().CompletaCodigo(Recorta(Articulo), 25)) +
                          " AND CANTIDAD > 0  AND IDDEPOSITO = " + DB_Dll::SQLValue(Deposito) +
                          " ORDER BY NROLOTE, NROSERIE ";
  ctx_.Db().AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  bool hayStock = false;
  // A recordset that stayed closed counts as no stock: hayStock remains false and nothing is
  // proposed.
  if (rs.State() != ad::StateClosed) {
    for (; !rs.Eof(); rs.MoveNext()) {
      hayStock = true;
      const int fila = g.Rows();
      g.SetRows(fila + 1);
      g.SetTextMatrix(fila, kColLote, Recorta(gUtil().NuloATexto(rs("NroLote").Value())));
      g.SetTextMatrix(fila, kColSerie, Recorta(gUtil().NuloATexto(rs("NroSerie").Value())));
      g.SetTextMatrix(
          fila, kColStock,
          Regional::TextoDoble(gUtil().TextoADoble(gUtil().NuloATexto(rs("Cantidad").Value()))));
    }
  }
  ctx_.Db().CierraRecordset(rs);

  // Earlier lots of the line that are no longer in stock stay on the grid.
  for (const std::string& e : ClsCmnCptes::DescomponeSerieLote(Lotes)) {
    if (e.empty() || e == kMarca) continue;
    if (FilaDeClave(g, e) > 0) continue;
    const auto [lote, serie] = PartesElemento(e);
    const int fila = g.Rows();
    g.SetRows(fila + 1);
    g.SetTextMatrix(fila, kColLote, lote);
    g.SetTextMatrix(fila, kColSerie, serie);
    // Written as "0" and not left blank, so that MotivoCantidad holds a named row to zero; a blank
    // stock would lift the limit.
    g.SetTextMatrix(fila, kColStock, "0");
    g.SetTextMatrix(fila, kColCantidad, "0");
  }
  // Without stock the earlier lots stay at 0 and nothing is proposed.
  if (!hayStock) return;
  g.SetRows(g.Rows() + 1);  // the blank row: quantities without a lot

  if (!Recorta(Lotes).empty()) {
    // The line's earlier quantities, each in the row of its lot and series.
    for (int f = 1; f < g.Rows(); ++f) {
      // In stock mode Series holds quantities, piece by piece alongside Lotes, so the position
      // found in one list reads the other. With Lotes "|L1|L2|" and Series "|3|2|", the row of L2
      // gets 2.
      const int p = ClsCmnCptes::Busca_Lotes_Series(Lotes, ClaveFila(g, f));
      const std::string q = ClsCmnCptes::ExtraeSerieLote(Series, p);
      g.SetTextMatrix(f, kColCantidad, Regional::TextoDoble(gUtil().TextoADoble(Recorta(q))));
    }
  } else {
    CompletaCantidades();
  }
}

void FrmCargaLotesySeries::VerificaExistenciasEnGrilla() {
  if (!EsConsultaDeSerieLote) return;
  Grilla& g = Grid("MSFlexGrid1");
  if (!Recorta(LotesExistentes).empty()) {
    // What the voucher's other lines of the article already take is not free.
    const std::vector<std::string> lotes = ClsCmnCptes::DescomponeSerieLote(LotesExistentes);
    const std::vector<std::string> cantidades = ClsCmnCptes::DescomponeSerieLote(SeriesExistentes);
    for (size_t i = 0; i + 1 < lotes.size(); ++i) {
      // A lot without a matching quantity deducts 0.
      const double x = i < cantidades.size() ? gUtil().TextoADoble(cantidades[i]) : 0;
      const int fila = FilaDeClave(g, lotes[i]);
      // The blank row has no stock figure and must stay that way, since it stands for quantities
      // without a lot.
      if (fila <= 0 || Recorta(g.TextMatrix(fila, kColStock)).empty()) continue;
      // The result may be negative: 5 in stock with 7 taken elsewhere shows -2. DistribuyeCantidad
      // and MotivoCantidad both read that as nothing free.
      g.SetTextMatrix(fila, kColStock, Regional::TextoDoble(Numero(fila, kColStock) - x));
    }
  }
  // Replaces the proposal of CompletaCantidades, which was made before the other lines' quantities
  // were deducted. Earlier lots of the line, when there are any, keep their quantities.
  if (Recorta(Lotes).empty()) {
    for (int f = 1; f < g.Rows(); ++f) g.SetTextMatrix(f, kColCantidad, "0");
    DistribuyeCantidad();
  }
}

// Fills each row up to its free stock from the top. With 10 asked and 4 and 8 free, row 1 gets 4,
// the remainder is 6 and row 2 gets 6. The remainder is taken from the sum of the whole grid, so
// the caller must zero the quantities first. A single data row takes everything, whatever its
// stock.
void FrmCargaLotesySeries::DistribuyeCantidad() {
  Grilla& g = Grid("MSFlexGrid1");
  double resto = Cantidad;
  if (g.Rows() == 2) {
    g.SetTextMatrix(1, kColCantidad, Regional::TextoDoble(resto));
    return;
  }
  for (int f = 1; f < g.Rows() && resto > 0; ++f) {
    const double actual = Numero(f, kColCantidad);
    // A lot that other lines have taken over its stock has nothing free.
    const double stock = std::max(0.0, Numero(f, kColStock));
    if (actual + resto <= stock) {
      g.SetTextMatrix(f, kColCantidad, Regional::TextoDoble(actual + resto));
      resto = 0;
    } else {
      g.SetTextMatrix(f, kColCantidad, Regional::TextoDoble(stock));
      double suma = 0;
      SumaFilas(-1, suma);
      resto = Cantidad - suma;
    }
  }
}

void FrmCargaLotesySeries::CompletaCantidades() {
  Grilla& g = Grid("MSFlexGrid1");
  double resto = Cantidad;
  for (int f = 1; f < g.Rows() && resto > 0; ++f) {
    double d = std::min(Numero(f, kColStock), resto);
    // A row with stock 0 takes all that remains. With 10 asked and lots of 4 and 3, the blank row
    // at the end receives the other 3.
    if (d == 0 && resto > 0) d = resto;
    resto -= d;
    g.SetTextMatrix(f, kColCantidad, Regional::TextoDoble(d));
  }
}

// Copies the value of row 1 into the empty cells below it and keeps those already filled. An empty
// row 1 changes nothing.
void FrmCargaLotesySeries::CompletaTodoIgual() {
  Grilla& g = Grid("MSFlexGrid1");
  if (g.Rows() < 2 || g.Cols() <= kColEntrada) return;
  const std::string v = Recorta(g.TextMatrix(1, kColEntrada));
  for (int f = 1; f < g.Rows(); ++f)
    if (Recorta(g.TextMatrix(f, kColEntrada)).empty()) g.SetTextMatrix(f, kColEntrada, v);
}

// Row `MenosCual` is left out; -1 matches no row and so sums them all. Entry mode has no quantity
// column and gives 0.
void FrmCargaLotesySeries::SumaFilas(int MenosCual, double& Total) const {
  const Grilla& g = Grid("MSFlexGrid1");
  Total = 0;
  if (g.Cols() <= kColCantidad) return;
  for (int f = 1; f < g.Rows(); ++f)
    if (f != MenosCual) Total += Numero(f, kColCantidad);
}

bool FrmCargaLotesySeries::ValidaCantidadCantidadPedida() const {
  double suma = 0;
  SumaFilas(-1, suma);
  return MismaCantidad(suma, Cantidad);
}

void FrmCargaLotesySeries::AjustaAnchoColumnas() { AjustaAnchos(Grid("MSFlexGrid1")); }

// Gives one piece per row, with "-" for an empty cell so that later values keep their position: A,
// blank and B become "|A|-|B|".
std::string FrmCargaLotesySeries::ListaColumna(int col) const {
  const Grilla& g = Grid("MSFlexGrid1");
  std::string r = "|";
  for (int f = 1; f < g.Rows(); ++f) {
    const std::string t = Recorta(g.TextMatrix(f, col));
    r += (t.empty() ? std::string("-") : t) + "|";
  }
  return SinBarras(r).empty() ? std::string() : r;
}

bool FrmCargaLotesySeries::CampoValida(Control& editor) {
  CampoInvalido = false;
  Grilla& g = Grid("MSFlexGrid1");
  const std::string texto = Recorta(editor.Text());
  std::string motivo;
  if (IgualesSinCaso(editor.DataField(), "Cantidad")) {
    if (!EsConsultaDeSerieLote) return true;
    motivo = MotivoCantidad(texto, g.Row(), true);
  } else {
    motivo = MotivoValorEntrada(texto);
    if (motivo.empty() && g.Row() == 1) {
      // CompletaTodoIgual reads row 1 from the grid and not from the editor, so the new value has
      // to be in the cell first.
      g.SetTextMatrix(1, g.Col(), texto);
      CompletaTodoIgual();
    }
  }
  if (motivo.empty()) return true;
  CampoInvalido = true;
  Rechaza(motivo);
  return false;
}

// The reason a quantity for row `fila` of stock mode is refused, "" when it
// is taken: it must be a number, not negative, whole when the operator typed
// it or the row holds a series, and within what the row has free (the blank
// row has no limit).
std::string FrmCargaLotesySeries::MotivoCantidad(const std::string& texto, int fila,
                                                 bool tecleada) const {
  const Grilla& g = Grid("MSFlexGrid1");
  const std::optional<double> v = Recorta(texto).empty() ? std::nullopt : Regional::LeeDoble(texto);
  if (!v) return "La Cantidad informada no es un número válido";
  if (*v < 0) return "La Cantidad no puede ser Menor a Cero";
  const bool conSerie = !Recorta(g.TextMatrix(fila, kColSerie)).empty();
  // On acceptance `tecleada` is false, so a proposed 2,5 of a lot without series is taken, while
  // the same figure typed in the editor is refused.
  if ((tecleada || conSerie) && *v != std::floor(*v))
    return "No Puede Informase Cantidades que no Sean Enteras";
  // A row with neither lot nor series has no limit, whatever its stock cell says. For the others
  // the comparison below leaves a small margin for rounding: with 3 free, 3,00004 passes and
  // 3,0001 does not.
  const bool conStock = !Recorta(g.TextMatrix(fila, kColStock)).empty() &&
                        !(Recorta(g.TextMatrix(fila, kColLote)).empty() && !conSerie);
  // A row other lines took beyond its stock has nothing free, and 0 is
  // always taken from it.
  if (conStock && *v > std::max(0.0, Numero(fila, kColStock)) + 0.00005)
    return "La Cantidad supera a la cantidad disponible en Stock";
  return {};
}

// Text still open in the editor must reach the grid before the rows are read, and a refusal there
// ends the acceptance. Lotes and Series are written after the last check, so any refusal leaves
// them as they were and the dialog open.
void FrmCargaLotesySeries::CmdAceptar_Click() {
  if (!Editor().ConfirmaPendiente()) return;
  Grilla& g = Grid("MSFlexGrid1");
  if (EsConsultaDeSerieLote) {
    // Every quantity again, also those the toolbar or the proposal wrote.
    for (int f = 1; f < g.Rows(); ++f) {
      const std::string t = Recorta(g.TextMatrix(f, kColCantidad));
      if (t.empty()) continue;
      const std::string motivo = MotivoCantidad(t, f, false);
      if (motivo.empty()) continue;
      Rechaza(motivo + " (fila " + std::to_string(f) + ")");
      return;
    }
    // With TodasNombradas a quantity above 0 may not stay in a row that has neither lot nor
    // series.
    if (TodasNombradas) {
      for (int f = 1; f < g.Rows(); ++f) {
        if (Numero(f, kColCantidad) <= 0 || !Recorta(g.TextMatrix(f, kColLote)).empty() ||
            !Recorta(g.TextMatrix(f, kColSerie)).empty())
          continue;
        Rechaza(std::string("Debe informar el ") + (EsSerie ? "Número de Serie" : "Lote") +
                " de cada unidad (fila " + std::to_string(f) + ")");
        return;
      }
    }
    // A sum above the quantity asked can always be adjusted to, one below it just when MostrarForm
    // is set. With 10 asked and 7 on the grid, Yes turns Cantidad into 7 and the acceptance goes
    // on.
    if (!ValidaCantidadCantidadPedida()) {
      double total = 0;
      SumaFilas(-1, total);
      if (!AjustaSuma(total, Cantidad, MostrarForm, "El Stock es Menor a la cantidad solicitada "))
        return;
    }
    // Both lists get one piece per row, those with quantity 0 included, so that the same position
    // names a lot and its quantity. VerificaAnteriores relies on this when the line is opened
    // again.
    std::string lotes = "|", cantidades = "|";
    for (int f = 1; f < g.Rows(); ++f) {
      lotes += ClaveFila(g, f) + "|";
      const std::string q = Recorta(g.TextMatrix(f, kColCantidad));
      cantidades += (q.empty() ? std::string("-") : q) + "|";
    }
    // Both results depend on the lots list: when that comes out empty the quantities are dropped
    // too, as they would have nothing to match.
    Lotes = SinBarras(lotes).empty() ? std::string() : lotes;
    Series = SinBarras(lotes).empty() ? std::string() : cantidades;
  } else {
    // Runs before the checks so that the copied values go through them as well.
    CompletaTodoIgual();
    for (int f = 1; f < g.Rows(); ++f) {
      const std::string t = Recorta(g.TextMatrix(f, kColEntrada));
      std::string motivo = MotivoValorEntrada(t);
      if (motivo.empty() && TodasNombradas && t.empty())
        motivo = std::string("Debe informar el ") + (EsSerie ? "Número de Serie" : "Lote") +
                 " de cada unidad";
      // An empty cell is exempt here; whether it may stay empty was settled by TodasNombradas just
      // above.
      if (motivo.empty() && EsSerie && FormatoSerieAsterisco && !t.empty() &&
          t.find('*') == std::string::npos) {
        Operador().MsgBox(
            "Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\n"
            "Verifique la configuracion del sistema - Stock / Otros",
            msg::OKOnly);
        return;
      }
      if (motivo.empty()) continue;
      Rechaza(motivo + " (fila " + std::to_string(f) + ")");
      return;
    }
    const std::string lista = ListaColumna(kColEntrada);
    // The list not used by the article's kind is cleared, so no value of an earlier acceptance
    // stays in it.
    if (EsSerieYLote) {
      Lotes.clear();
      Series = lista;
    } else if (EsLote) {
      Lotes = lista;
      Series.clear();
    } else {
      Series = lista;
      Lotes.clear();
    }
  }
  // The dialog is hidden and not destroyed, so the caller can still read Aceptado(), Lotes, Series
  // and Cantidad.
  aceptado_ = true;
  Hide();
}

void FrmCargaLotesySeries::Mueve(int tecla) {
  Grilla& g = Grid("MSFlexGrid1");
  const int ultima = g.Rows() - 1;
  const int col = EsConsultaDeSerieLote ? kColCantidad : kColEntrada;
  if (tecla == tecla::Enter) {
    // The quantity of a series article in stock mode stays where it is.
    if (EsConsultaDeSerieLote && EsSerie) return;
    // On the last row Enter stays there and just returns to the editable column.
    if (g.Row() < ultima) g.SetRow(g.Row() + 1);
    g.SetCol(col);
  } else if (tecla == tecla::Down) {
    // Down goes to the row's first column (hidden, or the fixed lot column),
    // which opens no editor; the operator comes back to the editable one.
    if (g.Row() < ultima) g.SetRow(g.Row() + 1).SetCol(0);
  } else if (tecla == tecla::Up) {
    if (g.Row() > 1) g.SetRow(g.Row() - 1);
    g.SetCol(col);
  }
}

// Button 1 copies the current cell into the rows below it and button 2 blanks them; the current
// cell is kept. From row 2, writing starts at row 3 and, unlike CompletaTodoIgual, replaces filled
// cells. The values skip CampoValida, which is why acceptance checks every row again.
void FrmCargaLotesySeries::Toolbar1_ButtonClick(int indice) {
  Grilla& g = Grid("MSFlexGrid1");
  const int col = g.Col();
  const std::string v = indice == 1 ? Recorta(g.Text()) : std::string();
  if (indice != 1 && indice != 2) return;
  for (int f = g.Row() + 1; f < g.Rows(); ++f) g.SetTextMatrix(f, col, v);
}
