// The devices' windows rendered by the Qt host: the keypad inside its host
// form typing into the host's box, the weighing screen, the system
// information and the please-wait notice. With PDV_CAPTURAS set to a folder,
// each window is also saved there as a picture (to look at them under Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "devices/frminfo2.h"
#include "devices/frmpesaje.h"
#include "devices/uctecladonum.h"
#include "platform/avisos/dll_display.h"
#include "platform/forms/grilla.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/ventana_formulario.h"
#include "tests/devices/dispositivos_prueba.h"

namespace {

// Shows the device forms through HostQt and checks that the Qt widgets agree with the form's own
// controls. The host is created before the forms are shown; Ventana then gives the window of a
// form, and its widgets are found by control name. Captura saves a picture when PDV_CAPTURAS is
// set and otherwise does nothing, so the checks do not depend on it.
void Captura(VentanaFormulario* v, const char* nombre) {
  const char* carpeta = std::getenv("PDV_CAPTURAS");
  if (carpeta == nullptr || v == nullptr) return;
  // Pending events are handled first so that the picture has the latest texts and layout.
  QApplication::processEvents();
  v->grab().save(QString::fromUtf8(carpeta) + "/" + nombre + ".png");
}

// A voucher that accepts every line and has empty header texts, enough for the weighing screen to
// add an article.
class VentanaVacia : public DestinoPesaje {
 public:
  bool AgregaLineaPesada(const std::string&, const std::string&) override { return true; }
  std::string TextoCabecera(const std::string&) override { return {}; }
  std::string TextoTipoComprobante() override { return {}; }
  std::string CantidadEnvaseLineaActual() override { return {}; }
};

class PantallasQt : public prueba::PruebaDispositivos {
 protected:
  // Qt needs its application object before the first widget is created, so the fixture obtains it
  // ahead of the test body.
  QApplication& app = AplicacionQt();
};

TEST_F(PantallasQt, ElTecladoEscribeEnLaCajaDelAnfitrion) {
  HostQt qt;
  Formulario f("FrmCotiz");
  f.SetCaption("Cotización");
  f.Move(0, 0, 7800, 4000);
  Control& cotizacion = f.Agrega(TipoControl::TextBox, "txtCotizacion", 240, 240, 3000, 315);
  UCTecladoNum teclado(f, "UCTecladoNum1", 3840, 240);
  // The keypad hands over its text through this callback, and the host form decides which box
  // receives it.
  teclado.CambioImporte = [&](std::string& t) { cotizacion.SetText(t); };
  f.Show(false);
  VentanaFormulario* v = qt.Ventana(f);
  ASSERT_NE(v, nullptr);
  // Button 10 is the decimal comma, so the clicks 1, 2, 10 and 5 followed by CmdAceptar give 12,5.
  for (const char* tecla : {"UCTecladoNum1.CmbBoton(1)", "UCTecladoNum1.CmbBoton(2)",
                            "UCTecladoNum1.CmbBoton(10)", "UCTecladoNum1.CmbBoton(5)",
                            "UCTecladoNum1.CmdAceptar"}) {
    auto* b = v->findChild<QPushButton*>(tecla);
    ASSERT_NE(b, nullptr) << tecla;
    b->click();
  }
  EXPECT_EQ(cotizacion.Text(), "12,5");
  // The box was filled through the form's control, so this checks that the change reached the Qt
  // widget as well.
  EXPECT_EQ(v->findChild<QLineEdit*>("txtCotizacion")->text(), "12,5");
  EXPECT_EQ(v->findChild<QPushButton*>("UCTecladoNum1.CmdBorrar")->text(), "Supr");
  Captura(v, "teclado");
  f.Descarga();
}

TEST_F(PantallasQt, PesajeInformacionYAviso) {
  HostQt qt;
  AjusteBalanza("USABALANZA", "SI");
  AjusteBalanza("CommPort", "/dev/no-existe-balanza");
  operador.Responde(msg::OK, "No se puede abrir");
  // As administrator the settings form opens without its warning, so the port's failure is the one
  // message to answer.
  gDB().gEsAdmin = true;
  VentanaVacia venta;
  FrmPesaje pesaje(ctx, srv, venta);
  // The settings form that follows the failed port is closed at once.
  QTimer::singleShot(0, &app, [] {
    for (Formulario* f : FormulariosCargados())
      if (f->Name() == "frmProps") f->Descarga();
  });
  // The failed port brings up the settings form during this call, which is why the timer that
  // closes it had to be started earlier.
  pesaje.Show(false);
  VentanaFormulario* v = qt.Ventana(pesaje);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->windowTitle(), "Receptor Balanza");
  pesaje.TxtCodigo().SetText("10001");
  pesaje.CampoValida(pesaje.TxtCodigo());
  // With no port open the weight is typed by hand.
  pesaje.TxtKilos().SetText("1,2");
  // Label printing is switched off, so adding the line produces no label.
  pesaje.Ctrl("ChkImprimir").SetValue(0);
  pesaje.CmdAgregar_Click();
  EXPECT_EQ(pesaje.Grid("MSFlexGrid5").TextMatrix(1, 1), "JAMON COCIDO X KG");
  EXPECT_EQ(v->findChild<QLabel*>("lblCategoria")->text(), "JAMON COCIDO X KG");
  Captura(v, "pesaje");
  pesaje.Descarga();

  FrmInfo2 info(ctx, srv);
  info.Show(false);
  info.Pulsa(info.Ctrl("ChkActividad"));
  info.Aviso("Sincronizando articulos", false);
  VentanaFormulario* vi = qt.Ventana(info);
  ASSERT_NE(vi, nullptr);
  EXPECT_EQ(vi->windowTitle(), "Información del Sistema");
  Captura(vi, "informacion");
  info.Descarga();

  Dll_Display d;
  bool cancelado = false;
  d.CartelInicio("Procesando", true);
  d.CartelMostrar(cancelado, "Actualizando Datos", "Artículo 1 de 3", "Espere por favor");
  // The notice's window has to be captured before CartelCerrar closes it.
  Captura(qt.Ventana(*d.Cartel()), "aviso");
  d.CartelCerrar();
}

}  // namespace
