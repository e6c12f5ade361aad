// EnlaceBalanza: the serial link of the weighing screen with its scale.
//
// AbrirComm opens the port from the scale settings store ("Settings",
// "CommPort" as a number or a device path, "Handshaking"; "Echo" is read and
// not applied). Pide sends the poll request ENQ; Atiende, called by the
// screen's port timer, reads what arrived, assembles it into frames
// (TramaBalanza) and tells the screen what happened: a weight, a reading
// refused (negative, garbage, an incomplete reply, no reply within
// kEsperaMs of the first unanswered poll), or a port error with the texts
// of the serial control's events. After every complete frame what still
// waits in the port is discarded.
//
// No routine here shows anything: the screen puts the texts on its status
// line or in its boxes.
#pragma once

#include <optional>
#include <string>

#include "devices/trama_balanza.h"
#include "platform/puerto_serie.h"

class EnlaceBalanza {
 public:
  // How long a poll may wait for its complete reply.
  static constexpr long long kEsperaMs = 2000;

  struct Apertura {
    enum class Estado { Abierto, FallaConfiguracion, FallaApertura };
    Estado Resultado = Estado::Abierto;
    std::string Mensaje;  // the port's own text of the failure
    bool Abierto() const { return Resultado == Estado::Abierto; }
  };

  struct Suceso {
    // Rechazo: the scale answered something unusable; SinRespuesta: no
    // complete answer in time.
    enum class Clase { Peso, Rechazo, SinRespuesta, Estado, Error };
    Clase Tipo = Clase::Estado;
    TipoImporte Peso;   // Clase::Peso
    std::string Texto;  // the status line's or the error box's text
  };

  // Opens the port as the settings store says (step by step; a
  // failing settings text, port or flow control stops before opening).
  Apertura AbrirComm();
  // Sends ENQ, unless the previous poll is still waiting for its reply (its
  // reply or its time-out comes first); a closed port or a failed write is
  // ignored (the next poll tries again).
  void Pide(long long ahoraMs);
  // What the port brought since the last call, or a time-out; nothing when
  // there is nothing to tell.
  std::optional<Suceso> Atiende(long long ahoraMs);
  // Stops waiting, discards what waits and closes the port; never fails.
  void Cierra();

  PuertoSerie& Puerto() { return puerto_; }
  const TramaBalanza& Trama() const { return trama_; }

  // The texts of the serial control's events (1..7 line events, 1001..1011
  // errors, anything else "Error o evento desconocido"); "" for the events
  // that change nothing (1 send, 2 receive, 1004 framing, 1009 parity).
  static std::string TextoEvento(int codigo);
  // Whether an event is an error (box with OK and Cancel) rather than a line event.
  static bool EsError(int codigo);

 private:
  void Descarta();

  PuertoSerie puerto_;
  TramaBalanza trama_;
  bool esperando_ = false;
  long long desde_ = 0;
};
