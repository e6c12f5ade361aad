// CMS signature of a login ticket request; see firma_cms.h.
#include "fiscal/afip/firma_cms.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <memory>

namespace {

// Turns a text into a signed CMS message in base64, and converts bytes to and from base64. Signing
// goes in a fixed order: certificate and key are read, checked as a pair and against the clock,
// and then used, so that each early failure has its own text for the operator. The OpenSSL objects
// live in unique_ptr aliases that free them through Libera, which is why the early returns need no
// clean-up of their own. OpenSSL's error queue is emptied at the start, so a text taken from it
// later belongs to this signature.
template <class T, void (*F)(T*)>
struct Libera {
  void operator()(T* p) const { F(p); }
};
using Bio = std::unique_ptr<BIO, Libera<BIO, BIO_free_all>>;
using X509p = std::unique_ptr<X509, Libera<X509, X509_free>>;
using Clave = std::unique_ptr<EVP_PKEY, Libera<EVP_PKEY, EVP_PKEY_free>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Libera<CMS_ContentInfo, CMS_ContentInfo_free>>;

// Never ask for a pass phrase: an encrypted key is refused.
int SinFrase(char*, int, int, void*) { return -1; }

// Takes the earliest queued error, the one nearest the cause, and drops the rest; an empty queue
// gives an empty text.
std::string UltimoErrorSsl() {
  char texto[256] = {};
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return {};
  ERR_error_string_n(e, texto, sizeof texto);
  return texto;
}

std::string FechaAsn1(const ASN1_TIME* t) {
  struct tm tm {};
  if (!ASN1_TIME_to_tm(t, &tm)) return {};
  char texto[48];
  // The month counts from 0 and the year from 1900: tm_mon 2 is written 03, tm_year 100 is written
  // 2000.
  std::snprintf(texto, sizeof texto, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1,
                tm.tm_year + 1900);
  return texto;
}

}  // namespace

std::optional<std::string> FirmaCms::Firma(std::string_view contenido,
                                           const std::string& rutaCertificado,
                                           const std::string& rutaClave, std::string& error) {
  ERR_clear_error();
  Bio bc(BIO_new_file(rutaCertificado.c_str(), "r"));
  // A file that does not open leaves bc null and ends in the same error as one without a PEM
  // certificate.
  X509p cert(bc ? PEM_read_bio_X509(bc.get(), nullptr, &SinFrase, nullptr) : nullptr);
  if (!cert) {
    error = "No se pudo leer el certificado " + rutaCertificado;
    ERR_clear_error();
    return std::nullopt;
  }
  Bio bk(BIO_new_file(rutaClave.c_str(), "r"));
  Clave clave(bk ? PEM_read_bio_PrivateKey(bk.get(), nullptr, &SinFrase, nullptr) : nullptr);
  if (!clave) {
    error = "No se pudo leer la clave privada " + rutaClave +
            " (debe estar en formato PEM y sin contraseña)";
    ERR_clear_error();
    return std::nullopt;
  }
  // Both files can be readable and still belong to different pairs; checking here lets the error
  // name them.
  if (X509_check_private_key(cert.get(), clave.get()) != 1) {
    error = "La clave privada " + rutaClave + " no corresponde al certificado " + rutaCertificado;
    ERR_clear_error();
    return std::nullopt;
  }
  // A negative result means the date has passed; below, a positive one means it is still to come.
  if (X509_cmp_current_time(X509_get0_notAfter(cert.get())) < 0) {
    error = "El certificado " + rutaCertificado + " venció el " +
            FechaAsn1(X509_get0_notAfter(cert.get()));
    return std::nullopt;
  }
  if (X509_cmp_current_time(X509_get0_notBefore(cert.get())) > 0) {
    error = "El certificado " + rutaCertificado + " rige recién desde el " +
            FechaAsn1(X509_get0_notBefore(cert.get()));
    return std::nullopt;
  }
  Bio datos(BIO_new_mem_buf(contenido.data(), static_cast<int>(contenido.size())));
  // CMS_BINARY keeps line ends as given, so the signature covers the exact bytes. Without a
  // detached flag the content travels inside the message.
  Cms cms(CMS_sign(cert.get(), clave.get(), nullptr, datos.get(), CMS_BINARY | CMS_NOSMIMECAP));
  Bio salida(BIO_new(BIO_s_mem()));
  if (!cms || !salida || i2d_CMS_bio(salida.get(), cms.get()) != 1) {
    error = "No se pudo firmar la solicitud de acceso: " + UltimoErrorSsl();
    return std::nullopt;
  }
  char* der = nullptr;
  // der points into the memory of salida, so it must be encoded before salida is freed.
  const long largo = BIO_get_mem_data(salida.get(), &der);
  return Base64(std::string_view(der, static_cast<size_t>(largo)));
}

std::string FirmaCms::Base64(std::string_view bytes) {
  // Four characters for each started group of three bytes, plus the closing NUL EVP_EncodeBlock
  // writes: 4 bytes need 8 + 1. The resize drops the NUL.
  std::string texto(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(texto.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  texto.resize(static_cast<size_t>(n));
  return texto;
}

std::optional<std::string> FirmaCms::DeBase64(std::string_view texto) {
  std::string limpio;
  for (char c : texto)
    if (c != ' ' && c != '\r' && c != '\n' && c != '\t') limpio.push_back(c);
  if (limpio.size() % 4 != 0) return std::nullopt;
  std::string bytes(limpio.size() / 4 * 3 + 1, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                reinterpret_cast<const unsigned char*>(limpio.data()),
                                static_cast<int>(limpio.size()));
  if (n < 0) return std::nullopt;
  // For "TQ==" n is 3, and the two padding signs bring largo down to 1.
  size_t largo = static_cast<size_t>(n);
  // EVP_DecodeBlock counts the padding as zero bytes.
  for (size_t i = limpio.size(); i > 0 && limpio[i - 1] == '='; --i) --largo;
  bytes.resize(largo);
  return bytes;
}
