// Rt_PrnFiscalH: the routines around this computer's fiscal printer.
//
// One class of static members over several files by topic:
//   rt_prn_fiscal_h_control.cpp   the control and its host, set-up (AsignarCom),
//                                 date, paper prompt, cancel, restart wait,
//                                 drawer, end, utilities window;
//   rt_prn_fiscal_h_numeros.cpp   next fiscal number and point of sale, ticket
//                                 limits, the printer's number and text forms,
//                                 the check of a voucher type and letter;
//   impresion_fiscal*.cpp         printing a stored voucher (ImprimeComprobanteFiscal).
//
// Who calls what:
//   - the sales screen at start-up, when ModGlobal::LeeImpresoraFiscal found a
//     printer: AsignarCom, then gErrorImpresoraFiscal: not 0 means the screen
//     works without the fiscal printer and says so; before restarting the
//     program: FinalizaControladorFiscal; "REPORTE": MuestraUtilidadesFiscales;
//     "Abrir Cajon" and the acceptance of the totals screen: AbreCajonFiscal;
//   - the fiscal check of the voucher type (field validation): ComprobanteFiscalSoportado
//     first, then ObtieneNumeroFiscalHasar and gErrorImpresoraFiscal: 0 means
//     the out values are the voucher's point of sale (4 digits) and number
//     (8 digits); any other value means no number (ask to retry or refuse);
//     FechaControladorFiscal gives the printer's date ("" when it does not answer);
//   - the save command: ImporteMaximoTicket for "TK", "TKFC" and "NC";
//   - the voucher save, after its commit: ImprimeComprobanteFiscal for the
//     stored voucher; Error true means the voucher was not printed (the save
//     annuls it); the marker "AJUSTARIMPORTES" (ImportesAjustados) with Error
//     false means the stored amounts and the totals object now hold the
//     printer's figures and the accounting entry is to be rebuilt from them.
//
// Errors: the routines show the utility library's error box under their own
// names ("AsignarCom", "OBTENER NUMERO FISCAL HASSAR", "IMPRIMIRCPTEFISCAL")
// with retry and cancel only; nothing throws out of a routine.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "fiscal/impresora_fiscal.h"
#include "platform/tipo_importe.h"

class clsTotales;
class PRNFiscal;

// The last error state of the fiscal printer: 0 none; -1 the set-up or a
// number request failed; any other value, the code last reported by the
// control's error event. 0 when the program starts.
extern int32_t gErrorImpresoraFiscal;

// What the voucher save asks the printing of (one voucher, a range or a list
// of stored vouchers of one type), and what it reads back.
struct PedidoImpresionFiscal {
  std::string TC;  // fitted to four characters and written back
  std::string Sucursal, Numero, Letra;
  std::string Complemento = "0";  // lowest IdComplemento (a number)
  std::string SucursalHasta, NumeroHasta, LetraHasta, ComplementoHasta;
  std::string ListaID;             // "12,15,20": ID values of V_MV_CPTE
  std::string ListaIdComprobante;  // "'000100000012A','000100000013A'"
  TipoImporte ImporteEfectivo, ImporteCheques, ImporteTarjeta, ImporteDescuento;
  // The voucher a credit note or delivery note applies to (point of sale,
  // number and letter joined); comes back "AJUSTARIMPORTES" after an
  // adjustment, "" when the printer's total equalled the stored one.
  std::string CpteAsociado;
  std::string CpteAsociadoNC;  // the document a credit note refers to, when another
  // How far the printer's running total may stand from the stored total
  // before the payments: within it (the cents of the printer's rounding item
  // by item) the adjustment brings the stored voucher to the printed one;
  // beyond it the printer would charge another voucher, so its document is
  // cancelled and the run ends with Error.
  TipoImporte ToleranciaTotal = TipoImporte::FromRaw(2000);
  // The discount is the one the voucher took off to reach its stored total
  // (prices with VAT): the printer is sent what takes its own total, item by
  // item to the cent, to the stored one, rather than the figure rebuilt from
  // the voucher's subtotals, when the two stand within the tolerance above.
  bool DescuentoAlTotalGuardado = false;

  // Results.
  bool Error = false;     // the printing failed: the voucher is not (wholly) printed
  bool Abortado = false;  // the run was given up after a printer failure
  bool ImportesAjustados() const { return CpteAsociado == "AJUSTARIMPORTES"; }
  // What the printer charged in pesos for a voucher in another currency,
  // read after its close when it is not the stored voucher at its rate: the
  // header keeps its currency, and its entry in pesos takes these figures
  // (rates and VAT of its first three groups).
  struct Impreso {
    TipoImporte Total, NetoGravado, NetoNoGravado, Internos, IvaRecargo;
    TipoImporte Alicuota[3], Iva[3];
  };
  std::optional<Impreso> EnPesos;
};

class Rt_PrnFiscalH {
 public:
  // The program the routines run in (told by the executable's name): this point of sale, the
  // kitchen-order program under its suffixed or its base name, or another program of the suite.
  enum class ModoEjecucion { PuntoDeVenta, ComandasSufijo, ComandasBase, Otro };
  static void FijaModoEjecucion(ModoEjecucion modo);
  static ModoEjecucion Modo();

  // ---- The control (rt_prn_fiscal_h_control.cpp).

  using FabricaControl = std::function<std::shared_ptr<ImpresoraFiscal>()>;
  // The control of the host, creating the host (and the control) when there is none.
  static ImpresoraFiscal& Control();
  static PRNFiscal& Host();
  // Installs the factory new hosts take their control from; an empty one
  // restores the default (see fiscal/prn_fiscal.h). Releases the current host.
  static void FijaFabricaControl(FabricaControl fabrica);
  // Releases the host and its control (closing the utilities window does it).
  static void LiberaControl();

  // Sets the control up for this computer's printer (gImpresoraFiscal): port,
  // model, start and reset. Clears gErrorImpresoraFiscal first; a failure the
  // operator does not retry leaves it -1. Returns "".
  static std::string AsignarCom();
  // The printer's date as six digits (yy mm dd), "" when it does not answer.
  static std::string FechaControladorFiscal();
  // With the paper flag set, asks the operator to load paper until the
  // printer has it again (true) or the operator cancels, which cancels the
  // document in progress (false). False at once when the flag is not set.
  // Errors of the control reach the caller.
  static bool ControlaFaltaPapel(bool FaltaPapel);
  static void CancelaComprobanteEnCurso();
  // Asks the operator to switch the printer off, with up to five reminders,
  // until it stops answering.
  static void EsperaReinicioControlador();
  static void AbreCajonFiscal();
  static void FinalizaControladorFiscal();
  static void MuestraUtilidadesFiscales();

  // ---- Numbers, limits and printer texts (rt_prn_fiscal_h_numeros.cpp).

  // The next number of a voucher type and letter and the printer's point of
  // sale. On success gErrorImpresoraFiscal is 0, Sucursal and Numero hold
  // four and eight digits and the result is the three joined; on any failure
  // gErrorImpresoraFiscal is not 0, Sucursal and Numero are "" and so is the
  // result.
  static std::string ObtieneNumeroFiscalHasar(std::string& TC, std::string& Letra,
                                              std::string& Sucursal, std::string& Numero);
  // The printer's point of sale as it answers it; "" when it does not.
  static std::string UltimoNumeroFiscalHasar(std::string_view TC);
  // The highest total of a ticket ("TK": ImporteMaxTKFis, "TKFC":
  // ImporteMaxTKFCFis, 5000 when unset or 0) or of any other type (15000).
  static TipoImporte ImporteMaximoTicket(std::string_view TC);
  // `Numero` (trimmed in place) with `Enteros` integer digits (leading zeros)
  // and `Decimales` decimals (cut, never rounded), "." between them. A wider
  // integer part goes whole while it fits `Decimales` digits; one wider than
  // both is refused: it throws ErrorEjecucion(errnum::Overflow), for the
  // caller's error block.
  static std::string FormateaNumeroFiscal(std::string& Numero, int16_t Enteros, int16_t Decimales);
  // `Texto` upper-cased in place; the result keeps only the characters of
  // Windows-1252 codes 32 to 90 (blank, digits, A to Z and the signs between).
  static std::string LimpiaTextoFiscal(std::string& Texto);
  // Whether this computer's printer can print a voucher of the type and
  // letter; when not, `Mensaje` tells the operator why (a voucher that cannot
  // be printed must be refused before it is saved).
  static bool ComprobanteFiscalSoportado(std::string_view TC, std::string_view Letra,
                                         std::string& Mensaje);

  // ---- Printing a stored voucher (impresion_fiscal*.cpp).

  static void ImprimeComprobanteFiscal(PedidoImpresionFiscal& Pedido, clsTotales& Totales);
  // The same with the system's 22 arguments, in their order.
  static void ImprimeComprobanteFiscal(
      bool& Error, std::string& TC, std::string& Sucursal, std::string& Numero, std::string& Letra,
      std::string& Complemento, clsTotales& Totales, bool& Abortado, int16_t Reservado,
      std::string& SucursalHasta, std::string& NumeroHasta, std::string& LetraHasta,
      std::string& ComplementoHasta, std::string& ListaID, std::string& ListaIdComprobante,
      TipoImporte ImporteEfectivo, TipoImporte ImporteCheques, TipoImporte ImporteTarjeta,
      TipoImporte ImporteDescuento, std::string& CpteAsociado, std::string& CpteAsociadoNC,
      std::string& EtiquetaTarjeta);
};
