// LineaPago: one payment line of a voucher, as the totals and payment screen
// takes it and the save stores it: 18 text cells in a fixed order (the
// columns of the screen's payment grid, which is where the operator types
// them). Plain data: the screen hands its lines over as a LineasPago after
// acceptance, and the save reads them by column.
//
// Columns (index, name, caption):
//   0 MP_Cuenta       "Cpte"         the payment means: the short code
//                                    (MA_CUENTAS.CODIGOOPCIONAL) of an account
//                                    whose MEDIODEPAGO is set; blank = empty line
//   1 MP_Descripcion  "Descripción"  the account's description
//   2 MP_Banco        "Cod.Bco."     bank code (V_TA_BANCOS.IDBANCO)
//   3 Banco           "Banco"        the bank's name
//   4 MP_Serie        "Serie"        cheque series
//   5 MP_Comprobante  "Numero"       cheque number (the number of a voucher
//                                    line "NC", "CB", "PG", "NCC")
//   6 MP_Vencimiento  "Vencimiento"  cheque due date, "dd/mm/yyyy"
//   7 MP_Importe      "Importe"      amount in the voucher's money (regional text)
//   8 MP_CLEARING     "Clearing"     clearing hours: 24, 48 ... 168
//   9 SocioNro, 10 CuponNro, 11 Cuotas, 12 Autorizacion   card data
//  13 Observaciones   remarks; "@" and an amount: a card line paid in
//                     instalments whose amount includes that surcharge
//  14 AuxCuentaOrigen the account a portfolio cheque came from
//  15 AuxMedioDePago  the kind of the account: "EF" cash, "CH" cheque,
//                     "TJ" card, "DB" debit or transfer, "RI", "RG", "RB",
//                     "RO" withholdings (VAT, income tax, gross income, other)
//  16 Moneda, 17 Cotizacion   currency number (above 1: foreign) and its rate
//
// A cheque is named by its bank, series and number, each compared trimmed
// and without regard to case: bank 1 with cheque 23 and bank 12 with cheque
// 3 are two cheques.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tipo_importe.h"

namespace columna_pago {
enum : int {
  MP_Cuenta = 0,
  MP_Descripcion,
  MP_Banco,
  Banco,
  MP_Serie,
  MP_Comprobante,
  MP_Vencimiento,
  MP_Importe,
  MP_CLEARING,
  SocioNro,
  CuponNro,
  Cuotas,
  Autorizacion,
  Observaciones,
  AuxCuentaOrigen,
  AuxMedioDePago,
  Moneda,
  Cotizacion,
};
constexpr int kCantidad = 18;
// The name of a column ("MP_Cuenta" ...) and its caption in the grid ("Cpte" ...).
const char* Nombre(int columna);
const char* Titulo(int columna);
}  // namespace columna_pago

struct LineaPago {
  std::array<std::string, columna_pago::kCantidad> celdas;

  std::string& operator[](int columna) { return celdas.at(static_cast<size_t>(columna)); }
  const std::string& operator[](int columna) const {
    return celdas.at(static_cast<size_t>(columna));
  }
  // No payment means: MP_Cuenta blank.
  bool Vacia() const;
  // MP_Importe read the regional way (0 for a text that is no number).
  TipoImporte Importe() const;
  // The card surcharge included in the amount: the amount after an "@" at
  // the start of Observaciones; nothing when the remark has no "@".
  std::optional<TipoImporte> RecargoTarjeta() const;
  // AuxMedioDePago trimmed and in upper case.
  std::string Medio() const;
  // Whether both lines carry the same cheque: bank, series and number each
  // equal (trimmed, no case), and a number given.
  bool MismoCheque(const LineaPago& otra) const;
};

using LineasPago = std::vector<LineaPago>;

// Whether two cheques, given by their parts, are the same (as MismoCheque).
bool MismoCheque(std::string_view banco1, std::string_view serie1, std::string_view numero1,
                 std::string_view banco2, std::string_view serie2, std::string_view numero2);
