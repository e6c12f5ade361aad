// The entry to the voucher picker; see consulta_comprobantes.h.
#include "loaders/consulta_comprobantes.h"

#include <memory>

#include "loaders/frm_cons_comprobantes.h"
#include "platform/pasos.h"

ConsultaComprobantes::ConsultaComprobantes(const Contexto& contexto, const Servicios& servicios)
    : ctx_(contexto), srv_(servicios) {}

EleccionComprobante ConsultaComprobantes::ConsultaComprobante(const std::string& tc,
                                                              const std::string& filtro) {
  EleccionComprobante e;
  Pasos p("ConsultaComprobante");
  // A new dialog each time: nothing of one choice survives into the next.
  auto dialogo = std::make_unique<FrmConsComprobantes>(ctx_, srv_);
  p([&] {
    dialogo->TC = tc;
    dialogo->filtro = filtro;
    dialogo->NroComprobante.clear();
  });
  p([&] { dialogo->Show(true); });
  if (!p) return EleccionComprobante{};
  e.NroComprobante = dialogo->NroComprobante;
  e.IdComplemento = dialogo->IdComplemento;
  e.Proveedor = dialogo->Proveedor;
  if (dialogo->Cargado()) dialogo->Descarga();
  return e;
}
