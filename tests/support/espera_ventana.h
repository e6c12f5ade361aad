// Waiting for a window under Qt, bounded: a test that acts on a window once
// it shows (a modal dialog, the totals screen) polls Qt's event loop for it,
// and a window that does not show within 10 s fails the test there. The
// windows open are then closed, so whatever modal loop the test stands in
// returns and the test goes on to its own checks instead of waiting until
// the test runner's time-out. Header-only: the Qt test programs use it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/forms/formulario.h"
#include "platform/qt/ventana_formulario.h"

namespace prueba {

constexpr int kEsperaVentanaMs = 10000;

// The shown window of the form named `nombre`; nullptr while it is not up.
inline VentanaFormulario* VentanaVisible(const std::string& nombre) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* v = dynamic_cast<VentanaFormulario*>(w))
      if (v->Modelo() && v->Modelo()->Name() == nombre && v->isVisible()) return v;
  return nullptr;
}

// Closes what a test may stand in: dialogs and message boxes are refused,
// forms' windows hidden through their models.
inline void CierraVentanas() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible()) continue;
    if (auto* v = dynamic_cast<VentanaFormulario*>(w)) {
      if (v->Modelo()) v->Modelo()->Hide();
    } else if (auto* d = qobject_cast<QDialog*>(w)) {
      d->reject();
    }
  }
}

// A bounded wait for a window: `busca` is asked every 10 ms from Qt's event
// loop; once it gives a visible window `opera` runs on it, once. After
// `limiteMs` without it the test fails and the open windows are closed (and
// again every 10 ms while the test still stands in a modal loop, for at most
// as long again). Destroying the wait stops the polling; a window that never
// showed by then fails the test too, with `que` naming it.
class EsperaVentana {
 public:
  EsperaVentana(std::string que, std::function<VentanaFormulario*()> busca,
                std::function<void(VentanaFormulario*)> opera, int limiteMs = kEsperaVentanaMs)
      : estado_(std::make_shared<Estado>()) {
    estado_->que = std::move(que);
    estado_->busca = std::move(busca);
    estado_->opera = std::move(opera);
    estado_->limiteMs = limiteMs;
    estado_->reloj.start();
    Programa(estado_, 0);
  }
  // The window of the form named `nombre`.
  EsperaVentana(const std::string& nombre, std::function<void(VentanaFormulario*)> opera,
                int limiteMs = kEsperaVentanaMs)
      : EsperaVentana(
            nombre, [nombre] { return VentanaVisible(nombre); }, std::move(opera), limiteMs) {}
  ~EsperaVentana() {
    if (!estado_->hecha && !estado_->vencida)
      ADD_FAILURE() << "la ventana " << estado_->que << " no se mostró";
    estado_->activa = false;
  }
  EsperaVentana(const EsperaVentana&) = delete;
  EsperaVentana& operator=(const EsperaVentana&) = delete;

  bool Hecha() const { return estado_->hecha; }

 private:
  struct Estado {
    std::string que;
    std::function<VentanaFormulario*()> busca;
    std::function<void(VentanaFormulario*)> opera;
    int limiteMs = kEsperaVentanaMs;
    QElapsedTimer reloj;
    bool activa = true, hecha = false, vencida = false;
  };

  static void Programa(const std::shared_ptr<Estado>& e, int ms) {
    QTimer::singleShot(ms, QApplication::instance(), [e] { Paso(e); });
  }

  static void Paso(const std::shared_ptr<Estado>& e) {
    if (!e->activa || e->hecha) return;
    if (e->vencida) {
      CierraVentanas();
      if (e->reloj.elapsed() < 2LL * e->limiteMs) Programa(e, 10);
      return;
    }
    if (VentanaFormulario* v = e->busca(); v && v->isVisible()) {
      e->hecha = true;
      e->opera(v);
      return;
    }
    if (e->reloj.elapsed() > e->limiteMs) {
      e->vencida = true;
      ADD_FAILURE() << "la ventana " << e->que << " no se mostró en " << e->limiteMs / 1000 << " s";
      CierraVentanas();
    }
    Programa(e, 10);
  }

  std::shared_ptr<Estado> estado_;
};

}  // namespace prueba
