// The UI host of the program: each shown form model gets its VentanaFormulario,
// a modal Show runs a local event loop until the model is hidden or unloaded,
// DoEvents processes Qt's pending events, and one QTimer runs the timers of
// every loaded form on the steady clock. Needs a QApplication.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/forms/ui_host.h"
#include "platform/qt/ventana_formulario.h"

class HostQt final : public UiHost {
 public:
  // Installs itself as the UI host; the previous one comes back on destruction.
  HostQt();
  ~HostQt() override;
  HostQt(const HostQt&) = delete;
  HostQt& operator=(const HostQt&) = delete;

  // The window of a form shown through this host; nullptr when it has none.
  VentanaFormulario* Ventana(const Formulario& f) const;

  void Muestra(Formulario& f, bool modal) override;
  void EsperaModal(Formulario& f) override;
  void Oculta(Formulario& f) override;
  void Descarga(Formulario& f) override;
  void ProcesaEventos() override;
  long long AhoraMs() override { return relojPrueba_ ? relojPrueba_() : reloj_.elapsed(); }
  // A clock of the caller's in place of the steady one (none: the steady
  // one again), so a test decides when the forms' timers are due; they fire
  // on the next ProcesaEventos or tick of the host's own timer.
  void FijaReloj(std::function<long long()> reloj) { relojPrueba_ = std::move(reloj); }
  int AnchoPantalla() override;
  int AltoPantalla() override;
  bool TieneIcono(const std::string& nombre) override;

 private:
  // Hiding or unloading the window that had the keyboard gives it back to the
  // window shown before it that is still visible: without this a hidden
  // status window keeps the keys until the operator clicks, and without a
  // window manager nobody else gives them back.
  void DevuelveActivacion(VentanaFormulario* oculta);
  bool TieneElTeclado(VentanaFormulario* v) const;

  std::unordered_map<const Formulario*, QPointer<VentanaFormulario>> ventanas_;
  // Windows in the order they were last shown (the most recent last).
  std::vector<QPointer<VentanaFormulario>> orden_;
  QElapsedTimer reloj_;
  std::function<long long()> relojPrueba_;
  QTimer temporizadores_;
  UiHost* anterior_ = nullptr;
};
