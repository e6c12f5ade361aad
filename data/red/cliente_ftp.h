// ClienteFtp: fetches one file from an FTP server into a local file (libcurl).
//
//   DestinoFtp d = DestinoFtp::Desde("ftp.casa.com.ar:2121", "pdv", clave);
//   ClienteFtp ftp(d);
//   if (auto r = ftp.Descarga({"Clientes", "C001"}, "TABLAS.RAR", "/var/pdv/TABLAS.RAR"); !r) ...
//
// The transfer is binary. Each folder and the file name are sent as one path
// step each (escaped, so a name can never climb to another folder or reach
// another server), the user and password travel only to the server (never in
// a URL, a log or a file), and only the FTP protocols are allowed. The file
// arrives first under a temporary name beside the target and takes its name
// only when the whole transfer ended well: a refused log-in, a missing file or
// a connection dropped half way leaves the target as it was. The failures come
// back as Resultado with a Spanish text for the operator.
#pragma once

#include <string>
#include <vector>

#include "data/resultado.h"

struct DestinoFtp {
  std::string servidor;  // host name or address
  long puerto = 21;
  std::string usuario;
  std::string clave;           // never written anywhere
  long segundosConexion = 20;  // to reach the server
  long segundosSinDatos = 60;  // a transfer that receives nothing this long is cut

  // From a server text "host" or "host:port" (a "ftp://" in front is dropped).
  static DestinoFtp Desde(std::string_view servidor, std::string usuario, std::string clave);
};

class ClienteFtp {
 public:
  explicit ClienteFtp(DestinoFtp destino) : destino_(std::move(destino)) {}

  // Fetches `archivo` from the folders `carpetas` (one name per step, from
  // the user's start folder) into the file `destinoLocal`.
  Resultado Descarga(const std::vector<std::string>& carpetas, const std::string& archivo,
                     const std::string& destinoLocal) const;

  // The Spanish text of a libcurl failure code, for the operator.
  static std::string TextoFalla(int codigoCurl, const std::string& servidor);

 private:
  DestinoFtp destino_;
};
