// Accounts of the accounting services: tax and discount accounts of sales
// and purchases (motive row, company row, settings), withholding accounts of
// receipts and payments, the customer line of an entry, and the kinds of
// payment-means accounts.
#include <gtest/gtest.h>

#include <string>

#include "tests/voucher/ast_prueba.h"
#include "voucher/ast.h"

namespace {

using prueba::Col;

class CuentasIva : public prueba::PruebaAst {
 protected:
  void SetUp() override {
    PruebaAst::SetUp();
    for (const char* t : {"Ta_CuentasIVA", "V_TA_INPUT_TRAKOS", "V_TA_INPUT_COMPRAS"})
      Ejecutar(std::string("DELETE FROM ") + t);
    for (const char* k : {"CuentaImpuestoInterno", "CuentaDesCuentosOtorgados",
                          "CuentaDesCuentosRecibidos", "CuentaDesCuentosObtenidos"})
      SinAjuste(k);
  }
  struct Ventas {
    std::string iva = "x", rec = "x", percIva = "x", percIB = "x", impInt = "x", dto = "x",
                itc = "x";
  };
  static Ventas DF(int16_t cond, const char* motivo) {
    Ventas v;
    ast::CuentaIVADF(cond, v.iva, v.rec, v.percIva, v.percIB, v.impInt, v.dto, motivo, v.itc);
    return v;
  }
  struct Compras {
    std::string iva = "x", iva2 = "x", impInt = "x", dto = "x", percIva = "x", percIB = "x",
                percGan = "x", itc = "x";
  };
  static Compras CF(int16_t cond, const char* motivo) {
    Compras c;
    ast::CuentaIVACF(cond, c.iva, c.iva2, c.impInt, c.dto, c.percIva, c.percIB, c.percGan, motivo,
                     c.itc);
    return c;
  }
  void Empresa(std::initializer_list<Col> columnas) { Fila("Ta_CuentasIVA", columnas); }
};

TEST_F(CuentasIva, VentasSinFilaDeEmpresaTodoVacioAunConAjustes) {
  Ajuste("CuentaImpuestoInterno", "2105");
  Ajuste("CuentaDesCuentosOtorgados", "4102");
  const Ventas v = DF(1, "");
  for (const std::string* s : {&v.iva, &v.rec, &v.percIva, &v.percIB, &v.impInt, &v.dto, &v.itc})
    EXPECT_EQ(*s, "");
}

TEST_F(CuentasIva, VentasMotivoPrimeroLuegoEmpresaYAjustes) {
  Empresa({{"DFI_IVARI", "2101"},
           {"DFI_IVARNI", "2102"},
           {"DFI_IVAREC", "2107"},
           {"DFI_IVARM", "2108"},
           {"V_DFI_PERCIVA", " "},
           {"DFI_RETPERC", "2103"},
           {"V_DFI_PERCIB", "2104"},
           {"V_DFI_DESCUENTO", Variant::Nulo()}});
  Fila("V_TA_INPUT_TRAKOS", {{"IDMOTIVOVTA", "   1"},
                             {"CONDIVA", "   2"},
                             {"DFI_IVARNI", "2199"},
                             {"V_DFI_IMPITC", "2111"}});
  Ajuste("CuentaImpuestoInterno", "2105");
  Ajuste("CuentaDesCuentosOtorgados", "  4102  ");
  // Condition 2 with its motive row: VAT from the motive, surcharge VAT from the company.
  Ventas v = DF(2, "1");
  EXPECT_EQ(v.iva, "2199");
  EXPECT_EQ(v.rec, "2107");
  EXPECT_EQ(v.percIva, "2103");  // the perception column is blank: the withholding one
  EXPECT_EQ(v.percIB, "2104");
  EXPECT_EQ(v.impInt, "2105");  // from the setting
  EXPECT_EQ(v.itc, "2111");     // the motive's fuel-tax account
  EXPECT_EQ(v.dto, "4102");     // the setting, trimmed
  // No motive row: the company's general VAT column wins over the condition's.
  v = DF(5, "9");
  EXPECT_EQ(v.iva, "2101");
  EXPECT_EQ(v.itc, "2105");  // the fuel tax falls back to the internal taxes
  Ejecutar("UPDATE Ta_CuentasIVA SET DFI_IVARI = NULL");
  EXPECT_EQ(DF(5, "").iva, "2108");
  EXPECT_EQ(DF(2, "").iva, "2102");
}

TEST_F(CuentasIva, AjusteAusenteEsCuentaVaciaNoUnBlanco) {
  Empresa({{"DFI_IVARI", "2101"}, {"CFI_IVARI", "1301"}});
  const Ventas v = DF(1, "");
  EXPECT_EQ(v.impInt, "");
  EXPECT_EQ(v.itc, "");
  EXPECT_EQ(v.dto, "");
  const Compras c = CF(1, "");
  EXPECT_EQ(c.impInt, "");
  EXPECT_EQ(c.itc, "");
  EXPECT_EQ(c.dto, "");
}

TEST_F(CuentasIva, ComprasLaCondicionEligeLaColumnaDeEmpresa) {
  Empresa({{"CFI_IVARI", "1301"},
           {"CFI_IVARI1", "1302"},
           {"CFI_IVARI2", "1303"},
           {"CFI_IVARI3", "1304"},
           {"C_CFI_PERCGAN", "1305"},
           {"C_CFI_DESCUENTO", "5101"}});
  Fila("V_TA_INPUT_COMPRAS",
       {{"IDMOTIVOCPRA", "   1"}, {"CONDIVA", "   2"}, {"CFI_IVARI", "1399"}, {"CFI_IVARNI", ""}});
  const struct {
    int16_t cond;
    const char* motivo;
    const char* iva;
    const char* iva2;
  } casos[] = {{1, "", "1301", ""}, {2, "1", "1399", "1302"}, {3, "", "1303", ""},
               {5, "", "1304", ""}, {6, "", "1303", ""},      {8, "", "1301", ""},
               {0, "", "1301", ""}};
  for (const auto& k : casos) {
    const Compras c = CF(k.cond, k.motivo);
    EXPECT_EQ(c.iva, k.iva) << k.cond;
    EXPECT_EQ(c.iva2, k.iva2) << k.cond;
    EXPECT_EQ(c.percGan, "1305");
    EXPECT_EQ(c.dto, "5101");
  }
  Ajuste("CuentaImpuestoInterno", "5201");
  const Compras c = CF(1, "");
  EXPECT_EQ(c.impInt, "5201");
  EXPECT_EQ(c.itc, "5201");
}

TEST_F(CuentasIva, RetencionesDeCobrosYPagos) {
  std::string iva = "x", ib = "x", gan = "x", dto = "x";
  ast::CuentasRetencionesCobroPago(iva, ib, gan, dto, true);
  EXPECT_EQ(iva + ib + gan + dto, "");  // no row and no setting: all empty

  Ajuste("CuentaDesCuentosObtenidos", "5101");
  Empresa({{"CB_RETIVA", "1201"},
           {"CB_RETGAN", ""},
           {"CFI_RETIGAN", "1202"},
           {"CB_RETIB", "1203"},
           {"CB_DESCUENTO", "   "},
           {"PG_RETIVA", ""},
           {"CFI_RETPERC", "2106"},
           {"PG_RETIB", "2107"},
           {"PG_DESCUENTO", "4103"}});
  ast::CuentasRetencionesCobroPago(iva, ib, gan, dto, true);
  EXPECT_EQ(iva, "1201");
  EXPECT_EQ(gan, "1202");
  EXPECT_EQ(ib, "1203");
  EXPECT_EQ(dto, "5101");  // only blanks: the setting
  ast::CuentasRetencionesCobroPago(iva, ib, gan, dto, false);
  EXPECT_EQ(iva, "2106");
  EXPECT_EQ(ib, "2107");
  EXPECT_EQ(dto, "4103");
}

TEST_F(CuentasIva, LineaDeClienteEnElAsiento) {
  LineaDeAsiento("FC", "0001", "00000009", "A", 1, "C0001", "D", "121", 1);
  LineaDeAsiento("FC", "0001", "00000009", "A", 2, "4101", "H", "121", 1);
  LineaDeAsiento("CJ", "0001", "00000001", "X", 1, "1101", "D", "10", 2);
  LineaDeAsiento("CJ", "0001", "00000001", "X", 2, "4101", "H", "10", 2);
  EXPECT_TRUE(ast::AsientoTieneCuentaCliente("FC", " 0001 ", "00000009", "A"));
  EXPECT_FALSE(ast::AsientoTieneCuentaCliente("CJ", "0001", "00000001", "X"));
  EXPECT_FALSE(ast::AsientoTieneCuentaCliente("FC", "0001", "00000010", "A"));
}

// ---- Payment means (the demo chart: EF cash, CH cheques, TJ cards, DB,
// RIVA/RGAN/RIB withholdings, CHBN an own-cheque bank account).

// The demo's accounts as shipped: whatever the buyer's VAT condition, with
// the sale's motive or without one, the sales VAT, the surcharge VAT and the
// perceptions are booked on the demo's liabilities (its chapter 2), never on
// the purchases' VAT credit (1301) or another asset; the surcharge VAT has an
// account of its own, apart from the 10,5 % sales VAT (2102).
class CuentasIvaDemo : public prueba::PruebaAst {};

TEST_F(CuentasIvaDemo, LasVentasNuncaVanAUnaCuentaDeActivo) {
  auto deVentas = [&](const std::string& cuenta, const std::string& que) {
    SCOPED_TRACE(que);
    ASSERT_FALSE(cuenta.empty()) << "no account";
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM MA_CUENTAS WHERE CODIGO = " + DB_Dll::SQLValue(cuenta))
                  .ComoEntero(),
              1)
        << cuenta << " is not in the chart";
    EXPECT_EQ(cuenta.substr(0, 1), "2") << cuenta << " is not a liability";
  };
  for (int16_t cond = 1; cond <= 6; ++cond)
    for (const char* motivo : {"1", ""}) {
      SCOPED_TRACE(std::string("condition ") + std::to_string(cond) + " motive '" + motivo + "'");
      std::string iva, rec, percIva, percIB, impInt, dto, itc;
      ast::CuentaIVADF(cond, iva, rec, percIva, percIB, impInt, dto, motivo, itc);
      deVentas(iva, "VAT");
      deVentas(percIva, "VAT perception");
      deVentas(percIB, "gross income perception");
      deVentas(rec, "surcharge VAT");
      EXPECT_NE(rec, iva) << "the surcharge shares the sales VAT account";
      EXPECT_NE(rec, "2102") << "the surcharge on the 10,5 % sales VAT account";
    }
  // The purchases keep their VAT credit.
  std::string iva, iva2, impInt, dto, percIva, percIB, percGan, itc;
  ast::CuentaIVACF(1, iva, iva2, impInt, dto, percIva, percIB, percGan, "", itc);
  EXPECT_EQ(iva, "1301");
}

class MediosDePago : public prueba::PruebaAst {};

TEST_F(MediosDePago, EfectivoIncluyeLasRetenciones) {
  const struct {
    const char* corto;
    const char* codigo;
    bool efectivo;
    const char* descripcion;
  } casos[] = {{"EF", "", true, "CAJA EFECTIVO"},
               {"RGAN", "", true, "RETENCIONES DE GANANCIAS SUFRIDAS"},
               {"", "1203", true, "RETENCIONES DE INGRESOS BRUTOS SUFRIDAS"},
               {"ROTR", "", true, "OTRAS RETENCIONES SUFRIDAS"},
               {"TJ", "", false, "TARJETAS DE CREDITO"},
               {"TJ", "1101", true, "CAJA EFECTIVO"},  // the full code wins
               {"1101", "", true, "CAJA EFECTIVO"},    // no short code: the text as a full code
               {"NOEXISTE", "", false, ""},
               {"  ", " ", false, ""}};
  for (const auto& c : casos) {
    std::string descripcion = "previa";
    EXPECT_EQ(ast::EsCuentaEfectivo(c.corto, descripcion, c.codigo), c.efectivo) << c.corto;
    EXPECT_EQ(descripcion, c.descripcion) << c.corto;
  }
  Ejecutar("UPDATE MA_CUENTAS SET MEDIODEPAGO = 'rg' WHERE CODIGO = '1201'");
  std::string d;
  EXPECT_TRUE(ast::EsCuentaEfectivo("RIVA", d, ""));
}

TEST_F(MediosDePago, ChequesPropiosDeTercerosTarjetasYDB) {
  std::string codigo, descripcion;
  EXPECT_TRUE(ast::EsCuentaChequePropio("CHBN", codigo, "", descripcion));
  EXPECT_EQ(codigo, "110701");
  EXPECT_EQ(descripcion, "BANCO NACION CTA CTE - CHEQUES PROPIOS");
  // A cheque account that is no bank account: a cheque, not an own cheque.
  codigo = "";
  EXPECT_FALSE(ast::EsCuentaChequePropio("CH", codigo, "", descripcion));
  EXPECT_EQ(codigo, "1102");
  EXPECT_TRUE(ast::EsCuentaCheque("CH", descripcion, ""));
  EXPECT_TRUE(ast::EsCuentaCheque("", descripcion, "110701"));
  // Both codes given: the own-cheque test takes the short code, the others the full one.
  codigo = "1101";
  EXPECT_TRUE(ast::EsCuentaChequePropio("CHBN", codigo, "", descripcion));
  EXPECT_TRUE(ast::EsCuentaCheque("EF", descripcion, "1102"));
  EXPECT_FALSE(ast::EsCuentaTarjeta("TJ", descripcion, "1102"));
  EXPECT_TRUE(ast::EsCuentaTarjeta("TJ", descripcion, ""));
  codigo = "";
  EXPECT_TRUE(ast::EsCuentaMedioPagoDB("DB", codigo, "", descripcion));
  EXPECT_EQ(codigo, "1104");
  // An account that does not exist leaves what the caller held.
  codigo = "mio";
  descripcion = "mia";
  EXPECT_FALSE(ast::EsCuentaChequePropio("NOEXISTE", codigo, "", descripcion));
  EXPECT_FALSE(ast::EsCuentaCheque("NOEXISTE", descripcion, ""));
  EXPECT_EQ(codigo + descripcion, "miomia");
}

TEST_F(MediosDePago, ListaDeMediosDePago) {
  Ejecutar("UPDATE MA_CUENTAS SET MEDIODEPAGO = NULL");
  std::string lista = "x", codigos = "x";
  EXPECT_EQ(ast::ListaCuentasMedioPago(lista, codigos), "");
  EXPECT_EQ(lista + codigos, "");

  Ejecutar("UPDATE MA_CUENTAS SET MEDIODEPAGO = 'CH', CODIGOOPCIONAL = '2' WHERE CODIGO = '1102'");
  Ejecutar("UPDATE MA_CUENTAS SET MEDIODEPAGO = 'EF', CODIGOOPCIONAL = '1' WHERE CODIGO = '1101'");
  Ejecutar("UPDATE MA_CUENTAS SET MEDIODEPAGO = 'TJ', CODIGOOPCIONAL = '' WHERE CODIGO = '1103'");
  EXPECT_EQ(ast::ListaCuentasMedioPago(lista, codigos), " , 1 , 2");
  EXPECT_EQ(lista, "1: CAJA EFECTIVO\r\n2: VALORES A DEPOSITAR\r\n");
  EXPECT_EQ(codigos, " , 1101 , 1102");
}

}  // namespace
