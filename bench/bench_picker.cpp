// The voucher picker opening on a shop with 100,000 stored vouchers (delivery
// notes, orders, invoices, quotations and work orders of 2,000 customers):
// a customer's pending delivery notes as the load toolbar asks for them, a
// customer's advance invoices, and the customer's invoices of the applied
// invoice look-up, and every pending order of the shop (13,333 rows). Each
// should open, its first rows shown, in under 300 ms; the
// statements read the vouchers through an index (tests/loaders checks the
// plans).
//
// Then the applied-invoice look-up (F3) of a customer with 20,500 invoices
// and of one with 41,000 (half a year and a year of a busy shop's counter
// sales, each in a database of its own): the CPU time until the list shows
// its first rows must not grow with the invoices (ratio under 1.5), and
// reading on to the end of the list is reported beside it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "bench/reporte_tiempos.h"
#include "bench/sesion_bench.h"
#include "loaders/frm_cons_comprobantes.h"
#include "session/contexto.h"

namespace {

constexpr int kComprobantes = 100000;
constexpr int kClientes = 2000;
const char* const kTipos[] = {"RM", "NP", "FC", "PR", "OT"};

std::string Cliente(int i) {
  char c[16];
  std::snprintf(c, sizeof c, "B%04d", i % kClientes);
  return c;
}

void CargaComprobantes(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, "
                         "FECHA, FechaHora_Grabacion, IMPORTE, FINALIZADA, Anticipo, EnComodato, "
                         "Observaciones, FechaPreparacion) VALUES (?, ?, 0, ?, ?, "
                         "'2026-11-20 00:00:00', '2026-11-20 10:00:00', 1210, ?, ?, 0, 'OBS', "
                         "'2026-11-20 09:00:00')",
                         -1, &st, nullptr) != SQLITE_OK)
    SesionBench::Falla(sqlite3_errmsg(db));
  for (int i = 0; i < kComprobantes; ++i) {
    const char* tc = kTipos[i % 5];
    char id[16];
    std::snprintf(id, sizeof id, "0001%08dX", i);
    const std::string cliente = Cliente(i / 5);
    const std::string nombre = "CLIENTE " + cliente;
    sqlite3_bind_text(st, 1, tc, -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, id, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 3, cliente.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 4, nombre.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 5, i % 3 == 0 ? 1 : 0);  // a third finalised
    sqlite3_bind_int(st, 6, i % 7 == 0 ? 1 : 0);  // some advances
    if (sqlite3_step(st) != SQLITE_DONE) SesionBench::Falla(sqlite3_errmsg(db));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

// The session of the database being measured: one at a time, since they
// share the main connection.
std::unique_ptr<SesionBench>& SesionActual() {
  static std::unique_ptr<SesionBench> sesion;
  return sesion;
}
SesionBench& LaSesion(const std::string& nombre, const std::function<void(sqlite3*)>& carga) {
  std::unique_ptr<SesionBench>& sesion = SesionActual();
  static std::string actual;
  // The temporary folder a session points TMPDIR at goes with the session.
  static const std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  if (!sesion || actual != nombre) {
    sesion.reset();
    setenv("TMPDIR", tmp.c_str(), 1);
    SesionBench::Opciones o;
    o.carga = carga;
    sesion = std::make_unique<SesionBench>(nombre, o);
    actual = nombre;
  }
  return *sesion;
}
SesionBench& LaSesion() { return LaSesion("picker", CargaComprobantes); }

// `n` invoices of the customer B0001, newest last.
void CargaFacturas(sqlite3* db, int n) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, "
                         "FECHA, FechaHora_Grabacion, IMPORTE, FINALIZADA, Observaciones) VALUES "
                         "('FC', ?, 0, 'B0001', 'CONSUMIDOR FINAL', '2026-11-20 00:00:00', "
                         "'2026-11-20 10:00:00', 1210, 1, '')",
                         -1, &st, nullptr) != SQLITE_OK)
    SesionBench::Falla(sqlite3_errmsg(db));
  for (int i = 0; i < n; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "0001%08dB", i);
    sqlite3_bind_text(st, 1, id, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) SesionBench::Falla(sqlite3_errmsg(db));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

constexpr int kMitad = 20500;
constexpr int kAnio = 41000;
const char* const kFiltroF3 = " CUENTA = 'B0001'";

// The applied-invoice look-up of the customer with `n` invoices, to its
// first rows (or, with `hastaElFinal`, to the end of the list, as End does).
void FacturasAplicadas(benchmark::State& state, int n, bool hastaElFinal) {
  SesionBench& s =
      LaSesion("picker_" + std::to_string(n), [n](sqlite3* db) { CargaFacturas(db, n); });
  const Contexto ctx = ContextoDeLaSesion();
  Servicios srv;
  srv.prompt = &s.operador;
  size_t filas = 0;
  for (auto _ : state) {
    FrmConsComprobantes f(ctx, srv);
    f.TC = "FC";
    f.filtro = kFiltroF3;
    f.Carga();
    if (hastaElFinal) f.LeeTodo();
    filas = f.Ctrl("ListView1").ListItems().size();
    if (filas == 0) state.SkipWithError("la lista quedó vacía");
  }
  state.counters["filas"] = static_cast<double>(filas);
}
void PrimerasFilas20500(benchmark::State& state) { FacturasAplicadas(state, kMitad, false); }
void PrimerasFilas41000(benchmark::State& state) { FacturasAplicadas(state, kAnio, false); }
void HastaElFinal20500(benchmark::State& state) { FacturasAplicadas(state, kMitad, true); }
void HastaElFinal41000(benchmark::State& state) { FacturasAplicadas(state, kAnio, true); }

std::map<std::string, double>& Tiempos() {
  static std::map<std::string, double> t;
  return t;
}

void Abre(benchmark::State& state, const char* nombre, const char* tc, std::string filtro) {
  SesionBench& s = LaSesion();
  const Contexto ctx = ContextoDeLaSesion();
  Servicios srv;
  srv.prompt = &s.operador;
  double mejor = 1e30;
  size_t filas = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    FrmConsComprobantes f(ctx, srv);
    f.TC = tc;
    f.filtro = filtro;
    f.Carga();
    filas = f.Ctrl("ListView1").ListItems().size();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    mejor = std::min(mejor, ms);
    if (filas == 0) state.SkipWithError("la lista quedó vacía");
  }
  Tiempos()[nombre] = mejor;
  state.counters["ms"] = mejor;
  state.counters["filas"] = static_cast<double>(filas);
}

void RemitosPendientesDeUnCliente(benchmark::State& state) {
  Abre(state, "remitos pendientes de un cliente", "RM/PENDIENTES",
       "  (ENCOMODATO = 0 OR ENCOMODATO IS NULL) AND CUENTA = 'B0007'");
}
void AnticiposDeUnCliente(benchmark::State& state) {
  Abre(state, "anticipos de un cliente", "FC/ANTICIPOS", " (Anticipo = 1)  AND  CUENTA = 'B0014'");
}
void FacturasDeUnCliente(benchmark::State& state) {
  Abre(state, "facturas de un cliente", "FC", " CUENTA = 'B0021'");
}
// Every pending order of the shop (a third of the 20,000 orders are finalised;
// an order is listed once prepared, and every order here is).
void TodosLosPedidosPendientes(benchmark::State& state) {
  Abre(state, "todos los pedidos pendientes", "NP/PENDIENTES", "");
}
BENCHMARK(RemitosPendientesDeUnCliente)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AnticiposDeUnCliente)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(FacturasDeUnCliente)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TodosLosPedidosPendientes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PrimerasFilas20500)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(HastaElFinal20500)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PrimerasFilas41000)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);
BENCHMARK(HastaElFinal41000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  std::printf("\nSelector de comprobantes sobre %d comprobantes guardados:\n", kComprobantes);
  bool ok = !Tiempos().empty();
  for (const auto& [nombre, ms] : Tiempos()) {
    std::printf("  %-36s %7.1f ms\n", nombre.c_str(), ms);
    ok = ok && ms < 300;
  }
  std::printf("  %s\n", ok ? "(objetivo cumplido: < 300 ms)" : "(OBJETIVO NO CUMPLIDO: < 300 ms)");
  const double mitad = reporte.CpuMs("PrimerasFilas20500/iterations:20/repeats:3");
  const double anio = reporte.CpuMs("PrimerasFilas41000/iterations:20/repeats:3");
  const double relacion = reporte.RelacionCpu("PrimerasFilas41000/iterations:20/repeats:3",
                                              "PrimerasFilas20500/iterations:20/repeats:3");
  std::printf("\nF3 del comprobante aplicado (facturas de un cliente), tiempo de CPU:\n");
  std::printf("  primeras filas, %6d facturas       %7.2f ms\n", kMitad, mitad);
  std::printf("  primeras filas, %6d facturas       %7.2f ms\n", kAnio, anio);
  std::printf("  relación %d / %d                %7.2f  %s\n", kAnio, kMitad, relacion,
              relacion > 0 && relacion < 1.5 ? "(objetivo cumplido: < 1,5)"
                                             : "(OBJETIVO NO CUMPLIDO: < 1,5)");
  std::printf("  hasta el final, %6d facturas       %7.1f ms\n", kMitad,
              reporte.CpuMs("HastaElFinal20500/iterations:3"));
  std::printf("  hasta el final, %6d facturas       %7.1f ms\n", kAnio,
              reporte.CpuMs("HastaElFinal41000/iterations:3"));
  SesionActual().reset();
  benchmark::Shutdown();
  return 0;
}
