// The operator's part in a dialog that opens modally over a rendered window
// (tests under Qt's offscreen platform): once the dialog named `nombre` is
// up, `opera` runs with `enUso` (the window the test's keys go to) pointing
// at it, and `enUso` goes back to the window it was before. The wait is
// bounded (espera_ventana.h): a dialog that does not show within 10 s fails
// the test instead of leaving it waiting for the runner's time-out.
//
//   AlAbrirDialogo(gVentana, "FrmCuotas", [] { Escribe("3"); Pulsa(Qt::Key_F2); });
//   ... the key that opens the dialog ...
//   TerminaEsperaDialogo();  // at the test's end: a dialog never shown fails it
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/qt/ventana_formulario.h"
#include "support/espera_ventana.h"

// The one pending wait for a dialog; a new one replaces (and so checks) it.
inline std::unique_ptr<prueba::EsperaVentana>& EsperaDialogoPendiente() {
  static std::unique_ptr<prueba::EsperaVentana> espera;
  return espera;
}

inline void AlAbrirDialogo(VentanaFormulario*& enUso, const std::string& nombre,
                           std::function<void()> opera) {
  EsperaDialogoPendiente() = std::make_unique<prueba::EsperaVentana>(
      nombre, [&enUso, opera = std::move(opera)](VentanaFormulario* d) {
        VentanaFormulario* antes = enUso;
        enUso = d;
        opera();
        enUso = antes;
      });
}

// Ends the pending wait: a dialog waited for and never shown fails the test.
inline void TerminaEsperaDialogo() { EsperaDialogoPendiente().reset(); }
