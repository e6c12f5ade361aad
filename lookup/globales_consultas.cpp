// Session values of the look-ups; see globales_consultas.h.
#include "lookup/globales_consultas.h"

#include <memory>
#include <optional>

#include "data/db_dll.h"
#include "lookup/lib_clscons3.h"
#include "platform/encoding.h"
#include "platform/rutas.h"

std::string gTipoEAN;
std::string gDecimalesEAN = "2";
bool gSaldosDesdeCentral = false;

DB_Dll& gDBConsultas() {
  static DB_Dll db;
  return db;
}

namespace {
std::unique_ptr<Lib_ClsCons3>& Consultas() {
  static std::unique_ptr<Lib_ClsCons3> c;
  return c;
}
std::optional<RolConsultas>& RolFijado() {
  static std::optional<RolConsultas> r;
  return r;
}
}  // namespace

Lib_ClsCons3& gConsultas() {
  if (!Consultas()) Consultas() = std::make_unique<Lib_ClsCons3>();
  return *Consultas();
}

void LiberaConsultas() { Consultas().reset(); }

RolConsultas RolPrograma() {
  if (RolFijado()) return *RolFijado();
  // Told by the executable's name, which does not change while the program
  // runs: read once (every article code resolution asks).
  static const RolConsultas rol = [] {
    // Executable names of the suite's programs that share this module.
    const std::string nombre = NombrePrograma();
    for (const char* n : {"pdv-articulos", "ArticulosAlta"})
      if (IgualesSinCaso(nombre, n)) return RolConsultas::MantenimientoArticulos;
    for (const char* n : {"pdv-ventas", "pdv-ventas-comandas", "pdv-ventas-mayorista", "pdv-remitos"})
      if (IgualesSinCaso(nombre, n)) return RolConsultas::VentasHermano;
    return RolConsultas::PuntoDeVenta;
  }();
  return rol;
}

void FijaRolPrograma(RolConsultas rol) { RolFijado() = rol; }
void LiberaRolPrograma() { RolFijado().reset(); }
