// GrabacionVenta, preparing: the number that is not 0, the credit check, the
// checks before a save, the header values with currency and fiscal period,
// the voucher-type rules, the lines of quantity 0 and the question about
// debits above what was collected. Nothing is written here.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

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
#include "voucher/comprobante.h"

using namespace save_p;
namespace A = ColArticulos;

// The look-ups' setting that balances come from the central server (its
// header's names clash with the totals' in one unit).
extern bool gSaldosDesdeCentral;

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
  v.chequeaCredito =
      Es(v.tcPantalla, {"FC", "FP", "RM"}) && static_cast<bool>(hooks_.CreditoExcedido);
  if (v.chequeaCredito && !ChequeaCredito(v, {})) return false;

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
  if (!MonedaDeLaFacturaAplicada(v)) return false;
  if (!NotaDentroDeLaFactura(v)) return false;
  const bool devolucionRecortada = DevolucionSobreLoAbierto(v);

  // Lines whose quantity is 0 are emptied, so no row is written for them.
  for (int f = 1; f < articulos_.Rows(); ++f) {
    const std::string& codigo = articulos_.TextMatrix(f, A::IdArticulo);
    if (codigo.empty() || codigo == "*") continue;
    if (!gUtil().TextoAMoneda(articulos_.TextMatrix(f, A::Cantidad)).EsCero()) continue;
    for (int c : {A::IdArticulo, A::Descripcion, A::Importe, A::Total})
      articulos_.SetTextMatrix(f, c, "");
  }

  // A refund already cut to what the invoice leaves is no debit left
  // uncollected.
  if (totales_.mTienePagos && !devolucionRecortada) PreguntaDebitos();
  return true;
}

bool GrabacionVenta::ChequeaCredito(Valores& v, ChequeoCredito chequeo) {
  const bool excedido = hooks_.CreditoExcedido(estado_.Campo("CUENTA"), chequeo);
  v.credito = chequeo;
  // The balances given are the ones now answered for, whatever the check kept.
  if (chequeo.SaldoGeneral) v.credito.UsadoGeneral = *chequeo.SaldoGeneral;
  if (chequeo.SaldoVendedor) v.credito.UsadoVendedor = *chequeo.SaldoVendedor;
  if (!excedido) return true;
  if (!estado_.LimiteCreditoSoloAviso) {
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
  return true;
}

// Two terminals may both have checked the customer with the balance of
// before the other's sale. The read is made after the customer's own row is
// written, one statement text on every engine: on SQL Server that update
// takes the row's lock that another terminal's save of the customer waits
// for; on SQLite the save's transaction already holds the file's write lock.
// Balances kept by the central server are its own, read as they are.
std::optional<ChequeoCredito> GrabacionVenta::SaldosExcedidosEnTransaccion(const Valores& v) {
  if (!v.chequeaCredito || gSaldosDesdeCentral) return std::nullopt;
  const ChequeoCredito& antes = v.credito;
  if (antes.Limite <= TipoImporte() && antes.LimiteVendedor <= TipoImporte()) return std::nullopt;
  const std::string cuenta = Recorta(estado_.Campo("CUENTA"));
  DB_Dll& db = gDB();
  if (!db.EjecutaConsultaSQL("UPDATE MA_CUENTAS SET CODIGO = CODIGO WHERE CODIGO = " + Q(cuenta)))
    throw ErrorEjecucion(db.ErrorUltimaEjecucion());
  const TipoImporte voucher = totales_.mTotal - totales_.mTotalCobrado;
  ChequeoCredito ahora;
  bool pasa = false;
  if (antes.Limite > TipoImporte()) {
    ahora.SaldoGeneral = ModGlobalConsultas::ObtieneSaldoCuenta(Variant(cuenta), "");
    pasa = *ahora.SaldoGeneral > antes.UsadoGeneral && *ahora.SaldoGeneral + voucher > antes.Limite;
  }
  const std::string vendedor =
      estado_.TieneCampo("IdVendedor") ? Recorta(estado_.Campo("IdVendedor")) : std::string();
  if (antes.LimiteVendedor > TipoImporte() && !vendedor.empty()) {
    ahora.SaldoVendedor = ModGlobalConsultas::ObtieneSaldoCuenta(Variant(cuenta), vendedor);
    pasa = pasa || (*ahora.SaldoVendedor > antes.UsadoVendedor &&
                    *ahora.SaldoVendedor + voucher > antes.LimiteVendedor);
  }
  if (!pasa) return std::nullopt;
  return ahora;
}

namespace {

// A quantity as the operator reads it ("2", "1,237").
std::string Cantidad(double q) { return TipoImporte::FromDouble(q).Texto(); }

// An invoice as the operator reads it: "FC 0001-00000042 A" (a key of
// another length as it is).
std::string NombreFactura(const std::string& clave) {
  if (clave.size() != 13) return "FC " + clave;
  return "FC " + clave.substr(0, 4) + "-" + clave.substr(4, 8) + " " + clave.substr(12);
}

}  // namespace

// A credit note applied to a stored invoice returns no article the invoice
// does not hold, and no more of one than is left to credit: what the invoice
// sold less what earlier notes of it (not annulled) returned. A note of
// other concepts only, or of a price (no article line), passes.
bool GrabacionVenta::NotaDentroDeLaFactura(const Valores& v) {
  if (!Es(v.tcPantalla, {"NC", "NCFP"}) || !Iguales(Recorta(v.tcOrigen), "FC") ||
      v.claveAplicada.empty())
    return true;
  std::map<std::string, double> devuelve;
  for (int f = 1; f < articulos_.Rows(); ++f) {
    const std::string articulo = Recorta(articulos_.TextMatrix(f, A::IdArticulo));
    if (articulo.empty() || articulo == "*") continue;
    const double q = gUtil().TextoADoble(articulos_.TextMatrix(f, A::Cantidad));
    if (q > 0) devuelve[articulo] += q;
  }
  if (devuelve.empty()) return true;
  const LectorComprobantes lector(FilasDeConexion(gDB().gCnn));
  const std::optional<Comprobante> factura =
      lector.Busca("FC", v.claveAplicada, 0, LectorComprobantes::Lineas);
  if (!factura) return true;  // no stored invoice: nothing of it to credit
  // An invoice stored without article lines (a header written by another
  // program) gives nothing to measure the note's articles against.
  if (factura->Articulos.empty()) return true;
  std::map<std::string, double> quedan;
  for (const LineaArticuloComprobante& l : factura->Articulos)
    quedan[Recorta(l.IdArticulo)] += l.Cantidad;
  const std::vector<Comprobante> notas =
      lector.Lee("SELECT * FROM V_MV_CPTE WHERE TCORIGEN = 'FC' AND COMPROBANTEORIGEN = " +
                     Q(v.claveAplicada) +
                     " AND TC IN ('NC', 'NCFP') AND IDCOMPLEMENTO = 0 AND COALESCE(ANULADA, 0) = 0",
                 LectorComprobantes::Lineas);
  for (const Comprobante& n : notas)
    for (const LineaArticuloComprobante& l : n.Articulos)
      if (auto it = quedan.find(Recorta(l.IdArticulo)); it != quedan.end())
        it->second -= std::fabs(l.Cantidad);
  const std::string nombre = NombreFactura(v.claveAplicada);
  for (const auto& [articulo, q] : devuelve) {
    const auto it = quedan.find(articulo);
    std::string mensaje;
    if (it == quedan.end()) {
      mensaje = "El artículo " + articulo + " no está en la factura " + nombre +
                ": la nota de crédito no puede devolverlo.";
    } else if (q > std::max(it->second, 0.0) + 1e-9) {
      mensaje = "La nota de crédito devuelve " + Cantidad(q) + " del artículo " + articulo +
                " y de la factura " + nombre + " quedan " + Cantidad(std::max(it->second, 0.0)) +
                " por acreditar.";
    }
    if (mensaje.empty()) continue;
    Prompt().MsgBox(mensaje + "\r\nLa nota de crédito no se grabó.", msg::OKOnly | msg::Exclamation,
                    "Aviso al Operador!");
    return false;
  }
  return true;
}

// A credit note of a stored invoice gives back what the invoice charged, in
// the invoice's currency at the invoice's rate, whatever road named it: its
// ledger, VAT book and application then meet the invoice's in one currency
// (the rate of the note's own day would credit the customer another amount
// of pesos than the invoice charged).
bool GrabacionVenta::MonedaDeLaFacturaAplicada(Valores& v) {
  if (!Es(v.tcPantalla, {"NC", "NCFP"}) || !Iguales(Recorta(v.tcOrigen), "FC") ||
      v.claveAplicada.empty())
    return true;
  const auto factura =
      LectorComprobantes(FilasDeConexion(gDB().gCnn)).Busca("FC", v.claveAplicada, 0);
  if (!factura || factura->Anulada) return true;
  const std::string moneda = Recorta(factura->Moneda);
  // Whatever road named the invoice, the note is never stored in pesos at
  // its dollar figures.
  const std::string rechazo =
      NotaEnOtraMonedaRechazada(gDB(), v.claveAplicada, moneda, gUsaMultiplesMonedas);
  if (!rechazo.empty()) {
    Prompt().MsgBox(rechazo + "\r\nLa nota de crédito no se grabó.", msg::OKOnly | msg::Exclamation,
                    "Aviso al Operador!");
    return false;
  }
  if (!gUsaMultiplesMonedas || moneda.empty()) return true;
  const long indice = std::lround(gUtil().TextoADoble(moneda)) - 1;
  if (indice < 0) return true;
  v.codigoMoneda = gUtil().CompletaCodigo(moneda, 4);
  if (factura->Cotizacion > 0) v.cotizacion = factura->Cotizacion;
  estado_.CodigoMoneda = v.codigoMoneda;
  estado_.IndiceMoneda = static_cast<int>(indice);
  return true;
}

std::string NotaEnOtraMonedaRechazada(DB_Dll& db, const std::string& claveFactura,
                                      const std::string& moneda, bool variasMonedas) {
  if (variasMonedas || Recorta(moneda).empty()) return {};
  if (std::lround(gUtil().TextoADoble(moneda)) <= 1) return {};
  std::string nombre = Recorta(gUtil().NuloATexto(db.DatosTabla(
      "TA_MONEDAS", Recorta(moneda), "DESCRIPCION", "CODIGO", DB_Dll::kTexto, {}, true, true)));
  if (nombre.empty()) nombre = "la moneda " + Recorta(moneda);
  return "La factura " + NombreFactura(Recorta(claveFactura)) + " está en " + nombre +
         " y esta terminal trabaja en una sola moneda: su nota de crédito se hace en una "
         "terminal que use varias monedas.";
}

// A credit note refunded from the till that names an invoice still open (on
// account, never paid, or paid in part) settles that invoice first: only
// what the note exceeds its open balance by is paid back, the payment lines
// cut from the last one up, and the operator is told.
bool GrabacionVenta::DevolucionSobreLoAbierto(const Valores& v) {
  if (!Es(v.tcPantalla, {"NC", "NCFP"}) || !Iguales(Recorta(v.tcOrigen), "FC") ||
      v.claveAplicada.empty() || !ConPagos())
    return false;
  const std::optional<TipoImporte> abierto = SaldoAbierto(v, "FC", v.claveAplicada, false);
  if (!abierto || *abierto <= TipoImporte()) return false;
  const TipoImporte total = totales_.mTotal < 0 ? -totales_.mTotal : totales_.mTotal;
  const TipoImporte exceso = total > *abierto ? total - *abierto : TipoImporte();
  const TipoImporte devuelto = totales_.mTotalCobrado;
  if (devuelto <= exceso) return false;
  TipoImporte sobra = devuelto - exceso;
  for (auto it = pagos_.rbegin(); it != pagos_.rend() && sobra > TipoImporte(); ++it) {
    const TipoImporte importe = gUtil().TextoAMoneda((*it)[columna_pago::MP_Importe]);
    if (importe <= TipoImporte()) continue;
    const TipoImporte corta = std::min(importe, sobra);
    (*it)[columna_pago::MP_Importe] = (importe - corta).Texto();
    sobra -= corta;
  }
  std::erase_if(pagos_, [](const LineaPago& l) {
    return gUtil().TextoAMoneda(l[columna_pago::MP_Importe]).EsCero();
  });
  totales_.mTotalCobrado = exceso;
  totales_.mTienePagos = !pagos_.empty();
  const std::string nombre = NombreFactura(v.claveAplicada);
  Prompt().MsgBox("La factura " + nombre + " tiene " + abierto->Texto() +
                      " sin cobrar: la nota de crédito se aplica primero a ella y se devuelven " +
                      exceso.Texto() + " en lugar de " + devuelto.Texto() + ".",
                  msg::OKOnly | msg::Information, "Aviso al Operador!");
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
