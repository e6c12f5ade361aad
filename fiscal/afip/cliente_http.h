// One HTTP(S) POST to a service of the tax authority, through libcurl.
//
// Every call has a time-out for the whole exchange (connection, request and
// answer), so a caller that holds a database transaction open waits at most
// that long. An https address is checked against the certifying authority's
// certificate given (the file "afip_ca_info.crt" of the installation) and
// against the host name; nothing is sent to an unchecked peer. Only http and
// https addresses are followed; redirections are not.
#pragma once

#include <string>

class ClienteHttp {
 public:
  enum class Falla {
    Ninguna,
    TiempoAgotado,      // no full answer within the time-out
    SinRespuesta,       // the peer closed the connection without answering
    Conexion,           // the peer could not be reached
    Certificado,        // TLS: the peer's certificate or the CA file failed the check
    RespuestaExcesiva,  // the answer passed kMaximoRespuesta: left unread, dropped
    Otra,
  };
  struct Respuesta {
    Falla falla = Falla::Ninguna;
    long estado = 0;      // HTTP status (0 when no answer came)
    std::string cuerpo;   // the answer's body
    std::string detalle;  // libcurl's description of a failure
  };

  // The time-outs a request may have, in seconds: a shorter one fails every
  // exchange, a longer one (or none) holds the caller's transaction open.
  static constexpr double kEsperaMinima = 1, kEsperaMaxima = 300, kEsperaPorDefecto = 30;
  // The most an answer may hold (bytes). The services' answers are a few
  // kilobytes; a peer that sends more is not read further.
  static constexpr long long kMaximoRespuesta = 4LL * 1024 * 1024;
  static bool EsperaValida(double segundos) {
    return segundos >= kEsperaMinima && segundos <= kEsperaMaxima;
  }

  // `tiempoEspera`: seconds for the whole exchange (decimals allowed; a
  // value outside the valid range takes 30). `rutaCA`: PEM file of the
  // certifying authority for https (empty: the system's store).
  ClienteHttp(double tiempoEspera, std::string rutaCA);

  // POSTs `cuerpo` (text/xml; charset=utf-8) with the header SOAPAction.
  Respuesta EnviaSoap(const std::string& url, const std::string& accion,
                      const std::string& cuerpo) const;

  // A short Spanish text for the operator describing a failed exchange.
  static std::string TextoFalla(const Respuesta& r, const std::string& url);

 private:
  double tiempo_;
  std::string ca_;
};
