// A UI host without a screen, for tests and for runs without a display.
//
// Time is virtual: it moves only when the test advances it (Avanza) or when
// code lets events run (ProcesaEventos moves it by PasoPorEvento, 10 ms by
// default, so a routine that waits by looping on DoEvents ends). Timers of
// loaded forms and actions the test scheduled (Programa) run when their time
// comes.
//
// A modal Show runs the actions queued for that form with AlMostrarModal (the
// operator's part), then lets virtual time run until the form is hidden or
// unloaded. A modal form that nothing will ever close is a test fault: it
// throws FormularioSinRespuesta (not a std::exception, like a scripted
// prompter's PromptInesperado) when FallaSiSinRespuesta is on (the default for
// an installed host), else it is hidden and the show returns.
//
//   HostSinPantalla host;                       // installs itself
//   host.AlMostrarModal("FrmMsgBox", [](Formulario& f) { f.Pulsa(f.Ctrl("CmdAceptar")); });
//   MsgBoxTemporal::MuestraMensajeTemporal(...);
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/ui_host.h"

struct FormularioSinRespuesta {
  std::string descripcion;
};

class HostSinPantalla final : public UiHost {
 public:
  // Installs itself unless `instalar` is false; restores the previous host on destruction.
  explicit HostSinPantalla(bool instalar = true);
  ~HostSinPantalla() override;
  HostSinPantalla(const HostSinPantalla&) = delete;
  HostSinPantalla& operator=(const HostSinPantalla&) = delete;

  // Queues what the operator does when the form named `nombre` is next shown modally.
  void AlMostrarModal(std::string nombre, std::function<void(Formulario&)> accion);
  // Runs `accion` when `ms` more milliseconds of virtual time have passed.
  void Programa(long long ms, std::function<void()> accion);
  // Advances virtual time by `ms`, running due timers and actions in time order.
  void Avanza(long long ms);
  void PasoPorEvento(long long ms) { paso_ = ms; }
  void FallaSiSinRespuesta(bool v) { fallar_ = v; }
  void SetPantalla(int anchoTwips, int altoTwips);

  // Names of the forms shown, in order, with " (modal)" after modal ones.
  const std::vector<std::string>& Mostrados() const { return mostrados_; }
  // Actions queued with AlMostrarModal and not used yet.
  size_t AccionesPendientes() const { return al_mostrar_.size(); }

  void Muestra(Formulario& f, bool modal) override;
  void EsperaModal(Formulario& f) override;
  void Oculta(Formulario&) override {}
  void Descarga(Formulario&) override {}
  void ProcesaEventos() override { Avanza(paso_); }
  long long AhoraMs() override { return ahora_; }
  int AnchoPantalla() override { return ancho_; }
  int AltoPantalla() override { return alto_; }
  // The window icons the program is taken to carry (none unless set).
  void FijaIconos(std::vector<std::string> nombres) { iconos_ = std::move(nombres); }
  bool TieneIcono(const std::string& nombre) override {
    return std::find(iconos_.begin(), iconos_.end(), nombre) != iconos_.end();
  }

 private:
  struct Programada {
    long long cuando;
    std::function<void()> accion;
  };
  struct AlMostrar {
    std::string nombre;
    std::function<void(Formulario&)> accion;
  };
  // Time of the next timer or action, -1 when none.
  long long ProximoEvento() const;
  void CorreHasta(long long limite);

  long long ahora_ = 0;
  long long paso_ = 10;
  std::vector<std::string> iconos_;
  bool fallar_ = true;
  bool instalado_ = false;
  UiHost* anterior_ = nullptr;
  int ancho_ = 1024 * 15, alto_ = 768 * 15;
  std::vector<Programada> programadas_;
  std::vector<AlMostrar> al_mostrar_;
  std::vector<std::string> mostrados_;
};
