// Fuzz target for what the report engine reads from outside: a record
// selection, a report definition and the rich text of a print row. The
// input is split at its first NUL byte: the formula before it, the
// definition after it (both also fed the whole input). Invariants checked:
//  - a formula either parses or is refused with ErrorEjecucion, never another failure;
//  - the SQL of a parsed formula has its quotes closed: an input can put
//    text inside a literal, never outside one;
//  - a parsed formula evaluates against an empty row without failing;
//  - a definition either loads or is refused with ErrorEjecucion;
//  - the rich-text reader takes any bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/error_info.h"
#include "print/definicion_reporte.h"
#include "print/formula_reporte.h"
#include "print/texto_rtf.h"

namespace {

void Exige(bool condicion) {
  if (!condicion) std::abort();
}

// Quotes of a SQL text closed: no literal is left open at the end.
bool ComillasCerradas(const std::string& sql) {
  bool dentro = false;
  for (char c : sql)
    if (c == '\'') dentro = !dentro;
  return !dentro;
}

void Formula(std::string_view texto) {
  FormulaReporte f;
  try {
    f = FormulaReporte::Analiza(texto);
  } catch (const ErrorEjecucion&) {
    return;
  }
  const std::string sql =
      f.ComoSql([](const FormulaReporte::Columna& c) { return "t.[" + c.Nombre + "]"; },
                [](const std::string& n) { return Variant("v'" + n); });
  Exige(ComillasCerradas(sql));
  for (const auto& c : f.Columnas()) Exige(c.Nombre.find(']') == std::string::npos);
  (void)f.Cumple(FormulaReporte::Contexto{});
}

void Definicion(std::string_view texto) {
  try {
    (void)DefinicionReporte::DesdeTexto(texto, "fuzz.rpt", "/nonexistent");
  } catch (const ErrorEjecucion&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t nulo = bytes.find('\0');
  Formula(bytes.substr(0, nulo));
  if (nulo != std::string_view::npos) Definicion(bytes.substr(nulo + 1));
  Definicion(bytes);
  (void)TextoDeRtf(bytes);
  return 0;
}
