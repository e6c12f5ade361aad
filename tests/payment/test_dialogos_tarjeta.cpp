// The payment dialogs and their arithmetic: the stripe as the card reader
// types it, card numbers typed by hand and kept masked, the instalment plan
// chosen and its surcharge (whole and partial payments), and the card data,
// instalments and currency dialogs driven at the keyboard without a window.
#include <gtest/gtest.h>

#include "pagos_prueba.h"
#include "payment/cuotas_tarjeta.h"
#include "payment/datos_tarjeta.h"
#include "payment/dialogos_pago.h"
#include "payment/frmcotiz.h"
#include "payment/frmcuotas.h"
#include "payment/frmdatostarjeta.h"
#include "platform/prompter_guion.h"
#include "session/contexto.h"

namespace {

using prueba::Imp;

// ---- stripe, number and mask --------------------------------------------------------

struct CasoBanda {
  // The characters as they reach the box, with the marks of the stripe included.
  const char* texto;
  // When false, numero and titular are not looked at.
  bool leida;
  const char* numero;
  const char* titular;
};

class BandaTabla : public ::testing::TestWithParam<CasoBanda> {};

// Checks whether the text is taken as a stripe and, if so, the number and the holder's name cut
// out of it.
TEST_P(BandaTabla, NumeroYTitular) {
  const CasoBanda& c = GetParam();
  const auto b = datos_tarjeta::LeeBanda(c.texto);
  // An ASSERT, because the number and the name below are read through the optional.
  ASSERT_EQ(b.has_value(), c.leida) << c.texto;
  if (!b) return;
  EXPECT_EQ(b->numero, c.numero);
  EXPECT_EQ(b->titular, c.titular);
}

// A stripe opens with %B in either case, and its number runs up to the first & or ^. The name is
// what lies between that separator and the next one. The number is not checked for digits here:
// "45099A0012" comes out as it is. A plain number without the opening mark is not a stripe.
INSTANTIATE_TEST_SUITE_P(
    Tarjeta, BandaTabla,
    ::testing::Values(
        CasoBanda{"%b4509950012345678&PEREZ/JUAN&2512101?", true, "4509950012345678", "PEREZ/JUAN"},
        CasoBanda{"%B4509950012345678&PEREZ/JUAN&", true, "4509950012345678", "PEREZ/JUAN"},
        CasoBanda{"%B5399000011112222^GOMEZ/ANA^2401?", true, "5399000011112222", "GOMEZ/ANA"},
        // No second separator: the rest is data, no name is taken.
        CasoBanda{"%B4509950012345678&2512101", true, "4509950012345678", ""},
        // A single character before the separator, or none at all.
        CasoBanda{"%B4&PEREZ&", false, "", ""}, CasoBanda{"%B4509950012345678", false, "", ""},
        CasoBanda{"%B45099A0012&PEREZ&", true, "45099A0012", "PEREZ"},
        CasoBanda{"4509950012345678", false, "", ""}));

struct CasoNumero {
  const char* texto;
  const char* digitos;  // "" when refused
  const char* mascara;
};

class NumeroTabla : public ::testing::TestWithParam<CasoNumero> {};

// Follows one number through the three functions: ValidaNumero strips it, Enmascara hides its
// middle, and EsEnmascarado has to recognise the result.
TEST_P(NumeroTabla, SeGuardaEntero_YSeEntregaEnmascarado) {
  const CasoNumero& c = GetParam();
  std::string numero;
  // The answer is the error message, empty when the number is good; the stripped digits come back
  // through the second argument.
  const std::string error = datos_tarjeta::ValidaNumero(c.texto, numero);
  // An empty digitos marks a number to be refused, so exactly one of the two, the message or the
  // expected digits, is empty.
  EXPECT_EQ(error.empty(), *c.digitos != 0) << c.texto << ": " << error;
  if (!error.empty()) return;
  EXPECT_EQ(numero, c.digitos);
  // The first six and the last four digits stay and each one between becomes an asterisk, so the
  // length is kept: 13 digits show 3 asterisks, 16 show 6 and 19 show 9.
  EXPECT_EQ(datos_tarjeta::Enmascara(numero), c.mascara);
  EXPECT_TRUE(datos_tarjeta::EsEnmascarado(c.mascara));
}

// Spaces and hyphens are dropped before counting. The rows with 13, 16 and 19 digits pass, while
// 12 and 20 digits, or a letter among them, are refused.
INSTANTIATE_TEST_SUITE_P(
    Tarjeta, NumeroTabla,
    ::testing::Values(CasoNumero{"4509950012345678", "4509950012345678", "450995******5678"},
                      CasoNumero{"4509 9500 1234 5678", "4509950012345678", "450995******5678"},
                      CasoNumero{"4509-9500-1234-5", "4509950012345", "450995***2345"},
                      CasoNumero{"6011000990139424123", "6011000990139424123",
                                 "601100*********4123"},
                      CasoNumero{"45099500123A5678", "", ""}, CasoNumero{"450995001234", "", ""},
                      CasoNumero{"45099500123456789012", "", ""}));

// Texts too short to be a card number are returned untouched, and blanks at the ends are removed
// before the number is masked.
TEST(MascaraTarjeta, LoQueNoEsUnNumeroDeTarjetaQuedaComoEsta) {
  EXPECT_EQ(datos_tarjeta::Enmascara("1"), "1");
  EXPECT_EQ(datos_tarjeta::Enmascara("778899"), "778899");
  EXPECT_EQ(datos_tarjeta::Enmascara(" 4509950012345678 "), "450995******5678");
  EXPECT_FALSE(datos_tarjeta::EsEnmascarado("4509950012345678"));
}

// ---- instalments and surcharge -------------------------------------------------------

const std::vector<cuotas_tarjeta::Plan> kPlanes = {
    {1, Imp("0")}, {3, Imp("5")}, {6, Imp("10")}, {12, Imp("20")}};

// The plans go from fewer to more instalments, and the first that reaches the number asked for is
// chosen: 2 falls on the plan of 3, at index 1, and 4 on the plan of 6, at index 2. In the table
// -1 stands for no plan, which is the answer above 12 and for zero or negative numbers.
TEST(CuotasTarjeta, EligeElPrimerPlanConAlMenosEsasCuotas) {
  const std::pair<int, int> casos[] = {{1, 0},   {2, 1},   {3, 1},  {4, 2},  {12, 3},
                                       {13, -1}, {25, -1}, {0, -1}, {-2, -1}};
  for (auto [cuotas, plan] : casos) {
    const auto i = cuotas_tarjeta::EligePlan(kPlanes, cuotas);
    EXPECT_EQ(i ? static_cast<int>(*i) : -1, plan) << cuotas << " cuotas";
  }
  // Plans past the 24th are never chosen.
  std::vector<cuotas_tarjeta::Plan> muchos;
  // Plan i has i instalments, so 24 is found at index 23. A plan of 25 is in the list too, and
  // asking for it still gives nothing.
  for (int i = 1; i <= 30; ++i) muchos.push_back({i, Imp("1")});
  EXPECT_EQ(cuotas_tarjeta::EligePlan(muchos, 24), std::optional<size_t>(23));
  EXPECT_FALSE(cuotas_tarjeta::EligePlan(muchos, 25));
}

// A half goes to the even neighbour, 2,5 to 2 and 3,5 to 4. An empty text counts as 0, which is
// different from a text that is no number or is too large: those give no value.
TEST(CuotasTarjeta, LeeLasCuotasComoNumeroRedondeadoAlPar) {
  EXPECT_EQ(cuotas_tarjeta::LeeCuotas("4"), 4);
  EXPECT_EQ(cuotas_tarjeta::LeeCuotas("2,5"), 2);
  EXPECT_EQ(cuotas_tarjeta::LeeCuotas("3,5"), 4);
  EXPECT_EQ(cuotas_tarjeta::LeeCuotas(""), 0);
  EXPECT_FALSE(cuotas_tarjeta::LeeCuotas("tres"));
  EXPECT_FALSE(cuotas_tarjeta::LeeCuotas("99999"));
}

// Amounts passed through Imp are written with a decimal point, while the texts typed into the
// dialogs and shown by them use a comma.
struct CasoRecargo {
  const char* total;
  const char* percepciones;
  const char* porcentaje;
  const char* recargo;
};

// The perceptions carry no surcharge: with 200 and 50 of perceptions, 10 % is taken on 150 and
// gives 15. Half a cent goes to the even cent here, so 10.005 becomes 10.00 and 10.015 becomes
// 10.02.
TEST(CuotasTarjeta, RecargoDelPagoEntero) {
  const CasoRecargo casos[] = {
      {"200", "0", "10", "20"},       {"200", "50", "10", "15"},
      {"163", "0", "10", "16.3"},     {"100.05", "0", "10", "10"},  // 10.005 half to even
      {"100.15", "0", "10", "10.02"}, {"200", "0", "0", "0"}};
  for (const CasoRecargo& c : casos)
    EXPECT_EQ(cuotas_tarjeta::RecargoTotal(Imp(c.total), Imp(c.percepciones), Imp(c.porcentaje), 2),
              Imp(c.recargo))
        << c.total << " " << c.porcentaje << "%";
}

// The surcharge is inside the amount, so it is amount x 10 / 110: 210 gives 19.0909, kept as
// 19.09, and 220 gives the full 20. The most that can be paid is the total plus its surcharge, 200
// + 20; 220 is accepted and 221 refused.
TEST(CuotasTarjeta, UnImporteParcialYaIncluyeSuRecargo) {
  const std::pair<const char*, const char*> casos[] = {
      {"210", "19.09"}, {"220", "20"}, {"110", "10"}, {"100", "9.09"}};
  for (auto [importe, recargo] : casos)
    EXPECT_EQ(cuotas_tarjeta::RecargoIncluido(Imp(importe), Imp("10"), 2), Imp(recargo)) << importe;
  EXPECT_EQ(cuotas_tarjeta::ValidaImporte(Imp("221"), Imp("200"), Imp("20")),
            "Importe Incorrecto, no puede superar el total mas recargos");
  EXPECT_EQ(cuotas_tarjeta::ValidaImporte(Imp("0"), Imp("200"), Imp("20")),
            "Debe ingresar un valor mayor a cero!!!");
  EXPECT_EQ(cuotas_tarjeta::ValidaImporte(Imp("220"), Imp("200"), Imp("20")), "");
}

// ---- the dialogs --------------------------------------------------------------------

class DialogosTarjeta : public prueba::PruebaPagos {
 protected:
  // The base class is set up first, then the session's context is read and the scripted operator
  // takes the place of the message boxes. An answer has to be queued with Responde before the key
  // or click that raises its message, and SinPendientes tells whether all the queued ones were
  // used.
  void SetUp() override {
    PruebaPagos::SetUp();
    ctx = ContextoDeLaSesion();
    srv.prompt = &operador;
  }
  // Plans of 1, 3, 6 and 12 instalments at 0, 5, 10 and 20 percent on account 9999.
  void Planes() {
    // Inserted out of order on purpose of the check: the dialog has to list the plans by number of
    // instalments, which the choice of the first sufficient plan depends on.
    Ejecutar(
        "INSERT INTO TA_MONEDAS_BILLETE (CUENTA, DENOMINACION, RECARGO) VALUES "
        "('9999', 12, 20), ('9999', 1, 0), ('9999', 3, 5), ('9999', 6, 10)");
  }
  Contexto ctx;
  Servicios srv;
};

// Drives the dialog as its caller does: account and total first, then Carga, then Activate, which
// leaves the focus on the instalments.
TEST_F(DialogosTarjeta, CuotasEligePlanYCalculaRecargo) {
  Planes();
  FrmCuotas f(ctx, srv);
  f.pCuenta = "9999";
  f.pTotalTjt = Imp("200");
  f.Carga();
  f.Activate();
  EXPECT_EQ(f.Caption(), "Cobranzas con Tarjetas de Crédito. ");
  EXPECT_EQ(f.Ctrl("LBLTARJETA").Caption(), "TARJETA DE CREDITO 9999");
  // Rows count from 0, so row 2 is the third plan, 6 instalments at 10 %. With four plans loaded,
  // row 4 stays blank.
  EXPECT_EQ(f.Ctrl("TxtBilletes", 2).Text(), "6");
  EXPECT_EQ(f.Ctrl("TxtCantidad", 2).Text(), "10");
  EXPECT_EQ(f.Ctrl("TxtBilletes", 4).Text(), "");
  EXPECT_EQ(f.ActiveControl(), &f.Campo("CUOTAS"));
  // There is no plan of 4, so the one of 6 is taken: 10 % of 200 is 20, and the amount box gets
  // 220. The row of the chosen plan turns yellow.
  f.Escribe("4");
  f.PulsaTecla(tecla::Enter);
  EXPECT_EQ(f.Campo("RECARGO").Text(), "20,00");
  EXPECT_EQ(f.Campo("IMPORTE").Text(), "220");
  EXPECT_EQ(f.Ctrl("TxtBilletes", 2).BackColor(), color::Amarillo);
  EXPECT_EQ(f.Ctrl("TxtCantidad", 2).BackColor(), color::Amarillo);
  EXPECT_EQ(f.ActiveControl(), &f.Campo("IMPORTE"));

  // Too many instalments: the message, no plan marked, the figures kept.
  f.Campo("CUOTAS").SetFocus();
  // Escribe types into the box as it stands, so the earlier "4" is removed first.
  f.Campo("CUOTAS").SetText("");
  f.Escribe("13");
  operador.Responde(msg::OK, "Cantidad de Cuotas incorrecto");
  f.PulsaTecla(tecla::Enter);
  EXPECT_EQ(f.ActiveControl(), &f.Campo("CUOTAS"));
  // The mark goes away, yet the surcharge of the last good choice stays in its box.
  EXPECT_EQ(f.Ctrl("TxtBilletes", 2).BackColor(), color::Blanco);
  EXPECT_EQ(f.Campo("RECARGO").Text(), "20,00");
  // Zero and an empty box are told as "no value", while 25 is told as a wrong number of
  // instalments. In all three the focus stays on the box.
  for (const char* malo : {"0", "", "25"}) {
    f.Campo("CUOTAS").SetText("");
    f.Escribe(malo);
    operador.Responde(msg::OK, std::string(malo) == "25"
                                   ? "Cantidad de Cuotas incorrecto"
                                   : "Debe ingresar un valor mayor a cero!!!");
    f.PulsaTecla(tecla::Enter);
    EXPECT_EQ(f.ActiveControl(), &f.Campo("CUOTAS")) << malo;
  }
  EXPECT_TRUE(operador.SinPendientes());
}

// The rows run one after another on the same dialog, so their order matters: after a refused
// amount the surcharge box still shows the figure of the row before.
struct CasoParcial {
  const char* importe;
  const char* mensaje;  // "" when taken
  const char* recargo;  // the surcharge box afterwards
};

TEST_F(DialogosTarjeta, ImporteParcialIncluyeSuRecargo) {
  Planes();
  const CasoParcial casos[] = {
      {"221", "Importe Incorrecto, no puede superar el total mas recargos", "20,00"},
      {"220", "", "20,00"},
      {"210", "", "19,09"},
      {"0", "Debe ingresar un valor mayor a cero!!!", "19,09"},
      {"219", "", "19,91"},
      // Back to the whole payment: its whole surcharge again.
      {"220", "", "20,00"}};
  // Made once, outside the loop, so that each amount meets what the previous one left.
  FrmCuotas f(ctx, srv);
  f.pCuenta = "9999";
  f.pTotalTjt = Imp("200");
  f.Carga();
  f.Activate();
  f.Escribe("6");
  f.PulsaTecla(tecla::Enter);
  for (const CasoParcial& c : casos) {
    f.Campo("IMPORTE").SetFocus();
    f.Campo("IMPORTE").SetText("");
    f.Escribe(c.importe);
    // Queued just for the rows that expect a message, before the Enter that raises it.
    if (*c.mensaje) operador.Responde(msg::OK, c.mensaje);
    f.PulsaTecla(tecla::Enter);
    // For 219 the surcharge inside it is 219 x 10 / 110 = 19.909, shown as 19,91. The refused 0
    // that comes before it leaves the 19,09 of 210.
    EXPECT_EQ(f.Campo("RECARGO").Text(), c.recargo) << c.importe;
    // A refused amount is left in the box as typed, for the operator to correct.
    EXPECT_EQ(f.Campo("IMPORTE").Text(), c.importe);
  }
  f.Campo("IMPORTE").SetFocus();
  f.Campo("IMPORTE").SetText("210");
  f.PulsaTecla(tecla::Enter);
  // Accepting hands back the surcharge of the partial amount, 19.09, and not the 20 of the whole
  // payment. Importe() already includes it, so a caller must not add it again.
  f.PulsaTecla(tecla::F2);
  EXPECT_TRUE(f.pAceptar);
  EXPECT_EQ(f.pRecargoTjt, Imp("19.09"));
  EXPECT_EQ(f.Importe(), Imp("210"));
  EXPECT_EQ(f.Cuotas(), 6);
}

TEST_F(DialogosTarjeta, CuotasConPercepciones) {
  Planes();
  FrmCuotas f(ctx, srv);
  f.pCuenta = "9999";
  f.pTotalTjt = Imp("200");
  // Of the 200, 50 are perceptions: 10 % of the other 150 is 15, and the amount becomes 200 + 15.
  f.pTotalPer = Imp("50");
  f.Carga();
  f.Activate();
  f.Escribe("6");
  f.PulsaTecla(tecla::Enter);
  EXPECT_EQ(f.Campo("RECARGO").Text(), "15,00");
  EXPECT_EQ(f.Campo("IMPORTE").Text(), "215");
}

TEST_F(DialogosTarjeta, EscapeYF2AceptanYSoloElClicCancela) {
  Planes();
  // Escape is the accept button's key (its tooltip says so); the button
  // "[ESC] Cancelar" is reached only by a click.
  for (int tecla : {tecla::Escape, tecla::F2, 0}) {
    // A new dialog for each way out; the 0 in the list stands for the click on CmdCancelar.
    FrmCuotas f(ctx, srv);
    f.pCuenta = "9999";
    f.pTotalTjt = Imp("200");
    f.Carga();
    f.Activate();
    f.Escribe("3");
    // The loop variable has the same name as the namespace, but a name before :: is looked up
    // among namespaces and types, so tecla::Enter still finds the constant.
    f.PulsaTecla(tecla::Enter);
    if (tecla != 0)
      f.PulsaTecla(tecla);
    else
      f.Pulsa(f.Ctrl("CmdCancelar"));
    EXPECT_FALSE(f.Visible()) << tecla;
    EXPECT_EQ(f.pAceptar, tecla != 0) << tecla;
    // Three instalments carry 5 %, 10 on the 200. After a cancel the surcharge handed back is
    // zero, although one had been worked out on screen.
    EXPECT_EQ(f.pRecargoTjt, tecla != 0 ? Imp("10") : Imp("0")) << tecla;
    EXPECT_EQ(f.Ctrl("CmdAceptar").ToolTipText(), "Cancelar");
  }
  // Accepted before any plan: no surcharge and no amount.
  FrmCuotas f(ctx, srv);
  f.pCuenta = "9999";
  f.pTotalTjt = Imp("200");
  f.Carga();
  // Clicked without Activate and without choosing instalments: the dialog accepts all the same, so
  // pAceptar alone does not tell the caller that there is an amount.
  f.Pulsa(f.Ctrl("CmdAceptar"));
  EXPECT_TRUE(f.pAceptar);
  EXPECT_TRUE(f.pRecargoTjt.EsCero());
  EXPECT_EQ(f.Campo("IMPORTE").Text(), "");
}

TEST_F(DialogosTarjeta, DatosTarjetaLeeLaBandaYEntregaElNumeroEnmascarado) {
  FrmDatosTarjeta f(ctx, srv);
  f.pCodigoCta = "1103";
  f.pDescripcionCta = "TARJETAS DE CREDITO";
  // The caller's coupon number is trimmed on its way to the box.
  f.CuponNro = "  77 ";
  f.Carga();
  f.Activate();
  EXPECT_EQ(f.Ctrl("lblTarjeta").Caption(), "1103 - TARJETAS DE CREDITO");
  EXPECT_EQ(f.Campo("CUPONNRO").Text(), "77");
  // The reader types the whole stripe into this box, so its limit must leave room for much more
  // than a card number.
  EXPECT_EQ(f.Campo("SOCIO").MaxLength(), 200);
  // The Enter after the stripe is what splits it: number to SOCIO, holder to OBSERVACIONES, and
  // the focus moves on to the coupon.
  f.Escribe("%b4509950012345678&PEREZ/JUAN&2512101?");
  f.PulsaTecla(tecla::Enter);
  EXPECT_EQ(f.Campo("SOCIO").Text(), "4509950012345678");
  EXPECT_EQ(f.Campo("OBSERVACIONES").Text(), "PEREZ/JUAN");
  EXPECT_EQ(f.ActiveControl(), &f.Campo("CUPONNRO"));
  // The coupon already holds 77, so Enter just goes on to the instalments, and from there to the
  // authorisation and the remarks.
  f.PulsaTecla(tecla::Enter);
  f.Escribe("3");
  f.PulsaTecla(tecla::Enter);
  f.Escribe("AUT-1");
  f.PulsaTecla(tecla::Enter);
  EXPECT_EQ(f.ActiveControl(), &f.Campo("OBSERVACIONES"));
  f.Pulsa(f.Ctrl("CmdAceptar"));
  EXPECT_TRUE(f.Acepto);
  EXPECT_FALSE(f.Visible());
  // The box keeps the whole number while the dialog is open; what the caller gets is the masked
  // one.
  EXPECT_EQ(f.SocioNro, "450995******5678");
  EXPECT_EQ(f.CuponNro, "77");
  EXPECT_EQ(f.Cuotas, "3");
  EXPECT_EQ(f.Autorizacion, "AUT-1");
  EXPECT_EQ(f.Observaciones, "PEREZ/JUAN");
}

// What the card number box holds once confirmed, and what the caller
// receives: a stripe gives its number; a short text (a member number, the
// last digits) stays as typed; a whole card number stays whole and leaves
// masked; anything else is cleaned and cut to its first 10 characters.
TEST_F(DialogosTarjeta, ElNumeroDeTarjetaSegunLoTipeado) {
  const struct {
    const char* tipeado;
    // Cleaning takes out the quotes and then the cut applies: the row with a single and a double
    // quote becomes SOCIO N123456, and its first 10 characters are SOCIO N123. Digits in a number
    // of the wrong length are cut the same way, as the rows of 12 and 20 show.
    const char* caja;   // the box after Enter
    const char* socio;  // handed back
  } casos[] = {
      {"%b4509950012345678&PEREZ/JUAN&2512101?", "4509950012345678", "450995******5678"},
      {"778899", "778899", "778899"},
      {"0012345678", "0012345678", "0012345678"},
      {"SOCIO-12", "SOCIO-12", "SOCIO-12"},
      {"4509 9500 1234 5678", "4509950012345678", "450995******5678"},
      {"6011000990139424123", "6011000990139424123", "601100*********4123"},
      {"4509A50012345678", "4509A50012", "4509A50012"},
      {"450995001234", "4509950012", "4509950012"},
      {"45099500123456789012", "4509950012", "4509950012"},
      {"SOCIO 'N\"123456", "SOCIO N123", "SOCIO N123"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipeado);
    FrmDatosTarjeta f(ctx, srv);
    f.Carga();
    f.Activate();
    f.Escribe(c.tipeado);
    f.PulsaTecla(tecla::Enter);
    EXPECT_EQ(f.Campo("SOCIO").Text(), c.caja);
    EXPECT_EQ(f.ActiveControl(), &f.Campo("CUPONNRO"));
    // The required boxes are filled so that accepting raises no question.
    for (const char* campo : {"CUPONNRO", "CUOTAS", "AUTORIZACION"}) f.Campo(campo).SetText("1");
    f.Pulsa(f.Ctrl("CmdAceptar"));
    EXPECT_TRUE(f.Acepto);
    EXPECT_EQ(f.SocioNro, c.socio);
  }
  // None of the rows may raise a message, not even those that are cut. The text after << is
  // evaluated just when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(operador.Mostrados().empty()) << operador.Mostrados().front().texto;
}

TEST_F(DialogosTarjeta, DatosTarjetaBandaIlegibleYCamposObligatorios) {
  FrmDatosTarjeta f(ctx, srv);
  f.Carga();
  f.Activate();
  // The opening mark makes it a stripe, but without a separator the number has no end. The dialog
  // tells so, empties the box and keeps the focus there for another try.
  f.Escribe("%B4509950012345678");
  operador.Responde(msg::OK, "No se pudo leer la banda");
  f.PulsaTecla(tecla::Enter);
  EXPECT_EQ(f.ActiveControl(), &f.Campo("SOCIO"));
  EXPECT_EQ(f.Campo("SOCIO").Text(), "");
  f.Escribe("4509 9500 1234 5678");
  f.PulsaTecla(tecla::Enter);
  EXPECT_EQ(f.Campo("SOCIO").Text(), "4509950012345678");
  EXPECT_EQ(f.ActiveControl(), &f.Campo("CUPONNRO"));
  // The required boxes are empty: Yes keeps the dialog open, No closes it.
  operador.Responde(msg::Yes, "son Obligatorios");
  // The question is whether to go back and fill the boxes in, so the answer No is the one that
  // accepts, with the coupon, instalments and authorisation still empty.
  f.Pulsa(f.Ctrl("CmdAceptar"));
  EXPECT_FALSE(f.Acepto);
  operador.Responde(msg::No, "son Obligatorios");
  f.Pulsa(f.Ctrl("CmdAceptar"));
  EXPECT_TRUE(f.Acepto);
  EXPECT_EQ(f.SocioNro, "450995******5678");
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(DialogosTarjeta, DatosTarjetaCanceladoDevuelveVacio) {
  // All five start with a value, to show that a cancel empties them and does not leave what the
  // caller passed.
  std::string socio = "1", cupon = "2", cuotas = "3", aut = "4", obs = "5";
  // The steps are registered before the call because the dialog is modal: they run while
  // PideDatosTarjetaCredito is waiting. Escape cancels in this dialog, whereas in FrmCuotas it
  // accepts.
  host.AlMostrarModal("FrmDatosTarjeta", [](Formulario& f) {
    f.Escribe("4509950012345678");
    f.PulsaTecla(tecla::Escape);
  });
  Dialogos().PideDatosTarjetaCredito("1103", "TARJETAS", socio, cupon, cuotas, aut, obs);
  for (const std::string* v : {&socio, &cupon, &cuotas, &aut, &obs}) EXPECT_EQ(*v, "");
}

TEST_F(DialogosTarjeta, CotizacionImporteEsCantidadPorCotizacion) {
  FrmCotiz f(ctx, srv);
  f.Carga();
  EXPECT_EQ(f.Caption(), "Ingrese Moneda y Cotización");
  ASSERT_EQ(f.Ctrl("CmbMoneda").ListCount(), 3);
  EXPECT_EQ(f.Ctrl("CmbMoneda").List(1), "Dólares");
  EXPECT_EQ(f.Ctrl("CmbMoneda").ListIndex(), 0);
  // Set before Activate, so that the typing that follows goes to the quantity: 20 x 1,5 = 30,00,
  // without leaving the box.
  f.Ctrl("TxtCotiz").SetText("1,5");
  f.Activate();
  f.Escribe("20");
  EXPECT_EQ(f.Ctrl("TxtImporte").Text(), "30,00") << "the amount follows the typing";
  f.Ctrl("TxtCantidad").SetText("1000000");
  EXPECT_EQ(f.Ctrl("TxtImporte").Text(), "1500000,00");
  // An empty quantity counts as zero.
  f.Ctrl("TxtCantidad").SetText("");
  EXPECT_EQ(f.Ctrl("TxtImporte").Text(), "0,00");
  // A product beyond what an amount holds shows no amount, and the dialog
  // goes on.
  f.Ctrl("TxtCantidad").SetText("90000000000");
  f.Ctrl("TxtCotiz").SetText("90000000000");
  EXPECT_EQ(f.Ctrl("TxtImporte").Text(), "0,00");
  f.Ctrl("TxtCotiz").SetText("1,5");
  f.Ctrl("TxtCantidad").SetText("");
  // Arrow keys do not change the currency.
  f.Ctrl("CmbMoneda").SetFocus();
  f.PulsaTecla(tecla::Down);
  EXPECT_EQ(f.Ctrl("CmbMoneda").ListIndex(), 0);
  // An empty rate and one that is no number share a message; zero, however written, has its own.
  // The expected text is just a part of the message shown.
  for (auto [tasa, mensaje] : {std::pair<const char*, const char*>{"", "debe ser numérico"},
                               {"abc", "debe ser numérico"},
                               {"0", "no puede ser un Cero (0)"},
                               {"0,00", "no puede ser un Cero (0)"}}) {
    f.Ctrl("TxtCotiz").SetText(tasa);
    operador.Responde(msg::OK, mensaje);
    f.Pulsa(f.Ctrl("CmdOK"));
    EXPECT_TRUE(f.Visible() || !f.Cancelar) << tasa;
    // Moneda is filled on accepting, so while the rate is refused it has to stay empty.
    EXPECT_TRUE(f.Moneda.empty()) << tasa;
  }
  // Only the rate is judged: a quantity that is no number counts as none,
  // and the amount shown (what the line takes) is quantity times rate.
  f.Ctrl("TxtCantidad").SetText("abc");
  f.Ctrl("TxtCotiz").SetText("-2");
  f.Pulsa(f.Ctrl("CmdOK"));
  // The code handed back counts from 1 and the list from 0: the first currency, index 0, is "1".
  EXPECT_EQ(f.Moneda, "1") << "a negative rate is taken: only zero is refused";
  EXPECT_EQ(f.Cotizacion, Imp("-2"));
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(f.Ctrl("TxtImporte").Text(), "0,00");
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(DialogosTarjeta, PideCotizacionFijaLaMonedaYCancelarNoDevuelveNada) {
  // The currency goes in and the other three come out. A code given by the caller selects its
  // entry, 3 at index 2, and disables the list.
  std::string moneda = "3", cotizacion, cantidad, importe;
  host.AlMostrarModal("FrmCotiz", [](Formulario& f) {
    EXPECT_EQ(f.Ctrl("CmbMoneda").ListIndex(), 2);
    EXPECT_FALSE(f.Ctrl("CmbMoneda").Enabled());
    EXPECT_EQ(f.Ctrl("TxtCotiz").Text(), "1150") << "the rate of the date before any typing";
    f.Escribe("10");
    // Ten had been typed against a rate of 1150, and none of it reaches the caller after the
    // cancel.
    f.Pulsa(f.Ctrl("CmdCancelar"));
  });
  Dialogos().PideCotizacionMoneda(moneda, cotizacion, cantidad, importe, "15/12/2026");
  EXPECT_EQ(moneda, "3");
  EXPECT_EQ(cotizacion, "");
  EXPECT_EQ(cantidad, "");
  EXPECT_EQ(importe, "");

  // The same steps again, this time accepted: 10 x 1150 = 11500,00.
  host.AlMostrarModal("FrmCotiz", [](Formulario& f) {
    f.Escribe("10");
    f.PulsaTecla(tecla::Enter);
    f.Pulsa(f.Ctrl("CmdOK"));
  });
  Dialogos().PideCotizacionMoneda(moneda, cotizacion, cantidad, importe, "15/12/2026");
  EXPECT_EQ(moneda, "3");
  EXPECT_EQ(cotizacion, "1150");
  EXPECT_EQ(cantidad, "10");
  EXPECT_EQ(importe, "11500,00");

  // A currency code beyond the currencies configured is told, and nothing is
  // handed back.
  moneda = "9";
  operador.Responde(msg::OK, "La moneda 9 no está configurada en la tabla de monedas");
  Dialogos().PideCotizacionMoneda(moneda, cotizacion, cantidad, importe, "15/12/2026");
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_EQ(moneda, "9");
  EXPECT_EQ(cotizacion, "");
  EXPECT_EQ(cantidad, "");
  EXPECT_EQ(importe, "");
}

// The keypad at the right of the currency dialog, pressed as a touch-screen
// operator does: it types into the box that last had the focus, its "OK"
// moves on, and a value put into the amount box gives way to quantity times
// rate.
TEST_F(DialogosTarjeta, ElTecladoEnPantallaCargaLaCotizacion) {
  std::string moneda = "2", cotizacion, cantidad, importe;
  host.AlMostrarModal("FrmCotiz", [](Formulario& f) {
    // The keypad belongs to FrmCotiz and is reached through this cast, which holds because the
    // steps are registered under that dialog's name.
    auto& d = static_cast<FrmCotiz&>(f);
    UCTecladoNum& t = d.Teclado();
    // Presses one button per character. It takes digits and the point alone, since any other
    // character would be turned into a button number that does not exist.
    const auto pulsa = [&](const std::string& teclas) {
      for (char c : teclas)
        f.Pulsa(c == '.' ? t.CmbBoton(UCTecladoNum::kPunto) : t.CmbBoton(c - '0'));
    };
    // Quantity (the focus is there at the start): 12.5, then "Supr" and 0.
    EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtCantidad"));
    pulsa("12.5");
    EXPECT_EQ(f.Ctrl("TxtCantidad").Text(), "12.5");
    // Removes the last character and leaves "12.", so the 0 that follows makes "12.0".
    f.Pulsa(t.CmdBorrar);
    pulsa("0");
    EXPECT_EQ(f.Ctrl("TxtCantidad").Text(), "12.0");
    f.Pulsa(t.CmdAceptar);
    EXPECT_EQ(f.Ctrl("TxtCantidad").Text(), "12") << "rewritten as an amount";
    EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtImporte")) << "OK moves on";
    // A value on the amount box gives way at once.
    pulsa("5");
    // The 5 is replaced by 12 x 1075,5 = 12906,00: the amount is derived and cannot be entered.
    EXPECT_EQ(f.Ctrl("TxtImporte").Text(), "12906,00");
    f.Pulsa(t.CmdAceptar);
    // The rate: typed on the keypad after a tap on its box.
    f.Ctrl("TxtCotiz").SetFocus();
    EXPECT_EQ(t.Texto(), "1075,5") << "the keypad shows the box's value";
    // The first key after the focus arrives replaces the value shown, so the rate becomes 1100 and
    // not 1075,51100; 12 x 1100 = 13200,00.
    pulsa("1100");
    EXPECT_EQ(f.Ctrl("TxtCotiz").Text(), "1100");
    EXPECT_EQ(f.Ctrl("TxtImporte").Text(), "13200,00");
    // Typed at the keyboard, the keypad follows.
    f.Ctrl("TxtCotiz").SetFocus();
    // The old rate is selected first, so that the typing replaces it; 12 x 1150 = 13800,00.
    f.Ctrl("TxtCotiz").SetSelStart(0).SetSelLength(10);
    f.Escribe("1150");
    EXPECT_EQ(t.Texto(), "1150");
    EXPECT_EQ(f.Ctrl("TxtImporte").Text(), "13800,00");
    f.Pulsa(f.Ctrl("CmdOK"));
  });
  Dialogos().PideCotizacionMoneda(moneda, cotizacion, cantidad, importe, "15/12/2026");
  EXPECT_EQ(moneda, "2");
  EXPECT_EQ(cotizacion, "1150");
  EXPECT_EQ(cantidad, "12");
  EXPECT_EQ(importe, "13800,00");
}

}  // namespace
