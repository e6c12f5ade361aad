#include "articles/servicios_web_articulos.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QImage>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

#include "articles/imagenes_articulo.h"
#include "articles/json.h"
#include "platform/texto_comun.h"

namespace {

struct Acumulador {
  std::string* cuerpo;
  bool excedido = false;
};

size_t Acumula(char* datos, size_t tam, size_t n, void* usuario) {
  auto* a = static_cast<Acumulador*>(usuario);
  if (a->cuerpo->size() + tam * n > ClienteWebArticulos::kMaximoCuerpo) {
    a->excedido = true;
    return 0;  // ends the transfer
  }
  a->cuerpo->append(datos, tam * n);
  return tam * n;
}

}  // namespace

ClienteWebArticulos::ClienteWebArticulos(double conexion, double total)
    : conexion_(conexion > 0 ? conexion : 5), total_(total > 0 ? total : 15) {}

std::string ClienteWebArticulos::CodificaUrl(const std::string& texto) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : texto) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    }
  }
  return r;
}

ClienteWebArticulos::Respuesta ClienteWebArticulos::Get(const std::string& url) const {
  static std::once_flag una;
  std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  Respuesta r;
  CURL* c = curl_easy_init();
  if (c == nullptr) {
    r.falla = Falla::Otra;
    return r;
  }
  Acumulador a{&r.cuerpo};
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(conexion_ * 1000));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(total_ * 1000));
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Acumula);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &a);
  const CURLcode res = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.estado);
  curl_easy_cleanup(c);
  if (a.excedido) {
    r.falla = Falla::Demasiado;
  } else if (res == CURLE_OPERATION_TIMEDOUT) {
    r.falla = Falla::TiempoAgotado;
  } else if (res == CURLE_COULDNT_CONNECT || res == CURLE_COULDNT_RESOLVE_HOST ||
             res == CURLE_GOT_NOTHING || res == CURLE_RECV_ERROR || res == CURLE_SEND_ERROR) {
    r.falla = Falla::Conexion;
  } else if (res != CURLE_OK) {
    r.falla = Falla::Otra;
  }
  if (r.falla != Falla::Ninguna) {
    r.numeroFalla = static_cast<long>(res);
    r.cuerpo.clear();
  }
  return r;
}

ArticuloMaestro ConsultaBaseMaestra(const ClienteWebArticulos& cliente, const std::string& base,
                                    const std::string& codigo) {
  ArticuloMaestro m;
  const std::string url = Recorta(base, kBlancosYFinesDeLinea);
  if (url.empty()) {
    m.estado = ArticuloMaestro::Estado::NoConfigurada;
    return m;
  }
  const std::string cod = Recorta(codigo, kBlancosYFinesDeLinea);
  if (cod.empty()) {
    m.estado = ArticuloMaestro::Estado::SinCodigo;
    return m;
  }
  // "." and ".." are no name: put after the base's address they would
  // leave the code's place for the base's own address or its parent (the
  // client resolves them, and so do servers that decode "%2E" first), and
  // whatever answers there would be taken as the article. The base holds no
  // article of such a code; nothing is asked.
  if (cod == "." || cod == "..") {
    m.estado = ArticuloMaestro::Estado::NoExiste;
    return m;
  }
  const auto r = cliente.Get(url + ClienteWebArticulos::CodificaUrl(cod));
  auto falla = [&m](long numero, std::string texto) {
    m.estado = ArticuloMaestro::Estado::SinConexion;
    m.numeroError = numero;
    m.error = std::move(texto);
    return m;
  };
  switch (r.falla) {
    case ClienteWebArticulos::Falla::Ninguna:
      break;
    case ClienteWebArticulos::Falla::TiempoAgotado:
      return falla(r.numeroFalla, "El web service de articulos no respondio a tiempo.");
    case ClienteWebArticulos::Falla::Conexion:
      return falla(r.numeroFalla, "No se pudo conectar con el web service de articulos.");
    case ClienteWebArticulos::Falla::Demasiado:
      return falla(r.numeroFalla, "La respuesta del web service de articulos es demasiado grande.");
    case ClienteWebArticulos::Falla::Otra:
      return falla(r.numeroFalla, "Fallo la consulta al web service de articulos.");
  }
  // The answer is read whatever its HTTP status: an error page is no JSON
  // object, and fails as such below.
  m.estado = ArticuloMaestro::Estado::NoExiste;
  std::string texto;
  texto.reserve(r.cuerpo.size());
  for (char ch : r.cuerpo)
    if (ch != '[' && ch != ']') texto += ch;
  if (Recorta(texto, kBlancosYFinesDeLinea).empty()) return m;
  JSON json;
  auto raiz = json.Analiza(texto);
  // Only an answer that gives no object is refused: one the reader makes an
  // object of, noting what it had to pass over, is read as that object.
  if (!raiz || raiz->tipo() != ValorJson::Tipo::Diccionario)
    return falla(0, "Invalid JSON: la respuesta del web service de articulos no es valida.");
  auto lee = [&](const char* clave) {
    const ValorJson& v = raiz->Item(clave);
    return v.tipo() == ValorJson::Tipo::Texto || v.tipo() == ValorJson::Tipo::Decimal
               ? v.ComoTexto()
               : std::string();
  };
  m.descripcion = lee("descripcion");
  if (Recorta(m.descripcion, kBlancosYFinesDeLinea).empty()) return m;
  for (auto [clave, destino] : {std::pair<const char*, std::string*>{"descRubro", &m.descRubro},
                                {"descMarca", &m.descMarca},
                                {"descFamilia", &m.descFamilia},
                                {"descUnidad", &m.descUnidad}}) {
    *destino = lee(clave);
    if (raiz->Item(clave).tipo() == ValorJson::Tipo::Nulo) m.nulos.emplace_back(clave);
  }
  m.estado = ArticuloMaestro::Estado::Encontrado;
  return m;
}

std::string DescargaImagenCodigo(const ClienteWebArticulos& cliente, const std::string& base,
                                 const std::string& codigo, const std::string& archivo) {
  const std::string cod = Recorta(codigo, kBlancosYFinesDeLinea);
  if (cod.empty()) return "para descargar la imagen debe informar el codigo de barras...";
  // Whatever keeps the picture from arriving (no address, no answer, no
  // picture, a folder that cannot be written) is told the one way.
  const std::string noEncontrada = "No se encontro la imagen para el Codigo " + cod;
  std::string url = Recorta(base, kBlancosYFinesDeLinea);
  if (url.empty()) return noEncontrada;
  while (!url.empty() && url.back() == '/') url.pop_back();
  // The code is one name inside /UPC/: encoded, no "/", "?" or ".." in it
  // reaches another address of the server.
  const auto r = cliente.Get(url + "/UPC/" + ClienteWebArticulos::CodificaUrl(cod) + ".png");
  if (r.falla != ClienteWebArticulos::Falla::Ninguna || r.estado != 200) return noEncontrada;
  QImage img;
  if (!img.loadFromData(QByteArray(r.cuerpo.data(), static_cast<qsizetype>(r.cuerpo.size()))) ||
      static_cast<int64_t>(img.width()) * img.height() > ImagenesArticulo::kPixelesMaximos)
    return noEncontrada;
  const std::string temporal = archivo + ".tmp";
  {
    std::ofstream f(temporal, std::ios::binary | std::ios::trunc);
    f.write(r.cuerpo.data(), static_cast<std::streamsize>(r.cuerpo.size()));
    if (!f) {
      std::error_code ec;
      std::filesystem::remove(temporal, ec);
      return noEncontrada;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporal, archivo, ec);
  if (ec) {
    std::filesystem::remove(temporal, ec);
    return noEncontrada;
  }
  return {};
}
