// Fixtures of the DB_Dll tests; see prueba_dbdll.h.
#include "support/prueba_dbdll.h"

#include <cstdlib>
#include <memory>

#include "data/sqlite_backend.h"
#include "data/texto_sql.h"
#include "platform/rutas.h"

namespace {

class BackendDePrueba final : public Backend {
 public:
  bool Abrir(const ParametrosConexion& p) override {
    EstadoBackendPrueba& e = EstadoPrueba();
    e.usuario = p.usuario;
    e.clave = p.clave;
    cortada_ = false;
    if (e.aperturasFallidas > 0) {
      --e.aperturasFallidas;
      errores_.Clear();
      ErrorProveedor f = ErrorNativo(17, "El servidor SQL no existe o se ha denegado el acceso.");
      f.Number = ado::Falla;
      errores_.Agregar(f);
      return false;
    }
    ParametrosConexion archivo = p;  // the database names the file, in any case
    archivo.baseDatos = BuscaSinCaso(p.baseDatos);
    bool ok = interno_.Abrir(archivo);
    errores_ = interno_.Errores();
    if (ok) ++e.aperturas;
    return ok;
  }
  void Cerrar() override { interno_.Cerrar(); }
  bool Abierto() const override { return !cortada_ && interno_.Abierto(); }
  bool Ejecutar(std::string_view lote, ResultadoLote& r, const OpcionesLote& o) override {
    EstadoBackendPrueba& e = EstadoPrueba();
    e.lotes.emplace_back(lote);
    if (e.saltear > 0) {
      --e.saltear;
    } else if (e.fallos > 0) {
      --e.fallos;
      errores_.Clear();
      for (int i = 0; i < e.erroresPorFallo; ++i) {
        ErrorProveedor f = ErrorNativo(e.nativo, "Falla provocada " + std::to_string(i + 1));
        if (e.numero != 0) f.Number = e.numero;
        errores_.Agregar(f);
      }
      if (e.corta) cortada_ = true;
      return false;
    }
    bool ok = interno_.Ejecutar(lote, r, o);
    errores_ = interno_.Errores();
    return ok;
  }
  bool EjecutarPropio(std::string_view sql, std::span<const Variant> parametros,
                      long long* afectados, ResultadoConsulta* filas) override {
    bool ok = interno_.EjecutarPropio(sql, parametros, afectados, filas);
    errores_ = interno_.Errores();
    return ok;
  }
  bool IniciarTransaccion() override { return Copia(interno_.IniciarTransaccion()); }
  bool ConfirmarTransaccion() override { return Copia(interno_.ConfirmarTransaccion()); }
  bool DeshacerTransaccion() override { return Copia(interno_.DeshacerTransaccion()); }
  int NivelTransaccion() const override { return interno_.NivelTransaccion(); }
  Variant UltimaIdentidad() override { return interno_.UltimaIdentidad(); }
  void TiempoEspera(int segundos) override { interno_.TiempoEspera(segundos); }
  bool Tablas(std::vector<InfoTabla>& out) override { return Copia(interno_.Tablas(out)); }
  bool Columnas(std::string_view tabla, std::vector<InfoColumna>& out) override {
    return Copia(interno_.Columnas(tabla, out));
  }
  std::string NombreBase() const override { return interno_.NombreBase(); }

 private:
  bool Copia(bool ok) {
    errores_ = interno_.Errores();
    return ok;
  }
  SqliteBackend interno_;
  bool cortada_ = false;
};

// The server "PRUEBA", or any text with "Prueba=1" (an Oracle text, for instance).
bool AceptaPrueba(const ParametrosConexion& p) {
  return MayusculasAscii(p.servidor) == "PRUEBA" || p.Valor("Prueba") == "1";
}

std::unique_ptr<Backend> FabricaPrueba(const ParametrosConexion&) {
  return std::make_unique<BackendDePrueba>();
}

}  // namespace

EstadoBackendPrueba& EstadoPrueba() {
  static EstadoBackendPrueba e;
  return e;
}

void RegistraBackendPrueba() {
  // Backends registered later (the ODBC one, by its tests) are tried first:
  // register again whenever another one would take the test's texts.
  auto b = CrearBackend(ParametrosConexion::Leer("PROVIDER=SQLOLEDB;Server=PRUEBA;"));
  if (!dynamic_cast<BackendDePrueba*>(b.get())) RegistrarBackend(&AceptaPrueba, &FabricaPrueba);
}

void PruebaDbDll::SetUp() {
  PruebaConBase::SetUp();
  RegistraBackendPrueba();
  EstadoPrueba() = {};
  setenv("PDV_HOME", carpeta.Ruta().c_str(), 1);
  DB_Dll::ArchivoErrores(carpeta.Archivo("QKERR.LOG"));
  DB_Dll::FijaSalidaAplicacion([this] { ++salidas; });
  db.gServidor = "PRUEBA";
  db.gDBName = archivo;
  db.gUsuario = "sa";
  db.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(db.gOpenFlag);
  EstadoPrueba().lotes.clear();
}

void PruebaDbDll::TearDown() {
  DB_Dll::FijaSalidaAplicacion(nullptr);
  DB_Dll::ArchivoErrores(Variant(std::string()));
  unsetenv("PDV_HOME");
  EXPECT_TRUE(op.SinPendientes()) << op.Pendientes() << " respuestas sin usar";
}

std::vector<std::string> PruebaDbDll::Lotes() {
  std::vector<std::string> l;
  l.swap(EstadoPrueba().lotes);
  return l;
}

std::string PruebaDbDll::UltimoLote() {
  return EstadoPrueba().lotes.empty() ? std::string() : EstadoPrueba().lotes.back();
}

long PruebaDbDll::Filas(const std::string& tabla) {
  return static_cast<long>(Valor("SELECT COUNT(*) FROM " + tabla).ComoEntero());
}
