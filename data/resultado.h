// Resultado: what a routine that stores, sends, prints or numbers hands back
// to its caller: success, or the error with the name of the routine that
// failed. It cannot be dropped: the type is [[nodiscard]], so a caller that
// ignores it does not compile cleanly, and a failure reaches the operator or
// the error log through whoever reads it.
//
//   Resultado GrabaMovimiento(...);
//   if (auto r = GrabaMovimiento(...); !r) ReportaError(r.Error());
//
// A success carries no error (number 0). A failure always carries a number
// other than 0 and the routine's name in Source, so the message an operator
// reads says where it came from; number 0 in a failure is turned into
// ErrorFallaSinNumero so a failure is never read as a success.
#pragma once

#include <string>
#include <utility>

#include "platform/error_info.h"

class [[nodiscard]] Resultado {
 public:
  // The number given to a failure reported without one of its own.
  static constexpr long ErrorFallaSinNumero = -1;

  // Success.
  Resultado() = default;
  static Resultado Ok() { return Resultado(); }

  // Failure of `rutina` with the text the operator reads.
  static Resultado Falla(std::string rutina, std::string descripcion,
                         long numero = ErrorFallaSinNumero) {
    return Resultado(ErrorInfo{numero == 0 ? ErrorFallaSinNumero : numero, std::move(descripcion),
                               std::move(rutina)});
  }
  // Failure carrying an error already made (a caught ErrorEjecucion, a
  // provider error); `rutina` fills the source when the error has none.
  static Resultado Falla(ErrorInfo e, const std::string& rutina = {}) {
    if (e.Number == 0) e.Number = ErrorFallaSinNumero;
    if (e.Source.empty()) e.Source = rutina;
    return Resultado(std::move(e));
  }

  [[nodiscard]] bool Correcto() const { return error_.Number == 0; }
  explicit operator bool() const { return Correcto(); }
  // The failure (number 0 on success).
  [[nodiscard]] const ErrorInfo& Error() const { return error_; }
  [[nodiscard]] const std::string& Rutina() const { return error_.Source; }
  [[nodiscard]] const std::string& Descripcion() const { return error_.Description; }

 private:
  explicit Resultado(ErrorInfo e) : error_(std::move(e)) {}
  ErrorInfo error_;
};
