// ReglaComprobanteCompleto: the closing decisions of the whole-voucher check
// the save runs first, once the header boxes and every article line went
// through their field rules. In this order, each with its own message: the
// printed form's line limit (not for a sale on behalf of a third party), a
// number (an electronic voucher with the authority's next number shows none
// in the header), a letter, and a total not below 0 (a delivery note may
// be). The number, letter and total are decided whatever came before; the
// line limit only while nothing was refused.
//
// Plain values in and out, so the rule is tested as a table; the sales
// screen gathers the values, shows the messages in order and refuses the
// save when `Rechaza`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tipo_importe.h"

class ReglaComprobanteCompleto {
 public:
  struct Datos {
    std::string TC;               // the stored type (FNTC)
    bool RechazadoAntes = false;  // a header box or a line was refused already
    // The line limit of the voucher's form: whether it was checked, whether
    // the lines fit, and the counts of the check (ValidaCantidadLineasCpte).
    bool LimiteControlado = false;
    bool LineasDentroDelLimite = true;
    int16_t LineasAutorizadas = 0, LineasUsadas = 0;
    long Numero = 0;           // the header's number as a number
    std::string Letra;         // the header's letter
    bool Electronica = false;  // the voucher is electronic
    std::string NumeroAfip;    // the authority's next number the screen keeps apart
    TipoImporte Total;         // the voucher's total
  };
  // One message for the operator: text, icon (msg::) and title.
  struct Aviso {
    std::string Texto;
    int Icono = 0;
    std::string Titulo;
    bool operator==(const Aviso&) const = default;
  };
  struct Decision {
    bool Rechaza = false;
    std::vector<Aviso> Avisos;
  };

  // Whether the line limit of the printed form is checked for the type the
  // list shows (`tipoElegido`, CmbTC's text): every type but a sale on
  // behalf of a third party ("Factura por Cuenta y Orden").
  static bool ControlaLimiteLineas(std::string_view tipoElegido);
  // The decision over `d`; `Rechaza` also when `d.RechazadoAntes`.
  [[nodiscard]] static Decision Decide(const Datos& d);
};
