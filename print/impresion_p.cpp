/*
 * Trims texts, reads yes/no settings and turns typed text into whole-number literals or type codes
 * for queries; a text that does not qualify as a number comes back empty instead of raising an
 * error.
 */
#include "print/impresion_p.h"

#include <cctype>

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/texto_comun.h"
#include "session/mod_global.h"

namespace impresion_p {

std::string Recorta(std::string_view s) { return ::Recorta(s, kBlancosDeC); }

std::string Ajuste(std::string_view clave) { return Recorta(ModGlobal::Cfg(clave)); }

bool AjusteSi(std::string_view clave) { return IgualesSinCaso(Ajuste(clave), "SI"); }

bool AjusteSiComoEsta(std::string_view clave) {
  return IgualesSinCaso(ModGlobal::Cfg(clave), "SI");
}

std::string Entero(std::string_view texto) {
  const std::string t = Recorta(texto);
  // Eighteen characters, sign included, always fit in 64 bits, so stoll below cannot overflow.
  if (t.empty() || t.size() > 18) return {};
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return {};
  for (size_t k = i; k < t.size(); ++k)
    if (!std::isdigit(static_cast<unsigned char>(t[k]))) return {};
  // The round trip drops a plus sign and leading zeros: "+007" becomes "7".
  return std::to_string(std::stoll(t));
}

std::string QuitaMarcas(std::string_view texto) {
  std::string r;
  for (size_t i = 0; i < texto.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(texto[i]);
    // Character 255 in UTF-8 is this pair of bytes; both must go together.
    if (c == 0xC3 && i + 1 < texto.size() && static_cast<unsigned char>(texto[i + 1]) == 0xBF) {
      ++i;
      continue;
    }
    if (c != 0xFF) r += texto[i];
  }
  return r;
}

std::string Ajusta4(std::string_view codigo) { return gUtil().CompletaCodigo(Recorta(codigo), 4); }

}  // namespace impresion_p
