// FrmTPVEspera: the lock screen ("Punto de Venta Bloqueado") that covers the
// sales screen while the point of sale is on hold. It shows who locked the
// terminal, when ("Hora de Bloqueo :" and the server's date and time), and
// for how long (a clock that counts "hh:mm:ss" on the UI host's clock, past
// 24 hours as well), and takes the password that unlocks it.
//
// Bloquea() holds the terminal: it shows the lock screen modally until the
// signed-in operator's password is typed (checked against the stored
// password of the operator's row, session/clave_usuario.h: without regard
// to case; an earlier form by its own rule, then stored again as a salted
// hash; blanks around the typed text ignored; an operator with no stored
// password unlocks with whatever is typed, nothing being compared) or the
// operator chooses "Salir del
// Sistema". Closing the window in any other way does not
// unlock it. A wrong password says "Contraseña Incorrecta" and shows the
// lock screen again, ready for the next try at once.
//
// The form stays loaded across wrong passwords (lock time, clock and the text
// typed in the box stay) and is unloaded when the terminal is unlocked; the
// next lock starts afresh.
#pragma once

#include <functional>
#include <string>

#include "platform/fecha.h"
#include "platform/forms/formulario.h"

class FrmTPVEspera : public Formulario {
 public:
  FrmTPVEspera();

  // After Aceptar: "Verdadero", and the password typed, trimmed.
  std::string iAceptar;
  std::string iPASS;
  // After "Salir del Sistema".
  bool iSalir = false;

  // Locks the terminal over `pantalla` (its top left corner; may be null).
  // Returns true once the right password was typed (the form is unloaded),
  // false when the operator chose "Salir del Sistema" or `pantalla` was
  // unloaded meanwhile (the program is ending); the caller ends the program,
  // and the form is unloaded too.
  bool Bloquea(const Formulario* pantalla);

  // The acceptance (Aceptar and Enter in the password box): takes the typed
  // password and hides the form.
  void CmdAceptar_Click();

  // The password check Bloquea uses: by default the stored password of
  // gUsuarioActual in TA_USUARIOS on gDB (session/clave_usuario.h). Tests
  // and other callers may replace it.
  std::function<bool(const std::string& clave)> VerificaClave;

  // When the lock began, on the UI host's clock.
  long long InicioMs() const { return inicio_; }
  // The elapsed time as the clock shows it.
  static std::string TextoTranscurrido(long long milisegundos);

 private:
  bool desbloqueado_ = false;
  long long inicio_ = 0;
  const Formulario* pantalla_ = nullptr;
};
