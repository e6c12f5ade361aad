// A fixture that keeps the texts the session sends to the database: the
// embedded engine, reached on the server "ANOTA", with every batch it runs
// written down first. Tests of routines whose statement texts are part of
// their contract open the main connection on it and read Lotes().
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/backend.h"
#include "data/db_dll.h"
#include "data/sqlite_backend.h"
#include "platform/encoding.h"
#include "platform/rutas.h"

namespace prueba {

// The batches run on connections to "ANOTA", in order.
inline std::vector<std::string>& LotesAnotados() {
  static std::vector<std::string> lotes;
  return lotes;
}

class BackendQueAnota final : public SqliteBackend {
 public:
  bool Abrir(const ParametrosConexion& p) override {
    ParametrosConexion archivo = p;  // the database names the file
    archivo.baseDatos = BuscaSinCaso(p.baseDatos);
    return SqliteBackend::Abrir(archivo);
  }
  bool Ejecutar(std::string_view lote, ResultadoLote& r, const OpcionesLote& o = {}) override {
    LotesAnotados().emplace_back(lote);
    return SqliteBackend::Ejecutar(lote, r, o);
  }
};

inline bool AceptaAnota(const ParametrosConexion& p) {
  return MayusculasUtf8(p.servidor) == "ANOTA";
}
inline std::unique_ptr<Backend> FabricaAnota(const ParametrosConexion&) {
  return std::make_unique<BackendQueAnota>();
}

// Opens `db` on the SQLite file `ruta` through the recording engine, with
// the list of batches emptied.
inline void AbreBaseAnotada(DB_Dll& db, const std::string& ruta, const std::string& usuario) {
  auto b = CrearBackend(ParametrosConexion::Leer("PROVIDER=SQLOLEDB;Server=ANOTA;"));
  if (!dynamic_cast<BackendQueAnota*>(b.get())) RegistrarBackend(&AceptaAnota, &FabricaAnota);
  db.gProveedor = DB_Dll::pSQLOLEDB();
  db.gServidor = "ANOTA";
  db.gDBName = ruta;
  db.gUsuario = usuario;
  db.gUserPassWord = "clave";
  db.OpenServerADODB(false, ad::UseClient, {}, true, false);
  LotesAnotados().clear();
}

// The batches that contain `parte`.
inline std::vector<std::string> LotesCon(std::string_view parte) {
  std::vector<std::string> r;
  for (const std::string& l : LotesAnotados())
    if (l.find(parte) != std::string::npos) r.push_back(l);
  return r;
}

}  // namespace prueba
