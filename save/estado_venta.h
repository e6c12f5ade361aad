// EstadoVenta: what the writers of the voucher save read of the sales screen
// at the moment of the save, taken as plain values: the header fields by the
// data field they are bound to, the check boxes, labels and boxes the writers
// look at, and the screen's working values (delivery data, advance invoice,
// currency, carrier, marks of the screen's start mode).
//
// The sales screen fills one when the operator saves; a program or a test
// without a screen fills it by hand. The writers change only the two values
// the save itself changes on the screen: FechaEntrega (a delivery date that
// is no date becomes the voucher date) and LugarEntrega (its apostrophes
// become blanks); the screen takes them back after the save.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

struct EstadoVenta {
  // Header text boxes by the data field they are bound to ("FECHA",
  // "CUENTA", "NOMBRE", "IdVendedor" ...), names compared without regard to
  // case.
  void FijaCampo(std::string_view campo, std::string texto);
  // The text of the header field bound to `campo`. A field the screen does
  // not have is an error of the writer that asks (ErrorEjecucion), as a
  // missing control was.
  const std::string& Campo(std::string_view campo) const;
  bool TieneCampo(std::string_view campo) const;

  // The stored type code of the type chosen on the screen ("FC" for "FC-A",
  // "RM" for "RM-T" ...).
  std::string TipoComprobante;

  // Controls.
  int ChkReparto = 0;              // "&Incluir en Reparto": 0 unticked, 1 ticked, 2 grey
  std::string txtReparto;          // trip of the delivery round (point of sale, number, letter)
  std::string lblDescVencimiento;  // due date shown beside the sale condition
  std::string lblTC;               // type of the voucher this one is applied to ("NCPE")
  bool ChkServiciosExentos = false, ChkInsumosExentos = false, ChkOtrosExentos = false;
  bool ImprimeActivo = false;     // the print toggle of the voucher type is pressed
  bool CmbMonedaVisible = false;  // the currency can be chosen (several currencies in use)

  // Working values of the screen.
  bool UsaNroReparto = false;       // setting "PideNroReparto" is "SI"
  int32_t IdRepartoCargado = 0;     // delivery round of the order loaded, 0 when none
  bool RemitoEnReparto = false;     // invoices a delivery note already in a delivery round
  std::string ChoferReparto;        // driver code of the delivery data
  std::string FechaEntrega;         // estimated delivery date as typed
  std::string LugarEntrega;         // delivery place: two lines of 100 characters
  bool EsFacturaAnticipo = false;   // advance invoice ("FC-A")
  bool EsRemitoTransporte = false;  // delivery note with transport ("RM-T")
  std::string IdFCAnticipo;         // advance invoice applied by this voucher
  std::string CodigoMoneda = "   1";
  std::string CuentaTransporte;     // carrier account of the customer, empty when none
  std::string UNegocioDestino;      // destination business unit
  bool CpteBloqueado = false;       // an order saved blocked (mark-up below the family's)
  bool DevolucionComodato = false;  // the screen returns lent goods
  bool EsModificacionRemito = false, EsModificacionPedido = false;
  double AlicIvaGeneral = 0;  // setting "PIVA" as the screen loaded it

  // What the save itself reads of the screen (save/grabacion_venta.h).
  std::string TextoTipo;              // the chosen entry of CmbTC: description, blanks, screen code
  int IndiceMoneda = 0;               // CmbMoneda's chosen entry (0: the local currency)
  bool EsCuentaYOrden = false;        // supplier-account mode ("Factura por Cuenta y Orden")
  std::string TPVCodigo;              // this point of sale's code with a central server, else ""
  bool PEnControladorFiscal = false;  // the voucher is printed on the fiscal printer
  bool LimiteCreditoSoloAviso = false;   // an exceeded credit limit only asks (setting "SI")
  bool FacturaNPPreparadas = false;      // invoicing an order clears its lines to invoice
  bool ProformaSinRegistracion = false;  // pro-forma vouchers get no accounting entry
  // The order the voucher was loaded from: some of its articles stay pending,
  // and the operator chose to finalise it.
  bool ArticulosPendientes = false, FinalizaPedido = false;
  bool EsCpteVinculado = false;  // the linked delivery note or invoice of a stored voucher
  // Electronic voucher: the type chosen is one, and the authority's point of
  // sale and number the screen proposed (the letter is the header's).
  bool EsElectronico = false;
  bool EsFacturaCredito = false;  // ...and a credit invoice (FCE), as its type says
  std::string PuntoVentaAfip, NumeroAfip;
  // The number in the header must be kept as it is (typed by the operator,
  // given by the fiscal printer or the authority); otherwise the save takes
  // the next free number of the talonario when it stores the voucher.
  bool NumeroFijo = false;
  std::string LblDestinoDefault;  // "Destino: Controlador Fiscal:..." when reports go nowhere

 private:
  struct MenorSinCaso {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::map<std::string, std::string, MenorSinCaso> campos_;
};
