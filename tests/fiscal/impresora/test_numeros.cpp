// The printer's number and text forms, the ticket limits, the next fiscal
// number and point of sale, and which types and letters the printer prints.
#include <gtest/gtest.h>

#include "platform/error_info.h"
#include "tests/fiscal/impresora/fiscal_prueba.h"

namespace {

using prueba::PruebaFiscal;

// Pads the integer part with zeros to the first width and cuts or fills the decimals to the
// second. When a dot and a comma both appear, the comma is the decimal mark, so 1.234,5 is 1234.5;
// a lone dot is decimal, so 1.23456 at two decimals gives 1.23. The minus sign stays outside the
// width: -5 at seven digits keeps all seven after it. Empty text counts as zero.
TEST(FormateaNumeroFiscal, AnchosFijosSinRedondeo) {
  struct Caso {
    const char* texto;
    int16_t enteros, decimales;
    const char* resultado;
  };
  const Caso casos[] = {
      {"21", 2, 2, "21.00"},
      {"1", 5, 3, "00001.000"},
      {"12.5", 9, 8, "000000012.50000000"},
      {"3,5", 5, 3, "00003.500"},       // a decimal comma
      {"1.234,5", 7, 2, "0001234.50"},  // grouped the regional way
      {"1.23456", 7, 2, "0000001.23"},  // cut, not rounded
      {"", 2, 2, "00.00"},
      {"10000", 5, 3, "10000.000"},  // exactly the width: whole
      {"0.82644628", 1, 8, "0.82644628"},
      {"12.5", 1, 8, "12.50000000"},  // wider than 1 digit, within 8: whole
      {"12345678", 1, 8, "12345678.00000000"},
      {"-5", 7, 2, "-0000005.00"},
      {"007", 2, 2, "07.00"},  // leading zeros are no digits of the value
  };
  for (const Caso& c : casos) {
    std::string t = c.texto;
    EXPECT_EQ(Rt_PrnFiscalH::FormateaNumeroFiscal(t, c.enteros, c.decimales), c.resultado)
        << c.texto;
  }
  // The argument is written back trimmed but not padded: the padded form comes only as the return
  // value, so a caller's string loses its outer spaces.
  std::string t = "  7 ";
  Rt_PrnFiscalH::FormateaNumeroFiscal(t, 2, 2);
  EXPECT_EQ(t, "7");
}

TEST(FormateaNumeroFiscal, UnValorQueNoCabeSeRechazaNuncaSeCorta) {
  // Each value has more integer digits than its width admits: six against 5, nine where a width of
  // 1 still takes eight, eight against 7. Zero decimals, as in 12345678.00, do not help it fit.
  for (auto [texto, enteros, decimales] :
       {std::tuple{"123456", 5, 3}, std::tuple{"123456789.5", 1, 8},
        std::tuple{"12345678.00", 7, 2}}) {
    std::string t = texto;
    // Caught by hand because the error's number and text are checked as well; ADD_FAILURE lets the
    // remaining values run.
    try {
      Rt_PrnFiscalH::FormateaNumeroFiscal(t, static_cast<int16_t>(enteros),
                                          static_cast<int16_t>(decimales));
      ADD_FAILURE() << texto << " debia rechazarse";
    } catch (const ErrorEjecucion& e) {
      EXPECT_EQ(e.Info().Number, errnum::Overflow) << texto;
      EXPECT_NE(e.Info().Description.find("no cabe"), std::string::npos);
    }
  }
  std::string t = "12a";
  EXPECT_THROW(Rt_PrnFiscalH::FormateaNumeroFiscal(t, 5, 2), ErrorEjecucion);
}

// The text is put in capitals in place, and what is returned is that text without the characters
// the printer refuses. Capitals must come first: lower-case letters have codes above 90 and would
// be dropped too. Accented letters are removed, not replaced, so Peña ends as PEA.
TEST(LimpiaTextoFiscal, SoloLoQueLaImpresoraAcepta) {
  struct Caso {
    const char* texto;
    const char* enMayusculas;
    const char* limpio;
  };
  const Caso casos[] = {
      {"Peña & Cía.", "PEÑA & CÍA.", "PEA & CA."},
      {"Zoë 北京 #1", "ZOË 北京 #1", "ZO  #1"},  // outside Windows-1252 too
      {"a~b{c}|d", "A~B{C}|D", "ABCD"},          // codes above 90
      {"línea\ttab", "LÍNEA\tTAB", "LNEATAB"},   // control characters
  };
  for (const Caso& c : casos) {
    std::string t = c.texto;
    EXPECT_EQ(Rt_PrnFiscalH::LimpiaTextoFiscal(t), c.limpio) << c.texto;
    EXPECT_EQ(t, c.enMayusculas);
  }
}

class Numeros : public PruebaFiscal {
 protected:
  struct Pedido {
    std::string resultado, sucursal = "0009", numero = "00000099";
  };
  // Asks for a number; the out values start with an earlier voucher's, so a
  // failure that left them would show.
  Pedido Pide(std::string tc, std::string letra) {
    Pedido p;
    p.resultado = Rt_PrnFiscalH::ObtieneNumeroFiscalHasar(tc, letra, p.sucursal, p.numero);
    return p;
  }
  // A failed request must leave nothing usable: result, point of sale and number all empty, and an
  // error code set. Tests that care which code it is check it after this call.
  void SinNumero(const Pedido& p) {
    EXPECT_EQ(p.resultado, "");
    EXPECT_EQ(p.sucursal, "");
    EXPECT_EQ(p.numero, "");
    EXPECT_NE(gErrorImpresoraFiscal, 0);
  }
};

// The limit follows the setting at the time of the call, and the type is matched without regard to
// case or outer spaces. A setting of 0 does not mean a limit of zero: TKFC then gets 5000. NC and
// FC stay at 15000 although the TK setting is 8000.
TEST_F(Numeros, ImporteMaximoTicket) {
  EXPECT_EQ(Rt_PrnFiscalH::ImporteMaximoTicket("TK"), TipoImporte(5000));
  Configura("ImporteMaxTKFis", "8000");
  Configura("ImporteMaxTKFCFis", "0");
  EXPECT_EQ(Rt_PrnFiscalH::ImporteMaximoTicket(" tk "), TipoImporte(8000));
  EXPECT_EQ(Rt_PrnFiscalH::ImporteMaximoTicket("TKFC"), TipoImporte(5000));
  EXPECT_EQ(Rt_PrnFiscalH::ImporteMaximoTicket("NC"), TipoImporte(15000));
  EXPECT_EQ(Rt_PrnFiscalH::ImporteMaximoTicket("FC"), TipoImporte(15000));
}

TEST_F(Numeros, ContadorPorTipoYLetra) {
  // Every counter holds a different value, so a number taken from the wrong one shows.
  sim->FijaPuntoDeVenta(2);
  sim->FijaContador("FA", 10);
  sim->FijaContador("FB", 20);
  sim->FijaContador("NCA", 123);
  sim->FijaContador("NCB", 30);
  sim->FijaContador("RM", 40);
  struct Caso {
    const char *tc, *letra, *numero;
  };
  // The number is the counter plus one in eight digits: NCA at 123 gives 00000124. Letter C shares
  // the counter of B, and tickets and debit notes take the one of invoices B, 20 here, hence
  // 00000021.
  const Caso casos[] = {
      {"NC", "A", "00000124"}, {"NC", "b", "00000031"}, {"NC", "C", "00000031"},
      {"RM", "R", "00000041"}, {"RM", "X", "00000041"}, {"FC", "A", "00000011"},
      {"FC", "B", "00000021"}, {"TK", "X", "00000021"}, {"ND", "C", "00000021"},
  };
  for (const Caso& c : casos) {
    const Pedido p = Pide(c.tc, c.letra);
    EXPECT_EQ(gErrorImpresoraFiscal, 0) << c.tc << c.letra;
    EXPECT_EQ(p.sucursal, "0002") << c.tc << c.letra;
    EXPECT_EQ(p.numero, c.numero) << c.tc << c.letra;
    // The letter is joined as it was asked for, so NC with b gives 000200000031b, in lower case.
    EXPECT_EQ(p.resultado, "0002" + std::string(c.numero) + c.letra);
  }
  // Types and letters the printer has no counter for give no number.
  for (auto [tc, letra] :
       {std::pair{"FC", "E"}, std::pair{"NC", "X"}, std::pair{"RM", "A"}, std::pair{"FC", ""}}) {
    SinNumero(Pide(tc, letra));
  }
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Numeros, ElPT272NoDaNumerosDeFacturasNiNotasDeCredito) {
  Impresora("HASAR SMH/PT-272F");
  // The answer is queued before the request because the box opens inside the call. The invoice's
  // message does not name the type; the credit note's does.
  operador.Responde(msg::OK,
                    "Comprobante no soportado por el modelo de impresora actual HASAR SMH/PT-272F");
  SinNumero(Pide("FC", "B"));
  operador.Responde(msg::OK, "Comprobante NC no soportado por el modelo de impresora actual ");
  SinNumero(Pide("NC", "A"));
  // The model's refusal covers only some types: delivery notes and tickets still get their
  // numbers.
  sim->FijaContador("RM", 4);
  EXPECT_EQ(Pide("RM", "R").numero, "00000005");
  EXPECT_EQ(Pide("TK", "X").numero, "00000001");
}

TEST_F(Numeros, FaltaDePapelDuranteElPedido) {
  // Cleared by the operator: the number comes.
  sim->SinPapel(2);
  operador.Responde(msg::OK, "FALTA PAPEL EN IMPRESORA FISCAL");
  // Once the operator accepts, the same call goes on to the number, and the paper shortage leaves
  // no error code behind.
  EXPECT_EQ(Pide("FC", "B").numero, "00000001");
  EXPECT_EQ(gErrorImpresoraFiscal, 0);
  // Cancelled: the document in progress is cancelled and there is no number.
  sim->SinPapel(3);
  operador.Responde(msg::Cancel, "FALTA PAPEL EN IMPRESORA FISCAL");
  SinNumero(Pide("FC", "B"));
  // The cancel order must be the last one sent, with no further query after it.
  EXPECT_EQ(sim->Ordenes().back(), "CancelaDocumento");
}

TEST_F(Numeros, RespuestasIncompletasONoNumericasNoDanNumero) {
  sim->CambiaCampo("ConsultaEstado", 3, std::string("A1"));
  SinNumero(Pide("FC", "B"));
  sim->CambiaCampo("ConsultaContadores", 13, std::nullopt);
  SinNumero(Pide("NC", "B"));
  sim->CambiaCampo("ConsultaPuntoVenta", 7, std::nullopt);
  SinNumero(Pide("FC", "A"));
  sim->CambiaCampo("ConsultaPuntoVenta", 7, std::string("1X"));
  SinNumero(Pide("FC", "A"));
  // The next number, 100000000, has nine digits and does not fit the eight of a voucher number, so
  // none is given.
  sim->FijaContador("FB", 99999999);
  SinNumero(Pide("TK", "X"));
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Numeros, ImpresoraQueNoRespondeOFalla) {
  // No answer: no error box, no number; the sales screen asks whether to retry.
  sim->SinRespuesta(true);
  SinNumero(Pide("FC", "B"));
  EXPECT_EQ(gErrorImpresoraFiscal, -1);
  EXPECT_TRUE(operador.Mostrados().empty());
  sim->SinRespuesta(false);
  // Another failure: the error box with retry and cancel.
  sim->FallaEn("ConsultaEstado", 1, 1234, "Error de trama");
  operador.Responde(msg::Retry, "OBTENER NUMERO FISCAL HASSAR");
  // Retry repeats the query within the same call, so the caller just receives the number.
  EXPECT_EQ(Pide("FC", "B").numero, "00000001");
  EXPECT_EQ(operador.Ultimo().botones, msg::RetryCancel | msg::Critical);
  sim->FallaEn("ConsultaEstado", 1, 1234, "Error de trama");
  operador.Responde(msg::Cancel, "Error de trama");
  SinNumero(Pide("FC", "B"));
  // A cancelled failure leaves -1, the same code as no answer, and not the 1234 of the failure
  // itself.
  EXPECT_EQ(gErrorImpresoraFiscal, -1);
  // A refused status query leaves the control's code.
  sim->RechazaEn("ConsultaEstado", 1, 55);
  SinNumero(Pide("FC", "B"));
  EXPECT_EQ(gErrorImpresoraFiscal, 55);
}

TEST_F(Numeros, ComprobantesQueLaImpresoraEmite) {
  struct Caso {
    const char *tc, *letra;
    bool emite;
  };
  const Caso casos[] = {
      {"FC", "A", true},    {"FC", "C", true}, {"FC", "M", false}, {"FC-C", "B", true},
      {"TKFC", "E", false}, {"NC", "C", true}, {"ND", "X", false}, {"RM", "R", true},
      {"RM", "B", false},   {"TK", "X", true}, {"PR", "X", true},
  };
  // One string serves all the cases on purpose: FC-C B follows the refused FC M, so a supported
  // voucher must also clear the message left by the one before.
  std::string mensaje;
  for (const Caso& c : casos) {
    EXPECT_EQ(Rt_PrnFiscalH::ComprobanteFiscalSoportado(c.tc, c.letra, mensaje), c.emite)
        << c.tc << " " << c.letra;
    EXPECT_EQ(mensaje.empty(), c.emite);
  }
  // The model is checked as well as the type and letter: FC A, accepted above, is refused on this
  // one, while the ticket still passes.
  Impresora("HASAR SMH/PT-272F");
  EXPECT_FALSE(Rt_PrnFiscalH::ComprobanteFiscalSoportado("NC", "B", mensaje));
  EXPECT_EQ(mensaje,
            "Comprobante NC no soportado por el modelo de impresora actual HASAR SMH/PT-272F");
  EXPECT_FALSE(Rt_PrnFiscalH::ComprobanteFiscalSoportado("FC", "A", mensaje));
  EXPECT_TRUE(Rt_PrnFiscalH::ComprobanteFiscalSoportado("TK", "X", mensaje));
}

}  // namespace
