// The payment tab of the totals screen, driven at the keyboard without a
// window: the cash means offered for the balance, change and shortfall,
// cards with instalments and the card reader, cheques, withholdings, the
// refusals of bad input, and what acceptance leaves for the save.
#include <gtest/gtest.h>

#include "pagos_prueba.h"
#include "platform/prompter_guion.h"

namespace {

using namespace columna_pago;
using prueba::Imp;

class PantallaPagos : public prueba::PruebaPagos {};

TEST_F(PantallaPagos, AlCargarOfreceElEfectivoPorElSaldo) {
  FrmMvTrakosTotales& f = Venta("100");
  EXPECT_EQ(f.SSTab1().Tab(), 1);
  EXPECT_EQ(f.Caption(), "Medios de Pago");
  EXPECT_EQ(f.Campo("TOTAL").Text(), "100,00");
  EXPECT_EQ(f.Campo("AlicIva").Text(), "21,00");
  EXPECT_EQ(f.Campo("AlicIVARec").Text(), "0") << "customer outside conditions 2 and 6";
  EXPECT_FALSE(f.Campo("ImpIVA2").Visible());
  EXPECT_EQ(Leyenda("LBLTOTAL"), "Total :   100,00");
  EXPECT_EQ(Leyenda("lblVuelto"), "Faltante: 100,00");
  EXPECT_EQ(f.Ctrl("lblVuelto").BackColor(), color::Negro);
  // The strip offers the cash means for the whole amount; the grid is still empty.
  EXPECT_EQ(Texto("TxtAux1"), "EF");
  EXPECT_EQ(Leyenda("LblDescAux"), "CAJA EFECTIVO");
  EXPECT_EQ(Texto("TxtAux2"), "100");
  EXPECT_EQ(f.MSFlexGrid2().Rows(), 2);
  EXPECT_EQ(f.MSFlexGrid2().Cols(), 18);
  EXPECT_EQ(Celda(0, MP_Cuenta), "Cpte");
  EXPECT_EQ(Celda(0, MP_Importe), "Importe");
  EXPECT_FALSE(f.CargoMediosDePago());
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1"));
  EXPECT_EQ(f.Ctrl("LblCod", 0).Caption(), "EF");
  EXPECT_EQ(f.Ctrl("ImgMP", 1).Tag(), "TJ");
  EXPECT_EQ(f.Ctrl("LblCod", 7).Caption(), "");
  EXPECT_FALSE(f.Ctrl("CmdCorrigeTJ").Visible());
}

struct CasoEfectivo {
  const char* nombre;
  const char* importe;
  const char* leyenda;
  int filas;           // rows of the grid afterwards, caption row included
  const char* vuelto;  // the change line's amount, "" when none
  const char* linea;   // the cash line's amount as the grid shows it
};

class EfectivoTabla : public prueba::PruebaPagos,
                      public ::testing::WithParamInterface<CasoEfectivo> {};

TEST_P(EfectivoTabla, VueltoOFaltante) {
  const CasoEfectivo& c = GetParam();
  FrmMvTrakosTotales& f = Venta("100");
  Tecla(tecla::Enter);  // the cash means offered
  f.Ctrl("TxtAux2").SetSelStart(0).SetSelLength(10);
  Teclea(c.importe);
  Tecla(tecla::Enter);
  EXPECT_EQ(Leyenda("lblVuelto"), c.leyenda);
  EXPECT_EQ(f.MSFlexGrid2().Rows(), c.filas);
  EXPECT_EQ(Celda(1, MP_Cuenta), "EF");
  EXPECT_EQ(Celda(1, MP_Descripcion), "CAJA EFECTIVO");
  EXPECT_EQ(Celda(1, AuxMedioDePago), "EF");
  EXPECT_EQ(Celda(1, MP_Importe), c.linea);
  if (*c.vuelto) {
    EXPECT_EQ(Celda(2, MP_Cuenta), "EF");
    EXPECT_EQ(Celda(2, MP_Importe), c.vuelto);
    EXPECT_EQ(f.MSFlexGrid2().ColorFondoCelda(2, MP_Importe), color::Rojo);
    EXPECT_EQ(f.MSFlexGrid2().ColorTextoCelda(2, MP_Importe), color::Blanco);
    EXPECT_EQ(f.Ctrl("lblVuelto").BackColor(), color::Rojo);
  }
  // Every row is rewritten by the totals: the empty last one shows 0,00
  // and, without a means of payment, is no line.
  bool error = false;
  f.ObtieneTotales(error);
  EXPECT_FALSE(error);
  EXPECT_EQ(Celda(c.filas - 1, MP_Cuenta), "");
  EXPECT_EQ(Celda(c.filas - 1, MP_Importe), "0,00");
  EXPECT_EQ(Leyenda("lblVuelto"), c.leyenda);
  // The strip is ready for the next line.
  EXPECT_EQ(Texto("TxtAux1"), "");
  EXPECT_EQ(Texto("TxtAux2"), "");
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EfectivoTabla,
    ::testing::Values(CasoEfectivo{"PagaDeMas", "150", "Su vuelto: 50,00", 4, "-50,00", "150,00"},
                      CasoEfectivo{"Exacto", "100", "Su vuelto: 0,00", 3, "", "100,00"},
                      CasoEfectivo{"Faltante", "80", "Faltante: 20,00", 3, "", "80,00"},
                      CasoEfectivo{"Centavos", "100,5", "Su vuelto: 0,50", 4, "-0,50", "100,50"}),
    [](const ::testing::TestParamInfo<CasoEfectivo>& p) { return std::string(p.param.nombre); });

TEST_F(PantallaPagos, DescuentoOtorgadoBajaElSaldoUnaVez) {
  FrmMvTrakosTotales& f = Venta("100");
  f.Ctrl("TxtAux1").SetText("");
  f.SetFocus(f.Ctrl("TxtTot_Descuentos"));
  Teclea("10");
  Paga("EF", "90");
  // 90 paid and 10 granted settle 100: no change, no change line.
  EXPECT_EQ(Leyenda("lblVuelto"), "Su vuelto: 0,00");
  EXPECT_EQ(Texto("TxtTot_Cobrado"), "100,00");
  EXPECT_EQ(Lineas().size(), 1u);
}

TEST_F(PantallaPagos, TarjetaEnCuotasConRecargoYAceptacion) {
  FrmMvTrakosTotales& f = Venta("100");
  TipoImporte recargoAgregado;
  f.AgregoRegargo = [&](TipoImporte& r) { recargoAgregado = r; };
  Paga("EF", "60");
  EligeCuotas("3");
  Paga("TJ", "");
  // Three instalments carry 10 % on the 40 missing: the line is complete at once.
  EXPECT_EQ(Celda(2, MP_Cuenta), "TJ");
  EXPECT_EQ(Celda(2, MP_Descripcion), "TARJETAS DE CREDITO");
  EXPECT_EQ(Celda(2, MP_Importe), "44,00");
  EXPECT_EQ(Celda(2, Observaciones), "@4");
  EXPECT_EQ(Celda(2, Cuotas), "3");
  EXPECT_EQ(Celda(2, SocioNro), "1");
  EXPECT_EQ(Celda(2, CuponNro), "1");
  EXPECT_EQ(Texto("TxtImporteRecargo"), "4,00");
  EXPECT_EQ(Texto("TxtTot_Cobrado"), "104,00");
  EXPECT_EQ(Leyenda("LBLTOTAL"), "Total :   104,00");
  EXPECT_EQ(Leyenda("lblVuelto"), "Su vuelto: 0,00");
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1"));

  Tecla(tecla::F2);
  RegistroTotales& r = f.Registro();
  EXPECT_TRUE(r.pAcepto);
  EXPECT_TRUE(r.pCargoMediosDePago);
  EXPECT_EQ(recargoAgregado, Imp("4"));
  EXPECT_EQ(Texto("TxtTot_Debitos"), "104");
  EXPECT_EQ(Texto("TxtImporteRecargo"), "");
  EXPECT_EQ(aperturasCajon, 1);
  EXPECT_EQ(r.MpNombreEfectivo, "CAJA EFECTIVO");
  EXPECT_EQ(r.MpNombreTarjeta.ComoTexto(), "TARJETAS DE CREDITO");
  const auto lineas = Lineas();
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_EQ(lineas[0].Importe(), Imp("60"));
  EXPECT_EQ(lineas[1].Importe(), Imp("44"));
  EXPECT_EQ(lineas[1].RecargoTarjeta(), Imp("4"));
}

// A second card whose account has no card-data setting (so no instalments
// are offered) is paid as typed: the surcharge and amount of the first card's
// instalments are not carried over to it.
TEST_F(PantallaPagos, LasCuotasDeUnaTarjetaNoPasanALaSiguiente) {
  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, MEDIODEPAGO) VALUES "
      "('1107T', 'AMEX', 'AMERICAN EXPRESS', 'TJ')");
  Venta("100");
  Paga("EF", "60");
  EligeCuotas("3");
  Paga("TJ", "");
  ASSERT_EQ(Celda(2, Observaciones), "@4");
  Paga("AMEX", "");
  ASSERT_EQ(Celda(3, MP_Cuenta), "AMEX");
  EXPECT_EQ(Celda(3, Observaciones), "") << "no surcharge of the first card";
  EXPECT_EQ(Celda(3, Cuotas), "");
  EXPECT_EQ(Texto("TxtImporteRecargo"), "4,00");
  EXPECT_EQ(host.Mostrados(), std::vector<std::string>{"FrmCuotas (modal)"})
      << "the instalments were asked for the first card only";
}

TEST_F(PantallaPagos, DatosDeTarjetaSeLeenDeLaCuentaElegida) {
  // Another account whose code is the card's short code asks for card data;
  // the card chosen (1103, short code TJ) does not.
  Ejecutar(
      "INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, NoPideDatosTarjeta) "
      "VALUES ('TJ', 'OTRA', 'OTRA CUENTA', 1)");
  Ejecutar("UPDATE MA_CUENTAS SET NoPideDatosTarjeta = 0 WHERE CODIGO = '1103'");
  Venta("100");
  EligeCuotas("1");
  Paga("TJ", "100");
  EXPECT_EQ(Celda(1, MP_Importe), "100,00");
  EXPECT_EQ(Celda(1, SocioNro), "1");
  EXPECT_EQ(Celda(1, Autorizacion), "1");
  EXPECT_TRUE(operador.Mostrados().empty());
  EXPECT_EQ(host.Mostrados(), std::vector<std::string>{"FrmCuotas (modal)"})
      << "only the instalments were asked";
}

TEST_F(PantallaPagos, CuentaQuePideDatosDeTarjeta) {
  Ejecutar("UPDATE MA_CUENTAS SET NoPideDatosTarjeta = 1 WHERE CODIGO = '1103'");
  Venta("100");
  EligeCuotas("1");
  host.AlMostrarModal("FrmDatosTarjeta", [](Formulario& d) {
    EXPECT_EQ(d.Ctrl("lblTarjeta").Caption(), "1103 - TARJETAS DE CREDITO");
    for (const char* valor : {"4509950012345678", "4521", "1", "AUT-77"}) {
      d.Escribe(valor);
      d.PulsaTecla(tecla::Enter);
    }
    d.Pulsa(d.Ctrl("CmdAceptar"));
  });
  Paga("TJ", "100");
  // The card number is kept masked on the line, and so by the save.
  EXPECT_EQ(Celda(1, SocioNro), "450995******5678");
  EXPECT_EQ(Celda(1, CuponNro), "4521");
  EXPECT_EQ(Celda(1, Autorizacion), "AUT-77");
  ASSERT_EQ(Lineas().size(), 1u);
}

TEST_F(PantallaPagos, LectorDeTarjetaEsperaQueTermineDeLeer) {
  FrmMvTrakosTotales& f = Venta("100");
  f.SetFocus(f.Ctrl("TxtAux1"));
  Teclea("%B4509950012345678^PEREZ/JUAN^2512101?");
  // The stripe is hidden while it is read.
  EXPECT_EQ(f.Ctrl("TxtAux1").ForeColor(), color::Blanco);
  Tecla(tecla::Enter);
  EXPECT_EQ(Celda(1, MP_Cuenta), "") << "Enter waits for the reader to stop";
  host.Avanza(500);
  EXPECT_EQ(Celda(1, MP_Cuenta), "") << "the keys of the read postpone it one interval";
  EligeCuotas("1");
  host.Avanza(500);
  EXPECT_EQ(Celda(1, MP_Cuenta), "TJ");
  EXPECT_EQ(Texto("TxtAux1"), "TJ");
  EXPECT_TRUE(f.Ctrl("CmdCorrigeTJ").Visible());
  EXPECT_FALSE(f.Ctrl("Timer1").Enabled());
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux2"));
  EXPECT_EQ(Texto("TxtAux2"), "100");
  host.Avanza(2000);
  EXPECT_EQ(f.MSFlexGrid2().Rows(), 2) << "the read is taken once";
}

TEST_F(PantallaPagos, TarjetaLeidaAMediasNoEntra) {
  FrmMvTrakosTotales& f = Venta("100");
  f.SetFocus(f.Ctrl("TxtAux1"));
  Teclea("%B7012345678");
  Tecla(tecla::Enter);
  // No stored issuer begins with any head of the number read: the operator
  // is asked for the card (told at once that the empty code is no account),
  // and cancels.
  operador.Responde(msg::OK, "CODIGO INCORRECTO");
  EligeTarjeta("");
  operador.Responde(msg::OK, "Vuelva a informar el medio depago");
  host.Avanza(1000);
  EXPECT_EQ(Celda(1, MP_Cuenta), "");
  EXPECT_EQ(Texto("TxtAux1"), "");
  EXPECT_EQ(f.MSFlexGrid2().Rows(), 2);
  EXPECT_TRUE(Lineas().empty());
}

TEST_F(PantallaPagos, AtajoDeEfectivo) {
  FrmMvTrakosTotales& f = Venta("100");
  f.ImgMP_Click(0);
  EXPECT_EQ(Celda(1, MP_Cuenta), "EF");
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux2"));
  // A slot without a code does nothing.
  f.Ctrl("LblCod", 8).Click();
  EXPECT_EQ(f.MSFlexGrid2().Rows(), 2);
}

// A ticket of 5.674,90 paid first with USD 5 at 1.075,50 (5.377,50 in
// pesos, the amount the currency dialog gives the line; the dollars typed
// or chosen with their shortcut), then in cash. By either road out of the
// dialog (Enter, or a click on the code box) the
// cash line is offered what is still due, 297,40, and takes it: no change,
// no change line, nothing paid twice.
struct CaminoDolares {
  const char* nombre;
  bool clicEnElCodigo;  // the operator clicks the code box instead of Enter
  bool atajo;           // the dollars chosen with their shortcut picture
};

class PagoEnDolares : public prueba::PruebaPagos,
                      public ::testing::WithParamInterface<CaminoDolares> {};

TEST_P(PagoEnDolares, ElEfectivoSigueLoQueFaltaEnPesos) {
  FrmMvTrakosTotales& f = Venta("5674,90");
  host.AlMostrarModal("FrmCotiz", [](Formulario& d) {
    d.Ctrl("TxtCotiz").SetText("1075,5");
    d.Ctrl("TxtCantidad").SetText("5");
    d.Pulsa(d.Ctrl("CmdOK"));
  });
  if (GetParam().atajo) {
    ASSERT_EQ(f.Ctrl("ImgMP", 4).Tag(), "US");
    f.ImgMP_Click(4);
  } else {
    Paga("US", "");
  }
  EXPECT_EQ(Celda(1, MP_Cuenta), "US");
  EXPECT_EQ(Imp(Celda(1, MP_Importe).c_str()), Imp("5377,50"));
  EXPECT_EQ(Celda(1, Cotizacion), "1075,5");
  EXPECT_EQ(Leyenda("lblVuelto"), "Faltante: 297,40");
  if (GetParam().clicEnElCodigo) {
    pantalla->SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetSelStart(0).SetSelLength(1000);
  } else {
    Tecla(tecla::Enter);
  }
  Teclea("EF");
  Tecla(tecla::Enter);
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux2"));
  EXPECT_EQ(Imp(Texto("TxtAux2").c_str()), Imp("297,40")) << "what is still due, proposed";
  Tecla(tecla::Enter);
  EXPECT_EQ(Leyenda("lblVuelto"), "Su vuelto: 0,00");
  const std::vector<LineaPago> lineas = Lineas();
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_EQ(Imp(lineas[0][MP_Importe].c_str()), Imp("5377,50"));
  EXPECT_EQ(lineas[1][MP_Cuenta], "EF");
  EXPECT_EQ(Imp(lineas[1][MP_Importe].c_str()), Imp("297,40"));
}

INSTANTIATE_TEST_SUITE_P(Caminos, PagoEnDolares,
                         ::testing::Values(CaminoDolares{"Enter", false, false},
                                           CaminoDolares{"ClicEnElCodigo", true, false},
                                           CaminoDolares{"AtajoYClic", true, true}),
                         [](const ::testing::TestParamInfo<CaminoDolares>& p) {
                           return std::string(p.param.nombre);
                         });

// ---- bad input -------------------------------------------------------------------

struct CasoMalo {
  const char* nombre;
  const char* importe;
  const char* mensaje;
};

class ImporteMalo : public prueba::PruebaPagos, public ::testing::WithParamInterface<CasoMalo> {};

TEST_P(ImporteMalo, SeRechazaYLaGrillaQuedaIgual) {
  const CasoMalo& c = GetParam();
  FrmMvTrakosTotales& f = Venta("100");
  Tecla(tecla::Enter);  // the cash means offered
  const std::string antes = Celda(1, MP_Importe);
  f.Ctrl("TxtAux2").SetSelStart(0).SetSelLength(10);
  if (*c.importe) {
    Teclea(c.importe);
  } else {
    Tecla(tecla::Delete);
  }
  operador.Responde(msg::OK, c.mensaje);
  Tecla(tecla::Enter);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al operador!!");
  EXPECT_EQ(operador.Ultimo().botones, msg::Critical);
  EXPECT_TRUE(f.HayError());
  EXPECT_EQ(f.MSFlexGrid2().Rows(), 2);
  EXPECT_EQ(Celda(1, MP_Importe), antes);
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux2"));
  EXPECT_EQ(Leyenda("lblVuelto"), "Faltante: 100,00");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ImporteMalo,
    ::testing::Values(
        CasoMalo{"Letras", "12a", "Campo Importe: Se requiere un valor numerico"},
        CasoMalo{"GuionEnMedio", "5-0", "Campo Importe: Se requiere un valor numerico"},
        CasoMalo{"VariasComas", "1,2,3", "Campo Importe: Se requiere un valor numerico"},
        CasoMalo{"VariosPuntos", "12.5.3", "Campo Importe: Se requiere un valor numerico"},
        CasoMalo{"Enorme", "99999999999999999", "Campo Importe: Se requiere un valor numerico"},
        CasoMalo{"Vacio", "", "Debe informar el Importe"},
        CasoMalo{"NegativoMasAllaDelTotal", "-150",
                 "Campo Importe: los medios de pago no pueden sumar menos de cero"}),
    [](const ::testing::TestParamInfo<CasoMalo>& p) { return std::string(p.param.nombre); });

struct CasoCodigo {
  const char* nombre;
  const char* codigo;
  const char* mensaje;
};

class CodigoMalo : public prueba::PruebaPagos, public ::testing::WithParamInterface<CasoCodigo> {};

TEST_P(CodigoMalo, SeRechazaYLaLineaQuedaLibre) {
  const CasoCodigo& c = GetParam();
  Ejecutar(
      "INSERT INTO MA_CUENTAS_USUARIOS (CUENTA, GRUPOUSER) VALUES ('1101', 'ana'), "
      "('1102', 'ana')");
  Configura("COBRANZAPFSOLOEFECTIVO", "SI");
  FrmMvTrakosTotales& f = Venta("100");
  f.Registro().TcCtrol = "FP";
  operador.Responde(msg::OK, c.mensaje);
  Paga(c.codigo, "");
  EXPECT_EQ(Celda(1, MP_Cuenta), "");
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux1"));
  // The next code takes the same row.
  Paga("EF", "100");
  EXPECT_EQ(Celda(1, MP_Cuenta), "EF");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CodigoMalo,
    ::testing::Values(CasoCodigo{"Inexistente", "ZZ", "Posibles Valores:\rCH: VALORES A DEPOSITAR"},
                      CasoCodigo{"NoAutorizado", "DB",
                                 "No esta Autorizado para utilizar este Medio de Pago"},
                      CasoCodigo{"ProformaSoloEfectivo", "CH",
                                 "Este comprobante solo puede ser cancelado en Efectivo!!!"}),
    [](const ::testing::TestParamInfo<CasoCodigo>& p) { return std::string(p.param.nombre); });

TEST_F(PantallaPagos, LineaNegativaDuplicadaImpideAceptar) {
  FrmMvTrakosTotales& f = Venta("100");
  Paga("EF", "100");
  operador.Responde(msg::OK, "Medios de pago incorrectos, verifique duplicados.");
  Paga("EF", "-100");
  operador.Responde(msg::OK, "Medios de pago incorrectos, verifique duplicados.");
  Tecla(tecla::F2);
  EXPECT_FALSE(f.Registro().pAcepto);
  EXPECT_EQ(aperturasCajon, 0);
}

// A line whose means was erased keeps its amount in the total collected:
// acceptance refuses it by its row instead of storing a receipt without it.
TEST_F(PantallaPagos, LineaConImporteSinMedioImpideAceptar) {
  FrmMvTrakosTotales& f = Venta("100");
  Paga("EF", "60");
  Paga("EF", "40");
  f.MSFlexGrid2().SetTextMatrix(2, MP_Cuenta, "");
  operador.Responde(msg::OK,
                    "La línea 2 tiene un importe de 40,00 sin su medio de pago: escriba el código "
                    "del medio de pago o borre la línea.");
  Tecla(tecla::F2);
  EXPECT_FALSE(f.Registro().pAcepto);
  EXPECT_EQ(aperturasCajon, 0);
}

TEST_F(PantallaPagos, RetencionesQuedanEnElRegistro) {
  FrmMvTrakosTotales& f = Venta("100");
  f.Ctrl("TxtAux1").SetText("");
  Paga("RIVA", "10");
  Paga("RIB", "5");
  Paga("RGAN", "3");
  Paga("ROTR", "2");
  Paga("EF", "80");
  Tecla(tecla::F2);
  const RegistroTotales& r = f.Registro();
  EXPECT_TRUE(r.pAcepto);
  EXPECT_EQ(r.mTotalRetIVA, Imp("10"));
  EXPECT_EQ(r.mTotalRetIB, Imp("5"));
  EXPECT_EQ(r.mTotalRetGan, Imp("3"));
  EXPECT_EQ(Lineas().size(), 5u);
  EXPECT_EQ(Lineas()[3].Medio(), "RO");
}

// ---- cheques ------------------------------------------------------------------------

TEST_F(PantallaPagos, ChequeConVencimientoAnteriorAlComprobante) {
  FrmMvTrakosTotales& f = Venta("100");
  Paga("CH", "100");
  Grilla& g = f.MSFlexGrid2();
  f.SetFocus(g);
  g.SetRow(1);
  g.SetCol(MP_Vencimiento);
  Teclea("01/03/2024");
  EXPECT_TRUE(f.Ctrl("txtEdit2").Visible());
  operador.Responde(msg::OK,
                    "Campo Vencimiento: La fecha no puede ser menor a la fecha del Comprobante "
                    "(15/03/2024)");
  Tecla(tecla::Enter);
  EXPECT_EQ(Celda(1, MP_Vencimiento), "");
  EXPECT_TRUE(f.Ctrl("txtEdit2").Visible()) << "the editor stays with the typed text";
  EXPECT_EQ(f.Ctrl("txtEdit2").Text(), "01/03/2024");
  // The voucher's own date is accepted.
  f.Ctrl("txtEdit2").SetSelStart(0).SetSelLength(20);
  Teclea("15/03/2024");
  Tecla(tecla::Enter);
  EXPECT_EQ(Celda(1, MP_Vencimiento), "15/03/2024");
  EXPECT_FALSE(f.Ctrl("txtEdit2").Visible());
  EXPECT_EQ(g.Col(), MP_Importe);
}

TEST_F(PantallaPagos, F5EnElVencimientoPideLaFecha) {
  FrmMvTrakosTotales& f = Venta("100");
  Paga("CH", "100");
  Grilla& g = f.MSFlexGrid2();
  f.SetFocus(g);
  g.SetRow(1);
  g.SetCol(MP_Vencimiento);
  operador.RespondeTexto("20/03/2024", "Ingrese la fecha");
  Tecla(tecla::F5);
  EXPECT_EQ(Celda(1, MP_Vencimiento), "20/03/2024");
  EXPECT_EQ(g.Col(), MP_Importe);
}

TEST_F(PantallaPagos, ChequeSinBancoNiVencimientoNoSeAcepta) {
  FrmMvTrakosTotales& f = Venta("100");
  Paga("CH", "100");
  // The acceptance judges account, number, amount and due date, in this order.
  operador.Responde(msg::OK, "Numero Comprobante: Se requiere un valor");
  Tecla(tecla::F2);
  EXPECT_FALSE(f.Registro().pAcepto);
}

TEST_F(PantallaPagos, ChequesDistintosConLasMismasCifras) {
  // Bank 1, series 10001, cheque 00012345 and bank 11, series 0001, cheque
  // 00012345 read "11000100012345" when joined: two cheques all the same.
  FrmMvTrakosTotales& f = Venta("5000", true);
  Grilla& g = f.MSFlexGrid2();
  g.SetTextMatrix(1, MP_Cuenta, "CH");
  g.SetTextMatrix(1, MP_Banco, "1");
  g.SetTextMatrix(1, MP_Serie, "10001");
  g.SetTextMatrix(1, MP_Comprobante, "00012345");
  g.SetRows(3);
  g.SetRow(2);
  int fila = 0;
  EXPECT_FALSE(f.PagoCpteMPDuplicado("CH", "11", "0001", "00012345", fila));
  EXPECT_TRUE(f.PagoCpteMPDuplicado("CH", "   1", "10001", "00012345", fila));
  EXPECT_EQ(fila, 1);
  // Taking the portfolio's cheque leaves the other line where it is.
  f.AgregaCheque("11", "0001-00012345");
  EXPECT_EQ(Celda(1, MP_Serie), "10001");
  EXPECT_EQ(Celda(2, MP_Cuenta), "CH");
  EXPECT_EQ(Celda(2, MP_Banco), "11");
  EXPECT_EQ(Celda(2, Banco), "BANCO PROVINCIA DE BUENOS AIRES");
  EXPECT_EQ(Celda(2, MP_Serie), "0001");
  EXPECT_EQ(Celda(2, MP_Comprobante), "00012345");
  EXPECT_EQ(Imp(Celda(2, MP_Importe).c_str()), Imp("5000"));
  EXPECT_EQ(Celda(2, MP_Vencimiento), "20/12/2026");
  EXPECT_EQ(g.Rows(), 4);
}

TEST_F(PantallaPagos, ChequeDeCarteraYaCargadoQuitaLaOtraLinea) {
  FrmMvTrakosTotales& f = Venta("5000", true);
  Grilla& g = f.MSFlexGrid2();
  g.SetTextMatrix(1, MP_Cuenta, "CH");
  g.SetTextMatrix(1, MP_Banco, "  11");
  g.SetTextMatrix(1, MP_Serie, "0001");
  g.SetTextMatrix(1, MP_Comprobante, "00012345");
  g.SetTextMatrix(1, MP_Importe, "5000");
  g.SetRows(4);
  g.SetTextMatrix(2, MP_Cuenta, "EF");
  g.SetRow(3);
  operador.Responde(msg::OK, "El Cheque Informado Ya fue Cargado en la Fila 1");
  f.AgregaCheque("11", "0001-00012345");
  // The other line went; the cheque stays on the line being filled, one row higher.
  EXPECT_EQ(Celda(1, MP_Cuenta), "EF");
  EXPECT_EQ(Celda(2, MP_Comprobante), "00012345");
  EXPECT_EQ(g.Rows(), 4);
}

TEST_F(PantallaPagos, ClearingDelCheque) {
  FrmMvTrakosTotales& f = Venta("100");
  Paga("CH", "100");
  Grilla& g = f.MSFlexGrid2();
  g.SetRow(1);
  g.SetCol(MP_Banco);
  Control& editor = f.Ctrl("txtEdit2");
  f.TextPropiedades(editor, MP_Banco);
  editor.SetText("11");
  f.CampoValida(editor);
  EXPECT_FALSE(f.HayError());
  EXPECT_EQ(Celda(1, Banco), "BANCO PROVINCIA DE BUENOS AIRES");
  g.SetTextMatrix(1, MP_Banco, "11");
  f.TextPropiedades(editor, MP_CLEARING);
  for (const char* malo : {"36", "0", "192", "48,5"}) {
    editor.SetText(malo);
    operador.Responde(msg::OK, "Campo Clearing: Valor incorrecto");
    f.CampoValida(editor);
    EXPECT_TRUE(f.HayError()) << malo;
  }
  for (const char* bueno : {"48", "168"}) {
    editor.SetText(bueno);
    f.CampoValida(editor);
    EXPECT_FALSE(f.HayError()) << bueno;
  }
  // An empty clearing on a line with a bank is 48 hours.
  editor.SetText("");
  f.CampoValida(editor);
  EXPECT_EQ(Celda(1, MP_CLEARING), "48");
  f.TextPropiedades(editor, MP_Banco);
  editor.SetText("99");
  operador.Responde(msg::OK, "Codigo de Banco Inexistente!!1");
  f.CampoValida(editor);
  EXPECT_EQ(Celda(1, Banco), "");
}

// ---- the grid's keys ------------------------------------------------------------------

TEST_F(PantallaPagos, CeldasQueAbreCadaClaseDeLinea) {
  FrmMvTrakosTotales& f = Venta("100");
  Paga("EF", "40");
  Grilla& g = f.MSFlexGrid2();
  Control& editor = f.Ctrl("txtEdit2");
  f.SetFocus(g);
  g.SetRow(1);
  g.SetCol(MP_Banco);
  Teclea("5");
  EXPECT_FALSE(editor.Visible()) << "a cash line has no bank";
  g.SetCol(MP_Importe);
  Teclea("5");
  EXPECT_TRUE(editor.Visible());
  EXPECT_EQ(editor.Text(), "5");
  Teclea("0");
  Tecla(tecla::Enter);
  EXPECT_EQ(Celda(1, MP_Importe), "50,00");
  EXPECT_EQ(Leyenda("lblVuelto"), "Faltante: 50,00");
  EXPECT_EQ(g.Row(), 2) << "a cash amount confirmed goes to the next line";
  EXPECT_EQ(g.Col(), MP_Cuenta);
  // Insert opens a blank line below, Delete removes it again.
  g.SetRow(1);
  Tecla(tecla::Insert);
  EXPECT_EQ(g.Rows(), 4);
  EXPECT_EQ(Celda(2, MP_Cuenta), "");
  g.SetRow(2);
  Tecla(tecla::Delete);
  EXPECT_EQ(g.Rows(), 3);
  g.SetRow(1);
  Tecla(tecla::Delete);
  Tecla(tecla::Delete);
  EXPECT_EQ(g.Rows(), 2) << "the only line is blanked, never removed";
  EXPECT_EQ(Celda(1, MP_Cuenta), "");
}

TEST_F(PantallaPagos, EnterDesdeElMedioDePagoSegunLaClase) {
  FrmMvTrakosTotales& f = Venta("100");
  Grilla& g = f.MSFlexGrid2();
  f.SetFocus(g);
  g.SetRow(1);
  g.SetCol(MP_Cuenta);
  Teclea("C");
  Teclea("H");
  Tecla(tecla::Enter);
  EXPECT_EQ(Celda(1, MP_Cuenta), "CH");
  EXPECT_EQ(g.Col(), MP_Banco) << "a cheque goes on to its bank";
  g.SetRow(1);
  g.SetCol(MP_Cuenta);
  Tecla(tecla::Enter);  // opens the editor with the cell's text
  f.Ctrl("txtEdit2").SetSelStart(0).SetSelLength(5);
  EligeCuotas("1");
  Teclea("TJ");
  Tecla(tecla::Enter);
  EXPECT_EQ(Celda(1, MP_Cuenta), "TJ");
  EXPECT_EQ(g.Col(), MP_Importe) << "a card goes to its amount";
}

// A card in three instalments (10 % surcharge) on a sale of 8.179,60, with
// or without a 10 % general discount typed on the tab "Totales", after or
// without a cash part, entered in the grid (where coming back from the
// totals tab leaves the cursor) or in the strip. Once the card's line is
// taken, what is still due counts its surcharge and its amount: a card that
// covers the rest leaves nothing due and no cash offered.
struct CasoTarjetaCuotas {
  const char* nombre;
  bool enGrilla;          // the lines typed in the grid; else in the strip
  const char* descuento;  // the general discount, "" none
  const char* efectivo;   // a cash part paid first, "" none
  const char* parcial;    // the amount typed in the instalments dialog, "" the offered one
  const char* tarjeta;    // the card line's amount
  const char* recargo;    // its surcharge
  const char* total;      // what the label "Total" shows then
  const char* leyenda;    // the change or shortfall label
};

class TarjetaCuotasTabla : public prueba::PruebaPagos,
                           public ::testing::WithParamInterface<CasoTarjetaCuotas> {
 protected:
  // A payment means and its amount confirmed in the grid's current line.
  void EnLaGrilla(const std::string& codigo, const std::string& importe) {
    Teclea(codigo);
    Tecla(tecla::Enter);
    if (importe.empty()) return;
    Teclea(importe);
    Tecla(tecla::Enter);
  }
};

TEST_P(TarjetaCuotasTabla, LoQueFaltaCuentaLaTarjetaYSuRecargo) {
  const CasoTarjetaCuotas& c = GetParam();
  FrmMvTrakosTotales& f = Venta("8179,6");
  Grilla& g = f.MSFlexGrid2();
  if (*c.descuento || c.enGrilla) {
    f.SSTab1().SetTab(0);
    f.SetFocus(f.Campo("PorcentDescuento"));
    if (*c.descuento) {
      Teclea(c.descuento);
      Tecla(tecla::Enter);
    }
    f.SSTab1().SetTab(1);
    ASSERT_EQ(f.ActiveControl(), &g) << "back on the payments tab the cursor is in the grid";
  }
  if (!c.enGrilla) f.SetFocus(f.Ctrl("TxtAux1"));
  if (*c.efectivo) {
    if (c.enGrilla) {
      EnLaGrilla("EF", c.efectivo);
    } else {
      Paga("EF", c.efectivo);
    }
  }
  const std::string parcial = c.parcial;
  host.AlMostrarModal("FrmCuotas", [parcial](Formulario& d) {
    d.Escribe("3");
    d.PulsaTecla(tecla::Enter);
    if (!parcial.empty()) {
      d.ActiveControl()->SetSelStart(0).SetSelLength(100);
      d.Escribe(parcial);
      d.PulsaTecla(tecla::Enter);
    }
    d.PulsaTecla(tecla::F2);
  });
  if (c.enGrilla) {
    EnLaGrilla("TJ", "");
  } else {
    Paga("TJ", "");
  }
  const int fila = *c.efectivo ? 2 : 1;
  ASSERT_EQ(Celda(fila, MP_Cuenta), "TJ");
  EXPECT_EQ(Celda(fila, MP_Importe), c.tarjeta);
  EXPECT_EQ(Celda(fila, Cuotas), "3");
  EXPECT_EQ(Texto("TxtImporteRecargo"), c.recargo);
  EXPECT_EQ(Leyenda("LBLTOTAL"), std::string("Total :   ") + c.total);
  EXPECT_EQ(Leyenda("lblVuelto"), c.leyenda);
  // The strip offers no cash for an amount the card paid.
  EXPECT_EQ(Texto("TxtAux1"), "");
  EXPECT_EQ(Texto("TxtAux2"), "");
  EXPECT_EQ(Leyenda("LblDescAux"), "");
  if (*c.parcial) return;
  // Accepting stores the lines as they are: no cash line is added.
  Tecla(tecla::F2);
  EXPECT_TRUE(f.Registro().pAcepto);
  const auto lineas = Lineas();
  ASSERT_EQ(lineas.size(), *c.efectivo ? 2u : 1u);
  EXPECT_EQ(lineas.back()[MP_Cuenta], "TJ");
  EXPECT_EQ(lineas.back().Importe(), Imp(c.tarjeta));
  EXPECT_EQ(lineas.back().RecargoTarjeta(), Imp(c.recargo));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TarjetaCuotasTabla,
    ::testing::Values(CasoTarjetaCuotas{"DescuentoEnLaGrilla", true, "10", "", "", "8097,80",
                                        "736,16", "8097,80", "Su vuelto: 0,00"},
                      CasoTarjetaCuotas{"SinDescuentoEnLaGrilla", true, "", "", "", "8997,56",
                                        "817,96", "8997,56", "Su vuelto: 0,00"},
                      CasoTarjetaCuotas{"EfectivoYTarjetaEnLaGrilla", true, "10", "5000", "",
                                        "2597,80", "236,16", "7597,80", "Su vuelto: 0,00"},
                      CasoTarjetaCuotas{"TarjetaParcialEnLaGrilla", true, "10", "", "5500",
                                        "5500,00", "500,00", "7861,64", "Faltante: 2361,64"},
                      CasoTarjetaCuotas{"DescuentoEnLaTira", false, "10", "", "", "8097,80",
                                        "736,16", "8097,80", "Su vuelto: 0,00"},
                      CasoTarjetaCuotas{"EfectivoYTarjetaEnLaTira", false, "", "5000", "",
                                        "3497,56", "317,96", "8497,56", "Su vuelto: 0,00"}),
    [](const ::testing::TestParamInfo<CasoTarjetaCuotas>& p) {
      return std::string(p.param.nombre);
    });

// ---- accept and cancel ------------------------------------------------------------------

// F2 with no payment line, from either tab: the first two presses show the
// payment tab and count, without a word; the third accepts the voucher
// without payment lines.
TEST_F(PantallaPagos, AceptarSinPagosInsisteDosVecesEnSilencio) {
  for (const int solapa : {0, 1}) {
    SCOPED_TRACE("F2 pressed on tab " + std::to_string(solapa));
    FrmMvTrakosTotales& f = Venta("100");
    f.Ctrl("TxtAux1").SetText("");
    f.Ctrl("TxtAux2").SetText("");
    host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario&) {
      for (int intento = 1; intento <= 2; ++intento) {
        f.SSTab1().SetTab(solapa);
        Tecla(tecla::F2);
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.SSTab1().Tab(), 1);
        EXPECT_EQ(f.IntentosAceptar(), intento);
      }
      f.SSTab1().SetTab(solapa);
      Tecla(tecla::F2);
    });
    f.MuestraModal();
    EXPECT_FALSE(f.Visible());
    EXPECT_TRUE(f.Registro().pAcepto);
    EXPECT_FALSE(f.Registro().pCargoMediosDePago);
    EXPECT_FALSE(f.Registro().pImprimirRecibo);
    EXPECT_EQ(aperturasCajon, 0);
    EXPECT_TRUE(operador.Mostrados().empty()) << operador.Mostrados().front().texto;
  }
}

TEST_F(PantallaPagos, AceptarTomaLoEscritoEnLaTira) {
  FrmMvTrakosTotales& f = Venta("100");
  // The cash means offered is taken with its amount when nothing was paid yet.
  host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario&) { Tecla(tecla::F2); });
  f.MuestraModal();
  EXPECT_TRUE(f.Registro().pAcepto);
  ASSERT_EQ(Lineas().size(), 1u);
  EXPECT_EQ(Lineas()[0][MP_Cuenta], "EF");
  EXPECT_EQ(Lineas()[0][MP_Descripcion], "CAJA EFECTIVO");
  EXPECT_EQ(Lineas()[0].Importe(), Imp("100"));
  EXPECT_EQ(aperturasCajon, 1);
}

TEST_F(PantallaPagos, CancelarNoAcepta) {
  FrmMvTrakosTotales& f = Venta("100");
  host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario&) {
    Paga("EF", "100");
    Tecla(tecla::Escape);
  });
  f.MuestraModal();
  EXPECT_FALSE(f.Registro().pAcepto);
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(aperturasCajon, 0);
}

TEST_F(PantallaPagos, MayusEnterCambiaDeSolapa) {
  FrmMvTrakosTotales& f = Venta("100");
  Tecla(tecla::Enter, tecla::ShiftMask);
  EXPECT_EQ(f.SSTab1().Tab(), 0);
  EXPECT_EQ(f.Caption(), "Totales");
  EXPECT_EQ(f.ActiveControl(), &f.Campo("PorcentDescuento"));
  Tecla(tecla::Enter, tecla::ShiftMask);
  EXPECT_EQ(f.SSTab1().Tab(), 1);
  EXPECT_EQ(f.Caption(), "Totales - Carga de Medios de Pago");
  EXPECT_TRUE(Lineas().empty()) << "passing through the strip takes no line";
}

}  // namespace

namespace {

using namespace columna_pago;

class ChequesDeCompras : public prueba::PruebaPagos {};

TEST_F(ChequesDeCompras, ChequePropioContraChequerasYFirmados) {
  // An own cheque of Banco Nacion, series A 11, is already signed.
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, \"DEBE-HABER\", "
      "IMPORTE, ChPropio, IdBanco, NROCOMPROBANTEBANCARIO) VALUES ('PG', '0001', '00000009', 'X', "
      "1, '110801', 'H', 500, 1, '   1', 'A-11')");
  FrmMvTrakosTotales& f = Venta("1000", true);
  Paga("CHBN", "");
  Grilla& g = f.MSFlexGrid2();
  EXPECT_EQ(Celda(1, MP_Banco).substr(Celda(1, MP_Banco).find_first_not_of(' ')), "1")
      << "the bank of the account";
  g.SetRow(1);
  g.SetTextMatrix(1, MP_Serie, "A");
  Control& editor = f.Ctrl("txtEdit2");
  f.TextPropiedades(editor, MP_Comprobante);
  const struct {
    const char* numero;
    const char* mensaje;
  } casos[] = {{"500", "El Numero informado no es valido, verifique el control de Chequeras"},
               {"11", "El Numero de Cheque ya se encuentra registrado"},
               {"1x", "Numero Comprobante: Se requiere un valor numerico"},
               {"", "Numero Comprobante: Se requiere un valor"},
               {"12", ""}};
  for (const auto& c : casos) {
    editor.SetText(c.numero);
    // The chequebook check shows the enabled ranges first.
    if (std::string(c.numero) == "500") operador.Responde(msg::OK, "Rangos Habilitados");
    if (*c.mensaje) operador.Responde(msg::OK, c.mensaje);
    f.CampoValida(editor);
    EXPECT_EQ(f.HayError(), *c.mensaje != '\0') << c.numero;
  }
  // The same cheque on a second line names the first.
  g.SetTextMatrix(1, MP_Comprobante, "12");
  g.SetRows(3);
  g.SetRow(2);
  for (int col : {MP_Cuenta, MP_Banco, MP_Serie}) g.SetTextMatrix(2, col, g.TextMatrix(1, col));
  f.TextPropiedades(editor, MP_Comprobante);
  editor.SetText("12");
  operador.Responde(msg::OK, "El Cheque Informado Ya fue Cargado en la Fila 1");
  f.CampoValida(editor);
  EXPECT_TRUE(f.HayError());
}

TEST_F(ChequesDeCompras, ChequeRecibidoSeBuscaEnCartera) {
  FrmMvTrakosTotales& f = Venta("5000", true);
  Paga("CH", "");
  Grilla& g = f.MSFlexGrid2();
  g.SetRow(1);
  g.SetTextMatrix(1, MP_Banco, "11");
  g.SetTextMatrix(1, MP_Serie, "0001");
  Control& editor = f.Ctrl("txtEdit2");
  f.TextPropiedades(editor, MP_Comprobante);
  editor.SetText("00099999");
  operador.Responde(msg::OK, "El Cheque Informado es Inexistente!!");
  f.CampoValida(editor);
  EXPECT_TRUE(f.HayError());
  editor.SetText("00012345");
  f.CampoValida(editor);
  EXPECT_FALSE(f.HayError());
  EXPECT_EQ(Celda(1, Banco), "BANCO PROVINCIA DE BUENOS AIRES");
  EXPECT_EQ(prueba::Imp(Celda(1, MP_Importe).c_str()), prueba::Imp("5000"));
  // In purchases a received cheque's amount, due date and clearing come
  // from the portfolio: their cells do not open.
  f.SetFocus(g);
  g.SetCol(MP_Importe);
  Teclea("1");
  EXPECT_FALSE(f.Ctrl("txtEdit2").Visible());
}

}  // namespace
