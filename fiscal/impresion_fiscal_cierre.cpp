// Closing of a fiscal voucher by its document kind: discount, perceptions,
// the printer's total, payments and closing of invoices, tickets,
// ticket-invoices and debit notes (followed by the adjustment); discount,
// perceptions and end of credit notes; end and copies of delivery notes.
#include "data/texto_sql.h"
#include "fiscal/fiscal_p.h"
#include "fiscal/impresion_fiscal.h"
#include "fiscal/impresora_fiscal.h"
#include "platform/prompter.h"
#include "session/mod_global.h"

using namespace fiscal_p;

void ImpresionFiscal::DescuentoYPercepcionIB(int16_t decimales) {
  // What the per-item discounts by rate did not carry.
  if (descuentoGeneral_ > 0)
    S([&] {
      hasar_.ImprimeDescuentoGeneral(" Descuento ", FormaImpresora(descuentoGeneral_, decimales),
                                     true);
    });
  const std::string descripcion =
      Recorta(TextoColumna("idProvincia")) == "20" ? "IBtos.SC: " : "Perc.IB: ";
  if (percepcionIB_ > 0)
    S([&] { hasar_.ImprimePercepcion(descripcion, percepcionIB_.ToDouble()); });
}

void ImpresionFiscal::UltimoPagoAlSubtotal(std::pair<const char*, double> (&pagos)[3]) {
  // The payments hold what was collected for the stored total (and the
  // change, for cash tendered over it). The printer may close a cent or two
  // away from that total, within the tolerance: the last payment moves by
  // that difference, so the printer neither prints a change of a cent nor
  // waits for one, and the change it prints is the one given. Payments that
  // fall short of the stored total (a sale on account in part) go as given.
  const Variant guardado = TotalGuardado();
  if (guardado.IsNull() || totalImpresora_.EsCero()) return;
  std::pair<const char*, double>* ultimo = nullptr;
  TipoImporte suma;
  for (auto& pago : pagos) {
    if (pago.second <= 0) continue;
    suma += TipoImporte::FromDouble(pago.second);
    ultimo = &pago;
  }
  const TipoImporte diferencia = totalImpresora_ - guardado.ComoImporte();
  if (!ultimo || diferencia.EsCero() || suma < guardado.ComoImporte()) return;
  const TipoImporte movido = TipoImporte::FromDouble(ultimo->second) + diferencia;
  if (movido > 0) ultimo->second = FormaImpresora(movido, 2);
}

void ImpresionFiscal::ControlaSubtotal() {
  // An answer without the total, or a voucher stored without one, gives
  // nothing to compare (the adjustment leaves such a voucher as it is too).
  const Variant guardado = TotalGuardado();
  if (guardado.IsNull() || totalImpresora_.EsCero()) return;
  const TipoImporte total = guardado.ComoImporte();
  const TipoImporte diferencia = totalImpresora_ - total;
  if ((diferencia < 0 ? -diferencia : diferencia) <= pedido_.ToleranciaTotal) return;
  // Closed, the document would charge another amount than the voucher's
  // entry, receipt and application hold: it is cancelled, and the caller
  // annuls the voucher as after any failed print.
  S([&] { hasar_.CancelaComprobante(); });
  Prompt().MsgBox("El controlador fiscal totaliza el comprobante " + Recorta(pedido_.TC) + " " +
                      sucursal_ + "-" + numero_ + letra_ + " en " + totalImpresora_.Texto() +
                      ", pero el comprobante grabado suma " + total.Texto() +
                      ": se canceló su impresión y el comprobante será anulado.",
                  msg::OKOnly | msg::Critical, "Aviso al operador");
  SalidaInmediata();
}

void ImpresionFiscal::CierraComprobante() {
  const std::string tipo = MayusculasAscii(tipoFiscal_);
  if (tipo == "R") {
    S([&] { hasar_.CierraDocumentoNoFiscal(); });
    if (!imprimeOK_) AbortaImpresionFiscal();
    pedido_.Error = false;
    documentoCerrado_ = true;
    std::string impresora, destino, usuario;
    int16_t copias = 0, lineas = 0;
    ModGlobal::ObtieneImpresoraComprobante(pedido_.TC, pedido_.Letra, impresora, copias, lineas,
                                           destino, usuario);
    // Every copy from the second to the last; with more than five copies
    // the loop ends after its first call, so one further copy is printed.
    for (int copia = 2; copia <= copias; ++copia) {
      S([&] { hasar_.ImprimeCopia(); });
      if (copias > 5) break;
    }
    return;
  }

  if (tipo == "C") {
    DescuentoYPercepcionIB(2);
    if (percepcionIVA_ > 0)
      S([&] { hasar_.ImprimePercepcionIva("Perc.IVA: ", percepcionIVA_.ToDouble(), 0); });
    // A credit note refunds what is stored: the printer must credit the same.
    S([&] { hasar_.ConsultaSubtotal(false); });
    totalImpresora_ = Moneda(V([&] { return hasar_.CampoRespuesta(4); }));
    ControlaSubtotal();
    if (ModeloEs({kP715, kPT272})) {
      S([&] { hasar_.EnviaComando(std::string(1, char(129))); });
      LeeEstado();
    } else {
      S([&] { hasar_.CierraDocumentoNoFiscal(); });
      ControlaEstado();
    }
    if (!imprimeOK_) AbortaImpresionFiscal();
    pedido_.Error = false;
    documentoCerrado_ = true;
    // The cents of the printer's rounding item by item reach the stored note
    // as they reach an invoice: the day's credit notes on the Z are the
    // stored ones. A note printed as stored keeps the voucher it refers to
    // as the caller gave it.
    const std::string asociado = pedido_.CpteAsociado;
    AjustaImportes();
    if (!pedido_.ImportesAjustados()) pedido_.CpteAsociado = asociado;
    return;
  }

  if (tipo == "F" || tipo == "G" || tipo == "T" || tipo == "D") {
    DescuentoYPercepcionIB(3);
    if (percepcionIVA_ > 0)
      S([&] { hasar_.ImprimePercepcion("Perc.IVA: ", percepcionIVA_.ToDouble()); });
    S([&] { hasar_.ConsultaSubtotal(false); });
    totalImpresora_ = Moneda(V([&] { return hasar_.CampoRespuesta(4); }));
    ControlaEstado();
    if (imprimeOK_) ControlaSubtotal();
    std::pair<const char*, double> pagos[] = {
        {"Efectivo ", FormaImpresora(PesosAlCentavo(pedido_.ImporteEfectivo), 2)},
        {"Cheques ", FormaImpresora(PesosAlCentavo(pedido_.ImporteCheques), 2)},
        {"Tarjeta ", FormaImpresora(PesosAlCentavo(pedido_.ImporteTarjeta), 2)},
    };
    UltimoPagoAlSubtotal(pagos);
    for (const auto& pago : pagos)
      if (pago.second > 0 && imprimeOK_) S([&] { hasar_.ImprimePago(pago.first, pago.second); });
    S([&] { hasar_.CierraComprobanteFiscal(); });
    ControlaEstado();
    if (!imprimeOK_) AbortaImpresionFiscal();
    pedido_.Error = false;
    documentoCerrado_ = true;
    AjustaImportes();
    return;
  }

  S([&] { hasar_.CierraDocumentoNoFiscal(); });
  if (!imprimeOK_) AbortaImpresionFiscal();
  pedido_.Error = false;
}
