// ReglaLetraComprador: the letter of a sales voucher and the buyers a legal
// document can name, one rule for the fiscal printer, the authority's
// electronic invoice and the vouchers that go to neither:
//   - the letter follows the company's and the buyer's VAT conditions
//     (ast::ObtieneLetraComprobante; E for a buyer abroad);
//   - an invoice, note or ticket-invoice of letter A or M names its buyer by
//     a CUIT (document type 80 with its check digit);
//   - a buyer charged the surcharge VAT (conditions 2 and 6) gets no fiscal
//     document: neither the printer's items nor the authority's request
//     carry the surcharge, so the document would not say what was charged.
// Plain values in and out; the field validation reads the header and the
// settings and refuses with the texts given here.
#pragma once

#include <string>
#include <string_view>

class ReglaLetraComprador {
 public:
  struct Comprador {
    std::string cuenta;           // the header's CUENTA
    std::string condicionIva;     // CONDICIONIVA, a code as the header holds it ("   5")
    std::string nombreCondicion;  // its name (TA_CONDIVA), empty when unknown
    std::string documentoTipo;    // DOCUMENTOTIPO ("  80")
    std::string documentoNumero;  // DOCUMENTONUMERO
  };

  // The letter of an invoice, note or ticket-invoice.
  [[nodiscard]] static std::string Letra(std::string_view condicionEmpresa,
                                         std::string_view condicionCliente);
  // The types whose letter this rule settles (tickets and delivery notes
  // keep their own).
  [[nodiscard]] static bool SigueLaRegla(std::string_view tc);
  // Why a voucher of type `tc` and letter `letra` cannot name this buyer;
  // empty when it can.
  [[nodiscard]] static std::string RechazoSinCuit(std::string_view tc, std::string_view letra,
                                                  const Comprador& c);
  // Why a fiscal document (the printer's, or the authority's when
  // `electronico`) cannot be issued to this buyer, with the surcharge VAT
  // rate `alicuotaRecargo` of the settings; empty when it can.
  [[nodiscard]] static std::string RechazoRecargo(const Comprador& c, double alicuotaRecargo,
                                                  bool electronico);
};
