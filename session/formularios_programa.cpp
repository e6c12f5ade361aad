// The report forms of a program folder of its own; see formularios_programa.h.
#include "session/formularios_programa.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/encoding.h"
#include "platform/rutas.h"

namespace fs = std::filesystem;

// Recognises report forms by file name and copies those a program folder lacks. Completa gathers
// the regular files that EsFormulario accepts, sorts their names, passes over those the
// destination already has and records each copy made or failed. A source folder that cannot be
// opened gives an empty result, not an exception.
bool FormulariosPrograma::EsFormulario(const std::string& nombre) {
  const std::string n = MayusculasUtf8(nombre);
  return n == "AFIP.PNG" || (n.size() > 4 && n.compare(n.size() - 4, 4, ".RPT") == 0);
}

FormulariosPrograma::Resultado FormulariosPrograma::Completa(const std::string& carpetaEjecutable,
                                                             const std::string& carpetaPrograma) {
  Resultado r;
  std::error_code ec;
  const fs::path origen(NormalizaRuta(carpetaEjecutable)), destino(NormalizaRuta(carpetaPrograma));
  if (origen.empty() || destino.empty() || fs::equivalent(origen, destino, ec)) return r;
  std::vector<std::string> nombres;
  for (fs::directory_iterator it(origen, ec), fin; !ec && it != fin; it.increment(ec))
    if (it->is_regular_file(ec) && EsFormulario(it->path().filename().string()))
      nombres.push_back(it->path().filename().string());
  std::sort(nombres.begin(), nombres.end());
  for (const std::string& nombre : nombres) {
    const std::string ruta = UneRuta(destino.string(), nombre);
    // The look-up ignores case: with "ventas.RPT" in the destination, "Ventas.rpt" is not put
    // beside it as a second file.
    if (fs::exists(BuscaSinCaso(ruta), ec)) continue;
    std::error_code copia;
    if (fs::copy_file(origen / nombre, ruta, fs::copy_options::skip_existing, copia) && !copia)
      r.copiados.push_back(nombre);
    else if (copia)
      r.fallidos.push_back(nombre);
  }
  return r;
}
