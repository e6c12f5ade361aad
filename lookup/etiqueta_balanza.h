// Scale labels: the bar code a shop's scale prints on a weighed article
// carries the article's code together with a weight, a quantity or the
// line's amount. The installation describes its labels with one mask (the
// setting "TIPOEAN", session value gTipoEAN) and the decimals of quantities
// and amounts (setting "DECIMALESEAN", gDecimalesEAN).
//
// A text is a label when it is a 13-digit number beginning with "2" (or "-2"
// for a return), a 13-digit number beginning with "0" (or "-0"), or any text
// of 12 characters; the last digit of a 13-digit label is taken as it comes,
// never tested as a check digit. The mask then says which characters are the
// article code and which the field:
//   C a digit of the code; T of the amount (to the price, divided by the
//   decimals' divisor); P of a quantity in thousandths; Q of a quantity with
//   the configured decimals; "0" and "2" fixed digits.
// A leading minus sign makes the line negative (the sign is handed back).
// A text whose field, where the mask reads one, is not all digits is no
// label: it is left whole, to be looked up as a code. Under "CCCCCCQQQQQ"
// the code part is a number (written back without its leading zeros); one
// that is not is a type error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tipo_importe.h"

class EtiquetaBalanza {
 public:
  // The outcome of one decoding.
  struct Resultado {
    int16_t Signo = 1;          // -1 for a label typed with a leading minus sign
    bool EsEtiqueta = false;    // the text passed the label test
    bool Decodificada = false;  // a mask row cut the code (and read its field, if any)
    bool CampoEnCero = false;   // the row read its quantity or amount field, and it was 0
  };

  // Decodes `Codigo` in place with `mascara` (compared whole, without regard
  // to case; an empty or unknown mask decodes nothing) and `decimales` (the
  // leading number of the text; outside 0 to 4 it counts as 2). Values that
  // the mask's row does not name keep what the caller passed. Throws the
  // type error (ErrorEjecucion, TypeMismatch) when the mask "CCCCCCQQQQQ"
  // finds a code part that is no number; the arguments are then unchanged.
  static Resultado Decodifica(std::string& Codigo, double& Cantidad, TipoImporte& Precio,
                              std::string_view mascara, std::string_view decimales);

  // The divisor of amounts and quantities for a decimals text (1 to 10000).
  static double Divisor(std::string_view decimales);
};
