// GrabacionVenta, preparing: the number that is not 0, the credit check, the
// checks before a save, the header values with currency and fiscal period,
// the voucher-type rules, the lines of quantity 0 and the question about
// debits above what was collected. Nothing is written here.
#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/fecha.h"
#include "platform/prompter.h"
#include "save/escritores_venta.h"
#include "save/grabacion_venta.h"
#include "save/grabacion_venta_p.h"
#include "save/save_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

using namespace save_p;
namespace A = ColArticulos;

namespace {

// Whether the delivery note with that key is in a delivery round.
bool RepartoPorRemito(const std::string& clave) {
  const Variant v = gDB().DatosTabla("V_MV_CPTE", clave, "IdReparto", "IDCOMPROBANTE",
                                     DB_Dll::kTexto, "TC = 'RM'", true, false);
  const std::string t = Recorta(gUtil().NuloATexto(v));
  return !t.empty() && ValorNumerico(t) != 0;
}

}  // namespace

bool GrabacionVenta::Prepara(Valores& v) {
  const EstadoVenta& e = estado_;
  // No number, nothing to store; an electronic voucher's number is the
  // authority's, which the screen keeps outside the header.
  const std::string& numeroCpte =
      e.EsElectronico && !Recorta(e.NumeroAfip).empty() ? e.NumeroAfip : e.Campo("NUMERO");
  if (gUtil().TextoAMoneda(numeroCpte).EsCero()) throw AbortoGrabacion({});
  v.tcPantalla = Recorta(e.TipoComprobante);

  // Credit check: an exceeded limit refuses the voucher, or with the notice
  // only, lets the operator go on with an audit row stored with it. With the
  // password setting the check itself asks for the supervisor's
  // authorisation: still exceeded, the voucher is refused the same way.
  if (Es(v.tcPantalla, {"FC", "FP", "RM"}) && hooks_.CreditoExcedido &&
      hooks_.CreditoExcedido(e.Campo("CUENTA"))) {
    if (!e.LimiteCreditoSoloAviso) {
      Prompt().MsgBox("No puede Grabar el comprobante con el Credito Excedido!",
                      msg::OKOnly | msg::Information, "Aviso al Operador!");
      return false;
    }
    const int r = Prompt().MsgBox(
        "Credito Excedido!!!!\r\n\r\nEl sistema le permitira continuar, generando un informe para "
        "su posterior auditoria...\r\n\r\n-Desdea continuar...?",
        msg::YesNo | msg::Question, "Aviso al Operador!");
    if (r != msg::Yes) return false;
    v.creditoAuditado = true;
  }

  EscritoresVenta w(estado_, totales_);
  std::string mensaje;
  if (!w.ValidacionesPrevias(mensaje)) {
    Prompt().MsgBox(mensaje, msg::OKOnly);
    return false;
  }

  // Header values.
  v.fecha = Recorta(e.Campo("FECHA"));
  if (!Fecha::EsFecha(estado_.lblDescVencimiento)) estado_.lblDescVencimiento = v.fecha;
  if (gUsaMultiplesMonedas) {
    std::string numero = std::to_string(e.IndiceMoneda + 1), fecha = e.Campo("FECHA");
    const std::optional<TipoImporte> cotizacion =
        ModGlobalConsultas::ObtieneCotizacionMoneda(numero, fecha);
    if (!cotizacion) {
      throw AbortoGrabacion("No se pudo leer la cotización de la moneda " + numero +
                            " del día del comprobante.");
    }
    v.cotizacion = cotizacion->EsCero() ? TipoImporte(1) : *cotizacion;
    v.codigoMoneda = gUtil().CompletaCodigo(numero, 4);
    estado_.CodigoMoneda = v.codigoMoneda;
  }
  v.tc = Ajusta(v.tcPantalla, 4);
  v.condIva = Ajusta(e.Campo("CONDICIONIVA"), 4);
  gPeriodo = ModGlobalConsultas::ObtienePeriodoEjercicio(e.Campo("FECHA"));
  v.motivo = Ajusta(e.Campo("IDMOTIVOVTA"), 4);
  const bool porCuenta = e.EsCuentaYOrden;
  v.motivoDescripcion = Recorta(gUtil().NuloATexto(gDB().DatosTabla(
      porCuenta ? "V_TA_MotivoCpra" : "V_TA_MotivoVta", Recorta(e.Campo("IdMotivoVta")),
      "DESCRIPCION", porCuenta ? "IdMotivoCpra" : "IdMotivoVta", DB_Dll::kTexto, {}, true, false)));
  v.cuenta = Recorta(e.Campo("CUENTA"));
  v.condVenta = Recorta(e.Campo("IDCOND_CPRA_VTA"));
  v.clave = Recorta(e.Campo("SUCURSAL") + e.Campo("NUMERO") + e.Campo("LETRA"));
  v.claveAplicada = Recorta(e.Campo("AP_SUCURSAL") + e.Campo("AP_NUMERO") + e.Campo("AP_LETRA"));

  ReglasTipo(v);
  if (!ReglasCambio(v)) return false;
  v.tcOrigen = Ajusta(v.tcOrigen, 4);

  // Lines whose quantity is 0 are emptied, so no row is written for them.
  for (int f = 1; f < articulos_.Rows(); ++f) {
    const std::string& codigo = articulos_.TextMatrix(f, A::IdArticulo);
    if (codigo.empty() || codigo == "*") continue;
    if (!gUtil().TextoAMoneda(articulos_.TextMatrix(f, A::Cantidad)).EsCero()) continue;
    for (int c : {A::IdArticulo, A::Descripcion, A::Importe, A::Total})
      articulos_.SetTextMatrix(f, c, "");
  }

  if (totales_.mTienePagos) PreguntaDebitos();
  return true;
}

void GrabacionVenta::ReglasTipo(Valores& v) {
  const std::string lbl = Recorta(estado_.lblTC);
  v.tcOrigen = lbl.empty() ? std::string("FC") : lbl;
  const bool conAplicado = !v.claveAplicada.empty();
  const bool facturaRemitos =
      Es(v.tcOrigen, {"RM", "RMS"}) && Es(v.tcPantalla, {"FC", "TKFC", "TK", "FP"}) && conAplicado;
  const bool facturaPedido =
      Es(v.tcOrigen, {"NP"}) && Es(v.tcPantalla, {"FC", "TKFC", "FP"}) && conAplicado;
  const bool facturaOrden =
      Es(v.tcOrigen, {"OT"}) && Es(v.tcPantalla, {"FC", "TKFC", "FP"}) && conAplicado;
  if (Iguales(lbl, "NP")) v.tcOrigen = "NP";

  v.descargaStock = true;
  v.registraLibro = true;
  v.registraAsiento = false;
  const std::string& t = v.tcPantalla;
  if (Es(t, {"RM"})) {
    v.registraLibro = false;
    v.descargaStock = Iguales(ModGlobal::Cfg("DescargaStockRemitos"), "SI");
  } else if (Es(t, {"FC", "TK", "TKFC"})) {
    v.tcOrigen = lbl;
    v.registraAsiento = true;
    if (facturaRemitos && RepartoPorRemito(v.claveAplicada)) v.descargaStock = false;
    if (facturaPedido) v.descargaStock = true;
    if (facturaOrden) v.descargaStock = false;
    if (ContieneSinCaso(estado_.TextoTipo, "Factura por Cuenta y Orden")) v.descargaStock = false;
  } else if (Es(t, {"NCFP"})) {
    v.registraLibro = false;
    v.registraAsiento = !estado_.ProformaSinRegistracion;
  } else if (Es(t, {"NC", "ND"})) {
    v.registraAsiento = true;
  } else if (Es(t, {"FP"})) {
    v.tcOrigen = lbl;
    v.registraLibro = false;
    v.registraAsiento = !estado_.ProformaSinRegistracion;
  } else if (Es(t, {"NP"})) {
    v.tcOrigen = lbl;
    v.registraLibro = false;
    v.descargaStock = false;
  } else {
    Prompt().MsgBox("Comprobante inexistente", msg::OKOnly);
  }
}
