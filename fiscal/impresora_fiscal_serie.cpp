// The fiscal printer on a serial port.
#include "fiscal/impresora_fiscal_serie.h"

#include "platform/error_info.h"
#include "platform/puerto_serie.h"
#include "session/mod_global.h"

// Opens and closes the serial port and turns commands meant for the printer into an
// ErrorEjecucion. Puerto picks the port and comes first, then Comienza opens it and throws right
// after, and Finaliza closes it. A device path given here stays in force, so Puerto then changes
// only the port number.
ImpresoraFiscalSerie::ImpresoraFiscalSerie(std::string dispositivo)
    : puerto_(std::make_unique<PuertoSerie>()) {
  dispositivoDado_ = !dispositivo.empty();
  if (dispositivoDado_) puerto_->SetDispositivo(std::move(dispositivo));
}

ImpresoraFiscalSerie::~ImpresoraFiscalSerie() = default;

std::string ImpresoraFiscalSerie::Dispositivo() const { return puerto_->RutaEnUso(); }
bool ImpresoraFiscalSerie::PuertoAbierto() const { return puerto_->PortOpen(); }

void ImpresoraFiscalSerie::Puerto(long numero) {
  // Comienza opens only a closed port, so one left open here would go on using the old number.
  if (puerto_->PortOpen()) puerto_->SetPortOpen(false);
  puerto_->SetCommPort(static_cast<int>(numero));
  if (!dispositivoDado_)
    puerto_->SetDispositivo(ModGlobal::DispositivoDePuerto("COM" + std::to_string(numero)));
}

void ImpresoraFiscalSerie::Comienza() {
  if (!puerto_->PortOpen()) puerto_->SetPortOpen(true);
  // The port is already open when this throws; Finaliza or Puerto closes it.
  SinProtocolo();
}

void ImpresoraFiscalSerie::Finaliza() {
  if (puerto_->PortOpen()) puerto_->SetPortOpen(false);
}

std::string ImpresoraFiscalSerie::DescripcionError(long codigo) {
  return codigo == kErrorSinProtocolo ? "Protocolo del controlador fiscal no disponible"
                                      : "Error " + std::to_string(codigo);
}

void ImpresoraFiscalSerie::SinProtocolo() const {
  throw ErrorEjecucion(kErrorSinProtocolo,
                       "El controlador fiscal del puerto " + puerto_->RutaEnUso() +
                           " no se puede usar: este programa no tiene el protocolo del fabricante. "
                           "Configure el modelo SIMULADOR o trabaje sin controlador fiscal.",
                       "ImpresoraFiscalSerie");
}
