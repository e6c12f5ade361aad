// ClienteFtp: one FTP server reached through libcurl: files fetched and sent
// (with progress), sizes, listings, folders made and removed, files renamed
// and deleted.
//
//   DestinoFtp d = DestinoFtp::Desde("ftp.casa.com.ar:2121", "pdv", clave);
//   ClienteFtp ftp(d);
//   if (auto r = ftp.Descarga({"Clientes", "C001"}, "TABLAS.RAR", "/var/pdv/TABLAS.RAR"); !r) ...
//
// Folders are given as one name per step, from the user's start folder; a
// first step "/" starts at the server's root instead. Each step and the file
// name are sent escaped, so a name can never climb to another folder or
// reach another server; a name with a line break or NUL is refused (it could
// smuggle a second command). The user and password travel only to the
// server (never in a URL, a log or a file), and only the FTP protocols are
// allowed. Transfers are binary unless `ascii` says otherwise; `pasivo`
// chooses the passive or active data connection.
//
// Encryption: `seguridad` says whether the session must be encrypted
// (explicit TLS, AUTH TLS) or may stay plain. Plain FTP is used only when the
// caller says so; the synchronisation's packages keep the plain default they
// always had.
//
// A download arrives first under a temporary name beside the target and
// takes its name only when the whole transfer ended well: a refused log-in, a
// missing file, a file past the download bound (`maximoDescarga`) or a
// connection dropped half way leaves the target as it was. The bound holds
// whether or not the server tells the size first: the bytes are counted as
// they arrive and the transfer is cut at the first byte past it.
// An upload checks its local file before it connects: a missing file or a
// folder creates nothing on the server. Sizes are 64-bit. The failures come
// back as Resultado with a Spanish text for the operator.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/resultado.h"

struct DestinoFtp {
  enum class Seguridad { Ninguna, Exigida };

  std::string servidor;  // host name or address
  long puerto = 21;
  std::string usuario;
  std::string clave;           // never written anywhere
  long segundosConexion = 20;  // to reach the server
  long segundosSinDatos = 60;  // a transfer that receives nothing this long is cut
  bool pasivo = true;          // passive data connections (else active)
  bool ascii = false;          // text transfers (else binary)
  Seguridad seguridad = Seguridad::Ninguna;
  // With a block size, a transfer reports its progress after every whole
  // block of that many bytes (and once more at the end); with 0, as libcurl
  // moves the data.
  int64_t bloqueAvance = 0;
  // The most bytes a download may bring (0: no bound). A file that large is
  // no file this program expects; the default keeps one from filling the disk.
  static constexpr int64_t kMaximoDescarga = int64_t{1024} * 1024 * 1024;
  int64_t maximoDescarga = kMaximoDescarga;

  // From a server text "host" or "host:port" (a "ftp://" in front is dropped).
  static DestinoFtp Desde(std::string_view servidor, std::string usuario, std::string clave);
};

// One entry of a remote folder.
struct EntradaFtp {
  std::string nombre;
  bool carpeta = false;
  int64_t tamano = 0;  // bytes (0 for folders)
  std::string fecha;   // last change, "YYYYMMDDHHMMSS" (UTC) when the server says it, else ""
};

// Bytes moved so far and the size of the file (-1 when unknown).
using ProgresoFtp = std::function<void(int64_t actual, int64_t total)>;

class ClienteFtp {
 public:
  explicit ClienteFtp(DestinoFtp destino);
  ~ClienteFtp();
  ClienteFtp(const ClienteFtp&) = delete;
  ClienteFtp& operator=(const ClienteFtp&) = delete;

  const DestinoFtp& Destino() const { return destino_; }
  DestinoFtp& Destino() { return destino_; }

  // Logs in and reaches `carpetas` (an empty list: the start folder); the
  // folder the server puts the user in is left in `inicio` when given.
  Resultado Prueba(const std::vector<std::string>& carpetas = {},
                   std::string* inicio = nullptr) const;

  // Fetches `archivo` from the folders `carpetas` into the file `destinoLocal`.
  Resultado Descarga(const std::vector<std::string>& carpetas, const std::string& archivo,
                     const std::string& destinoLocal, const ProgresoFtp& progreso = {}) const;
  // Sends the local file `origenLocal` as `archivo` into `carpetas`.
  Resultado Sube(const std::string& origenLocal, const std::vector<std::string>& carpetas,
                 const std::string& archivo, const ProgresoFtp& progreso = {}) const;
  // The size in bytes of `archivo` (the server's SIZE answer).
  Resultado Tamano(const std::vector<std::string>& carpetas, const std::string& archivo,
                   int64_t& tamano) const;
  // The entries of a folder ("." and ".." left out). Lines the server writes
  // in a form this client does not read are skipped.
  Resultado Lista(const std::vector<std::string>& carpetas,
                  std::vector<EntradaFtp>& entradas) const;

  // Folder and file commands, the names relative to `carpetas`.
  Resultado CreaCarpeta(const std::vector<std::string>& carpetas, const std::string& nombre) const;
  Resultado BorraCarpeta(const std::vector<std::string>& carpetas, const std::string& nombre) const;
  Resultado BorraArchivo(const std::vector<std::string>& carpetas, const std::string& nombre) const;
  Resultado Renombra(const std::vector<std::string>& carpetas, const std::string& actual,
                     const std::string& nuevo) const;

  // The server's last refusal line ("550 No such file.") in the last
  // request, "" when the server refused nothing (or was never reached).
  const std::string& UltimaRespuesta() const;

  // The failure number of a download stopped at `maximoDescarga`.
  static constexpr long kExcedeMaximo = 63;

  // The Spanish text of a libcurl failure code, for the operator.
  static std::string TextoFalla(int codigoCurl, const std::string& servidor);
  // The parts of a listing line: an MLSD fact line ("type=file;size=3; a.txt")
  // or a Unix "ls -l" line. False for a line of neither form.
  static bool LeeLineaLista(const std::string& linea, EntradaFtp& entrada);
  // Whether a name can travel in a path step or a command.
  static bool NombreValido(const std::string& nombre);

 private:
  struct Sesion;
  // Runs one request on the reused handle; `prepara` sets the request's own options.
  Resultado Ejecuta(const std::string& url, const std::function<void(void*)>& prepara,
                    const std::string& queHace, std::string* entrada = nullptr) const;
  Resultado Url(const std::vector<std::string>& carpetas, const std::string& archivo,
                std::string& url) const;
  Resultado Comandos(const std::vector<std::string>& carpetas,
                     const std::vector<std::string>& comandos, const std::string& queHace) const;

  DestinoFtp destino_;
  std::unique_ptr<Sesion> sesion_;
};
