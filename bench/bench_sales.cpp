// Sales screen timings on the demo database, with the operator signed in:
//   - opening the screen (its start-up: settings, voucher types, grids, a
//     blank voucher, the point of sale, the first activation that takes the
//     final consumer): target under 100 ms;
//   - the reset for a new voucher after a save or a cancel: target under 100 ms.
// Both are also given as a ratio against a raw SQLite read of the voucher-type
// list of the same database (what the screen cannot do with less).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench/reporte_tiempos.h"
#include "bench/sesion_bench.h"
#include "sales/frmmvtrakos.h"

namespace {

SesionBench& LaSesion() {
  static SesionBench s("sales");
  return s;
}

void LecturaDeTiposSQLite(benchmark::State& state) {
  sqlite3* db = LaSesion().Crudo();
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
