// The headless UI host: virtual time, scripted operator, modal waits.
#include "platform/forms/host_sin_pantalla.h"

#include <algorithm>
#include <iostream>

#include "platform/encoding.h"
#include "platform/forms/formulario.h"
#include "platform/forms/texto_p.h"

namespace {
// A modal form that nothing closes within a day of virtual time never will.
constexpr long long kLimiteEsperaMs = 24LL * 3600 * 1000;
}  // namespace

HostSinPantalla::HostSinPantalla(bool instalar) : fallar_(instalar), instalado_(instalar) {
  // The replaced host is kept so that the destructor can put it back.
  if (instalar) anterior_ = SetHost(this);
}

HostSinPantalla::~HostSinPantalla() {
  // Restores only while this host is still the current one, so a host installed later is not
  // displaced.
  if (instalado_ && &Host() == this) SetHost(anterior_);
}

void HostSinPantalla::AlMostrarModal(std::string nombre, std::function<void(Formulario&)> accion) {
  al_mostrar_.push_back({std::move(nombre), std::move(accion)});
}

void HostSinPantalla::Programa(long long ms, std::function<void()> accion) {
  // Nothing runs here, even with ms = 0: the action waits until time is next run.
  programadas_.push_back({ahora_ + ms, std::move(accion)});
}

void HostSinPantalla::SetPantalla(int anchoTwips, int altoTwips) {
  ancho_ = anchoTwips;
  alto_ = altoTwips;
}

void HostSinPantalla::Muestra(Formulario& f, bool modal) {
  mostrados_.push_back(f.Name() + (modal ? " (modal)" : ""));
}

long long HostSinPantalla::ProximoEvento() const {
  long long proximo = -1;
  for (const auto& p : programadas_) {
    if (proximo < 0 || p.cuando < proximo) proximo = p.cuando;
  }
  for (Formulario* f : FormulariosCargados()) {
    // A negative time means the form has no timer waiting.
    long long t = f->ProximoTemporizador();
    if (t >= 0 && (proximo < 0 || t < proximo)) proximo = t;
  }
  return proximo;
}

void HostSinPantalla::CorreHasta(long long limite) {
  for (;;) {
    long long proximo = ProximoEvento();
    if (proximo < 0 || proximo > limite) break;
    // An overdue event must not turn the clock back.
    ahora_ = std::max(ahora_, proximo);
    auto due = std::min_element(
        programadas_.begin(), programadas_.end(),
        [](const Programada& a, const Programada& b) { return a.cuando < b.cuando; });
    if (due != programadas_.end() && due->cuando <= ahora_) {
      // The action is moved out and erased before it runs, because it may call Programa or let
      // time run itself, which changes the vector. Actions due at the same time run in the order
      // they were scheduled, and before timers.
      auto accion = std::move(due->accion);
      programadas_.erase(due);
      accion();
      continue;
    }
    DisparaTemporizadoresCargados(ahora_);
  }
  // An action that waits can pass the limit: started at 30 with limit 40, one that advances 100
  // leaves the clock at 130.
  ahora_ = std::max(ahora_, limite);
}

void HostSinPantalla::Avanza(long long ms) { CorreHasta(ahora_ + ms); }

void HostSinPantalla::EsperaModal(Formulario& f) {
  // The first match is used up, so two entries for one form answer two successive shows.
  auto it = std::find_if(al_mostrar_.begin(), al_mostrar_.end(),
                         [&](const AlMostrar& a) { return IgualesSinCaso(a.nombre, f.Name()); });
  if (it != al_mostrar_.end()) {
    auto accion = std::move(it->accion);
    // Erased before the call, since the action may show another modal form and come back into this
    // method.
    al_mostrar_.erase(it);
    accion(f);
  }
  const long long limite = ahora_ + kLimiteEsperaMs;
  while (f.Visible() && f.Cargado()) {
    long long proximo = ProximoEvento();
    if (proximo < 0 || proximo > limite) {
      std::string d = "Formulario modal sin respuesta: " + f.Name() + " \"" + f.Caption() + "\"";
      std::cerr << d << '\n';
      if (fallar_) throw FormularioSinRespuesta{d};
      f.Hide();
      break;
    }
    // Goes only as far as the next event, so the form's state is checked again before time moves
    // further.
    CorreHasta(proximo);
  }
}
