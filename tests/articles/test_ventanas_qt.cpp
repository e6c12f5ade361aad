// The article windows rendered by the Qt host: the upkeep form with an
// article from the master-base stand-in and its downloaded picture, the data
// sheet with its thumbnail, rows and notes, and the full-size viewer. With
// PDV_CAPTURAS set to a folder each window is also saved there as a picture
// (to look at them under Xvfb).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <cstdlib>
#include <filesystem>

#include "articles/frm_art_alta.h"
#include "articles/frm_datos_imagen.h"
#include "articles/simulador/simulador_articulos.h"
#include "platform/forms/grilla.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/ventana_formulario.h"
#include "prueba_articulos.h"
#include "tests/support/espera_qt.h"

namespace {

void Captura(QWidget* v, const char* nombre) {
  const char* carpeta = std::getenv("PDV_CAPTURAS");
  if (carpeta == nullptr || v == nullptr) return;
  QApplication::processEvents();
  v->grab().save(QString::fromUtf8(carpeta) + "/" + nombre + ".png");
}

// Where the picture lies in a box's rendering: the rectangle of pixels that
// are not the box's white.
QRect Pintado(const QImage& caja) {
  QRect r;
  for (int y = 0; y < caja.height(); ++y)
    for (int x = 0; x < caja.width(); ++x)
      if (caja.pixelColor(x, y) != QColor(Qt::white)) r |= QRect(x, y, 1, 1);
  return r;
}

// The operator clicks a button of the window.
void Clic(QWidget* w) {
  auto* b = qobject_cast<QAbstractButton*>(w);
  ASSERT_NE(b, nullptr);
  b->click();
  QApplication::processEvents();
}

class VentanasArticulos : public PruebaArticulos {
 protected:
  QApplication& app = AplicacionQt();
};

TEST_F(VentanasArticulos, FormularioFichaYVisor) {
  SimuladorArticulos sim;
  sim.CargaDemo();
  std::string error;
  ASSERT_TRUE(sim.Inicia(0, error)) << error;
  ajustes.wsArticulos = sim.UrlArticulos();
  ajustes.wsImagenes = sim.UrlImagenes();
  ajustes.piva = TipoImporte(21);
  Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21')");
  HostQt qt;
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  VentanaFormulario* v = qt.Ventana(f);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(f.Campo("Codigo").SetFocus());
  f.Escribe("7790001000036");
  f.PulsaTecla(tecla::Enter);
  ASSERT_TRUE(f.Campo("Costo").SetFocus());
  f.Escribe("800");
  f.PulsaTecla(tecla::Enter);
  f.Escribe("35");
  f.PulsaTecla(tecla::Enter);
  QApplication::processEvents();
  EXPECT_EQ(v->windowTitle(), "Articulos");
  auto* descripcion = qobject_cast<QLineEdit*>(v->Widget("txtFields", 1));
  ASSERT_NE(descripcion, nullptr);
  EXPECT_EQ(descripcion->text(), "ACEITE DE GIRASOL 900 ML");
  auto* foto = qobject_cast<QLabel*>(v->Widget("PicLogo"));
  ASSERT_NE(foto, nullptr);
  EXPECT_FALSE(foto->pixmap().isNull());
  Captura(v, "articulo_alta");
  // The downloaded picture is only shown; the article's own is chosen.
  op.RespondeArchivo(Imagen("aceite.png", 800, 600));
  Clic(v->Widget("CmdBuscar1"));
  f.PulsaTecla(tecla::F2);
  ASSERT_FALSE(f.HuboError());

  Ejecuta("INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD) VALUES ('" +
          std::string(24, ' ') + "1', '   1', 12)");
  Ejecuta("INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD) VALUES ('" +
          std::string(24, ' ') + "1', '   2', 5)");
  Ejecuta(
      "UPDATE V_MA_ARTICULOS SET notas = 'Aceite de primera presion', Presentacion = 'BOTELLA 900 "
      "ML'");
  FrmDatosImagen ficha(ctx, srv, ajustes.rutaImagenes, 2);
  ficha.Show(false);
  ficha.cargarArticulo("1");
  VentanaFormulario* vf = qt.Ventana(ficha);
  ASSERT_NE(vf, nullptr);
  QApplication::processEvents();
  auto* grilla = qobject_cast<QTableWidget*>(vf->Widget("MSFlexGrid1"));
  ASSERT_NE(grilla, nullptr);
  EXPECT_GE(grilla->rowCount(), 8);
  EXPECT_FALSE(qobject_cast<QLabel*>(vf->Widget("PicImagen"))->pixmap().isNull());
  Captura(vf, "ficha_articulo");

  FrmImgNew visor(ctx.carpetaPrograma);
  visor.pImagen = ficha.Ficha().imagen;
  visor.Show(false);
  VentanaFormulario* vv = qt.Ventana(visor);
  ASSERT_NE(vv, nullptr);
  EXPECT_EQ(vv->windowTitle(), "IMAGENES/1.png");
  Captura(vv, "visor_imagen");
  visor.Descarga();
  ficha.Descarga();
  f.Descarga();
}

// An article loaded by its bar code after another supplier was typed: the
// window shows the loaded article's supplier name beside its supplier code,
// and "..." beside its empty code boxes.
TEST_F(VentanasArticulos, ArticuloCargadoConSuProveedor) {
  ajustes.piva = TipoImporte(21);
  Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21')");
  ProveedoresYRubro();
  Ejecuta(
      "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, codigobarra, CuentaProveedor, "
      "idrubro, COSTO, PRECIO1) VALUES ('" +
      std::string(24, ' ') + "1', 'FIDEOS MOSTACHOL 500 G', '" + std::string(12, ' ') +
      "7790001000999', 'P002', '   7', 800, 1080), ('" + std::string(24, ' ') +
      "2', 'ARROZ LARGO FINO 1 KG', '" + std::string(12, ' ') +
      "7790001000888', NULL, NULL, 500, 675)");
  HostQt qt;
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  f.Ctrl("ChkBuscarImagen").SetValue(0);
  f.Ctrl("ChkBaseMaestra").SetValue(0);
  f.Ctrl("ChkLimpiar").SetValue(1);
  VentanaFormulario* v = qt.Ventana(f);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(f.Campo("CuentaProveedor").SetFocus());
  f.Escribe("P001");
  f.PulsaTecla(tecla::Enter);
  ASSERT_TRUE(f.Campo("Codigo").SetFocus());
  f.Escribe("7790001000999");
  f.PulsaTecla(tecla::Enter);
  QApplication::processEvents();
  auto* proveedor = qobject_cast<QLabel*>(v->Widget("lblDesc", 4));
  ASSERT_NE(proveedor, nullptr);
  EXPECT_EQ(proveedor->text().toStdString(), "MAYORISTA OESTE");
  EXPECT_EQ(qobject_cast<QLineEdit*>(v->Widget("txtFields", 12))->text().toStdString(), "P002");
  EXPECT_EQ(qobject_cast<QLineEdit*>(v->Widget("TxtDesc", 0))->text().toStdString(), "ALMACEN");
  EXPECT_EQ(f.Ctrl("lblDesc", 1).Caption(), "...");
  Captura(v, "articulo_cargado_proveedor");
  // An article without supplier: "..." beside the empty supplier box.
  ASSERT_TRUE(f.Campo("Codigo").SetFocus());
  f.Escribe("7790001000888");
  f.PulsaTecla(tecla::Enter);
  QApplication::processEvents();
  EXPECT_EQ(proveedor->text().toStdString(), "...");
  EXPECT_EQ(qobject_cast<QLineEdit*>(v->Widget("txtFields", 12))->text().toStdString(), "");
  Captura(v, "articulo_cargado_sin_proveedor");
  f.Descarga();
}

// The new article of the day on the demo, key by key on the window: the bar
// code scanned into its box is filled from the master base and leaves the
// cursor in "Descripción" with its text selected (what is typed there
// replaces it); F7 takes it to "Precio de venta", the price typed there is
// confirmed with Enter, and F2 stores the article.
TEST_F(VentanasArticulos, UnArticuloNuevoConLasTeclasDelDia) {
  SimuladorArticulos sim;
  sim.CargaDemo();
  std::string error;
  ASSERT_TRUE(sim.Inicia(0, error)) << error;
  ajustes.wsArticulos = sim.UrlArticulos();
  ajustes.wsImagenes = sim.UrlImagenes();
  ajustes.piva = TipoImporte(21);
  Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21')");
  HostQt qt;
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  VentanaFormulario* v = qt.Ventana(f);
  ASSERT_NE(v, nullptr);
  v->activateWindow();
  ASSERT_TRUE(f.Campo("Codigo").SetFocus());
  auto* codigo = qobject_cast<QLineEdit*>(v->Widget("txtFields", 8));
  auto* descripcion = qobject_cast<QLineEdit*>(v->Widget("txtFields", 1));
  ASSERT_TRUE(codigo && descripcion);
  ASSERT_TRUE(prueba::HastaQue([&] { return QApplication::focusWidget() == codigo; }));
  // Keys go where the keyboard is, as the operator's do.
  const auto envia = [](int tecla, const QString& texto) {
    QKeyEvent abajo(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(QApplication::focusWidget(), &abajo);
    QKeyEvent arriba(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
    if (QApplication::focusWidget()) QApplication::sendEvent(QApplication::focusWidget(), &arriba);
    QApplication::processEvents();
  };
  const auto tipea = [&](const QString& texto) {
    for (QChar c : texto) envia(c.unicode(), QString(c));
  };
  const auto pulsa = [&](Qt::Key tecla) {
    envia(tecla, tecla == Qt::Key_Return ? QString("\r")
                 : tecla == Qt::Key_Tab  ? QString("\t")
                                         : QString());
  };
  tipea("7790001000043");
  pulsa(Qt::Key_Return);
  EXPECT_EQ(descripcion->text(), "JABON EN POLVO 800 G");
  EXPECT_EQ(QApplication::focusWidget(), descripcion);
  EXPECT_EQ(descripcion->selectedText(), descripcion->text());
  // F7 takes the cursor to "Precio de venta": the price, and Enter.
  pulsa(Qt::Key_F7);
  auto* precio = qobject_cast<QLineEdit*>(v->Widget("txtFields", 2));
  ASSERT_EQ(QApplication::focusWidget(), precio);
  tipea("1300");
  pulsa(Qt::Key_Return);
  EXPECT_EQ(f.Campo("Precio").Text(), "1300");
  EXPECT_EQ(descripcion->text(), "JABON EN POLVO 800 G");
  Captura(v, "articulo_nuevo_del_dia");
  pulsa(Qt::Key_F2);
  ASSERT_FALSE(f.HuboError());
  EXPECT_EQ(f.Ctrl("LblProceso").Caption().rfind("Se ha grabado correctamente el articulo ", 0), 0u)
      << f.Ctrl("LblProceso").Caption();
  f.Descarga();
}

// Alt and a letter typed in the bar-code box never becomes a letter of the
// code, whether some button or option of the form marks that letter or none
// does (Qt matches a marked letter only while the window is the active one,
// and without a window manager it may be active for nobody).
TEST_F(VentanasArticulos, AltYUnaLetraNoSeEscribeEnElCodigoDeBarras) {
  ajustes.piva = TipoImporte(21);
  HostQt qt;
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  VentanaFormulario* v = qt.Ventana(f);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(f.Campo("Codigo").SetFocus());
  auto* codigo = qobject_cast<QLineEdit*>(v->Widget("txtFields", 8));
  ASSERT_NE(codigo, nullptr);
  const struct {
    Qt::Key tecla;
    const char* texto;
  } casos[] = {{Qt::Key_U, "u"}, {Qt::Key_M, "m"}, {Qt::Key_Z, "z"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    QKeyEvent abajo(QEvent::KeyPress, c.tecla, Qt::AltModifier, QString::fromLatin1(c.texto));
    QApplication::sendEvent(codigo, &abajo);
    QApplication::processEvents();
    EXPECT_EQ(codigo->text(), "");
    EXPECT_EQ(f.Campo("Codigo").Text(), "");
  }
  f.Descarga();
}

// "PEGAR" takes the clipboard's picture: written as a JPEG under TMP_ and
// the code in the pictures folder, shown, and stored by the save as the
// article's picture; an empty clipboard is said so.
TEST_F(VentanasArticulos, ImagenDelPortapapeles) {
  ajustes.piva = TipoImporte(21);
  Ejecuta("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21')");
  HostQt qt;
  FrmArtAlta f(ctx, srv, ajustes);
  f.DesdeConsulta = true;
  f.Show(false);
  VentanaFormulario* v = qt.Ventana(f);
  ASSERT_NE(v, nullptr);
  QApplication::clipboard()->clear();
  // No picture to paste is an error of the command: Retry looks again.
  op.Responde(msg::Retry, "No hay ninguna imagen en el portapapeles.");
  op.Responde(msg::Abort, "No hay ninguna imagen en el portapapeles.");
  Clic(v->Widget("cmdPegar"));
  EXPECT_EQ(op.Ultimo().botones & 7, msg::AbortRetryIgnore);
  EXPECT_EQ(f.Campo("RutaImagen").Text(), "");

  QImage foto(640, 480, QImage::Format_RGB32);
  foto.fill(QColor(200, 30, 30));
  QApplication::clipboard()->setImage(foto);
  ASSERT_TRUE(f.Campo("Codigo").SetFocus());
  f.Escribe("7791234500017");
  Clic(v->Widget("cmdPegar"));
  const std::string ruta = f.Campo("RutaImagen").Text();
  // Named after the article code, empty for a new article.
  EXPECT_EQ(ruta, carpeta.Archivo("IMAGENES/TMP_.jpg"));
  QImageReader lector(QString::fromStdString(ruta));
  EXPECT_EQ(lector.format(), "jpeg");
  EXPECT_EQ(lector.size(), QSize(640, 480));
  QApplication::processEvents();
  EXPECT_FALSE(qobject_cast<QLabel*>(v->Widget("PicLogo"))->pixmap().isNull());
  Captura(v, "articulo_pegar");
  f.Campo("Descripcion").SetText("MANZANA ROJA");
  f.Campo("Precio").SetText("10");
  f.PulsaTecla(tecla::F2);
  ASSERT_FALSE(f.HuboError());
  EXPECT_EQ(Valor("SELECT RutaImagen FROM V_MA_ARTICULOS WHERE DESCRIPCION = 'MANZANA ROJA'"),
            "IMAGENES/1.jpg");
  EXPECT_TRUE(std::filesystem::exists(carpeta.Archivo("IMAGENES/thumbs4/1.bmp")));
  QApplication::clipboard()->clear();
  f.Descarga();
}

// The viewer fits its picture again when the operator resizes its window;
// the data sheet lays itself out for its new size and comes back at it.
TEST_F(VentanasArticulos, VisorYFichaSiguenElTamano) {
  setenv("TMPDIR", carpeta.Ruta().c_str(), 1);  // the sheet's values file
  const std::string foto = Imagen("grande.png", 1200, 900);
  HostQt qt;
  {
    FrmImgNew visor(ctx.carpetaPrograma);
    visor.pImagen = foto;
    visor.Show(false);
    VentanaFormulario* vv = qt.Ventana(visor);
    ASSERT_NE(vv, nullptr);
    QApplication::processEvents();
    auto* caja = qobject_cast<QLabel*>(vv->Widget("Picture1"));
    ASSERT_NE(caja, nullptr);
    const QRect antes = Pintado(caja->pixmap().toImage());
    EXPECT_LE(antes.width(), caja->width());
    vv->resize(300, 300);
    QApplication::processEvents();
    EXPECT_EQ(visor.Width(), 300 * 15);
    EXPECT_EQ(visor.Ctrl("Picture1").Width(), 300 * 15 - 15);
    const QRect despues = Pintado(caja->pixmap().toImage());
    EXPECT_LT(despues.width(), antes.width());
    EXPECT_LE(despues.width(), 300);
    // Proportions kept: 4 to 3.
    EXPECT_NEAR(despues.width() * 3.0 / despues.height(), 4.0, 0.05);
    Captura(vv, "visor_reducido");
    visor.Descarga();
  }
  {
    FrmDatosImagen ficha(ctx, srv, ajustes.rutaImagenes, 2);
    ficha.Show(false);
    VentanaFormulario* vf = qt.Ventana(ficha);
    ASSERT_NE(vf, nullptr);
    vf->resize(400, 600);
    QApplication::processEvents();
    EXPECT_EQ(ficha.Width(), 400 * 15);
    EXPECT_EQ(ficha.Grid("MSFlexGrid1").Width(), 400 * 15 - 300);
    EXPECT_EQ(ficha.Ctrl("PicImagen").Height(), 600 * 15 * 30 / 100);
    ficha.Descarga();
  }
  FrmDatosImagen otra(ctx, srv, ajustes.rutaImagenes, 2);
  otra.Show(false);
  EXPECT_EQ(otra.Width(), 400 * 15);
  EXPECT_EQ(otra.Height(), 600 * 15);
  EXPECT_EQ(otra.Grid("MSFlexGrid1").Width(), 400 * 15 - 300);
  otra.Descarga();
  unsetenv("TMPDIR");
}

}  // namespace
