// The routine-steps helper: failure handling and the default reporter.
#include "platform/pasos.h"

#include <new>
#include <stdexcept>

namespace {

int ReportaSinLog(const ErrorInfo& error, int botones, const std::string& rutina) {
  return ReportaError(error, botones, rutina, kSufijoErrorDatos, {}, false);
}

Reportador& ReportadorInstalado() {
  static Reportador r = ReportaSinLog;
  return r;
}

}  // namespace

Reportador ReportadorPorDefecto() { return ReportadorInstalado(); }

void SetReportadorPorDefecto(Reportador r) {
  ReportadorInstalado() = r ? std::move(r) : Reportador(ReportaSinLog);
}

ErrorInfo ErrorDeExcepcion(const std::exception& e) {
  long numero = 5;  // invalid procedure call or argument
  if (dynamic_cast<const std::bad_alloc*>(&e)) {
    numero = 7;
  } else if (dynamic_cast<const std::out_of_range*>(&e)) {
    numero = 9;
  } else if (dynamic_cast<const std::overflow_error*>(&e)) {
    numero = errnum::Overflow;
  }
  return ErrorInfo{numero, e.what(), {}};
}

Pasos::Pasos(std::string rutina) : Pasos(std::move(rutina), ReportadorPorDefecto()) {}

Pasos::Pasos(std::string rutina, Reportador reporta, int botones)
    : rutina_(std::move(rutina)), reporta_(std::move(reporta)), botones_(botones) {}

Pasos::Pasos(std::string rutina, Modo modo) : rutina_(std::move(rutina)), modo_(modo) {}

Pasos Pasos::SaltandoFallos(std::string rutina) {
  return Pasos(std::move(rutina), Modo::SaltaFallos);
}

Pasos Pasos::SaliendoAlFallar(std::string rutina) {
  return Pasos(std::move(rutina), Modo::SaleAlFallar);
}

bool Pasos::Falla(const ErrorInfo& error) {
  hubo_error_ = true;
  ultimo_error_ = error;
  switch (modo_) {
    case Modo::SaltaFallos:
      return false;
    case Modo::SaleAlFallar:
      abandonada_ = true;
      return false;
    case Modo::Reporta:
      break;
  }
  ultima_respuesta_ = reporta_ ? reporta_(error, botones_, rutina_) : 0;
  if (ultima_respuesta_ == msg::Retry) return true;
  if (ultima_respuesta_ != msg::Ignore) abandonada_ = true;
  return false;
}
