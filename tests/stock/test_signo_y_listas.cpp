// The stock and book sign of a voucher type, the lot and series lists of a
// line, and the automatic lot.
#include <gtest/gtest.h>

#include "tests/stock/stock_prueba.h"

namespace prueba {
namespace {

class Signo : public PruebaStock {
 protected:
  // A voucher type of its own, with the columns that decide its signs.
  void Tipo(const std::string& codigo, const std::string& es, const std::string& signo,
            const std::string& sistema, const std::string& debeHaber) {
    Ejecutar("DELETE FROM V_TA_CPTE WHERE CODIGO = " + DB_Dll::SQLValue(codigo));
    Ejecutar("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Sistema, ES, Signo, DebeHaber) VALUES (" +
             DB_Dll::SQLValue(codigo) + ", 1, " + DB_Dll::SQLValue(sistema) + ", " +
             (es.empty() ? "NULL" : DB_Dll::SQLValue(es)) + ", " +
             (signo.empty() ? "NULL" : signo) + ", " + DB_Dll::SQLValue(debeHaber) + ")");
  }
};

struct CasoSigno {
  const char* tc;
  const char* es;
  const char* signo;
  const char* sistema;
  const char* debeHaber;
  int stock;
  int libro;
};

TEST_F(Signo, PorColumnasYListasDeTipos) {
  const CasoSigno casos[] = {
      // ND: stock minus list; book +1 whatever Signo holds.
      {"ND", "", "-1", "TRAKOS", "D", -1, 1},
      // "e" is an entry: the comparison ignores case.
      {"XE", "e", "", "STOCK", "", 1, 1},
      // FC in the book-plus list wins over a stored -1.
      {"FC", "", "-1", "TRAKOS", "D", -1, 1},
      // NC: -1 for the book only while Signo is Null.
      {"NC", "", "", "TRAKOS", "H", 1, -1},
      {"NCX", "", "1", "TRAKOS", "H", 1, 1},
      // No list: the side of the business decides.
      {"DV", "", "", "Trakos", "H", 1, -1},
      {"DD", "", "", "Trakos", "D", 1, 1},
      {"CD", "", "", "Compras", "D", 1, -1},
      // A stored Signo of 0, and a type with no direction (an order), give +1.
      {"S0", "", "0", "TRAKOS", "", 1, 1},
      {"NP", "", "", "TRAKOS", "", 1, 1},
      {"RM", "", "", "TRAKOS", "", -1, 1},
      {"XS", "S", "", "STOCK", "", -1, 1},
  };
  for (const CasoSigno& c : casos) {
    SCOPED_TRACE(c.tc);
    Tipo(c.tc, c.es, c.signo, c.sistema, c.debeHaber);
    ClsCmnCptes cmn;
    EXPECT_EQ(cmn.ObtieneSignoComprobante(c.tc, false), c.stock);
    EXPECT_EQ(cmn.ObtieneSignoComprobante(c.tc, true), c.libro);
  }
  ClsCmnCptes cmn;
  cmn.DebitoProveedor = true;
  EXPECT_EQ(cmn.ObtieneSignoComprobante("ND", true), -1);
}

TEST_F(Signo, CodigoConBlancoEncuentraLaFilaPeroNingunaLista) {
  Tipo("FC", "", "", "TRAKOS", "");
  ClsCmnCptes cmn;
  // "FC " finds the row of FC but is in no list: no direction, so +1.
  EXPECT_EQ(cmn.ObtieneSignoComprobante("FC ", false), 1);
  EXPECT_EQ(cmn.ObtieneSignoComprobante("FC", false), -1);
}

TEST_F(Signo, TipoInexistenteAvisaYDaCero) {
  operador.Responde(msg::OK, "no existe en la tabla de comprobantes");
  ClsCmnCptes cmn;
  EXPECT_EQ(cmn.ObtieneSignoComprobante("ZZ", false), 0);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador!!!");
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Signo, FilasSpnlDeUnComprobante) {
  ClsCmnCptes cmn;
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) VALUES "
      "('FC', '000100000009X', 'OP', '000100000001X')");
  EXPECT_FALSE(cmn.TieneSPNL("OP", "000100000001X"));
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, TC_ORIGEN, IDCOMPROBANTE_ORIGEN) VALUES "
      "('SPNL', '000100000002X', 'OP', '000100000001X')");
  EXPECT_TRUE(cmn.TieneSPNL("OP", "000100000001X"));
}

TEST(ListasLotes, ElementosCuentasYPosiciones) {
  EXPECT_EQ(ClsCmnCptes::ExtraeSerieLote("|A|B|", 1), "A");
  // An element after the last bar of a longer list is never picked.
  EXPECT_EQ(ClsCmnCptes::ExtraeSerieLote(" A | B ", 2), "");
  EXPECT_EQ(ClsCmnCptes::ExtraeSerieLote("UNO", 1), "UNO");
  EXPECT_EQ(ClsCmnCptes::ExtraeSerieLote("A|B|", 3), "");
  EXPECT_EQ(ClsCmnCptes::ExtraeSerieLote("", 1), "");
  EXPECT_EQ(ClsCmnCptes::DescomponeSerieLote("|A|B|"), (std::vector<std::string>{"A", "B", ""}));

  EXPECT_EQ(ClsCmnCptes::Cuenta_Series_Lotes("S1|S2|S3", "L1", true), 3);
  // Distinct (series, lot) pairs, case aside, blank pairs left out.
  EXPECT_EQ(ClsCmnCptes::Cuenta_Series_Lotes("s1|S1||S2", "L1|l1||L1", false), 2);
  EXPECT_EQ(ClsCmnCptes::Cuenta_Series_Lotes("", "A|B|A", false), 2);

  EXPECT_EQ(ClsCmnCptes::Busca_Lotes_Series("A|B|", "b"), 2);
  EXPECT_EQ(ClsCmnCptes::Busca_Lotes_Series("A|B|", "C"), 3);
  EXPECT_EQ(ClsCmnCptes::Busca_Lotes_Series("|A|B|", "A"), 1);
  EXPECT_EQ(ClsCmnCptes::Busca_Lotes_Series("", "A"), 0);
  EXPECT_EQ(ClsCmnCptes::Busca_Lotes_Series("A", "A"), 0);
  // An element found before the unclosed last one needs no cut of it.
  EXPECT_EQ(ClsCmnCptes::Busca_Lotes_Series("A|B", "a"), 1);
}

// Reaching a last element without its closing bar is an error in the
// routine's box: ignore passes over it (not found), leaving gives 0.
TEST_F(Signo, ListaSinBarraFinalEsError) {
  operador.Responde(msg::Ignore);
  EXPECT_EQ(ClsCmnCptes::Busca_Lotes_Series("A|B", "B"), 3);
  operador.Responde(msg::Abort);
  EXPECT_EQ(ClsCmnCptes::Busca_Lotes_Series("A|B", "Z"), 0);
  EXPECT_TRUE(operador.SinPendientes());
  ASSERT_EQ(operador.Mostrados().size(), 2u);
  EXPECT_NE(operador.Ultimo().titulo.find("Cuenta_Series_Lotes"), std::string::npos)
      << operador.Ultimo().titulo;
}

TEST_F(Signo, LoteAutomaticoSiguienteAlMayorNumerico) {
  ClsCmnCptes cmn;
  EXPECT_EQ(cmn.ObtieneLoteAutomatico(), "1");
  StockInicial("1", "   1", "5", Art("9"));  // lots fitted as codes
  StockInicial("1", "   1", "5", Art("12"));
  StockInicial("1", "   1", "5", "ZZ-LOTE");
  EXPECT_EQ(cmn.ObtieneLoteAutomatico(), "13");
}

}  // namespace
}  // namespace prueba
