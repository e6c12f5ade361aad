// Whether the statements a piece of the program runs read the tables that
// grow with the shop (articles, accounts, vouchers and their lines, entries,
// stock) through an index or by key. The statements are the ones SQLite is
// given (after the data layer rewrote them), collected while a
// `RegistroSentencias` lives; each is asked for its plan afterwards.
#pragma once

#include <sqlite3.h>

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

  // Stops collecting (the destructor does it too).
  void Detener();
  const std::set<std::string>& Sentencias() const { return sentencias_; }
  // Each collected statement whose plan scans a growing table, with its
  // scans; empty when none does.
  std::string RecorridosDeTablasQueCrecen() const;

 private:
  static int Anota(unsigned tipo, void* contexto, void* p, void*);
  sqlite3* h_;
  bool activo_ = true;
  std::set<std::string> sentencias_;
};

}  // namespace prueba
