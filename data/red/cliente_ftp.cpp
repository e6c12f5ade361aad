// ClienteFtp over libcurl's easy interface. One easy handle is kept per
// client and reset before each request, so the control connection is reused
// between the requests of one client.
#include "data/red/cliente_ftp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/texto_comun.h"

namespace fs = std::filesystem;

namespace {

// Carries out FTP requests: test, download, upload, size, listing and folder or file commands. A
// request first builds its address with Url, which checks the names and starts libcurl, and then
// goes through Ejecuta, which sets the common options, lets the caller's prepara add or override
// some, performs the transfer and turns a failure into a Resultado with libcurl's code as its
// number. The handle and the server's last refusal are shared in Sesion, so each request replaces
// the reply of the one before. Commands that change the server travel through Comandos on a
// connection of their own.
constexpr const char* kRutina = "ClienteFtp";
// Descarga reports this constant among libcurl's own codes as an error number, so the two must be
// equal.
static_assert(ClienteFtp::kExcedeMaximo == CURLE_FILESIZE_EXCEEDED);

// Global start-up must come before the first handle and run once in the process, even when several
// threads make their first request together.
void IniciaCurl() {
  static std::once_flag una;
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Returns the count read; 0 at the end of the file tells libcurl that the upload's data is
// finished.
size_t LeeArchivo(char* datos, size_t tam, size_t n, void* archivo) {
  return std::fread(datos, tam, n, static_cast<std::FILE*>(archivo));
}
// libcurl takes a count different from the one it delivered as a write error, so the full size is
// returned.
size_t EscribeTexto(char* datos, size_t tam, size_t n, void* texto) {
  static_cast<std::string*>(texto)->append(datos, tam * n);
  return tam * n;
}
// The default destination for received data: without a write function libcurl would print it on
// standard output.
size_t Descarta(char*, size_t tam, size_t n, void*) { return tam * n; }

// State for InformaAvance, the progress style used when no block size is configured.
struct Avance {
  const ProgresoFtp* progreso = nullptr;
  bool subida = false;
  // The last amount reported: libcurl calls the progress function repeatedly even when nothing has
  // moved, and equal amounts are not repeated.
  int64_t ultimo = -1;
};

// A transfer that reports its progress by whole blocks: the bytes moved so
// far are counted as the data passes, and every block boundary crossed is
// reported with the size libcurl knows (-1 while unknown).
struct AvancePorBloques {
  const ProgresoFtp* progreso = nullptr;
  // Must be above 0 before Mueve is called, since it divides by it; Descarga and Sube install this
  // style only then.
  int64_t bloque = 0;
  int64_t movidos = 0;
  int64_t total = -1;
  // Set for downloads, to ask for the size once the server has told it. An upload leaves it null
  // because its total is known from the start.
  CURL* curl = nullptr;
  std::FILE* archivo = nullptr;

  // One piece may cross several boundaries. With blocks of 100 and 90 bytes moved, a piece of 250
  // brings the count to 340 and reports 100, 200 and 300. The remainder after the last boundary is
  // left to the final report of Descarga or Sube.
  void Mueve(size_t n) {
    const int64_t antes = movidos / bloque;
    movidos += static_cast<int64_t>(n);
    if (progreso == nullptr || !*progreso) return;
    // Asked again at each piece while the size is unknown; libcurl gives -1 until it has one.
    if (total < 0 && curl != nullptr) {
      curl_off_t largo = -1;
      if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &largo) == CURLE_OK)
        total = largo;
    }
    for (int64_t b = antes + 1; b <= movidos / bloque; ++b) (*progreso)(b * bloque, total);
  }
};
// What a download writes: the bytes are counted as they arrive, and the
// first byte past the bound stops the transfer (libcurl's own check only
// reads the size the server tells before sending, when it tells one).
struct Bajada {
  std::FILE* archivo = nullptr;
  int64_t maximo = 0;  // 0: no bound
  int64_t recibidos = 0;
  // Tells a stop for size from a disk failure: libcurl returns the same write error for both.
  bool excedido = false;
  AvancePorBloques* bloques = nullptr;  // progress by blocks, when asked
};
size_t EscribeBajada(char* datos, size_t tam, size_t n, void* p) {
  auto* b = static_cast<Bajada*>(p);
  const auto llegan = static_cast<int64_t>(tam * n);
  // Compares with the room left, so a file of exactly the maximum passes. With a maximum of 1000
  // and 900 received, a piece of 100 is written and one of 101 is refused whole.
  if (b->maximo > 0 && llegan > b->maximo - b->recibidos) {
    b->excedido = true;
    return 0;  // libcurl ends the transfer
  }
  const size_t escritos = std::fwrite(datos, 1, tam * n, b->archivo);
  b->recibidos += static_cast<int64_t>(escritos);
  if (b->bloques != nullptr) b->bloques->Mueve(escritos);
  // A short write, as on a full disk, returns fewer bytes than delivered and makes libcurl end
  // with a write error.
  return escritos;
}

// Uses MB for whole multiples, so the limit shown is exact: 5242880 gives "5 MB" and 1500000 gives
// "1500000 bytes".
std::string Bytes(int64_t n) {
  constexpr int64_t kMb = 1024 * 1024;
  if (n >= kMb && n % kMb == 0) return std::to_string(n / kMb) + " MB";
  return std::to_string(n) + " bytes";
}
size_t LeeBloques(char* datos, size_t tam, size_t n, void* p) {
  auto* a = static_cast<AvancePorBloques*>(p);
  const size_t leidos = std::fread(datos, tam, n, a->archivo);
  a->Mueve(leidos);
  return leidos;
}

// The server's reply lines pass here; the last refusal (4xx or 5xx) is kept:
// the closing of the connection may still bring a "221" after it.
size_t GuardaRespuesta(char* datos, size_t tam, size_t n, void* p) {
  std::string linea(datos, tam * n);
  while (!linea.empty() && (linea.back() == '\r' || linea.back() == '\n')) linea.pop_back();
  // Three digits and a space mark the closing line of a reply; continuation lines such as "550-"
  // have a hyphen there and are passed over. A later refusal replaces an earlier one.
  if (linea.size() >= 4 && std::isdigit(static_cast<unsigned char>(linea[0])) &&
      std::isdigit(static_cast<unsigned char>(linea[1])) &&
      std::isdigit(static_cast<unsigned char>(linea[2])) && linea[3] == ' ' &&
      (linea[0] == '4' || linea[0] == '5'))
    *static_cast<std::string*>(p) = linea;
  return tam * n;
}
// libcurl gives 0 for a total it does not know, which is passed on as -1. Returning 0 lets the
// transfer go on; another value would abort it.
int InformaAvance(void* p, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                  curl_off_t ulnow) {
  auto* a = static_cast<Avance*>(p);
  const int64_t ahora = a->subida ? ulnow : dlnow;
  const int64_t total = a->subida ? ultotal : dltotal;
  if (ahora != a->ultimo && ahora > 0 && a->progreso != nullptr && *a->progreso) {
    a->ultimo = ahora;
    (*a->progreso)(ahora, total > 0 ? total : -1);
  }
  return 0;
}

// Owns a libcurl string list. libcurl does not copy the list given for the commands, so this
// object must outlive the request, and copying it would free the list twice.
struct ListaCurl {
  curl_slist* l = nullptr;
  ~ListaCurl() { curl_slist_free_all(l); }
  void Agrega(const std::string& s) { l = curl_slist_append(l, s.c_str()); }
};

// Accepts digits alone, up to 18 of them, which fit in 64 bits, so stoll cannot overflow. Signs,
// blanks and longer numbers give -1.
int64_t ANumero(const std::string& s) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos || s.size() > 18)
    return -1;
  return std::stoll(s);
}

}  // namespace

// Defined here so that the header needs no libcurl types. The handle is created by the first
// Ejecuta, and its cleanup closes the connections it keeps.
struct ClienteFtp::Sesion {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl{nullptr, curl_easy_cleanup};
  std::string respuesta;  // the server's last reply line of the last request
};

// Makes no connection: a wrong server or password shows up in the first request.
ClienteFtp::ClienteFtp(DestinoFtp destino)
    : destino_(std::move(destino)), sesion_(std::make_unique<Sesion>()) {}
// Defined where Sesion is complete, as unique_ptr needs in order to destroy it.
ClienteFtp::~ClienteFtp() = default;

// Gives the last 4xx or 5xx line of the latest request, or an empty text when there was none. The
// next request overwrites the string behind the reference.
const std::string& ClienteFtp::UltimaRespuesta() const { return sesion_->respuesta; }

DestinoFtp DestinoFtp::Desde(std::string_view servidor, std::string usuario, std::string clave) {
  DestinoFtp d;
  std::string s = Recorta(servidor, kEspaciosYTabs);
  if (s.size() > 6 && (s.compare(0, 6, "ftp://") == 0 || s.compare(0, 6, "FTP://") == 0))
    s.erase(0, 6);
  while (!s.empty() && s.back() == '/') s.pop_back();
  if (const size_t p = s.rfind(':'); p != std::string::npos && s.find(']') == std::string::npos) {
    const std::string puerto = s.substr(p + 1);
    // At most five digits, so stol cannot fail. Text after the colon that is not a number stays as
    // part of the server's name.
    if (!puerto.empty() && puerto.find_first_not_of("0123456789") == std::string::npos &&
        puerto.size() < 6) {
      d.puerto = std::stol(puerto);
      s.erase(p);
    }
  }
  d.servidor = s;
  d.usuario = std::move(usuario);
  d.clave = std::move(clave);
  return d;
}

// Turns a libcurl code into the message for the user. Codes without a text of their own get
// libcurl's description, so an unexpected failure still says something specific.
std::string ClienteFtp::TextoFalla(int codigo, const std::string& servidor) {
  switch (static_cast<CURLcode>(codigo)) {
    case CURLE_LOGIN_DENIED:
      return "El servidor FTP " + servidor + " rechazó el usuario o la contraseña.";
    case CURLE_COULDNT_RESOLVE_HOST:
      return "No se encontró el servidor FTP " + servidor + ".";
    case CURLE_COULDNT_CONNECT:
      return "No se pudo conectar con el servidor FTP " + servidor + ".";
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
      return "El servidor FTP " + servidor + " no tiene el archivo pedido o no permite leerlo.";
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_ACCEPT_TIMEOUT:
      return "Se cortó la conexión con el servidor FTP " + servidor + " durante la transferencia.";
    case CURLE_OPERATION_TIMEDOUT:
      return "El servidor FTP " + servidor + " dejó de responder durante la transferencia.";
    case CURLE_WRITE_ERROR:
      return "No se pudo guardar en el disco el archivo descargado del servidor FTP " + servidor +
             ".";
    case CURLE_URL_MALFORMAT:
      return "El servidor FTP configurado (" + servidor + ") no es válido.";
    case CURLE_USE_SSL_FAILED:
      return "El servidor FTP " + servidor +
             " no ofrece conexión cifrada (TLS) y la cuenta la exige.";
    case CURLE_UPLOAD_FAILED:
      return "El servidor FTP " + servidor + " no aceptó el archivo enviado.";
    case CURLE_QUOTE_ERROR:
      return "El servidor FTP " + servidor + " rechazó la operación.";
    default:
      return "Falló la operación con el servidor FTP " + servidor + ": " +
             curl_easy_strerror(static_cast<CURLcode>(codigo)) + ".";
  }
}

// A line break would end the FTP command and let the rest of the name be read as another one, and
// a null character would cut the text short. An empty name passes here; callers that need one
// check for it.
bool ClienteFtp::NombreValido(const std::string& nombre) {
  // The length is given because the literal contains a null character, where the string would
  // otherwise end.
  return nombre.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

Resultado ClienteFtp::Url(const std::vector<std::string>& carpetas, const std::string& archivo,
                          std::string& url) const {
  if (destino_.servidor.empty())
    return Resultado::Falla(kRutina, "No hay servidor FTP configurado.");
  // Done here because requests call Url before Ejecuta creates the handle.
  IniciaCurl();
  url = "ftp://";
  // A colon in the server's name means an IPv6 address, which needs brackets so that its colons
  // are not taken for the port's.
  const bool ipv6 = destino_.servidor.find(':') != std::string::npos;
  url += ipv6 ? "[" + destino_.servidor + "]" : destino_.servidor;
  url += ":" + std::to_string(destino_.puerto) + "/";
  // Escapes one name at a time, so a slash or a blank inside it does not change the structure of
  // the address. libcurl allocates the result, and curl_free must release it.
  auto paso = [](const std::string& nombre) {
    std::unique_ptr<char, decltype(&curl_free)> e(
        curl_escape(nombre.data(), static_cast<int>(nombre.size())), curl_free);
    return std::string(e ? e.get() : "");
  };
  for (size_t i = 0; i < carpetas.size(); ++i) {
    const std::string& c = carpetas[i];
    if (i == 0 && c == "/") {
      // An escaped slash makes the path start at the server's root; a plain one would just
      // separate it from the host.
      url += "%2F";
      continue;
    }
    if (c.empty() || c == "." || c == ".." || !NombreValido(c))
      return Resultado::Falla(kRutina, "La carpeta \"" + c + "\" del servidor FTP no es válida.");
    url += paso(c) + "/";
  }
  if (archivo == "." || archivo == ".." || !NombreValido(archivo))
    return Resultado::Falla(kRutina,
                            "El archivo \"" + archivo + "\" del servidor FTP no es válido.");
  url += paso(archivo);
  return Resultado::Ok();
}

// prepara receives the handle after the common options, so what it sets wins. entrada, when given,
// receives the folder the server placed the session in at login.
Resultado ClienteFtp::Ejecuta(const std::string& url, const std::function<void(void*)>& prepara,
                              const std::string& queHace, std::string* entrada) const {
  if (!sesion_->curl) sesion_->curl.reset(curl_easy_init());
  CURL* c = sesion_->curl.get();
  sesion_->respuesta.clear();
  if (c == nullptr) return Resultado::Falla(kRutina, "No se pudo preparar la conexión FTP.");
  // Clears the options of the previous request but keeps live connections, so one request's
  // callbacks and pointers do not reach the next and no new login is needed.
  curl_easy_reset(c);
  char error[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  // Limits what the handle may speak to FTP, with or without TLS.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
  // An empty text turns proxies off, including one named in the environment.
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_USERNAME, destino_.usuario.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, destino_.clave.c_str());
  // Goes to the target folder with one CWD for the whole path instead of one for each level.
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, destino_.ascii ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, destino_.segundosConexion);
  // Less than 1 byte per second during segundosSinDatos ends the transfer as a timeout. No limit
  // is put on the total time, so a large file may take as long as it needs while data flows.
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, destino_.segundosSinDatos);
  // For active mode: how long to wait for the server to open the data connection. This option
  // counts in milliseconds, hence the factor.
  curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, destino_.segundosConexion * 1000L);
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, destino_.segundosSinDatos);
  // Keeps libcurl from using signals for its timeouts, which is unsuitable in a program with
  // several threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  // Active mode: the server connects back to this machine, and "-" lets libcurl pick the local
  // address.
  if (!destino_.pasivo) curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
  if (destino_.seguridad == DestinoFtp::Seguridad::Exigida) {
    // Requires TLS for both the control and the data connection; a server without it fails the
    // request instead of continuing in clear text.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Descarta);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, GuardaRespuesta);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &sesion_->respuesta);
  // Must stay after the defaults above: downloads and listings replace the discarding write
  // function here.
  prepara(c);
  const CURLcode r = curl_easy_perform(c);
  if (entrada != nullptr) {
    char* ruta = nullptr;
    // The text belongs to the handle, so it is copied. It is read even after a failure, since the
    // login may have succeeded before it.
    if (curl_easy_getinfo(c, CURLINFO_FTP_ENTRY_PATH, &ruta) == CURLE_OK && ruta != nullptr)
      *entrada = ruta;
  }
  if (r != CURLE_OK) {
    std::string texto = TextoFalla(r, destino_.servidor);
    // A refused command gets a text naming the operation. The number stays libcurl's, which Lista
    // and Descarga examine.
    if (!queHace.empty() && r == CURLE_QUOTE_ERROR)
      texto = "El servidor FTP " + destino_.servidor + " rechazó " + queHace + ".";
    return Resultado::Falla(kRutina, texto, static_cast<long>(r));
  }
  return Resultado::Ok();
}

// Logs in and enters the folder without transferring a listing. With no folders it tests the
// server and the account alone.
Resultado ClienteFtp::Prueba(const std::vector<std::string>& carpetas, std::string* inicio) const {
  std::string url;
  if (auto r = Url(carpetas, "", url); !r) return r;
  return Ejecuta(
      url, [](void* c) { curl_easy_setopt(static_cast<CURL*>(c), CURLOPT_NOBODY, 1L); }, "",
      inicio);
}

// Writes to a ".parcial" file beside the destination and renames it at the end, so an earlier file
// of that name stays intact until the new one is complete.
Resultado ClienteFtp::Descarga(const std::vector<std::string>& carpetas, const std::string& archivo,
                               const std::string& destinoLocal, const ProgresoFtp& progreso) const {
  if (archivo.empty()) return Resultado::Falla(kRutina, "No se indicó el archivo a descargar.");
  std::string url;
  if (auto r = Url(carpetas, archivo, url); !r) return r;

  const std::string parcial = destinoLocal + ".parcial";
  std::FILE* f = std::fopen(parcial.c_str(), "wb");
  if (f == nullptr)
    return Resultado::Falla(kRutina, "No se pudo crear el archivo " + parcial + ".");
  Avance avance{&progreso, false};
  AvancePorBloques bloques{&progreso, destino_.bloqueAvance};
  bloques.archivo = f;
  // A negative maximum becomes 0, no bound.
  Bajada bajada{f, std::max<int64_t>(destino_.maximoDescarga, 0)};
  Resultado r = Ejecuta(
      url,
      [&](void* h) {
        CURL* c = static_cast<CURL*>(h);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, EscribeBajada);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &bajada);
        // A server that tells the size first is refused before any byte moves.
        if (bajada.maximo > 0)
          curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bajada.maximo));
        // The two progress styles exclude each other: with a block size the count is made in
        // EscribeBajada, and returning here leaves libcurl's progress function off.
        if (bloques.bloque > 0) {
          bloques.curl = c;
          bajada.bloques = &bloques;
          return;
        }
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, InformaAvance);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &avance);
      },
      "");
  // The limit can be hit in two ways, by libcurl from the announced size or by EscribeBajada while
  // receiving. Both end in the same error and number.
  if (!r && (bajada.excedido || r.Error().Number == CURLE_FILESIZE_EXCEEDED))
    r = Resultado::Falla(kRutina,
                         "El archivo " + archivo + " del servidor FTP " + destino_.servidor +
                             " pesa más de " + Bytes(bajada.maximo) +
                             ", el límite de una descarga: no se descargó.",
                         kExcedeMaximo);
  // Closing writes out what is still buffered, so a full disk may show up only here. It must also
  // come before the rename, as Windows does not rename an open file opened this way.
  const bool cerrado = std::fclose(f) == 0;
  std::error_code ec;
  if (r && !cerrado)
    r = Resultado::Falla(kRutina, TextoFalla(CURLE_WRITE_ERROR, destino_.servidor),
                         static_cast<long>(CURLE_WRITE_ERROR));
  if (!r) {
    fs::remove(parcial, ec);
    return r;
  }
  fs::rename(parcial, destinoLocal, ec);
  if (ec) {
    fs::remove(parcial, ec);
    return Resultado::Falla(kRutina,
                            "No se pudo guardar el archivo descargado como " + destinoLocal + ".");
  }
  const int64_t tam = static_cast<int64_t>(fs::file_size(destinoLocal, ec));
  // A last report with the full size: with blocks of 100 and a file of 250, the calls are 100, 200
  // and then 250.
  if (progreso && !ec) progreso(tam, tam);
  return Resultado::Ok();
}

// The local file is checked before connecting, so a missing path or a folder gets its own message
// without touching the server.
Resultado ClienteFtp::Sube(const std::string& origenLocal, const std::vector<std::string>& carpetas,
                           const std::string& archivo, const ProgresoFtp& progreso) const {
  if (archivo.empty())
    return Resultado::Falla(kRutina, "No se indicó el nombre del archivo a subir.");
  std::error_code ec;
  if (!fs::exists(origenLocal, ec))
    return Resultado::Falla(kRutina, "No existe el archivo " + origenLocal + ".");
  if (!fs::is_regular_file(origenLocal, ec))
    return Resultado::Falla(kRutina, "La ruta " + origenLocal + " no es un archivo.");
  const int64_t tam = static_cast<int64_t>(fs::file_size(origenLocal, ec));
  std::string url;
  if (auto r = Url(carpetas, archivo, url); !r) return r;
  std::FILE* f = std::fopen(origenLocal.c_str(), "rb");
  if (f == nullptr)
    return Resultado::Falla(kRutina, "No se pudo leer el archivo " + origenLocal + ".");
  Avance avance{&progreso, true};
  // The total is known beforehand, so every block is reported with it and Mueve does not ask
  // libcurl.
  AvancePorBloques bloques{&progreso, destino_.bloqueAvance, 0, tam};
  bloques.archivo = f;
  Resultado r = Ejecuta(
      url,
      [&](void* h) {
        CURL* c = static_cast<CURL*>(h);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(tam));
        if (bloques.bloque > 0) {
          // LeeBloques counts the bytes as libcurl takes them from the file, which may be slightly
          // ahead of what has reached the server.
          curl_easy_setopt(c, CURLOPT_READFUNCTION, LeeBloques);
          curl_easy_setopt(c, CURLOPT_READDATA, &bloques);
          return;
        }
        curl_easy_setopt(c, CURLOPT_READFUNCTION, LeeArchivo);
        curl_easy_setopt(c, CURLOPT_READDATA, f);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, InformaAvance);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &avance);
      },
      "");
  std::fclose(f);
  // The closing report is made after success alone, so it can be taken as the end of the upload.
  if (r && progreso) progreso(tam, tam);
  return r;
}

// Asks for the file's data without transferring its content. tamano is -1 unless the call
// succeeds.
Resultado ClienteFtp::Tamano(const std::vector<std::string>& carpetas, const std::string& archivo,
                             int64_t& tamano) const {
  tamano = -1;
  std::string url;
  if (auto r = Url(carpetas, archivo, url); !r) return r;
  // Keeps the handle that prepara receives, to query it afterwards: the results stay readable
  // until the next request resets it.
  CURL* visto = nullptr;
  Resultado r = Ejecuta(
      url,
      [&](void* h) {
        visto = static_cast<CURL*>(h);
        curl_easy_setopt(visto, CURLOPT_NOBODY, 1L);
        // A size is the file's bytes whatever the transfer type.
        curl_easy_setopt(visto, CURLOPT_TRANSFERTEXT, 0L);
      },
      "");
  if (!r) return r;
  curl_off_t largo = -1;
  // A request may succeed without the server telling a size. That is a failure here, with the same
  // number as a file not found.
  if (curl_easy_getinfo(visto, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &largo) != CURLE_OK || largo < 0)
    return Resultado::Falla(
        kRutina,
        "El servidor FTP " + destino_.servidor + " no informó el tamaño de " + archivo + ".",
        static_cast<long>(CURLE_REMOTE_FILE_NOT_FOUND));
  tamano = static_cast<int64_t>(largo);
  return Resultado::Ok();
}

// Reads one line of a listing in either of two formats. False means the line gives no entry and is
// to be skipped; e may already have been partly filled by then.
bool ClienteFtp::LeeLineaLista(const std::string& lineaOriginal, EntradaFtp& e) {
  std::string linea = lineaOriginal;
  while (!linea.empty() && (linea.back() == '\r' || linea.back() == '\n')) linea.pop_back();
  if (linea.empty()) return false;
  e = EntradaFtp{};
  // MLSD: "fact=value;fact=value; name".
  if (const size_t sp = linea.find("; "); sp != std::string::npos && linea.find('=') < sp) {
    e.nombre = linea.substr(sp + 2);
    std::stringstream hechos(linea.substr(0, sp + 1));
    std::string hecho;
    bool tipo = false;
    while (std::getline(hechos, hecho, ';')) {
      const size_t igual = hecho.find('=');
      if (igual == std::string::npos) continue;
      std::string clave = hecho.substr(0, igual);
      for (char& ch : clave) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      std::string valor = hecho.substr(igual + 1);
      std::string v = valor;
      for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (clave == "type") {
        tipo = true;
        // The listed folder itself and its parent are not entries of it.
        if (v == "cdir" || v == "pdir") return false;
        e.carpeta = v == "dir";
      } else if (clave == "size") {
        const int64_t n = ANumero(valor);
        if (n >= 0) e.tamano = n;
      } else if (clave == "modify") {
        // Keeps year to seconds, 14 digits, and drops the fraction some servers add, as in
        // "20250101120000.123".
        e.fecha = valor.substr(0, 14);
      }
    }
    // A line without a type fact is refused, since it could not be told whether it is a file or a
    // folder.
    return tipo && !e.nombre.empty() && e.nombre != "." && e.nombre != "..";
  }
  // Unix: "drwxr-xr-x 2 owner group 4096 Jan 01 12:00 name".
  std::istringstream in(linea);
  std::string permisos, enlaces, dueno, grupo, tam, mes, dia, horaAnio;
  // Eight columns separated by blanks come before the name; a line with fewer, such as a "total
  // 12" heading, is skipped.
  if (!(in >> permisos >> enlaces >> dueno >> grupo >> tam >> mes >> dia >> horaAnio)) return false;
  if (permisos.size() < 10 || std::string("-dl").find(permisos[0]) == std::string::npos)
    return false;
  const int64_t n = ANumero(tam);
  if (n < 0) return false;
  std::string resto;
  std::getline(in, resto);
  // Removes just the separating blank, so a name that begins with more blanks keeps them.
  if (!resto.empty() && resto[0] == ' ') resto.erase(0, 1);
  // A link is shown as "name -> target"; the target is cut off. It is listed as a file, because
  // the line does not tell what it points to.
  if (permisos[0] == 'l') {
    if (const size_t flecha = resto.find(" -> "); flecha != std::string::npos) resto.erase(flecha);
  }
  if (resto.empty() || resto == "." || resto == "..") return false;
  e.nombre = resto;
  e.carpeta = permisos[0] == 'd';
  e.tamano = e.carpeta ? 0 : n;
  return true;
}

// Gives the entries in the server's order; lines that LeeLineaLista does not accept are left out
// without an error.
Resultado ClienteFtp::Lista(const std::vector<std::string>& carpetas,
                            std::vector<EntradaFtp>& entradas) const {
  entradas.clear();
  std::string url;
  if (auto r = Url(carpetas, "", url); !r) return r;
  auto pide = [&](const char* orden, std::string& texto) {
    texto.clear();
    return Ejecuta(
        url,
        [&](void* h) {
          CURL* c = static_cast<CURL*>(h);
          curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, orden);
          curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, EscribeTexto);
          curl_easy_setopt(c, CURLOPT_WRITEDATA, &texto);
        },
        "");
  };
  std::string texto;
  Resultado r = pide("MLSD", texto);
  // Servers without MLSD are asked again with LIST. Failures to find, reach, log in to or encrypt
  // with the server are excluded, because a second attempt would meet the same obstacle.
  if (!r && r.Error().Number != CURLE_LOGIN_DENIED && r.Error().Number != CURLE_COULDNT_CONNECT &&
      r.Error().Number != CURLE_COULDNT_RESOLVE_HOST && r.Error().Number != CURLE_USE_SSL_FAILED)
    r = pide("LIST", texto);
  if (!r) return r;
  std::istringstream in(texto);
  std::string linea;
  EntradaFtp e;
  while (std::getline(in, linea))
    if (LeeLineaLista(linea, e)) entradas.push_back(e);
  return Resultado::Ok();
}

// Sends the commands as given, after entering the folders one by one: "/" and "a" with "MKD x"
// become CWD /, CWD a, MKD x. libcurl stops at the first refusal, so a folder that cannot be
// entered keeps the commands from running elsewhere.
Resultado ClienteFtp::Comandos(const std::vector<std::string>& carpetas,
                               const std::vector<std::string>& comandos,
                               const std::string& queHace) const {
  std::string url;
  // The address stays at the login folder because the CWD commands do the walking.
  if (auto r = Url({}, "", url); !r) return r;
  ListaCurl lista;
  for (size_t i = 0; i < carpetas.size(); ++i) {
    const std::string& c = carpetas[i];
    if (i == 0 && c == "/") {
      lista.Agrega("CWD /");
      continue;
    }
    // These names go into the command without escaping, so the check for line breaks matters even
    // more than in Url.
    if (c.empty() || c == "." || c == ".." || !NombreValido(c))
      return Resultado::Falla(kRutina, "La carpeta \"" + c + "\" del servidor FTP no es válida.");
    lista.Agrega("CWD " + c);
  }
  for (const std::string& c : comandos) lista.Agrega(c);
  return Ejecuta(
      url,
      [&](void* h) {
        CURL* c = static_cast<CURL*>(h);
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        curl_easy_setopt(c, CURLOPT_QUOTE, lista.l);
        // The commands walk from the start folder: a reused connection may
        // stand in another folder.
        curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
        // The connection ends in another folder, so it is closed instead of being left for a later
        // request.
        curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
      },
      queHace);
}

namespace {
// Checks a name that will be joined to a command. Besides what NombreValido refuses, it excludes
// the empty name and the two that mean the current and the parent folder.
Resultado NombreComando(const std::string& nombre, const char* que) {
  if (nombre.empty() || nombre == "." || nombre == ".." || !ClienteFtp::NombreValido(nombre))
    return Resultado::Falla(
        "ClienteFtp", std::string("El nombre de ") + que + " \"" + nombre + "\" no es válido.");
  return Resultado::Ok();
}
}  // namespace

Resultado ClienteFtp::CreaCarpeta(const std::vector<std::string>& carpetas,
                                  const std::string& nombre) const {
  if (auto r = NombreComando(nombre, "la carpeta"); !r) return r;
  return Comandos(carpetas, {"MKD " + nombre}, "crear la carpeta " + nombre);
}
Resultado ClienteFtp::BorraCarpeta(const std::vector<std::string>& carpetas,
                                   const std::string& nombre) const {
  if (auto r = NombreComando(nombre, "la carpeta"); !r) return r;
  return Comandos(carpetas, {"RMD " + nombre}, "eliminar la carpeta " + nombre);
}
Resultado ClienteFtp::BorraArchivo(const std::vector<std::string>& carpetas,
                                   const std::string& nombre) const {
  if (auto r = NombreComando(nombre, "el archivo"); !r) return r;
  return Comandos(carpetas, {"DELE " + nombre}, "eliminar el archivo " + nombre);
}
// RNTO has to follow RNFR directly on the same connection, so both go in one call; if the server
// refuses the first, the second is not sent. Both names are taken in the folder given by carpetas.
Resultado ClienteFtp::Renombra(const std::vector<std::string>& carpetas, const std::string& actual,
                               const std::string& nuevo) const {
  if (auto r = NombreComando(actual, "el archivo"); !r) return r;
  if (auto r = NombreComando(nuevo, "el archivo"); !r) return r;
  return Comandos(carpetas, {"RNFR " + actual, "RNTO " + nuevo},
                  "renombrar " + actual + " como " + nuevo);
}
