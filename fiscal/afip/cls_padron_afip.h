// ClsPadronAfip: our client of the tax authority's taxpayer registry
// ("padrón"): a person by CUIT (getPersona of the registry's A5 service) or
// by DNI (the A13 service's getIdPersonaListByDocumento gives the CUIT
// first). Autentica obtains the access tickets of both services from the
// authentication service (WSAA) with the installation's certificate, reusing
// stored tickets while they are valid (see ticket_acceso.h). A ticket the
// registry refuses is dropped and a new one asked for once; when the
// authority grants none (it refuses a new ticket while the refused one is
// still valid to it) or refuses the new one too, UltimoError says so.
//
// The services' addresses are the settings PADRON_URL (A5) and
// PADRON_A13_URL (A13), with WSAA_URL for the tickets and the program
// folder's "afip_ca_info.crt" as certifying authority of their TLS; every
// exchange has the time-out of AFIP_TIMEOUT. A failure leaves its reason in
// UltimoError; TiempoAgotado() tells a registry out of reach (time-out or no
// connection) from a refusal.
#pragma once

#include <functional>
#include <string>

#include "fiscal/afip/cls_persona_afip.h"
#include "fiscal/afip/sobre_soap.h"

class ClsPadronAfip {
 public:
  ClsPadronAfip();

  double CuitSolicitante = 0;  // the CUIT the look-ups are made for
  bool ModoProduccion = true;  // kept for the callers: the addresses decide
  std::string UltimoError;

  // Obtains the tickets with the certificate and key (PEM files).
  void Autentica(const std::string& rutaCertificado, const std::string& rutaClave, bool& ok);
  // Fills `persona` for a CUIT (11 digits) or a DNI (up to 8 digits).
  void ConsultaPersona(double numero, ClsPersonaAfip& persona, bool& ok);
  bool TiempoAgotado() const { return tiempoAgotado_; }

 private:
  // The access ticket of one of the registry's services.
  struct Credencial {
    std::string servicio, token, sign;
    bool renovado = false;  // asked anew after the service refused the stored one
  };
  std::string Cuit() const;
  // The stored ticket of `servicio` while valid, else a new one; false with
  // UltimoError set when none could be had.
  bool Ticket(const std::string& servicio, Credencial& c);
  // Sends the request text `pedido` makes with the ticket `c` and reads the
  // answer into `l`; a refused ticket is renewed once and the request sent
  // again. False with UltimoError set on any failure.
  bool Envia(const std::string& url, Credencial& c,
             const std::function<std::string(const Credencial&)>& pedido, SobreSoap::Lectura& l);
  std::string urlWsaa_, urlA5_, urlA13_, rutaCA_;
  std::string cert_, clave_;
  Credencial a5_;
  double espera_ = 30;
  bool tiempoAgotado_ = false;
};
