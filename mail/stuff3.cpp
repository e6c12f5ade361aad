/*
 * Gets temporary file names from eMailAux and exports reports by steering a ClsReportes engine
 * owned by the caller. The export redirects the engine to a file for one run, then restores its
 * destination and checks that the output exists.
 */
#include "mail/stuff3.h"

#include <filesystem>

#include "mail/email_aux.h"
#include "platform/error_info.h"
#include "platform/prompter.h"
#include "print/cls_reportes.h"

namespace fs = std::filesystem;

std::string stuff3::ArchivoTemporal(const std::string& nombre, std::string& extension) {
  return eMailAux::ArchivoTemporal(nombre, extension);
}

Resultado stuff3::ExportaReporte(ClsReportes& reportes, Prompter& prompt,
                                 const std::string& reporte, const std::string& destino,
                                 long formato) {
  constexpr const char* kRutina = "ExportaReporte";
  std::error_code ec;
  if (!fs::is_regular_file(reporte, ec)) {
    prompt.MsgBox("No se encontró el Reporte: \r\n" + reporte, msg::Information,
                  "Aviso al Operador!!!");
    return Resultado::Falla(kRutina, "No se encontró el Reporte: " + reporte);
  }
  const int destinoPrevio = reportes.Destino;
  reportes.Destino = ClsReportes::DestinoArchivo;
  reportes.AsignaPropiedad("PrintFileName", destino);
  reportes.AsignaPropiedad("PrintFileType", eMailAux::NombreFormato(formato));
  Resultado r;
  try {
    reportes.ImprimeReporte(reporte, {}, "", "");
  } catch (const ErrorEjecucion& e) {
    r = Resultado::Falla(e.Info(), kRutina);
  }
  // Reached after a caught ErrorEjecucion as well, so the engine is finished and its previous
  // destination restored on both outcomes.
  reportes.FinalizaImpresion(30);
  reportes.Destino = destinoPrevio;
  // A run without an exception still fails if it produced no file; an earlier error is kept,
  // because r is tested first.
  if (r && !fs::is_regular_file(destino, ec))
    r = Resultado::Falla(kRutina, "El reporte no generó el archivo " + destino + ".");
  if (!r) fs::remove(destino, ec);
  return r;
}
