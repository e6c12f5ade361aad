// The voucher save across processes on one database file: a process killed
// at any point of its saves leaves every stored voucher whole, and two
// processes saving at once never take one number twice nor lose a voucher.
//
// The saving process is this same test program run again with the driver
// test below (ConductorGrabacion.GrabaEnBucle), which does nothing unless
// PDV_CONDUCTOR_BASE names the database file.
//
// Procesos.Resistencia is the soak `./pos.sh soak` runs (skipped unless
// PDV_SOAK_VENTAS gives the vouchers each terminal sells): two terminals
// sell on one file, every start of each dying at a write to the file drawn
// at random (inside the commit or right after it) and started again; then it
// checks and prints what a shop would count.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "data/backend.h"
#include "data/sqlite_backend.h"
#include "platform/prompter_guion.h"
#include "session/globales.h"
#include "tests/save/grabacion_prueba.h"
#include "tests/save/muerte_en_escritura.h"
#include "tests/stock/saldos_guardados.h"

namespace prueba {
namespace {

// The driver opens the file as the tests' session does.
struct SesionConductor : PruebaSesion {
  using PruebaSesion::AbreBase;
};

// ---- The driver: saves paid three-line invoices until it has stored
// PDV_CONDUCTOR_CANTIDAD of them (0: until it is killed), writing each key.
// Started with PDV_CONDUCTOR_MUERE_EN=n it dies at its n-th write to the
// file: inside that commit (what it was storing must vanish whole) with
// PDV_CONDUCTOR_MUERE_DENTRO=1, else right after the commit.
TEST(ConductorGrabacion, GrabaEnBucle) {
  const char* base = std::getenv("PDV_CONDUCTOR_BASE");
  if (base == nullptr) GTEST_SKIP() << "only as the saving process of the tests below";
  const char* cantidad = std::getenv("PDV_CONDUCTOR_CANTIDAD");
  const long objetivo = cantidad ? std::strtol(cantidad, nullptr, 10) : 0;
  PrompterGuion operador;
  operador.FallaSiInesperado(false);
  SesionConductor::AbreBase(gDB(), base, "conductor");
  ASSERT_TRUE(gDB().gOpenFlag);
  long escriturasHastaMorir = 0;
  if (const char* n = std::getenv("PDV_CONDUCTOR_MUERE_EN")) {
    escriturasHastaMorir = std::strtol(n, nullptr, 10);
    const char* dentro = std::getenv("PDV_CONDUCTOR_MUERE_DENTRO");
    ASSERT_TRUE(prueba::MuereEnLaEscritura(gDB(), escriturasHastaMorir,
                                           dentro != nullptr && std::string(dentro) == "1"));
  }
  PreparaSesionVenta();
  // The terminal's operator, so each terminal's vouchers can be counted.
  if (const char* usuario = std::getenv("PDV_CONDUCTOR_USUARIO")) gUsuarioActual = usuario;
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
  // With `muereEn` > 0 it dies at that write (see the driver).
  pid_t Conductor(long cantidad, const std::string& salida, const std::string& usuario = "DEMO",
                  long muereEn = 0, bool muereDentro = false) {
    const pid_t pid = fork();
    if (pid == 0) {
      if (muereEn > 0) {
        setenv("PDV_CONDUCTOR_MUERE_EN", std::to_string(muereEn).c_str(), 1);
        setenv("PDV_CONDUCTOR_MUERE_DENTRO", muereDentro ? "1" : "0", 1);
      }
      setenv("PDV_CONDUCTOR_BASE", archivo.c_str(), 1);
      setenv("PDV_CONDUCTOR_USUARIO", usuario.c_str(), 1);
      setenv("PDV_CONDUCTOR_CANTIDAD", std::to_string(cantidad).c_str(), 1);
      if (!std::freopen(salida.c_str(), "a", stdout)) _exit(126);
      execl("/proc/self/exe", "test_save", "--gtest_filter=ConductorGrabacion.GrabaEnBucle",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  // The vouchers the drivers reported stored in `salida`, counted as they
  // append to it: each call reads only the whole lines added since the last.
  class CuentaGrabados {
   public:
    explicit CuentaGrabados(std::string salida) : salida_(std::move(salida)) {}

    long long operator()() {
      std::ifstream in(salida_, std::ios::binary);
      in.seekg(leido_);
      for (std::string l; std::getline(in, l) && !in.eof();) {
        leido_ += static_cast<std::streamoff>(l.size()) + 1;
        if (l.rfind("GRABADO ", 0) == 0) ++cuenta_;
      }
      return cuenta_;
    }

   private:
    std::string salida_;
    std::streamoff leido_ = 0;  // whole lines already counted
    long long cuenta_ = 0;
  };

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
  // Each process dies at a point of its work, never at a time: at a write to
  // the file drawn from its first kEscrituras (the opening's and a few
  // saves'), inside that commit or right after it, drawn too. So the kill
  // lands at the same points on a fast machine and a slow one, in the first
  // save or a later one.
  constexpr long kEscrituras = 10;
  std::mt19937 azar(20261214);
  std::uniform_int_distribution<long> escritura(1, kEscrituras);
  std::bernoulli_distribution dentro(0.5);
  const std::string salida = carpeta.Archivo("conductor.txt");
  long long antes = 0, informadosAntes = 0;
  int guardadosSinInformar = 0;
  CuentaGrabados cuenta(salida);
  for (int k = 0; k < 200; ++k) {
    const long n = escritura(azar);
    const bool enElCommit = dentro(azar);
    SCOPED_TRACE("muerte " + std::to_string(k) + " en la escritura " + std::to_string(n) +
                 (enElCommit ? ", dentro del commit" : ", despues del commit"));
    const pid_t pid = Conductor(0, salida, "DEMO", n, enElCommit);
    ASSERT_GT(pid, 0);
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) << "it died at its write";
    ASSERT_EQ(Integridad(), "ok");
    ASSERT_EQ(Valor(kSaldosGuardadosDistintos).ComoEntero(), 0);
    // Every stored invoice is whole and numbered in turn (Verifica); every
    // one the process reported is stored; the one it was saving when it died
    // is absent, or stored whole when it died right after its commit.
    const long long ahora = Verifica();
    const long long informados = cuenta() - informadosAntes;
    ASSERT_GE(ahora - antes, informados) << "a reported invoice was lost";
    ASSERT_LE(ahora - antes, informados + 1);
    if (ahora - antes > informados) ++guardadosSinInformar;
    informadosAntes += informados;
    antes = ahora;
    if (HasFailure()) return;
  }
  // The draws reach past the first save, and some kills came right after an
  // invoice's commit, before the process could report it.
  EXPECT_GT(antes, 0);
  EXPECT_GT(guardadosSinInformar, 0);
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
  EXPECT_EQ(Valor(kSaldosGuardadosDistintos).ComoEntero(), 0);
}

// ---- The soak: figures of the file after two terminals sold on it while
// being killed. Each figure that is not a count of what was sold must be 0.
// A figure whose query could not be read (it failed, or ran past the
// connection's time limit) has no value: it is shown as not run, never as 0.
using CifraSoak = std::optional<long long>;
struct CifrasResistencia {
  CifraSoak comprobantes, primero, ultimo, repetidos, faltantes;
  CifraSoak incompletos, sinCobranza, asientosDesbalanceados, sinAsiento;
  CifraSoak articulos, stockDistinto, huerfanos, saldosGuardadosDistintos;
};

std::string TextoCifra(const CifraSoak& c) { return c ? std::to_string(*c) : "no corrio"; }

class Resistencia : public Procesos {
 protected:
  // Balance of every article, all deposits and units together; nullopt when
  // it could not be read.
  std::optional<std::map<std::string, double>> Saldos() {
    std::map<std::string, double> r;
    Recordset rs = Ejecutar(
        "SELECT IDARTICULO, SUM(STOCK) AS STOCK FROM STK_SALDOS_UNIDADES GROUP BY IDARTICULO");
    if (rs.State() != ad::StateOpen) return std::nullopt;
    for (; !rs.Eof(); rs.MoveNext())
      r[rs("IDARTICULO").Value().ComoTexto()] = rs("STOCK").Value().ComoDoble();
    return r;
  }

  // One number read by a query; nullopt when the query did not run.
  CifraSoak Cantidad(const std::string& sql) {
    Recordset rs = Ejecutar(sql);
    if (rs.State() != ad::StateOpen || rs.Eof()) return std::nullopt;
    const Variant v = rs(0L).Value();
    return v.IsNull() ? 0 : static_cast<long long>(v.ComoDoble());
  }
  CifraSoak Filas(const std::string& tabla, const std::string& condicion) {
    return Cantidad("SELECT COUNT(*) FROM " + tabla + " WHERE " + condicion);
  }
  static CifraSoak Suma(const CifraSoak& a, const CifraSoak& b) {
    if (!a || !b) return std::nullopt;
    return *a + *b;
  }
  static CifraSoak Resta(const CifraSoak& a, const CifraSoak& b) {
    if (!a || !b) return std::nullopt;
    return *a - *b;
  }

  CifrasResistencia Cifras(const std::optional<std::map<std::string, double>>& saldosAntes) {
    CifrasResistencia c;
    c.comprobantes = Filas("V_MV_CPTE", "TC = 'FC'");
    const std::string numero = "CAST(SUBSTRING(IDCOMPROBANTE, 5, 8) AS INT)";
    c.primero = Cantidad("SELECT MIN(" + numero + ") FROM V_MV_CPTE WHERE TC = 'FC'");
    c.ultimo = Cantidad("SELECT MAX(" + numero + ") FROM V_MV_CPTE WHERE TC = 'FC'");
    c.repetidos =
        Resta(c.comprobantes,
              Cantidad("SELECT COUNT(DISTINCT IDCOMPROBANTE) FROM V_MV_CPTE WHERE TC = 'FC'"));
    // Numbers 1 to the range's last, each once.
    c.faltantes = Resta(Cantidad("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = 'FC'"),
                        Resta(c.comprobantes, c.repetidos));
    if (c.faltantes) *c.faltantes -= 1;
    // Whole: three lines, three stock rows, one collection applied to it.
    const std::string de = "x.TC = 'FC' AND x.IDCOMPROBANTE = c.IDCOMPROBANTE";
    c.incompletos = Filas(
        "V_MV_CPTE c", "TC = 'FC' AND ((SELECT COUNT(*) FROM V_MV_CPTEINSUMOS x WHERE " + de +
                           ") <> 3 OR (SELECT COUNT(*) FROM V_MV_STOCK x WHERE " + de + ") <> 3)");
    c.sinCobranza = Suma(
        Filas("V_MV_CPTE c",
              "TC = 'FC' AND (SELECT COUNT(*) FROM MV_APLICACION a WHERE a.TCO_ORIGEN = 'FC' AND "
              "a.IDCOMPROBANTE_ORIGEN = c.IDCOMPROBANTE) <> 1"),
        Resta(c.comprobantes, Filas("V_MV_CPTE", "TC = 'CBCT'")));
    // The entry of a voucher is found by its key's parts (point of sale,
    // number, letter), which its index holds: joining the parts instead
    // would read every entry for every voucher.
    c.sinAsiento = Filas("V_MV_CPTE c",
                         "TC = 'FC' AND NOT EXISTS (SELECT 1 FROM MV_ASIENTOS a WHERE a.TC = 'FC' "
                         "AND a.SUCURSAL = SUBSTRING(c.IDCOMPROBANTE, 1, 4) AND a.NUMERO = "
                         "SUBSTRING(c.IDCOMPROBANTE, 5, 8) AND a.LETRA = "
                         "SUBSTRING(c.IDCOMPROBANTE, 13, 1))");
    c.asientosDesbalanceados = Cantidad(
        "SELECT COUNT(*) FROM (SELECT TC, SUCURSAL, NUMERO, LETRA, SUM(CASE WHEN \"DEBE-HABER\" = "
        "'D' THEN IMPORTE ELSE -IMPORTE END) AS SALDO FROM MV_ASIENTOS GROUP BY TC, SUCURSAL, "
        "NUMERO, LETRA) s WHERE ABS(SALDO) > 0.005");
    // Rows of a voucher that is not stored (a save cut half way), its
    // header looked up by its type and key.
    const std::string suCabecera = "c.TC = 'FC' AND c.IDCOMPROBANTE = x.IDCOMPROBANTE";
    c.huerfanos =
        Suma(Filas("V_MV_CPTEINSUMOS x",
                   "TC = 'FC' AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE c WHERE " + suCabecera + ")"),
             Filas("V_MV_STOCK x", "TC = 'FC' AND NOT EXISTS (SELECT 1 FROM V_MV_CPTE c WHERE " +
                                       suCabecera + ")"));
    // Each article's balance is its balance before less what the lines sold.
    std::map<std::string, double> vendido;
    Recordset rs = Ejecutar(
        "SELECT IDARTICULO, SUM(CANTIDAD) AS CANTIDAD FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' GROUP "
        "BY IDARTICULO");
    const bool vendidoLeido = rs.State() == ad::StateOpen;
    for (; vendidoLeido && !rs.Eof(); rs.MoveNext())
      vendido[rs("IDARTICULO").Value().ComoTexto()] = rs("CANTIDAD").Value().ComoDoble();
    const auto despues = Saldos();
    if (despues) c.articulos = static_cast<long long>(despues->size());
    if (despues && saldosAntes && vendidoLeido) {
      c.stockDistinto = 0;
      for (const auto& [articulo, saldo] : *despues) {
        const auto a = saldosAntes->find(articulo);
        const auto v = vendido.find(articulo);
        const double esperado =
            (a == saldosAntes->end() ? 0 : a->second) - (v == vendido.end() ? 0 : v->second);
        if (std::abs(saldo - esperado) > 0.0001) ++*c.stockDistinto;
      }
    }
    c.saldosGuardadosDistintos = Cantidad(kSaldosGuardadosDistintos);
    return c;
  }
};

// The virtual-machine steps of each statement run while it lives, by its
// text (the most of its runs). A statement kept prepared counts from its last
// run seen here.
class PasosDeSentencias {
 public:
  explicit PasosDeSentencias(sqlite3* h) : h_(h) {
    sqlite3_trace_v2(h_, SQLITE_TRACE_PROFILE, &PasosDeSentencias::Anota, this);
  }
  ~PasosDeSentencias() { sqlite3_trace_v2(h_, 0, nullptr, nullptr); }
  PasosDeSentencias(const PasosDeSentencias&) = delete;
  PasosDeSentencias& operator=(const PasosDeSentencias&) = delete;
  const std::map<std::string, long long>& Pasos() const { return pasos_; }

 private:
  static int Anota(unsigned tipo, void* yo, void* p, void*) {
    if (tipo != SQLITE_TRACE_PROFILE) return 0;
    auto* st = static_cast<sqlite3_stmt*>(p);
    const char* sql = sqlite3_sql(st);
    long long& n = static_cast<PasosDeSentencias*>(yo)->pasos_[sql ? sql : ""];
    n = std::max<long long>(n, sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 1));
    return 0;
  }
  sqlite3* h_;
  std::map<std::string, long long> pasos_;
};

// The soak's figures on a few thousand stored invoices: each query's work
// grows with the rows, not with their square (every subquery reads its rows
// by key), and a figure whose query cannot be read says it did not run
// instead of passing for 0.
TEST_F(Resistencia, CifrasLeenPorClaveYDicenLoQueNoCorrio) {
  auto* motor = dynamic_cast<SqliteBackend*>(cnn.Motor());
  ASSERT_NE(motor, nullptr);
  sqlite3* h = motor->Manejador();
  // Invoices numbered desde..hasta, each with its balanced entry but every
  // hundredth, and a line each.
  const auto agrega = [&](int desde, int hasta) {
    const std::string serie = "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(desde) +
                              " UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(hasta) +
                              ") ";
    const std::string numero = "substr('0000000' || i, -8)";
    for (const std::string& sql :
         {serie +
              "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) SELECT 'FC', '0001' || " +
              numero + " || 'B', 0 FROM n",
          serie +
              "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, \"DEBE-HABER\", IMPORTE) "
              "SELECT 'FC', '0001', " +
              numero +
              ", 'B', d.x, 10 FROM n, (SELECT 'D' AS x "
              "UNION ALL SELECT 'H') d WHERE i % 100 <> 0",
          serie +
              "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD) SELECT "
              "'FC', '0001' || " +
              numero + " || 'B', '1001', 1 FROM n"}) {
      char* error = nullptr;
      ASSERT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
          << (error ? error : "") << "\n"
          << sql;
    }
  };
  const auto saldos = Saldos();
  ASSERT_TRUE(saldos.has_value());
  constexpr int kFacturas = 2000;
  std::map<std::string, long long> antes;
  CifrasResistencia c;
  {
    PasosDeSentencias desdeCero(h);  // the counts of earlier runs, left behind
    c = Cifras(saldos);
  }
  for (int vuelta = 1; vuelta <= 2; ++vuelta) {
    agrega((vuelta - 1) * kFacturas + 1, vuelta * kFacturas);
    PasosDeSentencias pasos(h);
    const auto inicio = std::chrono::steady_clock::now();
    c = Cifras(saldos);
    std::printf("Cifras de %d facturas: %.2f s\n", vuelta * kFacturas,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
    if (vuelta == 1) {
      antes = pasos.Pasos();
      continue;
    }
    // Twice the invoices: about twice the steps; a subquery that read every
    // row for every row would take four times as many.
    for (const auto& [sql, n] : pasos.Pasos()) {
      const auto a = antes.find(sql);
      if (a == antes.end() || a->second < 1000) continue;
      EXPECT_LT(static_cast<double>(n) / static_cast<double>(a->second), 2.6)
          << sql << "\n"
          << a->second << " pasos con " << kFacturas << " facturas, " << n << " con "
          << 2 * kFacturas;
    }
  }
  EXPECT_EQ(c.comprobantes, 2 * kFacturas);
  EXPECT_EQ(c.sinAsiento, 2 * kFacturas / 100);
  EXPECT_EQ(c.asientosDesbalanceados, 0);
  EXPECT_EQ(c.huerfanos, 0);
  EXPECT_EQ(TextoCifra(c.sinAsiento), "40");

  // The entries cannot be read: their figures did not run, the others did.
  char* error = nullptr;
  ASSERT_EQ(sqlite3_exec(h,
                         "PRAGMA legacy_alter_table = ON; ALTER TABLE MV_ASIENTOS RENAME TO "
                         "MV_ASIENTOS_APARTE",
                         nullptr, nullptr, &error),
            SQLITE_OK)
      << (error ? error : "");
  ::testing::TestPartResultArray fallas;
  {
    ::testing::ScopedFakeTestPartResultReporter intercepta(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &fallas);
    c = Cifras(saldos);
  }
  EXPECT_GT(fallas.size(), 0);
  EXPECT_FALSE(c.sinAsiento.has_value());
  EXPECT_FALSE(c.asientosDesbalanceados.has_value());
  EXPECT_EQ(TextoCifra(c.sinAsiento), "no corrio");
  EXPECT_EQ(c.comprobantes, 2 * kFacturas);
  EXPECT_EQ(c.huerfanos, 0);
}

TEST_F(Resistencia, DosTerminalesMatadasAlAzar) {
  const char* ventas = std::getenv("PDV_SOAK_VENTAS");
  if (ventas == nullptr) GTEST_SKIP() << "the soak of ./pos.sh soak";
  const long cada = std::strtol(ventas, nullptr, 10);
  ASSERT_GT(cada, 0);
  const auto saldosAntes = Saldos();
  const auto inicio = std::chrono::steady_clock::now();

  struct Terminal {
    std::string usuario, salida;
    pid_t pid = 0;
    int muertes = 0, arranques = 0;
  };
  Terminal t[2] = {{"DEMO", carpeta.Archivo("caja_demo.txt")},
                   {"CAJERO", carpeta.Archivo("caja_cajero.txt")}};
  auto vendidos = [&](const Terminal& x) {
    return Cuenta("V_MV_CPTE", "TC = 'FC' AND USUARIO = " + DB_Dll::SQLValue(x.usuario));
  };
  // Every start dies at a point of its work, never at a time: at a write
  // drawn from its next kEscrituras (inside the commit or right after it,
  // drawn too), so a fast machine and a slow one kill as often per invoice.
  // A start that sells what it still had to sell first just ends.
  constexpr long kEscrituras = 20;
  std::mt19937 azar(std::random_device{}());
  std::uniform_int_distribution<long> escritura(1, kEscrituras);
  std::bernoulli_distribution dentro(0.5);
  // Starts a terminal for what it still has to sell; false when it is done.
  auto arranca = [&](Terminal& x) {
    const long long faltan = cada - vendidos(x);
    x.pid = 0;
    if (faltan <= 0) return false;
    x.pid = Conductor(faltan, x.salida, x.usuario, escritura(azar), dentro(azar));
    ++x.arranques;
    return x.pid > 0;
  };
  for (Terminal& x : t) ASSERT_TRUE(arranca(x));

  // Only a guard against a terminal that hangs: no figure depends on it.
  const auto limite = inicio + std::chrono::hours(3);
  while ((t[0].pid > 0 || t[1].pid > 0) && std::chrono::steady_clock::now() < limite) {
    for (Terminal& x : t) {
      int estado = 0;
      if (x.pid <= 0 || waitpid(x.pid, &estado, WNOHANG) != x.pid) continue;
      if (WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL) {
        ++x.muertes;  // it died at its write: started again
      } else {
        ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << x.usuario;
      }
      arranca(x);  // started again only if some are missing
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (Terminal& x : t)
    if (x.pid > 0) {  // past the time limit
      ADD_FAILURE() << "la terminal " << x.usuario << " no termino a tiempo";
      kill(x.pid, SIGKILL);
      waitpid(x.pid, nullptr, 0);
    }
  const double segundos =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();

  const std::string integridad = Integridad();
  const CifrasResistencia c = Cifras(saldosAntes);
  std::printf("\nResistencia: %ld comprobantes por terminal, %.1f s (%.0f por segundo)\n", cada,
              segundos, static_cast<double>(c.comprobantes.value_or(0)) / segundos);
  for (const Terminal& x : t)
    std::printf("  terminal %-7s vendidos %lld, matada %d veces, arrancada %d veces\n",
                x.usuario.c_str(), vendidos(x), x.muertes, x.arranques);
  std::printf("  facturas guardadas          %s (numeros %s a %s)\n",
              TextoCifra(c.comprobantes).c_str(), TextoCifra(c.primero).c_str(),
              TextoCifra(c.ultimo).c_str());
  std::printf("  numeros repetidos           %s\n", TextoCifra(c.repetidos).c_str());
  std::printf("  numeros faltantes           %s\n", TextoCifra(c.faltantes).c_str());
  std::printf("  comprobantes incompletos    %s (renglones o stock)\n",
              TextoCifra(c.incompletos).c_str());
  std::printf("  sin cobranza aplicada       %s\n", TextoCifra(c.sinCobranza).c_str());
  std::printf("  sin asiento                 %s\n", TextoCifra(c.sinAsiento).c_str());
  std::printf("  asientos desbalanceados     %s\n", TextoCifra(c.asientosDesbalanceados).c_str());
  std::printf("  filas sin comprobante       %s\n", TextoCifra(c.huerfanos).c_str());
  std::printf("  articulos con stock distinto de sus movimientos %s (de %s)\n",
              TextoCifra(c.stockDistinto).c_str(), TextoCifra(c.articulos).c_str());
  std::printf("  saldos guardados distintos de sus movimientos %s\n",
              TextoCifra(c.saldosGuardadosDistintos).c_str());
  std::printf("  integridad del archivo      %s\n", integridad.c_str());
  std::fflush(stdout);

  for (const Terminal& x : t) EXPECT_EQ(vendidos(x), cada) << x.usuario;
  EXPECT_EQ(c.comprobantes, 2 * cada);
  EXPECT_EQ(c.primero, 1);
  EXPECT_EQ(c.ultimo, 2 * cada);
  for (const auto& [nombre, cifra] : std::vector<std::pair<const char*, CifraSoak>>{
           {"repetidos", c.repetidos},
           {"faltantes", c.faltantes},
           {"incompletos", c.incompletos},
           {"sin cobranza", c.sinCobranza},
           {"sin asiento", c.sinAsiento},
           {"desbalanceados", c.asientosDesbalanceados},
           {"huerfanos", c.huerfanos},
           {"stock distinto", c.stockDistinto},
           {"saldos guardados", c.saldosGuardadosDistintos}})
    EXPECT_EQ(cifra, CifraSoak(0)) << nombre << ": " << TextoCifra(cifra);
  EXPECT_EQ(integridad, "ok");
}

}  // namespace
}  // namespace prueba
