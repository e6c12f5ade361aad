// The error block of a routine: run its steps, and when one fails, report it
// and do what the operator answered.
//
// Contract. A routine makes one Pasos with its own name and runs each step
// through it. A step is a callable; it fails by throwing ErrorEjecucion (or
// any std::exception, reported as a run-time error of the platform). On a
// failure the reporter shows the error box with the routine's name and:
//   - answer 4 (retry): the same step runs again, as often as the operator asks;
//   - answer 5 (ignore): the step is abandoned and the next one runs;
//   - any other answer: the routine is left: every later step is skipped and
//     the routine returns its neutral result (false, 0, empty text).
// Nothing escapes a step except a scripted prompter's PromptInesperado, which
// must reach the test.
//
//   bool CargaMonedas() {
//     Pasos p("CargaMonedas");            // the installed reporter (the data layer's)
//     std::string cod;
//     p([&] { cod = LeeCodigo(); });
//     p([&] { GrabaMoneda(cod); });
//     return !p.Abandonada();             // left: the neutral result
//   }
//
// Other modes: Pasos::SaltandoFallos(name) skips every failing step without
// any report ("every failing step is skipped"); Pasos::SaliendoAlFallar(name)
// leaves silently at the first failure. A routine that uses another reporter
// passes it: Pasos p("Rutina", InformaError). Termina() ends a routine early
// without an error (an early return inside a step). In loops, test the object
// (false once left or ended) to stop: `for (...) { p([&]{...}); if (!p) break; }`.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "platform/error_info.h"
#include "platform/reporte_error.h"

// A reporter: shows the error box for `error` with `botones` for `rutina` and
// returns the operator's answer (4 retry, 5 ignore, anything else leave).
using Reportador =
    std::function<int(const ErrorInfo& error, int botones, const std::string& rutina)>;

// The reporter used by Pasos made without one. Until the data layer installs
// its own, the box is shown with the data layer's title and no log line.
Reportador ReportadorPorDefecto();
// Installs `r` as the default reporter; an empty one restores the built-in one.
void SetReportadorPorDefecto(Reportador r);

// The error a std::exception (not an ErrorEjecucion) is reported as: the
// platform's run-time error numbers (7 out of memory, 9 out of range,
// 6 overflow, 5 for any other) with the exception's text.
ErrorInfo ErrorDeExcepcion(const std::exception& e);

class Pasos {
 public:
  enum class Modo { Reporta, SaltaFallos, SaleAlFallar };

  // Reports through the default reporter with the default buttons (18).
  explicit Pasos(std::string rutina);
  Pasos(std::string rutina, Reportador reporta, int botones = kBotonesErrorDefecto);
  static Pasos SaltandoFallos(std::string rutina = {});
  static Pasos SaliendoAlFallar(std::string rutina = {});

  // Runs `paso` unless the routine was left or ended. Returns true when the
  // step ran to its end (possibly after retries), false when it failed and was
  // skipped, or was not run.
  template <class F>
  bool operator()(F&& paso);

  // True while steps still run: neither left after a failure nor ended.
  explicit operator bool() const { return !abandonada_ && !terminada_; }
  // Left after a failure: the routine returns its neutral result.
  bool Abandonada() const { return abandonada_; }
  // Ends the routine without an error: later steps are skipped.
  void Termina() { terminada_ = true; }
  // Whether any step failed, the last failure, and the last answer (0 when none).
  bool HuboError() const { return hubo_error_; }
  const ErrorInfo& UltimoError() const { return ultimo_error_; }
  int UltimaRespuesta() const { return ultima_respuesta_; }
  const std::string& Rutina() const { return rutina_; }

 private:
  Pasos(std::string rutina, Modo modo);
  // Handles a failure; true when the step is to run again.
  bool Falla(const ErrorInfo& error);

  std::string rutina_;
  Modo modo_ = Modo::Reporta;
  Reportador reporta_;
  int botones_ = kBotonesErrorDefecto;
  bool abandonada_ = false;
  bool terminada_ = false;
  bool hubo_error_ = false;
  ErrorInfo ultimo_error_;
  int ultima_respuesta_ = 0;
};

template <class F>
bool Pasos::operator()(F&& paso) {
  while (*this) {
    ErrorInfo error;
    try {
      paso();
      return true;
    } catch (const ErrorEjecucion& e) {
      error = e.Info();
    } catch (const std::exception& e) {
      error = ErrorDeExcepcion(e);
    }
    if (!Falla(error)) return false;
  }
  return false;
}
