// The mail form and the FTP window rendered by the Qt host: what the models
// hold shows on the widgets. PDV_CAPTURA=<folder> keeps a picture of each
// window (run under Xvfb with QT_QPA_PLATFORM=xcb to look at them).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "mail/frm_enviar.h"
#include "mail/frm_main_ftp.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/ventana_formulario.h"
#include "sync/servidor_ftp.h"
#include "tests/print/impresion_prueba.h"

namespace prueba {
namespace {

// Drives the mail form and the FTP window through the Qt host and checks that what the control
// models hold reaches the real widgets. The fixture fills a context and a set of services that the
// forms are built with. Its helper shows a form, lets Qt work through its events and hands the
// window to a check, which looks up child widgets by object name. The clipboard test shows no
// window: it presses the form's button and compares the operator's boxes, the control texts and
// the files left on disk.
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
    // Handling one event can post others, such as layout and paint, so several passes are made;
    // the fixed count keeps the wait bounded.
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    QWidget* w = qt.Ventana(f);
    // A failed ASSERT returns only from the function it is in: here it skips the rest of this
    // helper, and inside `mira` just the rest of that check, so the calling test carries on.
    ASSERT_NE(w, nullptr);
    mira(*w);
    if (const char* c = std::getenv("PDV_CAPTURA"))
      w->grab().save(QString::fromStdString((std::filesystem::path(c) / nombre).string()));
    f.Hide();
  }
  // Members are built in declaration order, so the application exists before the host; Qt needs it
  // before any widget is created.
  QApplication& app_ = AplicacionQt();
  HostQt qt;
  Contexto ctx;
  Servicios srv;
};

TEST_F(PantallasQt, FormularioDeCorreo) {
  // The settings are written before Carga, because the sender box checked below must show this
  // address.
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
    // An element of a control array carries its index in the widget's name, "txtfields(0)", while
    // a single control has the bare name. findChild gives null when nothing matches, hence the
    // ASSERT before each use.
    auto* de = w.findChild<QLineEdit*>("txtfields(0)");
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(de->text(), "caja@tornillo.com.ar");
    auto* enviar = w.findChild<QPushButton*>("cmdSend");
    ASSERT_NE(enviar, nullptr);
    EXPECT_EQ(enviar->text(), "[F2] Enviar Email");
    EXPECT_TRUE(enviar->isVisible());
    auto* vista = w.findChild<QLabel*>("WebBrowser1");
    ASSERT_NE(vista, nullptr);
    // Qt reports a widget as visible only while its ancestors are shown too, so this check has to
    // run before Mira hides the form.
    EXPECT_TRUE(vista->isVisible());
    EXPECT_FALSE(vista->pixmap().isNull());
  });
  // The same form is switched to its other sending method and shown again; the title must follow
  // the option.
  f.Ctrl("optMetodoEnvio", 1).SetValue(1);
  f.Ctrl("txtParaWhatsapp").SetText("351 555-6666");
  Mira(f, "whatsapp.png", [&](QWidget& w) {
    EXPECT_EQ(w.windowTitle(), "Formulario Envio de Whatsapp");
    auto* marco = w.findChild<QGroupBox*>("frameWhatsapp");
    ASSERT_NE(marco, nullptr);
    EXPECT_TRUE(marco->isVisible());
  });
}

// "Pegar imagen" takes the clipboard's picture: shown, its thumbnail written
// and published on the document server, and the link added to the WhatsApp
// message; an empty clipboard is said so and changes nothing.
TEST_F(PantallasQt, PegarImagenDelPortapapeles) {
  const std::filesystem::path raiz = carpeta.Ruta() / "documentos";
  ServidorFtp ftp(raiz, "docs", "clave-docs", ServidorFtp::Modo::Normal, "elradfmw");
  ASSERT_TRUE(ftp.Activo());
  Ajuste("FTP_CODIGOCTA", "C042");
  Ajuste("FTP_DOC_SERVIDOR", ftp.Direccion());
  Ajuste("FTP_DOC_USUARIO", "docs");
  Ajuste("FTP_DOC_PASSWORD", "clave-docs");
  Ajuste("FTP_DOC_WEB", "docs.tornillo.com.ar");
  Ajuste("FTP_DOC_SINCIFRADO", "SI");
  FrmEnviar f(ctx, srv);
  f.Carga();
  f.Ctrl("optMetodoEnvio", 1).SetValue(1);
  f.Ctrl("txtMensajeWhatsapp").SetText("Hola");

  QApplication::clipboard()->clear();
  // The answer is queued before the press because the box opens and is answered inside Pulsa.
  operador.Responde(msg::OK, "Imagen no válida");
  f.Pulsa(f.Ctrl("cmdPegar"));
  EXPECT_EQ(operador.Ultimo().texto, "Imagen no válida");
  EXPECT_EQ(operador.Ultimo().botones, msg::OKOnly | msg::Critical);
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso");
  EXPECT_FALSE(f.Ctrl("frmEspera").Visible());
  EXPECT_EQ(f.Ctrl("txtMensajeWhatsapp").Text(), "Hola");
  EXPECT_EQ(f.Campo("RutaImagen").Text(), "");

  QImage foto(640, 480, QImage::Format_RGB32);
  foto.fill(QColor(30, 120, 200));
  QApplication::clipboard()->setImage(foto);
  f.Pulsa(f.Ctrl("cmdPegar"));
  QApplication::clipboard()->clear();
  const std::string ruta = f.Campo("RutaImagen").Text();
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with" and
  // npos means it does not.
  EXPECT_EQ(ruta.rfind(carpeta.Archivo("IMAGENES/thumbs5/"), 0), 0u) << ruta;
  // The reader takes the size from the file itself; a missing or unreadable picture gives an
  // invalid size and fails the comparison.
  EXPECT_EQ(QImageReader(QString::fromStdString(ruta)).size(), QSize(640, 480));
  EXPECT_FALSE(f.Ctrl("frmEspera").Visible());
  for (const auto& e : std::filesystem::directory_iterator(carpeta.Archivo("IMAGENES")))
    EXPECT_NE(e.path().filename().string().rfind("TMP_", 0), 0u) << e.path();
  const std::string mensaje = f.Ctrl("txtMensajeWhatsapp").Text();
  const std::string enlace =
      "Hola\r\nLink del documento : http://docs.tornillo.com.ar/Clientes/C042/";
  // The cuts below count from the end of this prefix, so the test stops here if the message does
  // not begin with it.
  ASSERT_EQ(mensaje.rfind(enlace, 0), 0u) << mensaje;
  const std::string publicado = mensaje.substr(mensaje.rfind('/') + 1);
  // The server's time written whole (yyyymmddhhmmss), so two moments never
  // give one name.
  EXPECT_TRUE(std::regex_match(publicado, std::regex("DOCUMENTO_IMAGEN_[0-9]{14}\\.bmp")))
      << publicado;
  const std::string mes = mensaje.substr(enlace.size(), 6);
  // The server's root is a local folder, so the upload is confirmed on disk under the same
  // account, month and name that the link carries.
  EXPECT_TRUE(std::filesystem::is_regular_file(raiz / "DOC_ONLINE" / "C042" / mes / publicado))
      << mes << "/" << publicado;
}

TEST_F(PantallasQt, VentanaFtp) {
  frmMainFTP v(ctx, srv);
  v.Ctrl("txtServer").SetText("ftp.mi-comercio.com.ar");
  v.Ctrl("txtUser").SetText("pdv");
  v.Ctrl("TxtDir").SetText("/docs/2024");
  // The rows are put straight into the list's model with no connection made, which is why the
  // title checked below is still "No Conectado.".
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
    // Column 0 holds the row's own text, so the first sub-item lands in column 1; row 1 is "2023",
    // after "..".
    EXPECT_EQ(lista->topLevelItem(1)->text(1), "< DIRECTORIO >");
    auto* clave = w.findChild<QLineEdit*>("txtPassword");
    ASSERT_NE(clave, nullptr);
    EXPECT_EQ(clave->echoMode(), QLineEdit::Password);
  });
}

}  // namespace
}  // namespace prueba
