// The terminal's ordinary end on a request to end: a signal (SIGTERM, SIGINT,
// SIGHUP) or the operator's "No" to the lost-connection question, which the
// data layer takes as a request of the same kind.
//
// The request only sets a flag; a timer of the event loop takes it once the
// code that made it has returned (a signal handler, or the key handler that
// asked the question). It first closes the modal window the operator had
// open, the way that changes nothing, and on a later tick unloads the sales
// screen, whose unload ends the event loop: the windows are destroyed while
// the application object still exists, and the program returns from main.
// Before the screen is loaded there is nothing to close the ordinary way: the
// request goes to the caller's `sinPantalla`.
//
//   volatile std::sig_atomic_t gSenal = 0;   // written by the signal handler
//   CierreOrdenado cierre(pantalla, gSenal, [] { ... end before the screen ... });
//   ... start-up ...
//   cierre.PantallaLista();
//   return app.exec();
#pragma once

#include <QTimer>
#include <csignal>
#include <functional>

#include "platform/forms/formulario.h"

class QWidget;

class CierreOrdenado {
 public:
  // Installs the lost-connection "No" as a request to end and starts
  // watching `pedido` (non-zero: end). The previous exit of the data layer
  // comes back on destruction.
  CierreOrdenado(Formulario& pantalla, volatile std::sig_atomic_t& pedido,
                 std::function<void()> sinPantalla);
  ~CierreOrdenado();
  CierreOrdenado(const CierreOrdenado&) = delete;
  CierreOrdenado& operator=(const CierreOrdenado&) = delete;

  // Start-up has finished preparing the screen: a request now closes it.
  void PantallaLista() { lista_ = true; }

  // Closes a modal window without changing anything: a message box by its
  // "Cancelar" or "No" (its answers are the buttons' names), else rejected; a
  // form as its close box closes it.
  static void CierraSinCambios(QWidget* modal);

 private:
  void Atiende();

  Formulario& pantalla_;
  volatile std::sig_atomic_t& pedido_;
  std::function<void()> sinPantalla_;
  bool lista_ = false;
  QTimer reloj_;
};
