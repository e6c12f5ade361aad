// The operator's part in a dialog that opens modally over a rendered window
// (tests under Qt's offscreen platform): once the dialog named `nombre` is
// up, `opera` runs with `enUso` (the window the test's keys go to) pointing
// at it, and `enUso` goes back to the window it was before.
//
//   AlAbrirDialogo(gVentana, "FrmCuotas", [] { Escribe("3"); Pulsa(Qt::Key_F2); });
//   ... the key that opens the dialog ...
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/qt/ventana_formulario.h"

inline void AlAbrirDialogo(VentanaFormulario*& enUso, const std::string& nombre,
                           std::function<void()> opera) {
  // Looked for again every 10 ms until it is shown: the dialog opens inside
  // the event loop that the key starting it runs.
  static std::function<void()> busca;
  busca = [&enUso, nombre, opera = std::move(opera)] {
    VentanaFormulario* d = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = dynamic_cast<VentanaFormulario*>(w))
        if (v->Modelo() && v->Modelo()->Name() == nombre && v->isVisible()) d = v;
    if (!d) {
      QTimer::singleShot(10, [] { busca(); });
      return;
    }
    VentanaFormulario* antes = enUso;
    enUso = d;
    opera();
    enUso = antes;
  };
  QTimer::singleShot(0, [] { busca(); });
}
