// CorreoSmtp over libcurl's SMTP and MIME API.
#include "mail/componente_correo.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string_view>

#include "platform/encoding.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRutina = "CorreoSmtp";

void IniciaCurl() {
  static std::once_flag una;
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t Descarta(char*, size_t tam, size_t n, void*) { return tam * n; }

// The server's last refusal ("451 4.3.0 ...", a reply of code 400 or more),
// kept from libcurl's trace of what came in.
int GuardaRespuesta(CURL*, curl_infotype tipo, char* datos, size_t largo, void* destino) {
  if (tipo != CURLINFO_HEADER_IN) return 0;
  std::string linea(datos, largo);
  while (!linea.empty() && (linea.back() == '\n' || linea.back() == '\r')) linea.pop_back();
  if (linea.size() >= 4 && (linea[0] == '4' || linea[0] == '5') &&
      std::isdigit(static_cast<unsigned char>(linea[1])) &&
      std::isdigit(static_cast<unsigned char>(linea[2])))
    *static_cast<std::string*>(destino) = linea;
  return 0;
}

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

// ---- Header values as a strict reader parses them ------------------------------
//
// No header value ever carries a CR or LF of its own: each one becomes a
// blank (a typed subject or a file name cannot add a header). A value that is
// not plain printable ASCII (or that holds "=?", which a reader would take
// for an encoded word) goes as UTF-8 encoded words of at most 75 characters,
// never cut inside a character, one per folded line: a header line that
// holds encoded words stays within 76 characters. Plain unstructured text
// with a run of characters too long to fold at its blanks goes as encoded
// words too.

constexpr size_t kLineaMaxima = 76;       // a header line holding encoded words
constexpr size_t kPalabraMaxima = 75;     // one encoded word
constexpr size_t kEnvolturaPalabra = 12;  // "=?UTF-8?B?" and "?="

std::string SinSaltos(std::string v) {
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  return v;
}

bool AsciiImprimible(std::string_view v) {
  for (char c : v) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u >= 0x7F) return false;
  }
  return v.find("=?") == std::string_view::npos;
}

// The bytes of UTF-8 text `v` from `desde` that fit in an encoded word whose
// base64 text may take `caracteres` characters, ending on a whole character.
size_t TramoUtf8(std::string_view v, size_t desde, size_t caracteres) {
  const size_t bytes = std::max<size_t>(caracteres / 4 * 3, 3);
  size_t fin = std::min(v.size(), desde + bytes);
  if (fin < v.size())
    while (fin > desde + 1 && (static_cast<unsigned char>(v[fin]) & 0xC0) == 0x80) --fin;
  return fin - desde;
}

std::string PalabraCodificada(std::string_view v) {
  return "=?UTF-8?B?" + Base64(std::string(v)) + "?=";
}

// `v` as encoded words, the first fitting in `primera` characters. With
// `cortaEnBlancos` (a display name) a word ends just after a blank when it
// can, the blank inside it: a reader drops the fold between two encoded
// words, so a blank left to the fold would join the two words of the name.
// Elsewhere (unstructured text) the words are cut anywhere and join again
// with nothing between them.
std::vector<std::string> PalabrasCodificadas(std::string_view v, size_t primera,
                                             bool cortaEnBlancos) {
  std::vector<std::string> r;
  size_t i = 0;
  while (i < v.size() || r.empty()) {
    const size_t lugar = (r.empty() ? primera : kPalabraMaxima) - kEnvolturaPalabra;
    size_t n = TramoUtf8(v, i, lugar);
    if (cortaEnBlancos && i + n < v.size() && v[i + n] != ' ') {
      const size_t blanco = v.substr(i, n).rfind(' ');
      if (blanco != std::string_view::npos && blanco > 0) n = blanco + 1;
    }
    r.push_back(PalabraCodificada(v.substr(i, n)));
    i += n;
  }
  return r;
}

// One header as the lines to hand over: the name and the pieces joined by
// blanks, folded before a piece that would pass the line's limit.
std::vector<std::string> Cabecera(const std::string& nombre, const std::vector<std::string>& piezas,
                                  const std::string& separador = "") {
  std::vector<std::string> lineas{nombre + ":"};
  for (size_t i = 0; i < piezas.size(); ++i) {
    const std::string pieza = piezas[i] + (i + 1 < piezas.size() ? separador : "");
    if (i > 0 && lineas.back().size() + 1 + pieza.size() > kLineaMaxima) lineas.push_back("");
    lineas.back() += " " + pieza;
  }
  return lineas;
}

// Whether plain text `v` has a run too long for a folded line: a run without
// blanks longer than `sinBlancos` cannot be folded, nor can a run of blanks
// (a folded line must hold more than blanks), and a line past 998
// characters is refused by the servers.
bool TieneTramoSinPliegue(std::string_view v, size_t sinBlancos = kLineaMaxima) {
  size_t tramo = 0, blancos = 0;
  for (char c : v) {
    tramo = c == ' ' ? 0 : tramo + 1;
    blancos = c == ' ' ? blancos + 1 : 0;
    if (tramo > sinBlancos || blancos > kLineaMaxima) return true;
  }
  return false;
}

// An unstructured value (the subject).
std::vector<std::string> CabeceraTexto(const std::string& nombre, const std::string& valor) {
  const std::string v = SinSaltos(valor);
  if (AsciiImprimible(v) && !TieneTramoSinPliegue(v)) {
    // Plain text folds only at its own blanks, which the fold keeps.
    std::vector<std::string> lineas{nombre + ": "};
    size_t i = 0;
    while (i < v.size()) {
      const size_t blanco = v.find(' ', i + 1);
      const size_t fin = blanco == std::string::npos ? v.size() : blanco;
      if (i > 0 && fin - i > 1 && lineas.back().size() + (fin - i) > 78) lineas.push_back("");
      lineas.back() += v.substr(i, fin - i);
      i = fin;
    }
    return lineas;
  }
  return Cabecera(
      nombre, PalabrasCodificadas(v, kLineaMaxima - nombre.size() - 2, /*cortaEnBlancos=*/false));
}

// A quoted string: double quotes and backslashes escaped.
std::string Entrecomillado(const std::string& v) {
  std::string r = "\"";
  for (char c : v) {
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r + "\"";
}

// A quoted string cut at its blanks, each cut's blank left to the fold or to
// the blank that joins the pieces (a reader unfolds it back): a piece ends
// before a blank that a non-blank follows, so no folded line holds only
// blanks.
std::vector<std::string> EntrecomilladoEnPiezas(const std::string& v) {
  const std::string q = Entrecomillado(v);
  std::vector<std::string> piezas{""};
  for (size_t i = 0; i < q.size(); ++i) {
    if (q[i] == ' ' && i + 1 < q.size() && q[i + 1] != ' ' && !piezas.back().empty()) {
      piezas.push_back("");
      continue;
    }
    piezas.back() += q[i];
  }
  return piezas;
}

// Whether a word may travel as it is in a display name: the characters of
// an atom only, and short enough for a folded line.
bool PalabraAtomica(std::string_view w) {
  if (w.empty() || w.size() > 60 || w.find("=?") != std::string_view::npos) return false;
  for (char c : w) {
    const auto u = static_cast<unsigned char>(c);
    if (!(std::isalnum(u) && u < 0x80) &&
        std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) == std::string_view::npos)
      return false;
  }
  return true;
}

// A display name that is not plain ASCII as a phrase: its plain words as
// they are, each run of the other words (with the blanks between them) as
// encoded words. Readers differ on the blanks between two encoded words
// (those that follow RFC 2047 drop them, others keep them), and agree on the
// blank between an encoded word and a plain one; so two encoded words meet
// only inside a run too long for one, whose blanks travel inside the words.
// A name with blanks at its ends or two together goes as encoded words alone.
std::vector<std::string> FraseCodificada(std::string_view v, size_t primera) {
  if (v.front() == ' ' || v.back() == ' ' || v.find("  ") != std::string_view::npos)
    return PalabrasCodificadas(v, primera, /*cortaEnBlancos=*/true);
  std::vector<std::string> piezas;
  std::string tramo;  // the run of words that go encoded
  auto cierraTramo = [&] {
    if (tramo.empty()) return;
    for (std::string& p : PalabrasCodificadas(tramo, piezas.empty() ? primera : kPalabraMaxima,
                                              /*cortaEnBlancos=*/true))
      piezas.push_back(std::move(p));
    tramo.clear();
  };
  size_t i = 0;
  while (i <= v.size()) {
    const size_t fin = std::min(v.find(' ', i), v.size());
    const std::string_view w = v.substr(i, fin - i);
    if (PalabraAtomica(w)) {
      cierraTramo();
      piezas.emplace_back(w);
    } else {
      tramo += (tramo.empty() ? "" : " ") + std::string(w);
    }
    i = fin + 1;
  }
  cierraTramo();
  return piezas;
}

// "Name <address>", the name quoted or encoded, folded as needed: a plain
// name too long for one line is folded at its blanks inside the quotes (a
// long word stays whole on its line, within the servers' 998); one with a
// run that no line could hold goes as encoded words.
std::vector<std::string> CabeceraDireccion(const std::string& nombre, const std::string& visible,
                                           const std::string& direccion) {
  const std::string v = SinSaltos(visible);
  if (v.empty()) return Cabecera(nombre, {direccion});
  std::vector<std::string> piezas;
  constexpr size_t kPalabraEnLinea = 900;  // a quoted word with its line's other pieces < 998
  if (AsciiImprimible(v) && !TieneTramoSinPliegue(Entrecomillado(v), kPalabraEnLinea))
    piezas = EntrecomilladoEnPiezas(v);
  else
    piezas = FraseCodificada(v, kLineaMaxima - nombre.size() - 2);
  piezas.push_back("<" + direccion + ">");
  return Cabecera(nombre, piezas);
}

// The disposition of an attachment under its file name: quoted when it is
// plain ASCII, else in the parameter form for any character set (UTF-8,
// percent-escaped), cut into numbered pieces when long.
std::vector<std::string> DisposicionAdjunto(const std::string& archivo) {
  const std::string n = SinSaltos(archivo);
  if (AsciiImprimible(n))
    return Cabecera("Content-Disposition", {"attachment;", "filename=" + Entrecomillado(n)});
  static const char* hex = "0123456789ABCDEF";
  // Pieces end between characters: a reader may decode each on its own.
  std::vector<std::string> tramos{""};
  for (size_t i = 0; i < n.size();) {
    size_t fin = i + 1;
    while (fin < n.size() && (static_cast<unsigned char>(n[fin]) & 0xC0) == 0x80) ++fin;
    std::string e;
    for (; i < fin; ++i) {
      const auto u = static_cast<unsigned char>(n[i]);
      if ((std::isalnum(u) && u < 0x80) ||
          std::string_view("!#$&+-.^_`|~").find(n[i]) != std::string_view::npos)
        e += n[i];
      else
        e += std::string("%") + hex[u >> 4] + hex[u & 15];
    }
    if (!tramos.back().empty() && tramos.back().size() + e.size() > 48) tramos.push_back("");
    tramos.back() += e;
  }
  std::vector<std::string> piezas{"attachment;"};
  if (tramos.size() == 1) {
    piezas.push_back("filename*=UTF-8''" + tramos[0]);
  } else {
    for (size_t i = 0; i < tramos.size(); ++i)
      piezas.push_back("filename*" + std::to_string(i) + "*=" + (i == 0 ? "UTF-8''" : "") +
                       tramos[i] + (i + 1 < tramos.size() ? ";" : ""));
  }
  return Cabecera("Content-Disposition", piezas);
}

// Text with every line break as CR LF, as a text body must travel.
std::string LineasCrLf(const std::string& t) {
  std::string r;
  r.reserve(t.size() + t.size() / 16);
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r') {
      r += "\r\n";
      if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
    } else if (t[i] == '\n') {
      r += "\r\n";
    } else {
      r += t[i];
    }
  }
  return r;
}

curl_slist* Agrega(curl_slist* l, const std::vector<std::string>& lineas) {
  for (const std::string& s : lineas) l = curl_slist_append(l, s.c_str());
  return l;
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
  // Port 25 too: a server that offers no STARTTLS would take the password in
  // the clear; only the account's own leave allows that.
  if (sinCifrado) return SeguridadSmtp::Ninguna;
  if (puerto == 465) return SeguridadSmtp::Implicita;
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

AvisoCorreo AvisoFallaCorreo(long numero, const std::string& descripcion) {
  switch (numero) {
    case ErrorCorreo::kCuentaIncorrecta:
      return {
          "Los datos de cuenta no son correctos. Por favor verifique la configuración de su Cuenta",
          "Aviso al Operador"};
    case ErrorCorreo::kSinConexion:
      return {" No hay conexión a internet. Proceso cancelado.", "Error al enviar correo"};
    case ErrorCorreo::kFaltanDatos:
      // The operator reads the usual words; the failure's own description,
      // which names the missing datum, goes to the send log.
      return {"Faltan Datos. Verifique su Configuracion", "Error al enviar correo"};
    case ErrorCorreo::kClaveIncorrecta:
      return {"La dirección de correo y/o la contraseña\r\nno son correctas.",
              " No se envió el correo "};
    default:
      return {descripcion, " No se envió el correo. "};
  }
}

bool TieneAvisoPropio(long numero) {
  return numero == ErrorCorreo::kCuentaIncorrecta || numero == ErrorCorreo::kSinConexion ||
         numero == ErrorCorreo::kFaltanDatos || numero == ErrorCorreo::kClaveIncorrecta;
}

namespace {

// The number a libcurl failure is reported with.
long NumeroFalla(CURLcode c) {
  switch (c) {
    case CURLE_LOGIN_DENIED:
      return ErrorCorreo::kClaveIncorrecta;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
      return ErrorCorreo::kSinConexion;
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
      return ErrorCorreo::kCuentaIncorrecta;
    default:
      return static_cast<long>(c);
  }
}

}  // namespace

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
  if (servidor.empty())
    return Resultado::Falla(
        kRutina, "Faltan Datos. Verifique su Configuracion: falta el servidor de correo.",
        ErrorCorreo::kFaltanDatos);
  if (puerto <= 0 || puerto > 65535)
    return Resultado::Falla(kRutina, "El puerto del servidor de correo no es válido.",
                            ErrorCorreo::kCuentaIncorrecta);
  IniciaCurl();
  Curl c;
  if (!c.h) return Resultado::Falla(kRutina, "No se pudo preparar la conexión de correo.");
  char error[CURL_ERROR_SIZE] = {0};
  Prepara(c.h.get(), Url(servidor, puerto, seguridad), usuario, clave, seguridad, segundosConexion,
          segundosConexion * 3, error);
  curl_easy_setopt(c.h.get(), CURLOPT_CONNECT_ONLY, 1L);
  const CURLcode r = curl_easy_perform(c.h.get());
  if (r != CURLE_OK)
    return Resultado::Falla(kRutina, TextoFalla(r, servidor, error), NumeroFalla(r));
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
  for (const std::string& d : destinatarios_)
    rcpt = curl_slist_append(rcpt, ("<" + d + ">").c_str());
  curl_easy_setopt(h, CURLOPT_MAIL_RCPT, rcpt);

  curl_slist* cab = nullptr;
  std::mt19937_64 azar(std::random_device{}());
  const std::string id =
      std::to_string(azar()) + "." +
      std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
  // A name or subject whose bytes are not UTF-8 is read in the system's
  // 8-bit code page, so the words labelled UTF-8 hold UTF-8.
  cab = Agrega(cab, CabeceraDireccion("From", Utf8Reparado(NombreRemitente), Remitente));
  std::vector<std::string> para;
  for (const std::string& d : destinatarios_) para.push_back(d);
  cab = Agrega(cab, Cabecera("To", para, ","));
  if (DireccionValida(ResponderA)) cab = Agrega(cab, Cabecera("Reply-To", {ResponderA}));
  cab = Agrega(cab, CabeceraTexto("Subject", Utf8Reparado(Motivo)));
  cab = curl_slist_append(cab, ("Date: " + FechaCabecera()).c_str());
  cab = curl_slist_append(
      cab, ("Message-ID: <" + id + "@" + Remitente.substr(Remitente.find('@') + 1) + ">").c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, cab);

  curl_mime* mime = curl_mime_init(h);
  curl_mime* alt = curl_mime_init(h);
  curl_mimepart* p = curl_mime_addpart(alt);
  const std::string texto = LineasCrLf(MensajeTexto), html = LineasCrLf(MensajeHTML);
  curl_mime_data(p, texto.c_str(), texto.size());
  curl_mime_type(p, "text/plain; charset=UTF-8");
  curl_mime_encoder(p, "quoted-printable");
  p = curl_mime_addpart(alt);
  curl_mime_data(p, html.c_str(), html.size());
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
    // The file's name goes in a disposition of our own, never raw.
    curl_mime_filename(p, nullptr);
    curl_mime_headers(p, Agrega(nullptr, DisposicionAdjunto(fs::path(a).filename().string())), 1);
    curl_mime_type(p, TipoArchivo(a).c_str());
    curl_mime_encoder(p, "base64");
  }
  curl_easy_setopt(h, CURLOPT_MIMEPOST, mime);
  std::string respuesta;
  curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, GuardaRespuesta);
  curl_easy_setopt(h, CURLOPT_DEBUGDATA, &respuesta);
  curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
  const CURLcode r = curl_easy_perform(h);
  curl_mime_free(mime);
  curl_slist_free_all(cab);
  curl_slist_free_all(rcpt);
  if (r == CURLE_OK) return Resultado::Ok();
  // A refusal of the server (a recipient, the message at the end of its
  // data) is told with the server's own code and words.
  if (r != CURLE_LOGIN_DENIED && !respuesta.empty())
    return Resultado::Falla(
        kRutina, "El servidor de correo " + servidor_ + " no aceptó el envío: " + respuesta + ".",
        NumeroFalla(r));
  return Resultado::Falla(kRutina, TextoFalla(r, servidor_, error), NumeroFalla(r));
}
