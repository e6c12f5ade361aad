// Fuzz target: any text through the statement scanner, the batch splitter
// and the SQLite dialect (no database is touched), and the date reading that
// binding applies to the literals. Under the sanitizers nothing may read out of
// bounds, overflow or fail to terminate, whatever the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/dialecto_sqlite.h"
#include "data/fecha_sql.h"
#include "data/interprete_sql.h"
#include "data/lexico_sql.h"

namespace {

// Names answer by their length, so that both sides of + take every class.
class TiposAlAzar : public TiposDeNombres {
 public:
  Clase ClaseDe(std::string_view n) const override { return static_cast<Clase>(n.size() % 3); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  AnalisisSql a;
  LexicoSql::Analizar(texto, a);
  for (const ValorLiteral& l : a.literales) {
    std::string iso;
    FechaSql::Normalizar(l.texto, iso);
  }
  TiposAlAzar tipos;
  ErrorProveedor error;
  auto plan = InterpreteSql::Compilar(texto, a, &tipos, error);
  if (plan) {
    // Every parameter of every statement names a literal of the batch.
    std::vector<const NodoSql*> pila = {&plan->raiz};
    while (!pila.empty()) {
      const NodoSql* n = pila.back();
      pila.pop_back();
      for (int32_t l : n->sql.literales)
        if (l < 0 || static_cast<size_t>(l) >= a.literales.size()) __builtin_trap();
      for (const auto& h : n->hijos) pila.push_back(&h);
    }
  }
  return 0;
}
