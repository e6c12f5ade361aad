// The database server's date and time, the one clock of every dated row,
// and the services the session hands to the data layer.
#include "data/db_dll.h"
#include "data/servicios_sesion.h"
#include "data/sqlite_backend.h"
#include "platform/fallo_anotado.h"
#include "platform/pasos.h"
#include "session/frmacceso.h"
#include "session/globales.h"
#include "session/mod_global.h"

Fecha ModGlobal::FechaHoraServidor() {
  Pasos p = PasosAnotados("FechaHoraServidor", ArchivoLogErrores());
  std::optional<Fecha> resultado;
  const bool conectado = gDB().gOpenFlag && gDB().gCnn.State() != ad::StateClosed;
  // The embedded file's server is this computer: the engine's server clock
  // (the one getDate() reads there), without a statement.
  if (const auto* motor = conectado ? dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor()) : nullptr)
    return Fecha::FromSegundos(motor->AhoraServidor().Segundos());
  if (conectado) {
    Recordset rs;
    p([&] {
      gDB().AbrirRecordset("select  getDate() as fecha", rs, nullptr, ad::OpenForwardOnly,
                           ad::LockReadOnly);
    });
    p([&] {
      if (rs.State() != ad::StateClosed && !rs.Eof()) {
        // To the second, as the text "dd/mm/yyyy hh:mm:ss" read back.
        const Fecha f = rs("fecha").Value().ComoFecha();
        resultado = Fecha::FromSegundos(f.Segundos());
      }
    });
    gDB().CierraRecordset(rs);
  }
  if (resultado) return *resultado;
  // Every dated row takes this clock: a fallback in a session that has a
  // connection is written to the error log with the clock that was used.
  const auto anota = [&](const std::string& usado) {
    if (conectado || gDB().gOpenFlag)
      AnotaFallo(
          {0, "No se pudo leer la fecha y hora del servidor; se usó " + usado, "FechaHoraServidor"},
          "FechaHoraServidor", ArchivoLogErrores());
  };
  if (gUtilizarFechaDia) {
    std::optional<Fecha> operativa;
    p([&] { operativa = Fecha::Lee(Cfg("FECHAOPERHASTA")); });
    if (operativa) {
      anota("la fecha operativa (FECHAOPERHASTA)");
      return *operativa;
    }
  }
  anota("la del equipo");
  return Fecha::Ahora();
}

void ModGlobal::InstalaServiciosSesion() {
  ServiciosSesion& s = Sesion();
  s.UsuarioActual = [] { return gUsuarioActual; };
  s.FechaHoraServidor = [] { return FechaHoraServidor(); };
  s.Confidencialidad = [] { return gConfidencialidad; };
  s.InformaError = [](const ErrorInfo& e, int botones, const std::string& rutina) {
    return static_cast<int>(InformaError(e, botones, rutina));
  };
  s.DialogoConexion = &frmAcceso::Pide;
}
