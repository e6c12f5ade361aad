// The local stand-in of the supplier's web services, for the tests and the
// demo: on 127.0.0.1 it answers the master article base ("/articulos/<code>",
// JSON) and the product pictures ("/UPC/<code>.png") from tables given in
// code. Special codes play a failing service: "lento" answers after
// demoraMs, "error" answers 500 with an HTML error page, "errorjson" 500
// with an article's JSON, "roto" a malformed body, "cortar" closes the
// connection without a word.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ServidorHttp;

class SimuladorArticulos {
 public:
  SimuladorArticulos();
  ~SimuladorArticulos();

  // Article descriptions as JSON bodies by code, and PNG bytes by code.
  std::map<std::string, std::string> articulos;
  std::map<std::string, std::string> imagenes;
  int demoraMs = 3000;  // the delay of the "lento" code
  // The body answered (status 200) at any other address of the server, as
  // a server's own index page would be; empty: 404 there.
  std::string cuerpoOtrasRutas;

  // Listens on 127.0.0.1 (port 0: a free one). False with `error` set.
  bool Inicia(int puerto, std::string& error);
  void Detener();
  // The setting values that point the program at this stand-in.
  std::string UrlArticulos() const;  // for WSArticulos
  std::string UrlImagenes() const;   // for WSImagenes
  int Puerto() const;
  // The header names (lower case) of the last request received.
  std::map<std::string, std::string> UltimasCabeceras() const;
  // The paths of every request received, in order.
  std::vector<std::string> Rutas() const;

  // A small demo catalogue: a few articles and their pictures.
  void CargaDemo();
  // The JSON body the base answers for an article.
  static std::string CuerpoArticulo(const std::string& descripcion, const std::string& rubro,
                                    const std::string& marca, const std::string& unidad);

 private:
  std::unique_ptr<ServidorHttp> servidor_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> cabeceras_;
  std::vector<std::string> rutas_;
};
