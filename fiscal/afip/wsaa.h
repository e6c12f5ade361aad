// WSAA: our client of the tax authority's authentication service (WSAA),
// which grants an access ticket (token and sign) for one service to the
// holder of a certificate the authority issued.
//
// The exchange: CreateTRA makes the login ticket request (XML: a unique id,
// its generation and expiration times and the service name), SignTRA signs
// it as CMS SignedData with the content attached, the installation's
// certificate included and SHA-256 (OpenSSL), and LoginCMS sends the signed
// request (base64 DER) to the service's `loginCms` operation and gives back
// the ticket (the XML of loginTicketResponse: header with its expiration
// time, credentials with token and sign).
//
// Failures are never raised: each member leaves the reason in Excepcion
// (empty after a call that worked) and gives back an empty text. A ticket
// that cannot be read (truncated, not XML, without token or sign) is a
// failure of LoginCMS, and counts as expired for AnalizarXml/Expirado, so a
// stored ticket that was damaged is simply replaced.
#pragma once

#include <ctime>
#include <functional>
#include <string>

class WSAA {
 public:
  // The ticket request for `servicio` valid `ttl` seconds from now (the
  // generation time is put a minute back, to bear a clock slightly ahead).
  std::string CreateTRA(const std::string& servicio, long ttl);
  // The request signed with the certificate and private key (PEM files);
  // "" with Excepcion set when a file cannot be read, the key does not match
  // the certificate, the certificate is not valid today, or signing failed.
  // An encrypted key is refused: nothing is ever asked on a terminal.
  std::string SignTRA(const std::string& tra, const std::string& rutaCertificado,
                      const std::string& rutaClave);
  // The service address and the certifying authority's certificate used to
  // check it; the other arguments are accepted and not used.
  void Conectar(const std::string& cache, const std::string& url, const std::string& proxy,
                const std::string& wrapper, const std::string& rutaCA);
  // Sends the signed request; the ticket text, or "" with Excepcion set
  // (the service's fault code and text, a transport failure, an unreadable
  // ticket). On success token() and sign() hold the ticket's credentials.
  std::string LoginCMS(const std::string& cms);

  // Loads a ticket text for Expirado and ObtenerTagXml; false when it cannot
  // be read.
  bool AnalizarXml(const std::string& ticket);
  // The loaded ticket's expiration time has come (or no ticket is loaded).
  bool Expirado() const;
  // The text of the first element `tag` of the loaded ticket ("" when none).
  std::string ObtenerTagXml(const std::string& tag) const;

  // The last LoginCMS failed because the service could not be reached in
  // time (time-out, no connection, dropped connection).
  bool Inalcanzable() const { return inalcanzable_; }

  const std::string& token() const { return token_; }
  const std::string& sign() const { return sign_; }
  std::string Excepcion;

  // Seconds every exchange may take (AFIP_TIMEOUT).
  void FijaTiempoEspera(double segundos) { espera_ = segundos; }

  // The clock of ticket times (tests move it); the system clock by default.
  static std::time_t Ahora();
  static void FijaReloj(std::function<std::time_t()> reloj);

  // An ISO 8601 time with its offset ("2026-11-01T10:00:00-03:00", decimals
  // of a second allowed) as seconds since the epoch; -1 when it is not one.
  static std::time_t LeeHoraIso(const std::string& texto);
  static std::string HoraIso(std::time_t t);

 private:
  std::string url_, ca_;
  double espera_ = 30;
  std::string token_, sign_;
  std::string ticket_;  // the loaded ticket
  std::time_t vence_ = -1;
  bool inalcanzable_ = false;
};
