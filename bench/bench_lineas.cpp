// Line entry on the sales screen over a 200,000-article catalogue: 500 lines
// scanned one after the other into the articles grid through the quick entry
// strip (bar codes and scale labels, with the "Cod.Barra" box ticked and
// not). Each line (resolve, fill, total, counts) should take under 10 ms of
// CPU time, and the 500th line cost no more than 1.5 times the first: nothing
// may walk the whole grid again for every line. The program prints, per
// run, the first line, the last, the slowest and the ratio (the mean of the
// last ten lines over the mean of the first ten, so one slow line does not
// decide).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <string>
#include <vector>

#include "bench/codigos_barra.h"
#include "bench/sesion_bench.h"
#include "lookup/globales_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"

namespace {

constexpr int kArticulos = 200000;
constexpr int kLineas = 500;

// The catalogue: kArticulos articles with bar codes, the first thousand weighed.
void CargaCatalogo(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, DescripAbrev, "
                     "IDUNIDAD, COSTO, PRECIO1, PRECIO2, PRECIO3, Moneda, TasaIVA, Exento, "
                     "Impuestos, codigobarra, idTipo, IdFamilia, SUSPENDIDO, PUNTOPEDIDO, "
                     "pesable) VALUES (?1, ?2, ?2, ?3, ?4, ?5, ?5, ?5, '1', 21, 0, 0, ?6, "
                     "'   1', '0101', 0, 0, ?7)",
                     -1, &st, nullptr);
  for (int i = 20000; i < 20000 + kArticulos; ++i) {
    const std::string clave = gUtil().CompletaCodigo(std::to_string(i), 25);
    const std::string barra = gUtil().CompletaCodigo(Barra(i), 25);
    const std::string desc = "ARTICULO DE PRUEBA " + std::to_string(i);
    const bool pesable = i < 20000 + 1000;
    sqlite3_bind_text(st, 1, clave.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, desc.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, pesable ? "KG" : "UN", -1, SQLITE_STATIC);
    sqlite3_bind_double(st, 4, 50 + i % 500);
    sqlite3_bind_double(st, 5, 100 + i % 1000);
    sqlite3_bind_text(st, 6, barra.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 7, pesable ? 1 : 0);
    if (sqlite3_step(st) != SQLITE_DONE)
      SesionBench::Falla(std::string("no se pudo cargar el catálogo: ") + sqlite3_errmsg(db));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  // The demo's final consumer buys from the general list: the catalogue is in it.
  char* error = nullptr;
  if (sqlite3_exec(db,
                   "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, "
                   "PRECIO1, PRECIO2, PRECIO3) SELECT '   1', 'V', IDARTICULO, COSTO, PRECIO1, "
                   "PRECIO2, PRECIO3 FROM V_MA_ARTICULOS WHERE IDARTICULO NOT IN (SELECT "
                   "IDARTICULO FROM VT_MA_PRECIOS_ARTICULOS WHERE IDLISTA = '   1' AND TIPOLISTA "
                   "= 'V')",
                   nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string texto = error ? error : "";
    sqlite3_free(error);
    SesionBench::Falla("no se pudo cargar la lista de precios: " + texto);
  }
}

// The demo operator signed in on the demo rows and the catalogue; scale
// labels of the shop's layout (check digit, five digits of article, price).
SesionBench& LaSesion() {
  static SesionBench s("lineas", [] {
    SesionBench::Opciones o;
    o.carga = CargaCatalogo;
    return o;
  }());
  UsaEtiquetasDeBalanza();
  return s;
}

// CPU time of this thread in milliseconds: what a line costs, whatever else
// the machine runs meanwhile.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Cifras {
  double primera = 0, ultima = 0, peor = 0, relacion = 0;
  int lineas = 0;
};
std::vector<std::pair<std::string, Cifras>>& Resultados() {
  static std::vector<std::pair<std::string, Cifras>> r;
  return r;
}

// Scans kLineas codes given by `codigo(i)` into a fresh screen, timing each.
template <class F>
void Escaneo(benchmark::State& state, const char* nombre, bool cajaBarras, F codigo) {
  SesionBench& s = LaSesion();
  s.operador.FallaSiInesperado(false);
  Cifras c;
  for (auto _ : state) {
    FrmMvTrakos f;
    f.Show(false);
    f.Ctrl("ChkCodigoBarra").SetValue(cajaBarras ? 1 : 0);
    std::vector<double> ms;
    ms.reserve(kLineas);
    Control& caja = f.Ctrl("TxtAux1");
    for (int i = 0; i < kLineas; ++i) {
      const double t0 = CpuMs();
      caja.SetText(codigo(i));
      int enter = tecla::Enter;
      f.TxtAux1_KeyPress(enter);
      ms.push_back(CpuMs() - t0);
    }
    int tareas = 0, articulos = 0, otros = 0;
    double unidades = 0;
    f.CuentaItems(tareas, articulos, otros, unidades);
    c.lineas = articulos;
    auto media = [&](size_t desde) {
      return std::accumulate(ms.begin() + static_cast<long>(desde),
                             ms.begin() + static_cast<long>(desde + 10), 0.0) /
             10.0;
    };
    c.primera = ms.front();
    c.ultima = ms.back();
    c.peor = *std::max_element(ms.begin(), ms.end());
    c.relacion = media(ms.size() - 10) / media(0);
  }
  if (c.lineas != kLineas) state.SkipWithError("no todas las lecturas quedaron como línea");
  state.counters["primera_ms"] = c.primera;
  state.counters["ultima_ms"] = c.ultima;
  state.counters["peor_ms"] = c.peor;
  state.counters["relacion"] = c.relacion;
  Resultados().emplace_back(nombre, c);
}

void BarrasConCaja(benchmark::State& state) {
  Escaneo(state, "barras, Cod.Barra marcado", true,
          [](int i) { return Barra(20000 + 1000 + (i * 373) % (kArticulos - 1000)); });
}
void BarrasSinCaja(benchmark::State& state) {
  Escaneo(state, "barras, Cod.Barra sin marcar", false,
          [](int i) { return Barra(20000 + 1000 + (i * 373) % (kArticulos - 1000)); });
}
void EtiquetasConCaja(benchmark::State& state) {
  Escaneo(state, "etiquetas de balanza, Cod.Barra marcado", true,
          [](int i) { return Etiqueta(20000 + i % 1000, 250 + i); });
}
void EtiquetasSinCaja(benchmark::State& state) {
  Escaneo(state, "etiquetas de balanza, Cod.Barra sin marcar", false,
          [](int i) { return Etiqueta(20000 + i % 1000, 250 + i); });
}
BENCHMARK(BarrasConCaja)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BarrasSinCaja)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(EtiquetasConCaja)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(EtiquetasSinCaja)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nLínea escaneada en la grilla de artículos (%d líneas, %d artículos):\n", kLineas,
              kArticulos);
  bool bien = true;
  for (const auto& [nombre, c] : Resultados()) {
    const bool ok = c.peor < 10.0 && c.relacion <= 1.5;
    bien = bien && ok;
    std::printf("  %-45s primera %.2f ms, última %.2f ms, peor %.2f ms, relación %.2f %s\n",
                nombre.c_str(), c.primera, c.ultima, c.peor, c.relacion,
                ok ? "(objetivo cumplido)" : "(OBJETIVO NO CUMPLIDO: < 10 ms y <= 1,5)");
  }
  if (!bien)
    std::printf("  (las cifras por debajo de un milisegundo varían con la carga de la máquina)\n");
  benchmark::Shutdown();
  return 0;
}
