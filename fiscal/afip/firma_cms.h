// The signature of a login ticket request: CMS SignedData (PKCS#7) over the
// request's bytes, content attached, signer certificate included, SHA-256,
// DER encoded and written in base64, as the authentication service takes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class FirmaCms {
 public:
  // Signs `contenido` with the PEM certificate and private key. nullopt with
  // `error` (a Spanish text for the operator) when a file cannot be read,
  // the key is encrypted or does not match the certificate, the certificate
  // is not yet or no longer valid, or the signing fails.
  static std::optional<std::string> Firma(std::string_view contenido,
                                          const std::string& rutaCertificado,
                                          const std::string& rutaClave, std::string& error);

  static std::string Base64(std::string_view bytes);
  // nullopt when the text is not base64 (blanks and line ends are skipped).
  static std::optional<std::string> DeBase64(std::string_view texto);
};
