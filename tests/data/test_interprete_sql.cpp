// The batch interpreter: statements told apart without ";", IF/ELSE,
// BEGIN/END, WHILE, variables, procedure calls and the bulk-load script the
// synchronisation writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/interprete_sql.h"
#include "data/procedimientos.h"
#include "platform/error_info.h"
#include "support/base_prueba.h"

namespace {

// Kinds of the top-level statements of a batch, for the splitting cases.
std::string Division(const std::string& lote) {
  AnalisisSql a;
  LexicoSql::Analizar(lote, a);
  ErrorProveedor error;
  auto plan = InterpreteSql::Compilar(lote, a, nullptr, error);
  if (!plan) return "error " + std::to_string(error.NativeError);
  static const char* const kNombres[] = {"sql",   "asignacion", "declare",  "set",      "if",
                                         "while", "bloque",     "begin",    "commit",   "rollback",
                                         "exec",  "exec()",     "truncate", "bulk",     "print",
                                         "error", "return",     "break",    "continue", "nada"};
  std::string r;
  for (const auto& n : plan->raiz.hijos) r += std::string(r.empty() ? "" : " ") + kNombres[n.tipo];
  return r;
}

TEST(Division, LasSentenciasSeSeparanPorSusPalabrasClave) {
  struct {
    const char* lote;
    const char* division;
  } casos[] = {
      {"BEGIN TRANSACTION \r\r\rINSERT INTO T (A) VALUES (1)\rUPDATE T SET A = 2 WHERE A = "
       "1\rDELETE T WHERE A = 3\r",
       "begin sql sql sql"},
      {"INSERT INTO T (A) SELECT A FROM U WHERE B IN (SELECT B FROM V) UPDATE T SET A = 1",
       "sql sql"},
      {"SELECT CASE WHEN A = 1 THEN 'x' ELSE 'y' END AS C FROM T SELECT 2", "sql sql"},
      {"IF EXISTS (SELECT * FROM T) UPDATE T SET A = 1 ELSE INSERT INTO T (A) VALUES (1) SELECT 3",
       "if sql"},
      {"DECLARE @Archivo varchar(255) DECLARE @Existe int SELECT @Archivo='c:\\x.txt' SET @Existe "
       "= 1",
       "declare declare asignacion set"},
      {"SET NOCOUNT ON SET DATEFORMAT dmy SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED SELECT "
       "1",
       "nada nada nada sql"},
      {"qk_CreaCalendario '20250101','20251231'", "exec"},
      {"EXEC Master.dbo.xp_fileexist @Archivo , @Existe OUT", "exec"},
      {"USE Ravozoz\nGO\nTRUNCATE TABLE V_TA_RUBROS", "nada nada truncate"},
      {"SELECT 1; SELECT 2;; SELECT 3", "sql sql sql"},
      {"WHILE @i < 3 BEGIN SET @i = @i + 1 IF @i = 2 BREAK END", "while"},
      {"ALTER TABLE T ADD A INT, B VARCHAR(3) ALTER TABLE T DROP CONSTRAINT FK_X", "bloque bloque"},
      // A procedure named without EXEC only as the batch's first statement.
      {"SELECT 1; qk_CreaCalendario '20250101'", "error 102"},
      {"SELECT 1; [qk_CreaCalendario] '20250101'", "error 102"},
      // Malformed batches fail before anything runs.
      {"BEGIN INSERT INTO T VALUES (1)", "error 102"},
      {"ELSE SELECT 1", "error 102"},
      {"SELECT * FROM T WHERE A = 'sin cerrar", "sql"},
      {"SAVE TRANSACTION x", "error 40000"},
  };
  for (const auto& c : casos) EXPECT_EQ(Division(c.lote), c.division) << c.lote;

  // Nesting as deep as real scripts go compiles; a batch nested deeper than
  // that is refused with an error instead of exhausting the stack.
  auto repite = [](const char* s, int n) {
    std::string r;
    for (int k = 0; k < n; ++k) r += s;
    return r;
  };
  EXPECT_EQ(Division(repite("BEGIN ", 40) + "SELECT 1 " + repite("END ", 40)), "bloque");
  EXPECT_EQ(Division(repite("IF 1=1 ", 40) + "SELECT 1"), "if");
  EXPECT_EQ(Division(repite("BEGIN ", 50000) + "SELECT 1 " + repite("END ", 50000)), "error 191");
  EXPECT_EQ(Division(repite("IF 1=1 ", 50000) + "SELECT 1"), "error 191");
  EXPECT_EQ(Division(repite("IF 1=1 SELECT 1 ELSE ", 50000) + "SELECT 1"), "error 191");
}

class Interprete : public PruebaConBase {};

TEST_F(Interprete, VariablesCondicionesYBucles) {
  Ejecutar(
      "DECLARE @i INT = 0, @t VARCHAR(20) SET @t = '' "
      "WHILE @i < 5 BEGIN "
      "  SET @i = @i + 1 "
      "  IF @i = 2 CONTINUE "
      "  IF @i = 4 BREAK "
      "  SET @t = @t + CONVERT(varchar, @i) "
      "END "
      "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('BUCLE', @t)");
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'BUCLE'").ComoTexto(), "13");
  // SELECT @v = ... keeps the last row; a declared size cuts the text.
  Ejecutar(
      "DECLARE @c VARCHAR(3) SELECT @c = CLAVE FROM TA_CONFIGURACION ORDER BY CLAVE "
      "IF NOT EXISTS (SELECT * FROM TA_CONFIGURACION WHERE CLAVE = @c) "
      "  INSERT INTO TA_CONFIGURACION (CLAVE) VALUES (@c) "
      "ELSE PRINT 'no'");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'BUC'").ComoEntero(), 1);
  // EXEC of a text builds and runs a batch.
  Ejecutar(
      "DECLARE @s VARCHAR(200) SET @s = 'INSERT INTO TA_CONFIGURACION (CLAVE) VALUES (' + CHAR(39) "
      "+ 'DIN' + CHAR(39) + ')' EXEC (@s)");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'DIN'").ComoEntero(), 1);
  // RAISERROR fails the batch with its message.
  EXPECT_THROW(
      cnn.Execute("IF (SELECT COUNT(*) FROM TA_CONFIGURACION) > 0 RAISERROR('hay filas', 16, 1)"),
      ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).NativeError, 50000);
  EXPECT_EQ(cnn.Errors(0).Description, "hay filas");
}

// A batch is read whole before any of it runs, as SQL Server compiles it: a
// later statement that cannot run refuses the batch and the earlier ones
// have changed nothing, even outside a transaction frame of the batch's own.
// Constraint changes, which the schema keeps, are read too and must name a
// table and columns that exist.
TEST_F(Interprete, UnLoteSeLeeEnteroAntesDeCorrerYLoQueNoPuedeCorrerSeRechaza) {
  const std::string antes = "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('ANTES') ";
  struct Caso {
    std::string lote;
    long nativo;  // 0: accepted
  };
  const Caso casos[] = {
      {antes + "SELECT FROM WHERE", 102},
      {antes + "SELECT CLAVE FROM TA_CONFIGURACION WHERE (CLAVE = 'x'", 102},
      {antes + "SELEC CLAVE FROM TA_CONFIGURACION", 102},
      {antes + "COMMIT SELECT 1 +", 102},
      {antes + "IF 1 = 0 SELECT 1 " + std::string(1, '\0') + " SELECT 2", 102},
      {antes + "IF 1 = 0 UPDATE TA_CONFIGURACION SET VALOR = = 1", 102},
      {antes + "ALTER TABLE NO_EXISTE ADD CONSTRAINT PK_X PRIMARY KEY (CLAVE)", 208},
      {antes + "ALTER TABLE TA_CONFIGURACION ADD CONSTRAINT CK_X CHECK (NO_COLUMNA > 0)", 207},
      {antes + "ALTER TABLE TA_CONFIGURACION ADD CONSTRAINT UQ_X UNIQUE (NO_COLUMNA)", 207},
      {antes + "ALTER TABLE TA_CONFIGURACION ADD CONSTRAINT CK_X CHECK (CLAVE <> ", 102},
      {antes + "ALTER TABLE TA_CONFIGURACION ADD CONSTRAINT basura basura", 102},
      {antes + "ALTER TABLE TA_CONFIGURACION NOCHECK CONSTRAINT", 102},
      {antes + "ALTER TABLE TA_CONFIGURACION WITH NOCHECK", 102},
      {antes + "ALTER TABLE NO_EXISTE NOCHECK CONSTRAINT ALL", 208},
      {antes + "ALTER TABLE NO_EXISTE DROP CONSTRAINT FK_X", 208},
      {antes + "ALTER TABLE TA_CONFIGURACION ADD CONSTRAINT FK_X FOREIGN KEY (CLAVE) "
               "REFERENCES NO_EXISTE (CODIGO)",
       208},
      // What SQL Server takes runs, and changes nothing in the schema.
      {"ALTER TABLE TA_CONFIGURACION WITH NOCHECK ADD CONSTRAINT CK_X CHECK (CLAVE <> '') "
       "ALTER TABLE TA_CONFIGURACION NOCHECK CONSTRAINT ALL "
       "ALTER TABLE TA_CONFIGURACION CHECK CONSTRAINT CK_X, CK_Y "
       "ALTER TABLE TA_CONFIGURACION DROP CONSTRAINT CK_X "
       "ALTER TABLE TA_CONFIGURACION ADD CONSTRAINT DF_X DEFAULT ('') FOR VALOR "
       "ALTER TABLE TA_CONFIGURACION ADD PRIMARY KEY CLUSTERED (CLAVE ASC) "
       "ALTER TABLE TA_CONFIGURACION ADD CONSTRAINT FK_X FOREIGN KEY (CLAVE) "
       "REFERENCES TA_CONFIGURACION (CLAVE) ON DELETE NO ACTION ON UPDATE SET NULL",
       0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.lote);
    if (c.nativo == 0) {
      EXPECT_NO_THROW(cnn.Execute(c.lote));
      continue;
    }
    EXPECT_THROW(cnn.Execute(c.lote), ErrorEjecucion);
    ASSERT_GT(cnn.Errors.Count(), 0);
    EXPECT_EQ(cnn.Errors(0).NativeError, c.nativo) << cnn.Errors(0).Description;
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'ANTES'").ComoEntero(), 0)
        << "nothing of the batch ran";
  }
}

// A column given two values in one statement is refused as the server
// refuses it, whatever its spelling, and nothing of the batch runs; a
// statement that names each column once runs, however often a column is read.
TEST_F(Interprete, UnaColumnaAsignadaDosVecesSeRechazaSinCorrerNadaDelLote) {
  Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('K', 'v0')");
  const std::string antes = "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('ANTES') ";
  struct Caso {
    std::string sentencia;
    const char* columna;  // nullptr: accepted
  };
  const Caso casos[] = {
      {"UPDATE TA_CONFIGURACION SET VALOR = '1', VALOR = '2' WHERE CLAVE = 'K'", "VALOR"},
      {"INSERT INTO TA_CONFIGURACION (VALOR, VALOR, CLAVE) VALUES ('1', '2', 'N')", "VALOR"},
      {"UPDATE TA_CONFIGURACION SET VALOR = '1', valor = '2' WHERE CLAVE = 'K'", "valor"},
      {"UPDATE TA_CONFIGURACION SET [Valor] = '1', VALORAUX = 'x', VALOR = '2'", "VALOR"},
      {"UPDATE TA_CONFIGURACION SET TA_CONFIGURACION.VALOR = '1', [VALOR] = '2'", "VALOR"},
      {"UPDATE c SET c.VALOR = '1', dbo.c.\"Valor\" = '2' FROM TA_CONFIGURACION c", "Valor"},
      {"INSERT TA_CONFIGURACION (CLAVE, VALOR, [clave]) SELECT 'a', 'b', 'c'", "clave"},
      {"INSERT INTO dbo.TA_CONFIGURACION (TA_CONFIGURACION.CLAVE, CLAVE) VALUES ('a', 'b')",
       "CLAVE"},
      {"IF 1 = 0 UPDATE TA_CONFIGURACION SET VALOR = '1', VALOR = '2'", "VALOR"},
      {"DECLARE @v VARCHAR(10) UPDATE TA_CONFIGURACION SET @v = VALOR = '1', VALOR = '2'", "VALOR"},
      {"UPDATE TA_CONFIGURACION SET VALOR = 'k', VALORAUX = VALOR WHERE CLAVE = 'K'", nullptr},
      {"UPDATE TA_CONFIGURACION SET VALOR = (SELECT MAX(VALOR) FROM TA_CONFIGURACION WHERE "
       "VALOR = 'k' OR VALOR = 'v0'), GRUPO = 'g' WHERE VALOR = 'k'",
       nullptr},
      {"UPDATE TA_CONFIGURACION SET VALOR = CASE WHEN VALOR = 'k' THEN 'x' ELSE VALOR END, "
       "VALORAUX = COALESCE(VALORAUX, 'a,b') WHERE CLAVE = 'K'",
       nullptr},
      {"UPDATE TA_CONFIGURACION SET VALOR = 'y', VALORAUX = VALOR + VALOR WHERE CLAVE = 'K'",
       nullptr},
      {"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, VALORAUX) VALUES ('N', 'a', 'VALOR')", nullptr},
      {"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) SELECT CLAVE + '2', CLAVE FROM "
       "TA_CONFIGURACION WHERE CLAVE = 'K'",
       nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.sentencia);
    const std::string valor =
        Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'K'").ComoTexto();
    if (c.columna == nullptr) {
      EXPECT_NO_THROW(cnn.Execute(antes + c.sentencia));
      EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE = 'ANTES'").ComoEntero(),
                1);
      Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'ANTES'");
      continue;
    }
    EXPECT_THROW(cnn.Execute(antes + c.sentencia), ErrorEjecucion);
    ASSERT_GT(cnn.Errors.Count(), 0);
    EXPECT_EQ(cnn.Errors(0).NativeError, 264);
    EXPECT_EQ(cnn.Errors(0).Description,
              std::string("The column name '") + c.columna +
                  "' is specified more than once in the SET clause or column list of an "
                  "INSERT. A column cannot be assigned more than one value in the same clause.");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TA_CONFIGURACION WHERE CLAVE IN ('ANTES', 'N', 'a', "
                    "'c')")
                  .ComoEntero(),
              0)
        << "nothing of the batch ran";
    EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'K'").ComoTexto(), valor);
  }
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'K'").ComoTexto(), "y");
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'K2'").ComoTexto(), "K");
}

TEST_F(Interprete, ElPrimerResultadoEsElRecordsetYSeSumanLasFilasAfectadas) {
  long afectados = 0;
  Recordset rs = Ejecutar(
      "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('R1') "
      "INSERT INTO TA_CONFIGURACION (CLAVE) VALUES ('R2') "
      "SELECT @@IDENTITY AS ID, @@ROWCOUNT AS N "
      "UPDATE TA_CONFIGURACION SET VALOR = 'v' SELECT 'segundo'",
      &afectados);
  ASSERT_EQ(rs.State(), ad::StateOpen);
  EXPECT_EQ(rs("ID").Value().ComoEntero(), 2);
  EXPECT_EQ(rs("N").Value().ComoEntero(), 1);
  EXPECT_EQ(afectados, 4);
  cnn.Execute("SELECT 1", &afectados);
  EXPECT_EQ(afectados, -1);
}

TEST_F(Interprete, ElGuionDeCargaMasivaDeLaSincronizacion) {
  // The block the synchronisation writes for each received table, run as the
  // script tool runs it: statement by statement, as SQL Server does.
  const std::string carpeta = this->carpeta.Ruta().string() + "/";
  std::ofstream(carpeta + "RUBROS.TXT", std::ios::binary) << "01+\xA6"
                                                             "Almac\xE9n+\xA6"
                                                             "0\r\n02+\xA6"
                                                             "Bebidas+\xA6"
                                                             "0\r\n";
  Procedimientos::Registrar("xp_fileexist", [](ContextoProcedimiento& c) {
    c.Salida(1, std::filesystem::exists(c.Argumento(0).ComoTexto()) ? 1 : 0);
  });
  Ejecutar("INSERT INTO V_TA_RUBROS VALUES ('99', 'viejo', 0)");
  auto bloque = [&](const std::string& archivo) {
    return "USE " + cnn.DefaultDatabase() +
           "\nSET QUOTED_IDENTIFIER ON\nDECLARE @Archivo varchar(255)\n"
           "DECLARE @Existe int\n\nBEGIN TRANSACTION\nSELECT @Archivo='" +
           carpeta + archivo +
           "'\n"
           "EXEC Master.dbo.xp_fileexist @Archivo , @Existe OUT\nif @Existe=1\nBEGIN\n"
           "TRUNCATE TABLE V_TA_RUBROS\nBULK INSERT " +
           cnn.DefaultDatabase() + ".dbo.V_TA_RUBROS From '" + carpeta + archivo +
           "' WITH (FIELDTERMINATOR ='+\xC2\xA6');\nIF @@ERROR=0\n    BEGIN\n"
           "        COMMIT TRANSACTION\n        Print 'RUBROS CORRECTO.';\n    End\nElse\n    "
           "BEGIN\n"
           "        Print 'RUBROS INCORRECTO.';\n        ROLLBACK TRANSACTION\n    "
           "End\nEND\nELSE\nPRINT 'NO'\n";
  };
  std::vector<std::string> mensajes;
  cnn.ExecuteScript(bloque("RUBROS.TXT"), &mensajes);
  EXPECT_EQ(mensajes, std::vector<std::string>{"RUBROS CORRECTO."});
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_RUBROS").ComoEntero(), 2);
  EXPECT_EQ(Valor("SELECT DESCRIPCION FROM V_TA_RUBROS WHERE IDRUBRO = '01'").ComoTexto(),
            "Almacén");
  EXPECT_EQ(cnn.NivelTransaccion(), 0);
  // A missing file: nothing changes and the script says so (leaving its
  // transaction open, as it does on SQL Server).
  cnn.ExecuteScript(bloque("FALTA.TXT"), &mensajes);
  EXPECT_EQ(mensajes, std::vector<std::string>{"NO"});
  EXPECT_EQ(cnn.NivelTransaccion(), 1);
  Ejecutar("ROLLBACK TRANSACTION");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_RUBROS").ComoEntero(), 2);
  // A file that does not fit the table: the load fails and is rolled back.
  std::ofstream(carpeta + "MAL.TXT", std::ios::binary) << "01+\xA6uno+\xA6"
                                                          "0+\xA6sobra\r\n";
  EXPECT_THROW(cnn.ExecuteScript(bloque("MAL.TXT"), &mensajes), ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).NativeError, 4864);
  EXPECT_EQ(mensajes, std::vector<std::string>{"RUBROS INCORRECTO."});
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM V_TA_RUBROS").ComoEntero(), 2);
  EXPECT_EQ(cnn.NivelTransaccion(), 0);
  Procedimientos::Quitar("xp_fileexist");
}

}  // namespace
