// SOAP 1.1 envelopes of the tax authority's services: building a request
// with pugixml (so every value is escaped as XML text) and reading an answer
// into its body element, a SOAP fault, or a failure text for the operator.
// Element names are matched by their local name, whatever prefix the peer
// chose.
#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "fiscal/afip/cliente_http.h"

class SobreSoap {
 public:
  // A request envelope whose body holds one element `operacion` in the
  // namespace `espacio` (prefix "ar"); add the arguments to Operacion().
  SobreSoap(std::string_view espacio, std::string_view operacion);
  pugi::xml_node Operacion() const { return operacion_; }
  // Adds <ar:nombre>valor</ar:nombre> under `padre` and returns it.
  static pugi::xml_node Agrega(pugi::xml_node padre, std::string_view nombre,
                               std::string_view valor = {});
  // The same without a namespace (services whose arguments are unqualified).
  static pugi::xml_node AgregaSinEspacio(pugi::xml_node padre, std::string_view nombre,
                                         std::string_view valor);
  std::string Texto() const;

  // The answer read: the first element inside the body (the operation's
  // response), or the fault's code and text, or why it could not be read.
  struct Lectura {
    pugi::xml_document doc;
    pugi::xml_node respuesta;
    std::string falla;  // "" when `respuesta` is good
    bool esFaltaSoap = false;
  };
  // Reads an HTTP answer: a transport failure, an answer that is not XML or
  // has no SOAP body, a SOAP fault (at any HTTP status) and an HTTP error
  // status without a fault all end in `falla`.
  static void Lee(const ClienteHttp::Respuesta& http, const std::string& url, Lectura& l);

  // Child and descendant look-ups by local name (prefixes ignored).
  static pugi::xml_node Hijo(pugi::xml_node n, std::string_view nombre);
  static pugi::xml_node Busca(pugi::xml_node n, std::string_view nombre);
  static std::string TextoDe(pugi::xml_node n, std::string_view nombre);
  static std::string_view NombreLocal(const char* nombre);

 private:
  pugi::xml_document doc_;
  pugi::xml_node operacion_;
};
