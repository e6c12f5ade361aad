// ClsPadronAfip: our client of the tax authority's taxpayer registry
// ("padrón"): a person by CUIT (getPersona of the registry's A5 service) or
// by DNI (the A13 service's getIdPersonaListByDocumento gives the CUIT
// first). Autentica obtains the access tickets of both services from the
// authentication service (WSAA) with the installation's certificate, reusing
// stored tickets while they are valid (see ticket_acceso.h).
//
// The services' addresses are the settings PADRON_URL (A5) and
// PADRON_A13_URL (A13), with WSAA_URL for the tickets and the program
// folder's "afip_ca_info.crt" as certifying authority of their TLS; every
// exchange has the time-out of AFIP_TIMEOUT. A failure leaves its reason in
// UltimoError; TiempoAgotado() tells a registry out of reach (time-out or no
// connection) from a refusal.
#pragma once

#include <string>

#include "fiscal/afip/cls_persona_afip.h"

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
  std::string Cuit() const;
  std::string urlWsaa_, urlA5_, urlA13_, rutaCA_;
  std::string cert_, clave_;
  std::string tokenA5_, signA5_;
  double espera_ = 30;
  bool tiempoAgotado_ = false;
};
