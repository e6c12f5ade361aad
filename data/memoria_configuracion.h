// The settings a connection to the embedded file has read, kept for the
// session so the settings table is not asked again and again for the same
// key (session/configuracion.cpp reads and writes through it; the SQLite
// backend holds one). It is dropped when a setting is written through the
// session, when the settings table changes by any statement of the
// connection (temporary triggers count the changes) and when another
// connection commits anything (SQLite's data version). Inside a transaction
// it serves only while that transaction changed no setting (what it changed
// may still be undone) and sees nothing newer than the memory.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

struct sqlite3;

class MemoriaConfiguracion {
 public:
  struct Entrada {
    std::string valor, aux;
  };
  // Whether the memory may serve a read of table `tabla` on the connection
  // `h` now; drops what it kept when what it kept may have changed.
  bool Vigente(sqlite3* h, const std::string& tabla);
  // The value kept for a key (upper case, without blanks around), or nullptr.
  const Entrada* Busca(const std::string& clave) const;
  void Guarda(const std::string& clave, Entrada e);
  void Olvida() { entradas_.clear(); }

 private:
  bool Vigila(sqlite3* h, const std::string& tabla);

  std::unordered_map<std::string, Entrada> entradas_;
  sqlite3* h_ = nullptr;
  std::string tabla_;
  long long version_ = -1;
  // Counted up by the settings table's temporary triggers.
  std::shared_ptr<long long> cambios_ = std::make_shared<long long>(0);
  long long cambiosVistos_ = 0;
};
