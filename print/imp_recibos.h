// IMP_Recibos: the print data of a receipt ("CB", "CBCT", "CBFP") or of a
// payment voucher ("PG", "PGFP", "OPG"), and its print run.
//
// A printed receipt is a two-sided list. Each row of the user's print work
// rows (AUX_MV_CPTE) pairs one applied voucher (left: date, voucher, amount
// applied, its total, its open balance) with one payment means (right: cash,
// cheque or bank document, card, with its amount). After the paired rows
// come the other vouchers printed under the same print key (credit notes,
// other receipts), then blank filler rows up to the rows of one copy, then
// the further copies (TIPO 2, 3...). The report formulas carry the totals,
// the withholdings, the discounts, the amount paid in words and the concept.
//
// Where the rows come from:
//   applied vouchers  MV_APLICACION rows whose print key (TC_PRINT,
//                     IDCOMPROBANTE_PRINT) is the printed voucher, grouped
//                     per account and applied voucher; date and total from
//                     V_MV_CPTE (C_MV_CPTE for a purchases type), else from
//                     the applied voucher's entry; the balance from the view
//                     VE_SALDOAPLICACION ("0" without a row). An applied
//                     voucher found nowhere, or a Null balance, is shown in
//                     the error box of GeneraAuxiliarRecibo_PagoCobranza:
//                     retry looks again, ignore prints the row without that
//                     figure, any other answer ends the run (nothing printed);
//   payment means     the printed voucher's entry lines (MV_ASIENTOS): a
//                     withholding line ("RI", "RG", "RB", "RO") or a discount
//                     line feeds its total and prints nothing; a cash, cheque,
//                     bank or card line prints; any other line (the
//                     customer's) is passed over.
// An amount counts with the side of its line: on a receipt a debit is money
// received and a credit (the change handed back) is money given back, so the
// paid total and the amounts printed add up to what was really paid; on a
// payment voucher the other way round.
//
// The rows of one run are written in one transaction of their own: the
// user's earlier rows are removed and the new ones stored whole, or, when
// the database refuses any statement, nothing changes and the run fails.
// The count of rows and the copies read only this user's rows of copy 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/resultado.h"
#include "session/contexto.h"

class IMP_Recibos {
 public:
  explicit IMP_Recibos(const Contexto& ctx);

  // Rewrites this user's print work rows with the rows of the voucher `TC`
  // (point of sale, number, letter); `Cuenta` restricts the rows to one
  // account (empty: all). `Formulas` gets elements 1 to 11 (element 0 is
  // kept; the list is left as it was for a voucher with neither
  // applications nor entry lines). `CopiasPorPagina` copies of the list;
  // `ItemsPorCopia` rows per copy (-1: no fillers). A failure leaves the
  // work rows and `Formulas` as they were and names the routine.
  Resultado GeneraAuxiliarRecibo_PagoCobranza(std::string_view TC, std::string_view Sucursal,
                                              std::string_view Numero, std::string_view Letra,
                                              std::string_view Cuenta,
                                              std::vector<std::string>& Formulas,
                                              int32_t CopiasPorPagina, int32_t ItemsPorCopia);

  // The account `Codigo` when it is a withholding account of the kind
  // (VAT "RI", income tax "RG", gross income "RB", other "RO"), else "".
  // An empty code gives "" without reading. Throws ErrorEjecucion.
  std::string FiltraCuentaRetIVA(std::string_view Codigo) const;
  std::string FiltraCuentaRetGanancias(std::string_view Codigo) const;
  std::string FiltraCuentaRetIIBB(std::string_view Codigo) const;
  std::string FiltraCuentaRetOtras(std::string_view Codigo) const;

  // The look-up command's hook of article classes: does nothing.
  static void ConsultaDeRubroTipoProveedorArticulos(std::string_view, std::string_view) {}

 private:
  class Corrida;
  std::string Filtra(std::string_view Codigo, const char* medio) const;
  const Contexto& ctx_;
};

// The receipt print run: prepares the rows of the voucher `TC` / `Clave`
// (13 characters) and prints them with the voucher type's receipt form
// through the report engine (ModGlobalImpresion::ImprimirComprobante).
// When the preparation fails the operator is told through the prompter
// ("Aviso al operador") and nothing is printed.
Resultado ImprimeRecibo(const Contexto& ctx, const Servicios& servicios, std::string_view TC,
                        std::string_view Clave, int32_t CopiasPorPagina, int32_t ItemsPorCopia,
                        std::string_view Cuenta = {});
