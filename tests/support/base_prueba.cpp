// Test databases; see base_prueba.h.
#include "support/base_prueba.h"

#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "platform/error_info.h"
#include "support/plantillas_esquema.h"

namespace {

// The templates of this program (see plantillas_esquema.h), each looked up
// on first use.
struct Plantillas {
  PlantillasEsquema almacen = PlantillasEsquema::DelPrograma();
  // Paths found so far: index 0 for the plain template, 1 for the demo one. An empty string means
  // not looked up yet.
  std::string archivo[2];

  const std::string& De(bool demo) {
    std::string& a = archivo[demo ? 1 : 0];
    if (a.empty()) a = almacen.Archivo(demo);
    return a;
  }
  void Olvida(bool demo) { archivo[demo ? 1 : 0].clear(); }
};

// One instance is shared by the whole process and built on the first call, so later tests reuse
// the paths already found.
Plantillas& LasPlantillas() {
  static Plantillas p;
  return p;
}

}  // namespace

std::string BasePrueba::Copiar(const CarpetaTemporal& carpeta, bool demo, std::string_view nombre) {
  const std::string destino = carpeta.Archivo(nombre);
  std::error_code ec;
  std::filesystem::copy_file(LasPlantillas().De(demo), destino,
                             std::filesystem::copy_options::overwrite_existing, ec);
  // The first copy reports failure through ec to allow this second try. The copy below takes no
  // error code, so a second failure throws.
  if (ec) {
    // A newer build of this program, running meanwhile, replaced the
    // template with its own: this process builds its own again.
    LasPlantillas().Olvida(demo);
    std::filesystem::copy_file(LasPlantillas().De(demo), destino,
                               std::filesystem::copy_options::overwrite_existing);
  }
  return destino;
}

std::string BasePrueba::TextoConexion(const std::string& archivo) {
  return "Provider=SQLite;Data Source=" + archivo + ";";
}

void BasePrueba::EjecutaEnMotor(const std::string& archivo, const std::string& sql) {
  sqlite3* bd = nullptr;
  // A failed ASSERT returns from this function only; the caller goes on unless it checks for the
  // failure.
  ASSERT_EQ(sqlite3_open(archivo.c_str(), &bd), SQLITE_OK);
  // Lets the statement wait up to five seconds for a lock held by another connection, such as cnn,
  // before it fails.
  sqlite3_busy_timeout(bd, 5000);
  EXPECT_EQ(sqlite3_exec(bd, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(bd);
  sqlite3_close(bd);
}

// A fixture that overrides SetUp must call this one before using archivo or cnn.
void PruebaConBase::SetUp() {
  archivo = BasePrueba::Copiar(carpeta, ConDemo());
  cnn.Open(BasePrueba::TextoConexion(archivo));
}

Recordset PruebaConBase::Ejecutar(std::string_view sql, long* afectados) {
  try {
    return cnn.Execute(sql, afectados);
  } catch (const ErrorEjecucion& e) {
    // The error becomes a test failure that does not stop the test, and the caller gets a
    // recordset that was never opened.
    ADD_FAILURE() << "Falló \"" << sql << "\": " << e.Info().Number << " " << e.what();
    return Recordset();
  }
}

Variant PruebaConBase::Valor(std::string_view sql) {
  Recordset rs = Ejecutar(sql);
  // State is checked before Eof to cover that unopened recordset. A failed query and one without
  // rows both give an empty Variant.
  if (rs.State() != ad::StateOpen || rs.Eof()) return Variant();
  return rs(0L).Value();
}
