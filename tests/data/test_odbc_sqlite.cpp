// The ODBC backend's plumbing against a real driver: the SQLite ODBC driver
// (Debian's libsqliteodbc registers it as "SQLite3") on a file in a temporary
// folder. Opening, statements and their row counts, result columns and value
// types, parameters, errors mapped to SQL Server's numbers, transactions,
// the catalogue, and the failures of opening (missing file, missing driver,
// unreachable server).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/connection.h"
#include "data/errores_ado.h"
#include "data/odbc/odbc_backend.h"
#include "platform/error_info.h"
#include "support/carpeta_temporal.h"

namespace {

// Text for the failure messages, such as "2627 23000 ..." and the description. The empty
// collection is handled first because e(0) needs an element.
std::string Primero(const ColeccionErrores& e) {
  return e.Vacia()
             ? "(sin errores)"
             : std::to_string(e(0).NativeError) + " " + e(0).SQLState + " " + e(0).Description;
}

// Googletest builds a new fixture for each test, so every test starts with its own folder,
// database file and connection, and what one writes is not seen by the next.
class OdbcSqlite : public ::testing::Test {
 protected:
  // The backend is registered before the first Abrir, which expects the factory to hand out an
  // OdbcBackend.
  void SetUp() override {
    RegistrarBackendOdbc();
    b_ = Abrir(carpeta_.Archivo("pdv.db"));
    // The skip leaves SetUp at once and googletest then does not run the body, so the tests can
    // use b_ without checking it for null.
    if (!b_) GTEST_SKIP() << "el controlador ODBC \"SQLite3\" no está registrado en odbcinst.ini";
    // The key and the NOT NULL on NOMBRE are what the 2627 and 515 cases run into.
    Ejecuta("CREATE TABLE RUBROS (CODIGO VARCHAR(4) PRIMARY KEY, NOMBRE VARCHAR(30) NOT NULL)");
    // The types are declared as SQL Server would name them. SQLite accepts such names and keeps
    // them as text, so MONEY, BIT or IMAGE can still be recognised in the results and in the
    // catalogue.
    Ejecuta(
        "CREATE TABLE ARTICULOS (ID INTEGER PRIMARY KEY AUTOINCREMENT, CODIGO CHAR(6) NOT NULL "
        "UNIQUE, DESCRIPCION VARCHAR(40) NOT NULL DEFAULT '', RUBRO VARCHAR(4) REFERENCES "
        "RUBROS(CODIGO), PRECIO MONEY, COSTO DECIMAL(12,4), PESO FLOAT, ACTIVO BIT, ALTA DATETIME, "
        "FOTO IMAGE)");
    Ejecuta("CREATE VIEW V_ARTICULOS AS SELECT CODIGO, DESCRIPCION FROM ARTICULOS");
    // The counts in the transaction tests start from this single row, and the article inserted
    // with RUBRO '1' refers to it.
    Ejecuta("INSERT INTO RUBROS VALUES ('1', 'Bebidas')");
  }

  // A backend open on `archivo`, or nullptr when the driver is not installed.
  static std::unique_ptr<Backend> Abrir(const std::string& archivo, const std::string& extra = "") {
    // SQLite does not enforce foreign keys unless asked to. FKSupport=1 asks for it, and without
    // it the insert with RUBRO 'ZZ' would succeed instead of giving 547.
    const auto p =
        ParametrosConexion::Leer("Driver=SQLite3;Database=" + archivo + ";FKSupport=1;" + extra);
    auto b = CrearBackend(p);
    EXPECT_NE(dynamic_cast<OdbcBackend*>(b.get()), nullptr);
    if (!b->Abrir(p)) {
      // States beginning with IM come from the driver manager, for instance when it does not find
      // the driver, and lead to a skipped test.
      if (!b->Errores().Vacia() && b->Errores()(0).SQLState.rfind("IM", 0) == 0) return nullptr;
      // Any other failure to open is a real one: the test is marked as failed and the unopened
      // backend is returned, not nullptr.
      ADD_FAILURE() << Primero(b->Errores());
    }
    return b;
  }

  // Runs a statement that must succeed. It uses EXPECT because the ASSERT macros cannot be used in
  // a function that returns a value; after a failure the caller still receives the result as it
  // stands.
  ResultadoLote Ejecuta(const std::string& sql) {
    ResultadoLote r;
    EXPECT_TRUE(b_->Ejecutar(sql, r)) << sql << ": " << Primero(b_->Errores());
    return r;
  }

  // Takes the backend as an argument so that a second connection can be asked what it sees. The -1
  // tells a query that gave no row from a table with 0 rows.
  long long Cuenta(Backend& b, const std::string& tabla) {
    ResultadoLote r;
    EXPECT_TRUE(b.Ejecutar("SELECT COUNT(*) FROM " + tabla, r)) << Primero(b.Errores());
    return r.filas.filas.empty() ? -1 : r.filas.filas[0][0].ComoEntero();
  }

  // Declared before b_ so that it is destroyed after it: the connection lets go of the file before
  // the folder object ends.
  CarpetaTemporal carpeta_;
  std::unique_ptr<Backend> b_;
};

TEST_F(OdbcSqlite, LeeFilasConTiposYValoresDeAdo) {
  // The values follow the column list of the INSERT, not the table, so the null at the end is
  // COSTO, while in SELECT * COSTO is the sixth column, f[5].
  const Variant params[] = {Variant("000001"),
                            Variant("Agua ñandú"),
                            Variant("1"),
                            Variant(TipoImporte::FromRaw(12345678)),
                            Variant(2.5),
                            Variant(true),
                            Variant(Fecha(2024, 12, 25, 10, 30, 5)),
                            Variant::Nulo()};
  long long afectados = 0;
  ASSERT_TRUE(b_->EjecutarPropio(
      "INSERT INTO ARTICULOS (CODIGO, DESCRIPCION, RUBRO, PRECIO, PESO, ACTIVO, ALTA, COSTO) "
      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      params, &afectados))
      << Primero(b_->Errores());
  EXPECT_EQ(afectados, 1);
  // The identity belongs to the last insert on this connection: 1 here, 2 after the next one.
  EXPECT_EQ(b_->UltimaIdentidad(), Variant(1));
  EXPECT_EQ(Ejecuta("INSERT INTO ARTICULOS (CODIGO, DESCRIPCION, PRECIO, COSTO) VALUES "
                    "('2', 'Soda', 99.99, 0.12345)")
                .afectados,
            1);
  EXPECT_EQ(b_->UltimaIdentidad(), Variant(2));

  const ResultadoLote r = Ejecuta("SELECT * FROM ARTICULOS WHERE ID > 0 ORDER BY ID");
  ASSERT_TRUE(r.conFilas);
  // A batch that returns rows reports -1, which keeps it apart from a change that touched 0 rows.
  EXPECT_EQ(r.afectados, -1);
  // The WHERE and the ORDER BY do not stop the single table from being updatable.
  EXPECT_EQ(r.filas.tablaActualizable, "ARTICULOS");
  const auto& c = r.filas.campos;
  // Has to stop the test when it fails, because the loop below uses the same index for the ten
  // expected entries.
  ASSERT_EQ(c.size(), 10u);
  struct Esperado {
    const char* nombre;
    int tipo;
    long tamano;
  };
  // For CHAR and VARCHAR the size is the declared length; for the others it depends on the type,
  // so COSTO gives 19 although it was declared DECIMAL(12,4). The 2147483647 of FOTO is the
  // largest 32-bit signed integer.
  const Esperado esperados[] = {
      {"ID", ad::Integer, 4},           {"CODIGO", ad::Char, 6},
      {"DESCRIPCION", ad::VarChar, 40}, {"RUBRO", ad::VarChar, 4},
      {"PRECIO", ad::Currency, 8},      {"COSTO", ad::Numeric, 19},
      {"PESO", ad::Double, 8},          {"ACTIVO", ad::Boolean, 2},
      {"ALTA", ad::DBTimeStamp, 16},    {"FOTO", ad::LongVarBinary, 2147483647}};
  for (size_t i = 0; i < c.size(); ++i) {
    EXPECT_EQ(c[i].Name, esperados[i].nombre);
    EXPECT_EQ(c[i].Type, esperados[i].tipo) << c[i].Name;
    EXPECT_EQ(c[i].DefinedSize, esperados[i].tamano) << c[i].Name;
  }
  ASSERT_EQ(r.filas.filas.size(), 2u);
  const auto& f = r.filas.filas[0];
  EXPECT_EQ(f[0].Tipo(), Variant::Integer);
  EXPECT_EQ(f[1], Variant("000001"));
  EXPECT_EQ(f[2], Variant("Agua ñandú"));
  EXPECT_EQ(f[4].Tipo(), Variant::Money);
  EXPECT_EQ(f[4].ComoImporte().Raw(), 12345678);  // 1234,5678 exactly
  EXPECT_TRUE(f[5].IsNull());
  EXPECT_EQ(f[6], Variant(2.5));
  EXPECT_EQ(f[7], Variant(true));
  EXPECT_EQ(f[8], Variant(Fecha(2024, 12, 25, 10, 30, 5)));
  EXPECT_TRUE(f[9].IsNull());
  const auto& g = r.filas.filas[1];
  EXPECT_EQ(g[1], Variant("2     "));  // CHAR(6) comes padded, as SQL Server gives it
  EXPECT_EQ(g[4].ComoImporte().Raw(), 999900);
  // 0.12345 is 1234.5 ten-thousandths, halfway between two values; the even one is 1234, where
  // rounding half up would give 1235.
  EXPECT_EQ(g[5].ComoImporte().Raw(), 1234);  // four decimals, half to even

  // Row counts: a change that touches rows, one that touches none, and a join is not updatable.
  EXPECT_EQ(Ejecuta("UPDATE ARTICULOS SET PESO = 1").afectados, 2);
  // A change that finds no row is still a success, with 0 and not -1.
  EXPECT_EQ(Ejecuta("UPDATE ARTICULOS SET PESO = 1 WHERE ID = 99").afectados, 0);
  EXPECT_EQ(Ejecuta("SELECT * FROM ARTICULOS A JOIN RUBROS R ON A.RUBRO = R.CODIGO")
                .filas.tablaActualizable,
            "");
}

struct CasoError {
  const char* sql;
  long nativo;
  long number;
};

// OdbcSqlite is already a googletest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class OdbcSqliteErrores : public OdbcSqlite, public ::testing::WithParamInterface<CasoError> {};

TEST_P(OdbcSqliteErrores, LlegaConElNumeroNativoDeSqlServer) {
  // The first case repeats this code '1' to break the UNIQUE rule.
  Ejecuta("INSERT INTO ARTICULOS (CODIGO, DESCRIPCION) VALUES ('1', 'x')");
  ResultadoLote r;
  EXPECT_FALSE(b_->Ejecutar(GetParam().sql, r));
  // Stops here when the collection is empty, since the lines below read its first error.
  ASSERT_GE(b_->Errores().Count(), 1) << GetParam().sql;
  EXPECT_EQ(b_->Errores()(0).NativeError, GetParam().nativo) << Primero(b_->Errores());
  EXPECT_EQ(b_->Errores()(0).Number, GetParam().number) << Primero(b_->Errores());
  EXPECT_FALSE(b_->Errores()(0).Description.empty());
  // The next call starts with an empty collection.
  EXPECT_EQ(Cuenta(*b_, "ARTICULOS"), 1);
  EXPECT_TRUE(b_->Errores().Vacia());
}

// The second case leaves out NOMBRE, which is NOT NULL and has no default, hence 515. The last one
// never closes its quote, which must come back as the syntax error 102.
INSTANTIATE_TEST_SUITE_P(
    Casos, OdbcSqliteErrores,
    ::testing::Values(CasoError{"INSERT INTO ARTICULOS (CODIGO, DESCRIPCION) VALUES ('1', 'otra')",
                                2627, ado::IntegridadViolada},
                      CasoError{"INSERT INTO RUBROS (CODIGO) VALUES ('2')", 515,
                                ado::IntegridadViolada},
                      CasoError{"INSERT INTO ARTICULOS (CODIGO, RUBRO) VALUES ('9', 'ZZ')", 547,
                                ado::IntegridadViolada},
                      CasoError{"SELECT * FROM NO_EXISTE", 208, ado::TablaNoExiste},
                      CasoError{"SELECT NO_EXISTE FROM ARTICULOS", 207, ado::ErroresEnComando},
                      CasoError{"SELEC * FROM ARTICULOS", 102, ado::ErroresEnComando},
                      CasoError{"INSERT INTO ARTICULOS (CODIGO) VALUES ('unclosed)", 102,
                                ado::ErroresEnComando}));

TEST_F(OdbcSqlite, TransaccionesAnidadasComoTrancount) {
  // A second connection on the same file sees only what has been committed, so its counts show
  // when the work really reaches the database.
  auto otra = Abrir(carpeta_.Archivo("pdv.db"));
  ASSERT_TRUE(otra);
  ASSERT_TRUE(b_->IniciarTransaccion());
  Ejecuta("BEGIN TRANSACTION");  // the statement counts with the calls
  EXPECT_EQ(b_->NivelTransaccion(), 2);
  Ejecuta("INSERT INTO RUBROS VALUES ('2', 'Almacén')");
  // The inner commit only lowers the level from 2 to 1; nothing is written for others until the
  // outer one.
  Ejecuta("COMMIT TRANSACTION");
  EXPECT_EQ(b_->NivelTransaccion(), 1);
  EXPECT_EQ(Cuenta(*otra, "RUBROS"), 1) << "committed before the outer commit";
  ASSERT_TRUE(b_->ConfirmarTransaccion()) << Primero(b_->Errores());
  EXPECT_EQ(b_->NivelTransaccion(), 0);
  EXPECT_EQ(Cuenta(*otra, "RUBROS"), 2);

  // A rollback undoes every level at once.
  ASSERT_TRUE(b_->IniciarTransaccion());
  ASSERT_TRUE(b_->IniciarTransaccion());
  Ejecuta("DELETE FROM RUBROS");
  // Goes from level 2 straight to 0, so both starts are undone by one statement and the two rows
  // are back.
  Ejecuta("ROLLBACK TRAN");
  EXPECT_EQ(b_->NivelTransaccion(), 0);
  EXPECT_EQ(Cuenta(*b_, "RUBROS"), 2);

  // Commit and rollback without a transaction are SQL Server's errors.
  EXPECT_FALSE(b_->ConfirmarTransaccion());
  EXPECT_EQ(b_->Errores()(0).NativeError, 3902);
  ResultadoLote r;
  EXPECT_FALSE(b_->Ejecutar("ROLLBACK TRANSACTION", r));
  EXPECT_EQ(b_->Errores()(0).NativeError, 3903);

  // Closing with a transaction open undoes it.
  ASSERT_TRUE(b_->IniciarTransaccion());
  Ejecuta("DELETE FROM RUBROS");
  b_->Cerrar();
  EXPECT_FALSE(b_->Abierto());
  // Counted through the other connection because b_ is closed by now.
  EXPECT_EQ(Cuenta(*otra, "RUBROS"), 2);
}

// The duplicate key undoes its own statement only. The level stays at 1 and the first insert can
// still be committed, giving two rows with the one from SetUp.
TEST_F(OdbcSqlite, UnFalloDentroDeUnaTransaccionNoLaCierra) {
  ASSERT_TRUE(b_->IniciarTransaccion());
  Ejecuta("INSERT INTO RUBROS VALUES ('2', 'Almacén')");
  ResultadoLote r;
  EXPECT_FALSE(b_->Ejecutar("INSERT INTO RUBROS VALUES ('2', 'Otra vez')", r));
  EXPECT_EQ(b_->NivelTransaccion(), 1);
  ASSERT_TRUE(b_->ConfirmarTransaccion());
  EXPECT_EQ(Cuenta(*b_, "RUBROS"), 2);
}

TEST_F(OdbcSqlite, ListaTablasYColumnas) {
  std::vector<InfoTabla> tablas;
  ASSERT_TRUE(b_->Tablas(tablas)) << Primero(b_->Errores());
  std::vector<std::string> nombres;
  for (const auto& t : tablas) nombres.push_back(t.nombre + (t.esVista ? " (vista)" : ""));
  // Sorted first, so the test does not depend on the order in which the driver lists the tables.
  std::sort(nombres.begin(), nombres.end());
  EXPECT_EQ(nombres, (std::vector<std::string>{"ARTICULOS", "RUBROS", "V_ARTICULOS (vista)"}));

  std::vector<InfoColumna> cols;
  // The name carries an owner and is in lower case, yet it must find ARTICULOS.
  ASSERT_TRUE(b_->Columnas("dbo.articulos", cols)) << Primero(b_->Errores());
  ASSERT_EQ(cols.size(), 10u);
  EXPECT_EQ(cols[0].nombre, "ID");
  EXPECT_TRUE(cols[0].clavePrimaria);
  EXPECT_TRUE(cols[0].identidad);
  EXPECT_EQ(cols[1].tipoDeclarado, "CHAR(6)");
  EXPECT_FALSE(cols[1].admiteNulos);
  EXPECT_FALSE(cols[1].identidad);
  EXPECT_EQ(cols[2].tipoDeclarado, "VARCHAR(40)");
  EXPECT_TRUE(cols[2].tieneDefecto);
  EXPECT_EQ(cols[4].tipoDeclarado, "MONEY");
  EXPECT_EQ(cols[4].campo.Type, ad::Currency);
  // Positions count from 1, so the column at index 9 is number 10.
  EXPECT_EQ(cols[9].posicion, 10);

  // An unknown table is an error with number 208, not a success with an empty list.
  EXPECT_FALSE(b_->Columnas("NO_EXISTE", cols));
  EXPECT_EQ(b_->Errores()(0).NativeError, 208);
  // The file's name without its folder and extension stands for the database name.
  EXPECT_EQ(b_->NombreBase(), "pdv");
}

// Goes through Connection and Recordset instead of the backend, opening the file that SetUp has
// already filled with tables.
TEST_F(OdbcSqlite, LaConexionDeAdoLoUsaIgual) {
  Connection cnn;
  cnn.Open("Driver=SQLite3;Database=" + carpeta_.Archivo("pdv.db") + ";");
  long n = 0;
  cnn.Execute("INSERT INTO RUBROS VALUES ('7', 'Limpieza')", &n);
  EXPECT_EQ(n, 1);
  Recordset rs = cnn.Execute("SELECT NOMBRE FROM RUBROS WHERE CODIGO = '7'");
  ASSERT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields("NOMBRE").Value(), Variant("Limpieza"));
  rs.Close();
  // Where the backend returns false, Connection throws; the error stays in its collection and can
  // be read after the exception.
  EXPECT_THROW(cnn.Execute("SELECT * FROM NADA"), ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).NativeError, 208);
}

// A plain TEST without the fixture, so it registers the backend itself and opens no database
// beforehand.
TEST(OdbcApertura, FallasClarasSinExponerLaClave) {
  RegistrarBackendOdbc();
  CarpetaTemporal carpeta;
  struct Caso {
    std::string texto;
    long number;
    long nativo;
  };
  // Nothing creates the folder "falta", so the first path cannot exist. The other two texts carry
  // a password, which the loop then looks for in the errors.
  const Caso casos[] = {
      // A database file that is missing (the driver must not create it).
      {"Driver=SQLite3;Database=" + carpeta.Archivo("falta/pdv.db") + ";NoCreat=1;", ado::Falla,
       4060},
      // A driver that is not installed.
      {"Driver=NoHayTalControlador;Database=x;PWD=secretisimo;", ado::ProveedorNoEncontrado, 0},
      // A server that does not answer: a lost connection for the callers.
      {"PROVIDER=SQLOLEDB;Server=127.0.0.1,1;Database =PDV;UId=pdv;Pwd=secretisimo;"
       "Connect Timeout=3;",
       ado::Falla, 11},
  };
  for (const Caso& c : casos) {
    const auto p = ParametrosConexion::Leer(c.texto);
    auto b = CrearBackend(p);
    ASSERT_TRUE(b) << c.texto;
    EXPECT_FALSE(b->Abrir(p)) << c.texto;
    EXPECT_FALSE(b->Abierto());
    ASSERT_GE(b->Errores().Count(), 1) << c.texto;
    EXPECT_EQ(b->Errores()(0).Number, c.number) << Primero(b->Errores());
    EXPECT_EQ(b->Errores()(0).NativeError, c.nativo) << Primero(b->Errores());
    // Goes through all the errors, not just the first, since a failed opening can leave several.
    for (const auto& e : b->Errores())
      EXPECT_EQ(e.Description.find("secretisimo"), std::string::npos);
    // A closed backend refuses work with ADO's "closed connection".
    ResultadoLote r;
    EXPECT_FALSE(b->Ejecutar("SELECT 1", r));
    EXPECT_EQ(b->Errores()(0).Number, ado::ConexionCerrada);
  }
}

}  // namespace
