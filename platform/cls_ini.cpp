// The settings-file class over ArchivoIni.
#include "platform/cls_ini.h"

#include "platform/archivo_ini.h"
#include "platform/cls_utiles.h"
#include "platform/rutas.h"

// Reads and writes single values by loading the whole settings file into an ArchivoIni each time.
// Nothing is kept between calls, so a read takes what is on disk at that moment. Both operations
// find the file through RutaArchivo.
std::string ClsIni::RutaArchivo(std::string_view archivo) { return RutaEnCarpetaPrograma(archivo); }

std::string ClsIni::LeeValor(std::string_view archivo, std::string_view seccion,
                             std::string_view clave, std::string_view defecto) const {
  ArchivoIni ini;
  if (ArchivoIni::Carga(RutaArchivo(archivo), ini) != ArchivoIni::Estado::Leido)
    return std::string(defecto);
  auto v = ini.Lee(seccion, clave);
  return v ? *v : std::string(defecto);
}

bool ClsIni::GrabaValor(std::string_view archivo, std::string_view seccion, std::string_view clave,
                        std::string_view valor) {
  std::string ruta = RutaArchivo(archivo);
  if (ruta.empty()) return false;
  ArchivoIni ini;
  // Only an error stops here; a file that does not exist yet goes on and is created.
  if (ArchivoIni::Carga(ruta, ini) == ArchivoIni::Estado::Error) return false;
  if (!ini.Fija(seccion, clave, valor)) return false;
  std::string despues = ini.Texto();
  // The whole text is searched, not just `valor`, so storing a plain value beside a scrambled one
  // keeps the file private.
  bool confidencial = despues.find(ClsUtiles::kPrefijoCodificado) != std::string::npos;
  return ini.Guarda(ruta, confidencial);
}

ClsIni& gIni() {
  static ClsIni instancia;
  return instancia;
}
