// ImpresionFiscal: one run of Rt_PrnFiscalH::ImprimeComprobanteFiscal, which
// prints stored sales vouchers on the fiscal printer.
//
// The run selects the vouchers from V_MV_CPTE and prints each as one printer
// document, always in the same phases, which share the run's working values:
//   opening   (impresion_fiscal_apertura.cpp): document kind, buyer, header
//             and trailer lines, the document opened by type, letter and model;
//   lines     (impresion_fiscal_lineas.cpp): task, article and other-concept
//             lines, each one item sent by the document kind and checked;
//   closing   (impresion_fiscal_cierre.cpp): discount, perceptions, payments,
//             closing, copies;
//   adjustment (impresion_fiscal_ajuste.cpp): when the printer's total differs
//             from the stored one, the stored voucher and the totals object
//             take the printer's figures.
// After every step that talks to the printer the run checks its status; a
// paper fault can be cleared by the operator, any other fault ends the run
// with its message. A call that fails (the printer does not answer, a value
// that does not fit its field) shows the error box with retry and cancel
// only: a skipped item or closing would print a document that differs from
// the voucher. Cancel asks for the printer to be switched off and ends the run
// with Error set, so the save annuls the voucher; once the document is closed
// on the printer a failure no longer does that (the voucher is printed): the
// operator is told that the stored amounts were kept.
//
// Only the adjustment writes to the database. The run's end: Error false
// after the last voucher; on a failure the vouchers printed before stay
// printed and the later ones are not printed.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "data/recordset.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/tipo_importe.h"
#include "voucher/comprobante.h"

class clsTotales;
class ImpresoraFiscal;

class ImpresionFiscal {
 public:
  ImpresionFiscal(ImpresoraFiscal& hasar, PedidoImpresionFiscal& pedido, clsTotales& totales);
  // The whole run; never throws.
  void Ejecuta();

 private:
  // The current item of the line steps; every field is a text in the
  // printer's number form (FormateaNumeroFiscal) except the description.
  struct ItemFiscal {
    std::string Descripcion, Calificador, Cantidad, PrecioUnitario, AlicuotaIVA, ImpuestosInternos,
        ImporteBase;
  };
  // Ends the run at once (Error and Abortado already set).
  struct FinImpresion {};
  // A failure after the document was closed on the printer, given up by the
  // operator: the voucher stays printed and keeps its stored amounts.
  struct ImpresoSinAjuste {};

  // ---- The run (impresion_fiscal.cpp).
  void Corre();
  bool ArmaCondicion(std::string& condicion) const;
  void ImprimeComprobante();
  // One statement of the run under its error handler: retry runs it again,
  // cancel gives the run up (Abandona). V does the same for a statement
  // that gives a value.
  void S(const std::function<void()>& sentencia);
  template <class F>
  auto V(F&& sentencia) -> std::decay_t<decltype(sentencia())> {
    std::decay_t<decltype(sentencia())> valor{};
    S([&] { valor = sentencia(); });
    return valor;
  }
  [[noreturn]] void Abandona();
  // The status check: the three flags, then the paper prompt.
  void ControlaEstado();
  // The three flags only.
  void LeeEstado();
  [[noreturn]] void AbortaImpresionFiscal();
  [[noreturn]] void SalidaInmediata();
  // A column of the stored voucher row (ErrorEjecucion 3265 when the row
  // has no such column).
  Variant Columna(const char* nombre);
  std::string TextoColumna(const char* nombre);
  std::string Modelo() const;
  // An amount in the printer's form: formatted, read back, as a double.
  double FormaImpresora(TipoImporte importe, int16_t decimales);
  // The stored total in pesos (to the cent), or Null when none is stored.
  Variant TotalGuardado();
  // A line's amount (price, internal taxes) in pesos, at the taxed lines'
  // factor; an article line's at its own (an exempt line holds no
  // perception); the general discount's.
  TipoImporte PesosLinea(TipoImporte importe) const;
  TipoImporte PesosArticulo(Recordset& rs, const char* columna) const;
  TipoImporte PesosDescuento(TipoImporte importe) const;
  double FactorArticulo(Recordset& rs) const;
  // An article line's internal taxes in pesos: a fixed amount a unit,
  // which a voucher in pesos sends as stored whatever share its lines go
  // at; and the line's price less them, at the line's share.
  TipoImporte PesosInternos(Recordset& rs) const;
  TipoImporte PesosSinInternos(Recordset& rs, const char* columna) const;
  // An amount of the voucher in pesos to the cent, half away from zero: the
  // printer charges pesos, and a voucher in another currency goes at its
  // rate, as its books hold it.
  TipoImporte PesosAlCentavo(TipoImporte importe) const;
  // Sets the three factors below.
  void FactorLineas();

  // ---- Opening (impresion_fiscal_apertura.cpp).
  void IniciaComprobanteFiscal();
  void EnviaEncabezado();
  void MensajesComprador();
  void MensajesApertura();
  void ControlFinalApertura();

  // ---- Lines (impresion_fiscal_lineas.cpp).
  void ImprimeTareasFiscal();
  // The order the article lines go in: the stored one, each return (which
  // the printer takes as a discount of the item before it, at that item's
  // rate) right after the goods of its rate. A return with no goods of its
  // rate leaves its description in devolucionSinMercaderia_.
  void OrdenaArticulos();
  void ImprimeArticulosFiscal();
  void ImprimeObservacionesFiscal();
  void ImprimeItemFiscal();
  double CoeficienteImpuestosInternos();
  int AnchoDescripcion() const;
  // The printer form of a task or article line's VAT rate.
  std::string AlicuotaLinea(Recordset& rs) const;
  // The printer form of an other-concept line's rate: none when its amount
  // holds no VAT, else the voucher's rate its amounts hold.
  std::string AlicuotaObservacion(TipoImporte conIva, TipoImporte neto);
  // The unit price with VAT an article line goes to the printer with on a
  // letter other than A, with its four decimals.
  TipoImporte PrecioConIva(Recordset& rs) const;
  // The unit price a letter A article line goes with: its net plus its
  // internal taxes, with four decimals.
  TipoImporte PrecioLetraA(Recordset& rs) const;
  // The internal-tax coefficient base / (base + taxes) with eight decimals.
  static long long CoeficienteOchoDecimales(TipoImporte base, TipoImporte internos);

  // The voucher's general discount as the printer must take it for its
  // fiscal memory to hold the stored nets and VAT by rate: the printer's own
  // general discount spreads its amount over every rate by the rate's total
  // with internal taxes, while the stored discount comes off each rate's net
  // alone. Each rate's share goes as a per-item discount right after the
  // last item of that rate without internal taxes (the per-item discount
  // takes the rate and coefficient of the item before it); a rate without
  // such an item leaves its share to the general discount.
  void PlaneaDescuento();
  // Where a rate has no item to carry its share, the general discount and
  // the carriers' shares that, spread as the printer spreads a general
  // discount, take each rate's share off it; false where none do.
  [[nodiscard]] bool CompensaDescuentoGeneral(TipoImporte descuento);
  void DescuentoTrasItem();

  // ---- Closing and adjustment (impresion_fiscal_cierre.cpp, impresion_fiscal_ajuste.cpp).
  void CierraComprobante();
  // The general discount (with `decimales` in the printer's form) and the
  // gross-income perception, the first steps of every closing with amounts.
  void DescuentoYPercepcionIB(int16_t decimales);
  // The printer's running total against the stored total, before the
  // payments and the close (see PedidoImpresionFiscal::ToleranciaTotal).
  void ControlaSubtotal();
  // The payments in the printer's form: the last one sent moves by what the
  // printer's total stands from the stored one.
  void UltimoPagoAlSubtotal(std::pair<const char*, double> (&pagos)[3]);
  void AjustaImportes();

  ImpresoraFiscal& hasar_;
  PedidoImpresionFiscal& pedido_;
  clsTotales& totales_;

  bool preciosFinales_ = false;
  bool imprimeOK_ = false;
  bool documentoCerrado_ = false;
  std::string tipoFiscal_;
  // The vouchers of the run, read through the one voucher reader, and the
  // one being printed.
  std::vector<Comprobante> comprobantes_;
  const Comprobante* cpte_ = nullptr;
  std::string sucursal_, numero_, letra_, complemento_;
  std::string condicionLineas_;
  std::string alicIva_, alicIvaRec_;
  TipoImporte percepcionIB_, percepcionIVA_;
  // The voucher's rate to pesos: 1 for a voucher in pesos.
  TipoImporte cotizacion_ = TipoImporte::FromDouble(1);
  bool enPesos_ = true;
  // What each amount of the voucher's currency goes to the printer at: the
  // taxed lines (tasks and other concepts among them), the exempt article
  // lines and the general discount. One factor for all but where final
  // prices hold the perceptions (see FactorLineas).
  double factorLineas_ = 1;
  double factorExento_ = 1;
  double factorDescuento_ = 1;
  // The taxed lines go at their share of the prices the perceptions are
  // inside of.
  bool percepcionesDentro_ = false;
  bool encabezado_ = false;
  TipoImporte totalImpresora_;
  ItemFiscal item_;
  // Items sent so far on the voucher's document (1 the first), the shares
  // of the general discount with the item each follows, and what is left to
  // the general discount.
  struct DescuentoAlicuota {
    std::string alicuota;
    TipoImporte peso, importe;
    long portador = 0;
    // What the printer's group of the rate holds before any discount (on
    // letter A its nets and internal taxes, on the others its totals): the
    // printer's general discount is spread by it.
    TipoImporte grupo;
  };
  long itemActual_ = 0;
  // The article lines (0 the first, in the stored order) in the order sent,
  // and the description of a return with no goods of its rate.
  std::vector<long> ordenArticulos_;
  std::string devolucionSinMercaderia_;
  std::vector<DescuentoAlicuota> descuentos_;
  TipoImporte descuentoGeneral_;
};
