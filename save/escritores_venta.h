// EscritoresVenta: the writers the voucher save calls while it composes its
// one batch: the voucher's header row in V_MV_CPTE with the advance invoice
// it applies and its trip links, the trip of a delivery note with transport,
// the checks before a save, the task lines, the balances per account and
// seller, the stock reservations, the delete script of a voucher being
// changed, the record of the electronic authorisation, the annulment of a
// stored voucher and the rounding line of an entry.
//
// A writer reads the sales screen's values (EstadoVenta), the voucher's last
// totalling (clsTotales) and, where it needs one, a detail grid as a table of
// cells (voucher/columnas_grilla.h), and appends its statements to the
// save's statement list. The list always ends with an empty entry: a
// statement is stored in that last entry and the list grows by one. Nothing
// is run except where a member says so; the save runs the list as one batch
// in its transaction. Every value reaches SQL text through DB_Dll::SQLValue.
//
// Errors. The writers have no error block of their own: a failure (a header
// field the screen lacks, a date that is no date, a grid cell that is no
// number, a database error of a look-up) throws ErrorEjecucion to the save's
// error block, whose retry calls the writer again from its start. Statements
// appended before the failure stay in the list, and the save, which then does
// not run it, starts the list again.
//
//   EscritoresVenta w(estado, totales);
//   std::string mensaje;
//   if (!w.ValidacionesPrevias(mensaje)) { ...show mensaje, stop... }
//   std::vector<std::string> lista{""};
//   w.ActualizaDetalleComprobante(lista, tc, id, condIva, condVta, apId, apTc, cotiza, true,
//   false); w.GeneraReservas(lista, tc, id, apTc, apId, articulos); w.Actualiza_Tareas(lista, tc,
//   id, servicios); bool movioSaldos = w.ActualizaAcumulador(lista, tc);
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tabla_celdas.h"
#include "platform/tipo_importe.h"
#include "save/estado_venta.h"

class clsTotales;

class EscritoresVenta {
 public:
  EscritoresVenta(EstadoVenta& estado, const clsTotales& totales)
      : estado_(estado), totales_(totales) {}

  // ---- Header row (escritores_venta_cabecera.cpp).

  // Appends the INSERT of the voucher's header row into V_MV_CPTE (an empty
  // entry before it); then the update that marks the advance invoice this
  // voucher applies as applied; the trip of a delivery note with transport;
  // and, when the voucher is applied to the trip typed in the delivery-round
  // box, the delete and insert of its link in MV_APLICACION. `SucNroLetra`
  // is the voucher's key (point of sale 4, number 8, letter 1),
  // `AP_SucNroLetra` and `AP_TC` those of the voucher it comes from (blank:
  // none), `Cotiza` the rate of its currency, `DescargaStock` whether it
  // moves stock and `EnComodato` whether the goods are lent. FechaEntrega
  // comes back as the voucher date when it held no date. `Importe`, when
  // given, is the row's amount in place of the voucher's total: the receipt
  // of a sale stores what was collected, which is less when paid in part.
  void ActualizaDetalleComprobante(std::vector<std::string>& ListaDeSentencias, std::string_view TC,
                                   std::string_view SucNroLetra, std::string_view CondIVA,
                                   std::string_view CondVta, std::string_view AP_SucNroLetra,
                                   std::string_view AP_TC, TipoImporte Cotiza, bool DescargaStock,
                                   bool EnComodato,
                                   std::optional<TipoImporte> Importe = std::nullopt);
  // The trip of a delivery note with transport ("RM"; any other type adds
  // nothing): the statements that take the trip's number, the trip row of
  // MV_VIAJES and the row of MV_APLICACION that ties the delivery note to
  // it, as one entry between two empty ones. Inside an open transaction the
  // number is taken there, so two terminals never get the same trip.
  void ActualizaViaje(std::vector<std::string>& ListaDeSentencias, std::string_view TC,
                      std::string_view SucNroLetra);

  // ---- Checks before a save and task lines (escritores_venta_tareas.cpp).

  // False, with the reason in `Mensaje`, when the default deposit or stock
  // motive every stock row needs is not configured or does not exist.
  [[nodiscard]] bool ValidacionesPrevias(std::string& Mensaje);
  // One row of V_MV_CPTETAREAS per line of the services grid (lines without
  // a task code are skipped). A number cell that is no number, or a negative
  // time, is an error.
  void Actualiza_Tareas(std::vector<std::string>& ListaDeSentencias, std::string_view TC,
                        std::string_view SucNroLetra, const TablaCeldas& Servicios);
  // The voucher's discount with VAT, from the totals.
  TipoImporte fnImpDtoConIVA() const;

  // ---- Balances per account and seller (escritores_venta_saldos.cpp).

  // With a central server (gSaldosDesdeCentral), the statements that move
  // the running balance of the voucher's account, and of its seller, by the
  // total with the book sign of the type, and down by what was collected.
  // The balances are in pesos (the credit check reads them so): a voucher in
  // another currency moves them by its amounts at its rate `cotizacion`,
  // each to the cent. True when it appended them (the annulment then moves
  // them back).
  bool ActualizaAcumulador(std::vector<std::string>& ListaDeSentencias, std::string_view TC,
                           TipoImporte cotizacion = TipoImporte(1));
  // A voucher's amount in pesos at its rate (1, or none, for pesos), to the
  // cent, as the running balances take it.
  [[nodiscard]] static TipoImporte EnPesos(TipoImporte importe, TipoImporte cotizacion);

  // ---- Stock reservations (escritores_venta_reservas.cpp).

  // A delivery note or invoice made from an order takes the order's
  // reservations over when it is in a delivery round, or releases them when
  // it is not; any other voucher in a delivery round not made from an order
  // reserves its article lines. `AP_TC` is fitted to 4. Lot lines reserve
  // per lot; a quantity that is no number is an error.
  void GeneraReservas(std::vector<std::string>& ListaDeSentencias, std::string_view TC,
                      std::string_view SucNroLetra, std::string_view AP_TC,
                      std::string_view AP_SucNroLetra, TablaCeldas& Articulos);

  // ---- Delete script, electronic record, annulment (escritores_venta_anulacion.cpp).

  // Puts in front of the composed batch `SqlTemp` the deletion of the
  // stored voucher's observations, task lines, article lines and header (and
  // of its stock rows when a delivery note is being changed).
  void SqlEliminaCpte(std::string& SqlTemp) const;
  // Runs the statements of the electronic authorisation record (the save
  // calls it before its COMMIT, so the record is part of the voucher's
  // transaction). True when they ran or there were none. A failure is told
  // to the operator with the database's description and gives false; the
  // save then rolls back. Outside a transaction the failure is also recorded
  // in AUX_ERR. `SqleFC` is emptied after a run.
  [[nodiscard]] bool GrabaElectronica(std::string& SqleFC);
  // Annuls a stored voucher whose fiscal printing failed, in one
  // transaction: the header marked annulled, its entry lines set to 0, its
  // applications and those made to it deleted, its stock rows annulled, the
  // bonds and mutual-aid items it settled freed, a pending credit note it
  // settled reopened; and what its save moved is moved back: the trip it
  // created, its reservations (returned to the order it took them from) and,
  // with `RevierteSaldos` (ActualizaAcumulador appended statements), the
  // balances. `ConElComprobante` are the statements of what falls with the
  // voucher (the collection voucher of its sale, the source voucher it
  // finalised), run after its own in the same transaction. True when the
  // whole annulment was stored; otherwise nothing of it was (the script
  // runner told the operator and recorded it).
  // The statement that makes pending again every origin a stored voucher
  // finished: the delivery notes, order or quotation it applies (all the
  // notes of an invoice of several) and the origin its header names (a
  // delivery note a credit note returned). Run before the voucher's
  // applications and header go.
  static std::string SqlReabreOrigenes(std::string_view TC, std::string_view SucNroLetra);
  [[nodiscard]] bool AnulaComprobanteGrabado(std::string_view TC, std::string_view SucNroLetra,
                                             bool RevierteSaldos,
                                             const std::vector<std::string>& ConElComprobante = {});
  // The statement that annuls the entry rows `Donde` selects (" WHERE ..."):
  // their amounts and VAT-book columns zeroed, the header name
  // "Anulado ** <Nombre>" (50 characters at most) and the detail telling
  // `Importe`. The annulment of a voucher and of the collection of a voucher
  // the fiscal printer refused use it.
  static std::string SqlAnulaAsiento(std::string_view Nombre, TipoImporte Importe,
                                     std::string_view Donde);

  // ---- Rounding line (escritores_venta_redondeo.cpp).

  // When an entry's debit and credit totals differ: true, with the account
  // (setting "CompraCuentaRedondeo", else "CuentaDesCuentosOtorgados"), the
  // amount of the difference and the side of the smaller total, so that the
  // entry balances once the line is added; `InvierteLados` (credit notes)
  // swaps the side. False, with the out values untouched, when they agree.
  static bool CalculaAjusteRedondeo(TipoImporte TotalDebe, TipoImporte TotalHaber,
                                    std::string& CuentaRedondeo, TipoImporte& ImporteRedondeo,
                                    std::string& LadoRedondeo, bool InvierteLados);

 private:
  // The statements that move the balance of account `C` (and seller `S`
  // when not empty) by `V`.
  static void Acumula(std::vector<std::string>& lista, const std::string& C, const std::string& S,
                      TipoImporte V);

  EstadoVenta& estado_;
  const clsTotales& totales_;
};
