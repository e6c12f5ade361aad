// The condition language of the report engine: the record selections the
// print run writes become SQL with every literal quoted by the data layer,
// and the conditions of report definitions are evaluated against a row.
#include <gtest/gtest.h>

#include <map>

#include "platform/error_info.h"
#include "print/formula_reporte.h"

namespace {

// Columns as "<TABLE>.[<column>]" so the tests read the SQL plainly.
std::string Columna(const FormulaReporte::Columna& c) {
  if (c.Tabla == "X") throw ErrorEjecucion(1, "tabla desconocida");
  return c.Tabla + ".[" + c.Nombre + "]";
}

struct CasoSql {
  const char* formula;
  const char* sql;
};

class FormulaASql : public ::testing::TestWithParam<CasoSql> {};

TEST_P(FormulaASql, EscribeLaCondicion) {
  const FormulaReporte f = FormulaReporte::Analiza(GetParam().formula);
  EXPECT_EQ(f.ComoSql(Columna, [](const std::string& n) { return Variant("valor de " + n); }),
            GetParam().sql);
}

INSTANTIATE_TEST_SUITE_P(
    Selecciones, FormulaASql,
    ::testing::Values(
        CasoSql{"", ""}, CasoSql{"   ", ""},
        // The sales voucher's selection, leading blank and all.
        CasoSql{" {V_MV_CPTE.TC} = 'FC' AND {V_MV_CPTE.IDCOMPROBANTE} = '000100000123A' AND "
                "{V_MV_CPTE.IDCOMPLEMENTO} = 0 AND {Aux_MV_CPte.USUARIO} = 'CAJA1|ana'",
                "(((V_MV_CPTE.[TC] = 'FC' AND V_MV_CPTE.[IDCOMPROBANTE] = '000100000123A') AND "
                "V_MV_CPTE.[IDCOMPLEMENTO] = 0) AND Aux_MV_CPte.[USUARIO] = 'CAJA1|ana')"},
        CasoSql{"{C_MV_CPTE.CUENTA}= 'P1' AND {C_MV_CPTE.TC} = 'FCC'",
                "(C_MV_CPTE.[CUENTA] = 'P1' AND C_MV_CPTE.[TC] = 'FCC')"},
        CasoSql{"({v_mv_cpte.tc} = 'OT') and ({V_MV_CPTE.IDCOMPROBANTE} = '000100000001X' )",
                "(v_mv_cpte.[tc] = 'OT' AND V_MV_CPTE.[IDCOMPROBANTE] = '000100000001X')"},
        // The kitchen station's article condition.
        CasoSql{"{V_MV_CPTE.TC} = 'NP' and ( {AUX_MV_CPTE.IDARTICULO}='A'  or  "
                "{AUX_MV_CPTE.IDARTICULO}='B' ) ",
                "(V_MV_CPTE.[TC] = 'NP' AND (AUX_MV_CPTE.[IDARTICULO] = 'A' OR "
                "AUX_MV_CPTE.[IDARTICULO] = 'B'))"},
        // Column names with blanks and dashes; numbers; other operators.
        CasoSql{"{MV_ASIENTOS.NUMERO ASIENTO} >= 12 AND {MV_ASIENTOS.DEBE-HABER} <> 'D'",
                "(MV_ASIENTOS.[NUMERO ASIENTO] >= 12 AND MV_ASIENTOS.[DEBE-HABER] <> 'D')"},
        CasoSql{"NOT {T.A} < 1.5 OR ISNULL({T.B})", "(NOT (T.[A] < 1.5) OR T.[B] IS NULL)"},
        // Beyond what an amount holds: still written, never an overflow.
        CasoSql{"{T.A} = 9999999999999999999999", "T.[A] = 1e+22"},
        CasoSql{"{T.A} < 123456789012345.5", "T.[A] < 123456789012345.5"},
        // A doubled quote is one quote of the value, written back doubled:
        // the value cannot close the literal.
        CasoSql{"{T.N} = 'O''Brien'' OR 1=1 --'", "T.[N] = 'O''Brien'' OR 1=1 --'"},
        CasoSql{"{T.N} = \"dos \"\"x\"\" y 'uno'\"", "T.[N] = 'dos \"x\" y ''uno'''"},
        CasoSql{"{T.F} = #15/03/2024#", "T.[F] = '2024-03-15 00:00:00'"},
        CasoSql{"{T.N} = {@Empresa}", "T.[N] = 'valor de Empresa'"},
        CasoSql{"{T.Flag}", "T.[Flag] <> 0"}));

TEST(FormulaInvalida, SeRechazaConSuTexto) {
  for (const char* texto :
       {"{V_MV_CPTE.TC} = 'FC", "{V_MV_CPTE.TC = 'FC'", "{TC} = 'FC'", "({T.A} = 1", "{T.A} = 1)",
        "{T.A} = 1 AND", "{T.A] ; DROP TABLE x} = 1", "{T.A} = 1 ; DELETE FROM T", "{T.A} == 1",
        "{T.A} = #31/02/2024#"}) {
    try {
      FormulaReporte::Analiza(texto);
      ADD_FAILURE() << texto;
    } catch (const ErrorEjecucion& e) {
      EXPECT_EQ(e.Info().Number, FormulaReporte::kErrorFormula) << texto;
      EXPECT_NE(e.Info().Description.find("Fórmula inválida"), std::string::npos) << texto;
    }
  }
}

// Hostile formulas are refused as invalid, never crash the parser, the SQL
// writer or the evaluation: deep nesting, long chains, numbers beyond a
// double, and values where a condition goes (one rule for parsing and SQL).
TEST(FormulaInvalida, LoQueNoSePuedeEscribirNiEvaluarSeRechazaAlLeer) {
  const auto repite = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  const std::string hostiles[] = {
      repite("(", 30000) + "{T.A} = 1" + repite(")", 30000),
      repite("NOT ", 100000) + "{T.A} = 1",
      "{T.A} = 1" + repite(" AND {T.A} = 1", 100000),
      repite("ISNULL(", 30000) + "{T.A}" + repite(")", 30000),
      "{T.A} = 1" + std::string(308, '0'),
      "{T.A} = " + std::string(309, '9'),
      "0",
      "'texto'",
      "#15/03/2024#",
      "{T.A} AND 0",
      "NOT 'x'",
      "({T.A} = 1) = ({T.B} = 2)",
  };
  for (const std::string& texto : hostiles) {
    SCOPED_TRACE(texto.substr(0, 40));
    try {
      FormulaReporte::Analiza(texto);
      ADD_FAILURE() << "aceptada";
    } catch (const ErrorEjecucion& e) {
      EXPECT_EQ(e.Info().Number, FormulaReporte::kErrorFormula);
      EXPECT_NE(e.Info().Description.find("Fórmula inválida"), std::string::npos);
      EXPECT_LT(e.Info().Description.size(), 400u) << "the formula is quoted by its head";
    }
  }
  // Within the bound: written and evaluated alike.
  const FormulaReporte f = FormulaReporte::Analiza(
      repite("(", 150) + "{T.A} = 1" + repite(")", 150) + repite(" AND {T.A} = 1", 150));
  EXPECT_FALSE(f.ComoSql(Columna, nullptr).empty());
  FormulaReporte::Contexto c;
  c.Campo = [](const FormulaReporte::Columna&) { return Variant(1.0); };
  EXPECT_TRUE(f.Cumple(c));
  // A named formula alone is a condition for both.
  const FormulaReporte g = FormulaReporte::Analiza("{@Discrimina}");
  EXPECT_EQ(g.ComoSql(Columna, [](const std::string&) { return Variant("SI"); }), "1 = 1");
}

TEST(FormulaInvalida, UnaTablaQueElLlamadorNoConoceNoLlegaAlSql) {
  const FormulaReporte f = FormulaReporte::Analiza("{T.A} = 1 AND {X.B} = 2");
  EXPECT_THROW(f.ComoSql(Columna, nullptr), ErrorEjecucion);
}

struct CasoFila {
  const char* condicion;
  bool cumple;
};

class CondicionEnFila : public ::testing::TestWithParam<CasoFila> {};

TEST_P(CondicionEnFila, SeEvaluaComoLaBase) {
  const std::map<std::string, Variant> fila = {{"TIPO", Variant("IN")},
                                               {"COLUMNA8", Variant("   ")},
                                               {"CANTIDAD", Variant(2.5)},
                                               {"TEXTO", Variant("12")},
                                               {"NULO", Variant::Nulo()},
                                               {"LOGO", Variant("iz")},
                                               {"FECHA", Variant(Fecha(2024, 3, 15))}};
  FormulaReporte::Contexto c;
  c.Campo = [&](const FormulaReporte::Columna& col) {
    auto it = fila.find(col.Nombre);
    return it == fila.end() ? Variant() : it->second;
  };
  c.Formula = [](const std::string& n) { return n == "DiscriminaIVA" ? Variant("SI") : Variant(); };
  EXPECT_EQ(FormulaReporte::Analiza(GetParam().condicion).Cumple(c), GetParam().cumple)
      << GetParam().condicion;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CondicionEnFila,
    ::testing::Values(CasoFila{"", true}, CasoFila{"{A.TIPO} = 'IN'", true},
                      CasoFila{"{A.TIPO} = 'in  '", true},  // case and trailing blanks ignored
                      CasoFila{"{A.TIPO} = 'TA'", false}, CasoFila{"{A.COLUMNA8} = ''", true},
                      CasoFila{"{A.CANTIDAD} > 2", true}, CasoFila{"{A.CANTIDAD} >= '2,5'", true},
                      CasoFila{"{A.TEXTO} = 12", true}, CasoFila{"{A.TEXTO} < 9", false},
                      CasoFila{"{A.NULO} = ''", false}, CasoFila{"{A.NULO} <> ''", false},
                      CasoFila{"ISNULL({A.NULO})", true}, CasoFila{"ISNULL({A.NINGUNA})", true},
                      CasoFila{"{A.LOGO} = 'IZ' AND {@DiscriminaIVA} = 'SI'", true},
                      CasoFila{"{@OTRA} = ''", false}, CasoFila{"NOT ({A.TIPO} = 'IN')", false},
                      CasoFila{"{A.FECHA} = #15/03/2024#", true},
                      CasoFila{"{A.FECHA} < #01/01/2024#", false}));

// The computed fields of a form: a calculation over the row's values, texts
// read as the numbers they write, a blank value as 0; products before sums,
// parentheses first; a division by zero gives no value.
struct CasoCuenta {
  const char* formula;
  double valor;  // -1: no value (Null)
};

class CuentaEnFila : public ::testing::TestWithParam<CasoCuenta> {};

TEST_P(CuentaEnFila, DaSuValor) {
  const std::map<std::string, Variant> fila = {
      {"CANTIDAD", Variant("3")}, {"PRECIO", Variant("33,33")}, {"DTO", Variant("10")},
      {"SINDTO", Variant("")},    {"MEDIO", Variant("1.5")},    {"NUMERO", Variant(4.0)}};
  FormulaReporte::Contexto c;
  c.Campo = [&](const FormulaReporte::Columna& col) {
    auto it = fila.find(col.Nombre);
    return it == fila.end() ? Variant() : it->second;
  };
  const Variant v = FormulaReporte::AnalizaValor(GetParam().formula).Valor(c);
  if (GetParam().valor < 0) {
    EXPECT_TRUE(v.IsNull() || v.IsEmpty()) << GetParam().formula;
    return;
  }
  ASSERT_TRUE(v.EsNumero()) << GetParam().formula;
  EXPECT_NEAR(v.ComoDoble(), GetParam().valor, 1e-9) << GetParam().formula;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CuentaEnFila,
    ::testing::Values(CasoCuenta{"{A.CANTIDAD} * {A.PRECIO} * (100 - {A.DTO}) / 100", 89.991},
                      CasoCuenta{"{A.CANTIDAD} * {A.PRECIO} * (100 - {A.SINDTO}) / 100", 99.99},
                      CasoCuenta{"{A.CANTIDAD} * {A.PRECIO} * (100 - {A.NINGUNA}) / 100", 99.99},
                      CasoCuenta{"{A.MEDIO} * {A.NUMERO}", 6}, CasoCuenta{"2 + 3 * 4", 14},
                      CasoCuenta{"(2 + 3) * 4", 20}, CasoCuenta{"10 - 4 - 3", 3},
                      CasoCuenta{"{A.DTO} -1", 9}, CasoCuenta{"{A.NUMERO} / 0", -1}));

// A calculation is a value, never a condition, and a condition is no value.
TEST(FormulaInvalida, UnaCuentaNoEsUnaCondicion) {
  for (const char* texto : {"{A.X} + 1", "2 * 3"})
    EXPECT_THROW(FormulaReporte::Analiza(texto), ErrorEjecucion) << texto;
  for (const char* texto : {"{A.X} = 1", "({A.X} = 1) + 2", "{A.X} *", "* 2"})
    EXPECT_THROW(FormulaReporte::AnalizaValor(texto), ErrorEjecucion) << texto;
  EXPECT_EQ(
      FormulaReporte::Analiza("{T.A} + 1 > {T.B} * 2")
          .ComoSql([](const FormulaReporte::Columna& c) { return c.Tabla + "." + c.Nombre; }, {}),
      "(T.A + 1) > (T.B * 2)");
}

}  // namespace
