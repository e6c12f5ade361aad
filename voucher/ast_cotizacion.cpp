// Exchange-rate days of a fiscal year: the session's DiasCotizacion does the
// work (start-up opens the year before this module is reached); these keep
// the module's names for the callers of the numbering services.
#include "session/dias_cotizacion.h"
#include "voucher/ast.h"

void ast::CrearDiasCotizacion(int32_t& Periodo) { DiasCotizacion::CrearDiasCotizacion(Periodo); }

void ast::LlenarHuecosCotizacion(Fecha DiaAnterior, Fecha UltimoDia) {
  DiasCotizacion::LlenarHuecosCotizacion(DiaAnterior, UltimoDia);
}
