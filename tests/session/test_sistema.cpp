// System start and end on a real database: the session made from a
// parameter line, the change of operator, the end, and the transactions
// left open on the main connection.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/avisos/dll_display.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "tests/session/sesion_bd.h"

namespace fs = std::filesystem;

namespace {

using prueba::PruebaSesion;
using prueba::VariableEntorno;

class Sistema : public PruebaSesion {
 protected:
  void SetUp() override {
    PruebaSesion::SetUp();
    // Start-up opens the main connection itself.
    LiberaDB();
    // The look-ups' writer stands in: it makes the file and counts the calls.
    ModGlobal::FijaCreaMascarasConsultas([this] {
      ++mascarasEscritas;
      std::ofstream f(gParametrosConsultas.gRutaMascaraConsultas, std::ios::binary);
      if (!f) throw ErrorEjecucion(75, "Error de acceso a la ruta o el archivo", "Prueba");
      f << "ARTICULOS";
    });
  }
  void TearDown() override {
    ModGlobal::FijaCreaMascarasConsultas({});
    PruebaSesion::TearDown();
  }
  int mascarasEscritas = 0;
  std::string Linea(const std::string& usuario, const std::string& resto = "@Caja=;") {
    return ModGlobal::ArmaParametrosConexion("(local)", archivo, usuario).substr(0) + resto;
  }
  int64_t Cuenta(const std::string& sql) { return Valor(sql).ComoEntero(); }
  VariableEntorno credencial{ModGlobal::kVariableCredencial, std::nullopt};
};

TEST_F(Sistema, InicioDesdeLaLineaDeParametros) {
  setenv(ModGlobal::kVariableCredencial, gUtil().Codifica("x;y=z").c_str(), 1);
  std::string conexion;
  const std::string linea =
      "@server=(local); @dbname=" + archivo +
      "; @usuario=ana; @Password=; @ParametroAdicional=; @Caja=;zorb@ ; @UsuarioLogeado = ANA;";
  ASSERT_TRUE(ModGlobal::InicializaSistema(false, linea, conexion, 3));
  DB_Dll& db = gDB();
  EXPECT_TRUE(db.gOpenFlag);
  EXPECT_EQ(db.gUsuario, "ana");
  EXPECT_EQ(db.gUserPassWord, "x;y=z");
  EXPECT_EQ(std::getenv(ModGlobal::kVariableCredencial), nullptr);
  EXPECT_EQ(gUsuarioActual, "ana");
  EXPECT_EQ(gCaja, "");
  EXPECT_EQ(gParametroAdicional, "");
  EXPECT_EQ(conexion, "");
  EXPECT_EQ(gClavePCUsuario.find('|') != std::string::npos, true);
  EXPECT_LE(Utf8Largo(gClavePCUsuario), 50u);
  EXPECT_EQ(gFlatToolbars.ComoEntero(), 1);
  EXPECT_EQ(gTimeOut, 90);
  EXPECT_EQ(db.gCnn.CommandTimeout, 90);
  EXPECT_EQ(db.gCnn.IsolationLevel, 256);
  EXPECT_EQ(gCadenaODBC, "DSN=" + archivo + "; UID=ana; PWD=x;y=z");
  EXPECT_EQ(gParametrosConsultas.gConnString, db.gConnString);
  EXPECT_TRUE(gParametrosConsultas.gUsarMascarasConsultas);
  EXPECT_EQ(gColorFondo, 16776960);  // loaded: no CFondo setting
  EXPECT_EQ(gTablaConfiguracion, "ta_configuracion");
  EXPECT_NE(gIdControlAcceso, 0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 1);
  EXPECT_EQ(gDisplay().Cartel(), nullptr);
  EXPECT_TRUE(operador.Mostrados().empty());

  // The look-up masks are written when the file is missing.
  EXPECT_EQ(mascarasEscritas, 1);
  EXPECT_EQ(gParametrosConsultas.gRutaMascaraConsultas, carpeta.Archivo("consultas.qdl"));

  // The end: the leaving time, and the main connection released.
  ModGlobal::FinalizaSistema();
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 0);
  EXPECT_FALSE(gDB().gOpenFlag);
}

TEST_F(Sistema, ValoresPorDefectoYCambioDeOperador) {
  std::string conexion;
  gLineaComandos = "@server=(local); @dbname=" + archivo + "; @usuario=ana; @Password=;zorb@";
  ASSERT_TRUE(ModGlobal::InicializaSistema(false, "", conexion, 3));
  EXPECT_EQ(gCaja, "1");
  const int32_t primera = gIdControlAcceso;

  // The sales screen closes the connection and starts again for another user.
  gDB().gCnn.Close();
  gDB().gOpenFlag = false;
  ASSERT_TRUE(ModGlobal::InicializaSistema(
      true, ModGlobal::ArmaParametrosConexion("(local)", archivo, "luis"), conexion, 3));
  EXPECT_EQ(gUsuarioActual, "luis");
  EXPECT_EQ(gCaja, "");
  EXPECT_NE(gIdControlAcceso, primera);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso"), 2);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 1);
  EXPECT_EQ(mascarasEscritas, 1);
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Sistema, UnPasoQueFallaTerminaElInicio) {
  // The mask file's place is taken by a folder: the masks cannot be written.
  fs::create_directory(carpeta.Archivo("consultas.qdl"));
  operador.Responde(msg::Cancel, "Ha ocurrido el Siguiente Error (75)");
  std::string conexion;
  EXPECT_FALSE(ModGlobal::InicializaSistema(
      false, ModGlobal::ArmaParametrosConexion("(local)", archivo, "ana"), conexion, 3));
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_NE(operador.Ultimo().titulo.find("InicializaSistema"), std::string::npos);
  // Neither settings nor access log: the session was not made.
  EXPECT_EQ(gTablaConfiguracion, "");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso"), 0);
  EXPECT_EQ(gDisplay().Cartel(), nullptr);
}

TEST_F(Sistema, ServidorOracleArmaSuTextoDeConexion) {
  std::string conexion;
  // No Oracle here: the data layer asks whether to try again; the operator says no.
  operador.Responde(msg::No, "Desea Intentarlo Nuevamente");
  EXPECT_FALSE(ModGlobal::InicializaSistema(
      false, "@server=#ORA1; @dbname=VENTAS; @usuario=ana; @Password=se=cr;", conexion, 3));
  EXPECT_EQ(conexion, "Provider=OraOLEDB.Oracle.1;Data Source=VENTAS;User Id=ana;Password=se=cr;");
  EXPECT_EQ(gDB().gServidor, "ORA1");
  EXPECT_FALSE(gDB().gOpenFlag);
}

// A parameter line that names an embedded database file that is not there:
// the connection fails as any other, in the connection error box with its
// retry question, whose description names the file; declined, start-up ends
// with the main connection not open, and no file is made in its place.
TEST_F(Sistema, UnaBaseEmbebidaQueNoExisteFallaComoCualquierConexion) {
  struct Caso {
    const char* nombre;
    std::string base;     // as the line gives it
    std::string archivo;  // the file the box names
  };
  const Caso casos[] = {
      {"nombre en la carpeta del programa", "pdv_demo", carpeta.Archivo("pdv_demo.db")},
      {"ruta completa", carpeta.Archivo("otra/no_esta.db"), carpeta.Archivo("otra/no_esta.db")},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    operador.Limpia();
    LiberaDB();
    operador.Responde(msg::No, "Desea Intentarlo Nuevamente");
    std::string conexion;
    EXPECT_FALSE(ModGlobal::InicializaSistema(
        false, "@Server=(local);@DbName=" + c.base + ";@Usuario=DEMO;@Password=;", conexion, 3));
    EXPECT_TRUE(operador.SinPendientes());
    ASSERT_EQ(operador.Mostrados().size(), 1u) << PrompterGuion::Describe(operador.Ultimo());
    EXPECT_EQ(operador.Ultimo().titulo, " Error de Conexion a Base de Datos");
    EXPECT_EQ(operador.Ultimo().botones, msg::YesNo | msg::Critical);
    const std::string texto = operador.Ultimo().texto;
    EXPECT_NE(texto.find("\"" + c.archivo + "\""), std::string::npos) << texto;
    EXPECT_FALSE(gDB().gOpenFlag);
    EXPECT_FALSE(fs::exists(c.archivo)) << "the missing file is not made empty";
  }
}

class Transacciones : public PruebaSesion {
 protected:
  void Lote(const std::string& codigo) {
    gDB().gCnn.Execute("BEGIN TRANSACTION INSERT INTO V_TA_TPV (CODIGO) VALUES ('" + codigo + "')");
  }
  int64_t Filas() {
    return gDB().gCnn.Execute("SELECT COUNT(*) FROM V_TA_TPV")(0L).Value().ComoEntero();
  }
};

TEST_F(Transacciones, SoloSeConfirmaLoQueSeDejoAbiertoAProposito) {
  ModGlobal::ConfirmaTransaccionesPendientes();  // none open: nothing sent
  Lote("   1");
  Lote("   2");
  ModGlobal::DejaTransaccionAbierta();
  ModGlobal::ConfirmaTransaccionesPendientes();
  EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);
  EXPECT_EQ(Filas(), 2);
  EXPECT_TRUE(operador.Mostrados().empty());

  // A batch that stopped before its own COMMIT is undone, whole.
  Lote("   3");
  ModGlobal::DejaTransaccionAbierta();
  Lote("   4");
  operador.Responde(msg::OK, "se deshizo");
  ModGlobal::ConfirmaTransaccionesPendientes();
  EXPECT_EQ(gDB().gCnn.NivelTransaccion(), 0);
  EXPECT_EQ(Filas(), 2);
  EXPECT_TRUE(operador.SinPendientes());

  // The declaration does not outlive the transaction it was made for.
  Lote("   5");
  operador.Responde(msg::OK, "se deshizo");
  ModGlobal::ConfirmaTransaccionesPendientes();
  EXPECT_EQ(Filas(), 2);
}

}  // namespace
