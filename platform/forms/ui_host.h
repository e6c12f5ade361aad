// The UI host: what stands between form models and a screen. The program
// installs the Qt host (platform/qt); tests install a HostSinPantalla
// (platform/forms/host_sin_pantalla.h). Until one is installed a headless host
// is used that closes a modal form nobody answers, so library code never
// blocks on a missing screen.
#pragma once

class Formulario;

class UiHost {
 public:
  virtual ~UiHost() = default;
  // The form's window appears (modal windows block the others). Does not wait.
  virtual void Muestra(Formulario& f, bool modal) = 0;
  // Returns once `f` is hidden or unloaded, processing events meanwhile.
  virtual void EsperaModal(Formulario& f) = 0;
  virtual void Oculta(Formulario& f) = 0;
  // The form was unloaded: its window goes.
  virtual void Descarga(Formulario& f) = 0;
  // Lets pending events run once (DoEvents): repaints,
  // clicks, keys and due timers.
  virtual void ProcesaEventos() = 0;
  // Monotonic clock in milliseconds that timers and timed waits use.
  virtual long long AhoraMs() = 0;
  // The screen's size in twips.
  virtual int AnchoPantalla() = 0;
  virtual int AltoPantalla() = 0;
};

UiHost& Host();
// Installs `h` (not owned; nullptr restores the default) and returns the previous one.
UiHost* SetHost(UiHost* h);

// Shorthand for Host().ProcesaEventos().
void DoEvents();
// Fires the due timers of every loaded form at `ahora`; returns the next due
// time over all of them, -1 when none. Hosts call it from their loops.
long long DisparaTemporizadoresCargados(long long ahora);
