// ReglaMarkUp: the family mark-up rule of the whole-voucher check. An article
// line sold with a real mark-up (price without VAT less its discount, over
// its cost) below the base mark-up of its family is refused on an invoice or
// delivery note, blocks an order until it is approved, or is only told (or
// silently marked, when a password guards the mark-up) on the other types.
//
// Plain values in and out, so the rule is tested as a table; the sales
// screen reads the line and shows the message.
#pragma once

#include <string_view>

#include "platform/tipo_importe.h"

class ReglaMarkUp {
 public:
  // What the operator is shown for a line below its base.
  enum class Aviso {
    Ninguno,        // nothing (the line is marked instead, or it is not below)
    Mensaje,        // the mark-up message
    MensajeBloqueo  // the mark-up message and the blocking sentence
  };
  struct Decision {
    bool Rechaza = false;    // the voucher is refused; the line loop stops
    bool Bloqueado = false;  // the voucher is saved blocked (stays so for the call)
    Aviso aviso = Aviso::Ninguno;
    bool Marca = false;  // "01" goes into the line's error-code cell
  };

  // Whether lines of a voucher of type `tc` go through the rule: the types
  // NP, FC, ND, RM and FP when the mark-up password is on, every type when
  // the setting MarkUpBase is on.
  static bool Aplica(std::string_view tc, bool PideClaveMarkUpBase, bool UsaMarkUpBase);
  // The real mark-up in percent: ((price - discount) / cost - 1) x 100,
  // worked out in double precision and read back as an amount (four
  // decimals); 100 when the cost or the price is not above 0.
  static TipoImporte MarkUpReal(TipoImporte Costo, TipoImporte PrecioSinIva, TipoImporte Descuento);
  // The decision for one line. A base not above 0, or a real mark-up not
  // below the base (equal passes), changes nothing but keeps `Bloqueado`.
  static Decision Decide(std::string_view tc, bool PideClaveMarkUpBase, bool Bloqueado,
                         TipoImporte Real, TipoImporte Base);
};
