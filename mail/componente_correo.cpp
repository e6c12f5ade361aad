// CorreoSmtp over libcurl's SMTP and MIME API.
#include "mail/componente_correo.h"

#include <curl/curl.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>

namespace fs = std::filesystem;

namespace {

constexpr const char* kRutina = "CorreoSmtp";

void IniciaCurl() {
  static std::once_flag una;
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Descarta(char*, size_t tam, size_t n, void*) { return tam * n; }

std::string Base64(const std::string& s) {
  static const char* t = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string r;
  size_t i = 0;
  for (; i + 2 < s.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(s[i]) << 16) |
                       (static_cast<unsigned char>(s[i + 1]) << 8) |
                       static_cast<unsigned char>(s[i + 2]);
    r += t[(n >> 18) & 63];
    r += t[(n >> 12) & 63];
    r += t[(n >> 6) & 63];
    r += t[n & 63];
  }
  if (i < s.size()) {
    unsigned n = static_cast<unsigned char>(s[i]) << 16;
    if (i + 1 < s.size()) n |= static_cast<unsigned char>(s[i + 1]) << 8;
    r += t[(n >> 18) & 63];
    r += t[(n >> 12) & 63];
    r += i + 1 < s.size() ? t[(n >> 6) & 63] : '=';
    r += '=';
  }
  return r;
}

// A header value on one line: line breaks become blanks (no header can be
// smuggled in), and a value with other than printable ASCII is encoded.
std::string ValorCabecera(const std::string& v) {
  std::string limpio;
  bool ascii = true;
  for (char c : v) {
    if (c == '\r' || c == '\n') c = ' ';
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x80 || u < 0x20) ascii = false;
    limpio += c;
  }
  if (ascii) return limpio;
  return "=?UTF-8?B?" + Base64(limpio) + "?=";
}

std::string FechaCabecera() {
  static const char* dias[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = std::time(nullptr);
  std::tm u{};
  gmtime_r(&t, &u);
  char b[64];
  std::snprintf(b, sizeof b, "%s, %02d %s %04d %02d:%02d:%02d +0000", dias[u.tm_wday], u.tm_mday,
                meses[u.tm_mon], u.tm_year + 1900, u.tm_hour, u.tm_min, u.tm_sec);
  return b;
}

std::string TipoArchivo(const std::string& ruta) {
  std::string ext = fs::path(ruta).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".pdf") return "application/pdf";
  if (ext == ".htm" || ext == ".html") return "text/html";
  if (ext == ".txt") return "text/plain";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".png") return "image/png";
  if (ext == ".gif") return "image/gif";
  if (ext == ".bmp") return "image/bmp";
  if (ext == ".rtf") return "application/rtf";
  if (ext == ".xls") return "application/vnd.ms-excel";
  return "application/octet-stream";
}

std::string Url(const std::string& servidor, long puerto, SeguridadSmtp s) {
  const bool ipv6 = servidor.find(':') != std::string::npos;
  return std::string(s == SeguridadSmtp::Implicita ? "smtps://" : "smtp://") +
         (ipv6 ? "[" + servidor + "]" : servidor) + ":" + std::to_string(puerto);
}

struct Curl {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> h{curl_easy_init(), curl_easy_cleanup};
};

void Prepara(CURL* c, const std::string& url, const std::string& usuario, const std::string& clave,
             SeguridadSmtp s, long segundosConexion, long segundosTotal, char* error) {
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  if (!usuario.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, usuario.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, clave.c_str());
  }
  switch (s) {
    case SeguridadSmtp::Implicita:
      curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
      break;
    case SeguridadSmtp::Exigida:
      curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
      break;
    case SeguridadSmtp::SiSeOfrece:
      curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
      break;
    case SeguridadSmtp::Ninguna:
      curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE));
      break;
  }
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, segundosConexion);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, segundosConexion);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, segundosTotal);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Descarta);
}

}  // namespace

SeguridadSmtp SeguridadPorPuerto(long puerto, bool sinCifrado) {
  if (sinCifrado) return SeguridadSmtp::Ninguna;
  if (puerto == 465) return SeguridadSmtp::Implicita;
  if (puerto == 25) return SeguridadSmtp::SiSeOfrece;
  return SeguridadSmtp::Exigida;
}

bool DireccionValida(const std::string& d) {
  const size_t arroba = d.find('@');
  if (arroba == std::string::npos || arroba == 0 || arroba + 1 >= d.size()) return false;
  if (d.find('@', arroba + 1) != std::string::npos) return false;
  for (char c : d) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' ||
        c == '(' || c == ')' || c == '[' || c == ']' || c == '\\')
      return false;
  }
  const std::string dominio = d.substr(arroba + 1);
  return dominio.find('.') != std::string::npos && dominio.front() != '.' &&
         dominio.back() != '.' && dominio.find("..") == std::string::npos;
}

std::string CorreoSmtp::TextoFalla(int codigo, const std::string& servidor,
                                   const std::string& detalle) {
  const std::string extra = detalle.empty() ? "" : " (" + detalle + ")";
  switch (static_cast<CURLcode>(codigo)) {
    case CURLE_LOGIN_DENIED:
      return "El servidor de correo " + servidor + " rechazó el usuario o la contraseña.";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "No se encontró el servidor de correo " + servidor + ".";
    case CURLE_COULDNT_CONNECT:
      return "No se pudo conectar con el servidor de correo " + servidor + ".";
    case CURLE_OPERATION_TIMEDOUT:
      return "El servidor de correo " + servidor + " no respondió a tiempo.";
    case CURLE_USE_SSL_FAILED:
      return "El servidor de correo " + servidor +
             " no ofrece conexión cifrada (STARTTLS) y la cuenta la exige.";
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
      return "No se pudo establecer la conexión cifrada con el servidor de correo " + servidor +
             extra + ".";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
      return "Se cortó la conexión con el servidor de correo " + servidor + extra + ".";
    case CURLE_READ_ERROR:
      return "No se pudo leer un archivo adjunto" + extra + ".";
    default:
      return "El servidor de correo " + servidor +
             " no aceptó el envío: " + curl_easy_strerror(static_cast<CURLcode>(codigo)) + extra +
             ".";
  }
}

Resultado CorreoSmtp::Conectar(const std::string& servidor, const std::string& usuario,
                               const std::string& clave, long puerto, SeguridadSmtp seguridad) {
  conectado_ = false;
  servidor_ = servidor;
  usuario_ = usuario;
  clave_ = clave;
  puerto_ = puerto;
  seguridad_ = seguridad;
  if (servidor.empty()) return Resultado::Falla(kRutina, "No hay servidor de correo configurado.");
  if (puerto <= 0 || puerto > 65535)
    return Resultado::Falla(kRutina, "El puerto del servidor de correo no es válido.");
  IniciaCurl();
  Curl c;
  if (!c.h) return Resultado::Falla(kRutina, "No se pudo preparar la conexión de correo.");
  char error[CURL_ERROR_SIZE] = {0};
  Prepara(c.h.get(), Url(servidor, puerto, seguridad), usuario, clave, seguridad, segundosConexion,
          segundosConexion * 3, error);
  curl_easy_setopt(c.h.get(), CURLOPT_CONNECT_ONLY, 1L);
  const CURLcode r = curl_easy_perform(c.h.get());
  if (r != CURLE_OK)
    return Resultado::Falla(kRutina, TextoFalla(r, servidor, error), static_cast<long>(r));
  conectado_ = true;
  return Resultado::Ok();
}

bool CorreoSmtp::Crear() {
  Remitente.clear();
  ResponderA.clear();
  Motivo.clear();
  MensajeTexto.clear();
  MensajeHTML.clear();
  destinatarios_.clear();
  adjuntos_.clear();
  return true;
}

bool CorreoSmtp::AgregarDestinatario(const std::string& direccion) {
  if (!DireccionValida(direccion)) return false;
  destinatarios_.push_back(direccion);
  return true;
}

bool CorreoSmtp::Adjuntar(const std::string& ruta) {
  std::error_code ec;
  if (ruta.empty() || !fs::is_regular_file(ruta, ec)) return false;
  std::FILE* f = std::fopen(ruta.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  adjuntos_.push_back(ruta);
  return true;
}

Resultado CorreoSmtp::Enviar() {
  if (!conectado_) return Resultado::Falla(kRutina, "No hay conexión con el servidor de correo.");
  if (!DireccionValida(Remitente))
    return Resultado::Falla(kRutina, "La dirección del remitente no es válida: " + Remitente);
  if (destinatarios_.empty()) return Resultado::Falla(kRutina, "El correo no tiene destinatarios.");
  for (const std::string& a : adjuntos_) {
    std::error_code ec;
    if (!fs::is_regular_file(a, ec))
      return Resultado::Falla(kRutina, "No se encuentra el archivo adjunto " + a + ".");
  }
  IniciaCurl();
  Curl c;
  if (!c.h) return Resultado::Falla(kRutina, "No se pudo preparar la conexión de correo.");
  CURL* h = c.h.get();
  char error[CURL_ERROR_SIZE] = {0};
  Prepara(h, Url(servidor_, puerto_, seguridad_), usuario_, clave_, seguridad_, segundosConexion,
          segundosTotal, error);
  const std::string desde = "<" + Remitente + ">";
  curl_easy_setopt(h, CURLOPT_MAIL_FROM, desde.c_str());
  curl_slist* rcpt = nullptr;
  std::string para;
  for (const std::string& d : destinatarios_) {
    rcpt = curl_slist_append(rcpt, ("<" + d + ">").c_str());
    para += (para.empty() ? "" : ", ") + d;
  }
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);

  curl_slist* cab = nullptr;
  const std::string nombre = NombreRemitente.empty()
                                 ? Remitente
                                 : "\"" + ValorCabecera(NombreRemitente) + "\" <" + Remitente + ">";
  std::mt19937_64 azar(std::random_device{}());
  const std::string id =
      std::to_string(azar()) + "." +
      std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
  cab = curl_slist_append(cab, ("From: " + nombre).c_str());
  cab = curl_slist_append(cab, ("To: " + para).c_str());
  if (DireccionValida(ResponderA))
    cab = curl_slist_append(cab, ("Reply-To: " + ResponderA).c_str());
  cab = curl_slist_append(cab, ("Subject: " + ValorCabecera(Motivo)).c_str());
  cab = curl_slist_append(cab, ("Date: " + FechaCabecera()).c_str());
  cab = curl_slist_append(
      cab, ("Message-ID: <" + id + "@" + Remitente.substr(Remitente.find('@') + 1) + ">").c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, cab);

  curl_mime* mime = curl_mime_init(h);
  curl_mime* alt = curl_mime_init(h);
  curl_mimepart* p = curl_mime_addpart(alt);
  curl_mime_data(p, MensajeTexto.c_str(), CURL_ZERO_TERMINATED);
  curl_mime_type(p, "text/plain; charset=UTF-8");
  curl_mime_encoder(p, "quoted-printable");
  p = curl_mime_addpart(alt);
  curl_mime_data(p, MensajeHTML.c_str(), CURL_ZERO_TERMINATED);
  curl_mime_type(p, "text/html; charset=UTF-8");
  curl_mime_encoder(p, "quoted-printable");
  p = curl_mime_addpart(mime);
  curl_mime_subparts(p, alt);
  curl_mime_type(p, "multipart/alternative");
  curl_slist* inline_ = curl_slist_append(nullptr, "Content-Disposition: inline");
  curl_mime_headers(p, inline_, 1);
  for (const std::string& a : adjuntos_) {
    p = curl_mime_addpart(mime);
    curl_mime_filedata(p, a.c_str());
    curl_mime_type(p, TipoArchivo(a).c_str());
    curl_mime_encoder(p, "base64");
  }
  curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
  const CURLcode r = curl_easy_perform(h);
  curl_mime_free(mime);
  curl_slist_free_all(cab);
  curl_slist_free_all(rcpt);
  if (r != CURLE_OK)
    return Resultado::Falla(kRutina, TextoFalla(r, servidor_, error), static_cast<long>(r));
  return Resultado::Ok();
}
