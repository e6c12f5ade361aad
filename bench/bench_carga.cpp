// Loading a stored invoice into the sales screen: 100, 300 and 500 article
// lines (each of its own article, with lots and a price list), one task and
// one other concept, through the loader into a fresh screen's grids. The
// 500-line load should take under 250 ms, and the cost of a line stay flat:
// the lines 301 to 500 cost no more than 1.5 times the lines 101 to 300
// (the fixed cost of a load is left out by comparing the differences).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "bench/sesion_bench.h"
#include "loaders/carga_comprobante.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "session/contexto.h"

namespace {

constexpr int kTamanos[] = {100, 300, 500};

std::string Clave(int lineas) { return "0001" + std::to_string(10000000 + lineas).substr(0, 8) + "B"; }

void Ejecuta(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string texto = error ? error : "";
    sqlite3_free(error);
    SesionBench::Falla("no se pudo cargar el comprobante: " + texto);
  }
}

// The articles and one stored invoice per size.
void CargaComprobantes(sqlite3* db) {
  for (int i = 0; i < 500; ++i) {
    const std::string a = "'" + gUtil().CompletaCodigo(std::to_string(50000 + i), 25) + "'";
    Ejecuta(db, "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, TasaIVA, Exento, "
                "UsaLote, idTipo) VALUES (" + a + ", 'ARTICULO " + std::to_string(i) +
                    "', 'UN', 21, 0, 1, '   1')");
    Ejecuta(db, "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO1, "
                "coniva) VALUES ('   1', 'V', " + a + ", 121, 1)");
  }
  for (int n : kTamanos) {
    const std::string k = "'" + Clave(n) + "'";
    Ejecuta(db, "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, "
                "CondicionIva, Cotizacion, IdReparto) VALUES ('FC', " + k +
                    ", 0, 'C0000', 'CONSUMIDOR FINAL', '4', 1, 0)");
    for (int i = 0; i < n; ++i) {
      const std::string a = "'" + gUtil().CompletaCodigo(std::to_string(50000 + i), 25) + "'";
      Ejecuta(db, "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
                  "Descripcion, IdUnidad, IdUnidadBase, Cantidad, CantidadUD, Importe, "
                  "Importe_S_IVA, Total, TotalFinal, AlicIVA, Exento, IdLista, Nro_Lote, "
                  "Nro_Serie, Secuencia) VALUES ('FC', " + k + ", 0, " + a +
                      ", 'ARTICULO', 'UN', 'UN', 2, 2, 121, 100, 242, 242, 21, 0, '   1', "
                      "'|L" + std::to_string(i) + "|', '|2|', " + std::to_string(i + 1) + ")");
    }
    Ejecuta(db, "INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdTarea, Descripcion, Horas, "
                "ValorHora, ValorHora_S_IVA, Total) VALUES ('FC', " + k +
                    ", '   1', 'TAREA', 90, 121, 100, 181.5)");
    Ejecuta(db, "INSERT INTO V_MV_CPTE_OBSERV (TC, IdComprobante, Tipo_Obs, Observacion, "
                "Importe, Importe_S_IVA) VALUES ('FC', " + k + ", 'OC', 'FLETE', 121, 100)");
  }
}

SesionBench& LaSesion() {
  static SesionBench s("carga", [] {
    SesionBench::Opciones o;
    o.carga = CargaComprobantes;
    return o;
  }());
  return s;
}

std::map<int, double>& Tiempos() {
  static std::map<int, double> t;
  return t;
}

void Carga(benchmark::State& state) {
  SesionBench& s = LaSesion();
  const int n = static_cast<int>(state.range(0));
  const Contexto ctx = ContextoDeLaSesion();
  Servicios srv;
  srv.prompt = &s.operador;
  double mejor = 1e30;
  for (auto _ : state) {
    FrmMvTrakos f;
    f.Show(false);
    f.InicializaGrids("FC");
    const auto t0 = std::chrono::steady_clock::now();
    CargaComprobante carga(ctx, srv);
    ArgumentosCarga a;
    a.TC = "FC";
    a.SucNroLetra = Clave(n);
    const bool bien =
        carga.AsignarDatosComprobante(a, {f.Grid("MSFlexGrid1"), f.Grid("MSFlexGrid2"),
                                          f.Grid("MSFlexGrid3")})
            .has_value();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!bien || f.Grid("MSFlexGrid2").Rows() != n + 2) state.SkipWithError("no se cargó entero");
    mejor = std::min(mejor, ms);
  }
  Tiempos()[n] = mejor;
  state.counters["ms"] = mejor;
}
BENCHMARK(Carga)->Arg(100)->Arg(300)->Arg(500)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const auto& t = Tiempos();
  if (t.size() == 3) {
    const double primero = (t.at(300) - t.at(100)) / 200, ultimo = (t.at(500) - t.at(300)) / 200;
    const double relacion = primero > 0 ? ultimo / primero : 0;
    const bool ok = t.at(500) < 250 && relacion <= 1.5;
    std::printf("\nCarga de un comprobante guardado en la pantalla de ventas:\n"
                "  500 líneas %.1f ms; por línea, de la 101 a la 300 %.3f ms, de la 301 a la 500 "
                "%.3f ms (relación %.2f) %s\n",
                t.at(500), primero, ultimo, relacion,
                ok ? "(objetivo cumplido)" : "(OBJETIVO NO CUMPLIDO: < 250 ms y <= 1,5)");
  }
  benchmark::Shutdown();
  return 0;
}
