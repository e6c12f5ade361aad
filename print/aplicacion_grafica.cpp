/*
 * Makes sure a Qt application object exists: one already there is left alone, otherwise the
 * platform variable is set first, because QGuiApplication reads it while being constructed.
 */
#include "print/aplicacion_grafica.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>

void AseguraAplicacionGrafica() {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // QGuiApplication keeps references to argc and argv, so they must live as long as the object
  // itself.
  static int argc = 1;
  static char nombre[] = "pdv";
  static char* argv[] = {nombre, nullptr};
  static QGuiApplication* aplicacion = new QGuiApplication(argc, argv);
  (void)aplicacion;
}
