// Dll_Display: the please-wait notice that long operations show while they
// work (three lines of text, an animation, an optional cancel button).
// The whole program shares one instance, gDisplay(); at most one notice
// exists at a time.
//
// Calling order: CartelInicio, any number of CartelMostrar as the work goes
// on (testing `Cancelado` when cancelling was allowed), CartelCerrar. The
// notice's window is created by whichever operation needs it first and
// destroyed by CartelCerrar, so the next CartelInicio starts clean (empty
// lines, not cancelled). No operation reports an error to its caller.
//
//   bool cancelado = false;
//   gDisplay().CartelInicio("Actualizando", true);
//   for (...) {
//     gDisplay().CartelMostrar(cancelado, "Actualizando Datos", {}, "Fecha " + dia);
//     if (cancelado) break;
//   }
//   gDisplay().CartelCerrar();
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/avisos/lbf_ctrldisplay.h"
#include "platform/variant.h"

class Dll_Display {
 public:
  Dll_Display();
  ~Dll_Display();
  Dll_Display(const Dll_Display&) = delete;
  Dll_Display& operator=(const Dll_Display&) = delete;

  // Shows the notice, without waiting, under `Titulo` (the window has no
  // title bar, so only the lines are seen); the cancel button is visible only
  // when `PermiteCancelar`. Lines and the cancellation state are kept.
  void CartelInicio(const std::string& Titulo, bool PermiteCancelar);
  // Puts each given value on its line (a missing one leaves its line as it
  // is, a Null empties it), repaints, tells in `Cancelado` whether the cancel
  // button was pressed, and lets pending events run once (so a click that
  // comes now is told by the next call).
  void CartelMostrar(bool& Cancelado, const std::optional<Variant>& L1 = std::nullopt,
                     const std::optional<Variant>& l2 = std::nullopt,
                     const std::optional<Variant>& l3 = std::nullopt);
  // Hides and unloads the notice; harmless when there is none.
  void CartelCerrar();
  // True keeps the notice above every other window; false returns it to the
  // ordinary stacking.
  void Siempre_Visible(bool valor);

  // The notice's window, nullptr when there is none (for tests and renderers).
  Lbf_CtrlDisplay* Cartel() const { return form_.get(); }

 private:
  Lbf_CtrlDisplay& Aviso();
  static std::string TextoNoNulo(const Variant& valor);

  std::unique_ptr<Lbf_CtrlDisplay> form_;
};

// The shared notice (gDisplay, as callers name it), created on first use.
Dll_Display& gDisplay();
// Closes and releases the shared notice (at the end of the run).
void LiberaDisplay();
