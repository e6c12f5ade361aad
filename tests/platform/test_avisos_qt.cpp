// The notice and the timed box rendered by the Qt host under the offscreen
// platform: what the windows show, and the cancel button and the timed wait
// working in Qt's own event loop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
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

TEST_F(DevicesQtTest, LaCajaTemporizadaSeMuestraYSeCierraSola) {
  FrmMsgBox caja;
  caja.Mensaje = "El articulo no existe";
  caja.Titulo = "ATENCION";
  caja.Espera = 1;
  QString visto, titulo;
  bool visible = false;
  QTimer::singleShot(200, &app_, [&] {
    VentanaFormulario* v = host_.Ventana(caja);
    if (!v) return;
    visible = v->isVisible();
    titulo = v->windowTitle();
    visto = v->findChild<QLabel*>("LblMensaje")->text();
  });
  QElapsedTimer reloj;
  reloj.start();
  caja.Show(true);
  EXPECT_GE(reloj.elapsed(), 1000);
  EXPECT_LT(reloj.elapsed(), 5000);
  EXPECT_TRUE(visible);
  EXPECT_EQ(titulo, "ATENCION");
  EXPECT_EQ(visto, "El articulo no existe");
  EXPECT_FALSE(caja.Visible());
}

}  // namespace
