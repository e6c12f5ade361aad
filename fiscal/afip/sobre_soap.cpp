// SOAP envelopes; see sobre_soap.h.
#include "fiscal/afip/sobre_soap.h"

#include <sstream>

namespace {
// Written into requests only. Reading never compares namespaces, because look-ups go by local
// name.
constexpr const char* kSoap = "http://schemas.xmlsoap.org/soap/envelope/";
}

// The "ar" prefix is declared on the envelope, so the elements Agrega names "ar:..." resolve at
// any depth below it. operacion_ is a handle into doc_ and is valid only while this object lives.
SobreSoap::SobreSoap(std::string_view espacio, std::string_view operacion) {
  pugi::xml_node decl = doc_.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node sobre = doc_.append_child("soapenv:Envelope");
  sobre.append_attribute("xmlns:soapenv") = kSoap;
  sobre.append_attribute("xmlns:ar") = std::string(espacio).c_str();
  sobre.append_child("soapenv:Header");
  pugi::xml_node cuerpo = sobre.append_child("soapenv:Body");
  operacion_ = cuerpo.append_child(("ar:" + std::string(operacion)).c_str());
}

pugi::xml_node SobreSoap::Agrega(pugi::xml_node padre, std::string_view nombre,
                                 std::string_view valor) {
  pugi::xml_node n = padre.append_child(("ar:" + std::string(nombre)).c_str());
  // An empty value leaves the element without a text node, ready to take children.
  if (!valor.empty()) n.text().set(std::string(valor).c_str());
  return n;
}

pugi::xml_node SobreSoap::AgregaSinEspacio(pugi::xml_node padre, std::string_view nombre,
                                           std::string_view valor) {
  pugi::xml_node n = padre.append_child(std::string(nombre).c_str());
  n.text().set(std::string(valor).c_str());
  return n;
}

std::string SobreSoap::Texto() const {
  std::ostringstream s;
  doc_.save(s, "", pugi::format_raw);
  return s.str();
}

std::string_view SobreSoap::NombreLocal(const char* nombre) {
  std::string_view n(nombre);
  // For "soap:Body" the colon is at 4, so the name starts at 5 and gives "Body".
  const size_t dos = n.find(':');
  return dos == std::string_view::npos ? n : n.substr(dos + 1);
}

// Looks at direct children only. A null node has no children and gives a null node back, so calls
// can be nested without checks between them.
pugi::xml_node SobreSoap::Hijo(pugi::xml_node n, std::string_view nombre) {
  for (pugi::xml_node h : n.children())
    if (h.type() == pugi::node_element && NombreLocal(h.name()) == nombre) return h;
  return {};
}

// Depth-first through all descendants; the first match in document order wins, and `n` itself is
// not tested.
pugi::xml_node SobreSoap::Busca(pugi::xml_node n, std::string_view nombre) {
  return n.find_node([&](pugi::xml_node h) {
    return h.type() == pugi::node_element && NombreLocal(h.name()) == nombre;
  });
}

// A missing child and an empty one both give "".
std::string SobreSoap::TextoDe(pugi::xml_node n, std::string_view nombre) {
  return Hijo(n, nombre).text().as_string();
}

void SobreSoap::Lee(const ClienteHttp::Respuesta& http, const std::string& url, Lectura& l) {
  // Clears the last result, so a Lectura can be reused. The node set here later points into l.doc
  // and must not outlive it.
  l.respuesta = {};
  l.falla.clear();
  l.esFaltaSoap = false;
  if (http.falla != ClienteHttp::Falla::Ninguna) {
    l.falla = ClienteHttp::TextoFalla(http, url);
    return;
  }
  const pugi::xml_parse_result leido = l.doc.load_buffer(http.cuerpo.data(), http.cuerpo.size());
  pugi::xml_node cuerpo = leido ? Hijo(Hijo(l.doc, "Envelope"), "Body") : pugi::xml_node();
  if (!cuerpo) {
    l.falla = http.estado >= 400 ? ClienteHttp::TextoFalla(http, url)
                                 : "La respuesta del servicio de AFIP no es un mensaje SOAP "
                                   "válido (" +
                                       url + ").";
    return;
  }
  // Tested before the HTTP status, since SOAP 1.1 faults travel with status 500 and the service's
  // own text would otherwise be lost.
  if (pugi::xml_node falta = Hijo(cuerpo, "Fault")) {
    l.esFaltaSoap = true;
    std::string codigo = TextoDe(falta, "faultcode");
    // "soap:Server" becomes "Server".
    const size_t dos = codigo.find(':');
    if (dos != std::string::npos) codigo.erase(0, dos + 1);
    l.falla = codigo + ": " + TextoDe(falta, "faultstring");
    return;
  }
  for (pugi::xml_node h : cuerpo.children())
    if (h.type() == pugi::node_element) {
      l.respuesta = h;
      break;
    }
  // On an error status `respuesta` may be set as well, so callers must test `falla` first.
  if (!l.respuesta || http.estado >= 400)
    l.falla = http.estado >= 400 ? ClienteHttp::TextoFalla(http, url)
                                 : "La respuesta del servicio de AFIP está vacía (" + url + ").";
}
