// Starting sibling programs: what is started, with which line, and how the
// password reaches it.
#include <gtest/gtest.h>

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/prompter_guion.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "support/carpeta_temporal.h"
#include "tests/session/sesion_prueba.h"

namespace {

using prueba::LanzadorQueAnota;
using prueba::VariableEntorno;

class ProgramasHermanos : public ::testing::Test {
 protected:
  // The password contains ";" and "=", which would break a parameter line if it were written
  // there. The connection user "ana" and the operator "ANA" differ in case so that a swap of their
  // two fields shows.
  void SetUp() override {
    ReiniciaGlobalesSesion();
    gDB().gServidor = "srv01";
    gDB().gDBName = "Ravozoz";
    gDB().gUsuario = "ana";
    gDB().gUserPassWord = "se;cre=ta";
    gUsuarioActual = "ANA";
    gCaja = "3";
  }
  void TearDown() override {
    LiberaDB();
    ReiniciaGlobalesSesion();
  }
  // Must stay declared before home, whose initial value is this folder's path; members are built
  // in declaration order.
  CarpetaTemporal carpeta{"sesion-programas"};
  VariableEntorno home{"PDV_HOME", carpeta.Ruta().string()};
  VariableEntorno credencial{ModGlobal::kVariableCredencial, std::nullopt};
  PrompterGuion operador;
};

TEST_F(ProgramasHermanos, LineaSinClaveYClaveEnElEntorno) {
  LanzadorQueAnota lanzador;
  std::string adicional;
  // Starts at -1 so that the 1 expected below can only come from MenuExes.
  int32_t tarea = -1;
  ModGlobal::MenuExes("SHELL:Liquidaciones", adicional, tarea);
  EXPECT_EQ(tarea, 1);
  ASSERT_EQ(lanzador.llamadas.size(), 1u);
  const auto& l = lanzador.llamadas[0];
  // A bare name after "SHELL:" is looked for in the PDV_HOME folder.
  EXPECT_EQ(l.programa, UneRuta(carpeta.Ruta().string(), "Liquidaciones"));
  ASSERT_EQ(l.argumentos.size(), 1u);
  EXPECT_EQ(l.argumentos[0],
            " ; @server=srv01; @dbname=Ravozoz; @usuario=ana; @Password=; @ParametroAdicional=; "
            "zorb@ ; @UsuarioLogeado = ANA; @Caja=3;");
  EXPECT_EQ(l.argumentos[0].find("se;cre"), std::string::npos);
  // The password travels encoded, apart from the line, and must decode to the original.
  ASSERT_TRUE(l.credencial.has_value());
  EXPECT_EQ(gUtil().Decodifica(*l.credencial), "se;cre=ta");
  // Only the started program got it.
  EXPECT_EQ(std::getenv(ModGlobal::kVariableCredencial), nullptr);
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(ProgramasHermanos, ParametroAdicionalYRutas) {
  LanzadorQueAnota lanzador;
  std::string adicional = "ZozOvizo @DESDEPDV;1";
  int32_t tarea = 0;
  ModGlobal::MenuExes("Shell:/opt/suite/ZozOvizo", adicional, tarea);
  // MenuExes rewrites the caller's text: the word before the blank goes and "@DESDEPDV;1" remains,
  // its ";" surviving the trip through the line.
  EXPECT_EQ(adicional, "@DESDEPDV;1");
  ASSERT_EQ(lanzador.llamadas.size(), 1u);
  EXPECT_EQ(lanzador.llamadas[0].programa, "/opt/suite/ZozOvizo");
  std::string leido;
  ModGlobal::LeeCampoParametro(lanzador.llamadas[0].argumentos[0], "@ParametroAdicional", leido);
  EXPECT_EQ(leido, "@DESDEPDV;1");

  // The prefix is optional. With it, a full path is used as it is, and backslashes become slashes.
  ModGlobal::MenuExes("Clientes", adicional, tarea);
  EXPECT_EQ(lanzador.llamadas[1].programa, UneRuta(carpeta.Ruta().string(), "Clientes"));
  EXPECT_EQ(ModGlobal::RutaProgramaHermano("Shell:C:\\Suite\\Cierre.exe"), "C:/Suite/Cierre.exe");
}

TEST_F(ProgramasHermanos, ProgramaQueNoArranca) {
  LanzadorQueAnota lanzador(false);
  // The answer is queued before the call, since the message appears while MenuExes runs.
  operador.Responde(msg::OK, "Opcion no Implementada!");
  std::string adicional = "1";
  // The 9 proves that a failed start writes 0 and does not just leave the variable alone.
  int32_t tarea = 9;
  ModGlobal::MenuExes("SHELL:NoHay", adicional, tarea);
  EXPECT_EQ(tarea, 0);
  EXPECT_EQ(operador.Ultimo().titulo, "Atención");
  EXPECT_EQ(operador.Ultimo().botones, msg::Critical);
}

// Reading consumes the credential: the first call decodes it and removes the variable, so the next
// one returns an empty text, the same as when none was handed over.
TEST_F(ProgramasHermanos, ElProgramaArrancadoTomaLaClaveUnaVez) {
  EXPECT_EQ(ModGlobal::ClaveConexionHeredada(), "");
  setenv(ModGlobal::kVariableCredencial, gUtil().Codifica("otra;clave").c_str(), 1);
  EXPECT_EQ(ModGlobal::ClaveConexionHeredada(), "otra;clave");
  EXPECT_EQ(std::getenv(ModGlobal::kVariableCredencial), nullptr);
  EXPECT_EQ(ModGlobal::ClaveConexionHeredada(), "");
}

}  // namespace
