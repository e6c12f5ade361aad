// The window icon as the Qt renderer shows it (offscreen): a form given the
// program's look carries the program's own icon, and an icon read from a
// picture file shows that picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "platform/forms/formulario.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "session/mod_global_formularios.h"
#include "tests/support/carpeta_temporal.h"

namespace {

TEST(IconoQt, LaVentanaLlevaElIconoDelProgramaODeSuArchivo) {
  QApplication& app = AplicacionQt();
  (void)app;
  HostQt host;
  EXPECT_TRUE(host.TieneIcono("ICONPELVARO"));
  EXPECT_FALSE(host.TieneIcono("OTRO"));

  Formulario programa("FrmConIcono");
  ModGlobalFormularios::AplicaIconoYEstilo(programa);
  ASSERT_EQ(programa.Icono(), "recurso:ICONPELVARO");
  programa.Show(false);
  VentanaFormulario* v = host.Ventana(programa);
  ASSERT_NE(v, nullptr);
  ASSERT_FALSE(v->windowIcon().isNull()) << "the program's icon is not on the window";
  const QImage propio = v->windowIcon().pixmap(32, 32).toImage();
  EXPECT_EQ(propio.size(), QSize(32, 32));
  if (const char* capturas = std::getenv("PDV_CAPTURAS"))
    propio.scaled(128, 128).save(QString::fromStdString(std::string(capturas) + "/icono.png"));

  // A picture file: a red square saved as an icon file.
  CarpetaTemporal carpeta;
  const std::string ruta = carpeta.Archivo("pelvaro.ico");
  QImage rojo(32, 32, QImage::Format_ARGB32);
  rojo.fill(Qt::red);
  ASSERT_TRUE(rojo.save(QString::fromStdString(ruta), "ICO"));
  Formulario otro("FrmDeArchivo");
  otro.SetIcono(ruta);
  otro.Show(false);
  VentanaFormulario* w = host.Ventana(otro);
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->windowIcon().isNull()) << "the icon file is not on the window";
  EXPECT_EQ(w->windowIcon().pixmap(32, 32).toImage().pixelColor(16, 16), QColor(Qt::red));
  EXPECT_NE(propio.pixelColor(16, 16), QColor(Qt::red));
  otro.Descarga();
  programa.Descarga();
}

}  // namespace
