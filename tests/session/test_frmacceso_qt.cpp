// The connection dialog as the Qt renderer shows it (offscreen): an empty
// box shows its hint as its text, selected, so that typing replaces it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "session/frmacceso.h"
#include "support/prueba_dbdll.h"

namespace {

class AccesoEnPantalla : public PruebaDbDll {
 protected:
  QApplication& app_ = AplicacionQt();  // before the host, whose timer needs the application
};

TEST_F(AccesoEnPantalla, LasSugerenciasSonElTextoDeLasCajas) {
  HostQt host;
  frmAcceso f;
  f.Carga();
  f.Show();
  VentanaFormulario* v = host.Ventana(f);
  ASSERT_NE(v, nullptr);
  for (const char* caja : {"TxtUserId", "TxtDbName", "TxtServidor"}) {
    auto* e = v->findChild<QLineEdit*>(caja);
    ASSERT_NE(e, nullptr) << caja;
    EXPECT_EQ(e->text().toStdString(), frmAcceso::Sugerencia(caja)) << caja;
    EXPECT_EQ(e->selectedText(), e->text()) << caja;
    EXPECT_TRUE(e->placeholderText().isEmpty()) << caja;
  }
  EXPECT_TRUE(v->findChild<QLineEdit*>("TxtUserPassword")->text().isEmpty());
  // What the model holds reaches the box; emptied, the box shows its hint again.
  f.Ctrl("TxtServidor").SetText("SRV1");
  auto* servidor = v->findChild<QLineEdit*>("TxtServidor");
  EXPECT_EQ(servidor->text(), "SRV1");
  f.Ctrl("TxtServidor").SetText("");
  EXPECT_EQ(servidor->text(), "ingrese el nombre del servidor e instancia");
  // Accepted as it shows, the dialog passes the hints as the values.
  f.Ctrl("bcAceptar").Click();
  EXPECT_TRUE(f.Aceptar);
  EXPECT_EQ(f.Ctrl("TxtDbName").Text(), "ingrese el nombre de la base de datos");
  f.Descarga();
}

}  // namespace
