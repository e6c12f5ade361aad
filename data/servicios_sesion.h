// What the data layer's shared routines need of the session, which lives
// above it: the signed-in operator, the server's clock, the shop's
// confidentiality setting, the global module's error report and the
// connection dialog. The session installs its own at
// start-up; until then (and in tests that set nothing) the defaults below answer.
#pragma once

#include <functional>
#include <string>

#include "platform/fecha.h"
#include "platform/pasos.h"

// The values the connection dialog shows and the operator may change.
struct DatosConexion {
  std::string Base, Servidor, Usuario, Clave;
  bool Oracle = false;  // the platform chosen is ORACLE (else SQL Server)
};

struct ServiciosSesion {
  // The operator signed in (gUsuarioActual); default "".
  std::function<std::string()> UsuarioActual;
  // The database server's date and time (ModGlobal.FechaHoraServidor);
  // default the computer's clock.
  std::function<Fecha()> FechaHoraServidor;
  // Whether a non-administrator's statements on the accounting entries read
  // the restricted synonyms too (gConfidencialidad); default false.
  std::function<bool()> Confidencialidad;
  // The global module's error report (ModGlobal::InformaError), for the
  // routines here that report through it; default the same box with the
  // global module's title and no log line.
  Reportador InformaError;
  // The connection dialog (a screen, which the data layer cannot show):
  // shows `datos`, and on "Aceptar" writes back what the operator typed and
  // answers true. Default: no dialog, which reads as cancelled.
  std::function<bool(DatosConexion& datos)> DialogoConexion;
};

// The services in use. Members left empty answer with their defaults.
ServiciosSesion& Sesion();
// Each service, falling back to its default.
std::string UsuarioActualSesion();
Fecha FechaHoraServidorSesion();
bool ConfidencialidadSesion();
int InformaErrorSesion(const ErrorInfo& error, int botones, const std::string& rutina);
