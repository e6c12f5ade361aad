// The lock screen as the Qt renderer shows it (offscreen), typed on as the
// cashier types: a wrong password refused and kept in the box, then the right
// one typed over it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "session/clave_usuario.h"
#include "session/frmtpvespera.h"
#include "tests/session/sesion_bd.h"

namespace {

class EsperaEnPantalla : public prueba::PruebaSesion {
 protected:
  void SetUp() override {
    PruebaSesion::SetUp();
    Ejecutar(
        "INSERT INTO TA_USUARIOS (NOMBRE, Password, SISTEMA, ESGRUPO, IDCAJA) VALUES ('ANA', " +
        DB_Dll::SQLValue(ClaveUsuario::Genera("Ana-1", "sal-de-prueba", 50)) +
        ", 'RM512QT', 0, '2')");
    gUsuarioActual = "ANA";
  }
  QApplication& app_ = AplicacionQt();  // before the host, whose timer needs the application
};

// After "Contraseña Incorrecta" the lock screen shows again with the wrong
// password in its box; the cashier selects it and types the right one over
// it, which unlocks.
TEST_F(EsperaEnPantalla, TrasUnaClaveErradaLaCorrectaEscritaEncimaDesbloquea) {
  HostQt host;
  FrmTPVEspera f;
  std::vector<std::string> alMostrarse;
  int vez = 0;
  // The cashier, each time the lock screen shows: first a wrong password,
  // then the right one over what the box holds; a third showing means the
  // right one was refused, and the cashier leaves the system.
  QTimer cajero;
  QObject::connect(&cajero, &QTimer::timeout, [&] {
    VentanaFormulario* v = host.Ventana(f);
    if (!v || !v->isVisible() || !f.Visible()) return;
    auto* caja = v->findChild<QLineEdit*>("TxtContraseña");
    if (!caja) return;
    ++vez;
    alMostrarse.push_back(caja->text().toStdString());
    if (vez >= 3) {
      v->findChild<QPushButton*>("CmdSalir")->click();
      return;
    }
    caja->setFocus();
    if (vez == 2) QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(caja, vez == 1 ? "Ana-2" : "Ana-1");
    QTest::keyClick(caja, Qt::Key_Return);
  });
  cajero.start(20);
  operador.Responde(msg::OK, "Contraseña Incorrecta");
  EXPECT_TRUE(f.Bloquea(nullptr)) << "the right password typed over the wrong one unlocks";
  cajero.stop();
  EXPECT_EQ(alMostrarse, (std::vector<std::string>{"", "Ana-2"}))
      << "the wrong password stays in the box when the lock screen shows again";
  EXPECT_FALSE(f.Cargado());
  EXPECT_TRUE(operador.SinPendientes());
}

}  // namespace
