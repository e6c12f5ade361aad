// EtiquetasPesaje: the weight labels of the weighing screen, printed through
// the report engine with the form "V_MV_ETIQUETAS_BALANZA.rpt" of the
// program folder, one run per copy, on the label printer (the engine's
// printer destination).
//
// A label carries the customer ("cuenta - nombre"), the order ("type,
// point of sale, number, letter") and the code `Ean`: the article code as
// five digits followed by the real weight in grams as five digits
// (code 123 and 0,750 kg give 0012300750), the same whatever the regional
// number format; written between "*" for the label's text, and drawn as a
// Code 39 bar code (libzint) that a reader gives back as those ten digits.
// A code that is not only digits goes in as typed; a weight of 100 kg or
// more keeps all its digits.
//
// The bar code reaches the report through this user's row of the work
// table AUX_ETIQUETAS_BALANZA (its picture column CODIGO_BARRAS), made once
// before the copies and removed after them.
#pragma once

#include <string>

#include "data/resultado.h"
#include "platform/tipo_importe.h"
#include "session/contexto.h"

class EtiquetasPesaje {
 public:
  static constexpr const char* kReporte = "V_MV_ETIQUETAS_BALANZA.rpt";

  EtiquetasPesaje(const Contexto& ctx, const Servicios& srv);

  // The ten digits of a label (code and grams), without the "*".
  static std::string DigitosEan(const std::string& codigo, TipoImporte kilos);
  // The label's code text: "*" + the digits + "*".
  static std::string Ean(const std::string& codigo, TipoImporte kilos);
  // The Code 39 bar code of `datos` as a PNG picture; ErrorEjecucion when
  // the bar-code library refuses the text.
  static std::string CodigoBarrasPng(const std::string& datos);

  // Prints `copias` labels (none below 1) of one weighed line.
  Resultado Imprime(const std::string& cliente, const std::string& nroPedido,
                    const std::string& codigo, TipoImporte kilos, int copias);

 private:
  const Contexto& ctx_;
  const Servicios& srv_;
};
