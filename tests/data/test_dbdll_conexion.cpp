// Opening connections: the exact connection texts, the local server served
// from a SQLite file, the administrator check, the connection dialog
// (cancel, Oracle), the failure box with its retry, and database files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "data/servicios_sesion.h"
#include "platform/forms/formulario.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/rutas.h"
#include "support/prueba_dbdll.h"

namespace {

TEST(Conexion, LosTextosDeConexionExactos) {
  DB_Dll db;
  db.gServidor = "SRV\\SQLEXPRESS";
  db.gDBName = "RAVOZOZ";
  db.gUsuario = "sa";
  db.gUserPassWord = "clave;1";
  db.gProveedor = "OraOLEDB.Oracle.1";  // ignored by the SQL Server text
  EXPECT_EQ(db.ArmaConexionServidor(),
            "PROVIDER=SQLOLEDB;Server=SRV\\SQLEXPRESS;Database =RAVOZOZ;UId=sa;Pwd=clave;1;");
  db.gExtended = "Connect Timeout=5;";
  EXPECT_EQ(db.ArmaConexionServidor(),
            "PROVIDER=SQLOLEDB;Server=SRV\\SQLEXPRESS;Database =RAVOZOZ;UId=sa;Pwd=clave;1;Connect "
            "Timeout=5;");
  for (const char* oracle : {"#ORA", "OR#A", "ORA#"}) {
    db.gServidor = oracle;
    EXPECT_EQ(db.ArmaConexionServidor(),
              "Provider=OraOLEDB.Oracle.1;Data Source=RAVOZOZ;User Id=sa;Password=clave;1;")
        << oracle;
  }
  EXPECT_STREQ(DB_Dll::pSQLOLEDB(), "SQLOLEDB");
  EXPECT_STREQ(DB_Dll::pJETOLEDB40(), "Microsoft.Jet.OLEDB.4.0");
  EXPECT_STREQ(DB_Dll::pJETOLEDB35(), "Microsoft.Jet.OLEDB.3.51");
}

TEST(Conexion, ElServidorLocalEsUnArchivoSQLite) {
  CarpetaTemporal programa;
  const std::string carpeta = programa.Ruta().string();
  setenv("PDV_HOME", carpeta.c_str(), 1);
  EXPECT_EQ(DB_Dll::TextoConexionMotor(
                "PROVIDER=SQLOLEDB;Server=(local);Database =ravozoz;UId=sa;Pwd=x;"),
            "Provider=SQLite;Data Source=" + carpeta + "/ravozoz.db;");
  EXPECT_EQ(
      DB_Dll::TextoConexionMotor("PROVIDER=SQLOLEDB;Server=;Database =demo.sqlite;UId=;Pwd=;"),
      "Provider=SQLite;Data Source=" + carpeta + "/demo.sqlite;");
  EXPECT_EQ(DB_Dll::TextoConexionMotor("PROVIDER=SQLOLEDB;Server= (LOCAL) ;Database =/var/pdv/x;"),
            "Provider=SQLite;Data Source=/var/pdv/x.db;");
  unsetenv("PDV_HOME");
  for (const char* igual : {"PROVIDER=SQLOLEDB;Server=SRV;Database =x;UId=sa;Pwd=p;",
                            "Provider=OraOLEDB.Oracle.1;Data Source=x;User Id=u;Password=p;",
                            "Provider=SQLite;Data Source=/tmp/x.db;"})
    EXPECT_EQ(DB_Dll::TextoConexionMotor(igual), igual);
}

class Apertura : public PruebaDbDll {
 protected:
  void SetUp() override {
    PruebaDbDll::SetUp();
    Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, Administrador) VALUES ('jefe', 1)");
    Ejecutar("INSERT INTO TA_USUARIOS (NOMBRE, Administrador) VALUES ('cajero', 0)");
  }
  // An instance for the local server and the test's file by its bare name.
  void Local(DB_Dll& d, const std::string& usuario) {
    d.gServidor = "(local)";
    d.gDBName = "pdv";
    d.gUsuario = usuario;
  }
  // The operator's part in the connection dialog, which the session installs.
  void Dialogo(std::function<bool(DatosConexion&)> operador) {
    Sesion().DialogoConexion = std::move(operador);
  }
  void TearDown() override {
    Sesion().DialogoConexion = nullptr;
    PruebaDbDll::TearDown();
  }
  HostSinPantalla host;
};

TEST_F(Apertura, ElAdministradorSaleDeTA_USUARIOS) {
  struct {
    const char* usuario;
    bool esperado;
  } casos[] = {{"jefe", true}, {"cajero", false}, {"nadie", false}};
  for (const auto& c : casos) {
    DB_Dll d;
    Local(d, c.usuario);
    d.OpenServerADODB(false, ad::UseClient, {}, true, true);
    EXPECT_TRUE(d.gOpenFlag);
    EXPECT_EQ(d.gEsAdmin, c.esperado) << c.usuario;
    EXPECT_EQ(d.gConnString, "PROVIDER=SQLOLEDB;Server=(local);Database =pdv;UId=" +
                                 std::string(c.usuario) + ";Pwd=;");
    EXPECT_EQ(d.gCnn.ConnectionString, "Provider=SQLite;Data Source=" + archivo + ";");
    EXPECT_EQ(d.gProveedor, "SQLOLEDB");
  }
  // Without showing errors every user of a database with TA_USUARIOS is one;
  // without the check too.
  DB_Dll d;
  Local(d, "cajero");
  d.OpenServerADODB(false, ad::UseClient, {}, true, false);
  EXPECT_TRUE(d.gEsAdmin);
  DB_Dll e;
  Local(e, "cajero");
  e.OpenServerADODB(false, ad::UseClient, {}, false, true);
  EXPECT_TRUE(e.gEsAdmin);
  // A blank database name leaves gEsAdmin as it was; a given text is opened as it is.
  DB_Dll f;
  f.gUsuario = "cajero";
  f.gEsAdmin = true;
  f.OpenServerADODB(false, ad::UseClient, BasePrueba::TextoConexion(archivo), true, true);
  EXPECT_TRUE(f.gOpenFlag);
  EXPECT_TRUE(f.gEsAdmin);
  EXPECT_EQ(f.gConnString, BasePrueba::TextoConexion(archivo));
}

TEST_F(Apertura, UnaConexionAbiertaSeCierraYSeAbreOtraVez) {
  db.OpenServerADODB(false, ad::UseClient, {}, false, false);
  EXPECT_TRUE(db.gOpenFlag);
  EXPECT_EQ(EstadoPrueba().aperturas, 2);
}

TEST_F(Apertura, UnFalloSeMuestraYSiReintentaVuelveElDialogo) {
  DB_Dll d;
  Local(d, "jefe");
  d.gDBName = "no_existe";
  const std::string texto =
      " Estado de Sql: HY000\rNumero de Error: -2147467259\rDescripcion: No se puede abrir la base "
      "de datos \"" +
      carpeta.Archivo("no_existe.db") +
      "\": el archivo no existe o no se puede abrir.\rCodigo Nativo: 4060\r\r\n"
      "Nombre de Proceso: " +
      NombrePrograma() +
      "\r\r\n\r\n1. Verifique el Usuario, contraseña y base de datos\r\n"
      "2. Verifique el nombre del servidor, quizas necesite agregarle el nombre de la instancia, "
      "por ejemplo : "
      "(local)\\RAVOZOZ\r\n3. Verifique si el inicio de sesion para el usuario jefe "
      "existe\r\n\r\n\r\n"
      " - Desea Intentarlo Nuevamente??? ";
  op.Responde(msg::Yes, "Codigo Nativo: 4060");
  Dialogo([](DatosConexion& datos) {
    EXPECT_EQ(datos.Base, "no_existe");
    EXPECT_EQ(datos.Usuario, "jefe");
    datos.Base = "pdv";
    return true;
  });
  d.OpenServerADODB(false, ad::UseClient, {}, true, true);
  EXPECT_EQ(op.Mostrados().at(0).texto, texto);
  EXPECT_EQ(op.Mostrados().at(0).titulo, " Error de Conexion a Base de Datos");
  EXPECT_EQ(op.Mostrados().at(0).botones, msg::YesNo | msg::Critical);
  EXPECT_TRUE(d.gOpenFlag);
  EXPECT_TRUE(d.gEsAdmin);
  EXPECT_EQ(d.gDBName, "pdv");

  // No: the open ends without a connection.
  DB_Dll e;
  Local(e, "jefe");
  e.gDBName = "no_existe";
  op.Responde(msg::No, "Codigo Nativo: 4060");
  e.OpenServerADODB(false, ad::UseClient, {}, true, true);
  EXPECT_FALSE(e.gOpenFlag);
  // Without showing errors nothing is asked.
  e.OpenServerADODB(false, ad::UseClient, {}, true, false);
  EXPECT_FALSE(e.gOpenFlag);
  EXPECT_EQ(op.Mostrados().size(), 2u);
}

TEST_F(Apertura, ElDialogoDeConexion) {
  DB_Dll d;
  Local(d, "jefe");
  d.gUserPassWord = "secreta";
  // The given values name a database file that is not there: each time the
  // operator is told so before the values are asked.
  for (int i = 0; i < 3; ++i)
    op.Responde(msg::OK, "No se encuentra la base de datos \"/no/existe\". Indique los datos");
  // No dialog to show (a program without screens): as cancelled.
  d.OpenServerADODB(true, ad::UseClient, "Provider=SQLite;Data Source=/no/existe;", true, true);
  EXPECT_FALSE(d.gOpenFlag);
  // Cancel: no connection.
  Dialogo([](DatosConexion&) { return false; });
  d.OpenServerADODB(true, ad::UseClient, "Provider=SQLite;Data Source=/no/existe;", true, true);
  EXPECT_FALSE(d.gOpenFlag);
  EXPECT_EQ(d.gCnn.State(), ad::StateClosed);
  // Accept: the typed values, a given text discarded.
  Dialogo([](DatosConexion& datos) {
    EXPECT_EQ(datos.Clave, "secreta");
    EXPECT_FALSE(datos.Oracle);
    datos.Usuario = "cajero";
    return true;
  });
  d.OpenServerADODB(true, ad::UseClient, "Provider=SQLite;Data Source=/no/existe;", true, true);
  EXPECT_TRUE(d.gOpenFlag);
  EXPECT_FALSE(d.gEsAdmin);
  EXPECT_EQ(d.gUsuario, "cajero");
  EXPECT_TRUE(op.SinPendientes());
  EXPECT_EQ(op.Ultimo().titulo, " Error de Conexion a Base de Datos");
  // ORACLE: the provider and a "#" in front of the server.
  DB_Dll o;
  o.gServidor = "ORASRV";
  o.gDBName = "XE";
  Dialogo([](DatosConexion& datos) {
    datos.Oracle = true;
    return true;
  });
  o.OpenServerADODB(true, ad::UseClient, {}, true, false);
  EXPECT_EQ(o.gServidor, "#ORASRV");
  EXPECT_EQ(o.gProveedor, "OraOLEDB.Oracle.1");
  EXPECT_EQ(o.gConnString, "Provider=OraOLEDB.Oracle.1;Data Source=XE;User Id=;Password=;");
  EXPECT_FALSE(o.gOpenFlag);  // no Oracle driver here
}

TEST_F(Apertura, UnArchivoDeAccessEsUnArchivoSQLite) {
  DB_Dll d;
  d.gProveedor = DB_Dll::pJETOLEDB40();
  d.gUsuario = "admin";
  op.RespondeTexto(carpeta.Archivo("no_hay.mdb"), "Base de Datos de Microsoft Access");
  op.RespondeTexto(archivo, "Base de Datos de Microsoft Access");
  d.OpenLocalADODB();
  EXPECT_EQ(d.gCnn.State(), ad::StateOpen);
  EXPECT_EQ(d.gDBName, archivo);
  EXPECT_EQ(d.gConnString, "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source =" + archivo +
                               ";User Id=admin;Password=;");
  EXPECT_EQ(op.Ultimo().titulo, "Buscar Base de Datos");
  // A cancelled choice opens nothing.
  DB_Dll e;
  e.gProveedor = DB_Dll::pJETOLEDB40();
  op.CancelaEntrada();
  e.OpenLocalADODB();
  EXPECT_EQ(e.gCnn.State(), ad::StateClosed);
}

}  // namespace
