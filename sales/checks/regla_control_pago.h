// ReglaControlPago: the payment check of the save command. A ticket, and a
// cash invoice or credit note, is stored only when what was collected (the
// payment lines plus the credits applied) matches what is to be collected
// within ten cents; more than ten cents short or over refuses the save with
// its message (a ticket short of payment also says that it must be paid
// cash). Other vouchers are not checked.
//
// Plain values in and out, so the rule is tested as a table; the sales
// screen reads the totals screen's sums, shows the messages in their order
// and, on a refusal, leaves the voucher on the screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tipo_importe.h"

class ReglaControlPago {
 public:
  struct Datos {
    std::string TC;               // the stored type (FNTC)
    bool Contado = false;         // the save takes it as a cash sale (ReglaVentaContado)
    bool FacturaContado = false;  // the type is a cash invoice (FNTC's mark)
    TipoImporte Debitos;          // what is to be collected (the totals' debits)
    TipoImporte Creditos;         // credits applied to the voucher
    TipoImporte Cobrado;          // the payment lines' sum
  };
  struct Decision {
    bool Controla = false;  // the voucher's payment is checked (the drawer opens too)
    bool Rechaza = false;   // the voucher is not stored
    // What the operator is told, in order ("Aviso al Operador", information).
    std::vector<std::string> Mensajes;
  };

  // Whether a voucher of type `tc` has its payment checked: a ticket
  // always, a credit note or a cash invoice when it is a cash sale.
  static bool Controla(std::string_view tc, bool Contado, bool FacturaContado);
  // The decision for the voucher; nothing refused when it is not checked.
  [[nodiscard]] static Decision Decide(const Datos& d);
};
