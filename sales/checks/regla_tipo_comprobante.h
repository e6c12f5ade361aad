// ReglaTipoComprobante: what the voucher type chosen on the sales screen
// means. The screen's list shows a code per entry ("FC-C", "RM-T", "EFCE"...);
// the rule gives the type stored with the voucher ("FC", "RM"...) and the
// marks the code sets: cash invoice, invoice and delivery note, advance
// invoice, transport delivery note, internal numbering (point of sale 9999),
// and for the electronic codes the credit-invoice mark and the point of sale
// the authority knows this terminal by.
//
// Plain values in and out, so the rule is tested as a table; the sales
// screen (FNTC) copies the decision into its marks and header.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class ReglaTipoComprobante {
 public:
  // Where an electronic voucher's point of sale comes from; read only when
  // an electronic code is chosen.
  struct AjustesPuntoVenta {
    bool UnidadUsaEfc = false;  // V_TA_UNIDADNEGOCIO.Usaefc of the user's business unit
    std::string UnidadPdv;      // its PDV
    std::string DelEquipo;      // setting PV_eFactura_<computer>, trimmed
    std::string General;        // setting PV_eFactura, trimmed
    std::string Credito;        // setting PV_eFacturaCredito, trimmed
  };

  struct Decision {
    std::string TC;                   // the stored type; "" for a code the rule does not know
    bool NumeracionInterna = false;   // RM-C, FP-C: numbered inside, point of sale 9999
    bool EsFacturaContado = false;    // FC-C, TK
    bool EsFacturaYRemito = false;    // FC-R, RM-F
    bool EsFacturaAnticipo = false;   // FC-A
    bool EsRemitoTransporte = false;  // RM-T
    bool VentaContado = false;        // TK: the sale is a cash sale
    // An electronic code (EFC, ENC, END and the credit ones EFCE, ENCE,
    // ENDE): the two members below are the screen's from now on.
    bool Electronico = false;
    bool FacturaCredito = false;  // a credit-invoice code
    std::string PuntoVenta;       // the electronic point of sale found ("" when none)
    // The voucher goes to the authority: an electronic code with a point of
    // sale, which the header's point of sale then shows.
    bool EsElectronica = false;
  };

  // The decision for the list's code `codigo` (any case). `ajustes` is
  // called once, for an electronic code only.
  static Decision Decide(std::string_view codigo,
                         const std::function<AjustesPuntoVenta()>& ajustes);

  // The electronic point of sale: the business unit's when it uses
  // electronic invoicing and has one (trimmed, not padded); else the computer's
  // setting, the general one, or for a credit invoice the credit one when
  // set; a whole number from the settings written with four digits.
  static std::string PuntoVentaElectronico(const AjustesPuntoVenta& a, bool credito);

  // Whether a voucher of the stored type `tc` can carry an applied voucher
  // of type `tipoAplicado` (the header's lblTC), any case. An invoice, a
  // ticket or a pro forma is what a note corrects: only a credit or debit
  // note names one (and a delivery note the invoice it goes with). A
  // delivery note, an order, a quotation or a work order
  // is what a voucher is loaded from: an invoice kind takes them, a delivery
  // note an order or another delivery note, a credit note a delivery note
  // taken back. A type this rule does not know ("..." or empty: none
  // named) is kept whatever the voucher.
  [[nodiscard]] static bool PuedeLlevarAplicado(std::string_view tc, std::string_view tipoAplicado);
};
