// The session's memory of the settings: a key read once is not asked of the
// database again, and every way a setting changes (written by the session,
// by any statement of the same connection, by another connection, a
// transaction undone) is seen at the next read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "data/sqlite_backend.h"
#include "tests/session/sesion_bd.h"

namespace prueba {
namespace {

class MemoriaCfg : public PruebaSesion {
 protected:
  void SetUp() override {
    PruebaSesion::SetUp();
    motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
    ASSERT_NE(motor, nullptr);
    sqlite3_trace_v2(motor->Manejador(), SQLITE_TRACE_STMT, &MemoriaCfg::Cuenta, &lecturas);
  }
  void TearDown() override {
    if (motor && motor->Manejador()) sqlite3_trace_v2(motor->Manejador(), 0, nullptr, nullptr);
    PruebaSesion::TearDown();
  }
  // Counts the statements that read the settings table.
  static int Cuenta(unsigned, void* n, void* p, void*) {
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    if (sql && std::string(sql).find("FROM TA_CONFIGURACION") != std::string::npos)
      ++*static_cast<int*>(n);
    return 0;
  }
  void EnLaConexion(const std::string& sql) { ASSERT_TRUE(gDB().EjecutaConsultaSQL(sql)) << sql; }
  SqliteBackend* motor = nullptr;
  int lecturas = 0;
};

TEST_F(MemoriaCfg, UnaClaveSeLeeUnaVezYCadaCambioSeVe) {
  Configura("PIVA", "21");
  std::string aux;
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), "21");
  EXPECT_EQ(ModGlobal::Cfg(" piva ", aux), "21");
  EXPECT_EQ(ModGlobal::Cfg("NoExiste"), " ");
  EXPECT_EQ(ModGlobal::Cfg("noexiste"), " ");
  EXPECT_EQ(lecturas, 2) << "one read per key";

  // Written by the session.
  ASSERT_TRUE(ModGlobal::GrabaCfg("PIVA", Variant(std::string("10,5"))));
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), "10,5");
  // Any statement of the same connection, on a key read before or not.
  EnLaConexion("UPDATE TA_CONFIGURACION SET VALOR = '27' WHERE CLAVE = 'PIVA'");
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), "27");
  EnLaConexion("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NOEXISTE', 'ya')");
  EXPECT_EQ(ModGlobal::Cfg("NoExiste"), "ya");
  EnLaConexion("DELETE FROM TA_CONFIGURACION");
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), " ");
  // Another connection on the file.
  Configura("PIVA", "5");
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), "5");
  // A change undone: the read inside the transaction is not kept.
  EnLaConexion("BEGIN TRANSACTION \rUPDATE TA_CONFIGURACION SET VALOR = '99' WHERE CLAVE = 'PIVA'");
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), "99");
  EnLaConexion("ROLLBACK TRANSACTION");
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), "5");
  int antes = lecturas;
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), "5");
  EXPECT_EQ(lecturas, antes);

  // Inside a transaction that changes no setting (a voucher's save), what
  // was read before serves, and a key read there is kept.
  EnLaConexion("BEGIN TRANSACTION \rUPDATE TA_CONFIGURACION SET VALOR = VALOR WHERE 1 = 0");
  antes = lecturas;
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), "5");
  EXPECT_EQ(ModGlobal::Cfg("OTRA"), " ");
  EXPECT_EQ(ModGlobal::Cfg("OTRA"), " ");
  EXPECT_EQ(lecturas, antes + 1);
  // Once the transaction changes a setting, it reads the table.
  EnLaConexion("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('OTRA', 'x')");
  EXPECT_EQ(ModGlobal::Cfg("OTRA"), "x");
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), "5");
  EnLaConexion("ROLLBACK TRANSACTION");
  EXPECT_EQ(ModGlobal::Cfg("OTRA"), " ");

  // A transaction begun after another connection committed sees the new value.
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), "5");
  Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = '7' WHERE CLAVE = 'PIVA'");
  EnLaConexion("BEGIN TRANSACTION \rUPDATE TA_CONFIGURACION SET VALOR = VALOR WHERE 1 = 0");
  EXPECT_EQ(ModGlobal::Cfg("PIVA"), "7");
  EnLaConexion("ROLLBACK TRANSACTION");
}

}  // namespace
}  // namespace prueba
