// Real peers on 127.0.0.1 for the mail tests, started by the test and ended
// with it:
//   ServidorSmtp: Debian's python3-aiosmtpd with one user and password
//     (AUTH over plain text), which refuses any recipient "rechazado@..."
//     and refuses at the end of the data a message to "demora@..." (451) or
//     "spam@..." (554); it writes each message it takes into its folder,
//     already taken apart:
//     NNN.eml (as received), NNN.de, NNN.para, NNN.asunto (decoded),
//     NNN.remitente.nombre and NNN.remitente.direccion (the From header's
//     display name, encoded words read to the letter of RFC 2047, and
//     address), NNN.remitente.nombre.lector (the display name as the phrase
//     reader of policy "default" shows it), NNN.texto, NNN.html, NNN.adjunto.<name>
//     per attachment, and NNN.defectos: what a strict reader finds wrong,
//     one line each (empty when nothing): the parser's defects of every part
//     and header, a CR or LF inside a decoded header value, an encoded word
//     over 75 characters or a line holding one over 76, a header line over
//     998, a line break encoded in a quoted-printable text.
//     Modo::Corta drops the connection when the message data begins;
//     Modo::Mudo accepts connections and never answers.
//   ServidorFtp (tests/sync): python3-pyftpdlib.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/servidor_local.h"

class ServidorSmtp {
 public:
  enum class Modo { Normal, Corta, Mudo };
  ServidorSmtp(const std::filesystem::path& carpeta, const std::string& usuario,
               const std::string& clave, Modo modo = Modo::Normal);
  ServidorSmtp(const ServidorSmtp&) = delete;
  ServidorSmtp& operator=(const ServidorSmtp&) = delete;

  bool Activo() const { return servidor_.Activo(); }
  int Puerto() const { return servidor_.Puerto(); }

  // The messages received so far, as their number prefixes ("000", "001"...).
  std::vector<std::string> Mensajes() const;
  // One piece of message `n` ("asunto", "texto", "adjunto.C1.PDF"...); "" when missing.
  std::string Parte(const std::string& n, const std::string& parte) const;
  std::vector<std::string> Adjuntos(const std::string& n) const;  // attachment names
  std::filesystem::path Ruta(const std::string& n, const std::string& parte) const {
    return carpeta_ / (n + "." + parte);
  }

 private:
  std::filesystem::path carpeta_;
  ServidorLocal servidor_;
};

// The whole content of a file ("" when it cannot be read).
std::string LeeArchivo(const std::filesystem::path& p);
