// The real pdv program, started as a process under the offscreen platform on
// a copy of the demo database: the demo operator on the command line (the
// password in the environment, as a starting program hands it over) reaches
// the sales screen, a termination request closes it the ordinary way and the
// access log keeps the session with its leaving time; and the console
// command that sets a password.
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

#include "data/connection.h"
#include "platform/cls_utiles.h"
#include "rutas_compilacion.h"
#include "session/clave_usuario.h"
#include "support/base_prueba.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A started process with its environment; `entrada`, when given, is written
// to its standard input, which is then closed.
struct Proceso {
  pid_t pid = -1;

  Proceso(const std::vector<std::string>& argumentos, const std::vector<std::string>& entorno,
          const std::string* entrada = nullptr) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      bool reemplazada = false;
      for (const std::string& n : entorno)
        if (v.substr(0, v.find('=') + 1) == n.substr(0, n.find('=') + 1)) reemplazada = true;
      if (!reemplazada) env.push_back(v);
    }
    env.insert(env.end(), entorno.begin(), entorno.end());
    std::vector<char*> argv, envp;
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    int tubo[2] = {-1, -1};
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    if (entrada) {
      if (pipe(tubo) != 0) return;
      posix_spawn_file_actions_adddup2(&acciones, tubo[0], STDIN_FILENO);
      posix_spawn_file_actions_addclose(&acciones, tubo[1]);
    }
    if (posix_spawn(&pid, argv[0], &acciones, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&acciones);
    if (entrada) {
      close(tubo[0]);
      if (write(tubo[1], entrada->data(), entrada->size()) < 0) ADD_FAILURE() << "write";
      close(tubo[1]);
    }
  }
  ~Proceso() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  // The exit status, or -1 when it did not end within `segundos`.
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

bool Aguarda(const std::function<bool()>& condicion, int segundos) {
  for (int i = 0; i < segundos * 20; ++i) {
    if (condicion()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

class ProgramaPdv : public PruebaConBase {
 protected:
  bool ConDemo() const override { return true; }
  void SetUp() override {
    PruebaConBase::SetUp();
    // A fiscal year that runs whatever the day: start-up opens none.
    Ejecutar(
        "INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION, [FECHA DESDE], [FECHA HASTA]) VALUES "
        "(99, 'EJERCICIO PRUEBA', '2000-01-01 00:00:00', '2099-12-31 00:00:00')");
    fs::create_directory(carpeta.Archivo("tmp"));
  }
  std::vector<std::string> Entorno(const std::string& clave) {
    return {"PDV_HOME=" + carpeta.Ruta().string(), "TMPDIR=" + carpeta.Archivo("tmp"),
            "QT_QPA_PLATFORM=offscreen", "PDV_CLAVE_CONEXION=" + gUtil().Codifica(clave),
            "PDV_TRAZA_VENTANAS=" + Traza()};
  }
  // The windows the program has waited on so far, one per line.
  std::string Traza() const { return carpeta.Archivo("ventanas.txt"); }
  std::string Esperas() const {
    std::ifstream f(Traza());
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Waits until the program waits on a window whose trace line starts with
  // `linea`.
  bool EsperaVentana(const std::string& linea) {
    return Aguarda(
        [&] {
          const std::string t = Esperas();
          return t.rfind(linea, 0) == 0 || t.find("\n" + linea) != std::string::npos;
        },
        60);
  }
};

TEST_F(ProgramaPdv, ElOperadorDeDemoLlegaALaPantallaDeVentasYSuSalidaQuedaRegistrada) {
  const std::string linea = "@Server=(local);@DbName=" + archivo + ";@Usuario=DEMO;@Password=;";
  Proceso pdv({PDV_PROGRAMA, linea}, Entorno("demo"));
  ASSERT_GT(pdv.pid, 0);
  // The sales screen's load restores its control values from the account's
  // temporary folder: once that file exists, the screen is up.
  const std::string valores = carpeta.Archivo("tmp/FrmMvTrakos.PRM");
  ASSERT_TRUE(Aguarda([&] { return fs::exists(valores); }, 60));
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM Control_Acceso WHERE Usuario = 'DEMO' AND EGRESO IS NULL")
                .ComoEntero(),
            1);
  ASSERT_EQ(kill(pdv.pid, SIGTERM), 0);
  EXPECT_EQ(pdv.Espera(30), 0);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM Control_Acceso WHERE Usuario = 'DEMO' AND Formulario = "
                  "'V_MV_TRAKOS' AND EGRESO IS NOT NULL AND EGRESO >= Ingreso")
                .ComoEntero(),
            1);
  // Closing kept the screen's values for the next start, in the temporary
  // folder and not in the program folder.
  EXPECT_GT(fs::file_size(valores), 0u);
  EXPECT_FALSE(fs::exists(carpeta.Archivo("FrmMvTrakos.PRM")));
}

// A program folder of its own ($PDV_HOME, here the test's folder) gets at
// start-up the report forms the build put beside the program, so printing
// finds them; a form the shop already keeps there is not replaced.
TEST_F(ProgramaPdv, LaCarpetaDelProgramaRecibeLosFormulariosDeReportes) {
  const fs::path junto = fs::path(PDV_PROGRAMA).parent_path();
  { std::ofstream(carpeta.Archivo("FC-B.rpt"), std::ios::binary) << "propio"; }
  const std::string linea = "@Server=(local);@DbName=" + archivo + ";@Usuario=DEMO;@Password=;";
  Proceso pdv({PDV_PROGRAMA, linea}, Entorno("demo"));
  ASSERT_GT(pdv.pid, 0);
  ASSERT_TRUE(Aguarda([&] { return fs::exists(carpeta.Archivo("tmp/FrmMvTrakos.PRM")); }, 60));
  ASSERT_EQ(kill(pdv.pid, SIGTERM), 0);
  EXPECT_EQ(pdv.Espera(30), 0);
  for (const char* nombre :
       {"NC-B.rpt", "Comprobante.rpt", "ArqueoCaja.rpt", "Recibo.rpt", "AFIP.PNG"}) {
    ASSERT_TRUE(fs::exists(junto / nombre)) << nombre << " is not beside the program";
    ASSERT_TRUE(fs::exists(carpeta.Ruta() / nombre)) << nombre << " is not in the program folder";
    EXPECT_EQ(fs::file_size(carpeta.Ruta() / nombre), fs::file_size(junto / nombre)) << nombre;
  }
  std::ifstream propio(carpeta.Archivo("FC-B.rpt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(propio), {}), "propio");
}

TEST_F(ProgramaPdv, UnaClaveEquivocadaNoAbreLaSesion) {
  // The refusal is a message box that nobody answers offscreen: the program
  // waits there, with no sales screen, until it is ended.
  const std::string linea = "@Server=(local);@DbName=" + archivo + ";@Usuario=DEMO;@Password=;";
  Proceso pdv({PDV_PROGRAMA, linea}, Entorno("demo1"));
  ASSERT_GT(pdv.pid, 0);
  ASSERT_TRUE(EsperaVentana("msgbox"));
  EXPECT_NE(Esperas().find("El password registrado en la base de datos es incorrecto"),
            std::string::npos)
      << Esperas();
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM Control_Acceso").ComoEntero(), 1);
  EXPECT_FALSE(fs::exists(carpeta.Archivo("tmp/FrmMvTrakos.PRM")));
  kill(pdv.pid, SIGTERM);
  EXPECT_EQ(pdv.Espera(30), 1);
  // The session start-up had made ends with its leaving time.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL").ComoEntero(), 0);
}

// A request to end while start-up waits on the operator ends the program
// cleanly with status 1, never with a crash, whichever window is open: the
// log-in form, the connection dialog, a message box.
TEST_F(ProgramaPdv, UnPedidoDeFinTerminaLimpioEnCadaEtapaDelInicio) {
  struct Caso {
    const char* etapa;
    std::string linea;
    const char* ventana;  // the trace line it waits on
    int senal;
  };
  const Caso casos[] = {
      {"formulario de ingreso", "@Server=(local);@DbName=" + archivo + ";", "form Frm_Login_2",
       SIGTERM},
      {"dialogo de conexion", "@DbName=" + archivo + ";@Usuario=DEMO;@Password=;", "form frmAcceso",
       SIGINT},
      {"base inexistente", "@DbName=" + carpeta.Archivo("no_esta") + ";@Usuario=DEMO;@Password=;",
       "msgbox", SIGHUP},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.etapa);
    fs::remove(Traza());
    Proceso pdv({PDV_PROGRAMA, c.linea}, Entorno("demo"));
    ASSERT_GT(pdv.pid, 0);
    ASSERT_TRUE(EsperaVentana(c.ventana)) << Esperas();
    ASSERT_EQ(kill(pdv.pid, c.senal), 0);
    EXPECT_EQ(pdv.Espera(30), 1);
  }
  // The missing file is named in the box that says why the values are asked,
  // with the way to create one.
  EXPECT_NE(Esperas().find("No se encuentra la base de datos"), std::string::npos) << Esperas();
  EXPECT_NE(Esperas().find("pdv-initdb"), std::string::npos) << Esperas();
  EXPECT_NE(Esperas().find("./pos.sh run"), std::string::npos) << Esperas();
}

// The password the parameter line carries is not left in the process list.
TEST_F(ProgramaPdv, LaClaveNoQuedaEnLaListaDeProcesos) {
  const std::string linea = "@Server=(local);@DbName=" + archivo + ";@Usuario=DEMO;@Password=demo;";
  Proceso pdv({PDV_PROGRAMA, linea}, Entorno(""));
  ASSERT_GT(pdv.pid, 0);
  const std::string valores = carpeta.Archivo("tmp/FrmMvTrakos.PRM");
  ASSERT_TRUE(Aguarda([&] { return fs::exists(valores); }, 60));
  std::ifstream f("/proc/" + std::to_string(pdv.pid) + "/cmdline", std::ios::binary);
  const std::string argumentos(std::istreambuf_iterator<char>(f), {});
  EXPECT_EQ(argumentos.find("demo;"), std::string::npos) << argumentos;
  EXPECT_NE(argumentos.find("@Usuario=DEMO;@Password=****;"), std::string::npos) << argumentos;
  ASSERT_EQ(kill(pdv.pid, SIGTERM), 0);
  EXPECT_EQ(pdv.Espera(30), 0);
}

TEST_F(ProgramaPdv, LaClaveSeFijaDesdeLaEntradaEstandar) {
  const std::string linea = "@Server=(local);@DbName=" + archivo + ";";
  const std::string entrada = "Otra-Clave 9\n";
  Proceso cmd({PDV_PROGRAMA, "--set-password", "CAJERO", linea}, Entorno(""), &entrada);
  ASSERT_GT(cmd.pid, 0);
  EXPECT_EQ(cmd.Espera(60), 0);
  const std::string guardada =
      Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'CAJERO'").ComoTexto();
  EXPECT_TRUE(ClaveUsuario::Verifica("Otra-Clave 9", guardada));

  const std::string vacia = "\n";
  Proceso otra({PDV_PROGRAMA, "--set-password", "NADIE", linea}, Entorno(""), &vacia);
  EXPECT_EQ(otra.Espera(60), 1);
}

}  // namespace
