// The sales folder's Qt tests: the demo session of PantallaVentas with the
// toolkit's application, the sales screen shown in a window of the Qt host,
// the keyboard awaited on its code box, and a real question box answered
// with the keyboard as the operator answers it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "platform/prompter.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/ventana_formulario.h"
#include "sales/frmmvtrakos.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "tests/support/espera_qt.h"

namespace prueba {

class PantallaVentasQt : public PantallaVentas {
 protected:
  QApplication& app_ = AplicacionQt();
};

// Shows `f` (not modally) through `qt` and gives its window; nullptr when
// the host made none.
inline VentanaFormulario* Muestra(HostQt& qt, Formulario& f) {
  f.Show(false);
  return qt.Ventana(f);
}

// The sales screen's code box once its window has the keyboard; nullptr
// when the keyboard does not come to it.
inline QLineEdit* CodigoConElTeclado(VentanaFormulario& v) {
  if (!HastaQue([&] { return QGuiApplication::focusWindow() == v.windowHandle(); })) return nullptr;
  return qobject_cast<QLineEdit*>(v.Widget("TxtAux1"));
}

// Runs `prueba` on the sales screen shown in a window of a Qt host, the
// keyboard on its code box, with the real question boxes of `cajas` in
// place of the test's script: `guion`, the script's prompter, is given to
// put it back for the rest of the test, and is back after the screen has
// gone. The test fails without running `prueba` when the window or the
// keyboard does not come.
using PruebaEnPantalla =
    std::function<void(FrmMvTrakos& f, VentanaFormulario* v, QLineEdit* codigo, Prompter* guion)>;
inline void EnPantallaConCajas(Prompter& cajas, const PruebaEnPantalla& prueba) {
  HostQt qt;
  Prompter* guion = SetPrompter(&cajas);
  {
    FrmMvTrakos f;
    VentanaFormulario* v = Muestra(qt, f);
    QLineEdit* codigo = v ? CodigoConElTeclado(*v) : nullptr;
    if (!codigo)
      ADD_FAILURE() << "the screen's code box did not get the keyboard";
    else
      prueba(f, v, codigo, guion);
  }
  SetPrompter(guion);
}

// The operator's answer to the next question a real box asks: once a modal
// window is up, `mira` sees it and the key `tecla` is typed on it, which
// must close it (the test fails otherwise and the window is closed). Call
// it right before what asks: the wait starts from Qt's event loop, inside
// the question's own.
inline void RespondeConTecla(int tecla, std::function<void(QWidget&)> mira = {}) {
  QTimer::singleShot(0, [tecla, mira = std::move(mira)] {
    HastaQue([] { return QApplication::activeModalWidget() != nullptr; });
    QPointer<QWidget> pregunta = QApplication::activeModalWidget();
    if (!pregunta) return;
    if (mira) mira(*pregunta);
    QTest::keyClick(pregunta, static_cast<Qt::Key>(tecla));
    if (!HastaQue([&] { return pregunta.isNull() || !pregunta->isVisible(); })) {
      ADD_FAILURE() << "la tecla no cerró la pregunta";
      pregunta->close();
    }
  });
}

}  // namespace prueba
