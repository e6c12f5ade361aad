// LineasComprobante: the plain table of a voucher's detail lines, one of the
// three detail grids without a screen: text cells addressed by row and by the
// named columns of voucher/columnas_grilla.h, with a current row.
//
// The totals, the pricing and the writers of the save and the stock read and
// write lines through TablaCeldas, so they take either the screen's grid as
// it is or this table: a module without a screen (a test, a program that
// stores a voucher it was given) builds the lines here, and a screen can hand
// a writer a copy of its grid taken at one moment (Copia).
//
// Row 0 holds the titles and the lines are rows 1 and up. A new table has the
// title row only and its current row is 1, as an empty grid's.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/tabla_celdas.h"
#include "voucher/columnas_grilla.h"

class LineasComprobante : public TablaCeldas {
 public:
  // A table of `columnas` columns with the title row only.
  explicit LineasComprobante(int columnas);
  // The three grids' tables with their full column count.
  static LineasComprobante Servicios() { return LineasComprobante(ColServicios::NumeroColumnas); }
  static LineasComprobante Articulos() { return LineasComprobante(ColArticulos::NumeroColumnas); }
  static LineasComprobante OtrosConceptos() {
    return LineasComprobante(ColOtrosConceptos::NumeroColumnas);
  }
  // Every cell and the current row of another table (a screen's grid).
  static LineasComprobante Copia(const TablaCeldas& origen);

  int Rows() const override { return static_cast<int>(celdas_.size()); }
  int Cols() const override { return cols_; }
  int Row() const override { return fila_; }
  LineasComprobante& SetRow(int fila);
  const std::string& TextMatrix(int fila, int col) const override;
  LineasComprobante& SetTextMatrix(int fila, int col, const std::string& texto) override;
  unsigned long long SelloFila(int fila) const override;

  // Appends a line with the given cells (column, text); the others stay
  // empty. Returns the line's row.
  int AgregaLinea(std::initializer_list<std::pair<int, std::string>> celdas = {});

 private:
  void CompruebaCelda(int fila, int col) const;
  // Rows from `desde` on get new stamps (the rows added get theirs).
  void Sella(int desde);

  int cols_;
  int fila_ = 1;
  std::vector<std::vector<std::string>> celdas_;
  std::vector<unsigned long long> sellos_;  // one a row
};
