// The installed UI host and the timers of the loaded forms.
#include "platform/forms/ui_host.h"

#include <algorithm>

#include "platform/forms/formulario.h"
#include "platform/forms/host_sin_pantalla.h"

namespace {

UiHost& PorDefecto() {
  static HostSinPantalla host(false);
  return host;
}

UiHost* g_host = nullptr;

bool SigueCargado(Formulario* f) {
  auto lista = FormulariosCargados();
  return std::find(lista.begin(), lista.end(), f) != lista.end();
}

}  // namespace

UiHost& Host() { return g_host ? *g_host : PorDefecto(); }

UiHost* SetHost(UiHost* h) {
  UiHost* anterior = g_host;
  g_host = h;
  return anterior;
}

void DoEvents() { Host().ProcesaEventos(); }

long long DisparaTemporizadoresCargados(long long ahora) {
  for (Formulario* f : FormulariosCargados()) {
    // An earlier handler may have unloaded or destroyed it.
    if (SigueCargado(f)) f->DisparaTemporizadores(ahora);
  }
  long long proximo = -1;
  for (Formulario* f : FormulariosCargados()) {
    long long p = f->ProximoTemporizador();
    if (p >= 0 && (proximo < 0 || p < proximo)) proximo = p;
  }
  return proximo;
}
