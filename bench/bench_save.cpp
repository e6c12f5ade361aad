// Voucher save timing: a paid invoice of 50 article lines stored whole
// (header, lines, stock, action row, sales entry, collection voucher with its
// payment and application, number range), against the same rows inserted
// with raw prepared SQLite statements in one transaction. Target: the save
// at most twice the raw inserts; the ratio is printed.
//
// The raw side replays the rows one save wrote (every row each table gained),
// with the voucher's number changed each time so that the keys stay unique.
//
// Then the whole sale as the cashier makes it on the sales screen, signed in
// on the demo database: 50 bar codes scanned into the entry strip, the save
// command, the totals screen accepted with its cash line, the voucher
// stored. Its CPU time is printed, split between the scans and the save, and
// the save against the raw inserts of the rows that very sale wrote.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "bench/reporte_tiempos.h"
#include "bench/sesion_bench.h"
#include "data/backend.h"
#include "data/db_dll.h"
#include "data/sqlite_backend.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/formulario.h"
#include "sales/frmmvtrakos.h"
#include "save/grabacion_venta.h"
#include "session/globales.h"
#include "tests/save/venta_prueba.h"

namespace {

constexpr int kLineas = 50;

// The demo operator signed in (the screen's sale needs the session), with
// the session values of the screenless sale over it.
SesionBench& LaSesion() {
  static SesionBench s("save", [] {
    SesionBench::Opciones o;
    o.terminal = true;  // the customers' sales motive, as the demo terminal has it
    return o;
  }());
  static const bool venta = [] {
    prueba::PreparaSesionVenta();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    return true;
  }();
  (void)venta;
  return s;
}

// CPU time of this process in milliseconds.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A sale of kLineas lines on the sales screen as the cashier makes it: the
// demo articles' bar codes scanned one after the other into the entry strip,
// the save command, the totals screen accepted with its cash line. The CPU
// time of the scans and of the save (from the command on) is added to
// `lecturas` and `grabacion` when given. Printing is left out (its own
// benchmark measures it).
bool VentaEnPantalla(double* lecturas = nullptr, double* grabacion = nullptr) {
  static const char* kBarras[] = {
      "7790001000064", "7790001000125", "7790001000200", "7790001000545", "7790001000569",
      "7790001000934", "7790001001078", "7790001001320", "7790001001443", "7790001001528"};
  SesionBench& s = LaSesion();
  s.host.FallaSiSinRespuesta(false);
  FrmMvTrakos f;
  f.Show(false);
  f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
  s.host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
  const double t0 = CpuMs();
  Control& caja = f.Ctrl("TxtAux1");
  for (int i = 0; i < kLineas; ++i) {
    caja.SetText(kBarras[i % 10]);
    int enter = tecla::Enter;
    f.TxtAux1_KeyPress(enter);
  }
  const double t1 = CpuMs();
  f.Comando("GRABAR");
  const double t2 = CpuMs();
  if (lecturas) *lecturas += t1 - t0;
  if (grabacion) *grabacion += t2 - t1;
  if (!f.UltimaGrabacion.Guardado) {
    // What the operator was told, once: why the sale was not stored.
    static bool dicho = false;
    if (!dicho)
      for (const PromptMostrado& p : s.operador.Mostrados())
        std::fprintf(stderr, "%s\n", PrompterGuion::Describe(p).c_str());
    dicho = true;
  }
  return f.UltimaGrabacion.Guardado;
}

bool Graba() {
  auto v = prueba::VentaContado(kLineas);
  GrabacionVenta g(v->estado, v->totales, v->servicios, v->articulos, v->otros, v->pagos);
  return g.ActualizarDatos().Guardado;
}

void BM_GrabacionFactura50(benchmark::State& state) {
  LaSesion();
  for (auto _ : state) {
    // The voucher as the screen hands it over is not part of the save.
    state.PauseTiming();
    auto v = prueba::VentaContado(kLineas);
    state.ResumeTiming();
    GrabacionVenta g(v->estado, v->totales, v->servicios, v->articulos, v->otros, v->pagos);
    if (!g.ActualizarDatos().Guardado) state.SkipWithError("the voucher was not stored");
  }
}

// One table's rows as one save wrote them, and the statement that inserts them.
struct Filas {
  std::string tabla;
  std::vector<std::string> columnas;
  std::vector<int> tipos;  // 0 value as read, 1 row id (NULL), 2 voucher key, 3 number, 4 row guid
  std::vector<std::vector<std::string>> valores;  // text of each value ("\x01" for NULL)
};

sqlite3_int64 MaximoRowid(sqlite3* h, const std::string& tabla) {
  sqlite3_stmt* st = nullptr;
  sqlite3_int64 n = 0;
  if (sqlite3_prepare_v2(h, ("SELECT MAX(rowid) FROM \"" + tabla + "\"").c_str(), -1, &st,
                         nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int64(st, 0);
  sqlite3_finalize(st);
  return n;
}

std::vector<std::string> Tablas(sqlite3* h) {
  std::vector<std::string> r;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h,
                     "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                     "'sqlite_%' AND sql NOT LIKE '%WITHOUT ROWID%'",
                     -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    r.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return r;
}

// The rows one save (`graba`) adds, table by table.
std::vector<Filas> FilasDeUnaGrabacion(sqlite3* h, const std::function<bool()>& graba) {
  std::vector<std::pair<std::string, sqlite3_int64>> antes;
  for (const std::string& t : Tablas(h)) antes.emplace_back(t, MaximoRowid(h, t));
  if (!graba()) return {};  // the caller tells it
  std::vector<Filas> r;
  for (const auto& [tabla, maximo] : antes) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(
            h, ("SELECT * FROM \"" + tabla + "\" WHERE rowid > " + std::to_string(maximo)).c_str(),
            -1, &st, nullptr) != SQLITE_OK)
      continue;
    Filas f;
    f.tabla = tabla;
    // The integer primary key (the row id) is left to the engine.
    std::string pk;
    {
      sqlite3_stmt* info = nullptr;
      sqlite3_prepare_v2(h, ("PRAGMA table_info(\"" + tabla + "\")").c_str(), -1, &info, nullptr);
      int claves = 0;
      std::string unica;
      while (sqlite3_step(info) == SQLITE_ROW) {
        if (sqlite3_column_int(info, 5) > 0) {
          ++claves;
          unica = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
          const char* tipo = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
          if (!tipo || std::string(tipo).find("INT") == std::string::npos) unica.clear();
        }
      }
      sqlite3_finalize(info);
      if (claves == 1) pk = unica;
    }
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
      const std::string nombre = sqlite3_column_name(st, c);
      f.columnas.push_back(nombre);
      int tipo = 0;
      if (!pk.empty() && sqlite3_stricmp(nombre.c_str(), pk.c_str()) == 0) tipo = 1;
      if (sqlite3_stricmp(nombre.c_str(), "IDCOMPROBANTE") == 0) tipo = 2;
      if (sqlite3_stricmp(nombre.c_str(), "NUMERO") == 0) tipo = 3;
      if (sqlite3_stricmp(nombre.c_str(), "rowguid") == 0) tipo = 4;
      f.tipos.push_back(tipo);
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> fila;
      for (int c = 0; c < n; ++c) {
        const unsigned char* t = sqlite3_column_text(st, c);
        fila.emplace_back(t ? reinterpret_cast<const char*>(t) : "\x01");
      }
      f.valores.push_back(std::move(fila));
    }
    sqlite3_finalize(st);
    if (!f.valores.empty()) r.push_back(std::move(f));
  }
  return r;
}

// CPU time of the screen sale's save, per sale (set by BM_VentaPantalla50).
double& GrabacionPantallaCpuMs() {
  static double ms = 0;
  return ms;
}

// The rows of one save of `graba` inserted again with raw prepared statements.
void InsercionesCrudas(benchmark::State& state, const std::function<bool()>& graba) {
  SqliteBackend b;
  if (!b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + LaSesion().archivo))) {
    state.SkipWithError("no abre");
    return;
  }
  sqlite3* h = b.Manejador();
  const std::vector<Filas> filas = FilasDeUnaGrabacion(h, graba);
  if (filas.empty()) {
    state.SkipWithError("la grabación de referencia falló");
    return;
  }
  std::vector<sqlite3_stmt*> sentencias;
  for (const Filas& f : filas) {
    std::string cols, marcas;
    for (size_t c = 0; c < f.columnas.size(); ++c) {
      cols += (c ? ", \"" : "\"") + f.columnas[c] + "\"";
      marcas += c ? ", ?" : "?";
    }
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        h, ("INSERT INTO \"" + f.tabla + "\" (" + cols + ") VALUES (" + marcas + ")").c_str(), -1,
        &st, nullptr);
    sentencias.push_back(st);
  }
  // Numbers past any the saves take, never twice in the run.
  static long numero = 50000000;
  for (auto _ : state) {
    ++numero;
    const std::string nro = std::to_string(numero);
    sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool ok = true;
    for (size_t i = 0; i < filas.size() && ok; ++i) {
      sqlite3_stmt* st = sentencias[i];
      for (const std::vector<std::string>& fila : filas[i].valores) {
        for (size_t c = 0; c < fila.size(); ++c) {
          const int p = static_cast<int>(c) + 1;
          const int tipo = filas[i].tipos[c];
          if (tipo == 1 || fila[c] == "\x01") {
            sqlite3_bind_null(st, p);
          } else if (tipo == 2 && fila[c].size() == 13) {
            const std::string k = fila[c].substr(0, 4) + nro + fila[c].substr(12);
            sqlite3_bind_text(st, p, k.c_str(), -1, SQLITE_TRANSIENT);
          } else if (tipo == 4) {
            const std::string g = fila[c].size() > nro.size()
                                      ? fila[c].substr(0, fila[c].size() - nro.size()) + nro
                                      : nro;
            sqlite3_bind_text(st, p, g.c_str(), -1, SQLITE_TRANSIENT);
          } else if (tipo == 3 && fila[c].size() == 8) {
            sqlite3_bind_text(st, p, nro.c_str(), -1, SQLITE_TRANSIENT);
          } else {
            sqlite3_bind_text(st, p, fila[c].c_str(), -1, SQLITE_TRANSIENT);
          }
        }
        if (sqlite3_step(st) != SQLITE_DONE) {
          state.SkipWithError(sqlite3_errmsg(h));
          ok = false;
        }
        sqlite3_reset(st);
      }
    }
    if (!ok) {
      sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
      break;
    }
    if (sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
      state.SkipWithError(sqlite3_errmsg(h));
  }
  for (sqlite3_stmt* st : sentencias) sqlite3_finalize(st);
}

void BM_InsercionesCrudas(benchmark::State& state) { InsercionesCrudas(state, Graba); }

// The whole sale on the screen, from the first scan to the stored voucher;
// its counters split the CPU time between the scans and the save.
void BM_VentaPantalla50(benchmark::State& state) {
  double lecturas = 0, grabacion = 0;
  for (auto _ : state)
    if (!VentaEnPantalla(&lecturas, &grabacion)) state.SkipWithError("the sale was not stored");
  const double n = static_cast<double>(state.iterations());
  if (n > 0) {
    state.counters["lecturas_cpu_ms"] = lecturas / n;
    state.counters["grabacion_cpu_ms"] = grabacion / n;
  }
  GrabacionPantallaCpuMs() = n > 0 ? grabacion / n : 0;
}

void BM_InsercionesCrudasPantalla(benchmark::State& state) {
  InsercionesCrudas(state, [] { return VentaEnPantalla(); });
}

BENCHMARK(BM_GrabacionFactura50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsercionesCrudas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VentaPantalla50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsercionesCrudasPantalla)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  LaSesion();
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  const double relacion = reporte.Relacion("BM_GrabacionFactura50", "BM_InsercionesCrudas");
  if (relacion > 0)
    std::printf(
        "Grabación de una factura pagada de %d líneas: %.2f veces las mismas filas insertadas con "
        "sentencias preparadas en una transacción (objetivo <= 2)\n",
        kLineas, relacion);
  const double venta = reporte.CpuMs("BM_VentaPantalla50");
  const double crudas = reporte.CpuMs("BM_InsercionesCrudasPantalla");
  if (venta > 0) {
    std::printf(
        "Venta de %d líneas en la pantalla, desde la primera lectura hasta el comprobante "
        "guardado: %.1f ms de CPU (%.1f ms la grabación",
        kLineas, venta, GrabacionPantallaCpuMs());
    if (crudas > 0)
      std::printf(", %.2f veces las mismas filas insertadas con sentencias preparadas",
                  GrabacionPantallaCpuMs() / crudas);
    std::printf(")\n");
  }
  benchmark::Shutdown();
  return 0;
}
