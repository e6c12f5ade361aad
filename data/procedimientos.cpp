// The registry of stored procedures; see procedimientos.h.
#include "data/procedimientos.h"

#include <map>

#include "platform/encoding.h"

namespace {

std::map<std::string, Procedimiento>& Registro() {
  static std::map<std::string, Procedimiento> r;
  return r;
}

}  // namespace

FalloSql::FalloSql(long nativo, std::string descripcion)
    : FalloSql(ErrorNativo(nativo, std::move(descripcion))) {}

void Procedimientos::Registrar(std::string_view nombre, Procedimiento p) {
  Registro()[MinusculasUtf8(nombre)] = std::move(p);
}

void Procedimientos::Quitar(std::string_view nombre) { Registro().erase(MinusculasUtf8(nombre)); }

const Procedimiento* Procedimientos::Buscar(std::string_view nombre) {
  auto it = Registro().find(MinusculasUtf8(nombre));
  return it == Registro().end() ? nullptr : &it->second;
}
