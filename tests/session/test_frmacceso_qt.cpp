// The connection dialog as the Qt renderer shows it (offscreen): the hints
// are the boxes' placeholders, greyed by Qt, while the boxes' texts stay empty.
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

TEST_F(AccesoEnPantalla, LasSugerenciasSonMarcasDeLugarYNoTexto) {
  HostQt host;
  frmAcceso f;
  f.Carga();
  f.Show();
  VentanaFormulario* v = host.Ventana(f);
  ASSERT_NE(v, nullptr);
  for (const char* caja : {"TxtUserId", "TxtDbName", "TxtServidor", "TxtUserPassword"}) {
    auto* e = v->findChild<QLineEdit*>(caja);
    ASSERT_NE(e, nullptr) << caja;
    EXPECT_EQ(e->placeholderText().toStdString(), frmAcceso::Sugerencia(caja)) << caja;
    EXPECT_TRUE(e->text().isEmpty()) << caja;
  }
  EXPECT_EQ(v->findChild<QLineEdit*>("TxtDbName")->placeholderText(),
            QString::fromUtf8("ingrese el nombre de la base de datos"));
  // What the model holds reaches the box; the placeholder stays for when it empties again.
  f.Ctrl("TxtServidor").SetText("SRV1");
  auto* servidor = v->findChild<QLineEdit*>("TxtServidor");
  EXPECT_EQ(servidor->text(), "SRV1");
  EXPECT_EQ(servidor->placeholderText(), "ingrese el nombre del servidor e instancia");
  // Accepted with empty boxes, the dialog passes empty texts, never the hints.
  f.Ctrl("bcAceptar").Click();
  EXPECT_TRUE(f.Aceptar);
  EXPECT_EQ(f.Ctrl("TxtDbName").Text(), "");
  f.Descarga();
}

}  // namespace
