// Fixtures of the devices tests.
#include "tests/devices/dispositivos_prueba.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <vector>

#include "devices/ajustes_balanza.h"
#include "platform/cls_ini.h"
#include "platform/prompter.h"
#include "rutas_compilacion.h"
#include "session/mod_global.h"

// Prepares what the device tests run on: a session over a temporary database, and the scale
// simulator as a child process. The fixture opens the connection, then fills the session globals,
// context and services that point at it; its teardown releases them. The simulator is driven
// through two pipes, one command line out and one answer line back. Its first line names its
// device and is read before any command, so later answers pair with their commands.
extern char** environ;

namespace prueba {

std::string CarpetaBinarios() { return PDV_BINARY_DIR; }

void PruebaDispositivos::SetUp() {
  PruebaConBase::SetUp();
  temporal.emplace("TMPDIR", carpeta.Ruta().string());
  AbreBaseSesion(archivo, "DEMO");
  // A failed ASSERT inside AbreBaseSesion returns only from that function, so SetUp has to stop by
  // itself.
  if (HasFatalFailure()) return;
  DB_Dll& db = gDB();
  // Set after AbreBaseSesion, which resets the session globals first.
  gUsuarioActual = "DEMO";
  gColorFondo = 16776960;  // the edit colours the settings load leaves (cyan on black)
  gColorLetra = 0;
  ctx.db = &db;
  ctx.usuario = "DEMO";
  ctx.clavePCUsuario = "PC|DEMO";
  ctx.carpetaPrograma = carpeta.Ruta().string();
  reportes.FijaConexion(&db);
  reportes.NombreImpresora = "PDF:" + carpeta.Archivo("etiquetas");
  srv.prompt = &Prompt();
  srv.reportes = &reportes;
  std::filesystem::copy_file(
      std::filesystem::path(PDV_SOURCE_DIR) / "devices/reportes/V_MV_ETIQUETAS_BALANZA.rpt",
      carpeta.Ruta() / "V_MV_ETIQUETAS_BALANZA.rpt");
}

void PruebaDispositivos::TearDown() {
  LiberaDB();
  ReiniciaGlobalesSesion();
  temporal.reset();
}

void PruebaDispositivos::Ajuste(const std::string& clave, const std::string& valor) {
  // Deleting first leaves one row for the key when a test sets it twice.
  Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + DB_Dll::SQLValue(clave));
  Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES (" + DB_Dll::SQLValue(clave) +
           ", " + DB_Dll::SQLValue(valor) + ", 'DATOS')");
}

void PruebaDispositivos::AjusteBalanza(const std::string& clave, const std::string& valor) {
  ASSERT_TRUE(ajustes_balanza::Graba(clave, valor));
}

SimuladorBalanza::SimuladorBalanza(const std::string& argumentos) {
  const std::string programa =
      CarpetaBinarios() + "/app/pdv-balanza-simulador/pdv-balanza-simulador";
  std::vector<std::string> args{programa};
  std::istringstream in(argumentos);
  for (std::string a; in >> a;) args.push_back(a);
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not grow or change from here until the
  // spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int haciaHijo[2], desdeHijo[2];
  // With O_CLOEXEC the child keeps only the copies made on 0 and 1. If it inherited the write end
  // of its own input, closing entrada_ would never give it end of file.
  if (pipe2(haciaHijo, O_CLOEXEC) != 0 || pipe2(desdeHijo, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "pipe";
    return;
  }
  posix_spawn_file_actions_t acciones;
  posix_spawn_file_actions_init(&acciones);
  posix_spawn_file_actions_adddup2(&acciones, haciaHijo[0], 0);
  posix_spawn_file_actions_adddup2(&acciones, desdeHijo[1], 1);
  pid_t pid = -1;
  const int r = posix_spawn(&pid, programa.c_str(), &acciones, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  ::close(haciaHijo[0]);
  ::close(desdeHijo[1]);
  entrada_ = haciaHijo[1];
  salida_ = desdeHijo[0];
  // The pipe ends are already stored, so the destructor closes them after a failed start too; pid_
  // stays -1 and nothing is waited for.
  if (r != 0) {
    ADD_FAILURE() << "no se pudo iniciar " << programa;
    return;
  }
  pid_ = pid;
  dispositivo_ = LeeLinea();
  EXPECT_FALSE(dispositivo_.empty()) << "el simulador no dio su dispositivo";
}

SimuladorBalanza::~SimuladorBalanza() {
  if (entrada_ >= 0) ::close(entrada_);  // the end of its input ends it
  if (pid_ > 0) {
    // Up to 200 rounds of 10 ms, about two seconds, before the child is killed and reaped.
    for (int i = 0; i < 200; ++i) {
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      ::usleep(10000);
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  if (salida_ >= 0) ::close(salida_);
}

std::string SimuladorBalanza::LeeLinea() {
  // One deadline covers the whole call; a piece of a line does not renew it.
  const auto hasta = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (true) {
    // The buffer is searched before waiting, since one read may bring more than a line: of
    // "ok\nenq 3\n" the second stays for the next call.
    const size_t nl = pendiente_.find('\n');
    if (nl != std::string::npos) {
      std::string linea = pendiente_.substr(0, nl);
      pendiente_.erase(0, nl + 1);
      return linea;
    }
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
        hasta - std::chrono::steady_clock::now());
    if (resta.count() <= 0) return {};
    pollfd p{salida_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(resta.count())) <= 0) return {};
    char buf[256];
    const ssize_t n = ::read(salida_, buf, sizeof buf);
    if (n <= 0) return {};
    pendiente_.append(buf, static_cast<size_t>(n));
  }
}

std::string SimuladorBalanza::Orden(const std::string& orden) {
  const std::string linea = orden + "\n";
  if (::write(entrada_, linea.data(), linea.size()) != static_cast<ssize_t>(linea.size()))
    return {};
  return LeeLinea();
}

long SimuladorBalanza::Enq() {
  const std::string r = Orden("enq");
  // "enq 3" gives 3; another answer, or the empty one of a time-out, gives -1.
  return r.rfind("enq ", 0) == 0 ? std::stol(r.substr(4)) : -1;
}

}  // namespace prueba
