// The article windows rendered by the Qt host: the upkeep form with an
// article from the master-base stand-in and its downloaded picture, the data
// sheet with its thumbnail, rows and notes, and the full-size viewer. With
// PDV_CAPTURAS set to a folder each window is also saved there as a picture
// (to look at them under Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <cstdlib>

#include "articles/frm_art_alta.h"
#include "articles/frm_datos_imagen.h"
#include "articles/simulador/simulador_articulos.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/ventana_formulario.h"
#include "prueba_articulos.h"

namespace {

void Captura(QWidget* v, const char* nombre) {
  const char* carpeta = std::getenv("PDV_CAPTURAS");
  if (carpeta == nullptr || v == nullptr) return;
  QApplication::processEvents();
  v->grab().save(QString::fromUtf8(carpeta) + "/" + nombre + ".png");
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
  f.PulsaTecla(tecla::F2);
  ASSERT_FALSE(f.HuboError());

  Ejecuta("INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD) VALUES ('" + std::string(24, ' ') +
          "1', '   1', 12)");
  Ejecuta("INSERT INTO Stk_Stock_UDKG (IDArticulo, IdDeposito, CantidadUD) VALUES ('" + std::string(24, ' ') +
          "1', '   2', 5)");
  Ejecuta("UPDATE V_MA_ARTICULOS SET notas = 'Aceite de primera presion', Presentacion = 'BOTELLA 900 ML'");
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

}  // namespace
