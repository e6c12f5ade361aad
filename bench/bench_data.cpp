// Speed of the data layer's embedded engine against raw SQLite:
//   (a) a save-like batch of 300 INSERT/UPDATE statements in one transaction,
//       through the backend, against the same rows inserted and updated with
//       raw prepared statements in one transaction (target: at most 2x);
//   (b) a look-up by code on a 200,000-row table through a Connection and its
//       Recordset, against a raw prepared SELECT (target: at most 3x);
//   (c) the translation of a typical statement taken from the cache (target:
//       under 2 microseconds);
//   (d) a SELECT with an IN list of 150,000 numbers and (e) an INSERT of
//       100,000 rows in one statement, each prepared and run through the
//       backend, against the same text prepared and run by SQLite (target: at
//       most 3x): preparing a statement grows linearly with its literals;
//   (f) terminals saving continuously on one file (4 and 8 processes, each
//       with its own connection): saves done, how often the write lock
//       changed hands, and the longest and 99th-percentile wait for it
//       (target: no save waits more than a few seconds, none fails).
// The ratios are printed after the runs. Measurements, not tests.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/reporte_tiempos.h"
#include "data/connection.h"
#include "data/interprete_sql.h"
#include "data/schema_builder.h"
#include "data/sqlite_backend.h"
#include "platform/error_info.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFilas = 200000;

// A database built from the schema, with the look-up table filled, shared by the runs.
struct Base {
  std::string carpeta, archivo;
  Base() {
    std::string plantilla = (fs::temp_directory_path() / "pdv-bench-XXXXXX").string();
    carpeta = mkdtemp(plantilla.data());
    archivo = carpeta + "/bench.db";
    std::string error;
    if (!SchemaBuilder().Crear(archivo, false, error)) {
      std::fprintf(stderr, "no se pudo crear la base: %s\n", error.c_str());
      std::exit(1);
    }
    Connection cnn;
    cnn.Open(Texto());
    cnn.Execute(
        "CREATE TABLE ARTICULOS_BENCH (IDARTICULO VARCHAR(25) NOT NULL PRIMARY KEY, DESCRIPCION "
        "VARCHAR(100), "
        "IDUNIDAD VARCHAR(4), PRECIO1 MONEY, PRECIO2 MONEY, EXENTO BIT, ALTA DATETIME, STOCK "
        "DECIMAL(18,4))");
    cnn.Execute(
        "CREATE TABLE MOVIMIENTOS_BENCH (ID INT IDENTITY(1,1), TC VARCHAR(4), IDCOMPROBANTE "
        "VARCHAR(13), "
        "SECUENCIA INT, IDARTICULO VARCHAR(25), CANTIDAD DECIMAL(18,4), IMPORTE MONEY, FECHA "
        "DATETIME, "
        "ESTADO INT DEFAULT 0)");
    sqlite3* db = static_cast<SqliteBackend*>(cnn.Motor())->Manejador();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO ARTICULOS_BENCH VALUES (?1, ?2, 'UN', ?3, ?4, 0, '2026-12-14 00:00:00', 10)",
        -1, &st, nullptr);
    for (int i = 0; i < kFilas; ++i) {
      const std::string codigo = Codigo(i);
      const std::string descripcion = "Artículo número " + std::to_string(i);
      sqlite3_bind_text(st, 1, codigo.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, descripcion.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, 100 + i % 1000);
      sqlite3_bind_double(st, 4, 90 + i % 1000);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  ~Base() {
    std::error_code ec;
    fs::remove_all(carpeta, ec);
  }
  std::string Texto() const { return "Provider=SQLite;Data Source=" + archivo + ";"; }
  static std::string Codigo(int i) {
    std::string c = std::to_string(i);
    return std::string(25 - c.size(), ' ') + c;  // fitted to the column, as the system stores codes
  }
};

Base& LaBase() {
  static Base b;
  return b;
}

// (a) ------------------------------------------------------------------------

std::string Lote(int vuelta) {
  std::string s = "BEGIN TRANSACTION \r\r";
  const std::string cpte = "0001" + std::to_string(10000000 + vuelta).substr(0, 8) + "B";
  for (int i = 0; i < 200; ++i)
    s += "\rINSERT INTO MOVIMIENTOS_BENCH "
         "(TC,IDCOMPROBANTE,SECUENCIA,IDARTICULO,CANTIDAD,IMPORTE,FECHA) VALUES ('FC  ','" +
         cpte + "'," + std::to_string(i) + ",'" + Base::Codigo(i) + "'," +
         std::to_string(i % 7 + 1) + "," + std::to_string(100 + i) + ".5,'14/12/2026 10:30')";
  for (int i = 0; i < 100; ++i)
    s += "\rUPDATE ARTICULOS_BENCH SET STOCK = STOCK - " + std::to_string(i % 7 + 1) +
         " WHERE IDARTICULO = '" + Base::Codigo(vuelta * 100 + i) + "'";
  return s + "\r";
}

void GrabacionPorElBackend(benchmark::State& state) {
  Connection cnn;
  cnn.Open(LaBase().Texto());
  int vuelta = 0;
  for (auto _ : state) {
    cnn.Execute(Lote(++vuelta));
    cnn.Execute("COMMIT TRANSACTION");
  }
}
BENCHMARK(GrabacionPorElBackend)->Unit(benchmark::kMicrosecond);

void GrabacionSqliteDirecto(benchmark::State& state) {
  Connection cnn;  // same file, same settings (WAL, synchronous writes, length checks)
  cnn.Open(LaBase().Texto());
  sqlite3* db = static_cast<SqliteBackend*>(cnn.Motor())->Manejador();
  sqlite3_stmt *ins = nullptr, *upd = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO MOVIMIENTOS_BENCH "
                     "(TC,IDCOMPROBANTE,SECUENCIA,IDARTICULO,CANTIDAD,IMPORTE,FECHA) "
                     "VALUES (?1,?2,?3,?4,?5,?6,?7)",
                     -1, &ins, nullptr);
  sqlite3_prepare_v2(db, "UPDATE ARTICULOS_BENCH SET STOCK = STOCK - ?1 WHERE IDARTICULO = ?2", -1,
                     &upd, nullptr);
  int vuelta = 0;
  for (auto _ : state) {
    ++vuelta;
    const std::string cpte = "0001" + std::to_string(10000000 + vuelta).substr(0, 8) + "B";
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < 200; ++i) {
      const std::string codigo = Base::Codigo(i);
      sqlite3_bind_text(ins, 1, "FC  ", -1, SQLITE_STATIC);
      sqlite3_bind_text(ins, 2, cpte.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 3, i);
      sqlite3_bind_text(ins, 4, codigo.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ins, 5, i % 7 + 1);
      sqlite3_bind_double(ins, 6, 100 + i + 0.5);
      sqlite3_bind_text(ins, 7, "2026-12-14 10:30:00", -1, SQLITE_STATIC);
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    for (int i = 0; i < 100; ++i) {
      const std::string codigo = Base::Codigo(vuelta * 100 + i);
      sqlite3_bind_int(upd, 1, i % 7 + 1);
      sqlite3_bind_text(upd, 2, codigo.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_step(upd);
      sqlite3_reset(upd);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(ins);
  sqlite3_finalize(upd);
}
BENCHMARK(GrabacionSqliteDirecto)->Unit(benchmark::kMicrosecond);

// (b) ------------------------------------------------------------------------

void BusquedaPorElBackend(benchmark::State& state) {
  Connection cnn;
  cnn.Open(LaBase().Texto());
  std::mt19937 azar(7);
  double suma = 0;
  for (auto _ : state) {
    const std::string sql = "SELECT * FROM ARTICULOS_BENCH  with(nolock)  WHERE IDARTICULO = '" +
                            Base::Codigo(static_cast<int>(azar() % kFilas)) + "'";
    Recordset rs = cnn.Execute(sql);
    if (!rs.Eof())
      suma += rs("PRECIO1").Value().ComoDoble() +
              static_cast<double>(rs("DESCRIPCION").Value().ComoTexto().size());
  }
  benchmark::DoNotOptimize(suma);
}
BENCHMARK(BusquedaPorElBackend)->Unit(benchmark::kNanosecond);

void BusquedaSqliteDirecto(benchmark::State& state) {
  Connection cnn;
  cnn.Open(LaBase().Texto());
  sqlite3* db = static_cast<SqliteBackend*>(cnn.Motor())->Manejador();
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT * FROM ARTICULOS_BENCH WHERE IDARTICULO = ?1", -1, &st, nullptr);
  std::mt19937 azar(7);
  double suma = 0;
  for (auto _ : state) {
    const std::string codigo = Base::Codigo(static_cast<int>(azar() % kFilas));
    sqlite3_bind_text(st, 1, codigo.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      // Read every column, as a recordset does.
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (sqlite3_column_type(st, c) == SQLITE_TEXT)
          suma += sqlite3_column_bytes(st, c);
        else
          suma += sqlite3_column_double(st, c);
      }
    }
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  benchmark::DoNotOptimize(suma);
}
BENCHMARK(BusquedaSqliteDirecto)->Unit(benchmark::kNanosecond);

// (c) ------------------------------------------------------------------------

void TraduccionDesdeLaCache(benchmark::State& state) {
  SqliteBackend motor;
  motor.Abrir(ParametrosConexion::Leer(LaBase().Texto()));
  InterpreteSql interprete(motor);
  AnalisisSql a;
  const std::string sql =
      "SELECT TOP 1  * FROM V_MV_CPTEACCIONES with(nolock)  WHERE LTRIM(RTRIM(IdComprobante)) "
      "='000100000123B' "
      "AND TC = 'FC  ' AND Tipo_accion = 'IN'";
  interprete.Traducir(sql, a);
  for (auto _ : state) benchmark::DoNotOptimize(interprete.Traducir(sql, a));
}
BENCHMARK(TraduccionDesdeLaCache)->Unit(benchmark::kNanosecond);

// (d) and (e) ----------------------------------------------------------------
// Statements with many literals: an IN list of numbers and a multi-row
// INSERT, prepared and run through the backend, against the same text
// prepared and run by SQLite. Each iteration takes a statement of another
// length, so the backend translates and prepares it anew as SQLite does (a
// statement of a shape seen before would reuse its prepared form).

constexpr int kLiteralesIn = 150000;
constexpr int kFilasInsert = 100000;
constexpr int kVueltasLiterales = 8;

std::string ListaIn(int n) {
  std::string s = "SELECT COUNT(*) FROM LITERALES_BENCH WHERE ID IN (";
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(i);
  return s + ")";
}

std::string InsertMultiple(int n) {
  std::string s = "INSERT INTO LITERALES_BENCH (ID, CODIGO, IMPORTE) VALUES ";
  for (int i = 0; i < n; ++i)
    s += (i ? ",(" : "(") + std::to_string(i) + ",'C" + std::to_string(i) + "'," +
         std::to_string(i % 1000) + ".25)";
  return s;
}

// The statements of the iterations: one length each.
std::vector<std::string> Sentencias(std::string (*arma)(int), int n) {
  std::vector<std::string> r;
  for (int k = 0; k < kVueltasLiterales; ++k) r.push_back(arma(n + k));
  return r;
}

void PreparaLiterales(Connection& cnn) {
  cnn.Execute(
      "IF OBJECT_ID('LITERALES_BENCH') IS NULL CREATE TABLE LITERALES_BENCH (ID INT, CODIGO "
      "VARCHAR(10), IMPORTE MONEY)");
  cnn.Execute("DELETE FROM LITERALES_BENCH");
}

void SqliteDirecto(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
    std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
  while (sqlite3_step(st) == SQLITE_ROW) {
  }
  sqlite3_finalize(st);
}

// Runs the statements through the backend or straight into SQLite; with
// `vaciar`, the table is emptied after each (outside the time measured).
void Literales(benchmark::State& state, std::string (*arma)(int), bool directo, bool vaciar) {
  Connection cnn;
  cnn.Open(LaBase().Texto());
  PreparaLiterales(cnn);
  sqlite3* db = static_cast<SqliteBackend*>(cnn.Motor())->Manejador();
  const std::vector<std::string> sentencias = Sentencias(arma, static_cast<int>(state.range(0)));
  size_t k = 0;
  for (auto _ : state) {
    const std::string& sql = sentencias[k++ % sentencias.size()];
    if (directo)
      SqliteDirecto(db, sql);
    else
      cnn.Execute(sql);
    if (vaciar) {
      state.PauseTiming();
      cnn.Execute("DELETE FROM LITERALES_BENCH");
      state.ResumeTiming();
    }
  }
}

void ListaInPorElBackend(benchmark::State& state) { Literales(state, ListaIn, false, false); }
void ListaInSqliteDirecto(benchmark::State& state) { Literales(state, ListaIn, true, false); }
void InsertMultiplePorElBackend(benchmark::State& state) {
  Literales(state, InsertMultiple, false, true);
}
void InsertMultipleSqliteDirecto(benchmark::State& state) {
  Literales(state, InsertMultiple, true, true);
}
// The name a benchmark of these reports under.
std::string NombreLiterales(const char* nombre, int n) {
  return std::string(nombre) + "/" + std::to_string(n) +
         "/iterations:" + std::to_string(kVueltasLiterales);
}

BENCHMARK(ListaInPorElBackend)
    ->Arg(kLiteralesIn)
    ->Iterations(kVueltasLiterales)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(ListaInSqliteDirecto)
    ->Arg(kLiteralesIn)
    ->Iterations(kVueltasLiterales)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InsertMultiplePorElBackend)
    ->Arg(kFilasInsert)
    ->Iterations(kVueltasLiterales)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(InsertMultipleSqliteDirecto)
    ->Arg(kFilasInsert)
    ->Iterations(kVueltasLiterales)
    ->Unit(benchmark::kMillisecond);

// (f) ------------------------------------------------------------------------

struct Esperas {
  int guardados = 0, fallidos = 0, cambios = 0;
  double maxima = 0, p99 = 0;  // seconds
};

// `procesos` processes save for `segundos` on a copy of the schema-built file.
Esperas EsperaEntreTerminales(int procesos, int segundos) {
  using Reloj = std::chrono::steady_clock;
  const std::string archivo = LaBase().carpeta + "/terminales" + std::to_string(procesos) + ".db";
  std::string error;
  if (!SchemaBuilder().Crear(archivo, false, error)) {
    std::fprintf(stderr, "no se pudo crear la base: %s\n", error.c_str());
    std::exit(1);
  }
  const auto fin = Reloj::now() + std::chrono::seconds(segundos);
  std::vector<pid_t> hijos;
  for (int p = 0; p < procesos; ++p) {
    const pid_t pid = fork();
    if (pid == 0) {
      std::vector<double> esperas;
      std::vector<long long> confirmaciones;
      int fallidos = 0;
      Connection cnn;
      cnn.Open("Provider=SQLite;Data Source=" + archivo + ";");
      for (int n = 0; Reloj::now() < fin; ++n) {
        const auto pide = Reloj::now();
        try {
          cnn.BeginTrans();
          esperas.push_back(std::chrono::duration<double>(Reloj::now() - pide).count());
          cnn.Execute("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('T" + std::to_string(p) +
                      "-" + std::to_string(n) + "', '1')");
          cnn.CommitTrans();
          confirmaciones.push_back(
              std::chrono::duration_cast<std::chrono::microseconds>(Reloj::now().time_since_epoch())
                  .count());
        } catch (const ErrorEjecucion&) {
          ++fallidos;
          esperas.push_back(std::chrono::duration<double>(Reloj::now() - pide).count());
          if (cnn.NivelTransaccion() > 0) cnn.RollbackTrans();
        }
      }
      FILE* f = std::fopen((archivo + "." + std::to_string(p)).c_str(), "w");
      std::fprintf(f, "%d %zu\n", fallidos, esperas.size());
      for (double e : esperas) std::fprintf(f, "%f\n", e);
      for (long long c : confirmaciones) std::fprintf(f, "%lld\n", c);
      std::fclose(f);
      _exit(0);
    }
    hijos.push_back(pid);
  }
  for (pid_t pid : hijos) waitpid(pid, nullptr, 0);
  Esperas r;
  std::vector<double> esperas;
  std::vector<std::pair<long long, int>> confirmaciones;
  for (int p = 0; p < procesos; ++p) {
    FILE* f = std::fopen((archivo + "." + std::to_string(p)).c_str(), "r");
    if (!f) continue;
    int fallidos = 0;
    size_t n = 0;
    if (std::fscanf(f, "%d %zu", &fallidos, &n) == 2) {
      r.fallidos += fallidos;
      for (size_t k = 0; k < n; ++k) {
        double e = 0;
        if (std::fscanf(f, "%lf", &e) == 1) esperas.push_back(e);
      }
      long long c = 0;
      while (std::fscanf(f, "%lld", &c) == 1) confirmaciones.emplace_back(c, p);
    }
    std::fclose(f);
  }
  std::sort(esperas.begin(), esperas.end());
  std::sort(confirmaciones.begin(), confirmaciones.end());
  r.guardados = static_cast<int>(confirmaciones.size());
  for (size_t k = 1; k < confirmaciones.size(); ++k)
    if (confirmaciones[k].second != confirmaciones[k - 1].second) ++r.cambios;
  if (!esperas.empty()) {
    r.maxima = esperas.back();
    r.p99 = esperas[static_cast<size_t>(static_cast<double>(esperas.size() - 1) * 0.99)];
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  LaBase();
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  auto relacion = [&](const char* a, const char* b) { return reporte.Relacion(a, b); };
  std::printf(
      "\n(a) grabación de 300 sentencias, backend / SQLite directo: %.2fx (objetivo: 2x como "
      "máximo)\n",
      relacion("GrabacionPorElBackend", "GrabacionSqliteDirecto"));
  std::printf(
      "(b) búsqueda por código en %d filas, backend / SQLite directo: %.2fx (objetivo: 3x como "
      "máximo)\n",
      kFilas, relacion("BusquedaPorElBackend", "BusquedaSqliteDirecto"));
  std::printf("(c) traducción desde la caché: %.2f µs (objetivo: menos de 2 µs)\n",
              reporte.Us("TraduccionDesdeLaCache"));
  std::printf(
      "(d) lista IN de %d números, backend / SQLite directo: %.2fx (objetivo: 3x como máximo)\n",
      kLiteralesIn,
      relacion(NombreLiterales("ListaInPorElBackend", kLiteralesIn).c_str(),
               NombreLiterales("ListaInSqliteDirecto", kLiteralesIn).c_str()));
  std::printf(
      "(e) INSERT de %d filas en una sentencia, backend / SQLite directo: %.2fx (objetivo: 3x como "
      "máximo)\n",
      kFilasInsert,
      relacion(NombreLiterales("InsertMultiplePorElBackend", kFilasInsert).c_str(),
               NombreLiterales("InsertMultipleSqliteDirecto", kFilasInsert).c_str()));
  for (int procesos : {4, 8}) {
    const Esperas e = EsperaEntreTerminales(procesos, 10);
    std::printf(
        "(f) %d terminales guardando 10 s: %d guardados, %d fallidos, el bloqueo cambió de mano %d "
        "veces; espera máxima %.3f s, percentil 99 %.3f s (objetivo: ninguna de más de unos "
        "segundos, ninguna fallida)\n",
        procesos, e.guardados, e.fallidos, e.cambios, e.maxima, e.p99);
  }
  benchmark::Shutdown();
  return 0;
}
