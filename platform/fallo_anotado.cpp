#include "platform/fallo_anotado.h"

// AnotaFallo lives with the error box's log writer, in reporte_error.cpp.

Pasos PasosAnotados(std::string rutina, std::string archivoLog) {
  return Pasos(std::move(rutina),
               [archivoLog = std::move(archivoLog)](const ErrorInfo& e, int, const std::string& r) {
                 AnotaFallo(e, r, archivoLog);
                 return static_cast<int>(msg::Ignore);
               });
}
