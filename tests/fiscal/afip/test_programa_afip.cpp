// The shop's command-line tool for the authority (pdv-afip), run as a
// process on the test's database and program folder against the stand-in:
// a voucher it cannot begin to record, because another process holds the
// database's write lock, ends with a clear message and status 1, not an
// abort, and the voucher is authorised once the lock is gone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "rutas_compilacion.h"
#include "tests/fiscal/afip/prueba_afip.h"

extern char** environ;

namespace {

using prueba::CpteDePrueba;
using prueba::PruebaAfip;

// pdv-afip started with `argumentos`, its standard error in `errores`.
struct ProgramaAfip {
  pid_t pid = -1;

  ProgramaAfip(const std::vector<std::string>& argumentos, const std::string& home,
               const std::string& errores) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("PDV_HOME=", 0) != 0) env.push_back(*e);
    env.push_back("PDV_HOME=" + home);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    std::vector<std::string> args{PDV_PROGRAMA_AFIP};
    args.insert(args.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, STDERR_FILENO, errores.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&acciones, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&acciones);
  }
  ~ProgramaAfip() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  // The exit status (128 + the signal when a signal ended it), or -1 when it
  // did not end within `segundos`.
  int Espera(int segundos) {
    for (int i = 0; i < segundos * 20; ++i) {
      int estado = 0;
      if (waitpid(pid, &estado, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
  }
};

std::string Contenido(const std::string& ruta) {
  std::ifstream f(ruta);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST_F(PruebaAfip, AutorizaBajoElBloqueoDeOtroProcesoTerminaConUnMensaje) {
  CpteDePrueba c;
  Inserta(c);
  const std::string errores = carpeta.Archivo("pdv-afip.err");
  const std::vector<std::string> orden{"--base", archivo, "autoriza", "FC", c.Clave()};

  // This process writes and holds the write lock while pdv-afip runs.
  gDB().gCnn.BeginTrans();
  gDB().EjecutaConsultaSQL("UPDATE V_MV_CPTE SET NOMBRE = 'EN CURSO' WHERE IDCOMPROBANTE = '" +
                           c.Clave() + "'");
  ASSERT_EQ(gDB().gCnn.Errors.Count(), 0);
  int estado = 0;
  {
    ProgramaAfip p(orden, carpeta.Ruta().string(), errores);
    ASSERT_GT(p.pid, 0);
    estado = p.Espera(120);
  }
  gDB().gCnn.RollbackTrans();
  const std::string texto = Contenido(errores);
  EXPECT_EQ(estado, 1) << texto;
  EXPECT_NE(
      texto.find("No se pudo empezar a grabar la autorización del comprobante FC " + c.Clave()),
      std::string::npos)
      << texto;
  EXPECT_NE(texto.find("vuelva a intentarlo"), std::string::npos) << texto;
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS"), 0);
  EXPECT_EQ(sim->Pedidos("FECAESolicitar"), 0);

  // Without the lock the same order authorises the voucher.
  ProgramaAfip otra(orden, carpeta.Ruta().string(), errores);
  ASSERT_GT(otra.pid, 0);
  EXPECT_EQ(otra.Espera(120), 0) << Contenido(errores);
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS", "LENGTH(CAE) = 14"), 1);
}

// The test invoice of "prueba" under another process's write lock: the
// message names the lock, as the authorisation of a stored voucher does,
// and nothing is stored or asked.
TEST_F(PruebaAfip, PruebaBajoElBloqueoDeOtroProcesoNombraElBloqueo) {
  CpteDePrueba c;
  Inserta(c);
  const std::string errores = carpeta.Archivo("pdv-afip-prueba.err");
  const std::string listo = carpeta.Archivo("bloqueo.listo");
  FILE* bloqueo = popen(("python3 -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1], "
                         "isolation_level=None); c.execute(\"BEGIN EXCLUSIVE\"); "
                         "open(sys.argv[2],\"w\").close(); sys.stdin.read()' \"" +
                         archivo + "\" \"" + listo + "\"")
                            .c_str(),
                        "w");
  ASSERT_NE(bloqueo, nullptr);
  // The holder says when it has the lock (a Python without sqlite3 never does).
  for (int i = 0; i < 6000 && !std::filesystem::exists(listo); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!std::filesystem::exists(listo)) {
    pclose(bloqueo);
    FAIL() << "the other process never held the lock";
  }
  int estado = 0;
  {
    ProgramaAfip p({"--base", archivo, "prueba", "1"}, carpeta.Ruta().string(), errores);
    ASSERT_GT(p.pid, 0);
    estado = p.Espera(120);
  }
  pclose(bloqueo);
  const std::string texto = Contenido(errores);
  EXPECT_EQ(estado, 1) << texto;
  EXPECT_NE(texto.find("Otro programa está grabando en la base de datos"), std::string::npos)
      << texto;
  EXPECT_NE(texto.find("vuelva a intentarlo"), std::string::npos) << texto;
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS"), 0);
  EXPECT_EQ(sim->Pedidos("FECAESolicitar"), 0);
}

// A test invoice the database refuses (its number is already stored) is
// told with the database's own reason, and nothing is asked of the
// authority.
TEST_F(PruebaAfip, PruebaRechazadaPorLaBaseDiceLaCausa) {
  CpteDePrueba c;
  c.puntoVenta = 1;
  Inserta(c);
  const std::string errores = carpeta.Archivo("pdv-afip-repetido.err");
  ProgramaAfip p({"--base", archivo, "prueba", "1"}, carpeta.Ruta().string(), errores);
  ASSERT_GT(p.pid, 0);
  const int estado = p.Espera(120);
  const std::string texto = Contenido(errores);
  EXPECT_EQ(estado, 1) << texto;
  EXPECT_NE(texto.find("No se pudo grabar el comprobante de prueba FC " + c.Clave() + ": "),
            std::string::npos)
      << texto;
  EXPECT_EQ(texto.find("Otro programa está grabando"), std::string::npos) << texto;
  EXPECT_EQ(sim->Pedidos("FECAESolicitar"), 0);
}

}  // namespace
