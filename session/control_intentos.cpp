// Failed password attempts and their wait; see control_intentos.h.
#include "session/control_intentos.h"

#include <algorithm>
#include <vector>

#include "platform/forms/formulario.h"
#include "platform/forms/ui_host.h"

// Turns the failures counted since the last success into a wait and imposes it on a form.
// RegistraFallo stamps the host's clock, EsperaMs derives the full wait from the count, RestanteMs
// takes off the time passed since the stamp, and Aplica locks the controls for what is left.
long long ControlIntentos::EsperaMs() const {
  if (fallos_ <= kLibres) return 0;
  // The third failure gives exponent 0, so 1000 ms; the eighth gives 5, and 32000 is cut to 30000.
  // The cap of 15 keeps the shift in range however many failures follow.
  const int exponente = std::min(fallos_ - kLibres - 1, 15);
  return std::min(1000LL << exponente, kEsperaMaximaMs);
}

void ControlIntentos::RegistraFallo() {
  ++fallos_;
  ultimo_ = Host().AhoraMs();
}

long long ControlIntentos::RestanteMs() const {
  return std::max(0LL, EsperaMs() - (Host().AhoraMs() - ultimo_));
}

void ControlIntentos::Aplica(Formulario& form, const std::string& temporizador,
                             std::initializer_list<const char*> controles) const {
  const std::vector<std::string> nombres(controles.begin(), controles.end());
  Control& t = form.Ctrl(temporizador);
  // The names are captured by value because the timer runs this after Aplica has returned.
  auto habilita = [&form, &t, nombres] {
    t.SetInterval(0);
    for (const std::string& n : nombres) form.Ctrl(n).SetEnabled(true);
  };
  const long long resta = RestanteMs();
  if (resta <= 0) {
    habilita();
    return;
  }
  for (const std::string& n : nombres) form.Ctrl(n).SetEnabled(false);
  t.Timer = habilita;
  t.SetInterval(static_cast<int>(resta));
}
