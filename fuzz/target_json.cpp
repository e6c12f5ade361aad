// Fuzz target for the lenient JSON reader: any bytes must end in a parse
// that returns, whose error text stays bounded, and whose tree can be
// walked. Invariants checked:
//  - a text that begins (after blanks and comments) with neither "{" nor
//    "[" gives nothing and exactly "Invalid JSON";
//  - a result is a dictionary or a collection, and walking it never reads
//    past its counts;
//  - the error text never exceeds its bound;
//  - a second parse of the same bytes gives the same error text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "articles/json.h"

namespace {

void Exige(bool condicion) {
  if (!condicion) std::abort();
}

size_t Recorre(const ValorJson& v, int nivel) {
  Exige(nivel <= JSON::kProfundidadMaxima + 2);
  size_t n = 1;
  if (v.tipo() == ValorJson::Tipo::Diccionario) {
    Exige(v.Keys().size() == v.Count());
    for (const auto& k : v.Keys()) n += Recorre(v.Item(k), nivel + 1);
  } else if (v.tipo() == ValorJson::Tipo::Coleccion) {
    for (size_t i = 1; i <= v.Count(); ++i) n += Recorre(v.Item(i), nivel + 1);
    Exige(v.Item(v.Count() + 1).EsVacio());
  } else if (v.tipo() == ValorJson::Tipo::Decimal) {
    const std::string t = v.ComoTexto();
    Exige(!t.empty() && t.find(',') == std::string::npos);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view texto(reinterpret_cast<const char*>(data), size);
  JSON j;
  auto r = j.Analiza(texto);
  Exige(j.ErroresAnalisis().size() <= JSON::kErroresMaximo + 16);
  if (!r) {
    Exige(j.ErroresAnalisis() == "Invalid JSON");
    return 0;
  }
  Exige(r->EsContenedor());
  Recorre(*r, 0);
  const std::string primero = j.ErroresAnalisis();
  JSON otro;
  otro.Analiza(texto);
  Exige(otro.ErroresAnalisis() == primero);
  return 0;
}
