// FrmInputContrasenia: the bare prompt for an authorisation key ("Ingrese la
// clave de autorizacion"). It collects the text and the operator's accept or
// cancel; the caller compares the text with the key it holds.
//
// Use: the caller makes the padlock "ImgCandado" visible, empties
// "txtfields", shows the form modally, then reads iAcepto and, when true,
// asks ClaveCorrecta with its stored key. Aceptar (Enter) and Cancelar
// (Escape) hide the form, which stays loaded so the typed text stays
// readable; closing the window counts as Cancelar. While the prompt is open
// the caller may type a scanned code into "txtfields". A wrong key can be
// typed again at once, as often as needed.
#pragma once

#include <string>
#include <string_view>

#include "platform/forms/formulario.h"

class FrmInputContrasenia : public Formulario {
 public:
  FrmInputContrasenia();

  bool iAcepto = false;

  // The text typed, trimmed.
  std::string ClaveIngresada() const;
  // Whether the text typed is the key `guardada` (a setting's value: a stored
  // hash, or plain text compared without regard to case; see
  // ClaveUsuario::CoincideClaveGuardada).
  bool ClaveCorrecta(std::string_view guardada) const;
};
