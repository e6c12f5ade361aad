// The window of the please-wait notice: borderless, white, translucent,
// centred, three lines of text, an endless animation (frames "espera:1" to
// "espera:12", one every tenth of a second) and an optional cancel button
// whose caption is the cancellation state: "&Cancelar" until pressed,
// "Abortado" after. Driven by Dll_Display; nothing else shows it.
#pragma once

#include "platform/forms/formulario.h"

class Lbf_CtrlDisplay : public Formulario {
 public:
  static constexpr const char* kCancelar = "&Cancelar";
  static constexpr const char* kAbortado = "Abortado";

  Lbf_CtrlDisplay();

  // The three lines: LblCtrol()(0), (1) and (2).
  ArregloControles LblCtrol() { return Arreglo("LblCtrol"); }
  Control& Image1;
  Control& CmdDisplayCancelar;
  Control& Timer1;
  // The animation's frame counter: 0 on creation, 1 to 12 as the timer ticks.
  int Cuadro() const { return cuadro_; }

 private:
  int cuadro_ = 0;
};
