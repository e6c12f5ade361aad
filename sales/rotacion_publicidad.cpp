/*
 * Picks the next picture of a folder: the directory is listed, EsImagen filters the names, and the
 * sorted result is indexed by the caller's counter.
 */
#include "sales/rotacion_publicidad.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/encoding.h"

namespace fs = std::filesystem;

namespace RotacionPublicidad {

bool EsImagen(std::string_view nombre) {
  const auto termina = [&](std::string_view fin) {
    return nombre.size() >= fin.size() &&
           IgualesSinCaso(nombre.substr(nombre.size() - fin.size()), fin);
  };
  return termina("PNG") || termina("JPG") || termina("GIF") || termina("JPEG");
}

std::string Siguiente(const std::string& carpeta, int& proxima) {
  std::vector<std::string> imagenes;
  std::error_code ec;
  // Errors go to `ec` instead of being thrown: a missing folder yields no pictures, and a failure
  // midway keeps those already found.
  for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
    const std::string nombre = it->path().filename().string();
    std::error_code ec2;
    if (nombre.empty() || nombre[0] == '.' || !it->is_regular_file(ec2) || !EsImagen(nombre))
      continue;
    imagenes.push_back(it->path().string());
  }
  std::sort(imagenes.begin(), imagenes.end());
  if (imagenes.empty()) {
    proxima = 1;
    return {};
  }
  // With 3 pictures, a counter of 4 returns to 1, gives the first and leaves 2.
  if (proxima < 1 || static_cast<size_t>(proxima) > imagenes.size()) proxima = 1;
  return imagenes[static_cast<size_t>(proxima++) - 1];
}

}  // namespace RotacionPublicidad
