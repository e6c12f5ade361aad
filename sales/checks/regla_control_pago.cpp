/*
 * Compares what a voucher has to collect with its credits and payments together. Controla picks
 * the vouchers to compare, and Decide calls it first, so the caller needs only Decide.
 */
#include "sales/checks/regla_control_pago.h"

#include <initializer_list>

#include "data/texto_sql.h"
#include "platform/encoding.h"

namespace {

bool Es(std::string_view t, std::initializer_list<const char*> lista) {
  for (const char* x : lista)
    if (IgualesSinCaso(Recorta(t), x)) return true;
  return false;
}

}  // namespace

bool ReglaControlPago::Controla(std::string_view tc, bool Contado, bool FacturaContado) {
  return Es(tc, {"TK"}) || (Contado && (Es(tc, {"NC", "NCFP"}) || FacturaContado));
}

ReglaControlPago::Decision ReglaControlPago::Decide(const Datos& d) {
  Decision r;
  r.Controla = Controla(d.TC, d.Contado, d.FacturaContado);
  // An unchecked voucher leaves with Rechaza false and no messages, whatever its sums.
  if (!r.Controla) return r;
  const TipoImporte pagado = d.Creditos + d.Cobrado;
  const TipoImporte tolerancia = TipoImporte::FromRaw(1000);  // ten cents
  // The difference must pass the tolerance, not just reach it: with 100.00 to collect, 99.90 is
  // accepted and 99.89 refused.
  if (d.Debitos > pagado && d.Debitos - pagado > tolerancia) {
    r.Rechaza = true;
    r.Mensajes.push_back("Total Cobrado incorrecto -Vuelva a intentarlo");
    // Added after the general message, and only when the payment is short.
    if (Es(d.TC, {"TK"}))
      r.Mensajes.push_back(
          "Los comprobantes TK deben ser cancelados de Contado, cambie la condicion de venta a "
          "Contado y vuelva a grabar el comprobante, si no ingresa los medios de pago no puede "
          "grabarlo...");
  } else if (pagado > d.Debitos && pagado - d.Debitos > tolerancia) {
    r.Rechaza = true;
    r.Mensajes.push_back("Total Cobrado supera el Total Facturado - Vuelva a intentarlo");
  }
  return r;
}
