// Start-up of the terminal to a ready sales screen: the real program started
// as a process (offscreen), the demo operator on its parameter line, until
// the sales screen has loaded (its control values are then restored from,
// or first written to, the operator's file in the program folder). It takes in the program's own
// start (Qt, settings file, the connection, the operator's password check,
// the access log, the session's settings) and the screen's load. Each run
// starts from a fresh temporary folder and is ended with a termination
// request. Wall time and the program's CPU time (read from /proc when the
// screen is ready) are both printed.
//
// Two files: the demo database, and a shop's year of sales (the demo with
// 200,000 further invoices over the last year, each with its stock rows
// and entry rows). Target: under 1 s on both.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/reporte_tiempos.h"
#include "bench/sesion_bench.h"
#include "platform/cls_utiles.h"
#include "rutas_compilacion.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The program's mean CPU time per start-up, by file (set by the benchmark).
double* CpuPrograma() {
  static double cpu[2] = {0, 0};
  return cpu;
}

// A fiscal year that covers any day, so start-up never opens one.
void Ejercicio(sqlite3* db) {
  sqlite3_exec(db,
               "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) "
               "VALUES (99, 'EJERCICIO BENCH', '2000-01-01 00:00:00', '2099-12-31 00:00:00')",
               nullptr, nullptr, nullptr);
}

constexpr int kComprobantesAnio = 200000;

// A year of a shop's sales: kComprobantesAnio invoices B of the final
// consumer on the terminal's point of sale, spread over the last 365 days
// (the newest yesterday), each with its number record, three stock rows of
// the demo's articles and three entry rows.
void AnioDeVentas(sqlite3* db) {
  Ejercicio(db);
  const std::string n = std::to_string(kComprobantesAnio);
  const std::string serie =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n + ") ";
  const std::string fecha = "datetime('now', 'start of day', '-' || (365 - (i - 1) * 365 / " + n +
                            ") || ' days', '+' || (8 + i % 12) || ' hours')";
  const std::string sql =
      serie +
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, FECHA, FechaHora_Grabacion, "
      "CUENTA, NOMBRE, CondicionIva, IdDeposito, IMPORTE, Importe_S_IVA, ImporteIVA, USUARIO, "
      "UNEGOCIO, SUCURSAL, NUMERO, LETRA) SELECT 'FC', printf('B0001%08d', i), 0, " +
      fecha + ", " + fecha +
      ", 'C0000', 'CONSUMIDOR FINAL', '   5', '   1', 121, 100, 21, 'DEMO', '   1', '0001', "
      "printf('%08d', i), 'B' FROM n; " +
      serie +
      ", a(k, art) AS (SELECT ROW_NUMBER() OVER (ORDER BY IDARTICULO) - 1, IDARTICULO FROM "
      "(SELECT IDARTICULO FROM V_MA_ARTICULOS ORDER BY IDARTICULO LIMIT 30)), l(s) AS (VALUES "
      "(1), (2), (3)) "
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, Fecha, IdDeposito, IDARTICULO, "
      "IdUnidad, CANTIDAD, PrecioVenta, ANULADO) SELECT 'FC', printf('B0001%08d', i), s, " +
      fecha + ", '   1', art, 'UN', -1, 40, 0 FROM n, l JOIN a ON a.k = (i * 7 + s * 11) % 30; " +
      serie +
      ", l(s, cuenta, dh, importe) AS (VALUES (1, '1101', 'D', 121), (2, '4101', 'H', 100), "
      "(3, '2104', 'H', 21)) "
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CabCuenta, CUENTA, "
      "\"DEBE-HABER\", IMPORTE, CABIMPORTE, FECHA) SELECT 'FC', '0001', printf('%08d', i), 'B', "
      "s, 'C0000', cuenta, dh, importe, 121, " +
      fecha + " FROM n, l; " + serie +
      "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) SELECT 'FC', '0001', "
      "printf('%08d', i), 'B' FROM n;";
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK)
    SesionBench::Falla(std::string("no se pudo cargar el año de ventas: ") + (error ? error : ""));
}

SesionBench& LaBase(bool anio) {
  if (anio) {
    static SesionBench s("inicio_anio", [] {
      SesionBench::Opciones o;
      o.inicia = false;
      o.carga = AnioDeVentas;
      return o;
    }());
    return s;
  }
  static SesionBench s("inicio", [] {
    SesionBench::Opciones o;
    o.inicia = false;
    o.carga = Ejercicio;
    return o;
  }());
  return s;
}

// CPU time (user and system) the process `pid` has used so far, in ms.
double CpuMsDe(pid_t pid) {
  std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return -1;
  char linea[2048] = {};
  const size_t n = std::fread(linea, 1, sizeof linea - 1, f);
  std::fclose(f);
  linea[n] = 0;
  // The fields after the command's name (which may hold blanks) in brackets.
  const char* p = std::strrchr(linea, ')');
  if (!p) return -1;
  unsigned long long utime = 0, stime = 0;
  if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) !=
      2)
    return -1;
  return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Starts the program and returns the seconds until its sales screen loaded
// (negative when it did not within a minute); `cpuMs` gets the CPU time the
// program had used by then.
double UnInicio(bool anio, int vez, double& cpuMs) {
  SesionBench& b = LaBase(anio);
  const fs::path temporal = b.carpeta / ("tmp" + std::to_string(vez));
  fs::create_directories(temporal);
  // The screen's load restores its control values from the form's file in
  // the account's temporary folder (TMPDIR, new for each run), or first
  // writes it: once it exists, the screen is up.
  const fs::path listo = temporal / "FrmMvTrakos.PRM";
  std::vector<std::string> entorno;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("PDV_HOME=", 0) == 0 || v.rfind("TMPDIR=", 0) == 0 ||
        v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("PDV_CLAVE_CONEXION=", 0) == 0)
      continue;
    entorno.push_back(v);
  }
  entorno.push_back("PDV_HOME=" + b.carpeta.string());
  entorno.push_back("TMPDIR=" + temporal.string());
  entorno.push_back("QT_QPA_PLATFORM=offscreen");
  entorno.push_back(std::string("PDV_CLAVE_CONEXION=") + gUtil().Codifica("demo"));
  const std::string linea = "@Server=(local);@DbName=" + b.archivo + ";@Usuario=DEMO;@Password=;";
  std::vector<char*> argv{const_cast<char*>(PDV_PROGRAMA), const_cast<char*>(linea.c_str()),
                          nullptr};
  std::vector<char*> envp;
  for (std::string& e : entorno) envp.push_back(e.data());
  envp.push_back(nullptr);

  const auto t0 = std::chrono::steady_clock::now();
  // The program's own console output (Qt's notes offscreen) is not the report's.
  posix_spawn_file_actions_t salida;
  posix_spawn_file_actions_init(&salida);
  posix_spawn_file_actions_addopen(&salida, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&salida, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, PDV_PROGRAMA, &salida, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&salida);
  if (error != 0) return -1;
  double segundos = -1;
  while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60)) {
    if (fs::exists(listo)) {
      cpuMs = CpuMsDe(pid);
      segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      break;
    }
    int estado = 0;
    if (waitpid(pid, &estado, WNOHANG) == pid) {
      pid = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  if (pid > 0) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 600 && waitpid(pid, nullptr, WNOHANG) != pid; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return segundos;
}

void InicioHastaLaPantallaDeVentas(benchmark::State& state) {
  static int vez = 0;
  const bool anio = state.range(0) != 0;
  double cpu = 0;
  for (auto _ : state) {
    double cpuMs = 0;
    const double s = UnInicio(anio, ++vez, cpuMs);
    if (s < 0) {
      state.SkipWithError("la pantalla de ventas no llegó a abrirse");
      break;
    }
    cpu += cpuMs;
    state.SetIterationTime(s);
  }
  if (state.iterations() > 0)
    state.counters["cpu_programa_ms"] = cpu / static_cast<double>(state.iterations());
  CpuPrograma()[anio] = state.iterations() > 0 ? cpu / static_cast<double>(state.iterations()) : 0;
}
BENCHMARK(InicioHastaLaPantallaDeVentas)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  LaBase(false);
  LaBase(true);
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  for (const bool anio : {false, true}) {
    const double ms = reporte.Us("InicioHastaLaPantallaDeVentas/" + std::string(anio ? "1" : "0") +
                                 "/iterations:5/manual_time") /
                      1e3;
    if (ms > 0)
      std::printf(
          "Inicio del programa hasta la pantalla de ventas lista, %s: %.0f ms de reloj, %.0f ms "
          "de CPU del programa (objetivo < 1000 ms)\n",
          anio ? "base con un año de ventas (200.000 facturas)" : "base de demostración", ms,
          CpuPrograma()[anio]);
  }
  benchmark::Shutdown();
  return 0;
}
