// Look-up timings on a catalogue of 200,000 articles:
//   - a scanned bar code resolved to its article (ModGlobalConsultas::
//     BuscaArticuloCodigo, bar-code flag on) against a raw prepared SQLite
//     look-up of the same row on the same connection: target at most 3x;
//   - a scale label (weight in thousandths) resolved to article and weight,
//     against the raw look-up of the decoded key: target at most 3x;
//   - the list window's search as the operator types, one keystroke on the
//     window as a look-up composes it (TOP 1000) and on the whole catalogue
//     loaded at once: target under 5 ms per keystroke.
// The ratios and the slowest keystroke (by the clock and by CPU time, which
// a busy machine does not inflate) are printed after the table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <random>
#include <string>

#include "bench/codigos_barra.h"
#include "bench/reporte_tiempos.h"
#include "bench/sesion_bench.h"
#include "data/sqlite_backend.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "session/globales.h"

namespace {

constexpr int kArticulos = 200000;

std::string Clave(int i) { return gUtil().CompletaCodigo(std::to_string(i), 25); }

// The catalogue: kArticulos articles with bar codes, one in ten weighed.
void CargaCatalogo(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(
      db,
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, PRECIO1, codigobarra, "
      "idTipo, IdFamilia, PUNTOPEDIDO) VALUES (?1, ?2, ?3, ?4, ?5, '   1', '0101', 0)",
      -1, &st, nullptr);
  static const char* kNombres[] = {"YERBA MATE",       "ACEITE GIRASOL",  "HARINA 000",
                                   "FIDEOS SPAGHETTI", "GASEOSA COLA",    "QUESO CREMOSO",
                                   "JAMON COCIDO",     "DETERGENTE LIMON"};
  for (int i = 1; i <= kArticulos; ++i) {
    const std::string clave = Clave(i), barra = gUtil().CompletaCodigo(Barra(i), 25);
    const std::string desc = std::string(kNombres[i % 8]) + " " + std::to_string(i);
    sqlite3_bind_text(st, 1, clave.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, desc.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, i % 10 == 0 ? "KG" : "UN", -1, SQLITE_STATIC);
    sqlite3_bind_double(st, 4, 100 + i % 1000);
    sqlite3_bind_text(st, 5, barra.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

// The catalogue without the demo rows, gDB open on it; scale labels of the
// shop's layout.
SesionBench& LaBase() {
  static SesionBench s("lookup", [] {
    SesionBench::Opciones o;
    o.demo = false;
    o.inicia = false;
    o.carga = CargaCatalogo;
    return o;
  }());
  UsaEtiquetasDeBalanza();
  return s;
}

sqlite3* Manejador() { return static_cast<SqliteBackend*>(gDB().gCnn.Motor())->Manejador(); }

// Steps a prepared look-up and reads every column, as a recordset does.
double LeeFila(sqlite3_stmt* st) {
  double suma = 0;
  if (sqlite3_step(st) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(st); ++c)
      suma += sqlite3_column_type(st, c) == SQLITE_TEXT ? sqlite3_column_bytes(st, c)
                                                        : sqlite3_column_double(st, c);
  sqlite3_reset(st);
  return suma;
}

// The raw prepared look-up of one row by `columna`, codes from `codigo`.
template <class F>
void Directo(benchmark::State& state, const char* columna, F codigo) {
  LaBase();
  sqlite3_stmt* st = nullptr;
  const std::string sql =
      std::string("SELECT *, IDUNIDAD AS UDBASE FROM V_MA_ARTICULOS WHERE ") + columna + " = ?1";
  sqlite3_prepare_v2(Manejador(), sql.c_str(), -1, &st, nullptr);
  std::mt19937 azar(7);
  double suma = 0;
  for (auto _ : state) {
    const std::string c = codigo(azar);
    sqlite3_bind_text(st, 1, c.c_str(), -1, SQLITE_TRANSIENT);
    suma += LeeFila(st);
  }
  sqlite3_finalize(st);
  benchmark::DoNotOptimize(suma);
}

void DirectoPorBarra(benchmark::State& state) {
  Directo(state, "codigobarra", [](std::mt19937& azar) {
    return gUtil().CompletaCodigo(Barra(static_cast<int>(azar() % kArticulos) + 1), 25);
  });
}
BENCHMARK(DirectoPorBarra)->Unit(benchmark::kMicrosecond);

// The sales screen's call, with its "Cod.Barra" box ticked or not.
bool Resuelve(std::string texto, Recordset& rs, double& cantidad, bool porBarra = true) {
  std::string descripcion, unidad, lote;
  TipoImporte precio;
  int16_t aviso = 0;
  cantidad = 0;
  return ModGlobalConsultas::BuscaArticuloCodigo(texto, rs, true, porBarra, descripcion, {}, unidad,
                                                 {}, cantidad, precio, lote, {}, aviso);
}

// Resolves the texts `texto` gives; `bien` tells a right answer.
template <class T, class B>
void Resolucion(benchmark::State& state, bool porBarra, T texto, B bien) {
  LaBase();
  std::mt19937 azar(7);
  Recordset rs;
  double cantidad = 0;
  int correctas = 0;
  for (auto _ : state) correctas += Resuelve(texto(azar), rs, cantidad, porBarra) && bien(cantidad);
  if (correctas != static_cast<int>(state.iterations()))
    state.SkipWithError("un código no se resolvió bien");
}

void ResuelveBarra(benchmark::State& state) {
  Resolucion(
      state, true,
      [](std::mt19937& azar) { return Barra(static_cast<int>(azar() % kArticulos) + 1); },
      [](double) { return true; });
}
BENCHMARK(ResuelveBarra)->Unit(benchmark::kMicrosecond);

void DirectoPorClave(benchmark::State& state) {
  Directo(state, "IDARTICULO",
          [](std::mt19937& azar) { return Clave(static_cast<int>(azar() % 90000) + 10000); });
}
BENCHMARK(DirectoPorClave)->Unit(benchmark::kMicrosecond);

void ResuelveEtiqueta(benchmark::State& state) {
  Resolucion(
      state, state.range(0) != 0,
      [](std::mt19937& azar) { return Etiqueta(static_cast<int>(azar() % 90000) + 10000, 1250); },
      [](double cantidad) { return cantidad == 1.25; });
}
// 0: the "Cod.Barra" box unticked (the label's key is tried first);
// 1: ticked (the whole label is first tried as a main bar code, and the
// decoded key only when none of the six bar-code columns holds it).
BENCHMARK(ResuelveEtiqueta)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// CPU time of this thread in milliseconds: what a keystroke costs, without
// the time the machine gave to other processes meanwhile.
double MsDeCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The slowest keystroke of a run, by the clock and by CPU time.
struct Peor {
  double reloj = 0, cpu = 0;
};

// One keystroke: the text of the first search box grows by one character
// and the window finds the first row that begins with it.
void Teclea(benchmark::State& state, Lib_FrmCons3& ventana, Peor& peor) {
  static const std::string kTextos[] = {"Y",      "YE",      "YER", "YERB", "YERBA",
                                        "YERBA ", "YERBA M", "Q",   "QU",   "QUESO",
                                        "J",      "JAMON C", "ZZ",  "D",    "DETERGENTE LIMON 99"};
  size_t n = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = MsDeCpu();
    ventana.CmbSearch(0).SetText(kTextos[n++ % std::size(kTextos)]);
    const double cpu = MsDeCpu() - c0;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    peor.reloj = std::max(peor.reloj, ms);
    peor.cpu = std::max(peor.cpu, cpu);
  }
}

Peor g_peor_top, g_peor_todo;

void TeclaEnLaConsulta(benchmark::State& state) {
  LaBase();  // its host answers the window
  std::string campo, where;
  Lib_FrmCons3 ventana;
  ventana.sql = *gConsultas().ArmaSentencia("V_MA_ARTICULOS", campo, where, {});
  ventana.OrdenarPorLwv = true;
  ventana.Carga();
  Teclea(state, ventana, g_peor_top);
  state.counters["filas"] = ventana.Lista().Count();
}
BENCHMARK(TeclaEnLaConsulta)->Unit(benchmark::kMicrosecond);

void TeclaEnTodoElCatalogo(benchmark::State& state) {
  LaBase();  // its host answers the window
  Lib_FrmCons3 ventana;
  ventana.sql = "SELECT DESCRIPCION, IDARTICULO FROM VT_MA_ARTICULOS ORDER BY DESCRIPCION";
  ventana.Carga();
  Teclea(state, ventana, g_peor_todo);
  state.counters["filas"] = ventana.Lista().Count();
}
BENCHMARK(TeclaEnTodoElCatalogo)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  LaBase();
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  auto razon = [&](const char* a, const char* b) { return reporte.Relacion(a, b); };
  std::printf(
      "Código de barras escaneado -> artículo: %.2fx una búsqueda SQLite preparada (objetivo <= "
      "3x)\n",
      razon("ResuelveBarra", "DirectoPorBarra"));
  std::printf(
      "Etiqueta de balanza -> artículo y peso: %.2fx una búsqueda SQLite preparada (objetivo <= "
      "3x)\n",
      razon("ResuelveEtiqueta/0", "DirectoPorClave"));
  std::printf("Etiqueta de balanza con la casilla Cod.Barra marcada: %.2fx (objetivo <= 3x)\n",
              razon("ResuelveEtiqueta/1", "DirectoPorClave"));
  std::printf(
      "Búsqueda al teclear (consulta de 1000 filas): peor tecla %.3f ms, %.3f ms de CPU (objetivo "
      "< 5 ms)\n",
      g_peor_top.reloj, g_peor_top.cpu);
  std::printf(
      "Búsqueda al teclear (catálogo entero de %d filas): peor tecla %.3f ms, %.3f ms de CPU "
      "(objetivo < 5 ms)\n",
      kArticulos, g_peor_todo.reloj, g_peor_todo.cpu);
  benchmark::Shutdown();
  return 0;
}
