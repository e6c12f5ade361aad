// Sales screen timings on the demo database, with the operator signed in:
//   - opening the screen (its start-up: settings, voucher types, grids, a
//     blank voucher, the point of sale, the first activation that takes the
//     final consumer): target under 100 ms;
//   - the reset for a new voucher after a save or a cancel: target under 100 ms.
// Both are also given as a ratio against a raw SQLite read of the voucher-type
// list of the same database (what the screen cannot do with less).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/reporte_tiempos.h"
#include "data/db_dll.h"
#include "data/funciones_sqlite.h"
#include "data/schema_builder.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/prompter_guion.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/principalpdv.h"

namespace {

struct Sesion {
  Sesion() {
    carpeta =
        std::filesystem::temp_directory_path() / ("pdv_bench_sales_" + std::to_string(getpid()));
    std::filesystem::create_directories(carpeta);
    setenv("PDV_HOME", carpeta.c_str(), 1);
    setenv("TMPDIR", carpeta.c_str(), 1);
    archivo = (carpeta / "pdv_demo.db").string();
    std::string error;
    if (!SchemaBuilder().Crear(archivo, true, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
    std::string conexion;
    if (!ModGlobal::InicializaSistema(
            false, PrincipalPDV::LineaConexion("(local)", archivo, "DEMO", "demo"), conexion, 3)) {
      std::fprintf(stderr, "no se pudo iniciar la sesión sobre %s\n", archivo.c_str());
      std::exit(1);
    }
    PrincipalPDV::ArmaParametrosConexion();
    sqlite3_open(archivo.c_str(), &crudo);
    FuncionesSqlite::Registrar(crudo, nullptr);
  }
  ~Sesion() {
    sqlite3_close(crudo);
    gDB().gCnn.Close();
    std::error_code ec;
    std::filesystem::remove_all(carpeta, ec);
  }
  std::filesystem::path carpeta;
  std::string archivo;
  sqlite3* crudo = nullptr;
  HostSinPantalla host;
};

Sesion& LaSesion() {
  static Sesion s;
  return s;
}

void LecturaDeTiposSQLite(benchmark::State& state) {
  sqlite3* db = LaSesion().crudo;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT CODIGO, LETRAS FROM V_TA_CPTE", -1, &st, nullptr);
  for (auto _ : state) {
    int filas = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
      ++filas;
    }
    sqlite3_reset(st);
    benchmark::DoNotOptimize(filas);
  }
  sqlite3_finalize(st);
}
BENCHMARK(LecturaDeTiposSQLite)->Unit(benchmark::kMicrosecond);

void AbrePantalla(benchmark::State& state) {
  LaSesion();
  for (auto _ : state) {
    FrmMvTrakos f;
    f.Show(false);
    benchmark::DoNotOptimize(f.CodigoPantalla());
  }
}
BENCHMARK(AbrePantalla)->Unit(benchmark::kMillisecond);

void NuevoComprobante(benchmark::State& state) {
  LaSesion();
  FrmMvTrakos f;
  f.Show(false);
  for (auto _ : state) {
    f.Inicializa();
    f.DetalleAplicacion();
  }
}
BENCHMARK(NuevoComprobante)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  LaSesion();
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  std::printf(
      "Apertura de la pantalla de ventas: %.2f ms (objetivo < 100 ms), %.0fx una lectura "
      "SQLite de los tipos de comprobante\n",
      reporte.Us("AbrePantalla") / 1e3, reporte.Relacion("AbrePantalla", "LecturaDeTiposSQLite"));
  std::printf(
      "Nuevo comprobante (Inicializa): %.2f ms (objetivo < 100 ms), %.0fx una lectura SQLite "
      "de los tipos de comprobante\n",
      reporte.Us("NuevoComprobante") / 1e3,
      reporte.Relacion("NuevoComprobante", "LecturaDeTiposSQLite"));
  benchmark::Shutdown();
  return 0;
}
