// Accounting entries: the accounting voucher type, the register type, the
// next entry number (with the cost-centre rows), a voucher's existing entry,
// the balance of an entry, and the counter-entry of a stored entry run as
// the save would run it.
#include <gtest/gtest.h>

#include <map>

#include "data/db_dll.h"
#include "session/globales.h"
#include "tests/voucher/ast_prueba.h"
#include "voucher/ast.h"

namespace {

using prueba::Col;

// Amounts are built from text, with a comma as the decimal sign in the cases below, so an expected
// sum is compared as a TipoImporte and never passes through a floating-point literal.
TipoImporte Imp(const char* t) { return TipoImporte::FromTexto(t); }

// Starts each test with no entry lines at all, because the expected entry numbers and row counts
// depend only on the lines the test stores itself.
class Asientos : public prueba::PruebaAst {
 protected:
  void SetUp() override {
    // The base set-up has to run first: it opens the database that the DELETE needs.
    PruebaAst::SetUp();
    Ejecutar("DELETE FROM MV_ASIENTOS");
  }
};

TEST_F(Asientos, TipoEquivalenteSoloPorSuAjuste) {
  // The blanks around the stored value are deliberate: the result must come back trimmed, as
  // "FCV".
  Ajuste("EQU_FC", " FCV ");
  Ajuste("EQU_NCC", "NCX");
  Ajuste("EQU_FCC", "FCX");
  SinAjuste("EQU_TK");
  // Blanks and lower case in the type do not matter, and LNCC takes the setting of NCC. TK, whose
  // setting was removed, gives an empty text, while NCFP, OT and CBFP come back as themselves
  // although the test writes no setting for them.
  const std::map<std::string, std::string> casos = {
      {"FC", "FCV"}, {" fc ", "FCV"},  {"NCC", "NCX"}, {"LNCC", "NCX"}, {"FCC", "FCX"},
      {"TK", ""},    {"NCFP", "NCFP"}, {" OT ", "OT"}, {"CBFP", "CBFP"}};
  for (const auto& [tipo, equivalente] : casos)
    EXPECT_EQ(ast::ObtieneTCEquivalente(tipo), equivalente) << tipo;
}

TEST_F(Asientos, TipoDeRegistroDelSubdiario) {
  EXPECT_EQ(ast::ObtieneTipoRegCont("FC"), "VTAS");  // demo rows
  EXPECT_EQ(ast::ObtieneTipoRegCont(" cb "), "CAJA");
  // A type without a sub-journal gives four blanks, not an empty text; the empty text is what
  // remains after an error, as the last case shows.
  EXPECT_EQ(ast::ObtieneTipoRegCont("ZZ"), "    ");
  // A row that exists but names the sub-journal NADA gives the same four blanks as no row.
  Fila("MA_SUBDIARIOSCOMPROBANTES", {{"TC", "ZZ"}, {"Subdiario", "NADA"}});
  EXPECT_EQ(ast::ObtieneTipoRegCont("ZZ"), "    ");
  // A Null sub-journal is an error of the routine; leaving gives "".
  Fila("MA_SUBDIARIOSCOMPROBANTES", {{"TC", "YY"}, {"Subdiario", Variant::Nulo()}});
  // The answer has to be queued before the call that prompts. An answer left unused also fails the
  // test, in TearDown, so this line proves that the prompt really appears.
  operador.Responde(msg::Abort, "Uso no válido de Null");
  EXPECT_EQ(ast::ObtieneTipoRegCont("YY"), "");
}

TEST_F(Asientos, ProximoNumeroPorMesPeriodoYTipoDeRegistro) {
  // With no lines stored the numbering starts at 1.
  EXPECT_EQ(ast::ProximoNroAsiento(3, 2024, "VTAS"), 1);
  // This is the only line that counts for month 3, 2024, VTAS: 57 gives 58. The 99 and the 80
  // stored next are higher but differ in month or register type, so a lost filter would show as
  // 100 or 81.
  LineaDeAsiento("FC", "0001", "00000001", "A", 1, "1101", "D", "10", 57);
  LineaDeAsiento("FC", "0001", "00000002", "A", 1, "1101", "D", "10", 99,
                 {{"MES_OPERATIVO", 4}});  // another month
  LineaDeAsiento("FC", "0001", "00000003", "A", 1, "1101", "D", "10", 80,
                 {{"TIPO_REG", "CAJA"}});  // another register type
  EXPECT_EQ(ast::ProximoNroAsiento(3, 2024, "VTAS"), 58);
  // Month and year given as text and a padded register type must select the same rows as the plain
  // values.
  EXPECT_EQ(ast::ProximoNroAsiento(Variant("3"), Variant("2024"), Variant(" VTAS ")), 58);
  EXPECT_EQ(ast::ProximoNroAsiento(3, 2023, "VTAS"), 1);
  // A number the cost-centre rows hold moves past their highest, once.
  Fila("MV_ASIENTOSCCOSTO",
       {{"MES_OPERATIVO", 3}, {"PERIODO", 2024}, {"TIPO_REG", "VTAS"}, {"NUMERO ASIENTO", 60}});
  // The cost-centre rows hold 60 but not 58, so 58 is still free and stays the answer; a higher
  // number there does not matter by itself.
  EXPECT_EQ(ast::ProximoNroAsiento(3, 2024, "VTAS"), 58);
  Fila("MV_ASIENTOSCCOSTO",
       {{"MES_OPERATIVO", 3}, {"PERIODO", 2024}, {"TIPO_REG", "VTAS"}, {"NUMERO ASIENTO", 58}});
  // Now 58 is taken in the cost-centre rows, so the result jumps past their highest: 60 + 1 = 61.
  EXPECT_EQ(ast::ProximoNroAsiento(3, 2024, "VTAS"), 61);
}

TEST_F(Asientos, SinTipoDeRegistroCuentaLosVaciosYLosMarcados) {
  // LineaDeAsiento inserts the line as VTAS and then updates it with the extra columns, which is
  // how TIPO_REG ends up empty here.
  LineaDeAsiento("CJ", "0001", "00000001", "X", 1, "1101", "D", "10", 7, {{"TIPO_REG", ""}});
  LineaDeAsiento("CJ", "0001", "00000002", "X", 1, "1101", "D", "10", 9,
                 {{"TIPO_REG", "\xC3\xBFRS"}});
  // Both lines count as having no register type, so the highest is 9 and the next is 10. Four
  // blanks, the value ObtieneTipoRegCont gives for an unknown type, and an empty text ask for the
  // same numbering.
  EXPECT_EQ(ast::ProximoNroAsiento(3, 2024, "    "), 10);
  EXPECT_EQ(ast::ProximoNroAsiento(3, 2024, ""), 10);
}

TEST_F(Asientos, NumeroTomadoEnLaTransaccion) {
  // Outside a transaction the result is 0, which is not a usable entry number: numbering starts at
  // 1.
  EXPECT_EQ(ast::TomaNroAsiento(3, 2024, "VTAS"), 0);  // no transaction
  LineaDeAsiento("FC", "0001", "00000001", "A", 1, "1101", "D", "10", 4);
  gDB().gCnn.BeginTrans();
  // The same call inside a transaction gives the highest stored number plus one, 4 + 1.
  EXPECT_EQ(ast::TomaNroAsiento(3, 2024, "VTAS"), 5);
  gDB().gCnn.RollbackTrans();
}

TEST_F(Asientos, ExisteAsientoConSuReferencia) {
  LineaDeAsiento("FC", "0001", "00000123", "A", 1, "C0001", "D", "121", 125);
  LineaDeAsiento("FC", "0001", "00000123", "A", 2, "4101", "H", "121", 125);
  std::string ref = "sin tocar";
  EXPECT_TRUE(ast::ExisteAsientoCpte("FC", "0001", "00000123", "A", ref, "", true));
  // The reference is the month in two digits and the entry number in six: month 3 and entry 125
  // give "03 - 000125".
  EXPECT_EQ(ref, "03 - 000125");
  // With an account given, some line of the voucher must carry it; 4101 is on the second line,
  // while 1101 below is on none.
  EXPECT_TRUE(ast::ExisteAsientoCpte("FC", "0001", "00000123", "A", ref, "4101", false));
  ref = "sin tocar";
  EXPECT_FALSE(ast::ExisteAsientoCpte("FC", "0001", "00000123", "A", ref, "1101", true));
  EXPECT_FALSE(ast::ExisteAsientoCpte("FC", "0001", "00000124", "A", ref, "", Variant::Nulo()));
  // A search that finds nothing leaves the caller's reference as it was, so only the returned
  // value tells whether it is valid.
  EXPECT_EQ(ref, "sin tocar");
  // Purchase orders never have an entry.
  LineaDeAsiento("OC", "0001", "00000001", "X", 1, "1101", "D", "1", 1);
  EXPECT_FALSE(ast::ExisteAsientoCpte("OC", "0001", "00000001", "X", ref, "", true));
}

// One entry and the totals expected from it. The difference is not listed because the test derives
// it as debit minus credit.
struct CasoSuma {
  std::vector<std::pair<const char*, const char*>> lineas;  // mark, amount
  const char* debe;
  const char* haber;
  bool balanceado;
};

// Needs no database: the sum works on lines held in memory.
class SumaAsiento : public ::testing::TestWithParam<CasoSuma> {};

TEST_P(SumaAsiento, DebeYHaber) {
  std::vector<LineaAsiento> lineas;
  for (const auto& [marca, importe] : GetParam().lineas)
    lineas.push_back({0, "1101", marca, Imp(importe), ""});
  const SumasAsiento s = ast::SumaAsiento(lineas);
  EXPECT_EQ(s.Debe, Imp(GetParam().debe));
  EXPECT_EQ(s.Haber, Imp(GetParam().haber));
  EXPECT_EQ(s.Balanceado(), GetParam().balanceado);
  EXPECT_EQ(s.Diferencia(), Imp(GetParam().debe) - Imp(GetParam().haber));
}

// Marks are accepted in lower case and with blanks. The fourth case is off by 0,01 and must count
// as unbalanced. In the last one both totals are 10, so equal totals alone are not enough for
// Balanceado.
INSTANTIATE_TEST_SUITE_P(
    Casos, SumaAsiento,
    ::testing::Values(CasoSuma{{}, "0", "0", true},
                      CasoSuma{{{"D", "121"}, {"H", "100"}, {"H", "21"}}, "121", "121", true},
                      CasoSuma{{{"d", "0,0001"}, {" h ", "0,0001"}}, "0,0001", "0,0001", true},
                      CasoSuma{{{"D", "121"}, {"H", "120,99"}}, "121", "120,99", false},
                      // A line without its mark leaves the entry unbalanced.
                      CasoSuma{{{"D", "10"}, {"H", "10"}, {"", "0"}}, "10", "10", false}));

// ---- Counter-entry.

class ContraAsiento : public Asientos {
 protected:
  // Invoice 0001-00000123-A: customer debit 121, sales credit 100, VAT credit 21.
  void SetUp() override {
    Asientos::SetUp();
    // The three lines balance, 121 = 100 + 21, and share entry number 57. CPTE_ORIGEN packs the
    // origin's branch, number and letter into 13 characters: 0002, 00000045 and B.
    for (const auto& [sec, cuenta, dh, importe] :
         {std::tuple{1, "C0001", "D", "121"}, {2, "4101", "H", "100"}, {3, "2101", "H", "21"}})
      LineaDeAsiento("NCPE", "0001", "00000123", "A", sec, cuenta, dh, importe, 57,
                     {{"CabCuenta", "C0001"},
                      {"CabNombre", "PANADERIA O'NEIL"},
                      {"TC_ORIGEN", "FC"},
                      {"CPTE_ORIGEN", "000200000045B"},
                      {"ChPropio", 1}});
  }
};

TEST_F(ContraAsiento, InvierteCadaLineaConNumeroNuevoYQuedaBalanceado) {
  // The call only returns SQL text; nothing is stored until the test runs it below. The false
  // leaves the applications out, and the last two arguments name the voucher that the detail
  // reports as the generator.
  const std::string texto = ast::GeneraContraAsiento("NCPE", "0001", "00000123", "A", "NCPE", false,
                                                     "FC", "000300000009A");
  ASSERT_FALSE(texto.empty());
  EXPECT_EQ(texto.find("*@@@@*"), std::string::npos);
  EXPECT_EQ(texto.find("rowguid"), std::string::npos);
  EXPECT_EQ(texto.substr(0, 2), "\r\r");
  ASSERT_TRUE(gDB().EjecutaConsultaSQL(texto)) << texto;

  // Three lines under letter C, in order, marks swapped, reconciled, entry 57 + 1 + 2.
  const std::vector<LineaAsiento> lineas = ast::LeeAsiento("NCPE", "0001", "00000123", "C");
  ASSERT_EQ(lineas.size(), 3u);
  EXPECT_EQ(lineas[0].Cuenta, "C0001");
  EXPECT_EQ(lineas[0].DebeHaber, "H");
  EXPECT_EQ(lineas[1].DebeHaber, "D");
  EXPECT_EQ(lineas[2].DebeHaber, "D");
  EXPECT_TRUE(ast::SumaAsiento(lineas).Balanceado());
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "LETRA = 'C' AND [NUMERO ASIENTO] = 60 AND CONCILIADO = 1"), 3);
  // The entry and its counter-entry cancel out account by account.
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM (SELECT CUENTA FROM MV_ASIENTOS GROUP BY CUENTA HAVING "
                  "SUM(CASE WHEN [DEBE-HABER] = 'D' THEN IMPORTE ELSE -IMPORTE END) <> 0) x")
                .ComoEntero(),
            0);
  // The detail names both vouchers; an apostrophe in a copied text is kept, never SQL.
  EXPECT_EQ(
      Valor("SELECT DETALLE FROM MV_ASIENTOS WHERE LETRA = 'C' AND SECUENCIA = 1").ComoTexto(),
      "Contra Asiento: NCPE 000100000123A (Generado por FC 000300000009A)");
  // The doubled apostrophe is SQL quoting; the stored name has a single one.
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "LETRA = 'C' AND CabNombre = 'PANADERIA O''NEIL'"), 3);
  EXPECT_EQ(
      Valor("SELECT TC_ORIGEN FROM MV_ASIENTOS WHERE LETRA = 'C' AND SECUENCIA = 2").ComoTexto(),
      "FC");
  // Other columns are copied as they are, dates and yes/no values included.
  EXPECT_EQ(Cuenta("MV_ASIENTOS",
                   "LETRA = 'C' AND ChPropio = 1 AND FECHA = '2024-03-15 00:00:00' "
                   "AND PERIODO = 2024 AND MES_OPERATIVO = 3 AND TIPO_REG = 'VTAS'"),
            3);
  // The generated text never mentions rowguid, so a filled value on each row shows that the table
  // supplies it and that it was not copied from the original line.
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "rowguid IS NULL OR rowguid = ''"), 0);

  // The pending note frees the entry line of its origin.
  EXPECT_NE(texto.find("\r\nUPDATE MV_ASIENTOS SET ESTADO = 0 WHERE CUENTA = 'C0001' AND TC = 'FC' "
                       "AND SUCURSAL = '0002' AND NUMERO = '00000045' AND LETRA = 'B' \r\n"),
            std::string::npos);
}

// The origin's identity is cut where its parts stand: an identity shorter
// than 13 characters gives shorter parts (no blanks added), so the line of
// its origin is found as it was stored, and nothing else changes.
TEST_F(ContraAsiento, LaIdentidadDelOrigenSeCortaComoEsta) {
  // Has no WHERE, so it must run before the two FC lines are stored. The 11 characters cut into
  // 0002, 0000045 and an empty letter.
  Ejecutar("UPDATE MV_ASIENTOS SET CPTE_ORIGEN = '00020000045'");
  LineaDeAsiento("FC", "0002", "0000045", "", 1, "C0001", "D", "121", 12, {{"ESTADO", 1}});
  // A near match, with the number padded to eight digits and letter B, that must keep ESTADO 1
  // when the other line is freed.
  LineaDeAsiento("FC", "0002", "00000045", "B", 1, "C0001", "D", "121", 13, {{"ESTADO", 1}});
  const std::string texto = ast::GeneraContraAsiento("NCPE", "0001", "00000123", "A", "NCPE", false,
                                                     "FC", "000300000009A");
  EXPECT_NE(texto.find("\r\nUPDATE MV_ASIENTOS SET ESTADO = 0 WHERE CUENTA = 'C0001' AND TC = 'FC' "
                       "AND SUCURSAL = '0002' AND NUMERO = '0000045' AND LETRA = '' \r\n"),
            std::string::npos)
      << texto;
  ASSERT_TRUE(gDB().EjecutaConsultaSQL(texto)) << texto;
  EXPECT_EQ(
      Valor("SELECT ESTADO FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '0000045'").ComoEntero(),
      0);
  EXPECT_EQ(
      Valor("SELECT ESTADO FROM MV_ASIENTOS WHERE TC = 'FC' AND NUMERO = '00000045'").ComoEntero(),
      1);
  // A number column the entry left empty stays empty on the counter-entry
  // (never an amount of 0 that nobody wrote).
  EXPECT_EQ(Cuenta("MV_ASIENTOS", "LETRA = 'C' AND liva_aliciva IS NULL AND TJ_cuotas IS NULL"), 3);
}

TEST_F(ContraAsiento, AplicacionMovidaAlContraAsiento) {
  // IDCOMPROBANTE_ORIGEN is not written here or by the generated INSERT, yet both the DELETE and
  // the last check rely on it: the table forms it from the origin's branch, number and letter.
  Fila("MV_APLICACION", {{"CUENTA", "C0001"},
                         {"TC", "NCPE"},
                         {"SUCURSAL", "0001"},
                         {"NUMERO", "00000123"},
                         {"LETRA", "A"},
                         {"TCO_ORIGEN", "FC"},
                         {"SUCURSAL_ORIGEN", "0002"},
                         {"NUMERO_ORIGEN", "00000045"},
                         {"LETRA_ORIGEN", "B"},
                         {"IMPORTE", 121}});
  const std::string texto = ast::GeneraContraAsiento("NCPE", "0001", "00000123", "A", "NCPE", true,
                                                     "FC", "000300000009A");
  EXPECT_NE(
      texto.find("\r\nDELETE MV_APLICACION WHERE (TC ='NCPE' AND SUCURSAL ='0001' AND Numero = "
                 "'00000123' AND LETRA = 'A') AND TCO_ORIGEN = 'FC' AND "
                 "IDCOMPROBANTE_ORIGEN = '000200000045B'"),
      std::string::npos);
  // Everything from the last line break on is compared, so the INSERT must be the final statement.
  // It applies the voucher to its own counter-entry, letter C, for the 121 of the customer's
  // account.
  EXPECT_EQ(texto.substr(texto.rfind("\r\n")),
            "\r\nINSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,"
            "SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE) VALUES('C0001','NCPE','0001',"
            "'00000123','A','NCPE','0001','00000123','C',121)");
  ASSERT_TRUE(gDB().EjecutaConsultaSQL(texto));
  EXPECT_EQ(Cuenta("MV_APLICACION", "TCO_ORIGEN = 'FC'"), 0);
  EXPECT_EQ(Cuenta("MV_APLICACION", "IDCOMPROBANTE_ORIGEN = '000100000123C' AND IMPORTE = 121"), 1);
}

TEST_F(ContraAsiento, SinAsientoSoloLaAplicacion) {
  // No line is stored for this voucher, so account and amount fall back to an empty text and 0.
  // The types differ here, which shows that TCO_ORIGEN comes from the fifth argument and TC from
  // the first.
  const std::string texto =
      ast::GeneraContraAsiento("FC", "0009", "00000001", "A", "NCPE", true, "FC", "x");
  EXPECT_EQ(texto,
            "\r\nINSERT INTO MV_APLICACION (CUENTA,TC,SUCURSAL,NUMERO,LETRA,TCO_ORIGEN,"
            "SUCURSAL_ORIGEN,NUMERO_ORIGEN,LETRA_ORIGEN,IMPORTE) VALUES('','FC','0009','00000001',"
            "'A','NCPE','0009','00000001','C',0)");
  // Without an entry and without applications there is nothing to run, and the text is empty.
  EXPECT_EQ(ast::GeneraContraAsiento("FC", "0009", "00000001", "A", "NCPE", false, "FC", "x"), "");
}

}  // namespace
