// The revaluation of the accounting entry of a voucher typed in a foreign
// currency: one UPDATE of its rows of MV_ASIENTOS that multiplies every
// amount of the entry and of its sales-book columns by the rate, rounded to
// the cent, and records the currency and the rate; then one UPDATE of the
// row `secuenciaResto` by what the rounding left between the two sides, so
// the entry balances. The customer's row is never that row: it stays the
// voucher's total at the rate, to the cent, as its ledger and the printer
// hold it. The voucher save runs it in its transaction, right after the
// entry's rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/tipo_importe.h"

// The script: pieces each preceded by a carriage return, and one more at the
// end. Empty for the local currency (a code below 2). Every value reaches
// the text through DB_Dll::SQLValue.
std::string ActualizaCotizacionAsiento(std::string_view tc, std::string_view sucursal,
                                       std::string_view numero, std::string_view letra, int mes,
                                       int32_t nroAsiento, std::string_view tipoReg,
                                       std::string_view periodo, std::string_view moneda,
                                       TipoImporte cotizacion, int16_t secuenciaResto);
