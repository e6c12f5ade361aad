// ComponenteCorreo: the mail component the mail form sends through, with the
// members the sender calls in this order: Conectar, Crear, Remitente,
// ResponderA, AgregarDestinatario (once per recipient), Motivo,
// MensajeTexto, MensajeHTML, Adjuntar (once per attachment), Enviar.
//
// CorreoSmtp is its one real implementation: libcurl's SMTP with its MIME
// API. The message goes out as multipart/mixed: a multipart/alternative with
// the plain and the HTML body (UTF-8), then each attachment in base64 under
// its own file name. Encryption follows the account's port:
//   465  TLS from the first byte (smtps);
//   any other port (587, 25 ...): STARTTLS, required: a server that does not
//        offer it is refused before the log-in;
// and plain SMTP only when the account says so (SeguridadSmtp::Ninguna). The
// log-in is checked by Conectar itself (a refused password is told there);
// the user and password go only to the server, never to a log or a text.
// Every wait is bounded: the connection, each reply and the whole transfer.
//
// Header values travel as a strict reader parses them: no CR or LF of a
// value reaches a header (each becomes a blank); a name or subject that is
// not plain ASCII, and a subject that could not be folded at its blanks (a
// run without blanks longer than a line), go as UTF-8 encoded words of at
// most 75 characters on folded lines of at most 76 (a name's plain words go
// as they are between its encoded words, and a blank between two encoded
// words travels inside one: readers differ on the fold between them); bytes
// of a name or subject that are not UTF-8 are read in the system's 8-bit
// code page, Windows-1252; a plain display name is a quoted string; an
// attachment's file name is quoted when it is plain ASCII, else given as
// UTF-8 in the parameter form of RFC 2231. Text bodies end their lines in
// CR LF.
//
// Failures carry the numbers of the platform's mail objects where the
// operator's messages tell them apart (ErrorCorreo); any other failure
// carries libcurl's code. A refusal of the server (a recipient, or the
// message at the end of its data) is described with the server's own code
// and words.
#pragma once

#include <string>
#include <vector>

#include "data/resultado.h"

enum class SeguridadSmtp { Implicita, Exigida, Ninguna };

// The failure numbers that have a message of their own.
namespace ErrorCorreo {
// The account's data do not fit the server (encryption, port).
constexpr long kCuentaIncorrecta = 3749;
// The server cannot be reached.
constexpr long kSinConexion = -2147220973;  // 0x80040213
// Server or user missing.
constexpr long kFaltanDatos = -2147220979;  // 0x8004020D
// The server refused the user or the password.
constexpr long kClaveIncorrecta = -2147220975;  // 0x80040211
}  // namespace ErrorCorreo

// The message a failed send shows the operator for a failure number: one of
// the four above, or the failure's own description for any other number.
struct AvisoCorreo {
  std::string texto, titulo;
};
AvisoCorreo AvisoFallaCorreo(long numero, const std::string& descripcion);
// Whether a failure number is one of the four with a message of their own.
bool TieneAvisoPropio(long numero);

// The encryption an account gets: by its port, or none when the account says
// so (`sinCifrado`).
SeguridadSmtp SeguridadPorPuerto(long puerto, bool sinCifrado);

// Whether a text is one mail address ("nombre@dominio", no blanks, no
// separators, no control characters).
bool DireccionValida(const std::string& direccion);

class ComponenteCorreo {
 public:
  virtual ~ComponenteCorreo() = default;

  // Connects to `servidor` at `puerto` and logs in with `usuario` and `clave`.
  virtual Resultado Conectar(const std::string& servidor, const std::string& usuario,
                             const std::string& clave, long puerto, SeguridadSmtp seguridad) = 0;
  // Starts a new message (forgets recipients, texts and attachments).
  virtual bool Crear() = 0;
  std::string Remitente, ResponderA, NombreRemitente, Motivo, MensajeTexto, MensajeHTML;
  // False for an address that is not one.
  virtual bool AgregarDestinatario(const std::string& direccion) = 0;
  // False for a path that is not a readable file.
  virtual bool Adjuntar(const std::string& ruta) = 0;
  virtual Resultado Enviar() = 0;

  const std::vector<std::string>& Destinatarios() const { return destinatarios_; }
  const std::vector<std::string>& Adjuntos() const { return adjuntos_; }

 protected:
  std::vector<std::string> destinatarios_, adjuntos_;
};

class CorreoSmtp : public ComponenteCorreo {
 public:
  long segundosConexion = 20;  // to reach the server and between its replies
  long segundosTotal = 300;    // the whole send

  Resultado Conectar(const std::string& servidor, const std::string& usuario,
                     const std::string& clave, long puerto, SeguridadSmtp seguridad) override;
  bool Crear() override;
  bool AgregarDestinatario(const std::string& direccion) override;
  bool Adjuntar(const std::string& ruta) override;
  Resultado Enviar() override;

  // The Spanish text of a libcurl failure code of a send, for the operator.
  static std::string TextoFalla(int codigoCurl, const std::string& servidor,
                                const std::string& detalle);

 private:
  std::string servidor_, usuario_, clave_;
  long puerto_ = 25;
  SeguridadSmtp seguridad_ = SeguridadSmtp::Exigida;
  bool conectado_ = false;
};
