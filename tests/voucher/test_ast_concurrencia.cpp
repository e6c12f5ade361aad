// Two terminals saving vouchers of one type on one database at the same
// time: each takes its voucher number and entry number inside the
// transaction that stores the voucher, so no number is ever taken twice and
// none is skipped.
//
// The test program starts itself twice more as the two terminals: with the
// environment variable below set, the worker test runs the saves; without
// it, it does nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>

#include "data/db_dll.h"
#include "platform/prompter_guion.h"
#include "session/globales.h"
#include "tests/voucher/ast_prueba.h"
#include "voucher/ast.h"

namespace {

constexpr const char* kVariableTerminal = "PDV_AST_TERMINAL";  // "<file>|<saves>|<terminal>"
constexpr int kGuardados = 40;

// One save: number, entry number, header and a balanced two-line entry, in one transaction.
void GuardaUnComprobante(const std::string& terminal) {
  Connection& cnn = gDB().gCnn;
  cnn.BeginTrans();
  std::string sucursal, numero, letra = "A";
  ASSERT_TRUE(ast::TomaNumeroComprobante("FC", sucursal, numero, letra, false, "", false));
  const int32_t asiento = ast::TomaNroAsiento(12, 2026, "VTAS");
  ASSERT_GT(asiento, 0);
  const std::string q = "'" + sucursal + "','" + numero + "','" + letra + "'";
  cnn.Execute("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, USUARIO) VALUES ('FC', '" +
              sucursal + numero + letra + "', 0, '" + terminal + "')");
  for (const char* linea : {"1, 'C0001', 'D'", "2, '4101', 'H'"})
    cnn.Execute(
        "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, "
        "[DEBE-HABER], IMPORTE, [NUMERO ASIENTO], MES_OPERATIVO, PERIODO, TIPO_REG, "
        "FECHA) VALUES ('FC', " +
        q + ", " + linea + ", 121, " + std::to_string(asiento) +
        ", 12, 2026, 'VTAS', '2026-12-14 10:00:00')");
  cnn.CommitTrans();
}

TEST(TerminalDePrueba, GuardaComprobantes) {
  const char* v = std::getenv(kVariableTerminal);
  if (!v) GTEST_SKIP() << "only as a terminal started by the concurrency test";
  const std::string parametros = v;
  const size_t a = parametros.find('|'), b = parametros.rfind('|');
  PrompterGuion operador;  // any prompt fails the terminal
  DB_Dll& db = gDB();
  db.gProveedor = DB_Dll::pSQLOLEDB();
  db.gServidor = "";
  db.gDBName = parametros.substr(0, a);
  db.gUsuario = "terminal";
  db.OpenServerADODB(false, ad::UseClient, {}, false, false);
  ASSERT_TRUE(db.gOpenFlag);
  const int guardados = std::atoi(parametros.substr(a + 1, b - a - 1).c_str());
  for (int i = 0; i < guardados; ++i) {
    GuardaUnComprobante(parametros.substr(b + 1));
    if (::testing::Test::HasFatalFailure()) return;
  }
  LiberaDB();
}

class Concurrencia : public prueba::PruebaAst {
 protected:
  // Starts this program as a terminal; returns its process id.
  pid_t Terminal(const std::string& nombre) {
    const std::string valor = archivo + "|" + std::to_string(kGuardados) + "|" + nombre;
    const pid_t pid = fork();
    if (pid == 0) {
      setenv(kVariableTerminal, valor.c_str(), 1);
      const int nulo = open("/dev/null", O_WRONLY);
      if (nulo >= 0) dup2(nulo, STDOUT_FILENO);
      execl("/proc/self/exe", "test_voucher", "--gtest_filter=TerminalDePrueba.*", nullptr);
      _exit(127);
    }
    return pid;
  }
};

TEST_F(Concurrencia, DosTerminalesNuncaTomanElMismoNumero) {
  Ejecutar("DELETE FROM V_TA_CPTE WHERE CODIGO = 'FC'");
  Talonario("FC", 1, "A", 1, 1, 99999999, 1);
  Ejecutar("DELETE FROM MV_ASIENTOS");
  if (Cuenta("MV_EJERCICIOS", "PERIODO = 2026") == 0)
    Fila("MV_EJERCICIOS", {{"PERIODO", 2026}, {"DESCRIPCION", "2026"}});

  const pid_t uno = Terminal("uno"), dos = Terminal("dos");
  ASSERT_GT(uno, 0);
  ASSERT_GT(dos, 0);
  for (pid_t pid : {uno, dos}) {
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "terminal " << pid;
  }

  // Both terminals saved all their vouchers, numbered 1 to 80 without a gap
  // or a repeat, each with its own entry number, and the talonario follows.
  const long total = 2 * kGuardados;
  EXPECT_EQ(Cuenta("V_MV_CPTE", "TC = 'FC' AND USUARIO = 'uno'"), kGuardados);
  EXPECT_EQ(Cuenta("V_MV_CPTE", "TC = 'FC' AND USUARIO = 'dos'"), kGuardados);
  std::set<std::string> claves;
  for (Recordset rs = cnn.Execute("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'FC'"); !rs.Eof();
       rs.MoveNext())
    claves.insert(rs(0L).Value().ComoTexto());
  ASSERT_EQ(static_cast<long>(claves.size()), total);
  EXPECT_EQ(*claves.begin(), "000100000001A");
  EXPECT_EQ(*claves.rbegin(), "000100000080A");
  EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'").ComoEntero(),
            total + 1);

  EXPECT_EQ(Valor("SELECT COUNT(DISTINCT [NUMERO ASIENTO]) FROM MV_ASIENTOS").ComoEntero(), total);
  EXPECT_EQ(Valor("SELECT MIN([NUMERO ASIENTO]) FROM MV_ASIENTOS").ComoEntero(), 1);
  EXPECT_EQ(Valor("SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS").ComoEntero(), total);
  // Every entry belongs to one voucher and balances.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM (SELECT [NUMERO ASIENTO] FROM MV_ASIENTOS GROUP BY "
                  "[NUMERO ASIENTO] HAVING COUNT(DISTINCT NUMERO) <> 1 OR "
                  "SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) <> 0) x")
                .ComoEntero(),
            0);
}

}  // namespace
