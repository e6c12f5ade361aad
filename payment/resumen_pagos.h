// ResumenPagos: what the payment lines of a voucher add up to, apart from the
// screen that shows it: the amount collected (the lines plus the discounts
// granted), the card surcharges included in card lines, the advance the
// voucher generates when more was paid than owed, the withholdings by kind,
// and the balance still due (positive) or the change (negative).
//
// The discounts granted count once: they are part of the amount collected,
// and the balance takes the amount collected off the vouchers' amount and
// surcharges, without taking the discounts off a second time.
//
// A negative line as large as the vouchers' amount is the sign of a line
// entered twice with opposite signs; the screen refuses to accept it.
#pragma once

#include "platform/tipo_importe.h"
#include "voucher/lineas_pago.h"

struct ResumenPagos {
  TipoImporte cobrado;   // every line's amount plus the discounts granted
  TipoImporte recargo;   // card surcharges ("@" remarks)
  TipoImporte anticipo;  // paid beyond the vouchers and surcharges, never below 0
  TipoImporte retencionGanancias, retencionIngresosBrutos, retencionIVA;  // "RG", "RB", "RI"
  // Position (from 0) of the first negative line whose size equals the
  // vouchers' amount; -1 when none.
  int lineaDuplicada = -1;

  // Vouchers and surcharges less what was collected: above 0 missing, below 0 change.
  TipoImporte Saldo(TipoImporte debitos) const { return debitos + recargo - cobrado; }

  // `debitos` is the vouchers' amount ("Comprobantes"), `descuentos` the
  // discounts granted; `redondea` rounds an amount to the configured
  // decimals (the advance is worked out on the rounded vouchers' total).
  template <class Redondeo>
  static ResumenPagos De(const LineasPago& lineas, TipoImporte debitos, TipoImporte descuentos,
                         Redondeo redondea) {
    ResumenPagos r;
    for (size_t i = 0; i < lineas.size(); ++i) {
      const LineaPago& l = lineas[i];
      const TipoImporte importe = l.Importe();
      r.cobrado += importe;
      if (auto recargo = l.RecargoTarjeta()) r.recargo += *recargo;
      const std::string medio = l.Medio();
      if (medio == "RI") r.retencionIVA += importe;
      if (medio == "RB") r.retencionIngresosBrutos += importe;
      if (medio == "RG") r.retencionGanancias += importe;
      if (r.lineaDuplicada < 0 && importe < 0 && -importe == debitos)
        r.lineaDuplicada = static_cast<int>(i);
    }
    r.cobrado += descuentos;
    r.anticipo = r.cobrado - redondea(debitos + r.recargo);
    if (r.anticipo < 0) r.anticipo = TipoImporte();
    return r;
  }
};
