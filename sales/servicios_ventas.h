// ServiciosVentas: what the sales screen asks of modules that are wired to
// it from outside (the fiscal printer, the card issuers on the central
// server, the counter commands, the loads from pending and stored vouchers).
//
// Each member is a function the screen calls; an empty one means "not
// configured here", with the behaviour written beside it, so the screen
// works on its own and a module wires its real call when it lands
// (FrmMvTrakos::Servicios). None of them may throw out of the screen's
// error blocks except as ErrorEjecucion.
#pragma once

#include <functional>
#include <string>

#include "voucher/eleccion_comprobante.h"

class FrmMvTrakos;

struct ServiciosVentas {
  // ---- Fiscal printer.
  // Whether a fiscal printer is configured for this computer ("Printers.Fis").
  // Empty: none.
  std::function<bool()> LeeImpresoraFiscal;
  // Sets the printer up; true when the set-up failed and the operator did
  // not retry. Empty: it never fails.
  std::function<bool()> AsignarCom;
  // Ends the printer's work before a restart. Empty: nothing.
  std::function<void()> FinalizaControladorFiscal;
  // The next fiscal number of a type and letter; sets `puntoVenta` to the
  // point of sale the printer reports. Empty: `puntoVenta` unchanged.
  std::function<void(const std::string& tc, const std::string& letra, std::string& puntoVenta,
                     std::string& numero)>
      ObtieneNumeroFiscalHasar;
  // Whether the last call to the fiscal printer failed (gErrorImpresoraFiscal).
  // Empty: never.
  std::function<bool()> ErrorImpresoraFiscal;
  // The fiscal printer's date, "yymmdd"; "" when it does not answer. Empty: "".
  std::function<std::string()> FechaControladorFiscal;
  // Whether the printer can print a voucher of the type and letter; when
  // not, `mensaje` says why. Empty: every type and letter.
  std::function<bool(const std::string& tc, const std::string& letra, std::string& mensaje)>
      ComprobanteFiscalSoportado;

  // ---- Card issuers on the central server. Empty: nothing is moved.
  std::function<void()> DescargaTarjetasEmisores;
  std::function<void()> SubeTarjetasEmisores;

  // ---- Counter commands of the picture buttons and menu. Empty: the
  // operator is told that the command is not available on this terminal.
  std::function<void(FrmMvTrakos&)> CobranzaCuentaCorriente;  // Ctrl+U
  std::function<void(FrmMvTrakos&)> TransferenciasParciales;  // Ctrl+G
  std::function<void(FrmMvTrakos&)> CierreControladorFiscal;  // Ctrl+Z
  std::function<void(FrmMvTrakos&)> AbrirCajon;               // Ctrl+J
  std::function<void(FrmMvTrakos&)> LeerBalanza;              // F11 menu entry
  std::function<void(FrmMvTrakos&)> ArqueoCaja;               // Ctrl+K, the till count
  std::function<void(FrmMvTrakos&)> ConsultaSaldosCaja;       // Ctrl+S, the till's balances
  std::function<void(FrmMvTrakos&)> RecepcionManual;          // Ctrl+R, master data by hand

  // ---- Loads. Empty: the operator is told the load is not available.
  // Load-from-pending toolbar button 1-6 (quotations, work orders, delivery
  // notes, orders, bonds, mutual-aid items).
  std::function<void(FrmMvTrakos&, int boton)> CargaDesdePendientes;
  // The credit note for received bonds (start mode "NCBONOS").
  std::function<void(FrmMvTrakos&)> CargaNotaCreditoBonos;
  // An ordinary invoice's customer was accepted: offers the customer's
  // advance invoices not yet applied. Empty: none is offered.
  std::function<void(FrmMvTrakos&, const std::string& cuenta)> ConsultaFCAnticipos;
  // Recomputes the consignment commission line of an invoice on behalf of a
  // supplier ("Factura por Cuenta y Orden") before it is totalled.
  std::function<void(FrmMvTrakos&)> RecalculaComisionConsignacion;
  // Loads the stored voucher `tc` + `idComprobante` (13 characters) with
  // complement "0" into the three grids; true when it was found.
  std::function<bool(FrmMvTrakos&, const std::string& tc, const std::string& idComprobante)>
      AsignarDatosComprobante;
  // The voucher picker of a type or view name (loaders/consulta_comprobantes.h),
  // narrowed by `filtro`, SQL whose values the caller quoted. Empty: nothing
  // is chosen.
  std::function<EleccionComprobante(const std::string& tc, const std::string& filtro)>
      ConsultaComprobante;
};
