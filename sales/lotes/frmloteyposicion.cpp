// The lot and position dialog; see frmloteyposicion.h.
#include "sales/lotes/frmloteyposicion.h"

#include <algorithm>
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
#include "stock/cls_cmn_cptes.h"
#include "stock/stock.h"

using namespace lotes_p;

namespace {

// Fills a grid with the positions of a deposit, lets quantities be typed against them and turns
// the result into two paired lists. CargaDatos builds the header, then VerificaAnteriores appends
// the rows and either restores an earlier distribution or has one proposed. Typed text passes
// through CampoValida, while toolbar writes go straight into the cells, so CmdAceptar_Click checks
// each row again before writing Posiciones and Lotes. The grid itself holds the working state;
// beside it, filaDeposito_ remembers which row stands for stock without a position.
constexpr int kColPosicion = 0, kColLote = 1, kColUnidad = 2, kColDisponible = 3, kColCantidad = 4;

}  // namespace

FrmLoteyPosicion::FrmLoteyPosicion(const Contexto& ctx, Servicios& servicios)
    : DialogoLotes(
          "FrmLoteyPosicion", "Posiciones", "&Aceptar",
          {"Llenar las demas celdas con el valor de las seleccionadas",
           "Blanquear las Celdas a partir de la celda seleccionada", "Proponer Automaticamente"},
          ctx, servicios) {
  Ctrl("Toolbar1").ButtonClick = [this](int i) { Toolbar1_ButtonClick(i); };
  PoliticaEditorCeldas p;
  // CANT. is the one column that opens an editor, so what the load wrote in the other columns
  // cannot be typed over.
  p.Editable = [](int, int col) { return col == kColCantidad; };
  p.Propiedades = [](Control& e, int col) {
    // This DataField is what CampoValida tests to know that it has a quantity before it.
    e.SetDataField(col == kColCantidad ? "Cantidad" : "");
    e.SetMaxLength(col == kColCantidad ? 0 : 25);
    e.SetTag("");
  };
  p.Valida = [this](Control& e) { return CampoValida(e); };
  p.Mueve = [this](int tecla) { Mueve(tecla); };
  Edicion(std::move(p));
}

double FrmLoteyPosicion::Numero(int fila, int col) const {
  return gUtil().TextoADoble(Recorta(Grid1().TextMatrix(fila, col)));
}

// The public variables must be set before this call. The steps run in a fixed order: the header
// must exist before rows are appended after it, and the widths come last because they are measured
// from the loaded texts.
void FrmLoteyPosicion::CargaDatos() {
  // Derived here on each load, so a value the caller put in EsPosicionYLote is overwritten.
  EsPosicionYLote = EsPosicion && EsLote;
  if (EsPosicionYLote) {
    SetCaption("Posiciones y Lotes (Deposito: " + Deposito + ")");
  } else if (EsPosicion) {
    SetCaption("Posiciones (Deposito: " + Deposito + ")");
  } else if (EsLote) {
    SetCaption("Números de Lote (Deposito: " + Deposito + ")");
  }
  Ctrl("lblArticulo").SetCaption(NombrePropio(ArticuloDescripcion));
  Ejecuta("InicializaGrid", [&] { InicializaGrid(); });
  Ejecuta("VerificaAnteriores", [&] { VerificaAnteriores(); });
  Grilla& g = Grid1();
  if (g.Rows() > 1) {
    g.SetRow(g.Rows() - 1);
    g.SetCol(kColCantidad);
  }
  Ejecuta("AjustaAnchoColumnas", [&] { AjustaAnchos(Grid1()); });
}

void FrmLoteyPosicion::InicializaGrid() {
  Grilla& g = Grid1();
  g.Clear();
  g.SetCols(5);
  // Without positions the grid gets its five columns but no header; VerificaAnteriores likewise
  // adds no rows.
  if (!EsPosicion) return;
  g.SetRows(1);
  g.SetTextMatrix(0, kColPosicion, "POSICION");
  // The header of a column that is to stay hidden must be blank, and its cells too: AjustaAnchos
  // leaves a column without text at its width, here 0, but would widen it again for a single
  // character.
  g.SetTextMatrix(0, kColLote, EsPosicionYLote ? "LOTE" : "");
  g.SetTextMatrix(0, kColUnidad, "UNIDAD");
  g.SetTextMatrix(0, kColDisponible, EsEntrada ? "" : "DISPONIBLE");
  g.SetTextMatrix(0, kColCantidad, "CANT.");
  g.SetColAlignment(kColPosicion, 3).SetColAlignment(kColLote, 3);
  if (!EsPosicionYLote) g.SetColWidth(kColLote, 0);
  // Goods coming in take no balance: a position holds what it is given.
  if (EsEntrada) g.SetColWidth(kColDisponible, 0);
}

// Sets convertido on both outcomes: the converted balance, or 0 when it returns false. The row
// loaders ignore the result and rely on that 0 to offer nothing.
bool FrmLoteyPosicion::Convierte(const std::string& unidad, double saldo, const std::string& donde,
                                 double& convertido) {
  std::string destino = IUNIDAD;
  const std::string desde = Recorta(unidad);
  // A balance with a blank unit is taken as being in the line's unit already and passes unchanged.
  if (desde.empty() || IgualesSinCaso(desde, Recorta(destino))) {
    convertido = saldo;
    return true;
  }
  std::string operador, segunda = destino;
  double coeficiente = 0;
  bool sinUnidad = false;
  // A coefficient of 0 is treated like a missing equivalence.
  if (!Stock::IdArticuloTieneEquivalencias(Articulo, desde, operador, segunda, coeficiente,
                                           sinUnidad) ||
      coeficiente == 0) {
    convertido = 0;
    Rechaza("El saldo de " + donde + " está en la unidad " + desde +
            ", que no tiene equivalencia con la unidad " + Recorta(segunda) + " del artículo " +
            Recorta(Articulo) + ": no se lo ofrece");
    return false;
  }
  convertido = Stock::CantidadEnUnidadEquivalente(Articulo, destino, saldo, desde);
  return true;
}

// Appends the rows for the direction of the goods, then fills CANT. from the earlier lists or from
// a proposal. The rows must come first, since the earlier quantities are placed by searching the
// grid.
void FrmLoteyPosicion::VerificaAnteriores() {
  Grilla& g = Grid1();
  // Reset on each load, because the deposit row is not added every time and an old index would
  // point at an ordinary position.
  filaDeposito_ = 0;
  std::vector<std::string> posiciones, cantidades, lotes;
  if (EsConsultaDePosicionLote)
    ClsCmnCptes::DescomponePosicionCantidadLote(PosicionesAnteriores, LotesAnteriores, posiciones,
                                                cantidades, lotes);
  if (!EsPosicion) return;
  if (EsEntrada) {
    PosicionesDelDeposito();
  } else if (!PosicionesConSaldo()) {
    // When the balances cannot be read, nothing is restored or proposed.
    return;
  }

  if (!EsConsultaDePosicionLote) {
    // Goods coming in: the operator says where each unit goes.
    if (!EsEntrada) ProponeAutomaticamente();
    return;
  }
  // The earlier distribution, each quantity in the row of its position (and lot).
  for (size_t i = 0; i + 1 < posiciones.size(); ++i) {
    const std::string& posicion = posiciones[i];
    const std::string lote = i < lotes.size() ? lotes[i] : std::string();
    int fila = 0;
    if (Recorta(posicion).empty()) {
      // An empty position stands for the deposit row. If there is none, filaDeposito_ is 0 and the
      // entry is passed over.
      fila = filaDeposito_;
    } else {
      for (int f = 1; f < g.Rows() && fila == 0; ++f) {
        // The deposit row shows a caption in the position column, not a position code, so it must
        // not take part in the match.
        if (f == filaDeposito_) continue;
        if (!IgualesSinCaso(Recorta(g.TextMatrix(f, kColPosicion)), Recorta(posicion))) continue;
        // With lots the same position can fill several rows, so the lot must match as well.
        if (EsPosicionYLote && !IgualesSinCaso(Recorta(g.TextMatrix(f, kColLote)), Recorta(lote)))
          continue;
        fila = f;
      }
    }
    // Row 0 is the header, which lets 0 mean that no row matched; such an entry is left out of the
    // grid.
    if (fila > 0)
      g.SetTextMatrix(fila, kColCantidad,
                      Regional::TextoDoble(gUtil().TextoADoble(Recorta(cantidades[i]))));
  }
}

bool FrmLoteyPosicion::PosicionesConSaldo() {
  Grilla& g = Grid1();
  const std::string deposito = DB_Dll::SQLValue(gUtil().CompletaCodigo(Recorta(Deposito), 4));
  const std::string articulo = DB_Dll::SQLValue(gUtil().CompletaCodigo(Recorta(Articulo), 25));
  // The row order set by this query matters beyond display: the proposal takes stock from the top
  // down, so lower lot numbers go first, then positions by ordeningreso.
  const std::string columnas =
      EsPosicionYLote
          ? "SELECT AC_SALDOSLAYOUT.idposicion,AC_SALDOSLAYOUT.nrolote,"
            "AC_SALDOSLAYOUT.idunidadbase, isnull(AC_SALDOSLAYOUT.saldo,0) as disponible "
          : "SELECT AC_SALDOSLAYOUT.idposicion,AC_SALDOSLAYOUT.idunidadbase, "
            "isnull(AC_SALDOSLAYOUT.saldo,0) as disponible ";
  const std::string sql =
      columnas +
      "FROM AC_SALDOSLAYOUT, ma_posiciones WHERE  "
      "ac_saldoslayout.iddeposito=ma_posiciones.iddeposito and "
      "ac_saldoslayout.idposicion=ma_posiciones.idposicion and  ac_saldoslayout.IDDEPOSITO=" +
      deposito + " and ac_saldoslayout.idarticulo=" + articulo +
      " and ac_saldoslayout.saldo > 0 order by "
      "ac_saldoslayout.nrolote,ma_posiciones.ordeningreso,ac_saldoslayout.idposicion  ";
  Recordset rs;
  ctx_.Db().AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  if (rs.State() == ad::StateClosed) return false;
  for (; !rs.Eof(); rs.MoveNext()) {
    const std::string posicion = Recorta(gUtil().NuloATexto(rs("idposicion").Value()));
    const std::string lote =
        EsPosicionYLote ? Recorta(gUtil().NuloATexto(rs("nrolote").Value())) : std::string();
    double disponible = 0;
    // The result is not needed: after a failed conversion disponible is 0 and the row is still
    // listed.
    Convierte(gUtil().NuloATexto(rs("idunidadbase").Value()),
              gUtil().TextoADoble(gUtil().NuloATexto(rs("disponible").Value())),
              "la posición " + posicion, disponible);
    const int f = g.Rows();
    g.SetRows(f + 1);
    g.SetTextMatrix(f, kColPosicion, posicion);
    g.SetTextMatrix(f, kColLote, lote);
    g.SetTextMatrix(f, kColUnidad, IUNIDAD);
    g.SetTextMatrix(f, kColDisponible, Regional::TextoDoble(disponible));
    g.SetTextMatrix(f, kColCantidad, "0");
  }
  ctx_.Db().CierraRecordset(rs);

  // The balance the deposit holds without a position, in every unit and
  // lot, converted into the line's unit.
  ctx_.Db().AbrirRecordset(
      "SELECT IdUnidadBase, (ISNULL(SALDO,0)) AS SALDO FROM AC_SALDOSLAYOUT WHERE IDDEPOSITO=" +
          deposito + " AND IDARTICULO=" + articulo + " and idposicion is null",
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  // The deposit row is added when the query returns at least one record, even if the total is zero
  // or negative, as this query does not filter on the balance.
  if (rs.State() != ad::StateClosed && !rs.Eof()) {
    double total = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
      double convertido = 0;
      Convierte(gUtil().NuloATexto(rs("IdUnidadBase").Value()),
                gUtil().TextoADoble(gUtil().NuloATexto(rs("SALDO").Value())),
                "el depósito sin posición", convertido);
      // Balances in different units can be added only after conversion; one that cannot be
      // converted adds 0.
      total += convertido;
    }
    // Taken before the grid grows, the row count is the index of the new last row.
    filaDeposito_ = g.Rows();
    g.SetRows(filaDeposito_ + 1);
    g.SetTextMatrix(filaDeposito_, kColPosicion, "DEPOSITO " + Deposito);
    g.SetTextMatrix(filaDeposito_, kColDisponible, Regional::TextoDoble(total));
    g.SetTextMatrix(filaDeposito_, kColCantidad, "0");
  }
  ctx_.Db().CierraRecordset(rs);
  return true;
}

// DISPONIBLE is left blank in these rows, which keeps that column hidden when the widths are
// adjusted.
void FrmLoteyPosicion::PosicionesDelDeposito() {
  Grilla& g = Grid1();
  Recordset rs;
  ctx_.Db().AbrirRecordset("SELECT IdPosicion FROM MA_POSICIONES WHERE IDDEPOSITO = " +
                               DB_Dll::SQLValue(gUtil().CompletaCodigo(Recorta(Deposito), 4)) +
                               " ORDER BY ordeningreso, IdPosicion",
                           rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  if (rs.State() == ad::StateClosed) return;
  for (; !rs.Eof(); rs.MoveNext()) {
    const int f = g.Rows();
    g.SetRows(f + 1);
    g.SetTextMatrix(f, kColPosicion, Recorta(gUtil().NuloATexto(rs("IdPosicion").Value())));
    g.SetTextMatrix(f, kColUnidad, IUNIDAD);
    g.SetTextMatrix(f, kColCantidad, "0");
  }
  ctx_.Db().CierraRecordset(rs);
}

// Spreads Cantidad1 over the rows from the top, filling each up to its DISPONIBLE. With 10 to
// place and 4, 3 and 8 available, the rows get 4, 3 and 3. What does not fit anywhere stays
// unplaced. It expects CANT. to start at 0 in each row.
void FrmLoteyPosicion::ProponeAutomaticamente() {
  Grilla& g = Grid1();
  double resto = Cantidad1;
  // Goods coming in, asked for a proposal: all of it into the first position.
  if (g.Rows() == 2 || (EsEntrada && g.Rows() > 1)) {
    // A lone data row takes the whole quantity without a look at DISPONIBLE; on outgoing goods the
    // acceptance makes that comparison.
    g.SetTextMatrix(1, kColCantidad, Regional::TextoDoble(Cantidad1));
    return;
  }
  for (int f = 1; f < g.Rows() && resto > 0; ++f) {
    // The deposit row's balance can be below zero, and a negative quantity must not be proposed.
    const double disponible = std::max(0.0, Numero(f, kColDisponible));
    const double tomado = Numero(f, kColCantidad);
    if (resto + tomado <= disponible) {
      g.SetTextMatrix(f, kColCantidad, Regional::TextoDoble(resto + tomado));
      resto = 0;
    } else {
      g.SetTextMatrix(f, kColCantidad, Regional::TextoDoble(disponible));
      double suma = 0;
      SumaFilas(-1, suma);
      // The rest is recomputed from the whole grid, so quantities already standing in later rows
      // count as placed.
      resto = Cantidad1 - suma;
    }
  }
}

// Starts at row 1 to skip the header. Suma is set to 0 first, so the caller's earlier value does
// not matter.
void FrmLoteyPosicion::SumaFilas(int MenosCual, double& Suma) const {
  const Grilla& g = Grid1();
  Suma = 0;
  if (g.Cols() <= kColCantidad) return;
  for (int f = 1; f < g.Rows(); ++f)
    if (f != MenosCual) Suma += Numero(f, kColCantidad);
}

bool FrmLoteyPosicion::ValidaCantidadCantidadPedida() const {
  double suma = 0;
  SumaFilas(-1, suma);
  return MismaCantidad(suma, Cantidad1);
}

std::string FrmLoteyPosicion::MotivoCantidad(const std::string& texto, int fila) const {
  // Blank text is made a missing value here, so it gets the same message as text that is no
  // number.
  const std::optional<double> v = Recorta(texto).empty() ? std::nullopt : Regional::LeeDoble(texto);
  if (!v) return "La Cantidad informada no es un número válido";
  if (*v < 0) return "La Cantidad no puede ser Menor a Cero";
  if (EsEntrada) return {};
  // The margin absorbs rounding in converted balances: with 3 available, 3,00004 is taken and
  // 3,0001 is refused.
  if (*v > Numero(fila, kColDisponible) + 0.00005) return "No hay disponible para esa posicion";
  return {};
}

bool FrmLoteyPosicion::CampoValida(Control& editor) {
  HayErrorCampo = false;
  Grilla& g = Grid1();
  const std::string texto = Recorta(editor.Text());
  if (!IgualesSinCaso(editor.DataField(), "Cantidad")) {
    if (g.Row() == 1) {
      g.SetText(texto);
      CompletaTodoIgual();
    }
    return true;
  }
  const std::string motivo = MotivoCantidad(texto, g.Row());
  if (motivo.empty()) return true;
  HayErrorCampo = true;
  Rechaza(motivo);
  return false;
}

// Copies the unit of the first data row into the rows whose unit is blank; units already present
// are kept.
void FrmLoteyPosicion::CompletaTodoIgual() {
  Grilla& g = Grid1();
  if (g.Rows() < 2 || g.Cols() <= kColUnidad) return;
  const std::string v = Recorta(g.TextMatrix(1, kColUnidad));
  for (int f = 1; f < g.Rows(); ++f)
    if (Recorta(g.TextMatrix(f, kColUnidad)).empty()) g.SetTextMatrix(f, kColUnidad, v);
}

void FrmLoteyPosicion::CmdAceptar_Click() {
  // Text still in the open editor must be settled first, because the checks below read the cells.
  if (!Editor().ConfirmaPendiente()) return;
  Grilla& g = Grid1();
  // Every quantity against what its row has, also those the toolbar wrote.
  for (int f = 1; f < g.Rows() && g.Cols() > kColCantidad; ++f) {
    const std::string t = Recorta(g.TextMatrix(f, kColCantidad));
    // Nothing taken from a row is never too much, even from a balance
    // below zero.
    if (t.empty() || Regional::LeeDoble(t) == 0.0) continue;
    const std::string motivo = MotivoCantidad(t, f);
    if (motivo.empty()) continue;
    Rechaza(motivo + " (" + Recorta(g.TextMatrix(f, kColPosicion)) + ")");
    return;
  }
  // Goods coming in must match exactly and leave here otherwise, so the shortfall handling further
  // down concerns outgoing goods alone.
  if (EsEntrada && !ValidaCantidadCantidadPedida()) {
    // Every unit coming in names its position: none is left over, and no
    // more is placed than the line brings.
    double suma = 0;
    SumaFilas(-1, suma);
    Rechaza(suma < Cantidad1 ? "Debe informar la Posición de cada unidad: faltan " +
                                   Regional::TextoDoble(Cantidad1 - suma) + " de " +
                                   Regional::TextoDoble(Cantidad1)
                             : "La suma de cantidades informadas (" + Regional::TextoDoble(suma) +
                                   ") es Mayor a la cantidad de la línea (" +
                                   Regional::TextoDoble(Cantidad1) + ")");
    return;
  }
  if (!ValidaCantidadCantidadPedida()) {
    double suma = 0;
    SumaFilas(-1, suma);
    // A false result ends the acceptance with the dialog still open and the lists untouched.
    if (!AjustaSuma(suma, Cantidad1, MostrarForm,
                    "La suma de cantidades informadas es Menor a la cantidad solicitada "))
      return;
  }
  if (EsPosicion) {
    // Both lists grow by one element for each row kept, even when the lot is blank, so the element
    // at a given place in one belongs to the same place in the other.
    std::string posiciones = "|", lotes = "|";
    for (int f = 1; f < g.Rows(); ++f) {
      const std::string q = Recorta(g.TextMatrix(f, kColCantidad));
      if (q.empty() || q == "0") continue;
      // The deposit row is written with an empty position instead of its caption;
      // VerificaAnteriores maps that back to the deposit row.
      const std::string posicion =
          f == filaDeposito_ ? std::string() : Recorta(g.TextMatrix(f, kColPosicion));
      posiciones += posicion + "*" + q + "|";
      lotes += Recorta(g.TextMatrix(f, kColLote)) + "|";
    }
    Posiciones = posiciones;
    Lotes = EsPosicionYLote ? lotes : std::string();
  }
  // Reached only after all checks have passed; a cancel hides the dialog without setting this
  // flag.
  aceptado_ = true;
  Hide();
}

void FrmLoteyPosicion::CmdCancelar_Click() {
  Posiciones.clear();
  Lotes.clear();
  Hide();
}

// Enter and Up end in CANT. again through the last line, so the operator can type down the column.
// Enter on the last row moves on to the accept button.
void FrmLoteyPosicion::Mueve(int tecla) {
  Grilla& g = Grid1();
  const int ultima = g.Rows() - 1;
  if (tecla == tecla::Enter) {
    if (g.Row() < ultima) {
      g.SetRow(g.Row() + 1);
    } else {
      SetFocus(Ctrl("CmdAceptar"));
    }
  } else if (tecla == tecla::Up) {
    if (g.Row() > 1) g.SetRow(g.Row() - 1);
  } else if (tecla == tecla::Down) {
    // Down goes to the position column of the next row, which opens no
    // editor until the operator comes back to CANT.
    if (g.Row() < ultima) g.SetRow(g.Row() + 1).SetCol(kColPosicion);
    return;
  }
  g.SetCol(kColCantidad);
}

void FrmLoteyPosicion::Toolbar1_ButtonClick(int indice) {
  Grilla& g = Grid1();
  if (g.Cols() <= kColCantidad) return;
  if (indice == 3) {
    // The proposal adds to what a row already holds, so old quantities must be cleared before it
    // runs.
    for (int f = 1; f < g.Rows(); ++f) g.SetTextMatrix(f, kColCantidad, "0");
    ProponeAutomaticamente();
    if (g.Rows() > 1) {
      g.SetRow(g.Rows() - 1);
      g.SetCol(kColCantidad);
    }
    return;
  }
  // Filling and blanking work only from the CANT. column.
  if (g.Col() != kColCantidad || (indice != 1 && indice != 2)) return;
  const std::string v = indice == 1 ? Recorta(g.Text()) : std::string("0");
  // The current row keeps its value and only the rows below change. The copied text is not
  // compared with their DISPONIBLE here; CmdAceptar_Click does that.
  for (int f = g.Row() + 1; f < g.Rows(); ++f) g.SetTextMatrix(f, kColCantidad, v);
}
