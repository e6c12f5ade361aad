// Start-up of the terminal to a ready sales screen, on the demo database: the
// real program started as a process (offscreen), the demo operator on its
// parameter line, until the sales screen has loaded (its control values are
// then restored from, or first written to, the temporary folder). It takes
// in the program's own start (Qt, settings file, the connection, the
// operator's password check, the access log, the session's settings) and
// the screen's load. Target: under 2 s. Each run starts from a fresh
// temporary folder and is ended with a termination request.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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

// A fiscal year that covers any day, so start-up never opens one.
void Ejercicio(sqlite3* db) {
  sqlite3_exec(db,
               "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) "
               "VALUES (99, 'EJERCICIO BENCH', '2000-01-01 00:00:00', '2099-12-31 00:00:00')",
               nullptr, nullptr, nullptr);
}

SesionBench& LaBase() {
  static SesionBench s("inicio", [] {
    SesionBench::Opciones o;
    o.inicia = false;
    o.carga = Ejercicio;
    return o;
  }());
  return s;
}

// Starts the program and returns the seconds until its sales screen loaded
// (negative when it did not within a minute).
double UnInicio(int vez) {
  SesionBench& b = LaBase();
  const fs::path temporal = b.carpeta / ("tmp" + std::to_string(vez));
  fs::create_directories(temporal);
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
  for (auto _ : state) {
    const double s = UnInicio(++vez);
    if (s < 0) {
      state.SkipWithError("la pantalla de ventas no llegó a abrirse");
      break;
    }
    state.SetIterationTime(s);
  }
}
BENCHMARK(InicioHastaLaPantallaDeVentas)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  LaBase();
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  const double ms = reporte.Us("InicioHastaLaPantallaDeVentas/iterations:5/manual_time") / 1e3;
  if (ms > 0)
    std::printf(
        "Inicio del programa hasta la pantalla de ventas lista, base de demostración: %.0f ms "
        "(objetivo < 2000 ms)\n",
        ms);
  benchmark::Shutdown();
  return 0;
}
