// Connection texts to ODBC strings, and ODBC diagnostics to the native
// numbers the system's routines test. Both are pure mappings: tables of cases.
#include <gtest/gtest.h>

#include <string>

#include "data/errores_ado.h"
#include "data/odbc/conexion_odbc.h"
#include "data/odbc/diagnostico_odbc.h"
#include "data/odbc/lote_odbc.h"

namespace {

// One row of the text cases: a connection text and what reading, accepting and translating it must
// give. The rows are filled by position, so a field added anywhere but at the end shifts the
// values of the rows below.
struct CasoConexion {
  const char* texto;
  // Compared whole, so the order of the keys, the braces and the final semicolon are part of what
  // is expected.
  const char* cadena;  // "" = not an ODBC text
  // True in the rows that come out with Driver=FreeTDS, false for the SQLite, MSDASQL, Oracle and
  // Jet ones.
  bool sqlServer;
  // Taken from "Connect Timeout"; a text without that key expects 15. The Timeout=2000 of the
  // SQLite3 row is a driver key: it stays in the string and the field is still 15.
  int tiempo;
};

// The instantiated cases run as "Textos/TextoConexion", while the plain TEST further down belongs
// to the suite "TextoConexion". A filter of TextoConexion.* therefore runs only the latter.
class TextoConexion : public ::testing::TestWithParam<CasoConexion> {};

// Acepta and Traducir are checked on the same parsed parameters. Traducir is called even for a
// text that Acepta refuses, so for those it must return an empty string, sqlServer false and the
// default time of 15.
TEST_P(TextoConexion, SeTraduceAUnaCadenaOdbc) {
  const CasoConexion& c = GetParam();
  const ParametrosConexion p = ParametrosConexion::Leer(c.texto);
  // The one field cadena gives both expectations: an empty first character means that Acepta must
  // say no.
  EXPECT_EQ(ConexionOdbc::Acepta(p), c.cadena[0] != '\0') << c.texto;
  const DestinoOdbc d = ConexionOdbc::Traducir(p);
  EXPECT_EQ(d.cadena, c.cadena) << c.texto;
  EXPECT_EQ(d.sqlServer, c.sqlServer) << c.texto;
  EXPECT_EQ(d.tiempoConexion, c.tiempo) << c.texto;
}

// In the second row the password p{a}ss holds braces, so it is wrapped in braces and its closing
// one doubled: {p{a}}ss}. Its Persist Security Info is dropped, and Connect Timeout leaves the
// string to become the 5 of tiempo. In the Integrated Security row Trusted_Connection=Yes stands
// where UID and PWD would be, and Packet Size is dropped. ClientCharset=UTF-8 is only a default
// for FreeTDS: a text that brings its own value keeps it.
INSTANTIATE_TEST_SUITE_P(
    Textos, TextoConexion,
    ::testing::Values(
        // The text the data layer builds for a shop's server, blank before "=" included.
        CasoConexion{
            "PROVIDER=SQLOLEDB;Server=SERVIDOR\\SQLEXPRESS;Database =PDV;UId=pdv;Pwd=secreto;",
            "Driver=FreeTDS;Server=SERVIDOR\\SQLEXPRESS;Database=PDV;UID=pdv;PWD=secreto;"
            "ClientCharset=UTF-8;",
            true, 15},
        // Data Source and Initial Catalog, a port after a comma, tcp: in front.
        CasoConexion{"Provider=SQLOLEDB.1;Data Source=tcp:10.0.0.5,1500;Initial Catalog=Ventas;"
                     "User Id=sa;Password=p{a}ss;Persist Security Info=False;Connect Timeout=5",
                     "Driver=FreeTDS;Server=10.0.0.5;Port=1500;Database=Ventas;UID=sa;"
                     "PWD={p{a}}ss};ClientCharset=UTF-8;",
                     true, 5},
        // The local server in its several spellings.
        CasoConexion{
            "PROVIDER=SQLOLEDB;Server=(local);Database =PDV;UId=a;Pwd=b;",
            "Driver=FreeTDS;Server=localhost;Database=PDV;UID=a;PWD=b;ClientCharset=UTF-8;", true,
            15},
        CasoConexion{"PROVIDER=SQLOLEDB;Server=.\\SQLEXPRESS;Database =PDV;UId=a;Pwd=b;",
                     "Driver=FreeTDS;Server=localhost\\SQLEXPRESS;Database=PDV;UID=a;PWD=b;"
                     "ClientCharset=UTF-8;",
                     true, 15},
        // Windows log-in; FreeTDS's and ADO's extra keys.
        CasoConexion{
            "Provider=SQLNCLI11;Server=srv;Database=d;Integrated Security=SSPI;"
            "Application Name=PDV;Workstation ID=CAJA1;TDS_Version=7.3;Packet Size=4096",
            "Driver=FreeTDS;Server=srv;Database=d;Trusted_Connection=Yes;ClientCharset=UTF-8;"
            "TDS_Version=7.3;APP=PDV;WSID=CAJA1;",
            true, 15},
        CasoConexion{
            "PROVIDER=SQLOLEDB;Server=srv;Database =d;UId=u;Pwd=p;ClientCharset=ISO-8859-1;"
            "Port=2433",
            "Driver=FreeTDS;Server=srv;Port=2433;Database=d;UID=u;PWD=p;"
            "ClientCharset=ISO-8859-1;",
            true, 15},
        // A text that names its ODBC source is used as it is, without the provider.
        CasoConexion{"Driver={SQLite3};Database=/tmp/a b.db;Timeout=2000;",
                     "Driver={SQLite3};Database=/tmp/a b.db;Timeout=2000;", false, 15},
        CasoConexion{"Provider=MSDASQL;DSN=pdv;UID=a;PWD={x;y};Connect Timeout=7",
                     "DSN=pdv;UID=a;PWD={x;y};", false, 7},
        CasoConexion{"Provider=MSDASQL.1;Data Source=pdv;", "DSN=pdv;", false, 15},
        // Oracle through the driver registered as "Oracle".
        CasoConexion{"Provider=OraOLEDB.Oracle.1;Data Source=ORCL;User Id=u;Password=p;",
                     "Driver=Oracle;DBQ=ORCL;UID=u;PWD=p;", false, 15},
        // Not ODBC: the embedded engine's texts.
        CasoConexion{"Provider=SQLite;Data Source=/var/pdv/pdv.db", "", false, 15},
        CasoConexion{"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\a.mdb", "", false, 15}));

// The masked text must keep every other key, so that it still tells which connection it was.
TEST(TextoConexion, OcultaLaClaveEnCualquierForma) {
  // Inside braces a semicolon does not end the value and "}}" stands for one brace, so the whole
  // of {a;b}}c} is the password. Cutting at the first semicolon would leave its second half
  // readable.
  EXPECT_EQ(ConexionOdbc::Oculta("Driver=FreeTDS;UID=u;PWD={a;b}}c};Database=d;"),
            "Driver=FreeTDS;UID=u;PWD=***;Database=d;");
  // The long, lower-case spelling of the key counts too, and the result ends in a semicolon
  // although the input has none.
  EXPECT_EQ(ConexionOdbc::Oculta("DSN=x;password=abc"), "DSN=x;password=***;");
}

// One diagnostic record as a driver gives it (state, number, message), the kind of server it comes
// from, and the error that must reach the caller.
struct CasoDiagnostico {
  const char* estado;
  long nativo;
  const char* texto;
  // Decides whether the driver's number can be kept. With true, 2627 stays 2627; with false,
  // SQLite's 19 or the 1064 of a syntax error has to be translated.
  bool sqlServer;
  long nativoEsperado;
  // Differs from estado where a general HY000 can be made precise: "no such table" comes out as
  // 42S02.
  const char* estadoEsperado;
  long number;
  // The message without the bracketed names in front and, in the SQLite rows, without the number
  // in parentheses at the end.
  const char* descripcion;
};

class Diagnostico : public ::testing::TestWithParam<CasoDiagnostico> {};

// Mapear gets the record and the server flag and nothing else, so a case needs no connection. The
// source must be kFuente whatever the driver was.
TEST_P(Diagnostico, LlevaElNumeroQueUsaSqlServer) {
  const CasoDiagnostico& c = GetParam();
  const ErrorProveedor e = DiagnosticoOdbc::Mapear({c.estado, c.nativo, c.texto}, c.sqlServer);
  EXPECT_EQ(e.NativeError, c.nativoEsperado) << c.texto;
  EXPECT_EQ(e.SQLState, c.estadoEsperado) << c.texto;
  EXPECT_EQ(e.Number, c.number) << c.texto;
  EXPECT_EQ(e.Description, c.descripcion);
  EXPECT_EQ(e.Source, DiagnosticoOdbc::kFuente);
}

// For other drivers the state 23000 is not enough, so the message decides: UNIQUE gives 2627, a
// NULL value 515, FOREIGN KEY 547. "database is locked" takes the number of a time-out, 1222, but
// keeps HY000 and ado::Falla, unlike the HYT00 row, which reports ado::TiempoAgotado.
INSTANTIATE_TEST_SUITE_P(
    Registros, Diagnostico,
    ::testing::Values(
        // SQL Server: the server's own numbers stay.
        CasoDiagnostico{
            "23000", 2627, "[FreeTDS][SQL Server]Infracción de la restricción PRIMARY KEY", true,
            2627, "23000", ado::IntegridadViolada, "Infracción de la restricción PRIMARY KEY"},
        CasoDiagnostico{"42S02", 208, "[FreeTDS][SQL Server]El nombre de objeto 'X' no es válido.",
                        true, 208, "42S02", ado::TablaNoExiste,
                        "El nombre de objeto 'X' no es válido."},
        CasoDiagnostico{"42000", 50000, "[FreeTDS][SQL Server]Falta el artículo", true, 50000,
                        "42000", ado::ErroresEnComando, "Falta el artículo"},
        CasoDiagnostico{"28000", 18456, "[FreeTDS][SQL Server]Login failed for user 'x'.", true,
                        18456, "28000", ado::ErroresEnComando, "Login failed for user 'x'."},
        // FreeTDS's own numbers: a lost or refused connection is 11, a time-out 1222.
        CasoDiagnostico{"08S01", 20004, "[FreeTDS][SQL Server]Read from the server failed", true,
                        11, "08S01", ado::Falla, "Read from the server failed"},
        CasoDiagnostico{"08001", 0, "[FreeTDS][SQL Server]Unable to connect to data source", true,
                        11, "08001", ado::Falla, "Unable to connect to data source"},
        CasoDiagnostico{"HYT00", 0, "[FreeTDS][SQL Server]Timeout expired", true, 1222, "HYT00",
                        ado::TiempoAgotado, "Timeout expired"},
        // Other drivers: by state.
        CasoDiagnostico{"23000", 19, "[SQLite]UNIQUE constraint failed: t.a (19)", false, 2627,
                        "23000", ado::IntegridadViolada, "UNIQUE constraint failed: t.a"},
        CasoDiagnostico{"23000", 0, "Cannot insert the value NULL into column", false, 515, "23000",
                        ado::IntegridadViolada, "Cannot insert the value NULL into column"},
        CasoDiagnostico{"23000", 0, "FOREIGN KEY constraint failed", false, 547, "23000",
                        ado::IntegridadViolada, "FOREIGN KEY constraint failed"},
        CasoDiagnostico{"22001", 1406, "Data too long for column", false, 8152, "22001",
                        ado::ErroresEnComando, "Data too long for column"},
        CasoDiagnostico{"42S22", 0, "Unknown column", false, 207, "42S22", ado::ErroresEnComando,
                        "Unknown column"},
        CasoDiagnostico{"42000", 1064, "You have an error in your SQL syntax", false, 102, "42000",
                        ado::ErroresEnComando, "You have an error in your SQL syntax"},
        CasoDiagnostico{"08003", 0, "Connection not open", false, 11, "08003", ado::Falla,
                        "Connection not open"},
        // Drivers that say HY000 for everything: by the engine's message.
        CasoDiagnostico{"HY000", 1, "[SQLite]no such table: nope (1)", false, 208, "42S02",
                        ado::TablaNoExiste, "no such table: nope"},
        CasoDiagnostico{"HY000", 1, "[SQLite]no such column: zz (1)", false, 207, "42S22",
                        ado::ErroresEnComando, "no such column: zz"},
        CasoDiagnostico{"HY000", 1, "[SQLite]near \"selec\": syntax error (1)", false, 102, "42000",
                        ado::ErroresEnComando, "near \"selec\": syntax error"},
        CasoDiagnostico{"HY000", 19, "[SQLite]NOT NULL constraint failed: t.b (19)", false, 515,
                        "23000", ado::IntegridadViolada, "NOT NULL constraint failed: t.b"},
        CasoDiagnostico{"HY000", 5, "[SQLite]database is locked (5)", false, 1222, "HY000",
                        ado::Falla, "database is locked"},
        // Nothing to map: the driver's number and state, reported as a failure.
        CasoDiagnostico{"HY000", 77, "[X]something odd", false, 77, "HY000", ado::Falla,
                        "something odd"},
        CasoDiagnostico{"IM002", 0,
                        "[unixODBC][Driver Manager]Data source name not found and no default "
                        "driver specified",
                        false, 0, "IM002", ado::ProveedorNoEncontrado,
                        "Data source name not found and no default driver specified"}));

// ODBC keeps the state class 01 for success with information. Text that the server prints arrives
// that way, as in the first record, and must not be taken for a failed statement.
TEST(Diagnostico, LosAvisosNoSonErrores) {
  EXPECT_TRUE(DiagnosticoOdbc::EsAviso({"01000", 0, "[FreeTDS][SQL Server]RUBROS CORRECTO."}));
  EXPECT_TRUE(DiagnosticoOdbc::EsAviso({"01S02", 0, "Option value changed"}));
  EXPECT_FALSE(DiagnosticoOdbc::EsAviso({"42000", 102, "Incorrect syntax"}));
}

// One batch of SQL and what LoteOdbc::Analizar must tell about it from the text alone.
struct CasoLote {
  const char* lote;
  // Set only when the batch is nothing but the transaction statement. BEGIN TRANSACTION followed
  // by an INSERT is Ninguna, because the batch has other work to do.
  AnalisisLote::Transaccion transaccion;
  // Also true for a batch that starts with a procedure's name: its text does not show what the
  // procedure changes, so it counts as writing.
  bool escribe;
  // For statements that SQL Server refuses inside a transaction, here BACKUP DATABASE and CREATE
  // DATABASE.
  bool fuera;
  // Bare name, without owner, brackets, alias or hints: dbo.[TA_USUARIOS] u gives TA_USUARIOS. It
  // is empty for a join and for a list of columns instead of "*".
  const char* tabla;
};

class Lote : public ::testing::TestWithParam<CasoLote> {};

// Each message carries the batch, since several rows expect the same values and would be hard to
// tell apart.
TEST_P(Lote, SeReconoceAntesDeEnviarlo) {
  const CasoLote& c = GetParam();
  const AnalisisLote a = LoteOdbc::Analizar(c.lote);
  EXPECT_EQ(a.transaccion, c.transaccion) << c.lote;
  EXPECT_EQ(a.escribe, c.escribe) << c.lote;
  EXPECT_EQ(a.fueraDeTransaccion, c.fuera) << c.lote;
  EXPECT_EQ(a.tablaActualizable, c.tabla) << c.lote;
}

// SELECT * INTO #t must count as a write and name no table, although it begins like the updatable
// selects. The IF NOT EXISTS row shows that a write is found after other words, not just at the
// start.
INSTANTIATE_TEST_SUITE_P(
    Lotes, Lote,
    ::testing::Values(
        CasoLote{"BEGIN TRANSACTION", AnalisisLote::Iniciar, false, false, ""},
        CasoLote{" begin tran t1 ; ", AnalisisLote::Iniciar, false, false, ""},
        CasoLote{"COMMIT", AnalisisLote::Confirmar, false, false, ""},
        CasoLote{"ROLLBACK TRANSACTION", AnalisisLote::Deshacer, false, false, ""},
        CasoLote{"BEGIN TRANSACTION INSERT INTO T VALUES (1)", AnalisisLote::Ninguna, true, false,
                 ""},
        CasoLote{"SELECT * FROM V_MA_ARTICULOS with(nolock) WHERE CODIGO = 'x'",
                 AnalisisLote::Ninguna, false, false, "V_MA_ARTICULOS"},
        CasoLote{"SELECT TOP 1 * FROM dbo.[TA_USUARIOS] u ORDER BY 1", AnalisisLote::Ninguna, false,
                 false, "TA_USUARIOS"},
        CasoLote{"SELECT * FROM A JOIN B ON A.x = B.x", AnalisisLote::Ninguna, false, false, ""},
        CasoLote{"SELECT CODIGO FROM T", AnalisisLote::Ninguna, false, false, ""},
        // Words inside texts and comments do not count.
        CasoLote{"SELECT 'DELETE' /* DROP */ FROM T -- UPDATE", AnalisisLote::Ninguna, false, false,
                 ""},
        CasoLote{"SELECT * INTO #t FROM T", AnalisisLote::Ninguna, true, false, ""},
        CasoLote{"qk_CreaCalendario '20250101','20251231'", AnalisisLote::Ninguna, true, false, ""},
        CasoLote{"IF NOT EXISTS (SELECT 1 FROM T) INSERT INTO T VALUES (1)", AnalisisLote::Ninguna,
                 true, false, ""},
        CasoLote{"BACKUP DATABASE pdv TO DISK = 'x'", AnalisisLote::Ninguna, true, true, ""},
        CasoLote{"CREATE DATABASE pdv", AnalisisLote::Ninguna, true, true, ""}));

// Only a USE that opens the batch counts.
TEST(Lote, ReconoceElUseDelComienzo) {
  // The name ends at the line break, so the SET that follows is not part of it.
  EXPECT_EQ(LoteOdbc::Analizar("USE PDV\r\nSET QUOTED_IDENTIFIER ON").usa, "PDV");
  // A comment before USE is skipped, and the brackets are removed while the blank inside them
  // stays.
  EXPECT_EQ(LoteOdbc::Analizar("-- x\nUSE [Mi Base]").usa, "Mi Base");
  EXPECT_EQ(LoteOdbc::Analizar("SELECT 1 USE x").usa, "");
}

}  // namespace
