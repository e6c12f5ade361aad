// The schema builder and pdv-initdb: the database file made from schema/,
// its recorded version and fingerprint (which follows the table files and
// tells a database built from other tables), the rules it enforces on the
// schema files, and the file safe in the standard sqlite3 shell: refused
// there without the system's collation, read and written with its extension.
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "data/funciones_sqlite.h"
#include "data/schema_builder.h"
#include "platform/fecha.h"
#include "rutas_compilacion.h"
#include "support/base_prueba.h"
#include "support/chequeos_contables.h"

namespace fs = std::filesystem;

namespace {

std::string Salida(const std::string& orden) {
  std::string r;
  if (FILE* p = popen((orden + " 2>&1").c_str(), "r")) {
    char b[512];
    while (fgets(b, sizeof b, p)) r += b;
    if (pclose(p) != 0) r += "[falló]";
  }
  return r;
}

// The bytes of a file, and the names a folder holds.
std::string BytesDe(const std::string& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> NombresEn(const fs::path& carpeta) {
  std::vector<std::string> r;
  for (const auto& e : fs::directory_iterator(carpeta)) r.push_back(e.path().filename().string());
  std::sort(r.begin(), r.end());
  return r;
}

// Runs `sql` on `archivo` with the program's collation, as a tool of an
// earlier build would have.
void CambiaLaBase(const std::string& archivo, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(archivo.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  const std::string nombre = "anterior";
  ASSERT_TRUE(FuncionesSqlite::Registrar(db, &nombre, true));
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A file of the program's schema recording `version`, whose talonarios name
// their expiry by the names before version 14 (VenceA ... VenceM).
void ConVersionYNombresViejos(const std::string& archivo, int version) {
  std::string sql = "PRAGMA writable_schema = ON;";
  for (const char* l : {"A", "B", "C", "E", "R", "X", "M"})
    sql += std::string("UPDATE sqlite_master SET sql = replace(sql, '") + l +
           "Vence DATETIME', 'Vence" + l + " DATETIME') WHERE type = 'table';";
  sql += "PRAGMA schema_version = 1000; PRAGMA writable_schema = OFF;";
  CambiaLaBase(archivo, sql);
  CambiaLaBase(archivo, "UPDATE PDV_ESQUEMA SET VERSION = " + std::to_string(version) +
                            "; PRAGMA user_version = " + std::to_string(version) + ";");
}

TEST(Esquema, ElEsquemaDelSistemaSeConstruyeConSuVersion) {
  CarpetaTemporal carpeta;
  const std::string archivo = carpeta.Archivo("pdv.db");
  SchemaBuilder esquema;
  std::string error;
  ASSERT_TRUE(esquema.Crear(archivo, true, error)) << error;
  EXPECT_GT(esquema.Version(), 0);
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(archivo));
  Recordset v = cnn.Execute("SELECT VERSION, HUELLA FROM PDV_ESQUEMA");
  EXPECT_EQ(v("VERSION").Value().ComoEntero(), esquema.Version());
  EXPECT_EQ(v("HUELLA").Value().ComoTexto(), esquema.Huella());
  ResultadoConsulta r;  // the engine's own statement, not SQL Server's
  ASSERT_TRUE(cnn.Motor()->EjecutarPropio("PRAGMA user_version", {}, nullptr, &r));
  EXPECT_EQ(r.filas.at(0).at(0).ComoEntero(), esquema.Version());
  // Demo rows came in; a second build of the same file is refused.
  EXPECT_GT(cnn.Execute("SELECT COUNT(*) FROM TA_CONFIGURACION")(0L).Value().ComoEntero(), 0);
  EXPECT_FALSE(esquema.Crear(archivo, false, error));
  EXPECT_NE(error.find("ya existe"), std::string::npos);
  cnn.Close();
}

// The database holds the shop's data: made for its owner only, and for the
// group too in a folder shared with the set-group-ID bit.
TEST(Esquema, LaBaseSeCreaSoloParaSuDueno) {
  const mode_t antes = ::umask(022);
  CarpetaTemporal carpeta;
  std::string error;
  const std::string archivo = carpeta.Archivo("pdv.db");
  ASSERT_TRUE(SchemaBuilder().Crear(archivo, false, error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(archivo.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  const std::string compartida = carpeta.Archivo("compartida");
  ASSERT_EQ(::mkdir(compartida.c_str(), 0770), 0);
  ASSERT_EQ(::chmod(compartida.c_str(), 02770), 0);
  const std::string otra = compartida + "/pdv.db";
  ASSERT_TRUE(SchemaBuilder().Crear(otra, false, error)) << error;
  ASSERT_EQ(::stat(otra.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0660u);
  ::umask(antes);
}

// The shell of another SQLite tool on a file the program built.
std::string Shell(const std::string& archivo, const std::string& ordenes, bool extension) {
  const std::string carga =
      extension ? " -cmd '.load " + std::string(PDV_BINARY_DIR) + "/data/pdv_sqlite'" : "";
#ifdef PDV_SANITIZE_PRELOAD
  // The extension of a sanitizer build needs the sanitizer runtimes in the shell.
  const std::string entorno =
      std::string("LD_PRELOAD='") + PDV_SANITIZE_PRELOAD + "' ASAN_OPTIONS=detect_leaks=0 ";
#else
  const std::string entorno;
#endif
  return Salida(entorno + "sqlite3" + carga + " '" + archivo + "' " + ordenes);
}

// The file is safe in the stock sqlite3 shell: without the system's collation
// it refuses to compare the text columns (it never reads or writes their
// indexes in another order, which a fresh demo file took for corruption); with
// the extension loaded it reads, writes and passes the integrity check, and
// the program finds what the shell wrote.
TEST(Esquema, ElArchivoEsSeguroEnElShellDeSqlite) {
  if (Salida("command -v sqlite3").empty()) GTEST_SKIP() << "falta el programa sqlite3";
  CarpetaTemporal carpeta;
  const std::string archivo = carpeta.Archivo("pdv.db");
  std::string error;
  ASSERT_TRUE(SchemaBuilder().Crear(archivo, true, error)) << error;

  const std::string busca = "\"SELECT CLAVE FROM TA_CONFIGURACION WHERE CLAVE = 'theme'\"";
  EXPECT_NE(Shell(archivo, busca, false).find("no such collation sequence: PDV_CI_AS"),
            std::string::npos);
  EXPECT_NE(Shell(archivo, "'PRAGMA integrity_check'", false).find("no such collation"),
            std::string::npos);
  EXPECT_NE(
      Shell(archivo, "\"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Zz', '1')\"", false)
          .find("no such collation"),
      std::string::npos);

  EXPECT_EQ(Shell(archivo, busca, true), "THEME\n");
  EXPECT_EQ(Shell(archivo,
                  "\"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Ñandú', 'á'), "
                  "('ÑANDUBAY', 'b'), ('nandu', 'c')\"",
                  true),
            "");
  // SQL Server's comparison: case and trailing blanks ignored, accents not.
  EXPECT_EQ(Shell(archivo,
                  "\"SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'ñANDÚ  ' OR CLAVE = "
                  "'ñandubay'\"",
                  true),
            "á\nb\n");
  EXPECT_EQ(Shell(archivo, "'PRAGMA integrity_check'", true), "ok\n");

  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(archivo));
  EXPECT_EQ(cnn.Execute("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'ÑANDÚ'")(0L)
                .Value()
                .ComoTexto(),
            "á");
}

// A file built before the collation had its own name (its text columns
// declared COLLATE NOCASE, ordered the program's way): the program still
// compares it as before, and pdv-initdb --update brings it over, after which
// the shell with the extension passes the integrity check and the file is
// current again.
TEST(Esquema, UnArchivoAnteriorSeTraeConUpdate) {
  if (Salida("command -v sqlite3").empty()) GTEST_SKIP() << "falta el programa sqlite3";
  CarpetaTemporal carpeta;
  const std::string archivo = carpeta.Archivo("anterior.db");
  SchemaBuilder esquema;
  std::string error;
  ASSERT_TRUE(esquema.Crear(archivo, true, error)) << error;
  {
    // The former kind: the definitions name NOCASE, the indexes follow the
    // program's comparison under that name, the version is the one before.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.c_str(), &db), SQLITE_OK);
    const std::string nombre = "anterior";
    ASSERT_TRUE(FuncionesSqlite::Registrar(db, &nombre, true));
    const std::string sql =
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Ñandú', 'á'), ('nandu', 'c');"
        "PRAGMA writable_schema = ON;"
        "UPDATE sqlite_master SET sql = replace(sql, 'COLLATE PDV_CI_AS', 'COLLATE NOCASE');"
        "PRAGMA schema_version = " +
        std::to_string(1000) +
        ";"
        "PRAGMA writable_schema = OFF;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    ASSERT_EQ(sqlite3_open(archivo.c_str(), &db), SQLITE_OK);
    ASSERT_TRUE(FuncionesSqlite::Registrar(db, &nombre, true));
    const std::string version =
        "REINDEX; UPDATE PDV_ESQUEMA SET VERSION = " + std::to_string(esquema.Version() - 1) + ";";
    ASSERT_EQ(sqlite3_exec(db, version.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  EXPECT_FALSE(esquema.Vigente(archivo, error));
  {
    Connection cnn;
    cnn.Open(BasePrueba::TextoConexion(archivo));
    EXPECT_EQ(cnn.Execute("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'ÑANDÚ'")(0L)
                  .Value()
                  .ComoTexto(),
              "á");
  }
  const std::string programa = std::string(PDV_BINARY_DIR) + "/data/pdv-initdb";
  EXPECT_NE(Salida(programa + " --update '" + archivo + "'").find("Base actualizada"),
            std::string::npos);
  EXPECT_TRUE(esquema.Vigente(archivo, error)) << error;
  EXPECT_EQ(Shell(archivo, "'PRAGMA integrity_check'", true), "ok\n");
  EXPECT_NE(Shell(archivo, "'PRAGMA integrity_check'", false).find("no such collation"),
            std::string::npos);
  EXPECT_EQ(Shell(archivo, "\"SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'ñandú'\"", true),
            "á\n");
  // A second run finds nothing left to bring over.
  EXPECT_NE(Salida(programa + " --update '" + archivo + "'").find("Base actualizada"),
            std::string::npos);
}

// A file whose talonarios still name their expiry by the old column names
// (VenceA ... VenceM) gets them renamed by the update, each expiry kept, so
// the numbering reads it; a second update finds nothing left to rename.
TEST(Esquema, LaActualizacionRenombraElVencimientoDeLosTalonarios) {
  CarpetaTemporal carpeta;
  const std::string archivo = carpeta.Archivo("talonarios.db");
  SchemaBuilder esquema;
  std::string error;
  ASSERT_TRUE(esquema.Crear(archivo, false, error)) << error;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(archivo.c_str(), &db), SQLITE_OK);
    const std::string nombre = "anterior";
    ASSERT_TRUE(FuncionesSqlite::Registrar(db, &nombre, true));
    // The former names, written into the definitions as an older build
    // wrote them.
    std::string sql = "PRAGMA writable_schema = ON;";
    for (const char* l : {"A", "B", "C", "E", "R", "X", "M"})
      sql += std::string("UPDATE sqlite_master SET sql = replace(sql, '") + l +
             "Vence DATETIME', 'Vence" + l + " DATETIME') WHERE type = 'table';";
    sql += "PRAGMA schema_version = 1000; PRAGMA writable_schema = OFF;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    ASSERT_EQ(sqlite3_open(archivo.c_str(), &db), SQLITE_OK);
    ASSERT_TRUE(FuncionesSqlite::Registrar(db, &nombre, true));
    sql =
        "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, VenceA, VenceM) VALUES ('ZZ', 1, "
        "'2024-06-30 00:00:00', '2025-01-31 00:00:00');"
        "INSERT INTO TA_Comprobantes (CODIGO, SISTEMA, TALONARIO, VenceB) VALUES ('ZZ', 'S', 1, "
        "'2024-07-01 00:00:00');"
        "UPDATE PDV_ESQUEMA SET VERSION = " +
        std::to_string(esquema.Version() - 1) + ";";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez);
    ASSERT_TRUE(esquema.Actualizar(archivo, error)) << error;
    EXPECT_TRUE(esquema.Vigente(archivo, error)) << error;
    Connection cnn;
    cnn.Open(BasePrueba::TextoConexion(archivo));
    Recordset t = cnn.Execute("SELECT AVence, MVence FROM V_TA_CPTE WHERE CODIGO = 'ZZ'");
    EXPECT_EQ(t("AVence").Value().ComoFecha().Texto(), Fecha(2024, 6, 30).Texto());
    EXPECT_EQ(t("MVence").Value().ComoFecha().Texto(), Fecha(2025, 1, 31).Texto());
    Recordset o = cnn.Execute("SELECT BVence FROM TA_Comprobantes WHERE CODIGO = 'ZZ'");
    EXPECT_EQ(o("BVence").Value().ComoFecha().Texto(), Fecha(2024, 7, 1).Texto());
    cnn.Close();
  }
}

class EsquemaDePrueba : public ::testing::Test {
 protected:
  void Escribir(const std::string& nombre, const std::string& texto) {
    fs::create_directories(fs::path(carpeta.Archivo(nombre)).parent_path());
    std::ofstream(carpeta.Archivo(nombre)) << texto;
  }
  bool Crear(bool demo = false) {
    return SchemaBuilder(carpeta.Ruta().string()).Crear(base, demo, error);
  }
  CarpetaTemporal carpeta;
  CarpetaTemporal destino;
  std::string base = destino.Archivo("x.db");
  std::string error;
};

TEST_F(EsquemaDePrueba, LasReglasDelEsquemaSeHacenCumplir) {
  Escribir("VERSION", "7\n");
  Escribir("01_a.sql", "CREATE TABLE A (ID INTEGER PRIMARY KEY, N VARCHAR(3) COLLATE NOCASE);\n");
  Escribir("02_b.sql", "CREATE TABLE B (C CHAR(2));\n");
  EXPECT_FALSE(Crear());
  EXPECT_NE(error.find("B.C"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(base));

  Escribir("02_b.sql",
           "CREATE TABLE B (C CHAR(2) COLLATE NOCASE);\n\nINSERT INTO NADA VALUES (1);\n");
  EXPECT_FALSE(Crear());
  EXPECT_NE(error.find("02_b.sql:3"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(base));

  Escribir("02_b.sql", "CREATE TABLE B (C CHAR(2) COLLATE NOCASE, A INT REFERENCES A(ID));\n");
  Escribir("demo/01_a.sql", "INSERT INTO A (N) VALUES ('abcd');\n");  // longer than VARCHAR(3)
  EXPECT_FALSE(Crear(true));
  EXPECT_NE(error.find("pdv_truncamiento"), std::string::npos) << error;
  Escribir("demo/01_a.sql", "INSERT INTO B (C, A) VALUES ('x', 9);\n");  // no row 9 in A
  EXPECT_FALSE(Crear(true));
  EXPECT_NE(error.find("B -> A"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(base));
  ASSERT_TRUE(Crear(false)) << error;
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(base));
  EXPECT_EQ(cnn.Execute("SELECT VERSION FROM PDV_ESQUEMA")(0L).Value().ComoEntero(), 7);
  EXPECT_THROW(cnn.Execute("INSERT INTO A (N) VALUES ('abcd')"), ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).NativeError, 8152);
}

TEST_F(EsquemaDePrueba, LaHuellaSigueALasTablasSinTocarLaVersion) {
  Escribir("VERSION", "7\n");
  Escribir("01_a.sql", "CREATE TABLE A (ID INTEGER PRIMARY KEY);\n");
  Escribir("demo/01_a.sql", "INSERT INTO A VALUES (1);\n");
  const SchemaBuilder esquema(carpeta.Ruta().string());
  const std::string primera = esquema.Huella();
  ASSERT_TRUE(Crear(true)) << error;
  std::string detalle;
  EXPECT_TRUE(esquema.Vigente(base, detalle)) << detalle;
  SchemaBuilder::Registro r;
  ASSERT_TRUE(SchemaBuilder::LeerRegistro(base, r, error)) << error;
  EXPECT_EQ(r.version, 7);
  EXPECT_EQ(r.huella, primera);

  // Demo rows are data: the schema is the same.
  Escribir("demo/01_a.sql", "INSERT INTO A VALUES (2);\n");
  EXPECT_EQ(esquema.Huella(), primera);
  EXPECT_TRUE(esquema.Vigente(base, detalle)) << detalle;
  // A column added to a table, or a new table file, moves the fingerprint by
  // itself (VERSION untouched), and the database built before is told apart.
  Escribir("01_a.sql", "CREATE TABLE A (ID INTEGER PRIMARY KEY, N INT);\n");
  const std::string segunda = esquema.Huella();
  EXPECT_NE(segunda, primera);
  Escribir("02_b.sql", "CREATE TABLE B (ID INTEGER PRIMARY KEY);\n");
  EXPECT_NE(esquema.Huella(), segunda);
  EXPECT_EQ(esquema.Version(), 7);
  EXPECT_FALSE(esquema.Vigente(base, detalle));
  EXPECT_NE(detalle.find("otro esquema"), std::string::npos) << detalle;
  // A moved VERSION tells the database apart with the same table files.
  Escribir("01_a.sql", "CREATE TABLE A (ID INTEGER PRIMARY KEY);\n");
  fs::remove(carpeta.Archivo("02_b.sql"));
  EXPECT_TRUE(esquema.Vigente(base, detalle)) << detalle;
  Escribir("VERSION", "8\n");
  EXPECT_FALSE(esquema.Vigente(base, detalle));

  // A file without the record, and no file at all.
  CarpetaTemporal otra;
  const std::string sinRegistro = otra.Archivo("otra.db");
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(BasePrueba::Copiar(otra, false, "base.db")));
  cnn.Execute("DROP TABLE PDV_ESQUEMA");
  cnn.Close();
  EXPECT_FALSE(SchemaBuilder::LeerRegistro(otra.Archivo("base.db"), r, error));
  EXPECT_NE(error.find("no registra"), std::string::npos) << error;
  EXPECT_FALSE(SchemaBuilder::LeerRegistro(sinRegistro, r, error));
  EXPECT_FALSE(std::filesystem::exists(sinRegistro));  // read, never created
}

// How many entries of that type and name the file's schema holds.
int Entradas(const std::string& archivo, const std::string& tipo, const std::string& nombre) {
  sqlite3* db = nullptr;
  int n = -1;
  if (sqlite3_open_v2(archivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = ?1 AND name = ?2",
                           -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, tipo.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, nombre.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) n = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
  }
  sqlite3_close_v2(db);
  return n;
}

// A database built before columns, a table, an index or a view's new shape
// were added to the schema (the version unchanged) is brought up to it by
// the update: what is new is added and the rows stay; the new text columns
// check their length and compare as every text does; the file then counts
// as built from the current tables. A column the file cannot take leaves
// the file as it was.
TEST_F(EsquemaDePrueba, LaActualizacionAgregaLoNuevoDelEsquema) {
  Escribir("VERSION", "7\n");
  Escribir("01_a.sql",
           "CREATE TABLE A (ID INTEGER PRIMARY KEY, N VARCHAR(3) COLLATE NOCASE);\n"
           "CREATE VIEW VA AS SELECT ID FROM A;\n");
  Escribir("demo/01_a.sql", "INSERT INTO A (ID, N) VALUES (1, 'uno');\n");
  ASSERT_TRUE(Crear(true)) << error;
  Escribir("01_a.sql",
           "CREATE TABLE A (ID INTEGER PRIMARY KEY, N VARCHAR(3) COLLATE NOCASE,\n"
           "  M VARCHAR(4) COLLATE NOCASE DEFAULT 'x', U MONEY DEFAULT 0);\n"
           "CREATE INDEX IX_A_M ON A (M);\n"
           "CREATE VIEW VA AS SELECT ID, M FROM A;\n");
  Escribir("02_b.sql", "CREATE TABLE B (ID INTEGER PRIMARY KEY, T VARCHAR(2) COLLATE NOCASE);\n");
  const SchemaBuilder esquema(carpeta.Ruta().string());
  std::string detalle;
  EXPECT_FALSE(esquema.Vigente(base, detalle));
  ASSERT_TRUE(esquema.Actualizar(base, error)) << error;
  EXPECT_TRUE(esquema.Vigente(base, detalle)) << detalle;
  EXPECT_EQ(Entradas(base, "index", "IX_A_M"), 1);
  {
    Connection cnn;
    cnn.Open(BasePrueba::TextoConexion(base));
    EXPECT_EQ(cnn.Execute("SELECT N FROM A WHERE ID = 1")(0L).Value().ComoTexto(), "uno");
    EXPECT_EQ(cnn.Execute("SELECT M FROM VA WHERE ID = 1")(0L).Value().ComoTexto(), "x");
    cnn.Execute("INSERT INTO A (ID, N, M, U) VALUES (2, 'dos', 'ab', 1.5)");
    EXPECT_EQ(cnn.Execute("SELECT COUNT(*) FROM A WHERE M = 'AB'")(0L).Value().ComoEntero(), 1);
    EXPECT_THROW(cnn.Execute("UPDATE A SET M = 'abcde' WHERE ID = 2"), ErrorEjecucion);
    EXPECT_EQ(cnn.Errors(0).NativeError, 8152);
    EXPECT_THROW(cnn.Execute("INSERT INTO B (T) VALUES ('abc')"), ErrorEjecucion);
    EXPECT_EQ(cnn.Errors(0).NativeError, 8152);
    cnn.Close();
  }
  // Nothing left to add: a second run keeps the file as it is.
  ASSERT_TRUE(esquema.Actualizar(base, error)) << error;
  EXPECT_TRUE(esquema.Vigente(base, detalle)) << detalle;

  Escribir("02_b.sql",
           "CREATE TABLE B (ID INTEGER PRIMARY KEY, T VARCHAR(2) COLLATE NOCASE, R INT NOT NULL);\n"
           "CREATE TABLE C (ID INTEGER PRIMARY KEY);\n");
  EXPECT_FALSE(esquema.Actualizar(base, error));
  EXPECT_NE(error.find("B.R"), std::string::npos) << error;
  EXPECT_FALSE(esquema.Vigente(base, detalle));
  EXPECT_EQ(Entradas(base, "table", "C"), 0);
}

// A column the schema declares with a CHECK or a REFERENCES comes with it,
// as in a file built anew, and compares as its declaration says. A column
// that cannot be added whole (UNIQUE, or named by a constraint of its table)
// refuses the update naming it, and the file stays as it was.
TEST_F(EsquemaDePrueba, UnaColumnaNuevaLlegaConSuDeclaracionEntera) {
  Escribir("VERSION", "7\n");
  const std::string tablaB = "CREATE TABLE B (ID INTEGER PRIMARY KEY);\n";
  Escribir("01_a.sql",
           tablaB + "CREATE TABLE A (ID INTEGER PRIMARY KEY, N VARCHAR(3) COLLATE NOCASE);\n");
  Escribir("demo/01_a.sql", "INSERT INTO B (ID) VALUES (1);\nINSERT INTO A (ID) VALUES (1);\n");
  ASSERT_TRUE(Crear(true)) << error;
  const std::string columnas =
      "CREATE TABLE A (ID INTEGER PRIMARY KEY, N VARCHAR(3) COLLATE NOCASE,\n"
      "  P INT DEFAULT 0 CHECK (P >= 0),  -- never below 0, \"a\" 'count'\n"
      "  R INT REFERENCES B (ID),  -- a B, or none\n"
      "  E VARCHAR(2) COLLATE NOCASE CHECK (E IN ('SI', 'NO'))";
  Escribir("01_a.sql", tablaB + columnas + ");\n");
  const SchemaBuilder esquema(carpeta.Ruta().string());
  std::string detalle;
  ASSERT_TRUE(esquema.Actualizar(base, error)) << error;
  EXPECT_TRUE(esquema.Vigente(base, detalle)) << detalle;
  {
    Connection cnn;
    cnn.Open(BasePrueba::TextoConexion(base));
    cnn.Execute("UPDATE A SET P = 2, R = 1, E = 'si' WHERE ID = 1");
    for (const char* sql : {"UPDATE A SET P = -1 WHERE ID = 1", "UPDATE A SET R = 9 WHERE ID = 1",
                            "UPDATE A SET E = 'NI' WHERE ID = 1"}) {
      EXPECT_THROW(cnn.Execute(sql), ErrorEjecucion) << sql;
      EXPECT_EQ(cnn.Errors(0).NativeError, 547) << sql;
    }
    cnn.Close();
  }
  for (const auto& [nueva, nombre] : std::vector<std::pair<std::string, std::string>>{
           {",\n  U VARCHAR(5) COLLATE NOCASE UNIQUE", "A.U"},
           {",\n  Q INT,\n  CHECK (Q IS NULL OR Q > 0)", "A.Q"}}) {
    SCOPED_TRACE(nombre);
    const std::string antes = BytesDe(base);
    const std::vector<std::string> nombres = NombresEn(destino.Ruta());
    Escribir("01_a.sql", tablaB + columnas + nueva + ");\n");
    EXPECT_FALSE(esquema.Actualizar(base, error));
    EXPECT_NE(error.find(nombre), std::string::npos) << error;
    EXPECT_TRUE(BytesDe(base) == antes);
    const std::vector<std::string> despues = NombresEn(destino.Ruta());
    EXPECT_TRUE(std::includes(nombres.begin(), nombres.end(), despues.begin(), despues.end()))
        << despues.size();  // no file made beside it
    EXPECT_FALSE(esquema.Vigente(base, detalle));
  }
}

// The system's schema as it was before a change: its table files, each as
// `cambia` leaves it, written into `destino` with the current version.
void EsquemaAnterior(const fs::path& destino, const std::function<void(std::string&)>& cambia) {
  fs::create_directories(destino);
  const SchemaBuilder actual;
  for (const std::string& a : actual.Archivos(false)) {
    std::ifstream f(a, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string t = ss.str();
    cambia(t);
    std::ofstream(destino / fs::path(a).filename(), std::ios::binary) << t;
  }
  std::ofstream(destino / "VERSION") << actual.Version() << "\n";
}

// A shop's database built before the price rows kept the margin, the list's
// name and the article's description, rubro and unit: the update adds those
// columns to its price rows, which keep their prices, and the prices' view
// still gives the article's unit.
TEST(Esquema, LosPreciosDeUnaBaseAnteriorGananSusColumnas) {
  CarpetaTemporal carpeta;
  const fs::path anterior = carpeta.Archivo("esquema");
  const SchemaBuilder actual;
  EsquemaAnterior(anterior, [](std::string& t) {
    for (const char* columna : {"  NOMBRE              VARCHAR(50) COLLATE NOCASE,\n",
                                "  UTILIDAD            MONEY DEFAULT 0,\n",
                                "  DESCRIPCIONARTICULO VARCHAR(100) COLLATE NOCASE,\n",
                                "  RUBRO               VARCHAR(4) COLLATE NOCASE,\n",
                                "  Idunidad            VARCHAR(4) COLLATE NOCASE,\n"}) {
      const size_t i = t.find(columna);
      if (i != std::string::npos) t.erase(i, std::strlen(columna));
    }
    const size_t v = t.find("CREATE VIEW V_MA_PRECIOS AS");
    if (v != std::string::npos)
      t.replace(v, t.find(';', v) - v,
                "CREATE VIEW V_MA_PRECIOS AS SELECT p.*, a.IDUNIDAD AS idunidad FROM "
                "VT_MA_PRECIOS_ARTICULOS p LEFT JOIN V_MA_ARTICULOS a ON a.IDARTICULO = "
                "p.IDARTICULO");
  });
  const std::string archivo = carpeta.Archivo("tienda.db");
  std::string error;
  ASSERT_TRUE(SchemaBuilder(anterior.string()).Crear(archivo, false, error)) << error;
  {
    Connection cnn;
    cnn.Open(BasePrueba::TextoConexion(archivo));
    cnn.Execute(
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD) VALUES ('A1', "
        "'YERBA', 'KG')");
    cnn.Execute(
        "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO1) "
        "VALUES ('   1', 'V', 'A1', 150)");
    EXPECT_THROW(cnn.Execute("SELECT UTILIDAD FROM VT_MA_PRECIOS_ARTICULOS"), ErrorEjecucion);
    cnn.Close();
  }
  EXPECT_FALSE(actual.Vigente(archivo, error));
  ASSERT_TRUE(actual.Actualizar(archivo, error)) << error;
  EXPECT_TRUE(actual.Vigente(archivo, error)) << error;
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(archivo));
  cnn.Execute(
      "UPDATE VT_MA_PRECIOS_ARTICULOS SET UTILIDAD = -10, NOMBRE = 'GENERAL', "
      "DESCRIPCIONARTICULO = 'YERBA', RUBRO = '   2', Idunidad = '  UN' WHERE IDARTICULO = 'A1'");
  EXPECT_EQ(cnn.Execute("SELECT PRECIO1 FROM V_MA_PRECIOS WHERE IDARTICULO = 'A1'")(0L)
                .Value()
                .ComoTexto(),
            "150");
  EXPECT_EQ(cnn.Execute("SELECT idunidad FROM V_MA_PRECIOS WHERE IDARTICULO = 'A1'")(0L)
                .Value()
                .ComoTexto(),
            "KG");
  EXPECT_EQ(cnn.Execute("SELECT UTILIDAD FROM V_MA_PRECIOS WHERE IDARTICULO = 'A1'")(0L)
                .Value()
                .ComoTexto(),
            "-10");
  EXPECT_THROW(cnn.Execute("UPDATE VT_MA_PRECIOS_ARTICULOS SET RUBRO = '12345'"), ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).NativeError, 8152);
}

// A file built while the balances were tables (filled by hand or by the demo,
// written by no save): the update turns them into the views over the stored
// vouchers, each open amount a stored voucher does not give kept as an
// opening voucher of its account (and so an account's total beyond its rows),
// so every balance reads as before; one whose voucher is stored is read from
// it, not twice. From then on the balances follow the vouchers stored.
TEST(Esquema, LosSaldosEnTablasPasanAComprobantesYSusVistas) {
  CarpetaTemporal carpeta;
  const fs::path anterior = carpeta.Archivo("esquema");
  EsquemaAnterior(anterior, [](std::string& t) {
    const size_t i = t.find("CREATE VIEW VE_CPTES_IMPAGOS AS");
    if (i == std::string::npos) return;
    const std::string fin = "  FROM MA_CUENTAS c;\n";
    const size_t j = t.find(fin, i);
    ASSERT_NE(j, std::string::npos);
    t.replace(i, j + fin.size() - i,
              "CREATE TABLE Ve_SaldosCta (\n"
              "  Cuenta VARCHAR(20) COLLATE NOCASE PRIMARY KEY,\n"
              "  Saldo  MONEY DEFAULT 0\n);\n"
              "CREATE TABLE VE_CPTES_IMPAGOS (\n"
              "  ID            INTEGER PRIMARY KEY AUTOINCREMENT,\n"
              "  Cuenta        VARCHAR(20) COLLATE NOCASE NOT NULL,\n"
              "  IdVendedor    VARCHAR(4) COLLATE NOCASE,\n"
              "  TC            VARCHAR(4) COLLATE NOCASE,\n"
              "  IdComprobante VARCHAR(13) COLLATE NOCASE,\n"
              "  SALDO         MONEY DEFAULT 0\n);\n"
              "CREATE INDEX IX_VE_CPTES_IMPAGOS ON VE_CPTES_IMPAGOS (Cuenta, IdVendedor);\n"
              "CREATE TABLE VE_CPTES_CREDITOS_PENDIENTES (\n"
              "  ID            INTEGER PRIMARY KEY AUTOINCREMENT,\n"
              "  Cuenta        VARCHAR(20) COLLATE NOCASE NOT NULL,\n"
              "  IdVendedor    VARCHAR(4) COLLATE NOCASE,\n"
              "  TC            VARCHAR(4) COLLATE NOCASE,\n"
              "  IdComprobante VARCHAR(13) COLLATE NOCASE,\n"
              "  SALDO         MONEY DEFAULT 0\n);\n");
  });
  const std::string archivo = carpeta.Archivo("tienda.db");
  std::string error;
  ASSERT_TRUE(SchemaBuilder(anterior.string()).Crear(archivo, false, error)) << error;
  {
    Connection cnn;
    cnn.Open(BasePrueba::TextoConexion(archivo));
    cnn.Execute(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA) VALUES ('K1', 'UNO', 'C'), "
        "('K2', 'DOS', 'C'), ('K3', 'TRES', 'C')");
    // K1: an invoice stored (its row agrees with it), one only in the table,
    // and an amount with no voucher named; K2: a credit only in the table.
    cnn.Execute(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IdVendedor, IMPORTE, "
        "Importe_S_IVA) VALUES ('FC', '000100000007A', 0, 'K1', '   1', 300, 300)");
    cnn.Execute(
        "INSERT INTO VE_CPTES_IMPAGOS (Cuenta, IdVendedor, TC, IdComprobante, SALDO) VALUES "
        "('K1', '   1', 'FC', '000100000007A', 300), ('K1', '   1', 'FC', '000100000123A', "
        "1000.5), ('K1', '   2', NULL, NULL, 200)");
    cnn.Execute(
        "INSERT INTO VE_CPTES_CREDITOS_PENDIENTES (Cuenta, IdVendedor, TC, IdComprobante, SALDO) "
        "VALUES ('K2', '   1', 'NC', '000100000012B', 1200)");
    // K3 owes a total alone, with no voucher behind it.
    cnn.Execute(
        "INSERT INTO Ve_SaldosCta (Cuenta, Saldo) VALUES ('K1', 1500.5), ('K2', -1200), ('K3', "
        "750.25)");
    cnn.Close();
  }
  const SchemaBuilder actual;
  ASSERT_TRUE(actual.Actualizar(archivo, error)) << error;
  EXPECT_TRUE(actual.Vigente(archivo, error)) << error;
  for (const char* vista : {"Ve_SaldosCta", "VE_CPTES_IMPAGOS", "VE_CPTES_CREDITOS_PENDIENTES"}) {
    EXPECT_EQ(Entradas(archivo, "view", vista), 1) << vista;
    EXPECT_EQ(Entradas(archivo, "table", vista), 0) << vista;
  }
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(archivo));
  const auto saldo = [&](const std::string& sql) {
    return cnn.Execute(sql)(0L).Value().ComoImporte();
  };
  EXPECT_EQ(saldo("SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = 'K1'"),
            TipoImporte::FromTexto("1500,5"));
  EXPECT_EQ(saldo("SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = 'K2'"), -1200);
  EXPECT_EQ(saldo("SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = 'K3'"),
            TipoImporte::FromTexto("750,25"));
  EXPECT_EQ(saldo("SELECT SUM(SALDO) FROM VE_CPTES_IMPAGOS WHERE Cuenta = 'K1' AND IdVendedor = "
                  "'   2'"),
            200);
  EXPECT_EQ(saldo("SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA = 'K1' AND TC = 'FC'"), 1)
      << "the stored invoice is not stored twice";
  EXPECT_EQ(saldo("SELECT COUNT(*) FROM V_MV_CPTE WHERE CUENTA = 'K1' AND TC = 'ND'"), 2);
  EXPECT_EQ(cnn.Execute("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE CUENTA = 'K1' AND IdVendedor = "
                        "'   2'")(0L)
                .Value()
                .ComoTexto(),
            "000000000002S");
  // The balances now follow the vouchers.
  cnn.Execute(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IdVendedor, IMPORTE, "
      "Importe_S_IVA) VALUES ('FC', '000100000008A', 0, 'K2', '   1', 1500, 1500)");
  EXPECT_EQ(saldo("SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = 'K2'"), 300);
  cnn.Close();
  // Nothing left to bring over.
  ASSERT_TRUE(actual.Actualizar(archivo, error)) << error;
  Connection otra;
  otra.Open(BasePrueba::TextoConexion(archivo));
  EXPECT_EQ(otra.Execute("SELECT COUNT(*) FROM V_MV_CPTE")(0L).Value().ComoEntero(), 6);
}

// A file built before the vouchers kept their settled mark (no column, no
// index, no triggers): the update gives every voucher its mark once, as the
// triggers give it to a voucher that changes, so the balances read only the
// vouchers still open from the first day; a voucher in another currency is
// never marked, a complement row is left alone.
TEST(Esquema, LaActualizacionMarcaLosComprobantesSaldadosComoLosDisparadores) {
  CarpetaTemporal carpeta;
  const fs::path anterior = carpeta.Archivo("esquema");
  EsquemaAnterior(anterior, [](std::string& t) {
    const auto quita = [&t](const std::string& desde, const std::string& hasta,
                            const std::string& pone) {
      for (size_t i; (i = t.find(desde)) != std::string::npos;) {
        const size_t j = t.find(hasta, i + desde.size());
        ASSERT_NE(j, std::string::npos) << desde;
        t.replace(i, j + hasta.size() - i, pone);
      }
    };
    quita(",\n  SALDADO ", "\n", "\n");
    quita("CREATE INDEX IX_V_MV_CPTE_ABIERTOS", "\n", "");
    quita("CREATE TRIGGER pdv_saldado_", "\nEND;\n", "");
    quita("v.SALDADO AS SALDADO", "", "0 AS SALDADO");
  });
  const std::string archivo = carpeta.Archivo("tienda.db");
  std::string error;
  ASSERT_TRUE(SchemaBuilder(anterior.string()).Crear(archivo, false, error)) << error;
  {
    Connection cnn;
    cnn.Open(BasePrueba::TextoConexion(archivo));
    EXPECT_THROW(cnn.Execute("SELECT SALDADO FROM V_MV_CPTE"), ErrorEjecucion);
    cnn.Execute(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA) VALUES ('K1', 'UNO', 'C')");
    // An invoice paid whole, one paid in part, one in dollars paid whole in
    // pesos at its rate, a complement row and an annulled invoice.
    cnn.Execute(
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE, "
        "Importe_S_IVA, Moneda, Cotizacion, ANULADA) VALUES "
        "('FC', '000100000001A', 0, 'K1', 100, 100, '   1', 1, 0), "
        "('CB', '000100000001X', 0, 'K1', 100, 100, '   1', 1, 0), "
        "('FC', '000100000002A', 0, 'K1', 200, 200, '   1', 1, 0), "
        "('CB', '000100000002X', 0, 'K1', 50, 50, '   1', 1, 0), "
        "('FC', '000100000003A', 0, 'K1', 10, 10, '   2', 1000, 0), "
        "('CB', '000100000003X', 0, 'K1', 10000, 10000, '   1', 1, 0), "
        "('FC', '000100000004A', 1, 'K1', 70, 70, '   1', 1, 0), "
        "('FC', '000100000005A', 0, 'K1', 300, 300, '   1', 1, 1)");
    cnn.Execute(
        "INSERT INTO MV_APLICACION (TC, IDCOMPROBANTE, TCO_ORIGEN, IDCOMPROBANTE_ORIGEN, "
        "IMPORTE) VALUES ('CB', '000100000001X', 'FC', '000100000001A', 100), ('CB', "
        "'000100000002X', 'FC', '000100000002A', 50), ('CB', '000100000003X', 'FC', "
        "'000100000003A', 10000)");
    cnn.Close();
  }
  const SchemaBuilder actual;
  ASSERT_TRUE(actual.Actualizar(archivo, error)) << error;
  EXPECT_TRUE(actual.Vigente(archivo, error)) << error;
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(archivo));
  const auto marcas = [&] {
    std::string r;
    Recordset rs = cnn.Execute(
        "SELECT TC || ' ' || IDCOMPROBANTE || '/' || IDCOMPLEMENTO || ' ' || SALDADO FROM "
        "V_MV_CPTE ORDER BY TC, IDCOMPROBANTE, IDCOMPLEMENTO");
    for (; !rs.Eof(); rs.MoveNext()) r += rs(0L).Value().ComoTexto() + "\n";
    return r;
  };
  const std::string actualizadas = marcas();
  EXPECT_EQ(actualizadas,
            "CB 000100000001X/0 1\nCB 000100000002X/0 1\nCB 000100000003X/0 1\n"
            "FC 000100000001A/0 1\nFC 000100000002A/0 0\nFC 000100000003A/0 0\n"
            "FC 000100000004A/1 0\nFC 000100000005A/0 1\n");
  // The triggers, fired on every voucher, give the same marks.
  cnn.Execute("UPDATE V_MV_CPTE SET IMPORTE = IMPORTE");
  EXPECT_EQ(marcas(), actualizadas);
  EXPECT_EQ(
      cnn.Execute("SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = 'K1'")(0L).Value().ComoImporte(),
      TipoImporte(150));
}

// The schema of the version that kept the balances as tables.
void SaldosEnTablas(std::string& t) {
  const size_t i = t.find("CREATE VIEW VE_CPTES_IMPAGOS AS");
  if (i == std::string::npos) return;
  const std::string fin = "  FROM MA_CUENTAS c;\n";
  const size_t j = t.find(fin, i);
  ASSERT_NE(j, std::string::npos);
  std::string filas;
  for (const char* tabla : {"VE_CPTES_IMPAGOS", "VE_CPTES_CREDITOS_PENDIENTES"})
    filas += std::string("CREATE TABLE ") + tabla +
             " (\n  ID INTEGER PRIMARY KEY AUTOINCREMENT,\n  Cuenta VARCHAR(20) COLLATE NOCASE NOT "
             "NULL,\n  IdVendedor VARCHAR(4) COLLATE NOCASE,\n  TC VARCHAR(4) COLLATE NOCASE,\n  "
             "IdComprobante VARCHAR(13) COLLATE NOCASE,\n  SALDO MONEY DEFAULT 0\n);\n";
  t.replace(i, j + fin.size() - i,
            "CREATE TABLE Ve_SaldosCta (\n  Cuenta VARCHAR(20) COLLATE NOCASE PRIMARY KEY,\n  "
            "Saldo  MONEY DEFAULT 0\n);\n" +
                filas);
}

// One shape of an old file's balances: the statements that fill it (its
// accounts K1 and K2 exist), then the balances read after the update
// (account, seller or "" for the account's total, amount), or the refusal
// and the texts it must name.
struct FormaSaldos {
  const char* nombre;
  std::vector<std::string> sentencias;
  std::vector<std::tuple<const char*, const char*, const char*>> saldos;
  std::vector<const char*> rechazo;  // empty: the update goes through
};

std::string Cpte(const char* tc, const char* clave, const char* cuenta, const char* importe,
                 const char* extra = "") {
  return std::string(
             "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, "
             "LETRA, CUENTA, IdVendedor, IMPORTE, Importe_S_IVA") +
         (*extra ? ", ANULADA, Moneda, Cotizacion" : "") + ") VALUES ('" + tc + "', '" + clave +
         "', 0, '" + std::string(clave).substr(0, 4) + "', '" + std::string(clave).substr(4, 8) +
         "', '" + std::string(clave).substr(12) + "', '" + cuenta + "', '   1', " + importe + ", " +
         importe + (*extra ? std::string(", ") + extra : std::string()) + ")";
}
std::string Fila(const char* tabla, const char* cuenta, const char* vendedor, const char* tc,
                 const char* clave, const char* saldo) {
  const auto v = [](const char* x) { return x ? "'" + std::string(x) + "'" : std::string("NULL"); };
  return std::string("INSERT INTO ") + tabla +
         " (Cuenta, IdVendedor, TC, IdComprobante, SALDO) VALUES ('" + cuenta + "', " +
         v(vendedor) + ", " + v(tc) + ", " + v(clave) + ", " + saldo + ")";
}
std::string Total(const char* cuenta, const char* saldo) {
  return std::string("INSERT INTO Ve_SaldosCta (Cuenta, Saldo) VALUES ('") + cuenta + "', " +
         saldo + ")";
}
constexpr const char* kI = "VE_CPTES_IMPAGOS";
constexpr const char* kC = "VE_CPTES_CREDITOS_PENDIENTES";

class SaldosViejos : public ::testing::TestWithParam<FormaSaldos> {};

TEST_P(SaldosViejos, SeConviertenOSeRechazanConSuMotivo) {
  const FormaSaldos& f = GetParam();
  CarpetaTemporal carpeta;
  const fs::path anterior = carpeta.Archivo("esquema");
  EsquemaAnterior(anterior, SaldosEnTablas);
  const std::string archivo = carpeta.Archivo("tienda.db");
  std::string error;
  ASSERT_TRUE(SchemaBuilder(anterior.string()).Crear(archivo, false, error)) << error;
  {
    Connection cnn;
    cnn.Open(BasePrueba::TextoConexion(archivo));
    cnn.Execute(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA) VALUES ('K1', 'UNO', 'C'), "
        "('K2', 'DOS', 'C')");
    for (const std::string& s : f.sentencias) cnn.Execute(s);
    cnn.Close();
  }
  const SchemaBuilder actual;
  const bool actualizada = actual.Actualizar(archivo, error);
  if (!f.rechazo.empty()) {
    ASSERT_FALSE(actualizada);
    for (const char* t : f.rechazo)
      EXPECT_NE(error.find(t), std::string::npos) << t << "\n" << error;
    // The file is left as it was: still of the previous version, its tables there.
    EXPECT_FALSE(actual.Vigente(archivo, error));
    EXPECT_EQ(Entradas(archivo, "table", "VE_CPTES_IMPAGOS"), 1);
    return;
  }
  ASSERT_TRUE(actualizada) << error;
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(archivo));
  const auto lee = [&](const std::string& sql) {
    return cnn.Execute(sql)(0L).Value().ComoImporte();
  };
  for (const auto& [cuenta, vendedor, saldo] : f.saldos) {
    SCOPED_TRACE(std::string(cuenta) + " " + vendedor);
    const std::string c = std::string("'") + cuenta + "'";
    const TipoImporte leido =
        *vendedor == 0
            ? lee("SELECT COALESCE((SELECT Saldo FROM Ve_SaldosCta WHERE Cuenta = " + c + "), 0)")
            : lee("SELECT COALESCE((SELECT SUM(SALDO) FROM VE_CPTES_IMPAGOS WHERE Cuenta = " + c +
                  " AND IdVendedor = '" + vendedor +
                  "'), 0) - COALESCE((SELECT SUM(SALDO) FROM VE_CPTES_CREDITOS_PENDIENTES WHERE "
                  "Cuenta = " +
                  c + " AND IdVendedor = '" + vendedor + "'), 0)");
    EXPECT_EQ(leido, TipoImporte::FromTexto(saldo));
  }
  // The opening vouchers are debit and credit notes at point of sale 0000,
  // numbered in runs of their own: no invoice or ticket of the update sets
  // the operating date, the accountant's numbering holds, and the key an old
  // row named stays free for the terminal's own voucher.
  EXPECT_EQ(lee("SELECT COUNT(*) FROM V_MV_CPTE WHERE Observaciones LIKE 'SALDO INICIAL%' AND "
                "(TC NOT IN ('ND', 'NC') OR SUCURSAL <> '0000')"),
            0);
  // With no voucher of its own stored, the accountant finds each balance
  // in the ledger, the opening vouchers named as entering it without an entry.
  if (lee("SELECT COUNT(*) FROM V_MV_CPTE WHERE COALESCE(Observaciones, '') NOT LIKE 'SALDO "
          "INICIAL%'") == 0) {
    const CifraChequeo mayor = ChequeosContables(cnn).SaldosMayor();
    EXPECT_EQ(mayor.fallas, 0) << (mayor.ejemplos.empty() ? "" : mayor.ejemplos[0]);
    EXPECT_FALSE(mayor.nombrados.empty());
    // The day the till count and the operating date start from (the last
    // invoice or ticket stored): none, so the operator's own date holds.
    EXPECT_TRUE(cnn.Execute("select max(fecha) as Fh from v_mv_cpte where (tc = 'tk' or tc = "
                            "'tkfc' or tc = 'fp' or tc = 'fc')")(0L)
                    .Value()
                    .IsNull());
  }
  const CifraChequeo numeros = ChequeosContables(cnn).Numeracion();
  EXPECT_EQ(numeros.fallas, 0) << (numeros.ejemplos.empty() ? "" : numeros.ejemplos[0]);
  if (lee("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = '000100000140B'") ==
      0)
    EXPECT_NO_THROW(cnn.Execute(Cpte("FC", "000100000140B", "K1", "10")));
  cnn.Close();
  // A second update changes nothing.
  const auto cuantos = [&] {
    Connection otra;
    otra.Open(BasePrueba::TextoConexion(archivo));
    const long n = otra.Execute("SELECT COUNT(*) FROM V_MV_CPTE")(0L).Value().ComoEntero();
    otra.Close();
    return n;
  };
  const long antes = cuantos();
  ASSERT_TRUE(actual.Actualizar(archivo, error)) << error;
  EXPECT_EQ(cuantos(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Formas, SaldosViejos,
    ::testing::Values(
        FormaSaldos{"DeudaNegativaEsCredito",
                    {Fila(kI, "K1", "   1", nullptr, nullptr, "1000"),
                     Fila(kI, "K1", "   1", nullptr, nullptr, "-250"), Total("K1", "750")},
                    {{"K1", "", "750"}, {"K1", "   1", "750"}},
                    {}},
        FormaSaldos{"DeudaConTipoNC",
                    {Fila(kI, "K1", "   1", "NC", "000100000140B", "400"), Total("K1", "400")},
                    {{"K1", "", "400"}},
                    {}},
        FormaSaldos{"CreditoConTipoFC",
                    {Fila(kC, "K1", "   1", "FC", "000100000007A", "-150"), Total("K1", "150")},
                    {{"K1", "", "150"}},
                    {}},
        FormaSaldos{"DeudaConTipoRM",
                    {Fila(kI, "K1", "   1", "RM", "000100000003R", "300"), Total("K1", "300")},
                    {{"K1", "", "300"}},
                    {}},
        FormaSaldos{"NombraUnComprobanteAnulado",
                    {Cpte("FC", "000100000140B", "K1", "500", "1, NULL, 1"),
                     Fila(kI, "K1", "   1", "FC", "000100000140B", "500"), Total("K1", "500")},
                    {{"K1", "", "500"}},
                    {}},
        FormaSaldos{"NombraUnComprobanteDeOtraCuenta",
                    {Cpte("FC", "000100000140B", "K2", "700"),
                     Fila(kI, "K1", "   1", "FC", "000100000140B", "500"), Total("K1", "500")},
                    {{"K1", "", "500"}, {"K2", "", "700"}},
                    {}},
        FormaSaldos{"DosVendedoresNombranUnaClave",
                    {Fila(kI, "K1", "   1", "FC", "000100000140B", "100"),
                     Fila(kI, "K1", "   2", "FC", "000100000140B", "200"), Total("K1", "300")},
                    {{"K1", "", "300"}, {"K1", "   1", "100"}, {"K1", "   2", "200"}},
                    {}},
        FormaSaldos{"TiposQueDifierenEnMayusculas",
                    {Fila(kI, "K1", "   1", "FC", "000100000140B", "100"),
                     Fila(kI, "K1", "   1", "fc", "000100000140b", "50"), Total("K1", "150")},
                    {{"K1", "", "150"}},
                    {}},
        FormaSaldos{"VentasGuardadasQueNingunaFilaNombra",
                    {Cpte("FC", "000100000007A", "K1", "800"),
                     Fila(kI, "K1", "   1", nullptr, nullptr, "200"), Total("K1", "200")},
                    {{"K1", "", "1000"}},
                    {}},
        FormaSaldos{
            "MonedaExtranjeraSinCotizacion",
            {Cpte("FC", "000100000140B", "K1", "100", "0, '   2', NULL"),
             Fila(kI, "K1", "   1", "FC", "000100000140B", "107550"), Total("K1", "107550")},
            {},
            {"Cuenta K1", "107550,00", "no tiene cotización"}},
        FormaSaldos{"NombraUnaFacturaConOtroSaldo",
                    {Cpte("FC", "000100000140B", "K1", "900"),
                     Fila(kI, "K1", "   1", "FC", "000100000140B", "500"), Total("K1", "500")},
                    {},
                    {"Cuenta K1: antes 500,00, ahora 900,00",
                     "el comprobante guardado tiene "
                     "abierto 900,00"}},
        FormaSaldos{"TotalDeUnaCuentaQueNoEsta",
                    {Total("K9", "100")},
                    {},
                    {"Cuenta K9", "no está en MA_CUENTAS"}}),
    [](const ::testing::TestParamInfo<FormaSaldos>& i) { return std::string(i.param.nombre); });

// The virtual-machine steps of every statement run on any connection the
// process opens while a `PasosDelMotor` lives (the update opens its own):
// the work a statement does, whatever the machine's speed.
class PasosDelMotor {
 public:
  PasosDelMotor() {
    pasos_ = 0;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&AlAbrir));
  }
  ~PasosDelMotor() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&AlAbrir)); }
  PasosDelMotor(const PasosDelMotor&) = delete;
  PasosDelMotor& operator=(const PasosDelMotor&) = delete;
  static long long Pasos() { return pasos_; }

 private:
  static int Anota(unsigned tipo, void*, void* p, void*) {
    if (tipo == SQLITE_TRACE_PROFILE)
      pasos_ += sqlite3_stmt_status(static_cast<sqlite3_stmt*>(p), SQLITE_STMTSTATUS_VM_STEP, 1);
    return 0;
  }
  static int AlAbrir(sqlite3* db, const char**, const void*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &PasosDelMotor::Anota, nullptr);
    return SQLITE_OK;
  }
  static inline long long pasos_ = 0;
};

// The steps the update of an old file takes: `filas` balance rows on
// filas / 2 accounts (each with its total), half of them naming a stored
// voucher of the account, half a voucher the file no longer holds; and
// `otros` further stored vouchers that no row names.
long long PasosDeLaActualizacion(int filas, int otros) {
  CarpetaTemporal carpeta;
  const fs::path anterior = carpeta.Archivo("esquema");
  EsquemaAnterior(anterior, SaldosEnTablas);
  const std::string archivo = carpeta.Archivo("tienda.db");
  std::string error;
  EXPECT_TRUE(SchemaBuilder(anterior.string()).Crear(archivo, false, error)) << error;
  const std::string cuentas =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
      "WHERE i < " +
      std::to_string(filas / 2) + ") ";
  const std::string cuenta = "'K' || printf('%05d', i)";
  CambiaLaBase(
      archivo,
      "BEGIN; INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, TIPOCUENTA) " + cuentas + "SELECT " +
          cuenta + ", 'CUENTA ' || i, 'C' FROM n; " +
          // The vouchers the rows name, and those no row names.
          "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, "
          "CUENTA, IdVendedor, IMPORTE, Importe_S_IVA) " +
          cuentas +
          "SELECT 'FC', '0002' || printf('%08d', i) || 'A', 0, '0002', printf('%08d', i), "
          "'A', " +
          cuenta + ", '   1', 100, 100 FROM n; " +
          "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, "
          "CUENTA, IdVendedor, IMPORTE, Importe_S_IVA) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL "
          "SELECT i + 1 FROM n WHERE i < " +
          std::to_string(otros) +
          ") SELECT 'FC', '0001' || printf('%08d', i) || 'B', 0, '0001', printf('%08d', i), 'B', "
          "'Z0001', '   1', 10, 10 FROM n; " +
          "INSERT INTO VE_CPTES_IMPAGOS (Cuenta, IdVendedor, TC, IdComprobante, SALDO) " + cuentas +
          "SELECT " + cuenta +
          ", '   1', 'fc ', '0002' || printf('%08d', i) || 'a', 100 FROM n "
          "UNION ALL SELECT " +
          cuenta +
          ", '   1', 'fc', '0003' || printf('%08d', i) || 'A', 50 "
          "FROM n; " +
          "INSERT INTO Ve_SaldosCta (Cuenta, Saldo) " + cuentas + "SELECT " + cuenta +
          ", 150 FROM n; COMMIT;");
  long long r = 0;
  {
    const PasosDelMotor pasos;
    EXPECT_TRUE(SchemaBuilder().Actualizar(archivo, error)) << error;
    r = PasosDelMotor::Pasos();
  }
  // Each named voucher was found (none stored again), each other row became
  // an opening debit note, and the balances stand as the file said.
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(archivo));
  EXPECT_EQ(cnn.Execute("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'ND'")(0L).Value().ComoEntero(),
            filas / 2);
  EXPECT_EQ(
      cnn.Execute("SELECT COUNT(*) FROM Ve_SaldosCta WHERE Cuenta LIKE 'K%' AND Saldo <> 150")(0L)
          .Value()
          .ComoEntero(),
      0);
  cnn.Close();
  return r;
}

// The update of a shop's old file grows with its balance rows plus its
// vouchers, never with their product: each row finds the voucher it names
// by the voucher's key (trailing blanks and case aside, as the key
// compares), and each account's total finds its rows by key. Measured in
// the engine's steps: the steps that more vouchers add are the same with
// twice the rows (no rows-times-vouchers term), and the steps that more
// rows add do not grow with the rows (no rows-times-rows term).
TEST(Esquema, LaActualizacionDeSaldosCreceConElArchivoNoConSuProducto) {
  constexpr int kFilas = 60, kOtros = 1500;
  const long long base = PasosDeLaActualizacion(kFilas, kOtros);
  const long long masComprobantes = PasosDeLaActualizacion(kFilas, 2 * kOtros);
  const long long masFilas = PasosDeLaActualizacion(2 * kFilas, kOtros);
  const long long ambas = PasosDeLaActualizacion(2 * kFilas, 2 * kOtros);
  const long long tresVeces = PasosDeLaActualizacion(3 * kFilas, kOtros);
  const long long filasPorComprobantes = (ambas - masFilas) - (masComprobantes - base);
  const long long filasPorFilas = (tresVeces - masFilas) - (masFilas - base);
  // A search per row of the 1,500 vouchers more reads each of them at least
  // once per row more: 60 * 1500 steps; by key it reads none.
  EXPECT_LT(std::llabs(filasPorComprobantes), kFilas * kOtros / 20)
      << "pasos: " << base << " " << masComprobantes << " " << masFilas << " " << ambas;
  EXPECT_LT(std::llabs(filasPorFilas), kFilas * kFilas / 4)
      << "pasos: " << base << " " << masFilas << " " << tresVeces;
}

// A file whose send log still has the narrow columns (sender 150, subject
// 255, trigger code 50, mailbox 150): the update widens them in place, the
// rows keep their values, and a long text with "ñ" and "é" is then stored
// whole instead of refused.
TEST(Esquema, LasColumnasEnsanchadasSeTraenConSusFilas) {
  CarpetaTemporal carpeta;
  const fs::path anterior = carpeta.Archivo("esquema");
  EsquemaAnterior(anterior, [](std::string& t) {
    for (const auto& [ahora, antes] : std::vector<std::pair<std::string, std::string>>{
             {"  De              TEXT COLLATE NOCASE,",
              "  De              VARCHAR(150) COLLATE NOCASE,"},
             {"  Asunto          TEXT COLLATE NOCASE,",
              "  Asunto          VARCHAR(255) COLLATE NOCASE,"},
             {"  CodigoActivador TEXT COLLATE NOCASE,",
              "  CodigoActivador VARCHAR(50) COLLATE NOCASE,"},
             {"  CuentaEmail     TEXT COLLATE NOCASE,",
              "  CuentaEmail     VARCHAR(150) COLLATE NOCASE,"}}) {
      const size_t i = t.find(ahora);
      if (i != std::string::npos) t.replace(i, ahora.size(), antes);
    }
  });
  const std::string archivo = carpeta.Archivo("tienda.db");
  std::string error;
  ASSERT_TRUE(SchemaBuilder(anterior.string()).Crear(archivo, false, error)) << error;
  std::string largo = "Facturación ";  // 356 letters, 700 bytes
  while (largo.size() < 700) largo += "ñé";
  {
    Connection cnn;
    cnn.Open(BasePrueba::TextoConexion(archivo));
    cnn.Execute("INSERT INTO V_MA_EMAILMOV (De, Asunto) VALUES ('caja@tornillo.com.ar', 'Señas')");
    EXPECT_THROW(cnn.Execute("INSERT INTO V_MA_EMAILMOV (Asunto) VALUES ('" + largo + "')"),
                 ErrorEjecucion);
    cnn.Close();
  }
  const SchemaBuilder actual;
  ASSERT_TRUE(actual.Actualizar(archivo, error)) << error;
  EXPECT_TRUE(actual.Vigente(archivo, error)) << error;
  Connection cnn;
  cnn.Open(BasePrueba::TextoConexion(archivo));
  EXPECT_EQ(cnn.Execute("SELECT Asunto FROM V_MA_EMAILMOV WHERE De = 'caja@tornillo.com.ar'")(0L)
                .Value()
                .ComoTexto(),
            "Señas");
  cnn.Execute("INSERT INTO V_MA_EMAILMOV (De, Asunto, CodigoActivador, CuentaEmail) VALUES ('" +
              largo + "', '" + largo + "', '" + largo + "', '" + largo + "')");
  Recordset rs = cnn.Execute(
      "SELECT De, Asunto, CodigoActivador, CuentaEmail FROM V_MA_EMAILMOV WHERE Asunto <> "
      "'Señas'");
  for (long c = 0; c < 4; ++c) EXPECT_EQ(rs(c).Value().ComoTexto(), largo) << c;
  // The other length checks of the table still hold.
  EXPECT_THROW(cnn.Execute("UPDATE V_MA_EMAILMOV SET Tipo = 'EE' WHERE ID = 2"), ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).NativeError, 8152);
  cnn.Close();
  ASSERT_TRUE(actual.Actualizar(archivo, error)) << error;
}

#ifdef PDV_BINARY_DIR
// What a run of pdv-initdb gave: its exit status and what it wrote.
struct CorridaInitdb {
  int codigo = -1;
  std::string salida;
};

// Runs pdv-initdb with `argumentos`. `sinSaltarPermisos`: the run may not
// write a file its permissions forbid, also as root (tests run as root, who
// writes a read-only file all the same): the process gives up the capability
// that overrides them before the program starts.
CorridaInitdb CorreInitdb(const std::vector<std::string>& argumentos, bool sinSaltarPermisos) {
  const std::string programa = std::string(PDV_BINARY_DIR) + "/data/pdv-initdb";
  CorridaInitdb r;
  int tubo[2];
  if (::pipe(tubo) != 0) return r;
  const pid_t hijo = ::fork();
  if (hijo == 0) {
    ::dup2(tubo[1], STDOUT_FILENO);
    ::dup2(tubo[1], STDERR_FILENO);
    ::close(tubo[0]);
    ::close(tubo[1]);
    if (sinSaltarPermisos && ::geteuid() == 0 &&
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) != 0)
      ::_exit(125);
    std::vector<char*> argv{const_cast<char*>(programa.c_str())};
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(programa.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(tubo[1]);
  char b[512];
  ssize_t n;
  while ((n = ::read(tubo[0], b, sizeof b)) > 0) r.salida.append(b, static_cast<size_t>(n));
  ::close(tubo[0]);
  int estado = 0;
  if (hijo > 0 && ::waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado))
    r.codigo = WEXITSTATUS(estado);
  return r;
}

// --update takes a file of this program's own schema version or of the one
// just before it, that it can write. Every other file is refused before
// anything is written: it stays byte for byte as it was, no file appears
// beside it (no journal, no write-ahead log), and the command fails saying
// why. An older file's talonarios keep their names and its version; a
// newer one is not called updated; an empty file or another program's
// database does not become a database of this program, nor change its
// journal; a file that cannot be written is told so.
TEST(PdvInitdb, ActualizarRechazaLoQueNoPuedeTraerSinTocarElArchivo) {
  const int version = SchemaBuilder().Version();
  struct Caso {
    const char* nombre;
    std::function<void(const CarpetaTemporal&, const std::string&)> prepara;
    bool soloLectura;
    std::vector<std::string> dice;
  };
  const std::vector<Caso> casos = {
      {"versión anterior a la anterior",
       [&](const CarpetaTemporal& c, const std::string& a) {
         BasePrueba::Copiar(c, false, fs::path(a).filename().string());
         ConVersionYNombresViejos(a, version - 2);
       },
       false,
       {"versión " + std::to_string(version - 2), "Constrúyala de nuevo"}},
      {"versión más nueva",
       [&](const CarpetaTemporal& c, const std::string& a) {
         BasePrueba::Copiar(c, false, fs::path(a).filename().string());
         CambiaLaBase(a, "UPDATE PDV_ESQUEMA SET VERSION = " + std::to_string(version + 1) + ";");
       },
       false,
       {"versión " + std::to_string(version + 1), "más nueva", std::to_string(version) + ")"}},
      {"archivo vacío",
       [](const CarpetaTemporal&, const std::string& a) { std::ofstream(a, std::ios::binary); },
       false,
       {"no registra"}},
      {"base de otro programa",
       [](const CarpetaTemporal&, const std::string& a) {
         std::ofstream(a, std::ios::binary);
         CambiaLaBase(a,
                      "CREATE TABLE CLIENTES (ID INTEGER PRIMARY KEY, NOMBRE TEXT);"
                      "INSERT INTO CLIENTES VALUES (1, 'Ana');");
       },
       false,
       {"no registra"}},
      {"base de otro programa en WAL",
       [](const CarpetaTemporal&, const std::string& a) {
         std::ofstream(a, std::ios::binary);
         CambiaLaBase(a,
                      "PRAGMA journal_mode = WAL; CREATE TABLE CLIENTES (ID INTEGER);"
                      "INSERT INTO CLIENTES VALUES (1);");
       },
       false,
       {"no registra"}},
      {"solo lectura",
       [&](const CarpetaTemporal& c, const std::string& a) {
         BasePrueba::Copiar(c, false, fs::path(a).filename().string());
         ConVersionYNombresViejos(a, version - 1);
         ::chmod(a.c_str(), 0444);
       },
       true,
       {"No se pudo actualizar la base de datos porque es de solo lectura."}},
      {"carpeta de solo lectura",
       [&](const CarpetaTemporal& c, const std::string& a) {
         BasePrueba::Copiar(c, false, fs::path(a).filename().string());
         ConVersionYNombresViejos(a, version - 1);
         ::chmod(c.Ruta().c_str(), 0555);
       },
       true,
       {"No se pudo actualizar la base de datos porque es de solo lectura."}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    CarpetaTemporal carpeta;
    const std::string archivo = carpeta.Archivo("tienda.db");
    caso.prepara(carpeta, archivo);
    const std::string antes = BytesDe(archivo);
    const std::vector<std::string> nombres = NombresEn(carpeta.Ruta());
    const CorridaInitdb corrida = CorreInitdb({"--update", archivo}, caso.soloLectura);
    ASSERT_NE(corrida.codigo, 125) << "no se pudo quitar al proceso el permiso de escribir "
                                      "archivos de solo lectura";
    EXPECT_EQ(corrida.codigo, 1) << corrida.salida;
    EXPECT_EQ(corrida.salida.find("Base actualizada"), std::string::npos) << corrida.salida;
    for (const std::string& d : caso.dice)
      EXPECT_NE(corrida.salida.find(d), std::string::npos) << corrida.salida;
    EXPECT_TRUE(BytesDe(archivo) == antes);
    EXPECT_EQ(NombresEn(carpeta.Ruta()), nombres);
    ::chmod(carpeta.Ruta().c_str(), 0755);
  }
}

// A terminal that dies in the middle of its work: it opens `archivo` in
// write-ahead-log mode, runs `sql` and ends without closing, so its -wal
// keeps the frames (none folded into the file) beside its -shm index.
void EscribeYMuere(const std::string& archivo, const std::string& sql) {
  const pid_t hijo = ::fork();
  if (hijo == 0) {
    sqlite3* db = nullptr;
    const std::string nombre = "terminal";
    const std::string lote = "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; " + sql;
    const bool ok =
        sqlite3_open_v2(archivo.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        FuncionesSqlite::Registrar(db, &nombre) &&
        sqlite3_exec(db, lote.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    ::_exit(ok ? 0 : 1);
  }
  int estado = 0;
  ASSERT_EQ(::waitpid(hijo, &estado, 0), hijo);
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
}

// The file of a terminal that died leaves the last frames in its -wal. An
// update that refuses the file reads them (the version it names is the one
// the frames hold) and leaves the file, the -wal and the -shm byte for byte
// as they were: the next opening of the program folds them in. A check
// afterwards, which only reads, changes neither the file nor its -wal.
TEST(PdvInitdb, ActualizarRechazadaDejaElRegistroDeUnTerminalInterrumpido) {
  const int version = SchemaBuilder().Version();
  for (const int otra : {version - 2, version + 1}) {
    SCOPED_TRACE(otra);
    CarpetaTemporal carpeta;
    const std::string archivo = BasePrueba::Copiar(carpeta, false, "tienda.db");
    const std::string v = std::to_string(otra);
    EscribeYMuere(archivo, "UPDATE PDV_ESQUEMA SET VERSION = " + v +
                               "; PRAGMA user_version = " + v +
                               "; INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                               "('ULTIMA', 'venta');");
    const std::vector<std::string> nombres{"tienda.db", "tienda.db-shm", "tienda.db-wal"};
    ASSERT_EQ(NombresEn(carpeta.Ruta()), nombres);
    const std::string principal = BytesDe(archivo), registro = BytesDe(archivo + "-wal"),
                      indice = BytesDe(archivo + "-shm");
    ASSERT_FALSE(registro.empty());

    const CorridaInitdb corrida = CorreInitdb({"--update", archivo}, false);
    EXPECT_EQ(corrida.codigo, 1) << corrida.salida;
    EXPECT_NE(corrida.salida.find("versión " + v), std::string::npos) << corrida.salida;
    EXPECT_EQ(NombresEn(carpeta.Ruta()), nombres);
    EXPECT_TRUE(BytesDe(archivo) == principal);
    EXPECT_TRUE(BytesDe(archivo + "-wal") == registro);
    EXPECT_TRUE(BytesDe(archivo + "-shm") == indice);

    const CorridaInitdb control = CorreInitdb({"--check", archivo}, false);
    EXPECT_EQ(control.codigo, 3) << control.salida;
    EXPECT_NE(control.salida.find("versión " + v), std::string::npos) << control.salida;
    EXPECT_EQ(NombresEn(carpeta.Ruta()), nombres);
    EXPECT_TRUE(BytesDe(archivo) == principal);
    EXPECT_TRUE(BytesDe(archivo + "-wal") == registro);
  }
}

// --check only reads: a database of the current schema is told current
// whether or not its folder can be written, and no -wal or -shm is left
// beside a file that had none.
TEST(PdvInitdb, ComprobarSoloLeeLaBase) {
  for (const bool soloLectura : {false, true}) {
    SCOPED_TRACE(soloLectura ? "carpeta de solo lectura" : "carpeta que se puede escribir");
    CarpetaTemporal carpeta;
    const std::string archivo = BasePrueba::Copiar(carpeta, false, "tienda.db");
    const std::string antes = BytesDe(archivo);
    ASSERT_EQ(antes.at(18), 2) << "the program's databases use a write-ahead log";
    if (soloLectura) ::chmod(carpeta.Ruta().c_str(), 0555);
    const CorridaInitdb corrida = CorreInitdb({"--check", archivo}, soloLectura);
    ::chmod(carpeta.Ruta().c_str(), 0755);
    ASSERT_NE(corrida.codigo, 125);
    EXPECT_EQ(corrida.codigo, 0) << corrida.salida;
    EXPECT_NE(corrida.salida.find("Base al día"), std::string::npos) << corrida.salida;
    EXPECT_EQ(NombresEn(carpeta.Ruta()), std::vector<std::string>{"tienda.db"});
    EXPECT_TRUE(BytesDe(archivo) == antes);
  }
}

TEST(PdvInitdb, ComprobarDiceSiLaBaseEsDelEsquemaActual) {
  CarpetaTemporal carpeta;
  const std::string programa = std::string(PDV_BINARY_DIR) + "/data/pdv-initdb";
  const std::string esquema = carpeta.Archivo("esquema");
  fs::create_directories(esquema);
  std::ofstream(esquema + "/VERSION") << "1\n";
  std::ofstream(esquema + "/01_a.sql") << "CREATE TABLE A (ID INTEGER PRIMARY KEY);\n";
  const std::string archivo = carpeta.Archivo("x.db");
  auto codigo = [&](const std::string& argumentos) {
    const int r = std::system((programa + " " + argumentos + " >/dev/null 2>&1").c_str());
    return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
  };
  ASSERT_EQ(codigo("'" + archivo + "' --schema '" + esquema + "'"), 0);
  EXPECT_EQ(codigo("--check '" + archivo + "' --schema '" + esquema + "'"), 0);
  std::ofstream(esquema + "/01_a.sql") << "CREATE TABLE A (ID INTEGER PRIMARY KEY, N INT);\n";
  EXPECT_EQ(codigo("--check '" + archivo + "' --schema '" + esquema + "'"), 3);
  EXPECT_EQ(codigo("--check '" + carpeta.Archivo("no.db") + "' --schema '" + esquema + "'"), 1);
}

TEST(PdvInitdb, CreaLaBaseYNoPisaUnaExistente) {
  CarpetaTemporal carpeta;
  const std::string programa = std::string(PDV_BINARY_DIR) + "/data/pdv-initdb";
  const std::string archivo = carpeta.Archivo("demo.db");
  EXPECT_NE(Salida(programa + " '" + archivo + "' --demo").find("Base creada"), std::string::npos);
  EXPECT_NE(Salida(programa + " '" + archivo + "'").find("[falló]"), std::string::npos);
  EXPECT_NE(Salida(programa).find("uso:"), std::string::npos);
  EXPECT_EQ(Salida(programa + " --reindex '" + archivo + "'"), "");
}
#endif

}  // namespace
