// The ODBC backend against a real SQL Server through FreeTDS. These tests run
// only when the environment names a server:
//   PDV_TEST_MSSQL="Server=host\instance;Database=pruebas;UId=usuario;Pwd=clave"
// (the keys of the system's own connection text). They work on temporary
// tables of their session and leave nothing behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "data/errores_ado.h"
#include "data/odbc/odbc_backend.h"

namespace {

class OdbcSqlServer : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* texto = std::getenv("PDV_TEST_MSSQL");
    if (!texto || !*texto)
      GTEST_SKIP()
          << "PDV_TEST_MSSQL no nombra un SQL Server (Server=...;Database=...;UId=...;Pwd=...)";
    const auto p = ParametrosConexion::Leer(std::string("PROVIDER=SQLOLEDB;") + texto);
    ASSERT_TRUE(b_.Abrir(p)) << Primero();
    ASSERT_TRUE(b_.EsSqlServer()) << b_.Motor();
    Ejecuta(
        "CREATE TABLE #ARTICULOS (ID INT IDENTITY(1,1), CODIGO CHAR(6) PRIMARY KEY, "
        "NOMBRE NVARCHAR(40), PRECIO MONEY, ACTIVO BIT, ALTA DATETIME)");
  }

  std::string Primero() const {
    const auto& e = b_.Errores();
    return e.Vacia() ? "" : std::to_string(e(0).NativeError) + " " + e(0).Description;
  }

  ResultadoLote Ejecuta(const std::string& sql) {
    ResultadoLote r;
    EXPECT_TRUE(b_.Ejecutar(sql, r)) << sql << ": " << Primero();
    return r;
  }

  long long Cuenta() {
    return Ejecuta("SELECT COUNT(*) FROM #ARTICULOS").filas.filas.at(0).at(0).ComoEntero();
  }

  OdbcBackend b_;
};

TEST_F(OdbcSqlServer, SesionConFechasDiaMesYLecturaSinBloqueo) {
  const ResultadoLote r = Ejecuta("SELECT CONVERT(datetime, '25/12/2024 10:30:00')");
  EXPECT_EQ(r.filas.filas.at(0).at(0), Variant(Fecha(2024, 12, 25, 10, 30, 0)));
  const ResultadoLote i = Ejecuta(
      "SELECT transaction_isolation_level FROM sys.dm_exec_sessions WHERE session_id = @@SPID");
  EXPECT_EQ(i.filas.filas.at(0).at(0).ComoEntero(), 1);  // read uncommitted
}

TEST_F(OdbcSqlServer, ValoresYMensajes) {
  Ejecuta(
      "INSERT INTO #ARTICULOS (CODIGO, NOMBRE, PRECIO, ACTIVO, ALTA) "
      "VALUES ('1', N'Agua ñandú', 1234.5678, 1, '31/01/2025')");
  EXPECT_EQ(b_.UltimaIdentidad(), Variant(1));
  const ResultadoLote r = Ejecuta("PRINT 'RUBROS CORRECTO.' SELECT * FROM #ARTICULOS");
  ASSERT_EQ(r.filas.filas.size(), 1u);
  const auto& f = r.filas.filas[0];
  EXPECT_EQ(r.filas.campos[1].Type, ad::Char);
  EXPECT_EQ(r.filas.campos[3].Type, ad::Currency);
  EXPECT_EQ(f[1], Variant("1     "));
  EXPECT_EQ(f[2], Variant("Agua ñandú"));
  EXPECT_EQ(f[3].ComoImporte().Raw(), 12345678);
  EXPECT_EQ(f[4], Variant(true));
  EXPECT_EQ(f[5], Variant(Fecha(2025, 1, 31)));
  ASSERT_FALSE(r.mensajes.empty());
  EXPECT_EQ(r.mensajes[0], "RUBROS CORRECTO.");
}

TEST_F(OdbcSqlServer, ErroresConLosNumerosDelServidor) {
  Ejecuta("INSERT INTO #ARTICULOS (CODIGO) VALUES ('1')");
  ResultadoLote r;
  EXPECT_FALSE(b_.Ejecutar("INSERT INTO #ARTICULOS (CODIGO) VALUES ('1')", r));
  EXPECT_EQ(b_.Errores()(0).NativeError, 2627);
  EXPECT_EQ(b_.Errores()(0).Number, ado::IntegridadViolada);
  EXPECT_FALSE(b_.Ejecutar("SELECT * FROM NO_EXISTE_PDV", r));
  EXPECT_EQ(b_.Errores()(0).NativeError, 208);
  EXPECT_FALSE(b_.Ejecutar("SELEC 1", r));
  EXPECT_EQ(b_.Errores()(0).NativeError, 102);
}

TEST_F(OdbcSqlServer, UnLoteQueFallaAMitadNoDejaNada) {
  ResultadoLote r;
  EXPECT_FALSE(
      b_.Ejecutar("INSERT INTO #ARTICULOS (CODIGO) VALUES ('1') "
                  "INSERT INTO #ARTICULOS (CODIGO) VALUES ('1')",
                  r));
  EXPECT_EQ(b_.Errores()(0).NativeError, 2627);
  EXPECT_EQ(b_.NivelTransaccion(), 0);
  EXPECT_EQ(Cuenta(), 0);

  // Inside a caller's transaction only the batch's own work is undone.
  ASSERT_TRUE(b_.IniciarTransaccion());
  Ejecuta("INSERT INTO #ARTICULOS (CODIGO) VALUES ('5')");
  EXPECT_FALSE(
      b_.Ejecutar("INSERT INTO #ARTICULOS (CODIGO) VALUES ('6') "
                  "INSERT INTO #ARTICULOS (CODIGO) VALUES ('5')",
                  r));
  EXPECT_EQ(b_.NivelTransaccion(), 1);
  ASSERT_TRUE(b_.ConfirmarTransaccion()) << Primero();
  EXPECT_EQ(Cuenta(), 1);

  // A script asks for SQL Server's own way: the statement before the failure stays.
  OpcionesLote guion;
  guion.continuarTrasError = true;
  EXPECT_FALSE(
      b_.Ejecutar("INSERT INTO #ARTICULOS (CODIGO) VALUES ('7') "
                  "INSERT INTO #ARTICULOS (CODIGO) VALUES ('7')",
                  r, guion));
  EXPECT_EQ(Cuenta(), 2);
}

TEST_F(OdbcSqlServer, ElServidorLlevaLaCuentaDeTransacciones) {
  ASSERT_TRUE(b_.IniciarTransaccion());
  Ejecuta("BEGIN TRANSACTION");
  EXPECT_EQ(b_.NivelTransaccion(), 2);
  Ejecuta("INSERT INTO #ARTICULOS (CODIGO) VALUES ('1') COMMIT TRANSACTION");
  EXPECT_EQ(b_.NivelTransaccion(), 1);
  ASSERT_TRUE(b_.DeshacerTransaccion());
  EXPECT_EQ(b_.NivelTransaccion(), 0);
  EXPECT_EQ(Cuenta(), 0);
  EXPECT_FALSE(b_.ConfirmarTransaccion());
  EXPECT_EQ(b_.Errores()(0).NativeError, 3902);
}

}  // namespace
