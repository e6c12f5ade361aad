// A temporary folder for one test, removed with everything inside when the
// object goes out of scope.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class CarpetaTemporal {
 public:
  explicit CarpetaTemporal(std::string_view prefijo = "pdv");
  ~CarpetaTemporal();
  CarpetaTemporal(const CarpetaTemporal&) = delete;
  CarpetaTemporal& operator=(const CarpetaTemporal&) = delete;

  const std::filesystem::path& Ruta() const { return ruta_; }
  // The path of `nombre` inside the folder.
  std::string Archivo(std::string_view nombre) const { return (ruta_ / nombre).string(); }

 private:
  std::filesystem::path ruta_;
};
