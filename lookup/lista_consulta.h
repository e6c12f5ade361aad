// The rows of a look-up list as the list window keeps them: columns with
// captions and widths, rows with a text (first column), sub-items (further
// columns), a check mark, a text colour and weight and a small picture, one
// selected row, and sorting by a column. The list window (Lib_FrmCons3)
// works on this model and shows it on its grid; tests read it directly.
//
// Positions follow the list control the callers index: rows are numbered from 1 in
// list order (Index), columns from 1; sub-item k is column k + 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FilaConsulta {
  std::string Text;
  std::vector<std::string> SubItems;  // SubItems[0] is sub-item 1 (column 2)
  bool Checked = false;
  long ForeColor = -1;  // BGR; -1: the list's own colour
  bool Bold = false;
  std::string Icono;  // key of the row's small picture ("" none)
  // Upper-case copies of the cells, kept for the incremental search.
  std::vector<std::string> claves;
};

struct ColumnaConsulta {
  std::string Text;
  int Width = 1440;  // twips
};

class ListaConsulta {
 public:
  static constexpr int kAscendente = 0, kDescendente = 1;

  std::vector<ColumnaConsulta>& ColumnHeaders() { return columnas_; }
  const std::vector<ColumnaConsulta>& ColumnHeaders() const { return columnas_; }
  void AgregaColumna(std::string texto, int ancho);
  void QuitaColumnas() { columnas_.clear(); }

  int Count() const { return static_cast<int>(filas_.size()); }
  // Row `indice` (1-based).
  FilaConsulta& Item(int indice);
  const FilaConsulta& Item(int indice) const;
  // Adds a row at the end, or in sort order while the list is sorted;
  // returns its index.
  int Agrega(FilaConsulta fila);
  void Limpia();

  // The cell of row `indice` in column `columna` (1: Text, k: sub-item k - 1);
  // "" when the row has no such cell.
  const std::string& Celda(int indice, int columna) const;
  void FijaCelda(int indice, int columna, const std::string& texto);

  // The selected row (0 when none) and the first row shown.
  int SelectedItem() const { return seleccionado_; }
  void Selecciona(int indice);
  void EnsureVisible(int indice);
  int TopIndex() const { return primera_; }
  // Rows the screen shows at once (for EnsureVisible).
  void FilasVisibles(int n) { visibles_ = n < 1 ? 1 : n; }

  bool CheckBoxes = false;
  bool Sorted() const { return ordenada_; }
  int SortKey() const { return clave_orden_; }  // 0: first column
  int SortOrder() const { return orden_; }
  void FijaOrden(bool ordenada, int clave, int orden);
  // Sorts by SortKey and SortOrder (texts without regard to case, stable).
  void Ordena();

  // The first row, in list order, whose cell (the text for `columna` <= 0,
  // else sub-item `columna`) begins with `valor`, both trimmed, without
  // regard to case; 0 when none. A search in the column's index (built on
  // the first search after the rows changed, or by PreparaBusqueda), not a
  // walk over the rows.
  int Busca(int columna, std::string_view valor) const;
  // Builds the search index of a column now (the list window does it when
  // the list has loaded, so the operator's first key does not wait for it).
  void PreparaBusqueda(int columna) const;

 private:
  // A column's search index: the rows (0-based positions) in the order of
  // the column's upper-case keys, and a tree of the smallest position over
  // ranges of that order (the first row in list order among those with a
  // prefix is the smallest position of one range).
  struct IndiceBusqueda {
    bool hecho = false;
    std::vector<uint32_t> orden;
    std::vector<uint32_t> minimo;  // 2n nodes; leaf n + i holds orden[i]
  };
  static void Claves(FilaConsulta& f);
  bool Antes(const FilaConsulta& a, const FilaConsulta& b) const;
  const std::string& Clave(size_t fila, size_t columna) const;
  const IndiceBusqueda& Indice(size_t columna) const;
  void Cambiaron() { indices_.clear(); }

  std::vector<ColumnaConsulta> columnas_;
  std::vector<FilaConsulta> filas_;
  int seleccionado_ = 0;
  int primera_ = 1;
  int visibles_ = 20;
  bool ordenada_ = false;
  int clave_orden_ = 0;
  int orden_ = kAscendente;
  mutable std::vector<IndiceBusqueda> indices_;  // by column; dropped when rows change
};
