// ModCuitAFIP: the taxpayer registry look-up of the occasional-customer form:
// a CUIT or DNI gives the taxpayer's name, address, province and VAT
// condition (the system's code) from the tax authority's registry.
//
// Credentials: the requesting CUIT, certificate and key come from the
// installation's settings only (no built-in CUIT or key): the statistics
// database's CuitSistemas; with UsaFCElectronica SI, the first business unit
// with USAEFC set (its RUTA_CRT, RUTA_KEY, CUIT), else the settings RUTA_CRT,
// RUTA_ARCHIVOPRIVADA and WSFE_CUIT; without it, the statistics database's
// CertificadoSistemas and ClavePrivadaSistemas. A missing certificate or key
// path is the program folder's "Certificado.crt" or "CPrivada.key"; a
// missing CUIT is reported to the operator.
#pragma once

#include <string>

class ModCuitAFIP {
 public:
  // Out arguments the look-up does not reach keep the caller's values.
  // A registry out of reach (time-out, no connection): HayError -1 and the
  // advice text in Mensaje, no box. A refusal (log-on or person): a message
  // box with the registry's text, which also goes to Mensaje, and HayError 1,
  // so the caller keeps what it had. After a success Mensaje holds the
  // address's further text.
  static void ConsultaPadronCuit(std::string& Cuit, std::string& Nombre, std::string& TipoDocumento,
                                 std::string& NumeroDocumento, std::string& Calle,
                                 std::string& Localidad, std::string& CodigoPostal,
                                 std::string& Provincia, std::string& CondicionIva, int& HayError,
                                 std::string& Mensaje, bool EsDni);
  // The registry's VAT-condition number to the system's code.
  static std::string CondicionIvaSistema(long condicionRegistro);
};
