// FrmMsgBox: a short message that closes itself after `Espera` seconds, or
// when the operator presses Aceptar (or Enter). The caller sets Mensaje,
// Titulo and Espera and shows it modally (or calls
// MsgBoxTemporal::MuestraMensajeTemporal, which does just that).
//
// The wait runs from the moment the box becomes active and lets events run
// meanwhile, so other windows repaint and their timers tick; it is measured
// on the UI host's steady clock (a wait across midnight ends on time).
// Pressing Aceptar during a wait closes the box at once, but the call that
// showed it returns only when the wait has run out. With Espera 0 or less the
// box stays until Aceptar.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/formulario.h"

class FrmMsgBox : public Formulario {
 public:
  FrmMsgBox();

  std::string Mensaje;
  std::string Titulo;
  int16_t Espera = 0;  // seconds

  // Puts Titulo and Mensaje on a box already on screen and repaints it.
  void ActualizarLeyenda();

  Control& LblMensaje;
  Control& CmdAceptar;
};
