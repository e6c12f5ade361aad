// The notice and the timed box rendered by the Qt host under the offscreen
// platform: what the windows show, and the cancel button and the timed wait
// working in Qt's own event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "platform/avisos/dll_display.h"
#include "platform/avisos/frmmsgbox.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"

namespace {

class DevicesQtTest : public ::testing::Test {
 protected:
  QApplication& app_ = AplicacionQt();
  HostQt host_;
};

TEST_F(DevicesQtTest, ElAvisoSeVeYSuBotonCancela) {
  Dll_Display d;
  bool cancelado = false;
  d.CartelInicio("Procesando", true);
  d.CartelMostrar(cancelado, "Actualizando Datos", "Artículo 1 de 3");
  VentanaFormulario* v = host_.Ventana(*d.Cartel());
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isVisible());
  EXPECT_TRUE(v->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_NEAR(v->windowOpacity(), 200 / 255.0, 0.01);
  EXPECT_EQ(v->size(), QSize(523, 186));
  EXPECT_EQ(v->findChild<QLabel*>("LblCtrol(0)")->text(), "Actualizando Datos");
  EXPECT_EQ(v->findChild<QLabel*>("LblCtrol(1)")->text(), "Artículo 1 de 3");
  EXPECT_FALSE(v->findChild<QLabel*>("Image1")->pixmap().isNull());
  auto* boton = v->findChild<QPushButton*>("CmdDisplayCancelar");
  ASSERT_NE(boton, nullptr);
  EXPECT_EQ(boton->text(), "&Cancelar");
  boton->click();
  d.CartelMostrar(cancelado);
  EXPECT_TRUE(cancelado);
  EXPECT_EQ(boton->text(), "Abortado");
  d.CartelCerrar();
  QApplication::processEvents();
}

// The box's wait runs on the host's clock, which the test moves 10 ms on at
// every pass of Qt's event loop: the box is seen with its texts, stays up for
// a second of that clock and goes by itself, with no second of real time.
TEST_F(DevicesQtTest, LaCajaTemporizadaSeMuestraYSeCierraSola) {
  long long ahora = 0;
  host_.FijaReloj([&] { return ahora; });
  FrmMsgBox caja;
  caja.Mensaje = "El articulo no existe";
  caja.Titulo = "ATENCION";
  caja.Espera = 1;
  QString visto, titulo;
  long long desde = -1, hasta = -1;  // the clock when the box was first and last seen up
  QTimer paso;
  QObject::connect(&paso, &QTimer::timeout, &app_, [&] {
    VentanaFormulario* v = host_.Ventana(caja);
    if (v && v->isVisible()) {
      if (desde < 0) {
        desde = ahora;
        titulo = v->windowTitle();
        visto = v->findChild<QLabel*>("LblMensaje")->text();
      }
      hasta = ahora;
      if (ahora - desde > 5000) {
        ADD_FAILURE() << "the box did not close by itself";
        caja.Hide();
      }
    }
    ahora += 10;
  });
  paso.start(0);
  caja.Show(true);
  paso.stop();
  host_.FijaReloj({});
  ASSERT_GE(desde, 0) << "the box was not seen";
  EXPECT_GE(hasta - desde, 990) << "up for its second";
  EXPECT_LT(hasta - desde, 2000);
  EXPECT_EQ(titulo, "ATENCION");
  EXPECT_EQ(visto, "El articulo no existe");
  EXPECT_FALSE(caja.Visible());
}

}  // namespace
