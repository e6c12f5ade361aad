// GrabacionVenta: the save of one sales voucher (the sales screen's
// ActualizarDatos): from the voucher as the screen holds it to the stored,
// authorised and printed voucher.
//
// Input, as plain values: the screen's snapshot (EstadoVenta), the totals as
// the last totalling left them (clsTotales), the three detail grids as tables
// of cells (voucher/columnas_grilla.h) and the payment lines accepted on the
// totals screen (voucher/lineas_pago.h). The save runs in phases:
//
//   preparing   (nothing written)  the number is not 0; credit check with its
//               audit row; the checks before a save; header values, currency
//               and period; the voucher-type rules (moves stock, gets an entry,
//               enters the VAT book); lines of quantity 0 emptied; the question
//               of debits above what was collected;
//   building    (transaction open) the voucher's number taken from its number
//               range (kept as typed when the screen fixed it), then the
//               statement list in the order the server runs it: header row and
//               the order it closes, reservations, article lines, task lines,
//               observations, action row, stock rows, applications, sales
//               entry with its cost of goods, collection voucher with its
//               payment rows, mutual-aid items, the entry checks (balance,
//               cost centres, bank reconciliation) and the account balances;
//   running     the statements as one batch in the same transaction; for an
//               electronic voucher the tax authority's authorisation, asked
//               while the transaction is open and recorded inside it; the
//               COMMIT, whose outcome is checked;
//   committed   the in-progress row of the action trail closed, the fiscal
//               printing with the adjustment of the stored entry or the
//               annulment after a fiscal error, the printing of voucher and
//               receipt.
//
// Numbers (the voucher's, the collection voucher's, entry numbers) are taken
// inside the transaction that stores them, so a rollback gives them back
// and two terminals never take one twice. What one phase hands the next (the
// key taken, the entry numbers, the collection voucher, the statements)
// passes as values, not through module variables.
//
// Failures. A check that stops the save rolls back, then shows its message
// ("Atención!!!"): nothing of the voucher is stored. A failed batch is rolled
// back and logged in AUX_ERR twice, and a taken number (native error 2627)
// is reported as NumeroDuplicado for the command to renumber; a refused or
// failed authorisation, a failed COMMIT and an error thrown while the
// transaction is open roll back too, and the operator is told. An approval
// whose record could not be committed keeps its CAE and due date in AUX_ERR
// and in the error log. The screen's state is changed only through the
// result, after the outcome is known.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/tabla_celdas.h"
#include "platform/tipo_importe.h"
#include "save/asiento_grabacion.h"
#include "save/cotizacion_asiento.h"
#include "save/estado_venta.h"
#include "voucher/lineas_comprobante.h"
#include "voucher/lineas_pago.h"
#include "voucher/vida_comprobante.h"

class clsTotales;
class ClsCmnCptes;
class TransaccionGrabacion;

// What a credit check compared: in, the balances to compare in place of
// those the screen keeps or reads (the save's own read inside its
// transaction); out, the limits in force (0: none) and the balances it
// compared them with.
struct ChequeoCredito {
  std::optional<TipoImporte> SaldoGeneral, SaldoVendedor;  // in
  TipoImporte Limite, LimiteVendedor;                      // out
  TipoImporte UsadoGeneral, UsadoVendedor;                 // out
};

// Services of the folders above the save and of the program; each empty one
// takes the default named.
struct ServiciosGrabacion {
  // The screen's credit check of the customer account; true refuses the
  // voucher, also with the password setting (the check asks for the
  // supervisor's authorisation itself). The check tells what it compared in
  // `Chequeo`, and compares the balances given there when the save read
  // them again. Default: never exceeded.
  std::function<bool(const std::string& Cuenta, ChequeoCredito& Chequeo)> CreditoExcedido;
  // The cost-centre distribution of the entry rows: the statements of its
  // MV_ASIENTOSCCOSTO rows ("" when no account is distributed), nothing when
  // the operator cancelled it. Default: no distribution.
  std::function<std::optional<std::string>(const std::vector<FilaAsiento>&)> CentrosCosto;
  // Prints the stored voucher on the fiscal printer: the save fills the
  // voucher's key, the amounts by means of payment, the discount and the
  // voucher applied, and reads back Error and CpteAsociado. Default: this
  // computer's fiscal printer (Rt_PrnFiscalH::ImprimeComprobanteFiscal).
  std::function<void(PedidoImpresionFiscal& Pedido, clsTotales& Totales)> ImprimeFiscal;
  // Shows how the save goes on after the commit ("IMPRIMIENDO EN FISCAL..",
  // "FINALIZANDO GRABACION.."), letting the screen paint it. Default: shown
  // nowhere.
  std::function<void(const std::string& Texto)> MuestraEstado;
  // Prints the stored voucher through reports, and the collection's receipt
  // (type, key, copies per page, items). Default: the printing module's.
  std::function<void(const std::string& TC, const std::string& Clave)> ImprimeComprobante;
  std::function<void(const std::string& TC, const std::string& Clave, int32_t Copias,
                     int32_t Items)>
      ImprimeRecibo;
  // Called inside the transaction right before the voucher's number is
  // taken, and right before the batch is sent (tests arm their faults there).
  std::function<void()> AntesDeNumerar;
  std::function<void()> AntesDelLote;
};

struct ResultadoGrabacion {
  bool HayError = false;                // the voucher is not stored (or was annulled)
  bool NumeroDuplicado = false;         // the number was taken: renumber and save again
  bool Guardado = false;                // the batch was committed
  bool Anulado = false;                 // committed, then annulled after a fiscal error
  std::string TC;                       // the stored type (the screen's FNTC)
  std::string Sucursal, Numero, Letra;  // the key stored (the number may be a new one)
  std::string ClaveCobranza;            // the collection voucher's key, "" when none
  std::string TipoCobranza;             // "CBCT" or "CBFP"
  // Where the voucher stands after the save: saved, authorised, fiscally
  // printed or adjusted, left unprinted by the fiscal printer, annulled after
  // that. It says what the flags above say (Vida.Guardado() exactly when
  // Guardado and not HayError); the sales screen decides on it.
  VidaComprobante Vida;
  std::string Clave() const { return Sucursal + Numero + Letra; }
};

// A credit note of an invoice kept in a currency other than the local one
// ("1") is refused on a terminal that keeps one currency: it would be
// stored in pesos at the invoice's foreign figures. The refusal names the
// invoice (`claveFactura`, its point of sale, number and letter) and its
// currency (`moneda`, the invoice's currency code, its name read in `db`);
// empty when the note may be made.
class DB_Dll;
[[nodiscard]] std::string NotaEnOtraMonedaRechazada(DB_Dll& db, const std::string& claveFactura,
                                                    const std::string& moneda, bool variasMonedas);

class GrabacionVenta {
 public:
  GrabacionVenta(EstadoVenta& Estado, clsTotales& Totales, TablaCeldas& Servicios,
                 TablaCeldas& Articulos, TablaCeldas& Otros, LineasPago Pagos,
                 ServiciosGrabacion Hooks = {});
  ~GrabacionVenta();
  GrabacionVenta(const GrabacionVenta&) = delete;
  GrabacionVenta& operator=(const GrabacionVenta&) = delete;

  // Saves the voucher. Needs gDB() open. Every message goes through the
  // prompter. The screen takes back the key, the delivery data and the
  // emptied lines of quantity 0 from the snapshot and the grids.
  ResultadoGrabacion ActualizarDatos();

  // What the last run composed: the statement list, the batch as sent
  // (without the transaction's own statements) and the entry rows.
  const std::vector<std::string>& Sentencias() const { return lista_; }
  const std::string& Lote() const { return lote_; }
  const std::vector<FilaAsiento>& FilasAsiento() const { return filas_; }

  // The tolerance of an entry's balance: a difference up to it is taken by
  // the rounding row, a larger one refuses the save.
  static TipoImporte ToleranciaBalance() { return TipoImporte::FromRaw(2000); }

 private:
  // Working values fixed while preparing (phases 1 to 9).
  struct Valores {
    std::string tcPantalla;  // the type as the screen gives it ("FC")
    std::string tc;          // the same fitted to 4
    std::string clave;       // point of sale, number, letter
    std::string claveAplicada, tcOrigen, condIva, cuenta, condVenta, motivo, motivoDescripcion;
    std::string fecha;
    TipoImporte cotizacion = TipoImporte(1);
    std::string codigoMoneda = "   1";
    bool descargaStock = true, registraAsiento = false, registraLibro = true;
    bool creditoAuditado =
        false;  // an exceeded credit accepted: its audit row goes with the voucher
    bool chequeaCredito = false;  // the credit check ran: the save reads the balances again
    ChequeoCredito credito;       // what the last credit check compared
  };
  // The collection voucher of a paid sale, as its routine leaves it.
  struct Cobranza {
    std::string Tipo, Clave, TipoEquivalente, TipoReg;
    std::string LadoCliente = "H";  // the customer's side in its entry: "D" on a refund
    int32_t NroAsiento = 0;
    int16_t Secuencia = 0;
    TipoImporte Efectivo, Vuelto, Cheques, Tarjetas;
  };
  // The sales entry as its routine leaves it.
  struct AsientoVenta {
    std::string TipoEquivalente, TipoReg;
    int32_t NroAsiento = 0;
  };
  class Numerador;

  // Phases (see the top). Each throws AbortoGrabacion (grabacion_venta_p.h)
  // to stop the save with a message, ErrorEjecucion on a run-time error.
  bool Prepara(Valores& v);  // preparacion.cpp
  // The credit check of the save, with the balances given (none: those the
  // screen keeps): false, told, when the voucher is refused; an exceeded
  // limit accepted with the notice only marks the audit row.
  [[nodiscard]] bool ChequeaCredito(Valores& v, ChequeoCredito chequeo);  // preparacion.cpp
  // Inside the transaction, before any number is taken: the customer's
  // balances read again; set when they pass a limit the last check did not
  // compare them with (another terminal stored a sale meanwhile).
  std::optional<ChequeoCredito> SaldosExcedidosEnTransaccion(const Valores& v);  // preparacion.cpp
  void ReglasTipo(Valores& v);                                                   // preparacion.cpp
  // A credit note of a stored invoice: false, told, when it returns an
  // article the invoice does not hold or more than is left to credit.
  [[nodiscard]] bool NotaDentroDeLaFactura(const Valores& v);  // preparacion.cpp
  // A credit note of a stored invoice takes the invoice's currency and rate;
  // false, told, when the invoice is in another currency and the terminal
  // keeps one.
  [[nodiscard]] bool MonedaDeLaFacturaAplicada(Valores& v);  // preparacion.cpp
  // A refunded credit note of an invoice still open pays back only what
  // exceeds that open balance: true when the refund was cut.
  bool DevolucionSobreLoAbierto(const Valores& v);  // preparacion.cpp
  void PreguntaDebitos();                           // cobranza.cpp
  void TomaNumero(Valores& v);                      // grabacion_venta.cpp
  void Compone(Valores& v, Numerador& numerador);   // grabacion_venta.cpp
  void Cabecera(const Valores& v, std::string_view tc, std::string_view clave,
                TipoImporte cotizacion, bool cierraPedido,
                std::optional<TipoImporte> importe = std::nullopt);  // grabacion_venta.cpp
  void LineasArticulos(const Valores& v);                            // lineas.cpp
  void Observaciones(const Valores& v);                              // lineas.cpp
  void AccionComprobante(const Valores& v);                          // lineas.cpp
  void MovimientoStock(const Valores& v);                            // lineas.cpp
  void Aplicaciones(const Valores& v);                               // lineas.cpp
  // The delivery notes an invoice is made from, and its lines less what
  // their own stock rows already took out (nothing when no line changes).
  std::vector<std::string> RemitosDeLaFactura(const Valores& v) const;  // lineas.cpp
  std::optional<LineasComprobante> LineasSinLoMovidoPorRemitos(
      const Valores& v) const;  // lineas.cpp
  // The net of the card-surcharge line among the other concepts.
  TipoImporte RecargoTarjetaSinIva() const;  // lineas.cpp
  static std::string CierraOrigenTomado(
      const std::string& tipo, const std::string& clave,
      std::initializer_list<const char*> tomadoPor);  // lineas.cpp
  // The amount a voucher made from an invoice may apply to it.
  TipoImporte TopeAplicacionFactura(const Valores& v, TipoImporte importe,
                                    bool enNeto) const;  // lineas.cpp
  // The invoice of the same currency and rate a credit note `v` applies to,
  // with its open pesos now; nothing for any other voucher.
  std::optional<NotaAFacturaEnMoneda> NotaAFactura(const Valores& v) const;  // asiento.cpp
  // What is still open of a stored voucher (nothing when it is not stored);
  // `enNeto` gives it as the net of this voucher that would apply it; all
  // in this voucher's currency.
  std::optional<TipoImporte> SaldoAbierto(const Valores& v, std::string_view tc,
                                          const std::string& clave,
                                          bool enNeto) const;  // lineas.cpp
  void BonosYNotasPendientes(const Valores& v);                // lineas.cpp
  AsientoVenta ComponeAsientoVenta(const Valores& v, std::vector<std::string>& lista,
                                   Numerador* numerador, int32_t numeroFijo,
                                   bool reconstruye);  // asiento.cpp
  std::vector<std::pair<std::string, TipoImporte>> CuentasVentas(const Valores& v,
                                                                 std::string_view motivo,
                                                                 bool anticipo);  // asiento.cpp
  Cobranza ComponeCobranza(const Valores& v, Numerador& numerador,
                           const AsientoVenta& venta);  // cobranza.cpp
  // The voucher has a collection voucher: payments with at least one line.
  bool ConPagos() const;  // cobranza.cpp
  // What the collection voucher applies (or, for a credit note, what the
  // note applies to its refund): the collected amount up to the total; 0
  // without payments.
  TipoImporte AplicadoPorCobranza() const;                                   // cobranza.cpp
  void ControlesFinales(const Valores& v);                                   // grabacion_venta.cpp
  bool Ejecuta(Valores& v, TransaccionGrabacion& t);                         // grabacion_venta.cpp
  std::string QuienGraboLaClave(const Valores& v) const;                     // grabacion_venta.cpp
  bool PreguntaRenumerar(const Valores& v, const std::string& quien) const;  // grabacion_venta.cpp
  void DespuesDelCommit(const Valores& v);                                   // despues.cpp
  void ImpresionFiscal(const Valores& v);                                    // despues.cpp
  // The rest a credit note leaves of its invoice within the rounding its
  // last note was allowed, written off on the rounding account (despues.cpp).
  void CierraRestoDeLaFactura(const Valores& v);
  // The application rows of a credit note to invoices, each with what it
  // credits (its net at the note's share of VAT).
  std::vector<std::pair<int64_t, TipoImporte>> AcreditadoPorNota(const Valores& v) const;
  void AnulaPorErrorFiscal(const Valores& v);  // despues.cpp
  void Impresion(const Valores& v);            // despues.cpp

  // A voucher whose lines go both ways (cambio.cpp): false, told, when it
  // cannot be stored; no stock for a credit note of a delivery note that
  // already moved it.
  bool ReglasCambio(Valores& v);
  // On the fiscal printer: false, told, when a returned line has no goods
  // of its VAT rate on the voucher (cambio.cpp).
  [[nodiscard]] bool DevolucionesConMercaderia();

  // The values every entry row of this save shares.
  ContextoAsientos ContextoDe(const Valores& v) const;
  // Adds an entry's rows to the rows the checks read.
  void GuardaFilas(const AsientoGrabacion& a);

  EstadoVenta& estado_;
  clsTotales& totales_;
  TablaCeldas& servicios_;
  TablaCeldas& articulos_;
  TablaCeldas& otros_;
  LineasPago pagos_;
  ServiciosGrabacion hooks_;

  // The run's outcome and what it composed.
  ResultadoGrabacion resultado_;
  std::vector<std::string> lista_;
  std::string lote_;
  std::string centrosCosto_;
  std::vector<FilaAsiento> filas_;
  std::vector<std::string> asientosStock_;  // entries composed by the stock writer
  ContextoAsientos contexto_;
  std::optional<AsientoVenta> asientoVenta_;
  std::optional<Cobranza> cobranza_;
  bool movioSaldos_ = false;
  // The voucher was adjusted to the fiscal printer's totals: its entry is
  // rebuilt on the printer's net.
  bool netoAlImpreso_ = false;
  // A voucher in another currency the fiscal printer charged in pesos apart
  // from its amounts at the rate: its entry in pesos is rebuilt on these.
  std::optional<PedidoImpresionFiscal::Impreso> impresoEnPesos_;
  // A credit note in its invoice's currency at its rate: the invoice and
  // its open pesos before the note, read once when its entry is first
  // composed (see cotizacion_asiento.h).
  std::optional<NotaAFacturaEnMoneda> notaAFactura_;
  std::unique_ptr<ClsCmnCptes> stock_;
};
