// TbrCargaCpte: the load toolbar of the sales screen. Its six buttons fill
// the voucher being typed from a pending voucher:
//   1 (F12) quotations, 2 (F7) finished work orders, 3 (F8) delivery notes
//   (one, or several consolidated), 4 (F9) orders, 5 the customer's unbilled
//   bond cheque books (the pending credit notes on an invoice on behalf of a
//   third party), 6 the customer's unbilled mutual-aid items.
// The chosen voucher is checked (annulled, not approved, a delivery note of
// the wrong sign, an order not prepared while preparations are required, an
// order in another currency), copied into the three grids through the one
// loader of stored vouchers, and completed: order quantities still to
// invoice and prepared lots and series, the header from the origin, the
// applied-voucher boxes, the locks of header and detail.
//
// A press is whole or absent for the screen: a refused choice, a cancelled
// picker or a failing load leave the screen exactly as it was before the
// button was pressed, and the command bar is on again however the press
// ends. A failing statement goes to the data layer's error box under
// "TbarCargaCpte": retry runs the press again from a clean screen.
//
// The choices the operator makes (the voucher picker, the multi-choice
// look-up, the bond cheque-book look-up) go through ElectoresCarga, so
// tests script them; the program wires the real windows.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "session/contexto.h"

class FrmMvTrakos;
struct Comprobante;

struct ElectoresCarga {
  // The voucher picker for a type or view ("RM/PENDIENTES", "NCPE",
  // "FC/ANTICIPOS"...) with an extra condition: the chosen voucher's key
  // (empty when the operator closed it) and its complement.
  std::function<void(const std::string& tipo, const std::string& filtro, std::string& respuesta,
                     std::string& complemento)>
      Comprobante;
  // A look-up with check boxes over a statement or table `sql`, with the
  // condition `donde`: the values of column `campo` of the ticked rows,
  // nothing when the operator cancelled.
  std::function<std::optional<std::vector<std::string>>(
      const std::string& sql, const std::string& campo, const std::string& donde)>
      Varios;
  // The bond cheque books pending billing of `cuenta`: the chosen numbers
  // joined by ",", empty when none.
  std::function<std::string(const std::string& cuenta)> Chequeras;
};

class TbrCargaCpte {
 public:
  TbrCargaCpte(const Contexto& contexto, const Servicios& servicios, FrmMvTrakos& pantalla,
               ElectoresCarga electores);

  // The press of button `Index` (1 to 6).
  void ButtonClick(int Index);

  // The delivery note named by the applied-voucher boxes goes by a
  // delivery round (IdReparto -1 or -2).
  bool RepartoPorRemito();
  // An ordinary invoice's customer with advance invoices not yet applied:
  // the operator is told and may pick one, which the save applies.
  void ConsultaFCAnticipos(const std::string& cliente);

 private:
  // A press that ends early: its text (when not empty) is told and the
  // screen is put back as it was.
  class Rechazo : public std::runtime_error {
   public:
    Rechazo(const std::string& texto, int botones, std::string titulo)
        : std::runtime_error(texto), botones_(botones), titulo_(std::move(titulo)) {}
    int botones_;
    std::string titulo_;
  };
  // Several open delivery notes of the customer ticked in one look-up and
  // loaded consolidated (equal lines merged), with their key-list rows for
  // the save. All or nothing: a note that cannot be loaded leaves the
  // screen as it was. `Filtro`: extra condition on V_MV_CPTE.
  void CargaRemitosSelectiva(const std::string& Filtro);
  // The customer's unbilled mutual-aid items ticked in a look-up become
  // other-concept rows, stamped with the invoice by the save.
  void CargaMutualesAFacturar();
  void Evento(int Index);
  void Bonos();
  void NotaCreditoPendiente(const std::string& IdComprobante);
  void CompletaCantidadesAFacturar(const std::string& TC, const std::string& IdComprobante);
  // The order's lines that replaced another article are entered again
  // through the line editor, so the article's data of today is read.
  void ReingresaSustitutos(Comprobante pedido);
  void CargaLotesSeriesPreparacion(const std::string& TC, const std::string& IdComprobante);
  void Refusa(const std::string& texto, int botones, const std::string& titulo);

  const Contexto& ctx_;
  const Servicios& srv_;
  FrmMvTrakos& f_;
  ElectoresCarga el_;
};

// The credit note for received bonds (start mode "NCBONOS"): the final
// consumer's credit note, one other-concept row per ticked reception date
// and credit account, each stamped by the note's own save. Cancelling the
// date look-up ends the screen.
void CargaNotaCreditoBonos(FrmMvTrakos& f, const Contexto& contexto, const Servicios& servicios,
                           const ElectoresCarga& electores);
