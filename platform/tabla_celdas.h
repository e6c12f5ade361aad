// TablaCeldas: rows and columns of text cells with a current row, as the
// voucher's detail lines are read and written by the modules that know no
// screens (totals, pricing, the save, the stock writers).
//
// Row 0 holds the column titles and the lines are rows 1 to Rows() - 1, as on
// the screen's grids, so a line number means the same row everywhere. The
// form runtime's grid (platform/forms/grilla.h) is one such table, so a
// screen hands its grid over as it is; a module without a screen, or a test,
// uses the plain table of the voucher (voucher/lineas_comprobante.h).
//
// A row or column outside the table raises ErrorEjecucion (381 for a cell).
#pragma once

#include <memory>
#include <string>

class TablaCeldas {
 public:
  virtual ~TablaCeldas() = default;

  virtual int Rows() const = 0;
  virtual int Cols() const = 0;
  // The current row: the line the operator stands on.
  virtual int Row() const = 0;
  virtual const std::string& TextMatrix(int fila, int col) const = 0;
  virtual TablaCeldas& SetTextMatrix(int fila, int col, const std::string& texto) = 0;
  // A number that changes whenever row `fila`'s cells change (a text
  // written, the columns or the contents cleared) and moves with the row
  // when rows are added or removed above it; a copy of the table has its
  // rows' numbers. 0: the table keeps none, and a reader works the row out
  // again each time. A reader that keeps what it worked out of
  // a row may keep it while the row's number stays and the table is of the
  // same lineage (platform/memoria_filas.h).
  virtual unsigned long long SelloFila(int fila) const {
    (void)fila;
    return 0;
  }

  // Each table numbers its own rows, so stamps mean something only within
  // one lineage: a table made, copied or assigned starts a lineage of its
  // own. A reader holds the lineage weakly; a table made later at the same
  // address, or this one after an assignment, is never taken for it.
  std::weak_ptr<const char> Linaje() const { return linaje_; }
  bool EsDelLinaje(const std::weak_ptr<const char>& linaje) const {
    return !linaje.owner_before(linaje_) && !linaje_.owner_before(linaje);
  }

 protected:
  // A stamp this table has not given before: above every row's present
  // stamp, copies included (a copy continues from the count it was made
  // with, in its own lineage).
  unsigned long long NuevoSello() { return ++ultimo_; }

  TablaCeldas() = default;
  TablaCeldas(const TablaCeldas& otra) : ultimo_(otra.ultimo_) {}
  TablaCeldas& operator=(const TablaCeldas& otra) {
    if (this != &otra) {
      ultimo_ = otra.ultimo_;
      linaje_ = std::make_shared<const char>('\0');
    }
    return *this;
  }

 private:
  std::shared_ptr<const char> linaje_ = std::make_shared<const char>('\0');
  unsigned long long ultimo_ = 0;
};
