// The QR code that printed electronic vouchers carry, in the form the tax
// authority (AFIP) publishes for it: the voucher's data as a JSON object,
// encoded in base64 and appended to the authority's address
//   https://www.afip.gob.ar/fe/qr/?p=<base64 of the JSON>
// The JSON holds, in this order: ver (1), fecha ("yyyy-mm-dd"), cuit,
// ptoVta, tipoCmp, nroCmp (numbers), importe (a number with up to two
// decimals), moneda (the authority's currency code: "PES", "DOL", "060"...),
// ctz (the exchange rate, up to six decimals), tipoDocRec and nroDocRec
// (numbers; left out when the customer has no document number), tipoCodAut
// ("E": the voucher was authorised with a CAE; "A" would be a CAEA, which
// this system does not request) and codAut (the CAE, a number).
#pragma once

#include <cstdint>
#include <string>

#include "platform/tipo_importe.h"

struct DatosQrAfip {
  int Version = 1;
  std::string Fecha;  // "yyyy-mm-dd"
  std::string Cuit;   // digits only
  long PuntoVenta = 0;
  long TipoComprobante = 0;  // the authority's voucher code
  long Numero = 0;
  TipoImporte Importe;  // the authorised total, positive
  std::string Moneda = "PES";
  double Cotizacion = 1;
  long TipoDocumento = 0;    // the authority's document code (99 and 0: none)
  std::string NroDocumento;  // digits only; empty leaves both out
  std::string TipoCodigoAutorizacion = "E";
  std::string CodigoAutorizacion;  // the CAE, digits
};

class QrAfip {
 public:
  static constexpr const char* kDireccion = "https://www.afip.gob.ar/fe/qr/?p=";

  // The JSON text of the data (numbers as numbers, texts quoted).
  static std::string Json(const DatosQrAfip& datos);
  // The whole text the QR code carries: the address and the base64 JSON.
  static std::string Texto(const DatosQrAfip& datos);
  // The QR code of a text as a PNG picture: libqrencode at error
  // correction M, `modulo` pixels a module and a quiet zone of four
  // modules. Throws ErrorEjecucion when the text cannot be encoded.
  static std::string Png(const std::string& texto, int modulo = 4);

  // The authority's currency code and rate of a voucher's currency code
  // ("1", "" and "0" the local currency): as the CAE request sends them,
  // "PES" at 1, "DOL" for 2 and "060" for 3 with `cotizacion`; any other
  // code "PES" at 1.
  static void MonedaAfip(const std::string& moneda, double cotizacion, std::string& codigo,
                         double& tasa);
};
