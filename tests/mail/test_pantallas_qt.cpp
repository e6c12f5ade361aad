// The mail form and the FTP window rendered by the Qt host: what the models
// hold shows on the widgets. PDV_CAPTURA=<folder> keeps a picture of each
// window (run under Xvfb with QT_QPA_PLATFORM=xcb to look at them).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "mail/frm_enviar.h"
#include "mail/frm_main_ftp.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/ventana_formulario.h"
#include "tests/print/impresion_prueba.h"

namespace prueba {
namespace {

class PantallasQt : public PruebaImpresion {
 protected:
  void SetUp() override {
    PruebaImpresion::SetUp();
    ctx.db = &gDB();
    ctx.usuario = "DEMO";
    ctx.carpetaPrograma = carpeta.Ruta().string();
    srv = Servicios{&operador, &gReportes()};
  }
  // Shows `f` (not modally), lets Qt paint, runs `mira` on its window and,
  // with PDV_CAPTURA set, saves a picture named `nombre`.
  void Mira(Formulario& f, const char* nombre, const std::function<void(QWidget&)>& mira) {
    f.Show(false);
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    QWidget* w = qt.Ventana(f);
    ASSERT_NE(w, nullptr);
    mira(*w);
    if (const char* c = std::getenv("PDV_CAPTURA"))
      w->grab().save(QString::fromStdString((std::filesystem::path(c) / nombre).string()));
    f.Hide();
  }
  QApplication& app_ = AplicacionQt();
  HostQt qt;
  Contexto ctx;
  Servicios srv;
};

TEST_F(PantallasQt, FormularioDeCorreo) {
  Ajuste("eMail_De", "caja@tornillo.com.ar");
  Ajuste("Nombre", "Ferretería El Tornillo S.R.L.");
  std::string pie;
  ModGlobalImpresion::GeneraPiePaginaHtml(pie);
  FrmEnviar f(ctx, srv);
  f.MostrarAntes = true;
  f.ArchivoWeb = pie;
  f.Carga();
  f.Campo("Para").SetText("compras@delvalle.com.ar");
  f.Campo("Asunto").SetText("FC 000100000123A");
  f.Ctrl("txtAttach").SetText("/tmp/E-MAILS/ENVIOS/15-03-2026/10.00.00/C0011.PDF");
  Mira(f, "correo.png", [&](QWidget& w) {
    EXPECT_EQ(w.windowTitle(), "Formulario Envio de eMail");
    auto* de = w.findChild<QLineEdit*>("txtfields(0)");
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->text(), "caja@tornillo.com.ar");
    auto* enviar = w.findChild<QPushButton*>("cmdSend");
    ASSERT_NE(enviar, nullptr);
    EXPECT_EQ(enviar->text(), "[F2] Enviar Email");
    EXPECT_TRUE(enviar->isVisible());
    auto* vista = w.findChild<QLabel*>("WebBrowser1");
    ASSERT_NE(vista, nullptr);
    EXPECT_TRUE(vista->isVisible());
    EXPECT_FALSE(vista->pixmap().isNull());
  });
  f.Ctrl("optMetodoEnvio", 1).SetValue(1);
  f.Ctrl("txtParaWhatsapp").SetText("351 555-6666");
  Mira(f, "whatsapp.png", [&](QWidget& w) {
    EXPECT_EQ(w.windowTitle(), "Formulario Envio de Whatsapp");
    auto* marco = w.findChild<QGroupBox*>("frameWhatsapp");
    ASSERT_NE(marco, nullptr);
    EXPECT_TRUE(marco->isVisible());
  });
}

TEST_F(PantallasQt, VentanaFtp) {
  frmMainFTP v(ctx, srv);
  v.Ctrl("txtServer").SetText("ftp.mi-comercio.com.ar");
  v.Ctrl("txtUser").SetText("pdv");
  v.Ctrl("TxtDir").SetText("/docs/2024");
  auto& filas = v.Ctrl("lv").ListItems();
  filas.push_back({"..", {"", "", ""}, "dir", false});
  filas.push_back({"2023", {"< DIRECTORIO >", "", ""}, "dir", false});
  cDirItem i;
  i.Normal = true;
  filas.push_back({"FC000100000123A.PDF",
                   {"48213", "15/03/2026 10:00:00", frmMainFTP::Atributos(i)},
                   "file",
                   false});
  v.Ctrl("lv").Refresh();
  Mira(v, "ftp.png", [&](QWidget& w) {
    EXPECT_EQ(w.windowTitle(), "No Conectado.");
    auto* lista = w.findChild<QTreeWidget*>("lv");
    ASSERT_NE(lista, nullptr);
    ASSERT_EQ(lista->topLevelItemCount(), 3);
    EXPECT_EQ(lista->topLevelItem(1)->text(1), "< DIRECTORIO >");
    auto* clave = w.findChild<QLineEdit*>("txtPassword");
    ASSERT_NE(clave, nullptr);
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
  });
}

}  // namespace
}  // namespace prueba
