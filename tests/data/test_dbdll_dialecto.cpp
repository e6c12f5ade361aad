// Statement rewriting as text: the Oracle dialect (statements, the access
// log's short form, scripts cut into statements), the table synonyms of
// users who are not administrators, and the number reading of the look-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dialecto_oracle.h"
#include "data/sinonimos.h"
#include "data/texto_sql.h"
#include "platform/error_esperado.h"

namespace {

struct CasoTexto {
  const char* entrada;
  const char* esperado;
};

class Oracle : public ::testing::TestWithParam<CasoTexto> {};

TEST_P(Oracle, ReescribeLaSentencia) {
  EXPECT_EQ(TraduceOracle(GetParam().entrada), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Textos, Oracle,
    ::testing::Values(
        // A single name: only LEN has an Oracle name.
        CasoTexto{"len", "LENGTH"}, CasoTexto{"CODIGO", "CODIGO"},
        // LEN without a blank before it is not a function reference.
        CasoTexto{"LEN( X )", "LEN( X )"},
        // TOP n: the limit goes before the ordering tail.
        CasoTexto{"SELECT TOP 5 CODIGO FROM T WHERE A = 1 ORDER BY CODIGO",
                  "SELECT  CODIGO FROM T WHERE A = 1    AND ROWNUM <= 5  ORDER BY CODIGO"},
        // ... and before a grouping tail, which carries the ORDER BY along.
        CasoTexto{"SELECT TOP 10 IDARTICULO, SUM(CANTIDAD) FROM MV_STOCK GROUP BY IDARTICULO "
                  "ORDER BY IDARTICULO",
                  "SELECT  IDARTICULO, SUM(CANTIDAD) FROM MV_STOCK    WHERE ROWNUM <= 10  GROUP BY "
                  "IDARTICULO ORDER BY IDARTICULO "},
        // Functions, brackets and conversions.
        CasoTexto{
            "SELECT [NUMERO ASIENTO], ISNULL(A,0), SUBSTRING(B,1,2), Charindex('x',C), "
            "LEN(D), X + LEN   (E) FROM T",
            "SELECT \"NUMERO ASIENTO\", NVL(A,0), SUBSTR(B,1,2), InStr('x',C), LENGTH(D), X + "
            "LENGTH(E) FROM T"},
        CasoTexto{"SELECT CONVERT(NVARCHAR, FECHA, 103), CONVERT(INT, NUMERO) FROM T WHERE N = 103",
                  "SELECT TO_CHAR( FECHA, 'DD/MM/YYYY'), TO_NUMBER( NUMERO) FROM T WHERE N = 103"},
        // Day-month-year literals; other literals stay, a TO_DATE is not nested.
        CasoTexto{"SELECT * FROM T WHERE F >= '25/12/2020' AND G < '1/2/21' AND N = 'ABC'",
                  "SELECT * FROM T WHERE F >= TO_DATE('25/12/2020','DD/MM/YYYY') AND G < "
                  "TO_DATE('01/02/2021','DD/MM/YYYY') AND N = 'ABC'"},
        CasoTexto{"SELECT * FROM T WHERE F = TO_DATE('25/12/2020','DD/MM/YYYY')",
                  "SELECT * FROM T WHERE F = TO_DATE('25/12/2020','DD/MM/YYYY')"},
        CasoTexto{"SELECT * FROM T WHERE F = '25/12/2020' OR G = '25/12/2020'",
                  "SELECT * FROM T WHERE F = TO_DATE('25/12/2020','DD/MM/YYYY') OR G = "
                  "TO_DATE('25/12/2020','DD/MM/YYYY')"},
        // The empty text is null in Oracle, but only after WHERE.
        CasoTexto{
            "SELECT CASE WHEN A = '' THEN 1 END FROM T WHERE NOMBRE = '' AND B=''",
            "SELECT CASE WHEN A = '' THEN 1 END FROM T WHERE NOMBRE  IS NULL  AND B IS NULL "}));

TEST(Oracle, TopSinNadaTrasLaCantidadYApostrofesImparesSonArgumentosInvalidos) {
  EXPECT_EQ(NumeroDeError([] { TraduceOracle("SELECT TOP 5"); }), 5);
  EXPECT_EQ(NumeroDeError([] { TraduceOracle("SELECT * FROM T WHERE A = 'x"); }), 5);
  EXPECT_EQ(NumeroDeError([] { AdaptaOracle("Select TOP 1 CODIGO from T"); }), 5);
}

TEST(Oracle, ElRegistroDeAccesosUsaLaFormaCorta) {
  EXPECT_EQ(AdaptaOracle("Select TOP 1 * from Control_Acceso  with(nolock) "),
            "Select  *  from Control_Acceso  with(nolock)  WHERE ROWNUM <=  1 ");
  EXPECT_EQ(AdaptaOracle("select codigo from T"), "select codigo from T");
  EXPECT_EQ(AdaptaOracle("Len"), "LENGTH");
}

TEST(Oracle, ReconoceLaConexionPorSuTexto) {
  EXPECT_TRUE(EsTextoOracle("Provider=OraOLEDB.Oracle.1;Data Source=X;"));
  EXPECT_FALSE(EsTextoOracle("PROVIDER=SQLOLEDB;Server=S;"));
}

// The statements a prepared script is cut into.
std::vector<std::string> Sentencias(const std::string& script) {
  std::string s = PreparaScriptOracle(script);
  std::vector<std::string> out;
  size_t inicio, fin;
  while (ProximaSentenciaOracle(s, inicio, fin)) {
    std::string una = Recorta(s.substr(inicio, fin - inicio));
    out.push_back(DescartaSentenciaNoOracle(una));
    s = s.substr(fin);
  }
  return out;
}

TEST(Oracle, UnScriptSeCortaEnSentenciasYTransacciones) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Sentencias("BEGIN TRANSACTION \r\r\rINSERT INTO A VALUES (1)\r\nINSERT INTO B "
                       "SELECT * FROM C\rCOMMIT TRANSACTION"),
            (V{"SET TRANSACTION", "INSERT INTO A VALUES (1)", "INSERT INTO B SELECT * FROM C",
               "COMMIT"}));
  // Text before the first keyword never runs.
  EXPECT_EQ(Sentencias("SET NOCOUNT ON\r\nDECLARE @X INT\r\nUPDATE T SET A = 1\r\nGO\r\n"),
            (V{"UPDATE T SET A = 1"}));
  // An IF NOT EXISTS block is dropped up to the next keyword; ROLLBACK TRANS too is mapped.
  EXPECT_EQ(Sentencias("IF NOT EXISTS (SELECT * FROM T) DELETE FROM T ROLLBACK TRANS"),
            (V{"", "DELETE FROM T", "ROLLBACK"}));
  EXPECT_TRUE(Sentencias("SELECT 1").empty());
}

struct CasoSinonimo {
  const char* entrada;
  bool esAdmin;
  bool confidencialidad;
  const char* programa;
  const char* esperado;
};

class Sinonimos : public ::testing::TestWithParam<CasoSinonimo> {};

TEST_P(Sinonimos, RedirigeLasReferencias) {
  const CasoSinonimo& c = GetParam();
  EXPECT_EQ(AplicaSinonimos(c.entrada, c.esAdmin, c.confidencialidad, c.programa), c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Textos, Sinonimos,
    ::testing::Values(
        // An administrator only loses the markers.
        CasoSinonimo{"select * from @ADMIN_MA_CUENTAS a, MA_CUENTAS b where 1=1", true, false,
                     "pdv", "select * from MA_CUENTAS a, MA_CUENTAS b where 1=1"},
        // Another user: the marked reference stays on the base table.
        CasoSinonimo{"select CODIGO from ma_cuentas where X in (select C from @Admin_MA_CUENTAS )",
                     false, false, "pdv",
                     "select CODIGO from SS_MA_CUENTAS where X in (select C from MA_CUENTAS )"},
        // Every form of reference, and the ones that are not redirected.
        CasoSinonimo{
            "SELECT MA_CUENTAS.A,(MA_CUENTAS.B),{MA_CUENTAS.C} FROM (MA_CUENTAS ,MA_CUENTAS.D "
            "dbo.MA_CUENTAS , MA_CUENTAS,MA_CUENTAS",
            false, false, "pdv",
            "SELECT SS_MA_CUENTAS.A,(SS_MA_CUENTAS.B),{SS_MA_CUENTAS.C} FROM (SS_MA_CUENTAS "
            ",SS_MA_CUENTAS.D dbo.MA_CUENTAS , MA_CUENTAS,MA_CUENTAS"},
        CasoSinonimo{"DELETE AC_CUENTASDIARIO_CCOSTO WHERE X IN (SELECT X FROM AC_CUENTASDIARIO )",
                     false, false, "pdv",
                     "DELETE SS_AC_CUENTAS_DIARIO_CCOSTO WHERE X IN (SELECT X FROM "
                     "SS_AC_CUENTASDIARIO )"},
        // MV_ASIENTOS keeps every base table while confidentiality is off...
        CasoSinonimo{"SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1", false, false, "pdv",
                     "SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1"},
        // ... and is redirected with the others when it is on.
        CasoSinonimo{"SELECT * FROM MV_ASIENTOS A JOIN MA_CUENTAS C ON 1=1", false, true, "pdv",
                     "SELECT * FROM SS_MV_ASIENTOS A JOIN SS_MA_CUENTAS C ON 1=1"},
        // The stock programs read deposits, two others families, on the base tables.
        CasoSinonimo{"SELECT * FROM V_TA_DEPOSITO D, V_TA_FAMILIAS F, V_TA_CAJAS C", false, false,
                     "fichastock",
                     "SELECT * FROM V_TA_DEPOSITO D, SS_V_TA_FAMILIAS F, SS_V_TA_CAJAS C"},
        CasoSinonimo{"SELECT * FROM V_TA_DEPOSITO D, V_TA_FAMILIAS F", false, false,
                     "ListasPrecios", "SELECT * FROM SS_V_TA_DEPOSITO D, V_TA_FAMILIAS F"}));

TEST(TextoSql, ElNumeroDeUnValorSeLeeComoLoLeiaVal) {
  struct {
    const char* texto;
    double valor;
    const char* sql;
  } casos[] = {{"12abc", 12, "12"}, {"abc", 0, "0"},       {" 1 2\t3\n", 123, "123"},
               {" - 3", -3, "-3"},  {"1.5.6", 1.5, "1.5"}, {"1e3", 1000, "1000"},
               {"1,5", 1, "1"},     {"", 0, "0"},          {"+.25x", 0.25, "0.25"},
               {"7E", 7, "7"}};
  for (const auto& c : casos) {
    EXPECT_DOUBLE_EQ(ValorNumerico(c.texto), c.valor) << c.texto;
    EXPECT_EQ(TextoNumeroSql(ValorNumerico(c.texto)), c.sql) << c.texto;
  }
}

TEST(TextoSql, BuscaYReemplazaSinImportarMayusculas) {
  EXPECT_EQ(PosSinCaso("Begin Transaction", "TRANS"), 6u);
  // The first character is looked for in both cases, and a false start in one
  // case does not hide a match in the other.
  constexpr size_t no = std::string_view::npos;
  const struct {
    std::string_view texto, buscado;
    size_t desde, pos;
  } casos[] = {{"tTrans", "TRANS", 0, 1},      {"Ttrans", "trans", 0, 1},
               {"abc", "ABC", 0, 0},           {"xxABC", "abc", 0, 2},
               {"abcabc", "ABC", 1, 3},        {"abc", "abc", 3, no},
               {"abc", "abcd", 0, no},         {"", "a", 0, no},
               {"a1b2_1b", "_1B", 0, 4},       {"ab", "", 0, no},
               {"ñandú ÑANDÚ", "ÑANDÚ", 0, 8}, {"tttx", "TTX", 0, 1}};
  for (const auto& c : casos)
    EXPECT_EQ(PosSinCaso(c.texto, c.buscado, c.desde), c.pos) << c.texto << " / " << c.buscado;
  EXPECT_EQ(ReemplazaSinCaso("a @admin_T, @ADMIN_U", "@Admin_", ""), "a T, U");
  EXPECT_EQ(Recorta("  x y  "), "x y");
}

}  // namespace
