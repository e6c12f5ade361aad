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

#include <atomic>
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
  // a row may keep it while the row's number stays (platform/memoria_filas.h).
  virtual unsigned long long SelloFila(int fila) const {
    (void)fila;
    return 0;
  }

 protected:
  // A row stamp never given before in this program: every table draws from
  // one count, so a reader that kept a table's rows and meets another table
  // where that one was (or the same table after an assignment) finds no
  // stamp of the old rows.
  static unsigned long long NuevoSello() {
    static std::atomic<unsigned long long> ultimo{0};
    return ++ultimo;
  }

  TablaCeldas() = default;
  TablaCeldas(const TablaCeldas&) = default;
  TablaCeldas& operator=(const TablaCeldas&) = default;
};
