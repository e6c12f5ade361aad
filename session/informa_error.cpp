// The global module's error report: the shared error box of
// platform/reporte_error.h with the global module's title suffix and log,
// which is opened (so created) before the box.
#include <cstdlib>

#include "platform/cls_sistema.h"
#include "platform/rutas.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

int16_t ModGlobal::InformaError(const ErrorInfo& CodErr, int Botones, std::string_view Rutina) {
  return static_cast<int16_t>(ReportaError(CodErr, Botones, std::string(Rutina), kSufijoErrorGlobal,
                                           ArchivoLogErrores(), true));
}

std::string ModGlobal::ArchivoLogErrores() {
  std::string carpeta;
  const char* temp = std::getenv("temp");
  if (temp && *temp) {
    const char* tmp = std::getenv("tmp");
    carpeta = tmp ? tmp : "";
  }
  if (texto_sesion::Recorta(carpeta).empty()) carpeta = gEquipo().CarpetaTemporal();
  return UneRuta(carpeta, kArchivoLogErrores);
}
