// The grid model with the fixed-rows-and-columns semantics.
#include "platform/forms/grilla.h"

#include <algorithm>

#include "platform/error_info.h"
#include "platform/forms/formulario.h"

namespace {

// Keeps the cells, the row and column attributes, the current cell and the selection of a grid in
// step, and tells the renderer and the form what changed. Size changes resize the parallel vectors
// together and pull the affected positions back into range. Row and column setters, clicks and
// keys all meet in CambiaActual, which raises the cell events in order. Single text writes go
// through SetTextMatrix, which advances version_ for the grid and the stamp of the row, so a
// reader can tell when to recompute; a colour, bold or alignment set on one cell changes neither.
[[noreturn]] void FilaNoValida() { throw ErrorEjecucion(30009, "Valor de fila no válido"); }
[[noreturn]] void ColumnaNoValida() { throw ErrorEjecucion(30010, "Valor de columna no válido"); }
[[noreturn]] void FueraDeIntervalo() { throw ErrorEjecucion(381, "Subíndice fuera del intervalo"); }

}  // namespace

Grilla::Grilla(Formulario* form, std::string nombre, int indice)
    : Control(form, TipoControl::Grid, std::move(nombre), indice),
      celdas_(2, std::vector<Celda>(2)),
      columnas_(2),
      filas_(2) {
  // A Fila starts with stamp 0, so the first two rows need real ones here, as rows added later do.
  Sella(0, Rows());
}

void Grilla::Sella(int desde, int hasta) {
  for (int r = desde; r < hasta; ++r) filas_[static_cast<size_t>(r)].sello = NuevoSello();
}

unsigned long long Grilla::SelloFila(int fila) const {
  CompruebaFila(fila);
  return filas_[static_cast<size_t>(fila)].sello;
}

void Grilla::CompruebaFila(int r) const {
  if (r < 0 || r >= Rows()) FilaNoValida();
}

void Grilla::CompruebaCol(int c) const {
  if (c < 0 || c >= cols_) ColumnaNoValida();
}

// Same bounds as the two checks above but another error number: on a grid of 5 rows SetRow(9)
// raises 30009 while TextMatrix(9, 0) raises 381.
void Grilla::CompruebaCelda(int r, int c) const {
  if (r < 0 || r >= Rows() || c < 0 || c >= cols_) FueraDeIntervalo();
}

// Pass false only when no cell text was lost or moved, as SetRows does when it grows the grid. The
// default also advances version_, which makes readers drop what they derived from the cells. The
// -1, -1 stands for no single cell.
void Grilla::Estructura(bool contenido) {
  if (contenido) ++version_;
  Notifica();
  form_->NotificaCelda(*this, -1, -1);
}

// ---- size ----------------------------------------------------------------

Grilla& Grilla::SetRows(int n) {
  if (n < fixed_rows_) FilaNoValida();
  if (n == Rows()) return *this;
  // Rows() is the size of celdas_, so the old count must be taken before the resize; it marks
  // where the new rows begin and whether the grid shrank.
  const int antes = Rows();
  celdas_.resize(n, std::vector<Celda>(cols_));
  filas_.resize(n);
  // Stamps only the added rows; when the grid shrinks the range is empty and the surviving rows
  // keep their stamps.
  Sella(antes, n);
  int ultima = std::max(0, n - 1);
  row_ = std::min(row_, ultima);
  row_sel_ = std::min(row_sel_, ultima);
  // The lower bound is itself capped by ultima because std::clamp needs low <= high. With 1 fixed
  // row, going from 5 rows to 1 gives ultima 0 and bounds 0..0, so top_row_ becomes 0.
  top_row_ = std::clamp(top_row_, std::min(fixed_rows_, ultima), ultima);
  Estructura(n < antes);
  return *this;
}

Grilla& Grilla::SetCols(int n) {
  if (n < fixed_cols_) ColumnaNoValida();
  if (n == cols_) return *this;
  cols_ = n;
  for (auto& fila : celdas_) fila.resize(n);
  // Every row gained or lost cells, so all of them get new stamps, unlike in SetRows.
  Sella(0, Rows());
  columnas_.resize(n);
  int ultima = std::max(0, n - 1);
  col_ = std::min(col_, ultima);
  col_sel_ = std::min(col_sel_, ultima);
  left_col_ = std::clamp(left_col_, std::min(fixed_cols_, ultima), ultima);
  Estructura();
  return *this;
}

Grilla& Grilla::SetFixedRows(int n) {
  if (n < 0 || n > Rows()) throw ErrorEjecucion(380, "El valor de la propiedad no es válido");
  fixed_rows_ = n;
  int ultima = std::max(0, Rows() - 1);
  // Moves the current cell out of the header without raising the cell events. n may equal Rows():
  // with 2 rows and n = 2 there is no free row, and the current one becomes min(2, 1) = 1.
  if (row_ < n) row_ = row_sel_ = std::min(n, ultima);
  top_row_ = std::clamp(top_row_, std::min(n, ultima), ultima);
  Estructura();
  return *this;
}

Grilla& Grilla::SetFixedCols(int n) {
  if (n < 0 || n > cols_) throw ErrorEjecucion(380, "El valor de la propiedad no es válido");
  fixed_cols_ = n;
  int ultima = std::max(0, cols_ - 1);
  if (col_ < n) col_ = col_sel_ = std::min(n, ultima);
  left_col_ = std::clamp(left_col_, std::min(n, ultima), ultima);
  Estructura();
  return *this;
}

// ---- current cell and selection ------------------------------------------

void Grilla::CambiaActual(int r, int c) {
  // Setting the cell that is already current raises no cell events, but still collapses a wider
  // selection onto it, with SelChange only if there was one.
  if (r == row_ && c == col_) {
    if (row_sel_ != r || col_sel_ != c) {
      row_sel_ = r;
      col_sel_ = c;
      Notifica();
      SelChange();
    }
    return;
  }
  // LeaveCell runs before the move, so its handler still reads the old cell through Row(), Col()
  // and Text(); the later events see the new one.
  LeaveCell();
  row_ = row_sel_ = r;
  col_ = col_sel_ = c;
  Notifica();
  EnterCell();
  RowColChange();
  SelChange();
}

// Fixed rows are accepted here, unlike in SeleccionaCelda. Going from (1, 1) to (3, 2) with SetRow
// and then SetCol is two moves, so LeaveCell and EnterCell are raised twice.
Grilla& Grilla::SetRow(int r) {
  CompruebaFila(r);
  CambiaActual(r, col_);
  return *this;
}

Grilla& Grilla::SetCol(int c) {
  CompruebaCol(c);
  CambiaActual(row_, c);
  return *this;
}

// Moves only the far end of the selection; the current cell stays, and SelChange is raised even
// when the value is the same.
Grilla& Grilla::SetRowSel(int r) {
  CompruebaFila(r);
  row_sel_ = r;
  Notifica();
  SelChange();
  return *this;
}

Grilla& Grilla::SetColSel(int c) {
  CompruebaCol(c);
  col_sel_ = c;
  Notifica();
  SelChange();
  return *this;
}

void Grilla::SeleccionaCelda(int fila, int col) {
  // A click on a header or outside the grid is ignored rather than raised as an error.
  if (fila < fixed_rows_ || col < fixed_cols_ || fila >= Rows() || col >= cols_) return;
  CambiaActual(fila, col);
}

// ---- cells ---------------------------------------------------------------

const std::string& Grilla::TextMatrix(int fila, int col) const {
  // The result refers to the grid's own storage: copy it before changing the columns or removing
  // rows.
  CompruebaCelda(fila, col);
  return celdas_[fila][col].texto;
}

Grilla& Grilla::SetTextMatrix(int fila, int col, const std::string& texto) {
  CompruebaCelda(fila, col);
  // Writing the same text leaves version, stamp and screen alone, so refilling a grid with equal
  // values costs its readers nothing.
  if (celdas_[fila][col].texto == texto) return *this;
  celdas_[fila][col].texto = texto;
  ++version_;
  Sella(fila, fila + 1);
  form_->NotificaCelda(*this, fila, col);
  return *this;
}

const std::string& Grilla::Text() const { return Actual().texto; }

Grilla& Grilla::SetText(const std::string& texto) { return SetTextMatrix(row_, col_, texto); }

Grilla::Celda& Grilla::Actual() {
  // The check is needed even for the grid's own position: with no rows left row_ is still 0, and
  // this raises 381 instead of indexing an empty vector.
  CompruebaCelda(row_, col_);
  return celdas_[row_][col_];
}

const Grilla::Celda& Grilla::Actual() const {
  CompruebaCelda(row_, col_);
  return celdas_[row_][col_];
}

long Grilla::CellBackColor() const { return Actual().fondo; }

// Formats redraw the cell but leave version_ and the row's stamp as they are, since those follow
// the content.
Grilla& Grilla::SetCellBackColor(long c) {
  Actual().fondo = c;
  form_->NotificaCelda(*this, row_, col_);
  return *this;
}

Grilla& Grilla::SetColoresCelda(int fila, int col, long fondo, long letra) {
  CompruebaCelda(fila, col);
  Celda& c = celdas_[static_cast<size_t>(fila)][static_cast<size_t>(col)];
  c.fondo = fondo;
  c.letra = letra;
  form_->NotificaCelda(*this, fila, col);
  return *this;
}

long Grilla::CellForeColor() const { return Actual().letra; }

Grilla& Grilla::SetCellForeColor(long c) {
  Actual().letra = c;
  form_->NotificaCelda(*this, row_, col_);
  return *this;
}

bool Grilla::CellFontBold() const { return Actual().negrita; }

Grilla& Grilla::SetCellFontBold(bool b) {
  Actual().negrita = b;
  form_->NotificaCelda(*this, row_, col_);
  return *this;
}

int Grilla::CellAlignment() const { return Actual().alineacion; }

Grilla& Grilla::SetCellAlignment(int a) {
  Actual().alineacion = a;
  form_->NotificaCelda(*this, row_, col_);
  return *this;
}

long Grilla::ColorFondoCelda(int fila, int col) const {
  CompruebaCelda(fila, col);
  return celdas_[fila][col].fondo;
}

long Grilla::ColorTextoCelda(int fila, int col) const {
  CompruebaCelda(fila, col);
  return celdas_[fila][col].letra;
}

bool Grilla::NegritaCelda(int fila, int col) const {
  CompruebaCelda(fila, col);
  return celdas_[fila][col].negrita;
}

int Grilla::AlineacionCelda(int fila, int col) const {
  CompruebaCelda(fila, col);
  int a = celdas_[fila][col].alineacion;
  // Any value from 0 up set on the cell wins, so an explicit 0 overrides a column set to 1; only a
  // negative one falls back to the column.
  return a >= 0 ? a : columnas_[col].alineacion;
}

Grilla& Grilla::SetBackColorFixed(long c) {
  back_color_fixed_ = c;
  Estructura();
  return *this;
}

// ---- columns and rows ----------------------------------------------------

int Grilla::ColWidth(int col) const {
  if (col < 0 || col >= cols_) FueraDeIntervalo();
  return columnas_[col].ancho < 0 ? kAnchoColumnaDefecto : columnas_[col].ancho;
}

Grilla& Grilla::SetColWidth(int col, int ancho) {
  if (col < 0 || col >= cols_) FueraDeIntervalo();
  // Any negative width is stored as -1, the default mark; 0 must survive as it is, because it
  // hides the column.
  columnas_[col].ancho = ancho < 0 ? -1 : ancho;
  Notifica();
  return *this;
}

int Grilla::RowHeight(int fila) const {
  if (fila < 0 || fila >= Rows()) FueraDeIntervalo();
  return filas_[fila].alto < 0 ? kAltoFilaDefecto : filas_[fila].alto;
}

Grilla& Grilla::SetRowHeight(int fila, int alto) {
  if (fila < 0 || fila >= Rows()) FueraDeIntervalo();
  filas_[fila].alto = alto < 0 ? -1 : alto;
  Notifica();
  return *this;
}

int Grilla::ColAlignment(int col) const {
  if (col < 0 || col >= cols_) FueraDeIntervalo();
  return columnas_[col].alineacion;
}

Grilla& Grilla::SetColAlignment(int col, int a) {
  if (col < 0 || col >= cols_) FueraDeIntervalo();
  columnas_[col].alineacion = a;
  Estructura();
  return *this;
}

long Grilla::RowData(int fila) const {
  if (fila < 0 || fila >= Rows()) FueraDeIntervalo();
  return filas_[fila].data;
}

Grilla& Grilla::SetRowData(int fila, long v) {
  if (fila < 0 || fila >= Rows()) FueraDeIntervalo();
  filas_[fila].data = v;
  return *this;
}

long Grilla::ColData(int col) const {
  if (col < 0 || col >= cols_) FueraDeIntervalo();
  return columnas_[col].data;
}

Grilla& Grilla::SetColData(int col, long v) {
  if (col < 0 || col >= cols_) FueraDeIntervalo();
  columnas_[col].data = v;
  return *this;
}

Grilla& Grilla::SetAllowUserResizing(bool v) {
  allow_user_resizing_ = v;
  Notifica();
  return *this;
}

Grilla& Grilla::SetTopRow(int r) {
  CompruebaFila(r);
  // The scrolling area cannot start inside the header: with 1 fixed row SetTopRow(0) gives 1. If
  // all 3 rows are fixed the floor is min(3, 2) = 2, still a valid row.
  top_row_ = std::max(r, std::min(fixed_rows_, Rows() - 1));
  Notifica();
  return *this;
}

Grilla& Grilla::SetLeftCol(int c) {
  CompruebaCol(c);
  left_col_ = std::max(c, std::min(fixed_cols_, cols_ - 1));
  Notifica();
  return *this;
}

int Grilla::ColPos(int col) const {
  if (col < 0 || col >= cols_) FueraDeIntervalo();
  int x = 0;
  // Fixed columns do not scroll, so their widths are added from the left edge whatever left_col_
  // is.
  for (int c = 0; c < std::min(col, fixed_cols_); ++c) x += ColWidth(c);
  if (col < fixed_cols_) return x;
  for (int c = left_col_; c < col; ++c) x += ColWidth(c);
  // At most one of these two loops runs. With widths of 960, 1 fixed column and left_col_ 3,
  // column 5 lies at 960 + 1920 = 2880 and column 1, scrolled off, at 960 - 1920 = -960.
  for (int c = col; c < left_col_; ++c) x -= ColWidth(c);
  return x;
}

int Grilla::RowPos(int fila) const {
  if (fila < 0 || fila >= Rows()) FueraDeIntervalo();
  int y = 0;
  for (int r = 0; r < std::min(fila, fixed_rows_); ++r) y += RowHeight(r);
  if (fila < fixed_rows_) return y;
  // Same scheme as ColPos: with heights of 240, 1 fixed row and top_row_ 4, row 6 is at 720 and
  // row 2 at -240.
  for (int r = top_row_; r < fila; ++r) y += RowHeight(r);
  for (int r = fila; r < top_row_; ++r) y -= RowHeight(r);
  return y;
}

// ---- adding and removing rows ----------------------------------------------

Grilla& Grilla::AddItem(const std::string& celdas, int indice) {
  if (indice == -1) indice = Rows();
  if (indice < 0 || indice > Rows()) FueraDeIntervalo();
  std::vector<Celda> fila(cols_);
  size_t desde = 0;
  // The row keeps exactly cols_ cells: with 3 columns "a", tab, "b" leaves the third empty, and a
  // fourth field is dropped.
  for (int c = 0; c < cols_; ++c) {
    size_t tab = celdas.find('\t', desde);
    fila[c].texto =
        celdas.substr(desde, tab == std::string::npos ? std::string::npos : tab - desde);
    if (tab == std::string::npos) break;
    desde = tab + 1;
  }
  celdas_.insert(celdas_.begin() + indice, std::move(fila));
  filas_.insert(filas_.begin() + indice, Fila{});
  // Only the new row is stamped; the rows pushed down carry their stamps with them in filas_.
  Sella(indice, indice + 1);
  Estructura();
  return *this;
}

Grilla& Grilla::RemoveItem(int indice) {
  if (indice < fixed_rows_ || indice >= Rows()) FueraDeIntervalo();
  // The range check comes first, so a header index gives 381 and only a valid free row can reach
  // 30015.
  if (Rows() - fixed_rows_ <= 1) {
    throw ErrorEjecucion(30015, "No se puede quitar la última fila no fija");
  }
  celdas_.erase(celdas_.begin() + indice);
  filas_.erase(filas_.begin() + indice);
  // At least one free row remains, so ultima >= fixed_rows_ and an upper limit alone keeps
  // top_row_ out of the header.
  int ultima = Rows() - 1;
  row_ = std::min(row_, ultima);
  row_sel_ = std::min(row_sel_, ultima);
  top_row_ = std::min(top_row_, ultima);
  Estructura();
  return *this;
}

Grilla& Grilla::Clear() {
  for (auto& fila : celdas_) {
    // Header cells are emptied too, and bold and alignment return to their defaults; row heights,
    // RowData and the current cell stay.
    for (auto& celda : fila) celda = Celda{};
  }
  Sella(0, Rows());
  Estructura();
  return *this;
}

Grilla& Grilla::SetRedraw(bool v) {
  redraw_ = v;
  // Turning it on sends a full notification, even if it was on already.
  if (v) Estructura();
  return *this;
}

// ---- keys ------------------------------------------------------------------

int Grilla::ColumnaVisible(int desde, int paso, int siNinguna) const {
  // Both bounds are tested on each step because paso may be 1 or -1; it must not be 0, or a hidden
  // starting column would never be left.
  for (int c = desde; c >= fixed_cols_ && c < cols_; c += paso) {
    if (ColWidth(c) != 0) return c;
  }
  return siNinguna;
}

void Grilla::AplicaTecla(int keyCode, int) {
  // Without a free row and column the limits below would place the current cell in the header.
  if (Rows() <= fixed_rows_ || cols_ <= fixed_cols_) return;
  int r = row_, c = col_;
  const int ultimaFila = Rows() - 1, ultimaCol = cols_ - 1;
  switch (keyCode) {
    case tecla::Up:
      r = std::max(fixed_rows_, r - 1);
      break;
    case tecla::Down:
      r = std::min(ultimaFila, r + 1);
      break;
    case tecla::Left:
      // The present column is the fallback, so Left stays put when only hidden columns remain on
      // that side.
      c = ColumnaVisible(c - 1, -1, c);
      break;
    case tecla::Right:
      c = ColumnaVisible(c + 1, 1, c);
      break;
    case tecla::Home:
      c = ColumnaVisible(fixed_cols_, 1, c);
      break;
    case tecla::End:
      c = ColumnaVisible(ultimaCol, -1, c);
      break;
    case tecla::PageUp:
      // A page is 10 rows: from row 7 with 1 fixed row, max(1, -3) gives row 1.
      r = std::max(fixed_rows_, r - 10);
      break;
    case tecla::PageDown:
      r = std::min(ultimaFila, r + 10);
      break;
    default:
      // Other keys must return here, since reaching CambiaActual would collapse the selection.
      return;
  }
  CambiaActual(r, c);
}
