/*
 * Gathers the reasons to refuse a finished voucher, each as a message with its icon and title. No
 * test returns early, so one call can bring back several messages, in the order of the tests.
 * Decide relies on LimiteControlado as given and does not ask ControlaLimiteLineas itself.
 */
#include "sales/checks/regla_comprobante_completo.h"

#include "data/texto_sql.h"
#include "platform/encoding.h"
#include "platform/prompter.h"

namespace {

// A whole number as the system's number-to-text writes it: a blank in
// place of the sign of a number that is not negative.
std::string ConSigno(long n) { return n < 0 ? std::to_string(n) : " " + std::to_string(n); }

}  // namespace

bool ReglaComprobanteCompleto::ControlaLimiteLineas(std::string_view tipoElegido) {
  return !ContieneSinCaso(tipoElegido, "Factura por Cuenta y Orden");
}

ReglaComprobanteCompleto::Decision ReglaComprobanteCompleto::Decide(const Datos& d) {
  Decision r;
  // An earlier refusal carries over without a message of its own, so Rechaza can be true with
  // Avisos empty.
  r.Rechaza = d.RechazadoAntes;
  if (!d.RechazadoAntes && d.LimiteControlado && !d.LineasDentroDelLimite) {
    r.Rechaza = true;
    r.Avisos.push_back({"La Cantidad de Lineas del Comprobante (" + ConSigno(d.LineasUsadas) +
                            ") Supera a las autorizadas desde la Asignación de Comprobantes(" +
                            ConSigno(d.LineasAutorizadas) + ")",
                        msg::Critical, "Aviso al Operador"});
  }
  // The authority's number stands in for a missing one only when the voucher is electronic.
  const bool numeroAfip = d.Electronica && !Recorta(d.NumeroAfip).empty();
  if (d.Numero == 0 && !numeroAfip) {
    r.Rechaza = true;
    r.Avisos.push_back({"Debe informar el numero del Comprobante!", msg::Information, "Atención"});
  }
  if (Recorta(d.Letra).empty()) {
    r.Rechaza = true;
    r.Avisos.push_back({"Debe informar la Letra del Comprobante!", msg::Information, "Atención"});
  }
  // A total of exactly 0 passes.
  if (d.Total < TipoImporte() && !IgualesSinCaso(Recorta(d.TC), "RM")) {
    r.Rechaza = true;
    r.Avisos.push_back({"El total del comprobante no puede ser inferior a 0", msg::Information,
                        "Aviso al Operador!"});
  }
  return r;
}
