// The fiscal printer on a serial port.
#include "fiscal/impresora_fiscal_serie.h"

#include "platform/error_info.h"

std::string ImpresoraFiscalSerie::DescripcionError(long codigo) {
  return codigo == kErrorSinProtocolo ? "Protocolo del controlador fiscal no disponible"
                                      : "Error " + std::to_string(codigo);
}

void ImpresoraFiscalSerie::SinProtocolo() const {
  throw ErrorEjecucion(kErrorSinProtocolo,
                       "El controlador fiscal del puerto COM" + std::to_string(puerto_) +
                           " no se puede usar: este programa no tiene el protocolo del fabricante. "
                           "Configure el modelo SIMULADOR o trabaje sin controlador fiscal.",
                       "ImpresoraFiscalSerie");
}
