// The access ticket of one service of the tax authority for one CUIT: the
// stored one while it is valid, else a new one from the authentication
// service (WSAA), stored for the next time.
//
// The ticket file lives in the program folder: "<CUIT>.xml" for the
// electronic-invoice service ("wsfe"), "<CUIT>_<service>.xml" for any other.
// It holds the ticket exactly as the service gave it, written as a whole
// (temporary file and rename) and readable by the owner only, and it is read
// back whole: a ticket that spans several lines stays one ticket.
#pragma once

#include <string>

class WSAA;

class TicketAcceso {
 public:
  struct Pedido {
    std::string servicio;     // "wsfe", "ws_sr_padron_a5" ...
    std::string cuit;         // dashes removed
    std::string certificado;  // PEM paths
    std::string clave;
    std::string urlWsaa;
    std::string rutaCA;     // certifying authority of the services' TLS
    bool reutiliza = true;  // false: no file is read or written
  };
  struct Resultado {
    std::string token, sign, ticket;
    bool reutilizado = false;   // taken from the file
    std::string error;          // the service's or the signature's failure ("" when none)
    bool inalcanzable = false;  // the service could not be reached in time
  };

  static std::string Archivo(const std::string& cuit, const std::string& servicio);

  // A stored ticket still valid, or a new one; `wsaa` does the work and keeps
  // its Excepcion. Token and sign are empty when neither could be had; a new
  // ticket is stored only when it came whole.
  static Resultado Obtiene(WSAA& wsaa, const Pedido& p);
  // Drops the stored ticket of `cuit` and `servicio` (a service refused it),
  // so the next Obtiene asks for a new one. False when the file is still
  // there.
  [[nodiscard]] static bool Descarta(const std::string& cuit, const std::string& servicio);
};
