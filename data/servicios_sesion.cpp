// Session services of the data layer; see servicios_sesion.h.
#include "data/servicios_sesion.h"

// Keeps the session's callbacks in one object built on first use and answers through them, or with
// a default where one is empty; they are looked up at each call, so one installed later takes
// effect at once.
ServiciosSesion& Sesion() {
  static ServiciosSesion s;
  return s;
}

std::string UsuarioActualSesion() {
  return Sesion().UsuarioActual ? Sesion().UsuarioActual() : std::string();
}

Fecha FechaHoraServidorSesion() {
  return Sesion().FechaHoraServidor ? Sesion().FechaHoraServidor() : Fecha::Ahora();
}

bool ConfidencialidadSesion() {
  return Sesion().Confidencialidad ? Sesion().Confidencialidad() : false;
}

int InformaErrorSesion(const ErrorInfo& error, int botones, const std::string& rutina) {
  if (Sesion().InformaError) return Sesion().InformaError(error, botones, rutina);
  return ReportaError(error, botones, rutina, kSufijoErrorGlobal, {}, false);
}
