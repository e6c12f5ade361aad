// DiasCotizacion: the exchange-rate days of a fiscal year (the numbering
// module's CrearDiasCotizacion and LlenarHuecosCotizacion, kept here until
// that module moves them beside the rest of its services).
//
// Exchange rates are stored per day in TA_COTIZACION, one column per
// currency (MONEDA1 to MONEDA5). When start-up opens a fiscal year it has
// every day of the year without a row filled with rate 1 in the five
// columns; days that already have a row keep their rates. The please-wait
// notice shows the day being filled.
#pragma once

#include <cstdint>

#include "platform/fecha.h"

class DiasCotizacion {
 public:
  // Fills the rate days of the fiscal year `Periodo` of MV_EJERCICIOS, from
  // its first day ("FECHA DESDE") to its last ("FECHA HASTA"). A period
  // without a row changes nothing. Errors go to the data layer's report under
  // "CrearDiasCotizacion" (retry, ignore, leave).
  static void CrearDiasCotizacion(int32_t& Periodo);
  // Adds a row with rate 1 for each day after `DiaAnterior` up to and
  // including `UltimoDia` that has none (the time of day of `DiaAnterior`
  // is kept). Errors: "Llenar Huecos" (retry, ignore, leave).
  static void LlenarHuecosCotizacion(Fecha DiaAnterior, Fecha UltimoDia);
};
