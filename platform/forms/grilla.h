// The grid of fixed rows and columns that the voucher, payment and look-up
// screens use, as a model: Rows x Cols cells of text, the first FixedRows rows
// and FixedCols columns being the fixed (header) ones, a current cell Row/Col
// with a selection up to RowSel/ColSel, per-cell colours, column widths and
// alignments, row heights, and the first visible rows and columns.
//
// Behaviour the screens rely on:
//   - Text, CellBackColor, CellForeColor, CellFontBold and CellAlignment
//     read and write the current cell;
//   - setting Row or Col resets RowSel/ColSel to them and raises LeaveCell,
//     EnterCell and RowColChange when the current cell changes;
//   - a colour of 0 means the grid's own colour;
//   - AddItem takes the cells of the new row separated by tabs;
//   - RemoveItem refuses to remove the last non-fixed row (30015);
//   - invalid rows raise 30009, invalid columns 30010, cells out of range 381.
// Sizes are twips; ColWidth -1 means the default width. A column of width 0
// is hidden: the arrows, Home and End pass over it.
//
// The grid is a table of cells (platform/tabla_celdas.h): modules without
// screens read and write a screen's lines through that interface.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/control.h"
#include "platform/tabla_celdas.h"

class Grilla : public Control, public TablaCeldas {
 public:
  static constexpr int kAnchoColumnaDefecto = 960;
  static constexpr int kAltoFilaDefecto = 240;

  Grilla(Formulario* form, std::string nombre, int indice);

  int Rows() const override { return static_cast<int>(celdas_.size()); }
  Grilla& SetRows(int n);
  int Cols() const override { return cols_; }
  Grilla& SetCols(int n);
  int FixedRows() const { return fixed_rows_; }
  Grilla& SetFixedRows(int n);
  int FixedCols() const { return fixed_cols_; }
  Grilla& SetFixedCols(int n);

  int Row() const override { return row_; }
  Grilla& SetRow(int r);
  int Col() const { return col_; }
  Grilla& SetCol(int c);
  int RowSel() const { return row_sel_; }
  Grilla& SetRowSel(int r);
  int ColSel() const { return col_sel_; }
  Grilla& SetColSel(int c);

  const std::string& TextMatrix(int fila, int col) const override;
  Grilla& SetTextMatrix(int fila, int col, const std::string& texto) override;
  // Counts up at every change of what the cells hold (a text, rows removed
  // or moved, columns, a clear; not empty rows added at the end): a reader
  // that skips empty rows may keep what it worked out of the cells until it
  // changes.
  unsigned long long Version() const { return version_; }
  unsigned long long SelloFila(int fila) const override;
  const std::string& Text() const override;
  Grilla& SetText(const std::string& texto) override;

  long CellBackColor() const;
  Grilla& SetCellBackColor(long c);
  long CellForeColor() const;
  Grilla& SetCellForeColor(long c);
  bool CellFontBold() const;
  Grilla& SetCellFontBold(bool b);
  int CellAlignment() const;  // -1: the column's
  Grilla& SetCellAlignment(int a);
  // Colours of one cell (0 = the grid's own); the setter leaves the current cell where it is.
  Grilla& SetColoresCelda(int fila, int col, long fondo, long letra);
  long ColorFondoCelda(int fila, int col) const;
  long ColorTextoCelda(int fila, int col) const;
  bool NegritaCelda(int fila, int col) const;
  int AlineacionCelda(int fila, int col) const;  // the cell's, else its column's

  long BackColorFixed() const { return back_color_fixed_; }
  Grilla& SetBackColorFixed(long c);

  int ColWidth(int col) const;  // the width in use (default when -1 was set)
  Grilla& SetColWidth(int col, int ancho);
  int RowHeight(int fila) const;
  Grilla& SetRowHeight(int fila, int alto);
  int ColAlignment(int col) const;  // 0 left, 1 right... (the flexAlign codes)
  Grilla& SetColAlignment(int col, int a);
  long RowData(int fila) const;
  Grilla& SetRowData(int fila, long v);
  long ColData(int col) const;
  Grilla& SetColData(int col, long v);

  // The operator may drag the column borders (the renderer reports the new
  // widths through SetColWidth). Off by default.
  bool AllowUserResizing() const { return allow_user_resizing_; }
  Grilla& SetAllowUserResizing(bool v);

  int TopRow() const { return top_row_; }
  Grilla& SetTopRow(int r);
  int LeftCol() const { return left_col_; }
  Grilla& SetLeftCol(int c);

  // Position of a column or row inside the grid, and of the current cell (twips).
  int ColPos(int col) const;
  int RowPos(int fila) const;
  int CellLeft() const { return ColPos(col_); }
  int CellTop() const { return RowPos(row_); }
  int CellWidth() const { return ColWidth(col_); }
  int CellHeight() const { return RowHeight(row_); }

  // Inserts a row at `indice` (at the end when -1) with the tab-separated cells.
  Grilla& AddItem(const std::string& celdas, int indice = -1);
  Grilla& RemoveItem(int indice);
  // Empties every cell (texts and cell colours); the layout stays.
  Grilla& Clear() override;
  bool Redraw() const { return redraw_; }
  Grilla& SetRedraw(bool v);

  // Grid events (Click, DblClick, keys and focus are the control's).
  Evento<> RowColChange;
  Evento<> EnterCell;
  Evento<> LeaveCell;
  Evento<> SelChange;
  // The operator clicked the title of column `col` (the single fixed row,
  // which the renderer shows as the table's header), as a list view's
  // column click: screens sort by it.
  Evento<int> ClickTitulo;

  // Arrows, Home, End, PageUp, PageDown move the current cell.
  void AplicaTecla(int keyCode, int shift) override;
  void AplicaCaracter(int) override {}
  // The operator clicked a cell: it becomes current (fixed cells do not).
  void SeleccionaCelda(int fila, int col);

 private:
  struct Celda {
    std::string texto;
    long fondo = 0, letra = 0;
    bool negrita = false;
    int alineacion = -1;
  };
  struct Columna {
    int ancho = -1;
    int alineacion = 0;
    long data = 0;
  };
  struct Fila {
    int alto = -1;
    long data = 0;
    unsigned long long sello = 0;  // see TablaCeldas::SelloFila
  };
  // The first column from `desde` in steps of `paso` that is not hidden;
  // `siNinguna` when there is none.
  int ColumnaVisible(int desde, int paso, int siNinguna) const;
  void CompruebaFila(int r) const;
  void CompruebaCol(int c) const;
  void CompruebaCelda(int r, int c) const;
  void CambiaActual(int r, int c);
  // Gives rows [desde, hasta) new stamps.
  void Sella(int desde, int hasta);
  void Estructura(bool contenido = true);  // tells the renderer the layout changed
  Celda& Actual();
  const Celda& Actual() const;

  std::vector<std::vector<Celda>> celdas_;
  std::vector<Columna> columnas_;
  std::vector<Fila> filas_;
  int cols_ = 2;
  int fixed_rows_ = 1, fixed_cols_ = 1;
  int row_ = 1, col_ = 1, row_sel_ = 1, col_sel_ = 1;
  int top_row_ = 1, left_col_ = 1;
  long back_color_fixed_ = color::FondoBoton;
  bool redraw_ = true;
  bool allow_user_resizing_ = false;
  unsigned long long version_ = 0;
};
