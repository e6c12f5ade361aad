// Voucher printing timings, on a stored invoice of 50 article lines with
// lots, a task and two other concepts:
//   - preparing its print rows (AUX_MV_CPTE and the picture row);
//   - laying out and writing the PDF of its form (FC-A.rpt as shipped);
//   - the whole print of the save: preparation and print run to a file.
// Target: preparation and rendering together under 200 ms. The ratio of
// preparation to rendering is printed after the table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base_temporal.h"
#include "data/db_dll.h"
#include "print/cls_reportes.h"
#include "print/mod_global_impresion.h"
#include "reporte_tiempos.h"
#include "rutas_compilacion.h"
#include "session/globales.h"

namespace {

constexpr int kLineas = 50;
const std::string kId = "000100000777A";

struct Entorno {
  Entorno() {
    carpeta =
        std::filesystem::temp_directory_path() / ("pdv_bench_print_" + std::to_string(getpid()));
    std::filesystem::create_directories(carpeta);
    setenv("PDV_HOME", carpeta.c_str(), 1);
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(PDV_SOURCE_DIR) /
                                                             "print" / "reportes"))
      std::filesystem::copy_file(e.path(), carpeta / e.path().filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    archivo = CreaBaseTemporal("print");
    DB_Dll& db = gDB();
    db.gProveedor = DB_Dll::pSQLOLEDB();
    db.gDBName = archivo;
    db.gUsuario = "bench";
    db.OpenServerADODB(false, ad::UseClient, {}, false, false);
    if (!db.gOpenFlag) std::exit(1);
    std::string s =
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, CUENTA, NOMBRE, IMPORTE, "
        "NetoGravado, AlicIva, ImporteIVA) VALUES ('FC', '" +
        kId + "', 0, '2024-03-15 00:00:00', 'C1', 'Cliente de prueba', 12100, 10000, 21, 2100)";
    db.EjecutaConsultaSQL(s);
    db.gCnn.BeginTrans();
    for (int i = 0; i < kLineas; ++i) {
      std::string l =
          "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
          "Descripcion, "
          "IdUnidad, Cantidad, Importe, Importe_S_IVA, Total, AlicIVA, Nro_Lote, Nro_Serie) VALUES "
          "('FC', '" +
          kId + "', 0, 'ART" + std::to_string(i) + "', 'Artículo de prueba número " +
          std::to_string(i) + " con una descripción larga', 'UN', 2, 100, 100, 200, 21, 'L" +
          std::to_string(i) + "|', '2|')";
      db.EjecutaConsultaSQL(l);
    }
    std::string t =
        "INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdTarea, Descripcion, Horas, ValorHora, "
        "Total) "
        "VALUES ('FC', '" +
        kId + "', 'T1', 'Instalación', 120, 100, 200)";
    db.EjecutaConsultaSQL(t);
    for (const char* oc : {"Flete", "Seguro"}) {
      std::string o =
          "INSERT INTO V_MV_CPTE_OBSERV (TC, IdComprobante, Tipo_Obs, Observacion, Importe, "
          "Importe_S_IVA) VALUES ('FC', '" +
          kId + "', 'OC', '" + oc + "', 121, 100)";
      db.EjecutaConsultaSQL(o);
    }
    db.gCnn.CommitTrans();
    gReportes().CarpetaReportes = carpeta.string();
    gReportes().Destino = ClsReportes::DestinoArchivo;
  }
  ~Entorno() {
    LiberaDB();
    std::filesystem::remove_all(carpeta);
    std::filesystem::remove(archivo);
  }
  std::filesystem::path carpeta;
  std::string archivo;
};

Entorno& E() {
  static Entorno e;
  return e;
}

bool Prepara() {
  std::string tc = "FC";
  return ModGlobalImpresion::ArmaImpresionComprobante(tc, "0001", "00000777", "A", "0", 3);
}

void BM_Preparacion(benchmark::State& state) {
  E();
  for (auto _ : state) benchmark::DoNotOptimize(Prepara());
}

void BM_Renderizado(benchmark::State& state) {
  E();
  Prepara();
  const std::string seleccion = "{V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '" + kId +
                                "' AND {Aux_MV_CPte.USUARIO} = '" +
                                ModGlobalImpresion::ClavePCUsuario() + "'";
  for (auto _ : state) {
    gReportes().AsignaPropiedad("PrintFileName", (E().carpeta / "factura.pdf").string());
    gReportes().ImprimeReporte("FC-A.rpt", {""}, seleccion, "");
  }
  if (gReportes().UltimoDocumento().Textos().size() < kLineas) state.SkipWithError("faltan líneas");
}

void BM_ImpresionCompleta(benchmark::State& state) {
  E();
  for (auto _ : state) {
    Prepara();
    gReportes().AsignaPropiedad("PrintFileName", (E().carpeta / "factura.pdf").string());
    std::vector<std::string> orden(1), adicionales(1);
    std::string seleccion;
    int16_t destino = ClsReportes::DestinoArchivo;
    bool contable = false;
    ModGlobalImpresion::ImprimirComprobante("FC", kId, "0", "", orden, seleccion, adicionales,
                                            destino, false, "", "", contable, true);
  }
}

BENCHMARK(BM_Preparacion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Renderizado)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImpresionCompleta)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ReporteTiempos r;
  benchmark::RunSpecifiedBenchmarks(&r);
  const double prep = r.Ns("BM_Preparacion") / 1e6, rend = r.Ns("BM_Renderizado") / 1e6;
  std::printf(
      "Factura de %d líneas: preparación %.1f ms + renderizado a PDF %.1f ms = %.1f ms "
      "(objetivo < 200 ms); preparación / renderizado = %.2f\n",
      kLineas, prep, rend, prep + rend, r.Relacion("BM_Preparacion", "BM_Renderizado"));
  std::printf("Impresión completa (preparación y corrida a archivo): %.1f ms\n",
              r.Ns("BM_ImpresionCompleta") / 1e6);
  benchmark::Shutdown();
  return 0;
}
