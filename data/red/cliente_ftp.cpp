// ClienteFtp over libcurl's easy interface.
#include "data/red/cliente_ftp.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

namespace {

constexpr const char* kRutina = "ClienteFtp";

void IniciaCurl() {
  static std::once_flag una;
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Recorta(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

size_t Escribe(char* datos, size_t tam, size_t n, void* archivo) {
  return std::fwrite(datos, tam, n, static_cast<std::FILE*>(archivo)) * tam;
}

}  // namespace

DestinoFtp DestinoFtp::Desde(std::string_view servidor, std::string usuario, std::string clave) {
  DestinoFtp d;
  std::string s = Recorta(servidor);
  if (s.size() > 6 && (s.compare(0, 6, "ftp://") == 0 || s.compare(0, 6, "FTP://") == 0))
    s.erase(0, 6);
  while (!s.empty() && s.back() == '/') s.pop_back();
  if (const size_t p = s.rfind(':'); p != std::string::npos && s.find(']') == std::string::npos) {
    const std::string puerto = s.substr(p + 1);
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
      return "Se cortó la conexión con el servidor FTP " + servidor + " durante la descarga.";
    case CURLE_OPERATION_TIMEDOUT:
      return "El servidor FTP " + servidor + " dejó de responder durante la descarga.";
    case CURLE_WRITE_ERROR:
      return "No se pudo guardar en el disco el archivo descargado del servidor FTP " + servidor +
             ".";
    case CURLE_URL_MALFORMAT:
      return "El servidor FTP configurado (" + servidor + ") no es válido.";
    default:
      return "No se pudo descargar del servidor FTP " + servidor + ": " +
             curl_easy_strerror(static_cast<CURLcode>(codigo)) + ".";
  }
}

Resultado ClienteFtp::Descarga(const std::vector<std::string>& carpetas, const std::string& archivo,
                               const std::string& destinoLocal) const {
  if (destino_.servidor.empty())
    return Resultado::Falla(kRutina, "No hay servidor FTP configurado.");
  if (archivo.empty()) return Resultado::Falla(kRutina, "No se indicó el archivo a descargar.");
  IniciaCurl();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return Resultado::Falla(kRutina, "No se pudo preparar la descarga por FTP.");

  // Each step escaped on its own: "/" or ".." inside a name stay part of that name.
  std::string url = "ftp://";
  const bool ipv6 = destino_.servidor.find(':') != std::string::npos;
  url += ipv6 ? "[" + destino_.servidor + "]" : destino_.servidor;
  url += ":" + std::to_string(destino_.puerto) + "/";
  auto paso = [&](const std::string& nombre) {
    std::unique_ptr<char, decltype(&curl_free)> e(
        curl_easy_escape(curl.get(), nombre.data(), static_cast<int>(nombre.size())), curl_free);
    return std::string(e ? e.get() : "");
  };
  for (const std::string& c : carpetas) {
    if (c.empty() || c == "." || c == "..")
      return Resultado::Falla(kRutina, "La carpeta \"" + c + "\" del servidor FTP no es válida.");
    url += paso(c) + "/";
  }
  if (archivo == "." || archivo == "..")
    return Resultado::Falla(kRutina,
                            "El archivo \"" + archivo + "\" del servidor FTP no es válido.");
  url += paso(archivo);

  const std::string parcial = destinoLocal + ".parcial";
  std::FILE* f = std::fopen(parcial.c_str(), "wb");
  if (f == nullptr)
    return Resultado::Falla(kRutina, "No se pudo crear el archivo " + parcial + ".");

  char error[CURL_ERROR_SIZE] = {0};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_USERNAME, destino_.usuario.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, destino_.clave.c_str());
  curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, destino_.segundosConexion);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, destino_.segundosSinDatos);
  curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, destino_.segundosConexion * 1000L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Escribe);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  const CURLcode r = curl_easy_perform(c);
  const bool cerrado = std::fclose(f) == 0;

  std::error_code ec;
  if (r != CURLE_OK || !cerrado) {
    fs::remove(parcial, ec);
    return Resultado::Falla(kRutina,
                            TextoFalla(r == CURLE_OK ? CURLE_WRITE_ERROR : r, destino_.servidor),
                            static_cast<long>(r == CURLE_OK ? CURLE_WRITE_ERROR : r));
  }
  fs::rename(parcial, destinoLocal, ec);
  if (ec) {
    fs::remove(parcial, ec);
    return Resultado::Falla(kRutina,
                            "No se pudo guardar el archivo descargado como " + destinoLocal + ".");
  }
  return Resultado::Ok();
}
