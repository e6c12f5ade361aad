// An Oracle connection (a text naming Oracle, served here by the test
// backend on SQLite): scripts run statement by statement with the
// transaction statements turned into transaction calls, and recordsets are
// translated only when asked and only for a text naming Oracle.
#include <gtest/gtest.h>

#include "support/prueba_dbdll.h"

namespace {

class ConexionOracle : public PruebaDbDll {
 protected:
  void SetUp() override {
    PruebaDbDll::SetUp();
    db.gCnn.Close();
    db.gConnString =
        "Provider=OraOLEDB.Oracle.1;Data Source=" + archivo + ";User Id=sa;Password=;Prueba=1;";
    db.gCnn.Open(db.gConnString);
    Lotes();
  }
};

TEST_F(ConexionOracle, UnScriptCorreSentenciaPorSentenciaEnSuTransaccion) {
  std::string script =
      "SET NOCOUNT ON\r\nBEGIN TRANSACTION\r\nINSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
      "('A', '1')\r\n"
      "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('B', '2')\r\nCOMMIT TRANSACTION\r\n";
  long afectados = 0;
  EXPECT_TRUE(db.EjecutaConsultaSQL(script, &afectados));
  EXPECT_EQ(afectados, 2);
  EXPECT_EQ(script, "");  // consumed
  EXPECT_EQ(Lotes(), (std::vector<std::string>{
                         "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1')",
                         "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('B', '2')"}));
  EXPECT_EQ(Filas("TA_CONFIGURACION"), 2);
  EXPECT_EQ(db.gCnn.NivelTransaccion(), 0);
}

TEST_F(ConexionOracle, UnaSentenciaQueFallaQuedaAlFrenteDelScript) {
  std::string script =
      "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1') "
      "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '2') "
      "UPDATE TA_CONFIGURACION SET VALOR = '3'";
  EXPECT_FALSE(db.EjecutaConsultaSQL(script));
  EXPECT_EQ(db.gCnn.Errors(0).NativeError, 2627);
  EXPECT_EQ(script.rfind("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '2')", 0), 0u);
  EXPECT_EQ(Filas("TA_CONFIGURACION"), 1);
}

TEST_F(ConexionOracle, LosRecordsetsSeTraducenSoloSiSePide) {
  Recordset rs;
  db.AbrirRecordset("SELECT ISNULL(VALOR, '') AS V FROM TA_CONFIGURACION", rs, nullptr, 0, 1, -1,
                    false);
  EXPECT_EQ(UltimoLote(), "SELECT ISNULL(VALOR, '') AS V FROM TA_CONFIGURACION");
  op.Responde(msg::Ignore, "AbrirRecordset");  // SQLite does not know NVL
  db.AbrirRecordset("SELECT ISNULL(VALOR, '') AS V FROM TA_CONFIGURACION", rs, nullptr, 0, 1, -1,
                    true);
  EXPECT_EQ(UltimoLote(), "SELECT NVL(VALOR, '') AS V FROM TA_CONFIGURACION");
  // "ORACLE" must stand after the first character of the connection text.
  db.gCnn.Close();
  db.gCnn.Open("Oracle=1;Provider=SQLite;Data Source=" + archivo + ";Prueba=1;");
  db.AbrirRecordset("SELECT ISNULL(VALOR, '') AS V FROM TA_CONFIGURACION", rs, nullptr, 0, 1, -1,
                    true);
  EXPECT_EQ(UltimoLote(), "SELECT ISNULL(VALOR, '') AS V FROM TA_CONFIGURACION");
}

}  // namespace
