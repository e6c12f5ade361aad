// stuff3: services of the mail form's set-up with no screen of their own: a
// temporary file name, and the export of a report file to a disk file
// without questions.
//
//   std::string ext = "PDF";
//   const std::string pdf = stuff3::ArchivoTemporal("", ext);
//   if (Resultado r = stuff3::ExportaReporte(gReportes(), prompt, "ventas.rpt", pdf,
//                                            eMailAux::kFormatoPdf); !r) ...
#pragma once

#include <string>

#include "data/resultado.h"

class ClsReportes;
class Prompter;

class stuff3 {
 public:
  // The path of a temporary file (eMailAux::ArchivoTemporal).
  static std::string ArchivoTemporal(const std::string& nombre, std::string& extension);

  // Exports the report definition `reporte` to the file `destino` through
  // the report engine, in the format of `formato` (an export format code of
  // eMailAux; its text goes to the engine as "PrintFileType"). A report
  // that is not there is told ("No se encontró el Reporte: ", a line break
  // and the path, under "Aviso al Operador!!!"); any other failure asks
  // nothing and is only in the result. On a failure no file is left at
  // `destino`.
  [[nodiscard]] static Resultado ExportaReporte(ClsReportes& reportes, Prompter& prompt,
                                                const std::string& reporte,
                                                const std::string& destino, long formato);
};
