// The settings read on a connection; see memoria_configuracion.h.
#include "data/memoria_configuracion.h"

#include <sqlite3.h>

namespace {

void CambioConfiguracion(sqlite3_context* ctx, int, sqlite3_value**) {
  ++*static_cast<std::shared_ptr<long long>*>(sqlite3_user_data(ctx))->get();
  sqlite3_result_null(ctx);
}

void LiberaContador(void* p) { delete static_cast<std::shared_ptr<long long>*>(p); }

long long VersionDatos(sqlite3* h) {
  sqlite3_stmt* st = nullptr;
  long long v = -1;
  if (sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    v = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return v;
}

}  // namespace

bool MemoriaConfiguracion::Vigila(sqlite3* h, const std::string& tabla) {
  h_ = h;
  tabla_ = tabla;
  if (sqlite3_create_function_v2(h, "pdv_configuracion_cambiada", 0, SQLITE_UTF8,
                                 new std::shared_ptr<long long>(cambios_), CambioConfiguracion,
                                 nullptr, nullptr, LiberaContador) != SQLITE_OK)
    return false;
  std::string nombre;
  for (char c : tabla) nombre += c == '"' ? std::string("\"\"") : std::string(1, c);
  for (const char* que : {"INSERT", "UPDATE", "DELETE"}) {
    const std::string sql = std::string("DROP TRIGGER IF EXISTS temp.pdv_configuracion_") + que +
                            "; CREATE TEMP TRIGGER pdv_configuracion_" + que + " AFTER " + que +
                            " ON main.\"" + nombre +
                            "\" BEGIN SELECT pdv_configuracion_cambiada(); END;";
    if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  }
  return true;
}

bool MemoriaConfiguracion::Vigente(sqlite3* h, const std::string& tabla) {
  if (h == nullptr) {
    entradas_.clear();
    h_ = nullptr;
    return false;
  }
  if (sqlite3_get_autocommit(h) == 0) {
    // Inside a transaction (a voucher's save reads its settings there) the
    // memory serves, and learns, while it holds what this transaction sees:
    // nobody committed since it was checked (the transaction's data version
    // is the one it was checked at) and this connection changed no setting,
    // which could still be undone.
    return h == h_ && tabla == tabla_ && version_ >= 0 && *cambios_ == cambiosVistos_ &&
           VersionDatos(h) == version_;
  }
  if (h != h_ || tabla != tabla_) {
    entradas_.clear();
    version_ = -1;
    cambiosVistos_ = *cambios_;
    if (!Vigila(h, tabla)) {
      h_ = nullptr;
      return false;
    }
  }
  const long long version = VersionDatos(h);
  if (version < 0) return false;
  if (version != version_ || *cambios_ != cambiosVistos_) {
    entradas_.clear();
    version_ = version;
    cambiosVistos_ = *cambios_;
  }
  return true;
}

const MemoriaConfiguracion::Entrada* MemoriaConfiguracion::Busca(const std::string& clave) const {
  const auto e = entradas_.find(clave);
  return e == entradas_.end() ? nullptr : &e->second;
}

void MemoriaConfiguracion::Guarda(const std::string& clave, Entrada e) {
  entradas_[clave] = std::move(e);
}
