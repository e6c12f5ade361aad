// The QApplication of programs that do not make their own.
#include "platform/qt/aplicacion_qt.h"

#include <QApplication>

QApplication& AplicacionQt() {
  if (auto* existente = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    return *existente;
  }
  static int argc = 1;
  static char nombre[] = "pdv";
  static char* argv[] = {nombre, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}
