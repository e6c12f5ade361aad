// Unpacking of a master-table package (RAR or ZIP, through libarchive).
//
// The package is read twice: first every entry's name is checked (an
// absolute name, a ".." step, a link or a device refuses the whole package
// before anything is written), then the regular files are written under the
// target folder with their folders. A package that cannot be read to its
// end (truncated, damaged, not an archive) is a failure and what was written
// of it is removed again, so a failed unpacking leaves no table file behind.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/resultado.h"

namespace PaqueteTablas {

// Unpacks `paquete` into `destino`; `escritos` receives the relative names written.
Resultado Desempaqueta(const std::filesystem::path& paquete, const std::filesystem::path& destino,
                       std::vector<std::string>* escritos = nullptr);

// The entry's name when it is safe to write under a folder ("\" read as "/",
// leading "./" dropped); "" when it is absolute, climbs with "..", or is empty.
std::string NombreSeguro(std::string_view nombre);

// The child of `carpeta` named `nombre` without regard to letter case
// (empty path when there is none).
std::filesystem::path BuscaSinCaso(const std::filesystem::path& carpeta, std::string_view nombre);

}  // namespace PaqueteTablas
