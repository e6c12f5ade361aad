// Totals and payment screen timings, on a 500-line voucher:
//   - the totals class opening the totals and payment screen for it and the
//     operator accepting it at once, which takes the cash means offered for
//     the whole amount as the one payment line: target under 50 ms of CPU;
//   - the totals computation alone (the same voucher totalled without any
//     screen), against which the screen's cost is given as a ratio.
// Both read the demo settings from a SQLite database through the session's
// main connection, as the program does.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/reporte_tiempos.h"
#include "bench/sesion_bench.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/host_sin_pantalla.h"
#include "session/globales.h"
#include "voucher/cls_totales.h"
#include "voucher/lineas_comprobante.h"

namespace {

constexpr int kLineas = 500;

// The three detail tables of a voucher of 500 article lines at mixed rates.
struct Comprobante {
  Comprobante() {
    using namespace ColArticulos;
    const char* const tasas[] = {"21", "10,5", "27", "21"};
    for (int i = 1; i <= kLineas; ++i) {
      articulos.AgregaLinea({{IdArticulo, "B" + std::to_string(10000 + i)},
                             {Cantidad, std::to_string(1 + i % 3)},
                             {PorcDto, i % 5 == 0 ? "10" : ""},
                             {Importe, std::to_string(120 + i) + ",5"},
                             {Exento, "0"},
                             {Importe_S_IVA, std::to_string(100 + i) + ",25"},
                             {AlicIVA, tasas[i % 4]}});
    }
  }
  LineasComprobante servicios = LineasComprobante::Servicios();
  LineasComprobante articulos = LineasComprobante::Articulos();
  LineasComprobante otros = LineasComprobante::OtrosConceptos();
};

AjustesTotales Ajustes() {
  AjustesTotales a;
  a.PIVA = "21";
  a.PIVARec = "10,5";
  a.CondIvaEmpresa = "1";
  return a;
}

void Totaliza(clsTotales& t, Comprobante& c, bool pantalla) {
  bool manual = false;
  t.Totalizar(&c.servicios, &c.articulos, &c.otros, "   1", "A", false, false, false, pantalla,
              "NOENVIADO", "", !pantalla, "", "", manual, "FC", "0001", false);
}

void BM_PantallaTotales500(benchmark::State& state) {
  Comprobante c;
  HostSinPantalla host;
  for (auto _ : state) {
    clsTotales t(Ajustes());
    t.FabricaPantalla = FrmMvTrakosTotales::Fabrica();
    host.AlMostrarModal("FrmMvTrakosTotales", [](Formulario& f) { f.PulsaTecla(tecla::F2); });
    Totaliza(t, c, true);
    if (!t.Aceptar || !t.mTienePagos)
      state.SkipWithError("the screen was not accepted with a line");
    benchmark::DoNotOptimize(t.mTotalCobrado);
  }
}

void BM_SoloTotales500(benchmark::State& state) {
  Comprobante c;
  for (auto _ : state) {
    clsTotales t(Ajustes());
    Totaliza(t, c, false);
    benchmark::DoNotOptimize(t.mTotal);
  }
}

BENCHMARK(BM_PantallaTotales500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoloTotales500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The demo database with gDB open on it.
  SesionBench base("payment", [] {
    SesionBench::Opciones o;
    o.inicia = false;
    return o;
  }());
  gCantidadDecimales = "2";
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  const double pantalla = reporte.CpuMs("BM_PantallaTotales500");
  const double solo = reporte.CpuMs("BM_SoloTotales500");
  std::printf(
      "Pantalla de totales de un comprobante de %d líneas, aceptada con un pago en efectivo: "
      "%.3f ms de CPU (objetivo < 50 ms)\n",
      kLineas, pantalla);
  if (solo > 0)
    std::printf(
        "Totales solos del mismo comprobante: %.3f ms de CPU; la pantalla cuesta %.1f veces\n",
        solo, pantalla / solo);
  benchmark::Shutdown();
  return 0;
}
