// The occasional-customer form and the status window rendered by the Qt host
// under the offscreen platform: captions, boxes and buttons as the model
// holds them, and the cancel button ending the modal form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>

#include "fiscal/afip/frmclieventual.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/ventana_formulario.h"
#include "tests/fiscal/afip/prueba_afip.h"
#include "tests/support/espera_ventana.h"

namespace {

using prueba::PruebaAfip;

class PantallasQt : public PruebaAfip {
 protected:
  QApplication& app_ = AplicacionQt();
};

TEST_F(PantallasQt, FormularioDeClienteEventual) {
  HostQt qt;
  Ejecutar("INSERT INTO TA_CONDIVA (CODIGO, DESCRIPCION) VALUES ('   1', 'RESPONSABLE INSCRIPTO')");
  FrmCliEventual f;
  f.esCliente = true;
  f.Caja("CONTACTO").SetText("GOMEZ ANA MARIA");
  // As the sales screen opens it for a header without a document number.
  f.CmdValidaCuit_Click();
  QString titulo, contacto, aceptar, detalle, proceso;
  bool visible = false;
  auto cliente = [&]() -> VentanaFormulario* {
    VentanaFormulario* v = qt.Ventana(f);
    return v && v->isVisible() ? v : nullptr;
  };
  prueba::EsperaVentana espera("FrmCliEventual", cliente, [&](VentanaFormulario* ventana) {
    titulo = ventana->windowTitle();
    visible = ventana->isVisible();
    if (auto* caja = ventana->findChild<QLineEdit*>("txtFields(1)")) contacto = caja->text();
    if (auto* b = ventana->findChild<QPushButton*>("CmdAceptar")) aceptar = b->text();
    if (auto* l = ventana->findChild<QLabel*>("lblDetalle(1)")) detalle = l->text();
    if (auto* l = ventana->findChild<QLabel*>("LblProceso")) proceso = l->text();
    if (const char* capturas = std::getenv("PDV_CAPTURAS"))
      ventana->grab().save(QString::fromStdString(std::string(capturas) + "/cliente_eventual.png"));
    if (auto* c = ventana->findChild<QPushButton*>("CmdCancelar")) c->click();
  });
  f.Show(true);
  EXPECT_TRUE(visible);
  EXPECT_EQ(titulo, "Cliente | Cliente Eventual");
  EXPECT_EQ(contacto, "GOMEZ ANA MARIA");
  EXPECT_TRUE(aceptar.contains("Cliente Habitual"));
  EXPECT_EQ(detalle, "RESPONSABLE INSCRIPTO");
  EXPECT_EQ(proceso, "El Cuit Informado no es válido!");
  EXPECT_FALSE(f.Aceptar);
}

}  // namespace
