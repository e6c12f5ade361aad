// Facts a printed voucher needs: how an invoice was paid (its receipts'
// cash and card rows), who receives it by mail, and the mail's footer file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "print/mod_global_impresion.h"
#include "tests/print/impresion_prueba.h"

namespace prueba {
namespace {

// Each test lays down receipts as a link row (Recibo) plus ledger rows (Renglon), then reads the
// totals back with Lee. The two tables are tied only by type, branch, number and letter, so both
// helpers must be given the same tc and numero.
class MediosDePago : public PruebaImpresion {
 protected:
  void SetUp() override {
    PruebaImpresion::SetUp();
    // Two EF accounts let a test mix cash descriptions. The sales account has a NULL MEDIODEPAGO,
    // so its rows must stay out of both totals.
    Ejecutar(
        "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION, MEDIODEPAGO) VALUES "
        "('1.1.1', 'Caja', 'EF'), ('1.1.2', 'Caja dólares', 'EF'), ('1.1.5', 'Visa', 'TJ'), "
        "('4.1', 'Ventas', NULL)");
  }
  // A receipt applied to the voucher 0001-00000010 A of type `tco`.
  void Recibo(const char* tc, const char* numero, const char* tco = "FC") {
    // The four _ORIGEN columns name the paid voucher: "0001", "00000010" and "A" joined give the
    // id 000100000010A that Lee asks for.
    Fila("MV_APLICACION", {{"TC", tc},
                           {"SUCURSAL", "0001"},
                           {"NUMERO", numero},
                           {"LETRA", "X"},
                           {"TCO_ORIGEN", tco},
                           {"SUCURSAL_ORIGEN", "0001"},
                           {"NUMERO_ORIGEN", "00000010"},
                           {"LETRA_ORIGEN", "A"}});
  }
  // dh is the side of the entry: on a cash account "D" is money taken in and "H" is change given
  // back.
  void Renglon(const char* tc, const char* numero, int secuencia, const char* cuenta,
               const char* dh, const char* importe) {
    Fila("MV_ASIENTOS", {{"TC", tc},
                         {"SUCURSAL", "0001"},
                         {"NUMERO", numero},
                         {"LETRA", "X"},
                         {"SECUENCIA", secuencia},
                         {"CUENTA", cuenta},
                         {"DEBE-HABER", dh},
                         {"IMPORTE", TipoImporte::FromTexto(importe)}});
  }
  struct Pago {
    TipoImporte efectivo, tarjeta;
    // Starting at "x" instead of empty makes an expected "" prove that the call itself cleared the
    // description.
    std::string dEfectivo = "x", dTarjeta = "x";
  };
  Pago Lee(const char* tc = "FC") {
    Pago p;
    ModGlobalImpresion::ObtieneMediosPagoCpte(tc, "000100000010A", p.efectivo, p.tarjeta,
                                              p.dEfectivo, p.dTarjeta);
    return p;
  }
};

TEST_F(MediosDePago, SinReciboNoHayPago) {
  const Pago p = Lee();
  EXPECT_TRUE(p.efectivo.EsCero());
  EXPECT_TRUE(p.tarjeta.EsCero());
  EXPECT_EQ(p.dEfectivo, "");
  EXPECT_EQ(p.dTarjeta, "");
}

// Cash is netted: 1000 in less 150 of change leaves 850. The 1150 on the sales account balances
// the entry (850 + 300) and counts as neither cash nor card.
TEST_F(MediosDePago, EfectivoConVueltoYTarjeta) {
  Recibo("CBCT", "00000001");
  Renglon("CBCT", "00000001", 1, "1.1.1", "D", "1000");
  Renglon("CBCT", "00000001", 2, "1.1.1", "H", "150");
  Renglon("CBCT", "00000001", 3, "1.1.5", "D", "300");
  Renglon("CBCT", "00000001", 4, "4.1", "H", "1150");
  const Pago p = Lee();
  EXPECT_EQ(p.efectivo, TipoImporte(850));
  EXPECT_EQ(p.dEfectivo, "Caja");
  EXPECT_EQ(p.tarjeta, TipoImporte(300));
  EXPECT_EQ(p.dTarjeta, "Visa");
}

// Receipts 1 and 2 add up to 100 + 50 = 150. Matching on the number without TCO_ORIGEN would bring
// in the 999 too and give 1149. With two different cash accounts no single description fits, so
// the generic "EFECTIVO" is expected.
TEST_F(MediosDePago, VariosRecibosDelMismoComprobanteSumanYOtroTipoNoCuenta) {
  Recibo("CBCT", "00000001");
  Renglon("CBCT", "00000001", 1, "1.1.1", "D", "100");
  Recibo("CBCT", "00000002");
  Renglon("CBCT", "00000002", 1, "1.1.2", "D", "50");
  // A receipt applied to a credit note with the same number is not this invoice's.
  Recibo("CBCT", "00000003", "NC");
  Renglon("CBCT", "00000003", 1, "1.1.1", "D", "999");
  const Pago p = Lee();
  EXPECT_EQ(p.efectivo, TipoImporte(150));
  EXPECT_EQ(p.dEfectivo, "EFECTIVO") << "two cash accounts";
}

// The type given to Lee has to match TCO_ORIGEN, and the receipt here is a CBFP instead of a CBCT,
// so a lookup tied to CBCT alone would find no card payment.
TEST_F(MediosDePago, UnaProformaMiraSusRecibosDeProforma) {
  Recibo("CBFP", "00000001", "FP");
  Renglon("CBFP", "00000001", 1, "1.1.5", "D", "70");
  const Pago p = Lee("FP");
  EXPECT_TRUE(p.efectivo.EsCero());
  EXPECT_EQ(p.tarjeta, TipoImporte(70));
}

class Correo : public PruebaImpresion {
 protected:
  void Contacto(const char* cuenta, const char* mail, int pgcb, int ot, int oc) {
    Fila("MA_CONTACTOS", {{"CuentaRel", cuenta},
                          {"email", mail},
                          {"mailPGCB", pgcb},
                          {"MAILOT", ot},
                          {"MAILOC", oc}});
  }
};

// Addresses are joined with ";" and no empty piece: the contact with a blank mail is skipped
// although its three flags are set, and C2's contact never shows up under C1.
TEST_F(Correo, DestinatariosSegunElTipoDeComprobante) {
  Contacto("C1", "a@x.com", 1, 0, 0);
  Contacto("C1", "b@x.com", 0, 1, 0);  // no mailPGCB: receives nothing
  Contacto("C1", "", 1, 1, 1);
  Contacto("C1", "d@x.com", 1, 1, 0);
  Contacto("C2", "c@x.com", 1, 1, 1);
  EXPECT_EQ(ModGlobalImpresion::ObtieneMailsCuenta("FC", "C1"), "a@x.com;d@x.com");
  EXPECT_EQ(ModGlobalImpresion::ObtieneMailsCuenta("CBCT", "C1"), "a@x.com;d@x.com");
  // A work order also needs MAILOT, a purchase order MAILOC.
  EXPECT_EQ(ModGlobalImpresion::ObtieneMailsCuenta("OT", "C1"), "d@x.com");
  // The only C1 contact with MAILOC has no address and there is no account address yet, so the
  // result is empty. Once the next row exists, the same call falls back to it.
  EXPECT_EQ(ModGlobalImpresion::ObtieneMailsCuenta("OC", "C1"), "");
  // The blanks and the trailing ";" must be trimmed off, or the mail would get an empty recipient.
  Fila("MA_CUENTASADIC", {{"CODIGO", "C1"}, {"MAIL", " compras@x.com; "}});
  EXPECT_EQ(ModGlobalImpresion::ObtieneMailsCuenta("OC", "C1"), "compras@x.com");
  // A work order whose only contact has mailPGCB but not MAILOT: the
  // account's own address.
  Contacto("C3", "e@x.com", 1, 0, 0);
  Fila("MA_CUENTASADIC", {{"CODIGO", "C3"}, {"MAIL", "cuenta@x.com"}});
  EXPECT_EQ(ModGlobalImpresion::ObtieneMailsCuenta("OT", "C3"), "cuenta@x.com");
  EXPECT_EQ(ModGlobalImpresion::ObtieneMailsCuenta("FC", "O'Neil"), "")
      << "a quote in an account code";
}

TEST_F(Correo, ElPieDelMailLlevaElNombreEscapado) {
  Ajuste("NOMBRE", "Pérez & Hijos <SRL>");
  // With temp empty, TMPDIR decides the folder, which keeps the footer file inside the test's own
  // folder.
  VariableEntorno temp{"temp", ""};
  VariableEntorno tmpdir{"TMPDIR", carpeta.Ruta().string()};
  std::string archivo;
  ModGlobalImpresion::GeneraPiePaginaHtml(archivo);
  EXPECT_EQ(archivo, carpeta.Archivo("PiePag.htm"));
  // Binary mode keeps the \r\n pairs as written, so the comparison is byte for byte.
  std::ifstream f(archivo, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  // The name is expected in a single-byte encoding, é being the one byte E9, with &, < and > as
  // entities. In the literal the escape \xE9 ends at "r" because that is not a hex digit; a letter
  // from a to f there would be swallowed by it.
  EXPECT_EQ(ss.str(),
            "<HTML>\r\n<HEAD>\r\n</HEAD>\r\n<BODY>\r\n<BR>\r\n<B>P\xE9rez &amp; Hijos "
            "&lt;SRL&gt;</B><BR>\r\n"
            "<BR>\r\n<BR>\r\n</BODY>\r\n</HTML>\r\n");
}

}  // namespace
}  // namespace prueba
