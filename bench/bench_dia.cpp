// The day's mix on the screens, as the cashier makes it, signed in on the
// demo database: 1,000 vouchers in a row, the mix in turn —
//   a cash invoice to the final consumer (three bar codes scanned),
//   a delivery note to a customer's account (two bar codes),
//   the invoice of that delivery note (the delivery note loaded, its lines),
//   a credit note against that invoice taking one unit back,
//   a cash withdrawal on the cash movements' screen —
// each from the first key to the stored voucher (the totals screen accepted
// where there is one), timed by CPU. Printed per kind: the CPU time of one
// voucher; and for the whole row the first hundred against the last hundred
// (target: a day does not slow down as its vouchers grow, ratio at most 1.5).
// After the row the accountant's checks run on the file: all 0 but the counts.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "bench/reporte_tiempos.h"
#include "bench/sesion_bench.h"
#include "data/db_dll.h"
#include "lookup/lib_frmcons3.h"
#include "payment/frmmvtrakostotales.h"
#include "payment/frmsalidacaja.h"
#include "platform/forms/formulario.h"
#include "platform/forms/tipos_formulario.h"
#include "sales/frmmvtrakos.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "support/chequeos_contables.h"
#include "tests/save/venta_prueba.h"
#include "voucher/cls_totales.h"

namespace {

constexpr int kComprobantes = 1000;
constexpr int kCentena = 100;

enum Clase { kFactura, kRemito, kFacturaDeRemito, kNotaDeCredito, kSalidaDeCaja, kClases };
const char* const kNombres[kClases] = {"factura contado", "remito a cuenta", "factura del remito",
                                       "nota de credito", "salida de caja"};

std::unique_ptr<SesionBench> g_sesion;

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The demo articles' bar codes, in turn.
const char* Barra(int i) {
  static const char* kBarras[] = {"7790001000064", "7790001000125", "7790001000200",
                                  "7790001000545", "7790001000569"};
  return kBarras[i % 5];
}

// The type of screen code `codigo` chosen in the type list; false when not offered.
bool EligeTipo(FrmMvTrakos& f, const std::string& codigo) {
  Control& tipos = f.Ctrl("CmbTC");
  for (int i = 0; i < tipos.ListCount(); ++i) {
    const std::string entrada = tipos.List(i);
    std::string fin = entrada.size() > 4 ? entrada.substr(entrada.size() - 4) : entrada;
    fin.erase(0, fin.find_first_not_of(' '));
    if (fin == codigo) {
      tipos.SetListIndex(i);
      return true;
    }
  }
  return false;
}

// What the operator was told when a voucher was not stored, once per kind.
void DiceElMotivo(Clase clase) {
  static std::array<bool, kClases> dicho{};
  if (dicho[clase]) return;
  dicho[clase] = true;
  std::fprintf(stderr, "[%s] no se guardo:\n", kNombres[clase]);
  for (const PromptMostrado& p : g_sesion->operador.Mostrados())
    std::fprintf(stderr, "  %s\n", PrompterGuion::Describe(p).c_str());
}

// One voucher on the sales screen: the type, the customer (none: the final
// consumer), the voucher it is loaded from, `lineas` bar codes, the save
// command and the totals accepted. Returns the key stored ("" when none).
std::string EnPantalla(Clase clase, const std::string& tipo, bool cliente,
                       const std::string& tcOrigen, const std::string& origen, int lineas,
                       double& cpu) {
  SesionBench& s = *g_sesion;
  s.operador.Limpia();
  // The credit note refunds at the till an invoice sold on account: it
  // settles the invoice first, and the operator is told so.
  if (tipo == "NC") s.operador.Responde(msg::OK, "se aplica primero a ella");
  const double t0 = CpuMs();
  FrmMvTrakos f;
  f.Show(false);
  f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
  s.host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
  if (!EligeTipo(f, tipo)) return "";
  if (cliente) {
    // The customer buys on his current account: the second entry of the
    // sale-condition list the screen offers.
    s.host.AlMostrarModal("Lib_FrmCons3", [](Formulario& p) {
      auto& lista = static_cast<Lib_FrmCons3&>(p);
      lista.Lista().Selecciona(2);
      lista.Acepta();
    });
    f.AlConsultar = [](Control&) {};
    f.Campo("CUENTA").SetText("C0001");
    f.CampoValida(f.Campo("CUENTA"));
  }
  if (!origen.empty()) {  // what the load toolbar leaves on the screen
    f.Ctrl("lblTC").SetCaption(tcOrigen);
    f.Campo("AP_SUCURSAL").SetText(origen.substr(0, 4));
    f.Campo("AP_NUMERO").SetText(origen.substr(4, 8));
    f.Campo("AP_LETRA").SetText(origen.substr(12, 1));
  }
  Control& caja = f.Ctrl("TxtAux1");
  for (int i = 0; i < lineas; ++i) {
    caja.SetText(Barra(i));
    int enter = tecla::Enter;
    f.TxtAux1_KeyPress(enter);
  }
  f.Comando("GRABAR");
  cpu = CpuMs() - t0;
  if (!f.UltimaGrabacion.Guardado) {
    DiceElMotivo(clase);
    return "";
  }
  return f.UltimaGrabacion.Clave();
}

// A cash withdrawal on the cash movements' screen: the amount typed, F2.
bool SalidaDeCaja(double& cpu) {
  SesionBench& s = *g_sesion;
  s.operador.Limpia();
  const double t0 = CpuMs();
  const Contexto ctx = ContextoDeLaSesion();
  Servicios srv;
  srv.prompt = &s.operador;
  FrmSalidaCaja f(ctx, srv);
  f.TC_DEFAULT = "CJ";
  f.CUENTA_DEFAULT = "1101";
  f.Carga();
  f.Campo("Importe").SetText("10");
  const int antes = f.Grabados();
  f.PulsaTecla(tecla::F2);
  cpu = CpuMs() - t0;
  if (f.Grabados() > antes) return true;
  DiceElMotivo(kSalidaDeCaja);
  return false;
}

struct Cifras {
  std::array<std::vector<double>, kClases> porClase;
  std::vector<double> seguidos;  // every voucher stored, in order
  long fallidos = 0;
  CifrasContables chequeos;
};
Cifras& LasCifras() {
  static Cifras c;
  return c;
}

void BM_DiaMezcla(benchmark::State& state) {
  Cifras& c = LasCifras();
  std::string remito, factura;
  int n = 0;
  for (auto _ : state) {
    const Clase clase = static_cast<Clase>(n++ % kClases);
    double cpu = 0;
    bool guardado = false;
    switch (clase) {
      case kFactura:
        guardado = !EnPantalla(clase, "FC", false, "", "", 3, cpu).empty();
        break;
      case kRemito:
        remito = EnPantalla(clase, "RM", true, "", "", 2, cpu);
        guardado = !remito.empty();
        break;
      case kFacturaDeRemito:
        factura = remito.empty() ? "" : EnPantalla(clase, "FC", true, "RM", remito, 2, cpu);
        guardado = !factura.empty();
        break;
      case kNotaDeCredito:
        guardado =
            !factura.empty() && !EnPantalla(clase, "NC", true, "FC", factura, 1, cpu).empty();
        break;
      default:
        guardado = SalidaDeCaja(cpu);
        break;
    }
    if (!guardado) {
      ++c.fallidos;
      continue;
    }
    c.porClase[clase].push_back(cpu);
    c.seguidos.push_back(cpu);
  }
  state.counters["guardados"] = static_cast<double>(c.seguidos.size());
  state.counters["fallidos"] = static_cast<double>(c.fallidos);
  Connection cnn;
  cnn.Open("Provider=SQLite;Data Source=" + g_sesion->archivo + ";");
  c.chequeos = ChequeosContables(cnn).Todos();
}

BENCHMARK(BM_DiaMezcla)->Unit(benchmark::kMillisecond)->Iterations(kComprobantes);

double Media(std::vector<double>::const_iterator desde, std::vector<double>::const_iterator hasta) {
  return desde == hasta ? 0
                        : std::accumulate(desde, hasta, 0.0) / static_cast<double>(hasta - desde);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SesionBench::Opciones o;
  o.terminal = true;  // the demo terminal's settings, as ./pos.sh run has them
  g_sesion = std::make_unique<SesionBench>("dia", o);
  prueba::PreparaSesionVenta();
  clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
  g_sesion->host.FallaSiSinRespuesta(false);
  // The customers buy without a credit limit in the run.
  sqlite3_exec(g_sesion->Crudo(),
               "UPDATE MA_CUENTAS SET LIMITE_CREDITO = 0 WHERE CODIGO IN ('C0000', 'C0001')",
               nullptr, nullptr, nullptr);
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  const Cifras& c = LasCifras();
  std::printf(
      "\nMezcla del dia en las pantallas: %zu comprobantes guardados de %d (%ld sin "
      "guardar)\n",
      c.seguidos.size(), kComprobantes, c.fallidos);
  for (int k = 0; k < kClases; ++k) {
    const auto& v = c.porClase[k];
    if (v.empty()) {
      std::printf("  %-20s ninguno guardado\n", kNombres[k]);
      continue;
    }
    const size_t parte = std::min<size_t>(20, v.size() / 2);
    std::printf(
        "  %-20s %4zu, %6.1f ms de CPU cada uno, de la primera tecla al comprobante "
        "guardado (los %zu primeros %.1f ms, los %zu ultimos %.1f ms)\n",
        kNombres[k], v.size(), Media(v.begin(), v.end()), parte,
        Media(v.begin(), v.begin() + static_cast<long>(parte)), parte,
        Media(v.end() - static_cast<long>(parte), v.end()));
  }
  if (c.seguidos.size() >= 2 * kCentena) {
    const double primeros = Media(c.seguidos.begin(), c.seguidos.begin() + kCentena);
    const double ultimos = Media(c.seguidos.end() - kCentena, c.seguidos.end());
    std::printf(
        "  los %d primeros %.1f ms, los %d ultimos %.1f ms de CPU cada uno: relacion %.2f "
        "(objetivo <= 1,5)\n",
        kCentena, primeros, kCentena, ultimos, ultimos / primeros);
  }
  std::printf("Chequeos del contador sobre el archivo:\n%s", c.chequeos.Tabla().c_str());
  std::fflush(stdout);
  g_sesion.reset();
  benchmark::Shutdown();
  return 0;
}
