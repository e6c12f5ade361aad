// The payment line as the save reads it: columns by position and name, the
// card surcharge mark, and which lines carry the same cheque.
#include <gtest/gtest.h>

#include "voucher/lineas_pago.h"

namespace {

using namespace columna_pago;

// Fills the four columns the cheque cases need and leaves the rest as a new line has them, so a
// difference between two of these lines can come from the bank, series or number alone.
LineaPago Cheque(const char* banco, const char* serie, const char* numero) {
  LineaPago l;
  l[MP_Cuenta] = "CH";
  l[MP_Banco] = banco;
  l[MP_Serie] = serie;
  l[MP_Comprobante] = numero;
  return l;
}

struct CasoCheque {
  const char* banco1;
  const char* serie1;
  const char* numero1;
  const char* banco2;
  const char* serie2;
  const char* numero2;
  bool mismo;
};

class MismoChequeTabla : public ::testing::TestWithParam<CasoCheque> {};

TEST_P(MismoChequeTabla, ComparaCadaParte) {
  const CasoCheque& c = GetParam();
  EXPECT_EQ(
      Cheque(c.banco1, c.serie1, c.numero1).MismoCheque(Cheque(c.banco2, c.serie2, c.numero2)),
      c.mismo)
      << c.banco1 << "/" << c.serie1 << "/" << c.numero1 << " frente a " << c.banco2 << "/"
      << c.serie2 << "/" << c.numero2;
}

// The second row shows what the comparison forgives: "   1" and "1" are one bank, "a" and "A" one
// series, "23 " and "23" one number. The fourth row moves a digit from the number to the series,
// which must still tell two cheques apart.
INSTANTIATE_TEST_SUITE_P(
    Casos, MismoChequeTabla,
    ::testing::Values(CasoCheque{"1", "", "23", "1", "", "23", true},
                      CasoCheque{"   1", "a", "23 ", "1", "A", "23", true},
                      // Joined without separators both read "123": two cheques.
                      CasoCheque{"1", "", "23", "12", "", "3", false},
                      CasoCheque{"1", "A", "23", "1", "A2", "3", false},
                      CasoCheque{"7", "B", "1001", "7", "B", "1002", false},
                      // Lines without a cheque number carry no cheque.
                      CasoCheque{"7", "B", "", "7", "B", "", false}));

TEST(LineaPago, ColumnasYMarcaDeRecargo) {
  // The save finds columns by position, so a column added or removed has to change this count too.
  EXPECT_EQ(kCantidad, 18);
  EXPECT_STREQ(Nombre(MP_Importe), "MP_Importe");
  EXPECT_STREQ(Titulo(MP_Cuenta), "Cpte");
  EXPECT_STREQ(Titulo(Cotizacion), "Cotizacion");
  LineaPago l;
  EXPECT_TRUE(l.Vacia());
  // Blanks do not fill a line: it still counts as empty.
  l[MP_Cuenta] = "   ";
  EXPECT_TRUE(l.Vacia());
  l[MP_Cuenta] = "TJ";
  l[MP_Importe] = "1.105,50";
  // The "@" is what marks a surcharge: "@100,5" reads as 100,5, while the plain "1" set further
  // down gives no value at all, not a 0.
  l[Observaciones] = "@100,5";
  l[AuxMedioDePago] = " tj ";
  EXPECT_FALSE(l.Vacia());
  EXPECT_EQ(l.Importe(), TipoImporte::FromTexto("1105,5"));
  EXPECT_EQ(l.RecargoTarjeta(), TipoImporte::FromTexto("100,5"));
  EXPECT_EQ(l.Medio(), "TJ");
  l[Observaciones] = "1";
  EXPECT_FALSE(l.RecargoTarjeta().has_value());
}

}  // namespace
