/*
 * Stores the cells as a vector of rows, with a parallel vector holding one stamp a row. A change
 * of text renews the stamp of its row, so stamps follow content. Whatever adds rows must call
 * Sella afterwards to keep both vectors the same length.
 */
#include "voucher/lineas_comprobante.h"

#include "platform/error_info.h"

LineasComprobante::LineasComprobante(int columnas) : cols_(columnas) {
  if (columnas < 1) throw ErrorEjecucion(30010, "Valor de columna no válido");
  celdas_.emplace_back(static_cast<size_t>(cols_));
  Sella(0);
}

void LineasComprobante::Sella(int desde) {
  sellos_.resize(celdas_.size());
  // Rows before `desde` keep their stamps, so appending a line does not mark the earlier ones as
  // changed.
  for (size_t f = static_cast<size_t>(desde); f < sellos_.size(); ++f) sellos_[f] = NuevoSello();
}

unsigned long long LineasComprobante::SelloFila(int fila) const {
  CompruebaCelda(fila, 0);
  return sellos_[static_cast<size_t>(fila)];
}

LineasComprobante LineasComprobante::Copia(const TablaCeldas& origen) {
  LineasComprobante t(origen.Cols());
  // At least one row is made, so the title row exists even when the source has none.
  t.celdas_.resize(static_cast<size_t>(origen.Rows() > 0 ? origen.Rows() : 1),
                   std::vector<std::string>(static_cast<size_t>(t.cols_)));
  for (int f = 0; f < origen.Rows(); ++f)
    for (int c = 0; c < t.cols_; ++c) t.celdas_[f][c] = origen.TextMatrix(f, c);
  t.Sella(0);
  // Set directly, because SetRow would throw for row 1 of a table that has only its title row.
  t.fila_ = origen.Row();
  return t;
}

void LineasComprobante::CompruebaCelda(int fila, int col) const {
  if (fila < 0 || fila >= Rows() || col < 0 || col >= cols_)
    throw ErrorEjecucion(381, "Subíndice fuera del intervalo");
}

LineasComprobante& LineasComprobante::SetRow(int fila) {
  if (fila < 0 || fila >= Rows()) throw ErrorEjecucion(30009, "Valor de fila no válido");
  fila_ = fila;
  return *this;
}

const std::string& LineasComprobante::TextMatrix(int fila, int col) const {
  CompruebaCelda(fila, col);
  return celdas_[fila][col];
}

LineasComprobante& LineasComprobante::SetTextMatrix(int fila, int col, const std::string& texto) {
  CompruebaCelda(fila, col);
  // Writing the text already there leaves the stamp alone, so the row does not count as changed.
  if (celdas_[fila][col] == texto) return *this;
  celdas_[fila][col] = texto;
  sellos_[static_cast<size_t>(fila)] = NuevoSello();
  return *this;
}

int LineasComprobante::AgregaLinea(std::initializer_list<std::pair<int, std::string>> celdas) {
  celdas_.emplace_back(static_cast<size_t>(cols_));
  const int fila = Rows() - 1;
  // Must come before the cells are filled, since SetTextMatrix writes the stamp of this row.
  Sella(fila);
  for (const auto& [col, texto] : celdas) SetTextMatrix(fila, col, texto);
  return fila;
}
