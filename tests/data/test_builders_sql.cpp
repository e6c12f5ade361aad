// The SQL text builders: the exact statements they build from the shared
// list gCamposSQL, apostrophes doubled (never dropped), NULL, values typed by
// the target column, the OR condition (matching nothing when it has no
// values), and the record search; the statements also run on the database.
#include <gtest/gtest.h>

#include "data/sql_builders.h"
#include "platform/error_esperado.h"
#include "support/prueba_dbdll.h"

namespace {

// The builders work on the shared list gCamposSQL, so each statement starts by adding its first
// pair with true, which drops whatever an earlier build or test left there; the pairs that follow
// pass false. Each build adds two entries to lista, the statement and then an empty one, so from a
// one-entry list the statements land at 1, 3, 5 and 7.
TEST(Builders, InsertYUpdateConSusTextosExactos) {
  std::vector<std::string> lista(1);
  AgregaCampoValor("A", "x", "'", true);
  AgregaCampoValor("B", "1", "@", false);
  ArmaSentenciaSQL(gCamposSQL, lista, "T", false);
  AgregaCampoValor("A", "x", "'", true);
  AgregaCampoValor("B", "1", "@", false);
  std::string condicion = "ID = 5";
  // The condition is passed as a variable because the builder writes it back with " WHERE " in
  // front. That leading space, added to the builder's own, gives the two spaces before WHERE in
  // the expected text.
  ArmaSentenciaSQL(gCamposSQL, lista, "T", true, condicion, false);
  EXPECT_EQ(condicion, " WHERE ID = 5");
  EXPECT_EQ(lista, (std::vector<std::string>{"", "INSERT INTO T (A,B) VALUES ('x',1)", "",
                                             "UPDATE T SET A = 'x',B = 1  WHERE ID = 5", ""}));
  ASSERT_EQ(gCamposSQL.size(), 1u);  // one blank pair left
  EXPECT_TRUE(gCamposSQL[0].Campo.empty());

  // A condition holding WHERE anywhere (any case) gets no second one.
  AgregaCampoValor("A", "x", "'", true);
  std::string conWhere = "where ID = 5";
  // The final true keeps the pairs, so the build at the end of this test can use column A again
  // without adding it.
  ArmaSentenciaSQL(gCamposSQL, lista, "T", true, conWhere, true);
  EXPECT_EQ(lista[5], "UPDATE T SET A = 'x' where ID = 5");
  EXPECT_EQ(gCamposSQL.size(), 1u);  // kept
  EXPECT_EQ(gCamposSQL[0].Valor, "'x'");
  // WHERE is looked for as plain text, not as a word: the one inside ESOMEWHEREX is enough for no
  // prefix to be added.
  ArmaSentenciaSQL(gCamposSQL, lista, "T", true, std::string_view("ESOMEWHEREX = 1"));
  EXPECT_EQ(lista[7], "UPDATE T SET A = 'x' ESOMEWHEREX = 1");
}

TEST(Builders, LosValoresSeEscribenPorSuDelimitador) {
  // The third argument decides the literal: an apostrophe quotes the text and doubles inner
  // apostrophes, "@" writes a number, turning 1.234,5 into 1234.5, and an empty one copies the
  // text as it is, which lets GETDATE() through as a call. The word null, in any case and even
  // inside quotes, becomes a bare Null.
  AgregaCampoValor("NOMBRE", "O'Brien", "'", true);
  AgregaCampoValor("N1", "null", "@", false);
  AgregaCampoValor("N2", "'NuLl'", "'", false);
  AgregaCampoValor("F", "GETDATE()", "", false);
  AgregaCampoValor("M", "1.234,5", "@", false);
  std::string sql = "INSERT INTO T ";
  ArmaInsertCampos(sql, gCamposSQL, false);
  EXPECT_EQ(sql, "INSERT INTO T (NOMBRE,N1,N2,F,M) VALUES ('O''Brien',Null,Null,GETDATE(),1234.5)");
  EXPECT_EQ(gCamposSQL.size(), 5u);
  // Unlike ArmaSentenciaSQL, which leaves one blank pair, this build with true leaves no pairs at
  // all, so the next addition has to restart the list.
  ArmaInsertCampos(sql, gCamposSQL, true);
  EXPECT_TRUE(gCamposSQL.empty());
}

TEST(Builders, UnaListaVaciaEsUnErrorDelLlamador) {
  // The list outlives each test, so it is emptied here to reach the state in which adding without
  // a restart fails.
  gCamposSQL.clear();
  EXPECT_EQ(NumeroDeError([] { AgregaCampoValor("A", "x", "'", false); }), 9);
  std::string sql;
  std::vector<std::string> lista(1);
  EXPECT_EQ(NumeroDeError([&] { ArmaInsertCampos(sql, gCamposSQL, true); }), 9);
  EXPECT_EQ(NumeroDeError([&] { ArmaSentenciaSQL(gCamposSQL, lista, "T", false); }), 9);
  AgregaCampoValor("A", "x", "'", true);
  EXPECT_EQ(gCamposSQL.size(), 1u);
  // Adding after a build without restarting keeps the blank pair in front.
  ArmaSentenciaSQL(gCamposSQL, lista, "T", false);
  AgregaCampoValor("A", "x", "'", false);
  ArmaSentenciaSQL(gCamposSQL, lista, "T", false);
  EXPECT_EQ(lista.back(), "");
  // Read from the end, since the statement is always followed by its empty entry. The blank pair
  // shows up as the nothing before each comma.
  EXPECT_EQ(lista[lista.size() - 2], "INSERT INTO T (,A) VALUES (,'x')");
}

TEST(Builders, CondicionDeValores) {
  EXPECT_EQ(ArmaCondicionValores(" idarticulo ", "=", {"A1", "B2"}, " OR ", "'", Variant(), false),
            " idarticulo ='A1' OR  idarticulo ='B2'");
  // The empty value gives no "C=" term, and the null test goes last, after both values.
  EXPECT_EQ(ArmaCondicionValores("C", "=", {"1", "", "2"}, " OR ", "", Variant(true), true),
            "C=1 OR C=2 OR C is null ");
  // Two spaces are not an empty value: they are compared untrimmed, and no null test is added.
  EXPECT_EQ(ArmaCondicionValores("C", "=", {"  "}, " OR ", "'", Variant::Nulo(), true), "C='  '");
  EXPECT_EQ(ArmaCondicionValores("C", "=", {"O'H"}, " OR ", "'", Variant(false), true), "C='O''H'");
  // No values: "1=1", whatever the other arguments say.
  EXPECT_EQ(ArmaCondicionValores("C", "=", {}, " OR ", "'", Variant(), false), "1=1");
  EXPECT_EQ(ArmaCondicionValores("C", "=", {}, " OR ", "", Variant(true), true), "1=1");
  EXPECT_TRUE(TieneApostrofe("O'H"));
  EXPECT_FALSE(TieneApostrofe("OH"));
}

class BuildersBase : public PruebaDbDll {};

TEST_F(BuildersBase, ElTipoDeLaColumnaDecideElLiteral) {
  Ejecutar(
      "CREATE TABLE PRUEBA_TIPOS (ID INTEGER PRIMARY KEY AUTOINCREMENT, COD VARCHAR(4) COLLATE "
      "NOCASE, "
      "NOMBRE VARCHAR(50) COLLATE NOCASE, N INT, M MONEY, B BIT, F DATETIME)");
  Recordset rs;
  // The condition matches no row on purpose: the recordset only supplies the column types that
  // choose each literal.
  db.AbrirRecordset("SELECT * FROM PRUEBA_TIPOS WHERE 1=0", rs, nullptr, 0, 1, -1, true);
  std::string campo = "[COD]";
  // The name goes in as a variable because it comes back without its brackets. The value is
  // right-aligned to the four characters of COD, so "1" is stored as three spaces and 1.
  AgregaCampoSegunTipo(rs, campo, "1", true);
  EXPECT_EQ(campo, "COD");
  AgregaCampoSegunTipo(rs, "NOMBRE", "  D'Angelo  ", false);
  AgregaCampoSegunTipo(rs, "N", "12", false);
  AgregaCampoSegunTipo(rs, "M", "1234,56", false);
  AgregaCampoSegunTipo(rs, "B", "no", false);
  AgregaCampoSegunTipo(rs, "F", "25/12/2024", false);
  std::string sql = "INSERT INTO PRUEBA_TIPOS ";
  ArmaInsertCampos(sql, gCamposSQL, true);
  EXPECT_EQ(sql,
            "INSERT INTO PRUEBA_TIPOS (COD,NOMBRE,N,M,B,F) VALUES "
            "('   1','D''Angelo',12,1234.56,'0','25/12/2024')");
  EXPECT_TRUE(db.EjecutaConsultaSQL(sql));

  // Blank text for COD and a date that does not exist, 31 February, both become Null, whereas
  // empty text for the BIT column becomes '1'.
  AgregaCampoSegunTipo(rs, "COD", "  ", true);
  AgregaCampoSegunTipo(rs, "B", "", false);
  AgregaCampoSegunTipo(rs, "F", "31/02/2024", false);
  sql = "INSERT INTO PRUEBA_TIPOS ";
  ArmaInsertCampos(sql, gCamposSQL, true);
  EXPECT_EQ(sql, "INSERT INTO PRUEBA_TIPOS (COD,B,F) VALUES (Null,'1',Null)");
  EXPECT_TRUE(db.EjecutaConsultaSQL(sql));

  EXPECT_EQ(Valor("SELECT NOMBRE FROM PRUEBA_TIPOS WHERE COD = '   1'"), Variant("D'Angelo"));
  // Only the second row can match, as the first has a date and B at 0.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM PRUEBA_TIPOS WHERE F IS NULL AND B = 1").ComoEntero(), 1);
  EXPECT_EQ(NumeroDeError([&] { AgregaCampoSegunTipo(rs, "NO_HAY", "x", true); }),
            ado::ElementoNoEncontrado);
}

TEST_F(BuildersBase, BuscaRegistroComparaLaColumnaRecortadaConElValorTalCual) {
  Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('   7', 'siete')");
  Lotes();
  EXPECT_TRUE(BuscaRegistro(db, "TA_CONFIGURACION", "7", "CLAVE"));
  EXPECT_EQ(UltimoLote(),
            "SELECT * FROM TA_CONFIGURACION  with(nolock)  WHERE LTRIM(RTRIM(CLAVE)) ='7'");
  // Only the column is trimmed: the stored "   7" is reduced to 7, which differs from the " 7"
  // asked for.
  EXPECT_FALSE(BuscaRegistro(db, "TA_CONFIGURACION", " 7", "CLAVE"));
  // The apostrophes are doubled, so the whole text stays one literal that equals no key instead of
  // adding a condition that is true for every row.
  EXPECT_FALSE(BuscaRegistro(db, "TA_CONFIGURACION", "x' OR '1'='1", "CLAVE"));
  EXPECT_EQ(UltimoLote(),
            "SELECT * FROM TA_CONFIGURACION  with(nolock)  WHERE LTRIM(RTRIM(CLAVE)) ='x'' OR "
            "''1''=''1'");
  Recordset rs;
  // With value and field empty, the last argument alone forms the WHERE. The row found is left in
  // rs, with its key still padded.
  EXPECT_TRUE(BuscaRegistro(db, "TA_CONFIGURACION", {}, {}, &rs, 8, "VALOR = 'siete'"));
  EXPECT_EQ(UltimoLote(), "SELECT * FROM TA_CONFIGURACION with(nolock)   WHERE VALOR = 'siete'");
  EXPECT_EQ(rs("CLAVE").Value(), Variant("   7"));
  // Here the value is written as a number, without quotes or trimming of the column, and "1x" is
  // cut to 1.
  EXPECT_TRUE(BuscaRegistro(db, "TA_CONFIGURACION", "1x", "ID", nullptr, 3));
  EXPECT_EQ(UltimoLote(), "SELECT * FROM TA_CONFIGURACION  with(nolock)  WHERE ID = 1");
  // Errors: the look-ups' box.
  op.Responde(msg::Abort, "NO_EXISTE");
  EXPECT_FALSE(BuscaRegistro(db, "NO_EXISTE", "1", "A"));
  EXPECT_EQ(op.Ultimo().titulo, "Aviso al Operador");
}

}  // namespace
