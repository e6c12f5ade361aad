// The voucher save across processes on one database file: a process killed
// at any moment of its saves leaves every stored voucher whole, and two
// processes saving at once never take one number twice nor lose a voucher.
//
// The saving process is this same test program run again with the driver
// test below (ConductorGrabacion.GrabaEnBucle), which does nothing unless
// PDV_CONDUCTOR_BASE names the database file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "data/backend.h"
#include "data/sqlite_backend.h"
#include "platform/prompter_guion.h"
#include "session/globales.h"
#include "tests/save/grabacion_prueba.h"

namespace prueba {
namespace {

// ---- The driver: saves paid three-line invoices until it has stored
// PDV_CONDUCTOR_CANTIDAD of them (0: until it is killed), writing each key.
TEST(ConductorGrabacion, GrabaEnBucle) {
  const char* base = std::getenv("PDV_CONDUCTOR_BASE");
  if (base == nullptr) GTEST_SKIP() << "only as the saving process of the tests below";
  const char* cantidad = std::getenv("PDV_CONDUCTOR_CANTIDAD");
  const long objetivo = cantidad ? std::strtol(cantidad, nullptr, 10) : 0;
  PrompterGuion operador;
  operador.FallaSiInesperado(false);
  DB_Dll& db = gDB();
  db.gProveedor = DB_Dll::pSQLOLEDB();
  db.gServidor = "";
  db.gDBName = base;
  db.gUsuario = "conductor";
  db.gUserPassWord = "clave;de=prueba";
  db.OpenServerADODB(false, ad::UseClient, {}, true, false);
  ASSERT_TRUE(db.gOpenFlag);
  PreparaSesionVenta();
  for (long guardados = 0; objetivo == 0 || guardados < objetivo;) {
    auto v = VentaContado(3);
    GrabacionVenta g(v->estado, v->totales, v->servicios, v->articulos, v->otros, v->pagos);
    const ResultadoGrabacion r = g.ActualizarDatos();
    if (!r.Guardado) continue;  // the lock was busy too long: tried again
    ++guardados;
    std::printf("GRABADO %s\n", r.Clave().c_str());
    std::fflush(stdout);
  }
}

class Procesos : public PruebaGrabacion {
 protected:
  // Starts the driver on this test's database; its output goes to `salida`.
  pid_t Conductor(long cantidad, const std::string& salida) {
    const pid_t pid = fork();
    if (pid == 0) {
      setenv("PDV_CONDUCTOR_BASE", archivo.c_str(), 1);
      setenv("PDV_CONDUCTOR_CANTIDAD", std::to_string(cantidad).c_str(), 1);
      if (!std::freopen(salida.c_str(), "a", stdout)) _exit(126);
      execl("/proc/self/exe", "test_save", "--gtest_filter=ConductorGrabacion.GrabaEnBucle",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  // The vouchers the drivers reported stored in `salida`.
  static long long Grabados(const std::string& salida) {
    std::ifstream in(salida);
    long long n = 0;
    for (std::string l; std::getline(in, l);)
      if (l.rfind("GRABADO ", 0) == 0) ++n;
    return n;
  }

  // The file's own integrity check, with the program's collation.
  std::string Integridad() {
    SqliteBackend b;
    if (!b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + archivo)))
      return "no abre";
    std::string r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(b.Manejador(), "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        r += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    return r;
  }

  // Every stored invoice is whole and the numbers run without duplicate or
  // hole up to the number range. Returns the number of invoices stored.
  long long Verifica() {
    const long long fc = Cuenta("V_MV_CPTE", "TC = 'FC'");
    if (fc == 0) return 0;
    EXPECT_EQ(
        Valor("SELECT COUNT(DISTINCT IDCOMPROBANTE) FROM V_MV_CPTE WHERE TC = 'FC'").ComoEntero(),
        fc);
    const long long ultimo = Valor(
                                 "SELECT MAX(CAST(SUBSTRING(IDCOMPROBANTE, 5, 8) AS INT)) FROM "
                                 "V_MV_CPTE WHERE TC = 'FC'")
                                 .ComoEntero();
    EXPECT_EQ(ultimo, fc) << "numbers 1 to the last, no hole";
    EXPECT_EQ(Siguiente("FC", "B"), ultimo + 1) << "the range carries the last number stored";
    // Lines, stock and the collection of each.
    EXPECT_EQ(Cuenta("V_MV_CPTEINSUMOS", "TC = 'FC'"), 3 * fc);
    EXPECT_EQ(Cuenta("V_MV_STOCK", "TC = 'FC'"), 3 * fc);
    EXPECT_EQ(Cuenta("V_MV_CPTE c",
                     "TC = 'FC' AND (SELECT COUNT(*) FROM V_MV_CPTEINSUMOS i WHERE "
                     "i.TC = 'FC' AND i.IDCOMPROBANTE = c.IDCOMPROBANTE) <> 3"),
              0);
    EXPECT_EQ(Cuenta("V_MV_CPTE", "TC = 'CBCT'"), fc);
    EXPECT_EQ(Cuenta("MV_APLICACION", "TC = 'CBCT'"), fc);
    // Each voucher's entry balances.
    EXPECT_EQ(
        Valor("SELECT COUNT(*) FROM (SELECT TC, SUCURSAL, NUMERO, LETRA, SUM(CASE WHEN "
              "\"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) AS SALDO FROM MV_ASIENTOS "
              "GROUP BY TC, SUCURSAL, NUMERO, LETRA) s WHERE ABS(SALDO) > 0.005")
            .ComoEntero(),
        0);
    EXPECT_EQ(
        Valor("SELECT COUNT(DISTINCT SUCURSAL || NUMERO || LETRA) FROM MV_ASIENTOS WHERE TC = "
              "'FC'")
            .ComoEntero(),
        fc);
    return fc;
  }
};

TEST_F(Procesos, MatadoEnCualquierMomentoNoDejaComprobantesAMedias) {
  std::mt19937 azar(20261214);
  // A save of three lines takes some milliseconds: the kill lands anywhere
  // in the one after the first stored by each process.
  std::uniform_int_distribution<int> espera(0, 12000);
  const std::string salida = carpeta.Archivo("conductor.txt");
  long long antes = 0;
  for (int k = 0; k < 200; ++k) {
    SCOPED_TRACE("muerte " + std::to_string(k));
    const long long grabados = Grabados(salida);
    const pid_t pid = Conductor(0, salida);
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 20000 && Grabados(salida) == grabados; ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    std::this_thread::sleep_for(std::chrono::microseconds(espera(azar)));
    kill(pid, SIGKILL);
    int estado = 0;
    waitpid(pid, &estado, 0);
    ASSERT_EQ(Integridad(), "ok");
    const long long ahora = Verifica();
    ASSERT_GT(ahora, antes);
    antes = ahora;
    if (HasFailure()) return;
  }
}

TEST_F(Procesos, DosProcesosGrabanSinRepetirNiPerderNumeros) {
  const long cada = 500;
  const std::string s1 = carpeta.Archivo("uno.txt"), s2 = carpeta.Archivo("dos.txt");
  const pid_t a = Conductor(cada, s1), b = Conductor(cada, s2);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  int ea = 0, eb = 0;
  waitpid(a, &ea, 0);
  waitpid(b, &eb, 0);
  ASSERT_TRUE(WIFEXITED(ea) && WEXITSTATUS(ea) == 0);
  ASSERT_TRUE(WIFEXITED(eb) && WEXITSTATUS(eb) == 0);
  EXPECT_EQ(Verifica(), 2 * cada);
  EXPECT_EQ(Integridad(), "ok");
}

}  // namespace
}  // namespace prueba
