#include "platform/texto_comun.h"

std::string_view RecortaVista(std::string_view texto, std::string_view blancos) {
  const size_t a = texto.find_first_not_of(blancos);
  if (a == std::string_view::npos) return {};
  return texto.substr(a, texto.find_last_not_of(blancos) - a + 1);
}

std::string Recorta(std::string_view texto, std::string_view blancos) {
  return std::string(RecortaVista(texto, blancos));
}

std::string EscapaHtml(std::string_view texto) {
  std::string r;
  r.reserve(texto.size());
  for (char c : texto) {
    switch (c) {
      case '&':
        r += "&amp;";
        break;
      case '<':
        r += "&lt;";
        break;
      case '>':
        r += "&gt;";
        break;
      case '"':
        r += "&quot;";
        break;
      case '\'':
        r += "&#39;";
        break;
      default:
        r += c;
    }
  }
  return r;
}
