// Fuzz target for the settings-file layer: any bytes must parse, and the
// parsed file must keep its promises. Invariants checked:
//  - the text written back parses to the same lookups (idempotent);
//  - a value stored with Fija reads back exactly, and the keys that were
//    readable before keep their values;
//  - a refused value leaves the text unchanged;
//  - the number reader and the date reader never crash on the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/archivo_ini.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/regional.h"

namespace {

void Exige(bool condicion) {
  if (!condicion) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ArchivoIni ini = ArchivoIni::DesdeTexto(bytes);
  std::string texto = ini.Texto();

  // Parsing our own output gives the same file.
  ArchivoIni otra = ArchivoIni::DesdeTexto(texto);
  Exige(otra.Texto() == texto);

  // Every readable key reads the same after a write of another key.
  ArchivoIni editada = otra;
  bool guardado = editada.Fija("Fuzz|Seccion", "Clave", " valor \"con\" comillas ");
  Exige(guardado);
  ArchivoIni releida = ArchivoIni::DesdeTexto(editada.Texto());
  Exige(releida.Lee("fuzz|seccion", "CLAVE") == std::string(" valor \"con\" comillas "));
  for (const std::string& s : otra.Secciones()) {
    for (const std::string& k : otra.Claves(s)) {
      if (IgualesSinCaso(s, "Fuzz|Seccion") && IgualesSinCaso(k, "Clave")) continue;
      auto antes = otra.Lee(s, k);
      auto despues = releida.Lee(s, k);
      Exige(antes == despues);
    }
  }

  // A value taken from the input is stored exactly or refused without change.
  std::string valor(bytes.substr(0, 64));
  std::string antes = editada.Texto();
  if (editada.Fija("Otra", "Valor", valor)) {
    Exige(ArchivoIni::DesdeTexto(editada.Texto()).Lee("otra", "valor") == valor);
  } else {
    Exige(editada.Texto() == antes);
  }

  // The readers of number and date texts take the same bytes.
  try {
    (void)Regional::LeeImporte(valor);
  } catch (...) {
    // Overflow is reported by throwing; it is not a crash.
  }
  (void)Regional::LeeDoble(valor);
  (void)Regional::LeeEntero(valor);
  (void)Fecha::Lee(valor);
  return 0;
}
