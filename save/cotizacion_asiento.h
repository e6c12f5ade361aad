// The revaluation of the accounting entry of a voucher typed in a foreign
// currency: one UPDATE of its rows of MV_ASIENTOS that multiplies every
// amount of the entry and of its sales-book columns by the rate, rounded to
// the cent, and records the currency and the rate; then one UPDATE of the
// row `secuenciaResto` by what the rounding left between the two sides, so
// the entry balances. The customer's row is never that row: it stays the
// voucher's total at the rate, to the cent, as its ledger and the printer
// hold it (a note applied to its invoice: see NotaAFacturaEnMoneda). The
// voucher save runs it in its transaction, right after the entry's rows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/tipo_importe.h"

// A credit note in its invoice's currency at the invoice's rate, applied
// whole to it: its customer's row in pesos is what it takes off the
// invoice's open amount in pesos as the balance view reads it (that amount
// read before the note, less the one read after its rows), so the view and
// the ledger move together and the notes that credit the invoice whole
// credit its pesos whole. Each at its own rate to the cent, a note of USD
// 6,89 (7.410,195 pesos) and the USD 134,07 left (144.192,285) would book
// 151.602,49 against the invoice's 151.602,48. Only a rounding's worth:
// otherwise the row stays the note's total at the rate.
struct NotaAFacturaEnMoneda {
  std::string cuenta;                   // the customer's account
  std::string tcNota, claveNota;        // the note, as stored
  std::string tcFactura, claveFactura;  // the invoice it applies to
  TipoImporte abiertoAntes;             // the invoice's open pesos before the note
};

// What the fiscal printer charged in pesos for the voucher, which its entry
// in pesos takes: the rows named by their sequence (the VAT's the printed
// VAT) and the sales-book columns, each with the sign the book gives the
// voucher's type; the book's taxed net is its total at the rate less
// `otrasPartes` and the perceptions. The largest sales row still takes what
// evens the sides, so no rounding row is written.
struct PesosImpresos {
  std::vector<std::pair<int16_t, TipoImporte>> filas;
  std::vector<std::pair<std::string, TipoImporte>> libro;  // column, unsigned amount
  std::optional<TipoImporte> otrasPartes;
};

// The script: pieces each preceded by a carriage return, and one more at the
// end. Empty for the local currency (a code below 2). Every value reaches
// the text through DB_Dll::SQLValue.
std::string ActualizaCotizacionAsiento(std::string_view tc, std::string_view sucursal,
                                       std::string_view numero, std::string_view letra, int mes,
                                       int32_t nroAsiento, std::string_view tipoReg,
                                       std::string_view periodo, std::string_view moneda,
                                       TipoImporte cotizacion, int16_t secuenciaResto,
                                       const std::optional<NotaAFacturaEnMoneda>& nota = {},
                                       const PesosImpresos* impresos = nullptr);
// The invoice's open amount in pesos as the balance view reads it, in SQL.
std::string AbiertoEnPesosSql(std::string_view tc, std::string_view clave);
