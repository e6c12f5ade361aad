// Test databases; see base_prueba.h.
#include "support/base_prueba.h"

#include <filesystem>
#include <memory>

#include "data/schema_builder.h"
#include "platform/error_info.h"

namespace {

// The templates of this program, built on first use, removed at exit.
struct Plantillas {
  CarpetaTemporal carpeta{"pdv-esquema"};
  std::string archivo[2];

  const std::string& De(bool demo) {
    std::string& a = archivo[demo ? 1 : 0];
    if (a.empty()) {
      const std::string destino = carpeta.Archivo(demo ? "demo.db" : "vacia.db");
      std::string error;
      if (!SchemaBuilder().Crear(destino, demo, error))
        throw std::runtime_error("no se pudo construir la base de prueba: " + error);
      a = destino;
    }
    return a;
  }
};

Plantillas& LasPlantillas() {
  static Plantillas p;
  return p;
}

}  // namespace

std::string BasePrueba::Copiar(const CarpetaTemporal& carpeta, bool demo, std::string_view nombre) {
  const std::string destino = carpeta.Archivo(nombre);
  std::filesystem::copy_file(LasPlantillas().De(demo), destino, std::filesystem::copy_options::overwrite_existing);
  return destino;
}

std::string BasePrueba::TextoConexion(const std::string& archivo) {
  return "Provider=SQLite;Data Source=" + archivo + ";";
}

void PruebaConBase::SetUp() {
  archivo = BasePrueba::Copiar(carpeta, ConDemo());
  cnn.Open(BasePrueba::TextoConexion(archivo));
}

Recordset PruebaConBase::Ejecutar(std::string_view sql, long* afectados) {
  try {
    return cnn.Execute(sql, afectados);
  } catch (const ErrorEjecucion& e) {
    ADD_FAILURE() << "Falló \"" << sql << "\": " << e.Info().Number << " " << e.what();
    return Recordset();
  }
}

Variant PruebaConBase::Valor(std::string_view sql) {
  Recordset rs = Ejecutar(sql);
  if (rs.State() != ad::StateOpen || rs.Eof()) return Variant();
  return rs(0L).Value();
}
