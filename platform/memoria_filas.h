// MemoriaFilas: what a reader worked out of each row of one table of cells,
// kept while the row's stamp (TablaCeldas::SelloFila) stays, so that a pass
// over every line after one line changed works out that line alone and takes
// the others as they were. A table that keeps no stamps is worked out again
// at every pass; another table, a table of another lineage at the same
// address, or Olvida, starts afresh.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/tabla_celdas.h"

template <class T>
class MemoriaFilas {
 public:
  // The value of row `fila` of `tabla`: the one kept for the row's present
  // stamp, else what `calcula()` returns, kept. A `calcula` that throws
  // keeps nothing. The reference lasts until the next call.
  template <class F>
  const T& Valor(const TablaCeldas& tabla, int fila, F&& calcula) {
    if (&tabla != tabla_ || !tabla.EsDelLinaje(linaje_)) {
      Olvida();
      tabla_ = &tabla;
      linaje_ = tabla.Linaje();
    }
    const unsigned long long sello = tabla.SelloFila(fila);
    if (sello == 0) {
      suelto_ = calcula();
      return suelto_;
    }
    const auto i = static_cast<size_t>(fila);
    if (i >= filas_.size()) filas_.resize(i + 1);
    Fila& f = filas_[i];
    if (f.sello != sello) {
      f.sello = 0;
      f.valor = calcula();
      f.sello = sello;
    }
    return f.valor;
  }
  void Olvida() {
    tabla_ = nullptr;
    linaje_.reset();
    filas_.clear();
  }

 private:
  struct Fila {
    unsigned long long sello = 0;
    T valor{};
  };
  const TablaCeldas* tabla_ = nullptr;
  std::weak_ptr<const char> linaje_;
  std::vector<Fila> filas_;
  T suelto_{};
};
