// A certifying authority for tests and the demo; see autoridad_prueba.h.
#include "fiscal/afip/simulador/autoridad_prueba.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>

// Owns the authority's key and certificate and frees both with the object. Null pointers are fine
// here, as the OpenSSL free functions ignore them.
struct AutoridadPrueba::Datos {
  EVP_PKEY* clave = nullptr;
  X509* cert = nullptr;
  ~Datos() {
    EVP_PKEY_free(clave);
    X509_free(cert);
  }
};

namespace {

EVP_PKEY* NuevaClave() { return EVP_EC_gen("P-256"); }

// Adds one extension from its textual value. The context carries issuer and subject because "hash"
// is computed from the subject's public key and "keyid" is taken from the issuer's certificate, so
// the key must be set beforehand.
void Extension(X509* cert, X509* emisor, int nid, const char* valor) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, emisor, cert, nullptr, nullptr, 0);
  if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, valor)) {
    X509_add_ext(cert, ext, -1);
    // X509_add_ext stores a copy, so this one is still ours to free.
    X509_EXTENSION_free(ext);
  }
}

// Returns an unsigned certificate with no issuer or extensions; the caller adds those, signs it
// and frees it.
X509* NuevoCertificado(EVP_PKEY* clave, const std::string& cn, const std::string& cuit,
                       long desdeDias, long hastaDias) {
  X509* cert = X509_new();
  // Versions count from zero: 2 means X.509 v3, the one that allows extensions.
  X509_set_version(cert, 2);
  unsigned char serie[8];
  RAND_bytes(serie, sizeof serie);
  // Keeps the serial below 2^63, so its DER form needs no extra leading zero byte.
  serie[0] &= 0x7F;
  BIGNUM* bn = BN_bin2bn(serie, sizeof serie, nullptr);
  BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
  BN_free(bn);
  // Days are relative to now: -1 starts the validity yesterday, and a negative hastaDias gives a
  // certificate that has already expired.
  X509_gmtime_adj(X509_getm_notBefore(cert), desdeDias * 86400L);
  X509_gmtime_adj(X509_getm_notAfter(cert), hastaDias * 86400L);
  // Points inside the certificate, so the entries go straight into it and nothing is freed here.
  X509_NAME* nombre = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(nombre, "C", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>("AR"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(nombre, "CN", MBSTRING_UTF8,
                             reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
  if (!cuit.empty()) {
    const std::string serial = "CUIT " + cuit;
    X509_NAME_add_entry_by_txt(nombre, "serialNumber", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(serial.c_str()), -1, -1, 0);
  }
  X509_set_pubkey(cert, clave);
  return cert;
}

bool EscribePem(const std::string& ruta, X509* cert) {
  FILE* f = std::fopen(ruta.c_str(), "w");
  if (!f) return false;
  const bool ok = PEM_write_X509(f, cert) == 1;
  // The file is closed even when writing failed, and a failure to flush at closing also counts as
  // an error.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

AutoridadPrueba::AutoridadPrueba(const std::string& nombre) : d_(std::make_unique<Datos>()) {
  d_->clave = NuevaClave();
  d_->cert = NuevoCertificado(d_->clave, nombre, {}, -1, 3650);
  // Issuer and subject are the same name, as the authority signs itself.
  X509_set_issuer_name(d_->cert, X509_get_subject_name(d_->cert));
  Extension(d_->cert, d_->cert, NID_basic_constraints, "critical,CA:TRUE");
  Extension(d_->cert, d_->cert, NID_key_usage, "critical,keyCertSign,cRLSign");
  // Emite relies on this identifier: the "keyid" of issued certificates is copied from it.
  Extension(d_->cert, d_->cert, NID_subject_key_identifier, "hash");
  // Signing comes last because the signature covers the name, dates and extensions set above.
  X509_sign(d_->cert, d_->clave, EVP_sha256());
}

// Defined here, where Datos is complete, as unique_ptr needs that to delete it.
AutoridadPrueba::~AutoridadPrueba() = default;

// The pointer remains owned by this object and must not be freed or outlive it.
x509_st* AutoridadPrueba::Certificado() const { return d_->cert; }

bool AutoridadPrueba::EscribeCertificado(const std::string& ruta) const {
  return EscribePem(ruta, d_->cert);
}

// Creates a new key pair and a certificate signed by the authority, and is true only when both
// files were written. The certificate goes first, so a failure with the key leaves it on disk.
bool AutoridadPrueba::Emite(const Emision& e, const std::string& rutaCertificado,
                            const std::string& rutaClave) const {
  EVP_PKEY* clave = NuevaClave();
  X509* cert = NuevoCertificado(clave, e.nombre, e.cuit, e.desdeDias, e.hastaDias);
  X509_set_issuer_name(cert, X509_get_subject_name(d_->cert));
  Extension(cert, d_->cert, NID_basic_constraints, "critical,CA:FALSE");
  Extension(cert, d_->cert, NID_authority_key_identifier, "keyid");
  if (e.servidor) {
    Extension(cert, d_->cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    Extension(cert, d_->cert, NID_ext_key_usage, "serverAuth");
  } else {
    Extension(cert, d_->cert, NID_key_usage, "critical,digitalSignature,nonRepudiation");
  }
  // Signed with the authority's key, not with the new one, which only supplies the public key.
  X509_sign(cert, d_->clave, EVP_sha256());
  bool ok = EscribePem(rutaCertificado, cert);
  if (ok) {
    FILE* f = std::fopen(rutaClave.c_str(), "w");
    // Permissions are narrowed to the owner before any key bytes are written. If the file did not
    // open, the chain stops at f.
    ok = f && ::chmod(rutaClave.c_str(), 0600) == 0 &&
         PEM_write_PrivateKey(f, clave, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (f) ok = std::fclose(f) == 0 && ok;
  }
  X509_free(cert);
  EVP_PKEY_free(clave);
  return ok;
}
