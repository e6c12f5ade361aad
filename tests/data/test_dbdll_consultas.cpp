// DB_Dll's statements: the texts it builds and sends (compared byte for
// byte as the backend receives them) and what they do on a real database:
// the "@Admin_" marker and the synonyms, the row look-ups and aggregates,
// truncation kept as an error, recordsets, values, names and the catalogue.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/servicios_sesion.h"
#include "support/prueba_dbdll.h"

namespace {

class DbDll : public PruebaDbDll {
 protected:
  void SetUp() override {
    PruebaDbDll::SetUp();
    Ejecutar(
        "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('   1', 'uno', 'O''Brien')");
    Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('DOS', 'dos')");
    Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('O''HARA', 'tres')");
    Lotes();
  }
};

TEST_F(DbDll, ElMarcadorAdminSeQuitaYLosScriptsDeObjetosUsanSinonimos) {
  // The synonym view of the schema needs its base table.
  if (!db.ExisteTablaDB("MA_CUENTAS"))
    Ejecutar("CREATE TABLE MA_CUENTAS (CODIGO VARCHAR(20) COLLATE NOCASE)");
  Lotes();
  db.gEsAdmin = false;
  std::string sql = "INSERT INTO @admin_TA_CONFIGURACION (CLAVE, VALOR) VALUES ('X', 'y')";
  EXPECT_TRUE(db.EjecutaConsultaSQL(sql));
  EXPECT_EQ(sql, "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('X', 'y')");
  EXPECT_EQ(UltimoLote(), sql);
  EXPECT_EQ(Filas("TA_CONFIGURACION"), 4);

  // A plain statement never gets synonyms; a script creating and dropping a
  // work table does, unless it deletes or carries the marker.
  std::string plano = "SELECT CODIGO FROM MA_CUENTAS WHERE 1=0";
  std::string script =
      "CREATE TABLE #T (A INT) INSERT INTO #T SELECT 1 FROM MA_CUENTAS WHERE 1=0 DROP TABLE #T";
  std::string conDelete = "CREATE TABLE #T (A INT) DELETE FROM MA_CUENTAS WHERE 1=0 DROP TABLE #T";
  db.EjecutaConsultaSQL(plano);
  db.EjecutaConsultaSQL(script);
  db.EjecutaConsultaSQL(conDelete);
  EXPECT_EQ(plano, "SELECT CODIGO FROM MA_CUENTAS WHERE 1=0");
  EXPECT_EQ(
      script,
      "CREATE TABLE #T (A INT) INSERT INTO #T SELECT 1 FROM SS_MA_CUENTAS WHERE 1=0 DROP TABLE #T");
  EXPECT_EQ(conDelete, "CREATE TABLE #T (A INT) DELETE FROM MA_CUENTAS WHERE 1=0 DROP TABLE #T");

  // A recordset always gets them.
  Recordset rs;
  std::string abrir = "SELECT * FROM MA_CUENTAS WHERE 1=0";
  db.AbrirRecordset(abrir, rs, nullptr, 0, 1, -1, true);
  EXPECT_EQ(abrir, "SELECT * FROM SS_MA_CUENTAS WHERE 1=0");
  EXPECT_EQ(rs.Source(), abrir);
}

TEST_F(DbDll, UnaTruncacionSigueSiendoUnErrorYLaFilaNoSeEscribe) {
  std::string sql =
      "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, Tipo_accion) VALUES ('FCXYZ', 'A', 'IN')";
  EXPECT_FALSE(db.EjecutaConsultaSQL(sql));
  ASSERT_GT(db.gCnn.Errors.Count(), 0);
  EXPECT_EQ(db.gCnn.Errors(0).NativeError, 8152);
  EXPECT_EQ(Filas("V_MV_CPTEACCIONES"), 0);
  // The variant that shows errors keeps it too, without a box (a command error).
  EXPECT_FALSE(db.EjecutaConsultaRSQL(sql));
  EXPECT_EQ(db.gCnn.Errors(0).NativeError, 8152);
  EXPECT_TRUE(op.Mostrados().empty());
}

TEST_F(DbDll, EjecutaConsultaRSQLMuestraLosErroresQueNoSonDeComando) {
  EstadoPrueba().fallos = 1;
  EstadoPrueba().nativo = 1205;
  EstadoPrueba().numero = ado::TiempoAgotado;
  op.Responde(msg::OK, "Falla provocada");
  EXPECT_FALSE(db.EjecutaConsultaRSQL(std::string_view("UPDATE TA_CONFIGURACION SET VALOR = 'x'")));
  EXPECT_EQ(op.Ultimo().titulo, "Aviso al operador!!!");
  EXPECT_EQ(op.Ultimo().botones, msg::Critical);
  // On a transaction statement nothing is shown.
  EstadoPrueba().fallos = 1;
  EXPECT_FALSE(db.EjecutaConsultaRSQL(std::string_view("COMMIT TRANSACTION")));
  EXPECT_EQ(op.Mostrados().size(), 1u);
}

TEST_F(DbDll, LasBusquedasDeFilasArmanSusSentenciasExactas) {
  EXPECT_TRUE(db.ExisteEnTabla("TA_CONFIGURACION", " 1 ", "CLAVE"));
  EXPECT_EQ(UltimoLote(),
            "SELECT TOP 1  * FROM TA_CONFIGURACION with(nolock)  WHERE LTRIM(RTRIM(CLAVE)) ='1'");
  EXPECT_FALSE(db.ExisteEnTablaST("TA_CONFIGURACION", "1", "CLAVE"));
  EXPECT_EQ(UltimoLote(), "SELECT * FROM TA_CONFIGURACION with(nolock)   WHERE CLAVE ='1'");
  EXPECT_TRUE(db.ExisteEnTablaST("TA_CONFIGURACION", "   1", "CLAVE"));
  EXPECT_TRUE(db.ExisteEnTabla("TA_CONFIGURACION", "", "", nullptr, 8, "CLAVE = 'DOS'"));
  EXPECT_EQ(UltimoLote(), "SELECT TOP 1 * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = 'DOS'");
  // A condition beginning with WHERE without a blank before it gets another
  // one: the database refuses it and the look-up's box shows why.
  op.Responde(msg::Abort);
  EXPECT_FALSE(db.ExisteEnTabla("TA_CONFIGURACION", "", "", nullptr, 8, "WHERE CLAVE = 'DOS'"));
  EXPECT_EQ(UltimoLote(),
            "SELECT TOP 1 * FROM TA_CONFIGURACION with(nolock)  WHERE WHERE CLAVE = 'DOS'");
  EXPECT_EQ(op.Ultimo().titulo, "Aviso al Operador");
  EXPECT_TRUE(db.ExisteEnTablaST("TA_CONFIGURACION", "", "", nullptr, 8, " where CLAVE = 'DOS'"));
  EXPECT_EQ(UltimoLote(), "SELECT * FROM TA_CONFIGURACION with(nolock)    where CLAVE = 'DOS'");
  EXPECT_TRUE(db.ExisteEnTabla("TA_CONFIGURACION", "2.0x", "ID", nullptr, 3));
  EXPECT_EQ(UltimoLote(), "SELECT TOP 1 * FROM TA_CONFIGURACION with(nolock)  WHERE ID = 2");
  EXPECT_TRUE(db.ExisteEnTabla("TA_CONFIGURACION", "3", "ID", nullptr, 12));
  EXPECT_EQ(UltimoLote(), "SELECT TOP 1 * FROM TA_CONFIGURACION with(nolock)  WHERE ID = 3");

  // An apostrophe in the searched value is doubled, never spliced.
  EXPECT_TRUE(db.ExisteEnTabla("TA_CONFIGURACION", "O'HARA", "CLAVE"));
  EXPECT_EQ(
      UltimoLote(),
      "SELECT TOP 1  * FROM TA_CONFIGURACION with(nolock)  WHERE LTRIM(RTRIM(CLAVE)) ='O''HARA'");
  EXPECT_EQ(db.DatosTabla("TA_CONFIGURACION", "x' OR '1'='1", "VALOR", "CLAVE"), Variant(""));

  // The row stays readable in the caller's recordset.
  Recordset rs;
  EXPECT_TRUE(db.ExisteEnTabla("TA_CONFIGURACION", "DOS", "CLAVE", &rs));
  EXPECT_EQ(rs("VALOR").Value(), Variant("dos"));
}

TEST_F(DbDll, DatosTablaDevuelveUnaColumnaComoTexto) {
  EXPECT_EQ(db.DatosTabla("TA_CONFIGURACION", "1", "VALORAUX", "CLAVE"), Variant("O'Brien"));
  EXPECT_EQ(UltimoLote(),
            "SELECT TOP 1 * FROM TA_CONFIGURACION with(nolock)  WHERE LTRIM(RTRIM(CLAVE)) ='1' ");
  EXPECT_EQ(db.DatosTabla("TA_CONFIGURACION", "DOS", "VALORAUX", "CLAVE"), Variant(""));  // Null
  EXPECT_EQ(db.DatosTabla("TA_CONFIGURACION", "NADA", "VALOR", "CLAVE"), Variant(""));
  EXPECT_EQ(db.DatosTabla("TA_CONFIGURACION", "   1", "VALOR", "CLAVE", 8, "VALOR = 'uno'", false),
            Variant("uno"));
  EXPECT_EQ(
      UltimoLote(),
      "SELECT TOP 1 * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE ='   1'  AND VALOR = 'uno'");
  db.DatosTabla("TA_CONFIGURACION", "DOS", "VALOR", "CLAVE", 8, "   ");
  EXPECT_EQ(UltimoLote(),
            "SELECT TOP 1 * FROM TA_CONFIGURACION with(nolock)  WHERE LTRIM(RTRIM(CLAVE)) ='DOS' ");
  db.DatosTabla("TA_CONFIGURACION", " 2 ", "VALOR", "ID", 5);
  EXPECT_EQ(UltimoLote(), "SELECT TOP 1 * FROM TA_CONFIGURACION with(nolock)  WHERE ID = 2");

  // A column that does not exist: the look-up's box; abort gives no value.
  op.Responde(msg::Abort, "NOEXISTE");
  EXPECT_TRUE(db.DatosTabla("TA_CONFIGURACION", "DOS", "NOEXISTE", "CLAVE").IsEmpty());
  EXPECT_EQ(op.Ultimo().titulo, "Aviso al Operador");
  EXPECT_EQ(op.Ultimo().botones, msg::AbortRetryIgnore | msg::Critical);
  // ... or nothing at all with IgnoraError.
  EXPECT_EQ(db.DatosTabla("TA_CONFIGURACION", "DOS", "NOEXISTE", "CLAVE", 8, {}, true, true),
            Variant(""));
  // A connection that is not open gives no value.
  db.gOpenFlag = false;
  EXPECT_TRUE(db.DatosTabla("TA_CONFIGURACION", "DOS", "VALOR", "CLAVE").IsEmpty());
}

// A statement the database will not open: the opener shows its own error
// box, then reading the recordset that is not open goes to the look-up's
// box; abort or ignore give no value (not the empty text of a row not
// found). With IgnoraError only the opener's box is shown, and the result is
// the empty text.
TEST_F(DbDll, DatosTablaTrasUnaAperturaFallida) {
  for (const int respuesta : {msg::Abort, msg::Ignore}) {
    SCOPED_TRACE(respuesta);
    op.Limpia();
    op.Responde(msg::Ignore, "(");
    op.Responde(respuesta, "cerrado");
    EXPECT_TRUE(db.DatosTabla("NO_EXISTE", "DOS", "VALOR", "CLAVE").IsEmpty());
    EXPECT_TRUE(op.SinPendientes());
    EXPECT_EQ(op.Ultimo().titulo, "Aviso al Operador");
    EXPECT_EQ(op.Ultimo().botones, msg::AbortRetryIgnore | msg::Critical);
  }
  op.Limpia();
  op.Responde(msg::Ignore, "(");
  EXPECT_EQ(db.DatosTabla("NO_EXISTE", "DOS", "VALOR", "CLAVE", 8, {}, true, true), Variant(""));
  EXPECT_EQ(op.Mostrados().size(), 1u);
}

TEST_F(DbDll, MaximosYMinimos) {
  Ejecutar(
      "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, Tipo_accion, FECHAHORA, IdComplemento) "
      "VALUES ('FC', '0001000000017', 'A', '2024-03-05 10:30:00', 7)");
  Ejecutar(
      "INSERT INTO V_MV_CPTEACCIONES (TC, IdComprobante, Tipo_accion, FECHAHORA, IdComplemento) "
      "VALUES ('NC', '0001000000020', 'B', '2024-01-02 08:00:00', 3)");
  Lotes();
  EXPECT_EQ(db.BuscaMaximo("V_MV_CPTEACCIONES", "IdComplemento"), Variant(7.0));
  EXPECT_EQ(UltimoLote(), "SELECT MAX(IdComplemento) AS MAYOR FROM V_MV_CPTEACCIONES");
  EXPECT_EQ(db.BuscaMaximo("V_MV_CPTEACCIONES", "IdComplemento", {}, "  TC = 'NC'  "),
            Variant(3.0));
  EXPECT_EQ(UltimoLote(),
            "SELECT MAX(IdComplemento) AS MAYOR FROM V_MV_CPTEACCIONES WHERE TC = 'NC'");
  EXPECT_EQ(db.BuscaMaximo("V_MV_CPTEACCIONES", "FECHAHORA", 7), Variant("05/03/2024 10:30:00"));
  EXPECT_EQ(db.BuscaMaximo("V_MV_CPTEACCIONES", "IdComprobante"), Variant(1000000020.0));
  EXPECT_EQ(db.BuscaMinimo("V_MV_CPTEACCIONES", "IdComplemento", {}, "TC <> 'ZZ' "), Variant(3.0));
  EXPECT_EQ(
      UltimoLote(),
      "SELECT MIN(IdComplemento) AS MENOR FROM V_MV_CPTEACCIONES  with(nolock)  WHERE TC <> 'ZZ'");
  EXPECT_EQ(db.BuscaUltimoCodigo("V_MV_CPTEACCIONES", "IdComplemento", 8, " TC = 'FC' "),
            Variant(7.0));
  EXPECT_EQ(UltimoLote(),
            "SELECT MAX(IdComplemento) AS MAYOR FROM V_MV_CPTEACCIONES WHERE  TC = 'FC' ");
  // No rows: the aggregate is Null, read as 0 (or "" as a date).
  EXPECT_EQ(db.BuscaMaximo("V_MV_CPTEACCIONES", "IdComplemento", {}, "TC = 'XX'"), Variant(0.0));
  EXPECT_EQ(db.BuscaMaximo("V_MV_CPTEACCIONES", "FECHAHORA", 7, "TC = 'XX'"), Variant(""));
  // Errors reach the caller's error block.
  EXPECT_THROW(db.BuscaMaximo("NO_EXISTE", "A"), ErrorEjecucion);

  // Dates: a literal the caller made, or the file engine's #date#.
  EXPECT_TRUE(
      db.ExisteEnTabla("V_MV_CPTEACCIONES", " '05/03/2024 10:30:00' ", "FECHAHORA", nullptr, 7));
  EXPECT_EQ(UltimoLote(),
            "SELECT TOP 1 * FROM V_MV_CPTEACCIONES with(nolock)  WHERE FECHAHORA = '05/03/2024 "
            "10:30:00' ");
  EXPECT_EQ(db.DatosTabla("V_MV_CPTEACCIONES", "05/03/2024 10:30:00", "TC", "FECHAHORA", 7),
            Variant("FC"));
  EXPECT_EQ(UltimoLote(),
            "SELECT TOP 1 * FROM V_MV_CPTEACCIONES with(nolock)  WHERE FECHAHORA = #05/03/2024 "
            "10:30:00# ");
  // A typed "date" with apostrophes inside the #...# stays one literal: it
  // matches nothing instead of turning into a condition of its own.
  for (const char* valor : {"05/03/2024' OR '1'='1", "1' OR TC <> '"})
    EXPECT_EQ(db.DatosTabla("V_MV_CPTEACCIONES", valor, "TC", "FECHAHORA", 7), Variant(""))
        << valor;
}

TEST_F(DbDll, ElMaximoDeArticulosDejaFueraLosCodigosQueEmpiezanConCero) {
  Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('0999')");
  Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('0123')");
  Lotes();
  std::string condicion;
  EXPECT_EQ(db.BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO", {}, condicion), Variant(0.0));
  EXPECT_EQ(condicion, " substring(ltrim(idarticulo),1,1)<>'0'");
  EXPECT_EQ(Lotes(),
            (std::vector<std::string>{"SELECT MAX(IDARTICULO) AS MAYOR FROM V_MA_ARTICULOS",
                                      "SELECT MAX(IDARTICULO) AS MAYOR FROM V_MA_ARTICULOS WHERE "
                                      "substring(ltrim(idarticulo),1,1)<>'0'"}));
  Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO) VALUES ('500')");
  Lotes();
  EXPECT_EQ(db.BuscaMaximo("V_MA_ARTICULOS", "IDARTICULO", {}, Variant("IDARTICULO <> ''")),
            Variant(500.0));
  EXPECT_EQ(Lotes().size(), 1u);  // the highest code does not begin with a zero
}

TEST_F(DbDll, CierraRecordsetCancelaUnaEdicionPendiente) {
  Recordset rs;
  db.AbrirRecordset("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = 'DOS'", rs, nullptr, 2, 3, -1,
                    true);
  ASSERT_EQ(rs.State(), ad::StateOpen);
  rs("VALOR") = "cambiado";
  db.CierraRecordset(rs);
  EXPECT_EQ(rs.State(), ad::StateClosed);
  db.CierraRecordset(rs);  // already closed: nothing happens
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'DOS'"), Variant("dos"));
  EXPECT_TRUE(op.Mostrados().empty());
}

TEST_F(DbDll, UnErrorAlAbrirVaAlCuadroDeErroresYAlRegistro) {
  Recordset rs;
  op.Responde(msg::Ignore, "(");
  db.AbrirRecordset("SELECT * FROM NO_EXISTE", rs, nullptr, 0, 1, -1, true);
  EXPECT_EQ(rs.State(), ad::StateClosed);
  EXPECT_NE(op.Ultimo().titulo.find(" - AbrirRecordset Aviso al operador!!! - 5 "),
            std::string::npos)
      << op.Ultimo().titulo;
  std::ifstream log(carpeta.Archivo("QKERR.LOG"));
  std::stringstream s;
  s << log.rdbuf();
  EXPECT_NE(s.str().find("Rutina: - AbrirRecordset Mensaje Ha ocurrido el Siguiente Error ("),
            std::string::npos);
  EXPECT_NE(s.str().find("Respondi"), std::string::npos);
}

TEST_F(DbDll, ElCatalogoYLasColumnasNuevas) {
  EXPECT_TRUE(db.ExisteTablaDB(" ta_configuracion "));
  EXPECT_FALSE(db.ExisteTablaDB("NO_EXISTE"));
  EXPECT_TRUE(db.ExisteCampoDB("TA_CONFIGURACION", " valoraux "));
  EXPECT_FALSE(db.ExisteCampoDB("TA_CONFIGURACION", "NUEVA"));
  Lotes();
  EXPECT_TRUE(
      db.VerCampoDB("TA_CONFIGURACION", "NUEVA", true, "VARCHAR(10)", true, Variant("'x'")));
  EXPECT_EQ(Lotes(), (std::vector<std::string>{
                         "ALTER TABLE dbo.TA_CONFIGURACION ADD NUEVA VARCHAR(10) Null  "
                         "CONSTRAINT DF_TA_CONFIGURACION_NUEVA DEFAULT ('x')"}));
  EXPECT_TRUE(db.ExisteCampoDB("TA_CONFIGURACION", "NUEVA"));
  EXPECT_TRUE(db.VerCampoDB("TA_CONFIGURACION", "NUEVA", true, "INT", false));
  EXPECT_TRUE(db.VerCampoDB("NO_EXISTE", "NUEVA", true, "INT", false));
  EXPECT_TRUE(Lotes().empty());
  db.AddField("TA_CONFIGURACION", "OTRA", "INT", false);
  EXPECT_EQ(UltimoLote(), "ALTER TABLE dbo.TA_CONFIGURACION ADD OTRA INT Not Null ");
  // An Oracle provider has every column.
  db.gProveedor = "OraOLEDB.Oracle.1";
  EXPECT_TRUE(db.ExisteCampoDB("CUALQUIERA", "COSA"));
}

// Whether the system works on Oracle is the main connection's provider,
// whichever connection asks for a column: beside an Oracle main connection
// every column is there without looking; beside a main connection of
// another platform an instance looks in its own catalogue, whatever its own
// provider says.
TEST_F(DbDll, LasColumnasSeBuscanSegunElProveedorDeLaConexionPrincipal) {
  struct Caso {
    const char* nombre;
    const char* principal;
    const char* propio;
    bool existe;  // what a column the table lacks gives
  };
  const Caso casos[] = {
      {"principal en Oracle", "OraOLEDB.Oracle.1", "SQLOLEDB", true},
      {"principal en SQL Server", "SQLOLEDB", "OraOLEDB.Oracle.1", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    DB_Dll principal;
    principal.gProveedor = c.principal;
    DB_Dll otra([&]() -> const DB_Dll& { return principal; });
    otra.gServidor = db.gServidor;
    otra.gDBName = db.gDBName;
    otra.gUsuario = db.gUsuario;
    otra.OpenServerADODB(false, ad::UseClient, {}, false, false);
    ASSERT_TRUE(otra.gOpenFlag);
    otra.gProveedor = c.propio;
    EXPECT_EQ(otra.ExisteCampoDB("TA_CONFIGURACION", "NO_EXISTE"), c.existe);
    EXPECT_TRUE(otra.ExisteCampoDB("TA_CONFIGURACION", "VALORAUX"));
  }
}

TEST(DbDllValores, SQLValueDuplicaLosApostrofesYEscribeNumeros) {
  struct {
    Variant valor;
    const char* tipo;
    const char* literal;
  } casos[] = {
      {Variant::Nulo(), "'", "NULL"},
      {Variant::Nulo(), "@", "0"},
      {Variant::Nulo(), "", "NULL"},
      {Variant("O'Brien"), "'", "'O''Brien'"},
      {Variant("a''b"), "'", "'a''''b'"},
      {Variant("1234,5"), "@", "1234.5"},
      {Variant(12.5), "@", "12.5"},
      {Variant("-3"), "@", "-3"},
      {Variant("1.234,56789"), "@", "1234.5679"},
      {Variant("abc"), "@", "0"},
      {Variant(TipoImporte::FromRaw(12345)), "@", "1.2345"},
      {Variant(TipoImporte::FromRaw(-50000)), "@", "-5"},
      {Variant(TipoImporte::FromRaw(-1)), "@", "-0.0001"},
      {Variant(TipoImporte()), "@", "0"},
      {Variant("GETDATE()"), "", "GETDATE()"},
      {Variant("x"), ",", "x"},
      {Variant(Fecha(2024, 12, 25)), "'", "'25/12/2024'"},
      {Variant(Fecha(2024, 12, 25, 8, 5, 0)), "'", "'25/12/2024 08:05:00'"},
  };
  for (const auto& c : casos) EXPECT_EQ(DB_Dll::SQLValue(c.valor, c.tipo), c.literal) << c.valor;
  EXPECT_EQ(DB_Dll::SQLValue(Variant("x")), "'x'");
}

// What the operator types into a search box stands for itself: the
// wildcards become SQL Server's one-character classes, apostrophes double.
TEST(DbDllValores, PatronContieneEscapaComodinesYApostrofes) {
  struct {
    const char* texto;
    const char* patron;
  } casos[] = {
      {"", "'%%'"},         {"PEREZ", "'%PEREZ%'"}, {"50%", "'%50[%]%'"},
      {"A_B", "'%A[_]B%'"}, {"[x]", "'%[[]x]%'"},   {"D'Angelo", "'%D''Angelo%'"},
  };
  for (const auto& c : casos) EXPECT_EQ(DB_Dll::PatronContiene(c.texto), c.patron) << c.texto;
}

TEST_F(DbDll, PatronContieneEncuentraSoloElTextoLiteral) {
  Ejecutar("CREATE TABLE T_PATRON (NOMBRE VARCHAR(20) COLLATE NOCASE)");
  Ejecutar(
      "INSERT INTO T_PATRON VALUES ('Descuento 50%'), ('Descuento 500'), ('O''Neil'), "
      "('A_B'), ('AXB')");
  const auto cuenta = [&](const char* texto) {
    return Valor("SELECT COUNT(*) FROM T_PATRON WHERE NOMBRE LIKE " + DB_Dll::PatronContiene(texto))
        .ComoEntero();
  };
  EXPECT_EQ(cuenta("50%"), 1);
  EXPECT_EQ(cuenta("A_B"), 1);
  EXPECT_EQ(cuenta("'Ne"), 1);
  EXPECT_EQ(cuenta("%"), 1);
  EXPECT_EQ(cuenta(""), 5);
}

TEST(DbDllValores, TiposADO) {
  for (int t : {7, 64, 133, 134, 135, 137}) EXPECT_TRUE(DB_Dll::adodate(t)) << t;
  for (int t : {8, 129, 130, 200, 201, 202, 203}) EXPECT_TRUE(DB_Dll::ADOText(t)) << t;
  for (int t : {2, 3, 4, 5, 14, 16, 17, 18, 19, 20, 21, 131})
    EXPECT_TRUE(DB_Dll::ADONumeric(t)) << t;
  EXPECT_TRUE(DB_Dll::ADOCurrency(6));
  EXPECT_TRUE(DB_Dll::ADOBoolean(Variant("11")));
  for (int t : {139, 72, 6}) EXPECT_EQ(DB_Dll::ADOComilla(t), "") << t;
  for (int t : {135, 202}) EXPECT_EQ(DB_Dll::ADOComilla(t), "'") << t;
  EXPECT_FALSE(DB_Dll::ADONumeric(139));
}

TEST(DbDllNombres, SeparanNombresYRutas) {
  DB_Dll db;
  std::string tres = "db.owner.tabla";
  EXPECT_EQ(db.stSTF(tres, 0), "owner.tabla");
  EXPECT_EQ(tres, "owner.tabla");
  std::string dos = "owner.tabla";
  EXPECT_EQ(db.stSTF(dos, 1), "tabla");
  EXPECT_EQ(db.stSTF(dos, 0), "owner");
  std::string uno = "tabla";
  EXPECT_EQ(db.stSTF(uno, 1), "tabla");
  EXPECT_THROW(db.stSTF(uno, 0), ErrorEjecucion);
  EXPECT_EQ(db.AddBrackets("Mi Tabla"), "[Mi Tabla]");
  EXPECT_EQ(db.AddBrackets("[Mi Tabla]"), "[Mi Tabla]");
  EXPECT_EQ(db.AddBrackets("MiTabla"), "MiTabla");
  EXPECT_EQ(db.StripConnect("tabla ->conexion"), "tabla");
  EXPECT_EQ(db.StripConnect("tabla"), "tabla");
  EXPECT_THROW(db.StripConnect("->x"), ErrorEjecucion);
  EXPECT_EQ(db.StripBrackets("[Mi Tabla]"), "Mi Tabla");
  EXPECT_EQ(db.StripBrackets("[ab"), "a");
  EXPECT_THROW(db.StripBrackets("["), ErrorEjecucion);
  std::string propietario = "dbo.T";
  EXPECT_EQ(db.StripOwner(propietario), "T");
  EXPECT_EQ(propietario, "T");
  EXPECT_EQ(db.StripFileName("C:\\dir\\file.txt"), "C:\\dir");
  EXPECT_EQ(db.StripFileName("/var/pdv/x.db"), "/var/pdv");
  EXPECT_EQ(db.StripFileName("archivo.txt"), "");
}

TEST(DbDllOracle, SoloSeTraduceEnUnaConexionOracle) {
  DB_Dll db;
  db.gConnString = "PROVIDER=SQLOLEDB;Server=S;Database =D;UId=u;Pwd=p;";
  EXPECT_EQ(db.ORACLE_Dicc("LEN"), "LEN");
  EXPECT_EQ(db.ORACLE_Dicc("SELECT TOP 1 A FROM T"), "SELECT TOP 1 A FROM T");
  db.gConnString = "Provider=OraOLEDB.Oracle.1;Data Source=D;User Id=u;Password=p;";
  EXPECT_EQ(db.ORACLE_Dicc("LEN"), "LENGTH");
  EXPECT_EQ(db.ORACLE_Dicc("SELECT ISNULL(A,0) FROM T"), "SELECT NVL(A,0) FROM T");
}

TEST(DbDllSinonimos, UnAdministradorSoloPierdeLasMarcas) {
  DB_Dll db;
  db.gEsAdmin = true;
  EXPECT_EQ(
      db.SS_TSinonimos("select * from MA_CUENTAS where x in (select y from @Admin_MA_CUENTAS )"),
      "select * from MA_CUENTAS where x in (select y from MA_CUENTAS )");
  db.gEsAdmin = false;
  EXPECT_EQ(db.SS_TSinonimos("select * from MV_ASIENTOS where 1=1"),
            "select * from MV_ASIENTOS where 1=1");
  Sesion().Confidencialidad = [] { return true; };
  EXPECT_EQ(db.SS_TSinonimos("select * from MV_ASIENTOS where 1=1"),
            "select * from SS_MV_ASIENTOS where 1=1");
  Sesion().Confidencialidad = nullptr;
}

}  // namespace
