// ControlIntentos: counts the failed password attempts of one form and says
// how long the next attempt must wait, so that guessing a password at the
// counter or the lock screen is slow.
//
// The first kLibres failures cost nothing (a mistyped password is common);
// each later one doubles the wait, from one second up to kEsperaMaximaMs.
// A right password starts the count again. The forms apply the wait by
// disabling their accept button and password box until it has passed (see
// Aplica), so the window keeps painting and its clock keeps running.
#pragma once

#include <initializer_list>
#include <string>

class Formulario;

class ControlIntentos {
 public:
  static constexpr int kLibres = 2;
  static constexpr long long kEsperaMaximaMs = 30000;

  // A failed attempt, now (on the UI host's clock).
  void RegistraFallo();
  void RegistraExito() { fallos_ = 0; }
  int Fallos() const { return fallos_; }
  // Milliseconds the next attempt waits after the failures counted so far,
  // from the last failure; and what is left of that wait now.
  long long EsperaMs() const;
  long long RestanteMs() const;

  // While a wait is left, disables the controls `controles` of `form` and
  // enables them again when the timer named `temporizador` of the form fires
  // at its end; with no wait left, enables them. The timer control must
  // exist; its Timer event is taken. Forms call it after a failure and when
  // they load again (their timers stop while they are unloaded).
  void Aplica(Formulario& form, const std::string& temporizador,
              std::initializer_list<const char*> controles) const;

 private:
  int fallos_ = 0;
  long long ultimo_ = 0;
};
