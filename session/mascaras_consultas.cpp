// The look-up mask file at start-up. Its record layout and default records
// belong to the look-ups (lookup/mascara_consulta.h), which live above the
// session, so the writer is installed by the program (ModGlobalConsultas::
// CreaMascarasConsultas) and start-up calls it through here.
#include <functional>

#include "session/mod_global.h"

namespace {
std::function<void()>& Escritor() {
  static std::function<void()> escritor;
  return escritor;
}
}  // namespace

void ModGlobal::FijaCreaMascarasConsultas(std::function<void()> Escribe) {
  Escritor() = std::move(Escribe);
}

void ModGlobal::CreaMascarasConsultas() {
  if (Escritor()) Escritor()();
}
