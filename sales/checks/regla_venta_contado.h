// ReglaVentaContado: whether the save command takes the voucher as a cash
// sale, so that the totals screen asks for its means of payment. A sale
// condition under one day is cash, except an order, a proforma without
// registration, a sale on behalf of a third party, a delivery note unless the
// shop sells them cash, a delivery note or order being changed, a delivery
// note of an internal order (point of sale 9999) and a voucher in a foreign
// currency.
//
// Plain values in and out, so the rule is tested as a table; the sales
// screen gathers the values and hands the answer to the totals.
#pragma once

#include <string>

class ReglaVentaContado {
 public:
  struct Datos {
    int Dias = 0;                  // days of the sale condition
    std::string TC;                // the stored type (FNTC)
    std::string CodigoPantalla;    // the code chosen in the type list ("RM", "FC-C"...)
    std::string TipoMostrado;      // the type the header shows (lblTC)
    std::string SucursalAplicada;  // the point of sale of the voucher applied (AP_SUCURSAL)
    bool ProformaSinRegistracion = false;
    bool CuentaYOrden = false;          // a sale on behalf of a third party
    bool UsaRemitoContado = false;      // setting UsaRemitoContado "SI"
    bool Modificacion = false;          // a stored delivery note or order being changed
    double Moneda = 0;                  // the voucher's currency code (above 1: foreign)
    std::string Cuenta;                 // the voucher's account (CUENTA)
    std::string CuentaConsumidorFinal;  // setting CuentaConsunmidorFinal
    bool NotaDeSuFactura = false;       // a credit note naming a stored invoice in its own currency
  };

  static bool EsContado(const Datos& d);

  // What a voucher in another currency, which is never a cash sale, comes
  // to: a voucher that would be collected in cash is booked to the
  // customer's account instead, and the operator is told before the save;
  // a ticket, or a voucher of the final consumer (its account, or none),
  // has no account to carry it and is refused before anything is stored;
  // a credit note of a stored invoice in its own currency is applied to that
  // invoice, which carries it, whatever the account.
  enum class OtraMoneda {
    NoAplica,   // local money, or a voucher not collected in cash anyway
    ACuenta,    // booked to the customer's account
    SinCuenta,  // no account can carry it: refused
  };
  [[nodiscard]] static OtraMoneda EnOtraMoneda(const Datos& d);
};
