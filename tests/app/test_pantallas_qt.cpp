// The start-up screens rendered by Qt under the offscreen platform: the
// log-in form, the lock screen with its clock, and the sales screen's frame
// with its status bar, each showing what its model holds and feeding the
// operator's typing and clicks back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "data/db_dll.h"
#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/prn_fiscal.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/prompter_guion.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "sales/frmmvtrakos.h"
#include "session/frm_login_2.h"
#include "session/frmtpvespera.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/principalpdv.h"
#include "support/base_prueba.h"
#include "tests/session/inicio_prueba.h"

namespace {

using prueba::VariableEntorno;

// Types through sendEvent, which delivers each press and release before it returns, so callers can
// check the result at once without running the event loop. Qt's letter key codes are the
// upper-case characters, hence toUpper for the key, while the event's text keeps the real case:
// "e" goes out as Key_E with text "e".
void Teclea(QWidget* w, const QString& texto) {
  for (QChar ch : texto) {
    QKeyEvent abajo(QEvent::KeyPress, Qt::Key(ch.toUpper().unicode()), Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, Qt::Key(ch.toUpper().unicode()), Qt::NoModifier,
                     QString(ch));
    QApplication::sendEvent(w, &arriba);
  }
}

class PantallasQt : public PruebaConBase {
 protected:
  bool ConDemo() const override { return true; }
  void SetUp() override {
    PruebaConBase::SetUp();
    // TMPDIR is redirected after the base set-up and given up in TearDown; the optional makes that
    // shorter span possible, while PDV_HOME stays set for the fixture's whole life.
    temporal.emplace("TMPDIR", carpeta.Ruta().string());
  }
  void TearDown() override {
    prueba::CierraSesion();
    temporal.reset();
  }
  // Declared before host_ because Qt needs its application object before any widget exists;
  // members are built in this order and destroyed in reverse.
  QApplication& app_ = AplicacionQt();
  HostQt host_;
  VariableEntorno home{"PDV_HOME", carpeta.Ruta().string()};
  std::optional<VariableEntorno> temporal;
  PrompterGuion operador;
};

TEST_F(PantallasQt, FormularioDeIngreso) {
  Frm_Login_2 f;
  f.Show(false);
  VentanaFormulario* v = host_.Ventana(f);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->windowTitle(), "Ingrese su Nombre y su Contraseña");
  EXPECT_EQ(v->findChild<QLineEdit*>("txtUsuario")->text(), "Administrador");
  auto* clave = v->findChild<QLineEdit*>("txtContrasenia2");
  ASSERT_NE(clave, nullptr);
  EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
  EXPECT_EQ(v->findChild<QLabel*>("Label7")->text(),
            "Recuerde que el sistema deiferencia el uso de minisculas y mayusculas para la "
            "contraseña");
  EXPECT_TRUE(v->findChild<QLabel*>("LblVersion")->text().startsWith("Version: "));

  // The user name goes in through the model and the password through the widget, so both
  // directions between form and window are exercised. The mixed case of "DeMo" shows that typing
  // keeps it.
  f.Ctrl("txtUsuario").SetText("DEMO");
  clave->setFocus();
  Teclea(clave, "DeMo");
  EXPECT_EQ(f.Ctrl("txtContrasenia2").Text(), "DeMo");
  v->findChild<QPushButton*>("cmdAceptar2")->click();
  // Accepting unloads the form, so from here the checks read the form object, whose answers
  // outlive the unload, and leave the window pointer alone.
  EXPECT_TRUE(f.OK);
  EXPECT_EQ(f.Usuario, "DEMO");
  EXPECT_EQ(f.Password, "DeMo");
  EXPECT_FALSE(f.Cargado());
}

// The proposed user name is selected when the operator comes to its box, so
// what is typed replaces it; Ctrl+A selects it all again.
TEST_F(PantallasQt, ElNombrePropuestoSeReemplazaAlTeclear) {
  Frm_Login_2 f;
  f.Show(false);
  VentanaFormulario* v = host_.Ventana(f);
  ASSERT_NE(v, nullptr);
  auto* usuario = v->findChild<QLineEdit*>("txtUsuario");
  auto* clave = v->findChild<QLineEdit*>("txtContrasenia2");
  // The form opens with the focus on the password, so Shift+Tab is needed to come to the user name
  // the way an operator would.
  ASSERT_EQ(f.ActiveControl(), &f.Ctrl("txtContrasenia2"));
  QKeyEvent atras(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
  QApplication::sendEvent(clave, &atras);
  ASSERT_EQ(f.ActiveControl(), &f.Ctrl("txtUsuario"));
  EXPECT_EQ(usuario->selectedText().toStdString(), "Administrador");
  // With the whole proposal selected the first letter replaces it; without the selection "ana"
  // would be joined to "Administrador".
  Teclea(usuario, "ana");
  EXPECT_EQ(f.Ctrl("txtUsuario").Text(), "ana");
  EXPECT_EQ(usuario->text().toStdString(), "ana");

  // Character 1 is the control code that Ctrl+A carries as its text. The selection is then checked
  // in the widget and in the model, where it must span the 3 letters of "ana".
  QKeyEvent todo(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  QApplication::sendEvent(usuario, &todo);
  EXPECT_EQ(usuario->selectedText().toStdString(), "ana");
  EXPECT_EQ(f.Ctrl("txtUsuario").SelLength(), 3);
  Teclea(usuario, "DEMO");
  EXPECT_EQ(f.Ctrl("txtUsuario").Text(), "DEMO");
  EXPECT_EQ(usuario->text().toStdString(), "DEMO");
}

TEST_F(PantallasQt, PantallaDeEsperaConSuReloj) {
  gUsuarioActual = "DEMO";
  long long ahora = 5000;
  // The clock reads ahora by reference, so adding milliseconds to the variable moves the host's
  // time without waiting.
  host_.FijaReloj([&] { return ahora; });
  FrmTPVEspera f;
  f.Show(false);
  VentanaFormulario* v = host_.Ventana(f);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(v->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(v->findChild<QLabel*>("LblUsuario")->text(), "DEMO");
  EXPECT_EQ(v->findChild<QLineEdit*>("TxtContraseña")->echoMode(), QLineEdit::Password);
  // The elapsed time counts on the host's clock, which the test moves.
  EXPECT_EQ(v->findChild<QLabel*>("LblTranscurrido")->text(), "00:00:00");
  ahora += 1000;
  host_.ProcesaEventos();
  EXPECT_EQ(v->findChild<QLabel*>("LblTranscurrido")->text(), "00:00:01");
  // One hour and one minute, 3,660,000 ms, on top of the second already counted gives 01:01:01.
  ahora += 3600 * 1000 + 60 * 1000;
  host_.ProcesaEventos();
  EXPECT_EQ(v->findChild<QLabel*>("LblTranscurrido")->text(), "01:01:01");
  // Closing the window does not take the lock away.
  v->close();
  EXPECT_TRUE(f.Cargado());
  EXPECT_TRUE(v->isVisible());
  // Set ahead of the unload from code, since the window's close has just left the form loaded.
  f.iSalir = true;
  f.Descarga(modo_descarga::Programa);
  // The host outlives this test body, so the clock that refers to the local ahora is removed
  // before that variable goes.
  host_.FijaReloj({});
}

TEST_F(PantallasQt, PantallaDeVentasConSuBarraDeEstado) {
  std::string conexion;
  // The session has to be open before the screen is built, because the status bar shows its user
  // and its till.
  ASSERT_TRUE(ModGlobal::InicializaSistema(
      false, PrincipalPDV::LineaConexion("(local)", archivo, "DEMO", "demo"), conexion, 3));
  FrmMvTrakos f;
  int salidas = 0;
  // Replaces the program's exit with a counter, so closing the screen can be observed while the
  // test process goes on.
  FrmMvTrakos::FijaSalidaPrograma([&] { ++salidas; });
  f.Show(false);
  VentanaFormulario* v = host_.Ventana(f);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->windowTitle(), "Carga de Comprobantes de Trakos");
  QWidget* barra = v->Widget("sbStatusBar");
  ASSERT_NE(barra, nullptr);
  QStringList textos;
  // The panels are looked for by their text among all the bar's labels, and the joined list is
  // printed when one is not found.
  for (QLabel* l : barra->findChildren<QLabel*>()) textos << l->text();
  EXPECT_TRUE(textos.contains("Uid: DEMO")) << textos.join("|").toStdString();
  EXPECT_TRUE(textos.contains("1 CAJA 1")) << textos.join("|").toStdString();
  // The window's close box closes the screen the ordinary way.
  v->close();
  EXPECT_FALSE(f.Cargado());
  EXPECT_EQ(salidas, 1);
  // The exit action is static and refers to the local salidas, so it must be cleared before the
  // test returns.
  FrmMvTrakos::FijaSalidaPrograma({});
  EXPECT_TRUE(operador.Mostrados().empty());
}

}  // namespace

namespace {

// The fiscal printer's utilities window: the control's own actions, the
// state of the printer in its label.
TEST_F(PantallasQt, UtilidadesDelControladorFiscal) {
  auto sim = std::make_shared<ImpresoraFiscalSimulada>();
  // The factory hands out the same simulated printer that the test holds, which lets the drawer
  // opening be counted on sim after the click.
  Rt_PrnFiscalH::FijaFabricaControl([sim] { return sim; });
  PRNFiscal& f = Rt_PrnFiscalH::Host();
  f.Show(false);
  VentanaFormulario* v = host_.Ventana(f);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->windowTitle(), "Utilidades para Controlador Fiscal");
  auto* estado = v->findChild<QPushButton*>("CmdEstado");
  ASSERT_NE(estado, nullptr);
  // The ampersand is Qt's mark for the shortcut letter, and text() returns it with the caption.
  EXPECT_EQ(estado->text(), "Consultar &estado");
  estado->click();
  EXPECT_EQ(v->findChild<QLabel*>("LblEstado")->text(), "Controlador en linea.");
  v->findChild<QPushButton*>("CmdCajon")->click();
  EXPECT_EQ(sim->AperturasCajon(), 1);
  v->findChild<QPushButton*>("CmdCerrar")->click();
  EXPECT_FALSE(f.Cargado());
  // The factory is static and shares ownership of sim, so it is removed to keep later tests from
  // receiving this printer.
  Rt_PrnFiscalH::FijaFabricaControl(nullptr);
}

}  // namespace
