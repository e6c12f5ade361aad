// Whether the statements a piece of the program runs read the tables that
// grow with the shop (articles, accounts, vouchers and their lines, entries,
// stock) through an index or by key. The statements are the ones SQLite is
// given (after the data layer rewrote them), collected while a
// `RegistroSentencias` lives; each is asked for its plan afterwards.
//
// A plan can say SEARCH and still read every row (MAX of a column without an
// index), so each statement is also run again, with the values it was run
// with, on the database as it is and on the same database with every growing
// table grown by rows that match nothing; a statement whose virtual-machine
// steps grow with those rows reads the tables it should not. Both runs are
// rolled back.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace prueba {

// Whether the rows of `tabla` grow with the shop's catalogue and sales.
bool CreceConLaTienda(std::string tabla);

class RegistroSentencias {
 public:
  explicit RegistroSentencias(sqlite3* h);
  ~RegistroSentencias();
  RegistroSentencias(const RegistroSentencias&) = delete;
  RegistroSentencias& operator=(const RegistroSentencias&) = delete;

  // Stops collecting (the destructor does it too; the checks below do it first).
  void Detener() const;
  const std::set<std::string>& Sentencias() const { return sentencias_; }
  // Each collected statement whose plan scans a growing table, with its
  // scans, and each whose steps grow with the growing tables (see
  // PasosQueCrecen); empty when none does.
  std::string RecorridosDeTablasQueCrecen() const;
  // Each collected statement whose virtual-machine steps (or full-scan steps)
  // grow when the growing tables that hold rows take `filas` more rows that
  // match nothing, with both counts; empty when none grows. The database is
  // left as it was.
  std::string PasosQueCrecen(int filas = 2000) const;
  // The same measure with the database grown by `historia` instead: the
  // statements that add `filas` rows of a shop's history which do match what
  // the measured statements look for (an article's lines on a year of other
  // vouchers), where rows that match nothing leave the steps of a statement
  // that reads them all alone.
  std::string PasosQueCrecenCon(const std::string& historia, int filas) const;

 private:
  // Each collected statement whose steps grow by more than `margen` when
  // `crecer` has grown the database (`como` says how, in the report).
  std::string Compara(const std::function<bool(std::string& error)>& crecer, long margen,
                      const std::string& como) const;
  static int Anota(unsigned tipo, void* contexto, void* p, void*);
  sqlite3* h_;
  mutable bool activo_ = true;
  std::set<std::string> sentencias_;
  // The last run of each statement, with its values written in.
  std::map<std::string, std::string> conValores_;
};

}  // namespace prueba
