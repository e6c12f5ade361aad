// Start-up from the command line to the sales screen, on a copy of the demo
// database: the log-in form, credentials on the command line, the restart,
// the refused second copy, the operator check and its failures, the fiscal
// year and calendar, the operating date and the final-prices advice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/encoding.h"
#include "platform/rutas.h"
#include "session/clave_usuario.h"
#include "session/frmfhoperativa.h"
#include "tests/session/inicio_prueba.h"

namespace {

using prueba::PruebaInicio;

class Inicio : public PruebaInicio {};

constexpr const char* kSegundaCopia =
    "Ya se encuentra abierta una instancia de este proceso.\r\nCierrela y vuelva a intentarlo";

TEST_F(Inicio, ElOperadorIngresaPorElFormularioYLaSesionQuedaLista) {
  // A password an earlier start kept in the settings file.
  ASSERT_TRUE(gIni().GrabaValor(ModGlobal::kArchivoIni, "BaseDeDatos", "UserPassWord",
                                gUtil().Codifica("demo")));
  IngresaEnLogin("DEMO", "demo");
  ASSERT_TRUE(PrincipalPDV::Main());
  EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
  EXPECT_EQ(host.AccionesPendientes(), 0u);
  EXPECT_FALSE(MostroFormulario("FrmFhOperativa"));
  EXPECT_EQ(mostrada, 1);
  EXPECT_EQ(datosUsuario, 1);

  DB_Dll& db = gDB();
  EXPECT_TRUE(db.gOpenFlag);
  EXPECT_EQ(gUsuarioActual, "DEMO");
  EXPECT_EQ(gUsuarioConexion.ComoTexto(), "DEMO");
  EXPECT_EQ(gCaja, "   1");
  EXPECT_EQ(gUnidadNegocio, "   1");
  EXPECT_EQ(gFechaOperativa.ComoTexto(), "10/06/2026");
  // The restart line carries no password.
  EXPECT_EQ(gParametrosConexion,
            "@server=(local); @dbname=" + archivo +
                "; @usuario=DEMO; @Password=; @ParametroAdicional=; @Caja=;zorb@");
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE Usuario = 'DEMO' AND EGRESO IS "
                   "NULL"),
            1);

  // The settings file proposes this connection next time; the typed user is
  // remembered, scrambled; the embedded engine needs no password, so none is
  // stored.
  const auto ini = [](const char* seccion, const char* clave) {
    return gIni().LeeValor(ModGlobal::kArchivoIni, seccion, clave, "?");
  };
  EXPECT_EQ(ini("BaseDeDatos", "Servidor"), "(local)");
  EXPECT_EQ(ini("BaseDeDatos", "DbName"), archivo);
  EXPECT_EQ(ini("BaseDeDatos", "Driver"), "SQLOLEDB");
  EXPECT_EQ(gUtil().Decodifica(ini("BaseDeDatos", "Usuario")), "DEMO");
  EXPECT_EQ(ini("BaseDeDatos", "UserPassWord"), "");
  EXPECT_EQ(ini(NombrePrograma().c_str(), "UltimoLogin3"), "DEMO");

  // This copy holds the program folder's lock.
  InstanciaUnica otra;
  EXPECT_FALSE(otra.Toma(CarpetaPrograma()));
}

TEST_F(Inicio, ElFormularioProponeElUltimoUsuarioYCancelarTermina) {
  host.AlMostrarModal("Frm_Login_2", [](Formulario& f) {
    EXPECT_EQ(f.Ctrl("txtUsuario").Text(), "Administrador");
    f.Pulsa(f.Ctrl("CmdCancelar2"));
  });
  EXPECT_FALSE(PrincipalPDV::Main());
  EXPECT_TRUE(operador.Mostrados().empty());
  EXPECT_EQ(mostrada, 0);
  EXPECT_FALSE(gDB().gOpenFlag);
}

TEST_F(Inicio, UnaSegundaCopiaSeRechaza) {
  InstanciaUnica primera;
  ASSERT_TRUE(primera.Toma(CarpetaPrograma()));
  operador.Responde(msg::OK, kSegundaCopia);
  EXPECT_FALSE(PrincipalPDV::Main());
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al Usuario");
  EXPECT_EQ(operador.Ultimo().botones, msg::Information);
  EXPECT_FALSE(MostroFormulario("Frm_Login_2"));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso"), 0);
}

TEST_F(Inicio, ElReinicioEntraAunqueLaCopiaAnteriorSigaAbierta) {
  InstanciaUnica anterior;
  ASSERT_TRUE(anterior.Toma(CarpetaPrograma()));
  gLineaComandos =
      ModGlobal::ArmaParametrosConexion("(local)", archivo, "DEMO") + " ;@previaInstancia";
  setenv(ModGlobal::kVariableCredencial, gUtil().Codifica("demo").c_str(), 1);
  ASSERT_TRUE(PrincipalPDV::Main());
  EXPECT_TRUE(operador.Mostrados().empty());
  EXPECT_TRUE(host.Mostrados().empty() || !MostroFormulario("Frm_Login_2"));
  EXPECT_FALSE(MostroFormulario("FrmFhOperativa"));
  EXPECT_EQ(mostrada, 1);
  EXPECT_EQ(gUsuarioActual, "DEMO");
  EXPECT_EQ(gParametrosConexion, ModGlobal::ArmaParametrosConexion("(local)", archivo, "DEMO"));
  // A restart writes nothing into the settings file and gives no date.
  EXPECT_EQ(gIni().LeeValor(ModGlobal::kArchivoIni, "BaseDeDatos", "Usuario", "?"), "?");
  EXPECT_EQ(gFechaOperativa.ComoTexto(), "");
}

TEST_F(Inicio, UnReinicioConOtraClaveNoEntra) {
  gLineaComandos =
      ModGlobal::ArmaParametrosConexion("(local)", archivo, "DEMO") + " ;@PREVIAINSTANCIA";
  setenv(ModGlobal::kVariableCredencial, gUtil().Codifica("demo1").c_str(), 1);
  operador.Responde(msg::OK, "El password registrado en la base de datos es incorrecto");
  EXPECT_FALSE(PrincipalPDV::Main());
  EXPECT_EQ(mostrada, 0);
  // Nothing was opened for the session before the check.
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO"), 0);
}

TEST_F(Inicio, CredencialesEnLaLineaDeComandos) {
  struct Caso {
    std::string linea;
    const char* heredada;  // password left in the environment, or null
  };
  const Caso casos[] = {
      {"@Server=(local);@DbName=" + archivo + ";@Usuario=DEMO;@Password=demo;", nullptr},
      {"@server=(local); @dbname=" + archivo + "; @usuario=DEMO; @Password=; zorb@", "demo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea);
    gLineaComandos = c.linea;
    if (c.heredada) setenv(ModGlobal::kVariableCredencial, gUtil().Codifica(c.heredada).c_str(), 1);
    ASSERT_TRUE(PrincipalPDV::Main());
    EXPECT_FALSE(MostroFormulario("Frm_Login_2"));
    EXPECT_EQ(gUsuarioActual, "DEMO");
    EXPECT_EQ(std::getenv(ModGlobal::kVariableCredencial), nullptr);
    ModGlobal::FinalizaSistema();
    InstanciaUnica::DelPrograma().Libera();
  }
  EXPECT_EQ(mostrada, 2);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 0);
}

TEST_F(Inicio, UsuarioSinPasswordEnLaLineaPasaPorElFormulario) {
  // The server and database still come from the line.
  gLineaComandos = "@Server=(local);@DbName=" + archivo + ";@Usuario=DEMO;";
  ASSERT_TRUE(gIni().GrabaValor(ModGlobal::kArchivoIni, "BaseDeDatos", "DbName", "otra"));
  IngresaEnLogin("CAJERO", "cajero");
  ASSERT_TRUE(PrincipalPDV::Main());
  EXPECT_EQ(gUsuarioActual, "CAJERO");
  EXPECT_EQ(gDB().gDBName, archivo);
}

// Without a command line and with an empty settings file the connection is
// database "Ravozoz" on no server, so the connection dialog asks for it:
// cancelled, start-up ends; completed, the session opens where it says.
TEST_F(Inicio, SinServidorSePideLaConexion) {
  for (const bool acepta : {false, true}) {
    SCOPED_TRACE(acepta ? "aceptado" : "cancelado");
    ASSERT_TRUE(std::filesystem::remove(carpeta.Archivo(ModGlobal::kArchivoIni)));
    IngresaEnLogin("DEMO", "demo");
    // The operator is told why the connection values are asked: the file the
    // proposed values name is not there.
    operador.Responde(msg::OK, "No se encuentra la base de datos \"" +
                                   carpeta.Archivo("Ravozoz.db") + "\". Indique los datos");
    std::string propuesta;
    host.AlMostrarModal("frmAcceso", [&](Formulario& f) {
      propuesta = f.Ctrl("TxtServidor").Text() + "|" + f.Ctrl("TxtDbName").Text() + "|" +
                  f.Ctrl("TxtUserId").Text();
      if (!acepta) {
        f.Pulsa(f.Ctrl("bcCancelar"));
        return;
      }
      f.Ctrl("TxtServidor").SetText("(local)");
      f.Ctrl("TxtDbName").SetText(archivo);
      f.Pulsa(f.Ctrl("bcAceptar"));
    });
    EXPECT_EQ(PrincipalPDV::Main(), acepta);
    // The empty server box shows its hint.
    EXPECT_EQ(propuesta, "ingrese el nombre del servidor e instancia|Ravozoz|DEMO");
    EXPECT_EQ(mostrada, acepta ? 1 : 0);
    EXPECT_EQ(gDB().gDBName, acepta ? archivo : "Ravozoz");
    EXPECT_EQ(host.AccionesPendientes(), 0u);
    EXPECT_TRUE(operador.SinPendientes());
    prueba::CierraSesion();
    InstanciaUnica::DelPrograma().Libera();
  }
}

TEST_F(Inicio, ElOperadorSeVerificaContraLaClaveGuardada) {
  struct Caso {
    const char* nombre;
    std::string usuario, clave;
    std::string preparacion;  // SQL run first
    std::string mensaje;      // what the operator is told
  };
  const std::string viejo = gUtil().Codifica("demo");
  const Caso casos[] = {
      {"usuario inexistente", "NADIE", "demo", "",
       "El usuario registrado en la base de datos es incorrecto"},
      {"otra clave", "DEMO", "demo1", "",
       "El password registrado en la base de datos es incorrecto"},
      {"clave con blanco dentro", "DEMO", "de mo", "",
       "El password registrado en la base de datos es incorrecto"},
      {"sin clave guardada y una tecleada", "DEMO", "demo",
       "UPDATE TA_USUARIOS SET Password = NULL",
       "El password registrado en la base de datos es incorrecto"},
      {"forma anterior con otra clave", "DEMO", "demos",
       "UPDATE TA_USUARIOS SET Password = '" + viejo + "' WHERE NOMBRE = 'DEMO'",
       "El password registrado en la base de datos es incorrecto"},
      {"nombre con apostrofo", "x' OR '1'='1", "demo", "",
       "El usuario registrado en la base de datos es incorrecto"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    if (!c.preparacion.empty()) Ejecutar(c.preparacion);
    IngresaEnLogin(c.usuario, c.clave);
    operador.Responde(msg::OK, c.mensaje);
    EXPECT_FALSE(PrincipalPDV::Main());
    EXPECT_TRUE(operador.SinPendientes());
    EXPECT_EQ(mostrada, 0);
    // The refused session's access-log row got its leaving time.
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL"), 0);
    LiberaDB();
    InstanciaUnica::DelPrograma().Libera();
    operador.Limpia();
  }
  // A refused password of the old form stays as it was.
  EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'DEMO'").ComoTexto(), viejo);
}

// The password is taken in any case (accented letters and eñes too); a hash
// stored before passwords were folded to one case is taken letter for letter
// and stored again in the current form; an operator the shop left without a
// password goes in with an empty one, and the row stays without one.
TEST_F(Inicio, ElOperadorEntraSinDistinguirMayusculasYSinClaveGuardada) {
  const std::string kHashAnteriorDemo =
      "PBKDF2v1$50$73616c2d64652d707275656261$"
      "205b9d45db8a936ad42381b670bab89d92c5e8337b5e573973a47ecbc0c1a244";
  const struct {
    const char* nombre;
    std::string guardada;  // SQL value
    const char* tecleada;
    const char* otraVez;  // typed at a second start; null: the row is unchanged
  } casos[] = {
      {"en mayusculas", DB_Dll::SQLValue(ClaveUsuario::Genera("demo")), "DEMO", nullptr},
      {"con acentos y enie", DB_Dll::SQLValue(ClaveUsuario::Genera("Añejo-Ñú")), "aÑEJO-ñÚ",
       nullptr},
      {"hash anterior, tal cual", DB_Dll::SQLValue(kHashAnteriorDemo), "demo", "DeMo"},
      {"sin clave guardada", "NULL", "", nullptr},
      {"clave guardada vacia", "''", "", nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ejecutar("UPDATE TA_USUARIOS SET Password = " + c.guardada + " WHERE NOMBRE = 'DEMO'");
    const Variant antes = Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'DEMO'");
    IngresaEnLogin("DEMO", c.tecleada);
    ASSERT_TRUE(PrincipalPDV::Main());
    EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
    EXPECT_EQ(gUsuarioActual, "DEMO");
    ModGlobal::FinalizaSistema();
    InstanciaUnica::DelPrograma().Libera();
    const Variant ahora = Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'DEMO'");
    if (c.otraVez) {
      EXPECT_EQ(ahora.ComoTexto().rfind("PBKDF2v2$", 0), 0u) << ahora.ComoTexto();
      IngresaEnLogin("DEMO", c.otraVez);
      ASSERT_TRUE(PrincipalPDV::Main());
      EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
      ModGlobal::FinalizaSistema();
      InstanciaUnica::DelPrograma().Libera();
    } else {
      EXPECT_EQ(ahora.IsNull(), antes.IsNull());
      EXPECT_EQ(ahora.ComoTexto(), antes.ComoTexto());
    }
  }
  EXPECT_EQ(mostrada, 6);
}

// A database shared with other programs holds, for the operator's name, a
// row of this system and another program's row (read before it or after
// it): start-up checks this system's row and takes its till and business
// unit; the other program's old password is refused and its row is left as
// it was. A name with no row of this system is checked on the row it has.
TEST_F(Inicio, ElOperadorSeVerificaEnLaFilaDeEsteSistema) {
  const std::string vieja = gUtil().Codifica("vieja");
  const struct {
    const char* nombre;
    int id;
    const char* sistema;
  } otras[] = {{"leida antes", -1, "CONTAB"}, {"leida despues", 1000, "ZGESTION"}};
  for (const auto& o : otras) {
    SCOPED_TRACE(o.nombre);
    const std::string id = std::to_string(o.id);
    Ejecutar("INSERT INTO TA_USUARIOS (ID, NOMBRE, Password, SISTEMA, IDCAJA, UNegocio) VALUES (" +
             id + ", 'DEMO', " + DB_Dll::SQLValue(vieja) + ", " + DB_Dll::SQLValue(o.sistema) +
             ", '   9', '   9')");
    IngresaEnLogin("DEMO", "VIEJA");
    operador.Responde(msg::OK, "El password registrado en la base de datos es incorrecto");
    EXPECT_FALSE(PrincipalPDV::Main());
    EXPECT_TRUE(operador.SinPendientes());
    LiberaDB();
    InstanciaUnica::DelPrograma().Libera();
    operador.Limpia();

    IngresaEnLogin("DEMO", "demo");
    ASSERT_TRUE(PrincipalPDV::Main());
    EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
    EXPECT_EQ(gCaja, "   1");
    EXPECT_EQ(gUnidadNegocio, "   1");
    ModGlobal::FinalizaSistema();
    InstanciaUnica::DelPrograma().Libera();
    EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE ID = " + id).ComoTexto(), vieja);
    Ejecutar("DELETE FROM TA_USUARIOS WHERE ID = " + id);
  }

  Ejecutar(
      "INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, IDCAJA, UNegocio) VALUES "
      "('CONTADOR', " +
      DB_Dll::SQLValue(vieja) + ", 'CONTAB', '   1', '   1')");
  IngresaEnLogin("CONTADOR", "Vieja");
  ASSERT_TRUE(PrincipalPDV::Main());
  EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
  EXPECT_EQ(gUsuarioActual, "CONTADOR");
  EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'CONTADOR'").ComoTexto(), vieja);
}

// A shop's database whose operators' passwords are still stored the old way
// (the reversible scrambling, or in the clear): the password is checked as it
// always was, without regard to case, at the start from the log-in form, from
// the command line and on a restart; once it matches, what was typed is
// stored again as a salted hash, and only on this operator's row.
TEST_F(Inicio, UnaClaveGuardadaALaAnteriorEntraYQuedaComoHash) {
  enum class Por { Formulario, Linea, Reinicio };
  const struct {
    const char* nombre;
    std::string guardada;
    const char* tecleada;
    Por por;
  } casos[] = {
      {"codificada, por el formulario", gUtil().Codifica("demo"), "DEMO", Por::Formulario},
      {"en claro, por el formulario", "Demo", "demo", Por::Formulario},
      {"codificada, por la linea", gUtil().Codifica("Demo"), "dEMO", Por::Linea},
      {"codificada, al reiniciar", gUtil().Codifica("demo"), "Demo", Por::Reinicio},
  };
  const std::string cajero =
      Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'CAJERO'").ComoTexto();
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ejecutar("UPDATE TA_USUARIOS SET Password = " + DB_Dll::SQLValue(c.guardada) +
             " WHERE NOMBRE = 'DEMO'");
    switch (c.por) {
      case Por::Formulario:
        IngresaEnLogin("DEMO", c.tecleada);
        break;
      case Por::Linea:
        gLineaComandos =
            "@Server=(local);@DbName=" + archivo + ";@Usuario=DEMO;@Password=" + c.tecleada + ";";
        break;
      case Por::Reinicio:
        gLineaComandos =
            ModGlobal::ArmaParametrosConexion("(local)", archivo, "DEMO") + " ;@PREVIAINSTANCIA";
        setenv(ModGlobal::kVariableCredencial, gUtil().Codifica(c.tecleada).c_str(), 1);
        break;
    }
    ASSERT_TRUE(PrincipalPDV::Main());
    EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
    EXPECT_EQ(gUsuarioActual, "DEMO");
    const std::string ahora =
        Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'DEMO'").ComoTexto();
    EXPECT_TRUE(ClaveUsuario::Verifica(c.tecleada, ahora)) << ahora;
    EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'CAJERO'").ComoTexto(),
              cajero);
    ModGlobal::FinalizaSistema();
    InstanciaUnica::DelPrograma().Libera();
    gLineaComandos.clear();
  }
  EXPECT_EQ(mostrada, 4);
}

// When the password of the old form cannot be stored again, the operator
// still starts; the failure is written to the error log, without the
// password or what was stored.
TEST_F(Inicio, UnaClaveAnteriorQueNoSePuedeGuardarDeNuevoQuedaEnElLog) {
  prueba::VariableEntorno temp{"temp", "1"};
  prueba::VariableEntorno tmp{"tmp", carpeta.Ruta().string()};
  const std::string viejo = gUtil().Codifica("clave-vieja");
  Ejecutar("UPDATE TA_USUARIOS SET Password = " + DB_Dll::SQLValue(viejo) +
           " WHERE NOMBRE = 'DEMO'");
  BasePrueba::EjecutaEnMotor(
      archivo,
      "CREATE TRIGGER usuarios_fijos BEFORE UPDATE OF Password ON TA_USUARIOS "
      "BEGIN SELECT RAISE(ABORT, 'usuarios de solo lectura'); END");
  IngresaEnLogin("DEMO", "Clave-Vieja");
  ASSERT_TRUE(PrincipalPDV::Main());
  EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
  EXPECT_EQ(gUsuarioActual, "DEMO");
  EXPECT_EQ(mostrada, 1);
  EXPECT_EQ(Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'DEMO'").ComoTexto(), viejo);
  std::ifstream in(ModGlobal::ArchivoLogErrores(), std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(log.find("Rutina: - VerificaUsuario Mensaje"), std::string::npos) << log;
  EXPECT_NE(log.find("del usuario DEMO con el formato actual"), std::string::npos) << log;
  EXPECT_NE(log.find("usuarios de solo lectura"), std::string::npos) << log;
  for (const std::string& secreto : {std::string("Clave-Vieja"), std::string("clave-vieja"), viejo})
    EXPECT_EQ(log.find(secreto), std::string::npos) << log;
}

// Start-up does not look for accounts the configuration names and the chart
// lacks: with such accounts the start says nothing of them.
TEST_F(Inicio, ElInicioNoAvisaDeCuentasQueFaltanEnElPlan) {
  Ejecutar("DELETE FROM MA_CUENTAS WHERE CODIGO = '5901'");
  Ejecutar("UPDATE Ta_CuentasIVA SET CB_RETGAN = '1299'");
  Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'QR' WHERE CLAVE = 'MPMASUTILIZADOS4'");
  IngresaEnLogin("DEMO", "demo");
  ASSERT_TRUE(PrincipalPDV::Main());
  EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
  EXPECT_EQ(mostrada, 1);
}

TEST_F(Inicio, SinPoderVerificarAlOperadorElInicioTermina) {
  Ejecutar("DROP TABLE TA_USUARIOS");
  IngresaEnLogin("DEMO", "demo");
  // The settings load passes over its failure; the operator check reports
  // its own and start-up ends.
  operador.Responde(msg::Ignore, "'ta_usuarios' no es válido");
  operador.Responde(msg::Abort, "'TA_USUARIOS' no es válido");
  operador.Responde(msg::OK, "No se pudo verificar el usuario en la base de datos");
  EXPECT_FALSE(PrincipalPDV::Main());
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(mostrada, 0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO"), 0);
}

TEST_F(Inicio, CalendarioDelAnioSiguienteDesdeEl21DeDiciembre) {
  PrincipalPDV::RelojServidor = [] { return Fecha(2026, 12, 20, 9, 0, 0); };
  IngresaEnLogin("DEMO", "demo");
  ASSERT_TRUE(PrincipalPDV::Main());
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO WHERE YEAR(Fecha) = 2027"), 0);
  ModGlobal::FinalizaSistema();
  InstanciaUnica::DelPrograma().Libera();

  PrincipalPDV::RelojServidor = [] { return Fecha(2026, 12, 21, 9, 0, 0); };
  IngresaEnLogin("DEMO", "demo");
  ASSERT_TRUE(PrincipalPDV::Main());
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO WHERE YEAR(Fecha) = 2027"), 365);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO WHERE nolaborable = 1"), 52);
  // The fiscal year 2026 still runs: no new one.
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MV_EJERCICIOS"), 1);
  EXPECT_EQ(gFechaOperativa.ComoTexto(), "21/12/2026");
}

TEST_F(Inicio, UnEjercicioNuevoCuandoTermino) {
  PrincipalPDV::RelojServidor = [] { return Fecha(2027, 1, 2, 8, 0, 0); };
  IngresaEnLogin("DEMO", "demo");
  operador.Responde(msg::OK, "El ejercicio se creó con éxito");
  ASSERT_TRUE(PrincipalPDV::Main());
  EXPECT_TRUE(operador.SinPendientes());
  Recordset rs = Ejecutar("SELECT * FROM MV_EJERCICIOS WHERE PERIODO = 2");
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs("DESCRIPCION").Value().ComoTexto(), "EJERCICIO 2027");
  EXPECT_EQ(rs("FECHA DESDE").Value().ComoFecha(), Fecha(2027, 1, 1));
  EXPECT_EQ(rs("FECHA HASTA").Value().ComoFecha(), Fecha(2027, 12, 31));
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM MA_CALENDARIO WHERE YEAR(Fecha) = 2027"), 365);
}

TEST_F(Inicio, FechaOperativaPorFormulario) {
  Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = 'FECHAOPERATIVADIARIA'");
  std::string propuesta;
  IngresaEnLogin("DEMO", "demo");
  host.AlMostrarModal("FrmFhOperativa", [&](Formulario& f) {
    propuesta = f.Ctrl("txtFields", 0).Text();
    f.Pulsa(f.Ctrl("CmdSearch"));
  });
  ASSERT_TRUE(PrincipalPDV::Main());
  EXPECT_TRUE(operador.Mostrados().empty()) << PrompterGuion::Describe(operador.Ultimo());
  ASSERT_TRUE(FrmFhOperativa::LeeFecha(propuesta));
  EXPECT_EQ(gFechaOperativa.ComoTexto(), propuesta);
  EXPECT_EQ(mostrada, 1);
  ModGlobal::FinalizaSistema();
  InstanciaUnica::DelPrograma().Libera();

  // Closing the form without a date ends the program.
  IngresaEnLogin("DEMO", "demo");
  host.AlMostrarModal("FrmFhOperativa", [](Formulario& f) { f.Descarga(modo_descarga::Cerrado); });
  EXPECT_FALSE(PrincipalPDV::Main());
  EXPECT_EQ(mostrada, 1);
}

TEST_F(Inicio, SeAconsejanPreciosFinalesHastaQueSeConfiguren) {
  Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'No' WHERE CLAVE = 'PRECIOSFINALES'");
  for (int respuesta : {msg::No, msg::Yes}) {
    IngresaEnLogin("DEMO", "demo");
    operador.Responde(respuesta, "Se recomienda configurar el uso de Precios Finales");
    ASSERT_TRUE(PrincipalPDV::Main());
    EXPECT_EQ(operador.Ultimo().botones, msg::Question | msg::YesNo);
    EXPECT_EQ(operador.Ultimo().titulo, "Atencion");
    EXPECT_EQ(ModGlobal::Cfg("PreciosFinales"), respuesta == msg::Yes ? "SI" : "No");
    ModGlobal::FinalizaSistema();
    InstanciaUnica::DelPrograma().Libera();
  }
  // "si" in any case: no advice.
  Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'sI' WHERE CLAVE = 'PRECIOSFINALES'");
  operador.Limpia();
  IngresaEnLogin("DEMO", "demo");
  ASSERT_TRUE(PrincipalPDV::Main());
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Inicio, LaClaveSeFijaDesdeLaConsola) {
  std::string mensaje;
  EXPECT_EQ(PrincipalPDV::FijaClave("DEMO", "Nueva-Clave1", "", mensaje), 0) << mensaje;
  const std::string guardada =
      Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'DEMO'").ComoTexto();
  EXPECT_TRUE(ClaveUsuario::Verifica("Nueva-Clave1", guardada));
  EXPECT_FALSE(ClaveUsuario::Verifica("demo", guardada));

  struct Caso {
    const char* usuario;
    const char* clave;
    const char* mensaje;
  };
  const Caso rechazos[] = {
      {"NADIE", "x", "no existe"},
      {"", "x", "Indique el usuario"},
      {"DEMO", "", "no puede quedar vacía"},
      {"DEMO", " x ", "espacios"},
  };
  for (const Caso& c : rechazos) {
    SCOPED_TRACE(c.usuario);
    EXPECT_EQ(PrincipalPDV::FijaClave(c.usuario, c.clave, "", mensaje), 1);
    EXPECT_NE(mensaje.find(c.mensaje), std::string::npos) << mensaje;
  }
  // The database can also be named on the line.
  ASSERT_TRUE(gIni().GrabaValor(ModGlobal::kArchivoIni, "BaseDeDatos", "DbName", "otra"));
  EXPECT_EQ(PrincipalPDV::FijaClave("CAJERO", "c4j3r0", "@Server=(local);@DbName=" + archivo + ";",
                                    mensaje),
            0)
      << mensaje;
  EXPECT_TRUE(ClaveUsuario::Verifica(
      "c4j3r0", Valor("SELECT Password FROM TA_USUARIOS WHERE NOMBRE = 'CAJERO'").ComoTexto()));
}

}  // namespace
