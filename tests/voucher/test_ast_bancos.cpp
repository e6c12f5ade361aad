// The chart-of-accounts level layout, bank accounts under their title
// accounts, cheques in portfolio and issued, and chequebook ranges.
#include <gtest/gtest.h>

#include "data/recordset.h"
#include "tests/voucher/ast_prueba.h"
#include "voucher/ast.h"

namespace {

class PlanDeCuentas : public prueba::PruebaAst {
 protected:
  void Niveles(std::initializer_list<const char*> digitos) {
    const char* claves[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                            "Digitos_SubRubro", "Digitos_Cuenta",      "Digitos_SubCuenta"};
    size_t i = 0;
    for (const char* d : digitos) {
      if (d) {
        Ajuste(claves[i], d);
      } else {
        SinAjuste(claves[i]);
      }
      ++i;
    }
  }
  static std::vector<int> Anchos() {
    ast::CargaDigitosPlanCuentas();
    return {ast::gDigitosCapitulo, ast::gDigitosSubCapitulo, ast::gDigitosRubro,
            ast::gDigitosSubRubro, ast::gDigitosCuenta,      ast::gDigitosSubCuenta,
            ast::gDigitosTotal};
  }
  static std::vector<int> Fines() {
    ast::CargaNivelesPlanCuentas();
    return {ast::gFinCapitulo, ast::gFinSubCapitulo, ast::gFinRubro,
            ast::gFinSubRubro, ast::gFinCuenta,      ast::gFinSubCuenta};
  }
};

TEST_F(PlanDeCuentas, AnchosYFinesDeLosNiveles) {
  Niveles({"1", "1", "2", "2", "3", "3"});
  EXPECT_EQ(Anchos(), (std::vector<int>{1, 1, 2, 2, 3, 3, 12}));
  EXPECT_EQ(Fines(), (std::vector<int>{1, 2, 4, 6, 9, 12}));
  // A missing level has no width; its end is the end of the level above.
  Niveles({"1", "1", "2", nullptr, "3", "3"});
  EXPECT_EQ(Anchos(), (std::vector<int>{1, 1, 2, 0, 3, 3, 10}));
  EXPECT_EQ(Fines(), (std::vector<int>{1, 2, 4, 4, 7, 10}));
  // Halves go to the even neighbour; a text without a number is 0.
  Niveles({"2.5", "3.5", "dos", "2 digitos", "", "0"});
  EXPECT_EQ(Anchos(), (std::vector<int>{2, 4, 0, 2, 0, 0, 8}));
  EXPECT_EQ(Fines(), (std::vector<int>{2, 6, 6, 8, 8, 8}));
}

class Bancos : public PlanDeCuentas {
 protected:
  void SetUp() override {
    PlanDeCuentas::SetUp();
    Niveles({"1", "1", "2", "2", "3", "3"});  // the bank title 1107 ends level 3
  }
};

TEST_F(Bancos, CuentaDelBancoPorChequeraOArmadaDelTitulo) {
  EXPECT_EQ(ast::ObtieneCuentaBanco("1", false, false), "110701");  // its chequebook
  EXPECT_EQ(ast::ObtieneCuentaBanco("1", true, false), "110801");
  EXPECT_EQ(ast::ObtieneCuentaBanco("11", false, false), "110711");  // built from the title
  EXPECT_EQ(ast::ObtieneCuentaBanco("11", true, false), "110811");
  EXPECT_EQ(ast::ObtieneCuentaBanco("123", false, false), "1107123");  // all its digits
  // Given an account: itself when a chequebook names it, else nothing.
  EXPECT_EQ(ast::ObtieneCuentaBanco("110807", false, true), "110807");
  EXPECT_EQ(ast::ObtieneCuentaBanco("110799", false, false), "");
  // The account is looked up as given: a blank before it names no
  // chequebook; blanks after it compare as the database compares texts.
  EXPECT_EQ(ast::ObtieneCuentaBanco(" 110807", false, true), "");
  EXPECT_EQ(ast::ObtieneCuentaBanco("110807 ", false, true), "110807 ");
  // A title that ends no level is told; the id then goes unpadded.
  Ajuste("TituloBancos", "11077");
  operador.Responde(msg::OK,
                    "Incoherencia en la configuracion del Total de Digitos del Plan de Cuentas!");
  EXPECT_EQ(ast::ObtieneCuentaBanco("9", false, false), "110779");
  EXPECT_EQ(operador.Ultimo().titulo, "Atención");
  // The title goes into the account as the settings reader gives it, blanks and all.
  Ajuste("TituloBancos", "110 ");
  EXPECT_EQ(ast::ObtieneCuentaBanco("11", false, false), "110 11");
  // Without a title every value is an account.
  SinAjuste("TituloBancos");
  EXPECT_EQ(ast::ObtieneCuentaBanco("1", false, false), "");
}

TEST_F(Bancos, BancoDeUnaCuenta) {
  EXPECT_EQ(ast::ObtieneIdBancoDeCuenta("110707"), "   7");
  EXPECT_EQ(ast::ObtieneIdBancoDeCuenta("110801", "NOENVIADA", false), "   1");
  EXPECT_EQ(ast::ObtieneIdBancoDeCuenta("119999"), "119999");
  EXPECT_EQ(ast::ObtieneIdBancoDeCuenta("1"), "1");  // shorter than a bank part
  // The account is looked up as given: one with blanks around it names no chequebook.
  EXPECT_EQ(ast::ObtieneIdBancoDeCuenta(" 110707 "), " 110707 ");
}

TEST_F(Bancos, ChequesEnCarteraPorBancoClaveEImporte) {
  Recordset rs;
  ASSERT_TRUE(ast::BuscaChequeEnCartera("11", " 0001-00012345 ", rs, TipoImporte()));
  EXPECT_EQ(rs("Importe").Value().ComoImporte(), TipoImporte(5000));
  EXPECT_FALSE(ast::BuscaChequeEnCartera("7", "0001-00012345", rs, TipoImporte()));
  // Three cheques share the key: the amount picks one, else the first.
  for (const char* importe : {"700", "900"})
    LineaDeAsiento("CB", "0001", std::string("0000070") + importe[0], "X", 1, "1102", "D", importe,
                   3, {{"IdBanco", "  11"}, {"NROCOMPROBANTEBANCARIO", "0001-00012345"}});
  ASSERT_TRUE(ast::BuscaChequeEnCartera("11", "0001-00012345", rs, TipoImporte(900)));
  EXPECT_EQ(rs("Importe").Value().ComoImporte(), TipoImporte(900));
  ASSERT_TRUE(ast::BuscaChequeEnCartera("11", "0001-00012345", rs, TipoImporte(800)));
  EXPECT_EQ(rs.AbsolutePosition(), 1);
  // A cheque passed on (a credit line on the account) is no longer in portfolio.
  LineaDeAsiento("PG", "0001", "00000001", "X", 1, "1102", "H", "5000", 4,
                 {{"IdBanco", "  11"}, {"NROCOMPROBANTEBANCARIO", "0001-00012345"}});
  EXPECT_FALSE(ast::BuscaChequeEnCartera("11", "0001-00012345", rs, TipoImporte()));
}

TEST_F(Bancos, ChequePropioYaFirmado) {
  LineaDeAsiento("PG", "0001", "00000002", "X", 1, "110701", "H", "1500", 5,
                 {{"ChPropio", 1}, {"IdBanco", "   1"}, {"NROCOMPROBANTEBANCARIO", "A-15"}});
  EXPECT_TRUE(ast::ExisteChequeFirmado(" 110701 ", "A-15"));
  EXPECT_FALSE(ast::ExisteChequeFirmado("110701", "A-16"));
  EXPECT_FALSE(ast::ExisteChequeFirmado("110707", "A-15"));
}

TEST_F(Bancos, NumeroDentroDeLasChequerasHabilitadas) {
  for (double n : {1.0, 50.0, 51.0, 75.0, 100.0})
    EXPECT_TRUE(ast::ValidaNroChequera("1", "A", n, true)) << n;
  EXPECT_FALSE(ast::ValidaNroChequera("1", "A", 120, false));  // silently
  operador.Responde(msg::OK, "Rangos Habilitados: \r\nSerie: A Desde: 51 Hasta: 100");
  EXPECT_FALSE(ast::ValidaNroChequera("1", "A", 120, true));
  EXPECT_EQ(operador.Ultimo().titulo, "Atención!");
  // A series without chequebooks shows the bank's, the last read first, whatever the flag.
  operador.Responde(msg::OK,
                    "Chequeras Habilitadas:\r\nSerie: A Desde: 51 Hasta: 100\r\n"
                    "Serie: A Desde: 1 Hasta: 50\r\n");
  EXPECT_FALSE(ast::ValidaNroChequera("1", "Z", 10, false));
  operador.Responde(msg::OK, "No hay Chequeras Habilitadas ");
  EXPECT_FALSE(ast::ValidaNroChequera("11", "A", 10, false));
}

}  // namespace
