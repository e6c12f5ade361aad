// A certifying authority made on the spot for tests and the demo, so that no
// certificate or key is ever stored in the repository: its own key and
// self-signed certificate, and certificates it issues on request (a shop's
// certificate whose subject carries "CUIT <number>" as the authority's
// certificates do, or a TLS server certificate for 127.0.0.1 and localhost),
// written as PEM files. Keys are EC P-256, quick to generate.
#pragma once

#include <memory>
#include <string>

class AutoridadPrueba {
 public:
  // Generates the authority's key and certificate (valid ten years).
  explicit AutoridadPrueba(const std::string& nombre = "AC de prueba pdv");
  ~AutoridadPrueba();
  AutoridadPrueba(const AutoridadPrueba&) = delete;
  AutoridadPrueba& operator=(const AutoridadPrueba&) = delete;

  // The authority's certificate as a PEM file.
  bool EscribeCertificado(const std::string& ruta) const;

  struct Emision {
    std::string nombre = "pdv";            // CN
    std::string cuit;                      // serialNumber "CUIT <cuit>" when not empty
    bool servidor = false;                 // TLS server for 127.0.0.1 and localhost
    long desdeDias = -1, hastaDias = 365;  // validity, in days from now
  };
  // Issues a certificate and its key into two PEM files (the key 0600).
  bool Emite(const Emision& e, const std::string& rutaCertificado,
             const std::string& rutaClave) const;

  // The authority's X509 certificate (owned by this object), for verifying.
  struct x509_st* Certificado() const;

 private:
  struct Datos;
  std::unique_ptr<Datos> d_;
};
