// The supplier's web services for the article form, over libcurl:
//  - the master article base: one GET of the setting "WSArticulos" followed
//    by the bar code, answering the article's description, rubro, brand,
//    family and unit as JSON;
//  - the product pictures: one GET of the setting "WSImagenes" followed by
//    "/UPC/", the bar code and ".png".
//
// Every request has a connect time-out and a total time-out, follows no
// redirection, speaks only http and https, sets no header of its own and
// reads at most kMaximoCuerpo bytes. The code is percent-encoded before it
// becomes part of a URL, and a code "." or ".." is never sent (it would
// leave its place in the address). The master base's answer is read
// whatever its HTTP status; a body the JSON reader makes no object of counts
// as no answer (one it reads as an object while noting parse errors is read
// as that object). A time-out or a refused connection is "could not
// connect", never a description; a picture comes only with the status 200.
#pragma once

#include <string>
#include <vector>

class ClienteWebArticulos {
 public:
  static constexpr size_t kMaximoCuerpo = 8 * 1024 * 1024;

  enum class Falla { Ninguna, TiempoAgotado, Conexion, Demasiado, Otra };
  struct Respuesta {
    Falla falla = Falla::Ninguna;
    long estado = 0;
    long numeroFalla = 0;  // libcurl's code of the failure
    std::string cuerpo;
  };

  // Seconds; 0 or less takes the default (5 to connect, 15 in all).
  ClienteWebArticulos(double conexion = 5, double total = 15);
  Respuesta Get(const std::string& url) const;

  // Unreserved characters kept, every other byte as %XX.
  static std::string CodificaUrl(const std::string& texto);

 private:
  double conexion_, total_;
};

// The master article base's answer for one code.
struct ArticuloMaestro {
  enum class Estado {
    Desactivada,    // the look-up is switched off in the form
    NoConfigurada,  // the setting WSArticulos is empty
    SinCodigo,      // no code given
    NoExiste,       // the base does not know the code
    SinConexion,    // no usable answer (time-out, refused, too large, no JSON object)
    Encontrado,
  };
  Estado estado = Estado::NoExiste;
  // SinConexion: what went wrong, in words for the error box.
  long numeroError = 0;
  std::string error;
  std::string descripcion, descRubro, descMarca, descFamilia, descUnidad;
  // Encontrado: the keys among descRubro, descMarca, descFamilia and
  // descUnidad, in that order, whose value is null (they read as empty, and
  // reading them is an error for whoever takes them).
  std::vector<std::string> nulos;
};

// Asks the base at `base` (the setting's text) for `codigo`. A code "." or
// ".." is one the base does not hold: NoExiste, nothing sent.
ArticuloMaestro ConsultaBaseMaestra(const ClienteWebArticulos& cliente, const std::string& base,
                                    const std::string& codigo);

// Downloads the picture of a bar code into `archivo` (written whole or not
// at all). "" on success, else the operator's message: "No se encontro la
// imagen para el Codigo <code>" for every download that brings no picture.
std::string DescargaImagenCodigo(const ClienteWebArticulos& cliente, const std::string& base,
                                 const std::string& codigo, const std::string& archivo);
