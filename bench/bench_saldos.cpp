// A customer's balance on a file where one customer has a long history:
//   - "Con historia": 10.000 invoices each paid by its receipt (20.000 paid
//     vouchers) and 50 invoices still open;
//   - "Sin historia": the same 50 open invoices and nothing else.
// Each is read overall (Ve_SaldosCta) and per seller (the unpaid vouchers
// less the pending credits of the seller), as the credit check reads it
// (ModGlobalConsultas::ObtieneSaldoCuenta). Target: the customer with a
// history within 2x the one without, by CPU time (what a busy machine does
// not inflate); the ratios are printed after the table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "bench/reporte_tiempos.h"
#include "bench/sesion_bench.h"
#include "lookup/globales_consultas.h"
#include "lookup/mod_global_consultas.h"
#include "session/globales.h"

namespace {

constexpr int kPagadas = 10000;
constexpr int kAbiertas = 50;

std::string Clave(int n, char letra) {
  char b[16];
  std::snprintf(b, sizeof b, "0001%08d%c", n, letra);
  return b;
}

void Ejecuta(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql.c_str(), error ? error : "");
    sqlite3_free(error);
    std::exit(1);
  }
}

// A voucher header of `cuenta`, seller 1; the triggers of the file keep its
// settled mark as the rows arrive, as for any writer.
void Cpte(sqlite3_stmt* st, const char* tc, const std::string& clave, const char* cuenta,
          double importe) {
  sqlite3_bind_text(st, 1, tc, -1, SQLITE_STATIC);
  sqlite3_bind_text(st, 2, clave.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(st, 3, cuenta, -1, SQLITE_STATIC);
  sqlite3_bind_double(st, 4, importe);
  sqlite3_step(st);
  sqlite3_reset(st);
}

void Carga(sqlite3* db) {
  Ejecuta(db,
          "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA) VALUES "
          "('H001', 'CLIENTE CON HISTORIA', 'C'), ('N001', 'CLIENTE SIN HISTORIA', 'C')");
  sqlite3_stmt* cpte = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, "
                     "LETRA, FECHA, CUENTA, IdVendedor, IMPORTE, Importe_S_IVA, Cotizacion) "
                     "VALUES (?1, ?2, 0, SUBSTR(?2, 1, 4), SUBSTR(?2, 5, 8), SUBSTR(?2, 13, 1), "
                     "'2026-12-15 00:00:00', ?3, '   1', ?4, ROUND(?4 / 1.21, 2), 1)",
                     -1, &cpte, nullptr);
  sqlite3_stmt* aplica = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, "
                     "IDCOMPROBANTE, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, "
                     "IDCOMPROBANTE_ORIGEN, IMPORTE) VALUES ('H001', 'CB', SUBSTR(?1, 1, 4), "
                     "SUBSTR(?1, 5, 8), SUBSTR(?1, 13, 1), ?1, 'FC', SUBSTR(?2, 1, 4), "
                     "SUBSTR(?2, 5, 8), SUBSTR(?2, 13, 1), ?2, ?3)",
                     -1, &aplica, nullptr);
  for (int i = 1; i <= kPagadas; ++i) {
    const double importe = 1000 + i % 97;
    const std::string factura = Clave(i, 'A'), recibo = Clave(i, 'X');
    Cpte(cpte, "FC", factura, "H001", importe);
    Cpte(cpte, "CB", recibo, "H001", importe);
    sqlite3_bind_text(aplica, 1, recibo.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(aplica, 2, factura.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(aplica, 3, importe);
    sqlite3_step(aplica);
    sqlite3_reset(aplica);
  }
  for (int i = 1; i <= kAbiertas; ++i) {
    Cpte(cpte, "FC", Clave(kPagadas + i, 'A'), "H001", 500 + i);
    Cpte(cpte, "FC", Clave(kPagadas + i, 'B'), "N001", 500 + i);
  }
  sqlite3_finalize(cpte);
  sqlite3_finalize(aplica);
}

SesionBench& LaBase() {
  static SesionBench s("saldos", [] {
    SesionBench::Opciones o;
    o.inicia = false;
    o.carga = Carga;
    return o;
  }());
  return s;
}

void Saldo(benchmark::State& state, const char* cuenta, const char* vendedor) {
  LaBase();
  TipoImporte saldo;
  for (auto _ : state) saldo = ModGlobalConsultas::ObtieneSaldoCuenta(Variant(cuenta), vendedor);
  // 50 open invoices of 501 to 550: 26.275.
  if (saldo != TipoImporte(26275)) state.SkipWithError("el saldo no es el de las 50 abiertas");
}

void ConHistoria(benchmark::State& state) { Saldo(state, "H001", ""); }
void SinHistoria(benchmark::State& state) { Saldo(state, "N001", ""); }
void ConHistoriaPorVendedor(benchmark::State& state) { Saldo(state, "H001", "1"); }
void SinHistoriaPorVendedor(benchmark::State& state) { Saldo(state, "N001", "1"); }
BENCHMARK(ConHistoria)->Unit(benchmark::kMicrosecond);
BENCHMARK(SinHistoria)->Unit(benchmark::kMicrosecond);
BENCHMARK(ConHistoriaPorVendedor)->Unit(benchmark::kMicrosecond);
BENCHMARK(SinHistoriaPorVendedor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  LaBase();
  gSaldosDesdeCentral = false;
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  std::printf(
      "Saldo de un cliente con %d comprobantes pagados y %d abiertos: %.2fx uno con los mismos "
      "%d abiertos y sin historia, en CPU (objetivo <= 2x)\n",
      2 * kPagadas, kAbiertas, reporte.RelacionCpu("ConHistoria", "SinHistoria"), kAbiertas);
  std::printf("El mismo saldo por vendedor: %.2fx (objetivo <= 2x)\n",
              reporte.RelacionCpu("ConHistoriaPorVendedor", "SinHistoriaPorVendedor"));
  benchmark::Shutdown();
  return 0;
}
