// One HTTP(S) POST through libcurl; see cliente_http.h.
#include "fiscal/afip/cliente_http.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

#include "platform/fallo_anotado.h"
#include "platform/reporte_error.h"
#include "platform/rutas.h"

namespace {

// The answer as it arrives, up to the bound: one byte more and the transfer
// stops (a short count makes libcurl end it with CURLE_WRITE_ERROR).
struct Lectura {
  // Points at the body of the Respuesta that EnviaSoap is filling; it is not owned here.
  std::string* cuerpo;
  bool excedida = false;
};

// Called by libcurl for each piece received. A piece that would pass the bound is dropped whole:
// with 4,194,000 bytes held, 304 more still fit exactly, and 305 set excedida and end the
// transfer.
size_t Acumula(char* datos, size_t tam, size_t n, void* destino) {
  Lectura& l = *static_cast<Lectura*>(destino);
  const size_t llegan = tam * n;
  if (static_cast<long long>(l.cuerpo->size() + llegan) > ClienteHttp::kMaximoRespuesta) {
    l.excedida = true;
    return 0;
  }
  l.cuerpo->append(datos, llegan);
  return llegan;
}

// The global set-up of libcurl has to happen once before its handles are used; call_once holds for
// simultaneous first calls too.
void IniciaCurl() {
  static std::once_flag una;
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// A wait of 0.5 or 500 seconds becomes 30, and so does a NaN, since it fails both comparisons of
// EsperaValida.
ClienteHttp::ClienteHttp(double tiempoEspera, std::string rutaCA)
    : tiempo_(EsperaValida(tiempoEspera) ? tiempoEspera : kEsperaPorDefecto),
      ca_(std::move(rutaCA)) {}

ClienteHttp::Respuesta ClienteHttp::EnviaSoap(const std::string& url, const std::string& accion,
                                              const std::string& cuerpo) const {
  IniciaCurl();
  Respuesta r;
  CURL* c = curl_easy_init();
  if (!c) {
    r.falla = Falla::Otra;
    r.detalle = "curl_easy_init";
    return r;
  }
  curl_slist* cabeceras = nullptr;
  cabeceras = curl_slist_append(cabeceras, "Content-Type: text/xml; charset=utf-8");
  cabeceras = curl_slist_append(cabeceras, ("SOAPAction: \"" + accion + "\"").c_str());
  // A header name with no value removes the header. libcurl could otherwise send "Expect:
  // 100-continue" with a larger body and wait for the peer's go-ahead.
  cabeceras = curl_slist_append(cabeceras, "Expect:");
  // 1.5 seconds become 1500. The constructor's range keeps this above 0, which libcurl would take
  // as no limit at all.
  const long ms = static_cast<long>(std::lround(tiempo_ * 1000.0));
  char error[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirection therefore comes back as an ordinary answer with its 3xx status.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for its time-outs, which matters in a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabeceras);
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // libcurl keeps the pointer and makes no copy, so cuerpo has to live until the transfer ends.
  // The explicit size below spares it from looking for a terminating zero.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, cuerpo.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(cuerpo.size()));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Acumula);
  Lectura lectura{&r.cuerpo};
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &lectura);
  // An announced length over the bound is refused before any of it is read.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaximoRespuesta));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!ca_.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca_.c_str());
  const CURLcode res = curl_easy_perform(c);
  // Read after failures too, as the status may have arrived before the transfer broke off.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.estado);
  if (res != CURLE_OK) {
    r.detalle = error[0] ? error : curl_easy_strerror(res);
    // Tested before the switch because a stop by Acumula arrives as CURLE_WRITE_ERROR, which would
    // end up as Otra. The second condition covers a length announced in advance, where Acumula
    // need not have run.
    if (lectura.excedida || res == CURLE_FILESIZE_EXCEEDED) {
      // Nothing of it is kept: a part of an answer is no answer.
      std::string().swap(r.cuerpo);
      // Has to be set before the log call, because TextoFalla chooses its text by this value.
      r.falla = Falla::RespuestaExcesiva;
      AnotaFallo(ErrorInfo{31, TextoFalla(r, url), "AFIP"}, "EnviaSoap",
                 UneRuta(CarpetaPrograma(), kArchivoLogErrores));
      curl_slist_free_all(cabeceras);
      curl_easy_cleanup(c);
      return r;
    }
    // The groups matter to callers: ClsPadronAfip treats TiempoAgotado, SinRespuesta and Conexion
    // as a service that cannot be reached. With SinRespuesta the request may already have arrived.
    switch (res) {
      case CURLE_OPERATION_TIMEDOUT:
        r.falla = Falla::TiempoAgotado;
        break;
      case CURLE_GOT_NOTHING:
      case CURLE_RECV_ERROR:
      case CURLE_SEND_ERROR:
      case CURLE_PARTIAL_FILE:
        r.falla = Falla::SinRespuesta;
        break;
      case CURLE_COULDNT_CONNECT:
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        r.falla = Falla::Conexion;
        break;
      case CURLE_PEER_FAILED_VERIFICATION:
      case CURLE_SSL_CACERT_BADFILE:
      case CURLE_SSL_CONNECT_ERROR:
      case CURLE_SSL_CERTPROBLEM:
        r.falla = Falla::Certificado;
        break;
      default:
        r.falla = Falla::Otra;
        break;
    }
  }
  curl_slist_free_all(cabeceras);
  curl_easy_cleanup(c);
  return r;
}

// Transport failures come first. An HTTP error leaves falla at Ninguna, since libcurl counts a 500
// as a completed transfer, and is recognized by its status after the switch. An empty text means
// neither kind of failure.
std::string ClienteHttp::TextoFalla(const Respuesta& r, const std::string& url) {
  switch (r.falla) {
    case Falla::TiempoAgotado:
      return "El servicio de AFIP no respondió a tiempo (" + url + ").";
    case Falla::SinRespuesta:
      return "El servicio de AFIP cortó la conexión sin responder (" + url + ").";
    case Falla::Conexion:
      return "No se pudo conectar con el servicio de AFIP (" + url + "): " + r.detalle;
    case Falla::Certificado:
      return "El certificado del servicio de AFIP no es válido para la autoridad certificante "
             "configurada (" +
             url + "): " + r.detalle;
    case Falla::RespuestaExcesiva:
      return "La respuesta del servicio de AFIP supera los " +
             std::to_string(kMaximoRespuesta / (1024 * 1024)) +
             " MB que se aceptan y se descartó sin leerla entera (" + url + ").";
    case Falla::Otra:
      return "Falló la comunicación con el servicio de AFIP (" + url + "): " + r.detalle;
    case Falla::Ninguna:
      break;
  }
  if (r.estado >= 400)
    return "El servicio de AFIP respondió con el error HTTP " + std::to_string(r.estado) + " (" +
           url + ").";
  return {};
}
