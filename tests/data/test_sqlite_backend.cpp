// The SQLite backend through Connection: provider errors with SQL Server's
// numbers, batches that fail as a whole, counted transactions across calls,
// locked, missing, read-only and foreign files, time-outs and the test switch
// that fails statement N.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "data/procedimientos.h"
#include "data/sqlite_backend.h"
#include "platform/error_info.h"
#include "support/base_prueba.h"

namespace {

struct CasoError {
  const char* nombre;
  const char* sql;
  long nativo;
  long numero;  // the OLE DB code ADO raises with it
};

class ErroresDelProveedor : public PruebaConBase, public ::testing::WithParamInterface<CasoError> {
 protected:
  void SetUp() override {
    PruebaConBase::SetUp();
    Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('REPETIDA', '1')");
    Ejecutar(
        "CREATE TABLE PADRE (ID INT PRIMARY KEY) CREATE TABLE HIJO (ID INT, PADRE INT REFERENCES "
        "PADRE(ID))");
  }
};

TEST_P(ErroresDelProveedor, LlenaLaColeccionYLanza) {
  const CasoError& c = GetParam();
  long numero = 0;
  try {
    cnn.Execute(c.sql);
    ADD_FAILURE() << "no falló: " << c.sql;
  } catch (const ErrorEjecucion& e) {
    numero = e.Info().Number;
    EXPECT_FALSE(e.Info().Description.empty());
  }
  ASSERT_GE(cnn.Errors.Count(), 1);
  EXPECT_EQ(cnn.Errors(0).NativeError, c.nativo) << cnn.Errors(0).Description;
  EXPECT_EQ(cnn.Errors(0).Number, c.numero);
  EXPECT_EQ(numero, c.numero);
  EXPECT_EQ(cnn.Errors(0).SQLState.size(), 5u);
  // The next call that succeeds starts with an empty collection.
  Ejecutar("SELECT 1");
  EXPECT_EQ(cnn.Errors.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    NumerosNativos, ErroresDelProveedor,
    ::testing::Values(
        CasoError{"ClaveDuplicada", "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('repetida')",
                  2627, ado::IntegridadViolada},
        CasoError{"NuloNoPermitido", "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES (NULL)", 515,
                  ado::IntegridadViolada},
        CasoError{"Restriccion", "INSERT INTO HIJO (ID, PADRE) VALUES (1, 99)", 547,
                  ado::IntegridadViolada},
        CasoError{"Truncamiento", "UPDATE TA_CONFIGURACION SET GRUPO = REPLICATE('x', 51)", 8152,
                  ado::ErroresEnComando},
        CasoError{"TablaDesconocida", "SELECT * FROM NO_EXISTE with(nolock)", 208,
                  ado::TablaNoExiste},
        CasoError{"ColumnaDesconocida", "SELECT NO_EXISTE FROM TA_CONFIGURACION", 207,
                  ado::ErroresEnComando},
        CasoError{"Sintaxis", "SELECT * FROM TA_CONFIGURACION WHERE", 102, ado::ErroresEnComando},
        CasoError{"ComillaSinCerrar", "SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'X", 105,
                  ado::ErroresEnComando},
        CasoError{"ProcedimientoDesconocido", "qk_NoExiste 'a', 1", 2812, ado::ErroresEnComando},
        CasoError{"VariableSinDeclarar", "SELECT @x", 137, ado::ErroresEnComando},
        CasoError{"ConfirmarSinIniciar", "COMMIT TRANSACTION", 3902, ado::ErroresEnComando},
        CasoError{"EnteroDesbordado", "SELECT CONVERT(int, '99999999999999999999')", 248,
                  ado::ErroresEnComando},
        CasoError{"NumeroDesbordado", "SELECT CAST(1e20 AS INT)", 8115, ado::ErroresEnComando},
        CasoError{"ImporteDesbordado", "SELECT CONVERT(MONEY, '1e308')", 8115,
                  ado::ErroresEnComando},
        CasoError{"DecimalDesbordado", "SELECT CAST(123.4 AS DECIMAL(3,1))", 8115,
                  ado::ErroresEnComando},
        CasoError{"FechaImposible", "SELECT CONVERT(datetime, '31/02/2024', 103)", 242,
                  ado::ErrorDeConversion}),
    [](const ::testing::TestParamInfo<CasoError>& i) { return std::string(i.param.nombre); });

class Lotes : public PruebaConBase {
 protected:
  long Contar(const std::string& clave) {
    return static_cast<long>(
        Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE '" + clave + "%'")
            .ComoEntero());
  }
};

// One statement text repeated in a batch, and in batches of other shapes, is
// compiled once and shared: each use binds its own values and reads its own
// rows, and a table that changes shape is read with its new columns.
TEST_F(Lotes, UnaSentenciaRepetidaSeCompilaUnaVezYCadaUsoLeeLoSuyo) {
  cnn.Execute(
      "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('S1', 'uno')\r"
      "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('S2', 'dos')\r"
      "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('S3', 'tres')");
  EXPECT_EQ(Contar("S"), 3);
  for (const auto& [clave, valor] : {std::pair{"S2", "dos"}, {"S1", "uno"}, {"S3", "tres"}}) {
    Recordset rs = cnn.Execute(std::string("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = '") +
                               clave + "'");
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields("VALOR").Value().ComoTexto(), valor);
  }
  // The same text after a batch of another shape, and after the table grew a column.
  cnn.Execute(
      "UPDATE TA_CONFIGURACION SET VALOR = 'x' WHERE CLAVE = 'S9'\r"
      "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'S1'");
  Ejecutar("CREATE TABLE T_FORMA (ID INT, A VARCHAR(5))");
  Ejecutar("INSERT INTO T_FORMA VALUES (1, 'a')");
  EXPECT_EQ(cnn.Execute("SELECT * FROM T_FORMA WHERE ID = 1").FieldCount(), 2);
  Ejecutar("ALTER TABLE T_FORMA ADD B INT");
  EXPECT_EQ(cnn.Execute("SELECT * FROM T_FORMA WHERE ID = 1").FieldCount(), 3);
}

// A text run again is read from the scan kept for it: each run reads the
// rows of its moment, an unclosed quote is refused every time, and more
// texts than are kept (the keeping starts again) read right too.
TEST_F(Lotes, UnTextoRepetidoLeeLoDeCadaVez) {
  const std::string leer = "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'R1'";
  Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('R1', 'uno')");
  EXPECT_EQ(Valor(leer).ComoTexto(), "uno");
  Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = 'dos' WHERE CLAVE = 'R1'");
  EXPECT_EQ(Valor(leer).ComoTexto(), "dos");
  for (int vez = 0; vez < 2; ++vez) {
    EXPECT_THROW(cnn.Execute("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'R1"),
                 ErrorEjecucion)
        << vez;
    EXPECT_EQ(cnn.Errors(0L).NativeError, 105) << vez;
  }
  for (int i = 0; i < 2500; ++i)
    ASSERT_EQ(Valor("SELECT " + std::to_string(i) + " + LEN('" + std::string(i % 7, 'x') + "')")
                  .ComoEntero(),
              i + i % 7);
  EXPECT_EQ(Valor(leer).ComoTexto(), "dos");
}

TEST_F(Lotes, UnLoteQueFallaNoDejaNadaEscrito) {
  Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B3')");
  // Without a transaction of its own, and with one, the batch is all or nothing.
  for (const char* inicio : {"", "BEGIN TRANSACTION \r\r"}) {
    SCOPED_TRACE(inicio);
    EXPECT_THROW(cnn.Execute(std::string(inicio) +
                             "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B1')\r"
                             "UPDATE TA_CONFIGURACION SET VALOR = 'x' WHERE CLAVE = 'B3'\r"
                             "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B3')\r"
                             "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B4')"),
                 ErrorEjecucion);
    EXPECT_EQ(cnn.Errors(0).NativeError, 2627);
    EXPECT_EQ(Contar("B"), 1);
    EXPECT_TRUE(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'B3'").IsNull());
    EXPECT_EQ(cnn.NivelTransaccion(), 0);
  }
}

TEST_F(Lotes, LaTransaccionQuedaAbiertaEntreLlamadasYSeCuenta) {
  Connection otra;
  otra.Open(BasePrueba::TextoConexion(archivo));
  Ejecutar("BEGIN TRANSACTION \r\r INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('T1')\r");
  EXPECT_EQ(Valor("SELECT @@TRANCOUNT").ComoEntero(), 1);
  // Other terminals do not see it yet.
  EXPECT_EQ(otra.Execute("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'T1'")(0L)
                .Value()
                .ComoEntero(),
            0);
  EXPECT_EQ(cnn.BeginTrans(), 2);
  Ejecutar("BEGIN TRAN INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('T2')");
  EXPECT_EQ(cnn.NivelTransaccion(), 3);
  Ejecutar("COMMIT TRANSACTION");
  cnn.CommitTrans();
  EXPECT_EQ(Valor("SELECT @@TRANCOUNT").ComoEntero(), 1);
  EXPECT_EQ(otra.Execute("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'T%'")(0L)
                .Value()
                .ComoEntero(),
            0);
  Ejecutar("COMMIT TRANSACTION");
  EXPECT_EQ(otra.Execute("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE LIKE 'T%'")(0L)
                .Value()
                .ComoEntero(),
            2);

  // A ROLLBACK undoes every level.
  Ejecutar("BEGIN TRANSACTION");
  Ejecutar("BEGIN TRANSACTION INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('T3')");
  Ejecutar("ROLLBACK TRANSACTION");
  EXPECT_EQ(cnn.NivelTransaccion(), 0);
  EXPECT_EQ(Contar("T"), 2);
  EXPECT_THROW(cnn.RollbackTrans(), ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).NativeError, 3903);
}

TEST_F(Lotes, UnLoteQueFallaDentroDeUnaTransaccionAbiertaConservaLoAnterior) {
  Ejecutar("BEGIN TRANSACTION INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('A1')");
  EXPECT_THROW(cnn.Execute("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('A2') "
                           "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('A1')"),
               ErrorEjecucion);
  EXPECT_EQ(cnn.NivelTransaccion(), 1);
  EXPECT_EQ(Contar("A"), 1);
  // The caller decides, as the script runner does.
  Ejecutar("ROLLBACK TRANSACTION");
  EXPECT_EQ(Contar("A"), 0);
}

// A voucher's batch runs in the transaction its save undoes whole on a
// failure: the batch stops at the failing statement, reports it, and leaves
// the undoing to the caller; without a transaction it is atomic as always.
TEST_F(Lotes, ElLoteDeLaTransaccionDelLlamadorLeDejaDeshacerla) {
  const std::string lote =
      "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B2') "
      "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B1') "
      "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B3')";
  cnn.BeginTrans();
  Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B1')");
  EXPECT_THROW(cnn.ExecuteEnTransaccion(lote), ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).NativeError, 2627);
  EXPECT_EQ(cnn.NivelTransaccion(), 1);
  EXPECT_EQ(Contar("B"), 2) << "the statements before the failure stay for the caller to undo";
  cnn.RollbackTrans();
  EXPECT_EQ(Contar("B"), 0);
  EXPECT_EQ(cnn.NivelTransaccion(), 0);

  // A good batch stays in the caller's transaction until it commits.
  cnn.BeginTrans();
  cnn.ExecuteEnTransaccion(
      "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B1') "
      "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B2')");
  EXPECT_EQ(cnn.NivelTransaccion(), 1);
  cnn.CommitTrans();
  EXPECT_EQ(Contar("B"), 2);

  // With no transaction open, the failing batch leaves nothing written.
  EXPECT_THROW(cnn.ExecuteEnTransaccion("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B4') "
                                        "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('B1')"),
               ErrorEjecucion);
  EXPECT_EQ(Contar("B"), 2);
  EXPECT_EQ(cnn.NivelTransaccion(), 0);
}

TEST_F(Lotes, ComoSqlServerElLoteSigueTrasUnError) {
  std::vector<std::string> mensajes;
  EXPECT_THROW(cnn.ExecuteScript("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('S1')\n"
                                 "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('S1')\n"
                                 "IF @@ERROR = 2627 PRINT 'repetida'\n"
                                 "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('S2')",
                                 &mensajes),
               ErrorEjecucion);
  EXPECT_EQ(Contar("S"), 2);
  EXPECT_EQ(mensajes, std::vector<std::string>{"repetida"});
}

#ifdef PDV_FALLAS_PRUEBA  // the backend's fault switches (CMake option)
TEST_F(Lotes, LaFallaProvocadaEnLaSentenciaNDeshaceElLote) {
  auto* motor = dynamic_cast<SqliteBackend*>(cnn.Motor());
  ASSERT_NE(motor, nullptr);
  const std::string guardado =
      "BEGIN TRANSACTION \r\r"
      "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('F1')\r"
      "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('F2')\r"
      "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('F3')\r";
  for (long n = 1; n <= 3; ++n) {
    motor->FallarSentencia(n, 1205);
    EXPECT_THROW(cnn.Execute(guardado), ErrorEjecucion);
    EXPECT_EQ(cnn.Errors(0).NativeError, 1205);
    EXPECT_EQ(Contar("F"), 0) << "falla en la sentencia " << n;
    EXPECT_EQ(cnn.NivelTransaccion(), 0);
  }
  motor->FallarSentencia(0);
  Ejecutar(guardado + "COMMIT TRANSACTION");
  EXPECT_EQ(Contar("F"), 3);
}

#endif

TEST_F(Lotes, UnProcedimientoCorreEnElLoteYSuFallaLoDeshace) {
  Procedimientos::Registrar("qk_Prueba", [](ContextoProcedimiento& c) {
    c.Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('P_" +
               c.Argumento(0).ComoTexto() + "', '" + c.Argumento("@valor", 1).ComoTexto() + "')");
    if (c.Argumento(0).ComoTexto() == "mal") throw FalloSql(50001, "el procedimiento se negó");
    c.Salida(2, std::string("listo"));
  });
  Ejecutar(
      "DECLARE @r VARCHAR(10) EXEC dbo.qk_Prueba 'bien', @valor = 'v1', @r OUTPUT "
      "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('P_salida', @r)");
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'P_bien'").ComoTexto(), "v1");
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'P_salida'").ComoTexto(),
            "listo");
  EXPECT_THROW(
      cnn.Execute(
          "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('P_antes') EXEC qk_Prueba 'mal', 'x'"),
      ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).NativeError, 50001);
  EXPECT_EQ(Contar("P_"), 2);
  Procedimientos::Quitar("qk_Prueba");
}

TEST(Archivos, AbrirUnArchivoQueNoSirveDaUnErrorClaro) {
  CarpetaTemporal carpeta;
  const std::string noEsBase = carpeta.Archivo("texto.db");
  std::ofstream(noEsBase) << "esto no es una base de datos, es un texto cualquiera de prueba\n";
  const std::string base = BasePrueba::Copiar(carpeta);
  for (const auto& [ruta, nativo] : std::vector<std::pair<std::string, long>>{
           {carpeta.Archivo("falta.db"), 4060}, {noEsBase, 4060}}) {
    Connection cnn;
    EXPECT_THROW(cnn.Open(BasePrueba::TextoConexion(ruta)), ErrorEjecucion) << ruta;
    ASSERT_EQ(cnn.Errors.Count(), 1);
    EXPECT_EQ(cnn.Errors(0).NativeError, nativo);
    EXPECT_NE(cnn.Errors(0).Description.find(ruta), std::string::npos);
    EXPECT_EQ(cnn.State(), ad::StateClosed);
    EXPECT_THROW(cnn.Execute("SELECT 1"), ErrorEjecucion);
  }
  Connection desconocido;
  EXPECT_THROW(desconocido.Open("Provider=NoExiste;Data Source=x"), ErrorEjecucion);
  EXPECT_EQ(desconocido.Errors.Count(), 1);
}

TEST(Archivos, UnaBaseDeSoloLecturaSeLeePeroNoSeEscribe) {
  CarpetaTemporal carpeta;
  const std::string base = BasePrueba::Copiar(carpeta);
  // Opened read-only, and (where the file system enforces it) a read-only file.
  std::vector<std::string> textos = {BasePrueba::TextoConexion(base) + "Mode=Read;"};
  if (geteuid() != 0) {
    chmod(base.c_str(), 0444);
    textos.push_back(BasePrueba::TextoConexion(base));
  }
  for (const auto& texto : textos) {
    Connection cnn;
    cnn.Open(texto);
    EXPECT_EQ(cnn.Execute("SELECT COUNT(*) FROM TA_CONFIGURACION")(0L).Value().ComoEntero(), 0);
    EXPECT_THROW(cnn.Execute("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('X')"), ErrorEjecucion);
    EXPECT_EQ(cnn.Errors(0).NativeError, 3906) << texto;
  }
}

TEST(Archivos, UnaBaseBloqueadaEsperaYDaTiempoDeEsperaDeBloqueo) {
  CarpetaTemporal carpeta;
  const std::string base = BasePrueba::Copiar(carpeta);
  Connection uno, dos;
  uno.Open(BasePrueba::TextoConexion(base));
  dos.Open(BasePrueba::TextoConexion(base));
  dos.CommandTimeout = 1;
  uno.Execute("BEGIN TRANSACTION INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('U1')");
  // Readers are not blocked; a writer waits for the lock, then gives up.
  EXPECT_EQ(dos.Execute("SELECT COUNT(*) FROM TA_CONFIGURACION")(0L).Value().ComoEntero(), 0);
  const auto antes = std::chrono::steady_clock::now();
  EXPECT_THROW(dos.Execute("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('D1')"), ErrorEjecucion);
  EXPECT_GE(std::chrono::steady_clock::now() - antes, std::chrono::milliseconds(900));
  EXPECT_EQ(dos.Errors(0).NativeError, 1222);
  uno.Execute("COMMIT TRANSACTION");
  dos.Execute("INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('D1')");
  uno.Close();
  dos.Close();

  // A file another program holds exclusively cannot even be opened.
  sqlite3* ajeno = nullptr;
  ASSERT_EQ(sqlite3_open(base.c_str(), &ajeno), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(ajeno, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  Connection tres;
  EXPECT_THROW(tres.Open(BasePrueba::TextoConexion(base) + "Connect Timeout=1;"), ErrorEjecucion);
  ASSERT_EQ(tres.Errors.Count(), 1);
  EXPECT_EQ(tres.Errors(0).NativeError, 1222);
  sqlite3_close(ajeno);
  tres.Open(BasePrueba::TextoConexion(base));
}

TEST(Archivos, UnaConsultaQueExcedeElTiempoSeInterrumpe) {
  CarpetaTemporal carpeta;
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(BasePrueba::Copiar(carpeta)));
  cnn.CommandTimeout = 1;
  EXPECT_THROW(
      cnn.Execute(
          "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) SELECT COUNT(*) FROM n"),
      ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).SQLState, "HYT00");
  EXPECT_EQ(cnn.Errors(0).Number, ado::TiempoAgotado);
  // A batch that loops without end over quick statements is interrupted too.
  EXPECT_THROW(cnn.Execute("DECLARE @i INT SET @i = 0 WHILE 1 = 1 SET @i = @i + 1"),
               ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).Number, ado::TiempoAgotado);
}

// While other terminals read without a pause, the write-ahead log beside the
// file is started over once it passes its limit (journal_size_limit), and
// cut back to it: it does not grow with every commit for as long as the
// shop sells. The readers here read all the time, each read ending, as a
// terminal's statements do; none of the figures depends on how many reads
// they make.
TEST(Archivos, ElRegistroDeEscrituraSeReiniciaMientrasOtrasTerminalesLeen) {
  constexpr long long kLimite = 1024 * 1024;
  constexpr int kEscrituras = 600;
  CarpetaTemporal carpeta;
  const std::string base = BasePrueba::Copiar(carpeta);
  const auto abre = [&](SqliteBackend& b) {
    ASSERT_TRUE(b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + base)));
  };
  SqliteBackend escritor;
  abre(escritor);
  sqlite3* h = escritor.Manejador();
  ASSERT_EQ(sqlite3_exec(h,
                         ("PRAGMA synchronous = OFF; PRAGMA journal_size_limit = " +
                          std::to_string(kLimite) +
                          "; CREATE TABLE pdv_prueba_registro (ID INTEGER PRIMARY KEY, V BLOB)")
                             .c_str(),
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(h);
  std::atomic<bool> fin{false};
  std::atomic<int> listos{0};
  std::atomic<long> lecturas{0};
  std::vector<std::thread> lectores;
  for (int i = 0; i < 2; ++i)
    lectores.emplace_back([&] {
      SqliteBackend lector;
      if (!lector.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + base))) {
        ++listos;
        return;
      }
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(lector.Manejador(),
                         "SELECT COUNT(*), SUM(LENGTH(V)) FROM pdv_prueba_registro", -1, &st,
                         nullptr);
      ++listos;
      while (!fin) {
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_reset(st);
        ++lecturas;
      }
      sqlite3_finalize(st);
    });
  while (listos < 2) std::this_thread::yield();
  const std::string registro = base + "-wal";
  long long maximo = 0;
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(h, "INSERT INTO pdv_prueba_registro (V) VALUES (randomblob(3000))",
                               -1, &st, nullptr),
            SQLITE_OK);
  int fallidas = 0;
  for (int i = 0; i < kEscrituras; ++i) {
    if (sqlite3_step(st) != SQLITE_DONE) ++fallidas;
    sqlite3_reset(st);
    struct stat datos {};
    if (::stat(registro.c_str(), &datos) == 0) maximo = std::max<long long>(maximo, datos.st_size);
  }
  sqlite3_finalize(st);
  fin = true;
  for (std::thread& t : lectores) t.join();
  EXPECT_EQ(fallidas, 0);
  EXPECT_GT(lecturas.load(), 0);
  // Every commit is there, and the log stayed near its limit (a restart
  // waits for the reads of its moment; SQLite's own checkpoint let it grow
  // to a thousand pages, 4 MB, before it even tried).
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(base));
  EXPECT_EQ(cnn.Execute("SELECT COUNT(*) FROM pdv_prueba_registro")(0L).Value().ComoEntero(),
            kEscrituras);
  EXPECT_LE(maximo, 3 * kLimite) << "el registro llego a " << maximo << " bytes";
}

}  // namespace
