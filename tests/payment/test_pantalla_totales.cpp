// The totals tab of the totals screen: what the load makes of the record
// (settings, sale or purchase, foreign currency, payment tab allowed or not),
// the rules of the total boxes with their messages, the highlighting and
// the navigation of the boxes, manual totals, the VAT-rate check of the
// acceptance, the look-up key and the card correction.
#include <gtest/gtest.h>

#include <functional>

#include "lookup/lib_frmcons3.h"
#include "pagos_prueba.h"

namespace {

using namespace columna_pago;
using prueba::Imp;

// Drives the totals form as an operator would and reads back the boxes, the record and the payment
// grid. A test either builds the form, fills its record and only then calls the load, or takes a
// form already loaded from the fixture's sale helper. Values then go in as box text followed by a
// direct validation, or as keys and focus changes that make the form validate by itself. Answers
// to messages and modal windows are queued before the action that opens them, because the form
// asks for them in the middle of that action.
class PantallaTotalesCarga : public prueba::PruebaPagos {};

TEST_F(PantallaTotalesCarga, MonedaExtranjeraCobraAlCambio) {
  pantalla = std::make_unique<FrmMvTrakosTotales>();
  RegistroTotales& r = pantalla->Registro();
  // The whole 100 is untaxed, so no VAT enters the figure: 100 x 1,5 = 150 is what the till must
  // collect, in the record, the caption and the debit box alike.
  r.pParcial = r.pNetoNoGravado = Imp("100");
  r.pCotizacion = Imp("1,5");
  pantalla->Carga();
  EXPECT_EQ(r.pTotalCobrarComanda, Imp("150"));
  EXPECT_EQ(Leyenda("LBLTOTAL"), "Total :   150,00");
  EXPECT_EQ(Texto("TxtTot_Debitos"), "150");
  EXPECT_EQ(pantalla->Caption(), "Medios de Pago - Cotizacion Moneda: 1,5");
  // No payment has been entered at this point, so the converted total is missing in full.
  EXPECT_EQ(Leyenda("lblVuelto"), "Faltante: 150,00");
}

TEST_F(PantallaTotalesCarga, SinMediosDePagoLaFacturaContadoTieneSuLinea) {
  pantalla = std::make_unique<FrmMvTrakosTotales>();
  RegistroTotales& r = pantalla->Registro();
  r.pParcial = r.pNetoNoGravado = Imp("100");
  // Both flags are read by the load, so they have to be in the record before it runs.
  r.pNoHabilitarMediosDePago = true;
  r.pEsFacturaContado = true;
  pantalla->Carga();
  EXPECT_FALSE(pantalla->SSTab1().TabVisible(1));
  EXPECT_EQ(pantalla->SSTab1().Tab(), 0);
  EXPECT_EQ(Texto("TxtAux1"), "EF") << "the cash means is offered all the same";
  // Shift+Enter opens the next tab, hidden or not, and comes back.
  Tecla(tecla::Enter, tecla::ShiftMask);
  EXPECT_EQ(pantalla->SSTab1().Tab(), 1);
  Tecla(tecla::Enter, tecla::ShiftMask);
  EXPECT_EQ(pantalla->SSTab1().Tab(), 0);
  // Accepting with the payment tab hidden ends at the first press.
  Tecla(tecla::F2);
  EXPECT_TRUE(r.pAcepto);
  EXPECT_EQ(pantalla->IntentosAceptar(), 0);
}

TEST_F(PantallaTotalesCarga, RecargoDeIvaSoloParaCondiciones2y6) {
  // Codes come padded to four places or bare, and both forms must be recognised; 1 and 5 are the
  // conditions that take no surcharge.
  for (const char* condicion : {"   2", "6", "   1", "5"}) {
    // A new form for each code keeps the rates the previous load wrote into its record from
    // reaching the next case.
    pantalla = std::make_unique<FrmMvTrakosTotales>();
    RegistroTotales& r = pantalla->Registro();
    r.pCondicionIVA = condicion;
    r.pAlicIVA = "0";
    pantalla->Carga();
    // Searching for a single digit is enough because each code in the list holds just one: "   2"
    // matches on its last place, "   1" has neither 2 nor 6.
    const bool recargo = std::string(condicion).find_first_of("26") != std::string::npos;
    EXPECT_EQ(r.pAlicIVARec, recargo ? "10,5" : "0") << condicion;
    EXPECT_EQ(r.pAlicIVA, "21") << "a rate of zero takes the setting PIVA";
  }
}

TEST_F(PantallaTotalesCarga, VentaConSegundaTasaYDescuentosPorSolapa) {
  // The setting is written before the form exists, so that the load finds it.
  Configura("USADESCUENTODIFERENCIALPORSOLAPA", "si");
  pantalla = std::make_unique<FrmMvTrakosTotales>();
  RegistroTotales& r = pantalla->Registro();
  // The net of 200 is split in two halves: 100 at 21 % gives 21,00 and 100 at 10,5 % gives 10,50,
  // hence the total of 231,50 below.
  r.pParcial = r.pNetoGravado = r.pRepuestosSinIVA = Imp("200");
  r.pNetoGravado1 = r.pNetoGravado2 = Imp("100");
  r.pAlicIVA = "21";
  r.pAlicIVA2 = "10,5";
  r.pImporteIVA2 = Imp("10,5");
  pantalla->Carga();
  EXPECT_TRUE(pantalla->Campo("ImpIVA2").Visible());
  EXPECT_TRUE(pantalla->Ctrl("lblTotales", 21).Visible());
  // The record carries no third VAT amount, so that box stays hidden while the second one shows.
  EXPECT_FALSE(pantalla->Campo("ImpIVA3").Visible());
  EXPECT_TRUE(pantalla->Campo("PorcentDescuento2").Visible());
  EXPECT_TRUE(pantalla->Campo("ImporteIVA").Locked());
  EXPECT_FALSE(pantalla->Campo("Parcial").Enabled());
  EXPECT_TRUE(pantalla->Ctrl("FrameDtos").Visible())
      << "the cascaded discounts' frame stands on every voucher's totals tab";
  EXPECT_EQ(pantalla->Campo("TOTAL").Text(), "231,50");
  EXPECT_EQ(Leyenda("lbldescArticulos"), "Articulos");
}

// ---- rules of the total boxes ---------------------------------------------------

struct CasoCampo {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* nombre;
  const char* campo;
  const char* texto;
  const char* mensaje;  // "" when accepted
  // Runs after a refused value too, which lets a case check what a rejection leaves behind; an
  // empty function is skipped.
  std::function<void(FrmMvTrakosTotales&)> verifica;
};

class ReglaDeCampo : public prueba::PruebaPagos, public ::testing::WithParamInterface<CasoCampo> {};

// Each case starts from a fresh sale of 200, puts the text in one box and validates it directly,
// without keys or focus. The error flag must be set exactly when the case expects a message.
TEST_P(ReglaDeCampo, MensajeOValor) {
  const CasoCampo& c = GetParam();
  FrmMvTrakosTotales& f = Venta("200");
  Control& campo = f.Campo(c.campo);
  campo.SetText(c.texto);
  // Queued before the validation because the message opens inside it; an accepted value queues
  // nothing.
  if (*c.mensaje) operador.Responde(msg::OK, c.mensaje);
  f.CampoValida(campo);
  EXPECT_EQ(f.HayError(), *c.mensaje != '\0');
  if (*c.mensaje) {
    EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador!!");
    EXPECT_EQ(operador.Ultimo().botones, msg::Critical);
  }
  if (c.verifica) c.verifica(f);
}

// The cases sit on the edges of the rules: a rate of 100 passes and 100,01 does not, a discount of
// 15,5 breaks the maximum while 100 is let through. Letters count as zero in the VAT rate but are
// refused in the surcharge rate and the discount.
INSTANTIATE_TEST_SUITE_P(
    Casos, ReglaDeCampo,
    ::testing::Values(
        CasoCampo{"AlicuotaCero", "AlicIva", "0", "",
                  [](FrmMvTrakosTotales& f) { EXPECT_EQ(f.Registro().pAlicIVA, "0,00"); }},
        CasoCampo{"AlicuotaCien", "AlicIva", "100", "", {}},
        CasoCampo{"AlicuotaMayorACien",
                  "AlicIva",
                  "100,01",
                  "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100",
                  {}},
        CasoCampo{"AlicuotaNegativa",
                  "AlicIva",
                  "-1",
                  "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100",
                  {}},
        CasoCampo{"AlicuotaDeLetrasEsCero", "AlicIva", "abc", "",
                  [](FrmMvTrakosTotales& f) { EXPECT_EQ(f.Registro().pAlicIVA, "0,00"); }},
        CasoCampo{"RecargoDeLetras", "AlicIvaRec", "abc", "El campo debe ser numerico!!!", {}},
        CasoCampo{"DescuentoDiez", "PorcentDescuento", "10", "",
                  [](FrmMvTrakosTotales& f) {
                    // 10 % of 200 is 20,00, and the remaining 180,00 must reach both the total and
                    // the debit box of the payment tab.
                    EXPECT_EQ(f.Campo("ImpDescuento").Text(), "20,00");
                    EXPECT_EQ(f.Campo("TOTAL").Text(), "180,00");
                    EXPECT_EQ(f.Ctrl("TxtTot_Debitos").Text(), "180,00");
                  }},
        CasoCampo{"DescuentoSobreElMaximo", "PorcentDescuento", "15,5",
                  "No se puede ingresar un descuento mayor al 15 %",
                  [](FrmMvTrakosTotales& f) {
                    // The record already holds the refused percentage when the message appears;
                    // only the amounts keep their former values.
                    EXPECT_EQ(f.Registro().pDescuento, 15.5);
                    EXPECT_EQ(f.Campo("TOTAL").Text(), "200,00") << "no recomputation";
                  }},
        CasoCampo{"DescuentoTotalSinTope", "PorcentDescuento", "100", "",
                  [](FrmMvTrakosTotales& f) { EXPECT_EQ(f.Campo("TOTAL").Text(), "0,00"); }},
        CasoCampo{"DescuentoFueraDeRango",
                  "PorcentDescuento",
                  "150",
                  "El Porcentaje debe ser >= 0 y <= 100",
                  {}},
        CasoCampo{"DescuentoDeLetras", "PorcentDescuento", "x", "El Campo debe ser numerico", {}},
        CasoCampo{
            "DescuentoDeServiciosSinServicios", "PorcentDescuento1", "5",
            "No puede descontar Servicios porque el Importe es 0.00",
            [](FrmMvTrakosTotales& f) { EXPECT_EQ(f.Campo("PorcentDescuento1").Text(), "0,00"); }},
        CasoCampo{"DescuentoDeArticulos", "PorcentDescuento2", "5", "",
                  [](FrmMvTrakosTotales& f) {
                    // The sale's 200 is all articles, so 5 % of it is 10,00, and this discount
                    // comes off the partial amount.
                    EXPECT_EQ(f.Campo("ImpDescuento2").Text(), "10,00");
                    EXPECT_EQ(f.Campo("Parcial").Text(), "190,00");
                  }},
        CasoCampo{"ImporteDeDescuentoDaElPorcentaje", "ImpDescuento", "10", "",
                  [](FrmMvTrakosTotales& f) {
                    // The calculation runs backwards here: 10 off 200 gives 5 %, which is written
                    // to the percentage box and to the record.
                    EXPECT_EQ(f.Campo("PorcentDescuento").Text(), "5,00");
                    EXPECT_EQ(f.Registro().pDescuento, 5.0);
                    EXPECT_EQ(f.Campo("TOTAL").Text(), "190,00");
                  }},
        CasoCampo{"ImporteDeDescuentoVacio", "ImpDescuento", "", "", {}},
        CasoCampo{"TotalDeLetras", "TOTAL", "abc", "Debe Ingresar un valor numérico.", {}},
        CasoCampo{"TotalSeFormatea", "TOTAL", "200", "",
                  [](FrmMvTrakosTotales& f) { EXPECT_EQ(f.Campo("TOTAL").Text(), "200,00"); }},
        CasoCampo{"SubtotalSinRegla", "SubTOTAL", "cualquier cosa", "", {}},
        CasoCampo{"PercepcionDeLetras", "PercepIVA", "1a", "El Campo debe ser numerico", {}}),
    [](const ::testing::TestParamInfo<CasoCampo>& p) { return std::string(p.param.nombre); });

TEST_F(PantallaTotalesCarga, LaMismaAlicuotaOtraVezNoRecalcula) {
  FrmMvTrakosTotales& f = Venta("200");
  f.Campo("AlicIva").SetText("21");
  // A figure no computation on 200 at 21 % would give, set after the text and before the
  // validation: a recomputation would overwrite it and show.
  f.Registro().pImporteIVA = Imp("999");
  f.CampoValida(f.Campo("AlicIva"));
  EXPECT_EQ(f.Registro().pImporteIVA, Imp("999")) << "21 after 21,00 changes nothing";
}

TEST_F(PantallaTotalesCarga, ComprasCambianImpuestosYNetos) {
  FrmMvTrakosTotales& f = Venta("0", true);
  f.Campo("SubTOTAL").SetText("1");  // the nets no longer add up to the subtotal shown
  f.Campo("NetoGravado").SetText("1000");
  f.CampoValida(f.Campo("NetoGravado"));
  EXPECT_FALSE(f.HayError());
  EXPECT_EQ(f.Registro().pNetoGravado, Imp("1000"));
  EXPECT_EQ(f.Campo("ImporteIVA").Text(), "0,00") << "a purchase keeps the VAT handed in";
  EXPECT_EQ(f.Campo("TOTAL").Text(), "1000,00");
  f.Campo("ImporteIVA").SetText("205");
  f.CampoValida(f.Campo("ImporteIVA"));
  // 1000 + 205; working the VAT out from the rate would have given 210 and a total of 1210,00.
  EXPECT_EQ(f.Campo("TOTAL").Text(), "1205,00");
  f.Campo("PercepIVA").SetText("30");
  f.CampoValida(f.Campo("PercepIVA"));
  EXPECT_EQ(f.Campo("TOTAL").Text(), "1235,00");
  EXPECT_EQ(f.Registro().mTotalRetIVA, Imp("0")) << "a perception is no withholding";
}

TEST_F(PantallaTotalesCarga, NetoGravadoSinAlicuotaNoSeAcepta) {
  // The load replaces a rate of zero by this setting, so the setting must be zero too; otherwise
  // the net would get a rate and the acceptance would have nothing to refuse.
  Ejecutar("UPDATE TA_CONFIGURACION SET VALOR = '0' WHERE CLAVE = 'PIVA'");
  pantalla = std::make_unique<FrmMvTrakosTotales>();
  RegistroTotales& r = pantalla->Registro();
  r.pParcial = r.pNetoGravado = Imp("100");
  r.pAlicIVA = "0";
  pantalla->Carga();
  operador.Responde(msg::OK, "Datos no válidos, no puede haber neto gravado sin alícuotas de iva");
  Tecla(tecla::F2);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al Usuario");
  EXPECT_FALSE(r.pAcepto);
  // A company of VAT condition 5 may carry a net without rates.
  gCondIvaEmpresa = 5;
  // Called directly and with no answer queued: the same net of 100 without a rate now passes.
  EXPECT_TRUE(pantalla->ValidaAlicuotasNetoGravado());
}

// ---- highlighting, navigation and manual totals ------------------------------------

TEST_F(PantallaTotalesCarga, ResaltaLaFilaDelImporte) {
  FrmMvTrakosTotales& f = Venta("200");
  f.SSTab1().SetTab(0);
  f.SetFocus(f.Campo("AlicIva"));
  EXPECT_FALSE(f.Ctrl("lblTotales", 3).FontBold()) << "a rate lights nothing";
  EXPECT_EQ(f.Campo("AlicIva").BackColor(), gColorFondo);
  // The load locks the VAT amount of a sale, so it is unlocked by hand before it takes the focus.
  f.Campo("ImporteIVA").SetLocked(false);
  f.SetFocus(f.Campo("ImporteIVA"));
  EXPECT_TRUE(f.Ctrl("lblTotales", 3).FontBold());
  EXPECT_EQ(f.Ctrl("lblTotales", 3).ForeColor(), 0xFF0000);
  f.SetFocus(f.Campo("PorcentDescuento"));
  EXPECT_FALSE(f.Ctrl("lblTotales", 3).FontBold());
  EXPECT_EQ(f.Campo("ImporteIVA").BackColor(), color::Blanco);
  // The subtotal gets the focus only to lose it on the next line, since the colour under test is
  // the one restored on leaving.
  f.SetFocus(f.Campo("SubArticulos"));
  f.SetFocus(f.Campo("PorcentDescuento"));
  EXPECT_EQ(f.Campo("SubArticulos").BackColor(), 0xC0FFFF) << "subtotals go back to yellow";
}

TEST_F(PantallaTotalesCarga, ConfirmarTotalVaAlBotonAceptar) {
  FrmMvTrakosTotales& f = Venta("200");
  f.SSTab1().SetTab(0);
  f.SetFocus(f.Campo("PorcentDescuento"));
  Teclea("10");
  Tecla(tecla::Enter);
  EXPECT_EQ(f.Campo("TOTAL").Text(), "180,00");
  EXPECT_NE(f.ActiveControl(), &f.Campo("PorcentDescuento")) << "a valid value moves on";
  f.Campo("TOTAL").SetLocked(false);
  f.SetFocus(f.Campo("TOTAL"));
  // From the total, Enter goes straight to the accept button, unlike the discount box above, where
  // it moves to another control.
  Tecla(tecla::Enter);
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("CmdAceptar"));
}

TEST_F(PantallaTotalesCarga, TotalManualDaElNetoGravado) {
  // A purchase typed by hand: the operator types the subtotals and the total.
  FrmMvTrakosTotales& f = Venta("0", true);
  // Set once the form is loaded and before the first subtotal is typed, as the focus changes that
  // follow depend on it.
  f.Registro().pTotalManual = true;
  f.SSTab1().SetTab(0);
  f.SetFocus(f.Campo("SubServicios"));
  Teclea("50");
  f.SetFocus(f.Campo("SubArticulos"));
  Teclea("30");
  // Leaving the box is what takes in the typed 30. The two subtotals then add up to 80, which
  // becomes the partial amount, the original kept for later discounts and the taxed net.
  f.SetFocus(f.Campo("PorcentDescuento"));
  EXPECT_EQ(f.Registro().pParcial, Imp("80"));
  EXPECT_EQ(f.Estado().mParcialOriginal, Imp("80"));
  EXPECT_EQ(f.Registro().pNetoGravado, Imp("80"));
  EXPECT_EQ(f.Campo("Parcial").Text(), "80,00");
  EXPECT_FALSE(f.Campo("TOTAL").Locked());
  // A typed total of 121 with 21 of VAT leaves a net taxed of 100.
  f.SetFocus(f.Campo("ImporteIVA"));
  Teclea("21");
  f.SetFocus(f.Campo("TOTAL"));
  Teclea("121");
  Tecla(tecla::Enter);
  // The net is worked back from the total: 121 - 21 = 100.
  EXPECT_EQ(f.Campo("NetoGravado").Text(), "100,00");
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("CmdAceptar"));
  f.SetFocus(f.Campo("TOTAL"));
  Teclea("10");
  Tecla(tecla::Enter);
  // 10 - 21 would be -11, and the net stops at zero instead of going negative.
  EXPECT_EQ(f.Campo("NetoGravado").Text(), "0,00") << "a total below the taxes";
}

// ---- look-up key and card correction ----------------------------------------------

TEST_F(PantallaTotalesCarga, F5EnElCodigoEligeElMedioDePago) {
  FrmMvTrakosTotales& f = Venta("100");
  // The box is emptied first so that the code checked below can only come from the list.
  f.Ctrl("TxtAux1").SetText("");
  f.SetFocus(f.Ctrl("TxtAux1"));
  // The handler is registered before F5 because the list is modal: it opens and closes within that
  // key press.
  host.AlMostrarModal("Lib_FrmCons3", [](Formulario& v) {
    auto& lista = static_cast<Lib_FrmCons3&>(v);
    // The list shows description, short code and code.
    for (int i = 1; i <= lista.Lista().Count(); ++i) {
      // Rows count from 1 and the short code is in column 2, the same code the payment grid shows
      // afterwards.
      if (lista.Lista().Celda(i, 2) != "DB") continue;
      lista.Lista().Selecciona(i);
      break;
    }
    lista.Acepta();
  });
  Tecla(tecla::F5);
  EXPECT_EQ(Celda(1, MP_Cuenta), "DB");
  EXPECT_EQ(Celda(1, MP_Descripcion), "TARJETAS DE DEBITO");
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux2"));
}

TEST_F(PantallaTotalesCarga, CorreccionDeLaTarjetaLeida) {
  // A second account with the same payment means TJ, so that the correction has another card to
  // change to.
  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO) VALUES "
      "('1107T', 'AMEX', 'AMERICAN EXPRESS', 'TJ')");
  Ejecutar("UPDATE MA_CUENTAS SET NoPideDatosTarjeta = 1 WHERE CODIGO = '1103'");
  FrmMvTrakosTotales& f = Venta("100");
  f.SetFocus(f.Ctrl("TxtAux1"));
  Teclea("%B4509950012345678^PEREZ/JUAN^2512101?");
  Tecla(tecla::Enter);
  EligeCuotas("1");
  host.Avanza(1000);
  ASSERT_EQ(Celda(1, MP_Cuenta), "TJ");
  // The first seven digits of the number read; the issuer table is looked up by this same value
  // further down.
  EXPECT_EQ(Celda(1, SocioNro), "4509950") << "the card's number part";
  ASSERT_TRUE(f.Ctrl("CmdCorrigeTJ").Visible());
  // The card was another: the operator chooses the account of the line again.
  EligeTarjeta("AMEX");
  f.Ctrl("CmdCorrigeTJ").Click();
  EXPECT_EQ(Celda(1, MP_Cuenta), "AMEX");
  EXPECT_EQ(Celda(1, MP_Descripcion), "AMERICAN EXPRESS");
  EXPECT_EQ(Leyenda("LblDescAux"), "AMERICAN EXPRESS");
  // Correcting changes the account and its description only; the card number, the coupon and the
  // remarks of the line stay.
  EXPECT_EQ(Celda(1, SocioNro), "4509950");
  EXPECT_EQ(Celda(1, CuponNro), "1");
  EXPECT_EQ(Celda(1, Observaciones), "1");
  // That card's digits now name the corrected account.
  EXPECT_EQ(Valor("SELECT CUENTA FROM TA_TARJETAS WHERE EMISOR = '4509950'").ComoTexto(), "1107T");
  // A surcharge the amount holds stays marked through a correction.
  f.MSFlexGrid2().SetTextMatrix(1, Observaciones, "@10");
  EligeTarjeta("TJ");
  f.Ctrl("CmdCorrigeTJ").Click();
  EXPECT_EQ(Celda(1, MP_Cuenta), "TJ");
  EXPECT_EQ(Celda(1, Observaciones), "@10");
  // Leaving the choice empties the line's payment means.
  EligeTarjeta("");
  f.Ctrl("CmdCorrigeTJ").Click();
  // The line keeps its place but loses its code, and the code box is cleared with it.
  EXPECT_EQ(Celda(1, MP_Cuenta), "");
  EXPECT_EQ(Texto("TxtAux1"), "");
}

}  // namespace
