/*
 * Keeps a row as an ordered list of name and value pairs and finds a column by scanning it from
 * the front, so the first of two equal names wins. Setting, testing and reading a column share one
 * caseless comparison. Reading a column that is absent throws instead of giving an empty value.
 */
#include "voucher/fila_datos.h"

#include <strings.h>

#include "platform/error_info.h"

namespace {
bool IgualSinCaso(std::string_view a, std::string_view b) {
  // Sizes must match first: strncasecmp then stays inside both views, which need not end in a
  // null.
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}
}  // namespace

FilaDatos::FilaDatos(std::initializer_list<std::pair<std::string, Variant>> columnas) {
  for (const auto& [n, v] : columnas) Pon(n, v);
}

FilaDatos& FilaDatos::Pon(const std::string& nombre, Variant valor) {
  for (auto& [n, v] : columnas_) {
    if (IgualSinCaso(n, nombre)) {
      // A replaced column keeps its place and the spelling it was first given.
      v = std::move(valor);
      return *this;
    }
  }
  columnas_.emplace_back(nombre, std::move(valor));
  return *this;
}

const Variant* FilaDatos::Busca(std::string_view nombre) const {
  for (const auto& [n, v] : columnas_)
    if (IgualSinCaso(n, nombre)) return &v;
  return nullptr;
}

bool FilaDatos::Tiene(std::string_view nombre) const { return Busca(nombre) != nullptr; }

const Variant& FilaDatos::operator[](std::string_view nombre) const {
  if (const Variant* v = Busca(nombre)) return *v;
  throw ErrorEjecucion(3265,
                       "No se encontró el elemento en la colección (" + std::string(nombre) + ")",
                       "ADODB.Recordset");
}

const Variant& CampoDe(const std::optional<FilaDatos>& fila, std::string_view nombre) {
  if (!fila)
    throw ErrorEjecucion(3021, "BOF o EOF es True, o el registro actual se eliminó",
                         "ADODB.Recordset");
  return (*fila)[nombre];
}
