// Voucher arithmetic timings, on a 500-line voucher:
//   - totalling it (mixed VAT rates, line discounts, a VAT and a gross-income
//     perception read from the database): target under 1 ms of CPU;
//   - re-pricing its 500 lines from a price list held in SQLite (the sales
//     screen's walk of the articles grid): target under 20 ms.
// Each prints its CPU time per run after the benchmark table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/base_temporal.h"
#include "bench/reporte_tiempos.h"
#include "data/connection.h"
#include "platform/forms/control.h"
#include "platform/forms/formulario.h"
#include "platform/forms/grilla.h"
#include "sales/grillas_venta.h"
#include "session/globales.h"
#include "voucher/cls_totales.h"
#include "voucher/lector_conexion.h"

namespace {

// Times two operations over one shared fixture: a temporary SQLite database of 500 articles with
// their list prices, and an in-memory form whose articles grid names the same 500 codes. The
// database is built once, by main, ahead of the runs, while each benchmark builds its own form
// before its loop. The reporter collects the CPU times that main prints at the end. The codes
// generated for the database and for the grid must stay in step, or the lines would name articles
// the price list lacks.
constexpr int kLineas = 500;

struct Base {
  Base() {
    archivo = CreaBaseTemporal("voucher");
    cnn.Open("Provider=SQLite;Data Source=" + archivo);
    // One transaction covers the 1,000 inserts, so SQLite commits once instead of after each
    // statement.
    cnn.BeginTrans();
    for (int i = 0; i < kLineas; ++i) {
      std::string cod = "B" + std::to_string(10000 + i);
      cnn.Execute("INSERT INTO V_MA_ARTICULOS (IDARTICULO, IDUNIDAD, PRECIO1) VALUES ('" + cod +
                  "', 'UN', " + std::to_string(100 + i) + ")");
      // For i = 1 this stores B10001 at 122.37 with coniva 1; coniva alternates, so half the
      // prices carry each value. The list id is padded to four characters here, while the form
      // holds it as "1".
      cnn.Execute(
          "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO1, coniva) "
          "VALUES ('   1', 'V', '" +
          cod + "', " + std::to_string(121 + i) + ".37, " + std::to_string(i % 2) + ")");
    }
    cnn.CommitTrans();
  }
  ~Base() {
    // Closed first, so that the file is no longer open when it is removed.
    cnn.Close();
    std::filesystem::remove(archivo);
  }
  std::string archivo;
  Connection cnn;
};

Base& LaBase() {
  // Built at the first call and destroyed at program exit, which is when the file is deleted.
  static Base b;
  return b;
}

// The settings of a shop in the general VAT regime, as the settings table holds them.
AjustesTotales Ajustes() {
  gCantidadDecimales = "2";
  const std::map<std::string, std::string> tabla{
      {"PIVA", "21"}, {"PIVARec", "10,5"}, {"CONDIVAEMPRESA", "1"}};
  return CargaAjustesTotales([&](const std::string& clave) {
    auto it = tabla.find(clave);
    // A key outside the table reads as one blank, not as an empty text.
    return it == tabla.end() ? std::string(" ") : it->second;
  });
}

const char* const kTasas[] = {"21", "10,5", "27", "21"};

// The sales form's model with a 500-line articles grid.
struct Form {
  Form() : form("FrmMvTrakos") {
    form.AgregaGrilla("MSFlexGrid1").SetCols(24).SetRows(1);
    Grilla& a = form.AgregaGrilla("MSFlexGrid2");
    // Row 0 holds no line, hence the extra row. The other two grids have that row alone, so only
    // articles supply lines.
    a.SetCols(97).SetRows(kLineas + 1);
    form.AgregaGrilla("MSFlexGrid3").SetCols(7).SetRows(1);
    for (int i = 1; i <= kLineas; ++i) {
      // Row 1 is B10000 and row 500 is B10499, the codes that Base inserts.
      a.SetTextMatrix(i, 0, "B" + std::to_string(10000 + i - 1));
      a.SetTextMatrix(i, 5, "UN");
      a.SetTextMatrix(i, 41, "UN");
      a.SetTextMatrix(i, 7, std::to_string(1 + i % 3));
      a.SetTextMatrix(i, 11, i % 5 == 0 ? "10" : "");
      a.SetTextMatrix(i, 14, std::to_string(120 + i) + ",5");
      a.SetTextMatrix(i, 16, "0");
      a.SetTextMatrix(i, 17, std::to_string(100 + i) + ",25");
      // Row 1 takes 10,5 and row 4 takes 21. With 21 listed twice, 250 lines carry it and 125
      // carry each of the other rates.
      a.SetTextMatrix(i, 33, kTasas[i % 4]);
    }
    form.Agrega(TipoControl::TextBox, "txtEdit2");
    form.Agrega(TipoControl::TextBox, "TxtEdit");
    int n = 0;
    // The first pair fixes the element type for the braced ones after it; n gives each field its
    // own index, 0 to 7.
    for (auto [campo, valor] : {std::pair{"CONDICIONIVA", "5"},
                                {"ClasePr", "1"},
                                {"IdLista", "1"},
                                {"fecha", "14/12/2026"},
                                {"PorcRecargo", "0"},
                                {"LETRA", "B"},
                                {"RETIBR_IDRetencion", "2"},
                                {"RETIVA_IDRetencion", "1"}})
      form.AgregaElemento(TipoControl::TextBox, "txtfields", n++)
          .SetDataField(campo)
          .SetText(valor);
    for (const char* c : {"ChkServiciosExentos", "ChkInsumosExentos", "ChkOtrosExentos"})
      form.Agrega(TipoControl::CheckBox, c);
    form.Agrega(TipoControl::StatusBar, "StatB").AgregaPanel({"", "", "", 1440});
    form.Agrega(TipoControl::Label, "LblTotal");
  }
  Formulario form;
};

ServiciosTotales Servicios() {
  ServiciosTotales s;
  s.LeeFila = LectorDeConexion(LaBase().cnn);
  return s;
}

void BM_Totalizar500(benchmark::State& state) {
  Form f;
  clsTotales t(Ajustes(), Servicios());
  Grilla& a = f.form.Grid("MSFlexGrid2");
  for (auto _ : state) {
    TipoImporte total =
        t.ObtieneImporte(&f.form.Grid("MSFlexGrid1"), &a, &f.form.Grid("MSFlexGrid3"), "1", "A",
                         "2", "1", false, false, false);
    // Keeps the compiler from dropping a total that nothing else reads.
    benchmark::DoNotOptimize(total);
  }
}

void BM_Repreciar500(benchmark::State& state) {
  Form f;
  // Declared before g, whose callback refers to it, so that it outlives g.
  std::unique_ptr<clsTotales> t;
  GrillasVenta g(f.form, [&]() -> clsTotales& {
    // Created at the first request and then reused, so the settings are loaded at most once per
    // call of this function, not once per iteration.
    if (!t) t = std::make_unique<clsTotales>(Ajustes(), Servicios());
    return *t;
  });
  g.CondIvaEmpresa = "1";
  // Agrees with PIVA in Ajustes, as the "1" above does with CONDIVAEMPRESA.
  g.AlicIvaGeneral = 21;
  g.ObtieneLetraComprobante = [](const std::string&, const std::string&) { return "B"; };
  for (auto _ : state) {
    int16_t clase = 0;
    g.TotalizarDetalleArticulos(true, clase, "");
  }
}

BENCHMARK(BM_Totalizar500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Repreciar500)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Forces the inserts to happen here; otherwise the first benchmark to run would trigger them.
  LaBase();
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  // A benchmark left out by a command-line filter prints 0.000 ms. The target is only shown:
  // missing it does not change the exit code.
  std::printf("Totalizar un comprobante de %d líneas: %.3f ms de CPU (objetivo < 1 ms)\n", kLineas,
              reporte.CpuMs("BM_Totalizar500"));
  std::printf("Repreciar %d líneas desde la lista en SQLite: %.3f ms de CPU (objetivo < 20 ms)\n",
              kLineas, reporte.CpuMs("BM_Repreciar500"));
  benchmark::Shutdown();
  return 0;
}
