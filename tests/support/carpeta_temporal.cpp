// Temporary folders for tests; see carpeta_temporal.h.
#include "support/carpeta_temporal.h"

#include <stdlib.h>

#include <stdexcept>

// Makes a uniquely named folder under the system's temporary directory, throws if mkdtemp cannot
// create it, and deletes it with its contents on destruction, ignoring any error there.
CarpetaTemporal::CarpetaTemporal(std::string_view prefijo) {
  std::string plantilla = (std::filesystem::temp_directory_path() / (std::string(prefijo) + "-XXXXXX")).string();
  if (!mkdtemp(plantilla.data())) throw std::runtime_error("no se pudo crear la carpeta temporal " + plantilla);
  ruta_ = plantilla;
}

CarpetaTemporal::~CarpetaTemporal() {
  std::error_code ec;
  std::filesystem::remove_all(ruta_, ec);
}
