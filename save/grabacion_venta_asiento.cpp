// GrabacionVenta, the sales entry: its configuration checks, its number, the
// customer, advance, VAT, sales, discount, tax and rounding rows, the cost of
// goods sold, the revaluation of a foreign-currency voucher and its balance
// check; and the sales account list that decides where the sales amounts go.
#include <cmath>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "save/cotizacion_asiento.h"
#include "save/escritores_venta.h"
#include "save/grabacion_venta.h"
#include "save/grabacion_venta_p.h"
#include "save/save_p.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/comprobante.h"

using namespace save_p;
namespace A = ColArticulos;
namespace O = ColOtrosConceptos;

namespace save_p {

// The voucher's VAT in cents (save_p.h).
IvaEnCentavos IvaDelComprobante(const clsTotales& t) {
  IvaEnCentavos r{Centavos(t.mImporteIVA), Centavos(t.mImporteIVA2), Centavos(t.mImporteIVA3)};
  const TipoImporte exacto = t.mNetoGravado + t.mNetoNoGravado + t.mImporteIVA + t.mImporteIVA2 +
                             t.mImporteIVA3 + t.mImporteIVARec + t.mImpuestoInterno;
  const TipoImporte partes = Centavos(t.mNetoGravado) + Centavos(t.mNetoNoGravado) +
                             Centavos(t.mImporteIVARec) + Centavos(t.mImpuestoInterno) + r.iva +
                             r.iva2 + r.iva3;
  const TipoImporte resto = Centavos(exacto) - partes;
  const auto abs = [](TipoImporte x) { return x < TipoImporte() ? -x : x; };
  if (resto.EsCero() || abs(resto) > TipoImporte::FromRaw(100)) return r;
  TipoImporte* mayor = &r.iva;
  for (TipoImporte* x : {&r.iva2, &r.iva3})
    if (abs(*x) > abs(*mayor)) mayor = x;
  if (mayor->EsCero()) return r;
  *mayor += resto;
  return r;
}

// The voucher's net (save_p.h).
NetoComprobante NetoDe(const clsTotales& t, bool alImpreso) {
  NetoComprobante n{t.mServiciosSinIVA, t.mRepuestosSinIVA, t.mOtrosSinIVA};
  const TipoImporte descuentos =
      t.mImporteDescuento + t.mImporteDescuento1 + t.mImporteDescuento2 + t.mImporteDescuento3;
  const bool descuento = !t.mImporteDescuento.EsCero() || !t.mImporteDescuento1.EsCero() ||
                         !t.mImporteDescuento2.EsCero() || !t.mImporteDescuento3.EsCero();
  // Adjusted to the printer, the subtotals before the discounts are what its
  // net and the discounts booked add up to.
  const TipoImporte porTasas = Centavos(t.mNetoGravado + t.mNetoNoGravado) +
                               (alImpreso && descuento ? Centavos(descuentos) : TipoImporte());
  const TipoImporte diferencia = porTasas - n.Neto();
  // A difference of rounding only: a few cents at most (the printer's, to
  // which the voucher was adjusted, stands whatever it is: the adjustment
  // itself is refused beyond what is tolerated).
  if ((descuento && !alImpreso) || porTasas.EsCero() || diferencia.EsCero() ||
      (!alImpreso && (diferencia < 0 ? -diferencia : diferencia) > TipoImporte::FromRaw(500)))
    return n;
  n.Servicios = Centavos(n.Servicios);
  n.Repuestos = Centavos(n.Repuestos);
  n.Otros = Centavos(n.Otros);
  const auto abs = [](TipoImporte x) { return x < 0 ? -x : x; };
  TipoImporte* mayor = &n.Repuestos;
  if (abs(n.Servicios) > abs(*mayor)) mayor = &n.Servicios;
  if (abs(n.Otros) > abs(*mayor)) mayor = &n.Otros;
  *mayor += porTasas - n.Neto();
  n.AlCentavo = true;
  return n;
}

TipoImporte NetoDescontado(const clsTotales& t) {
  const bool descuento = !t.mImporteDescuento.EsCero() || !t.mImporteDescuento1.EsCero() ||
                         !t.mImporteDescuento2.EsCero() || !t.mImporteDescuento3.EsCero();
  const TipoImporte descontado = t.mNetoGravado + t.mNetoNoGravado;
  if (descuento && !descontado.EsCero()) return descontado;
  return NetoDe(t).Neto();
}

}  // namespace save_p

namespace {

const char kSinCuentas[] =
    "No se han informado cuentas para este Motivo de Venta y/o la condicion de IVA del Cliente";

// The accounts of services, articles and other concepts of the sales-input
// table for a motive and a VAT condition; nothing when it has no row.
struct CuentasMotivo {
  std::string Servicios, Repuestos, Otros;
};
std::optional<CuentasMotivo> LeeCuentasMotivo(std::string_view motivo, std::string_view condIva) {
  Recordset rs;
  rs.Open("SELECT Servicios, Repuestos, otros FROM V_TA_INPUT_TRAKOS WHERE IdMotivoVta = " +
              Q(Ajusta(motivo, 4)) + " and CondIva = " + Q(condIva) + " ",
          gDB().gCnn, ad::OpenForwardOnly, ad::LockReadOnly);
  if (rs.Eof()) return std::nullopt;
  const auto col = [&](const char* c) { return Recorta(gUtil().NuloATexto(rs(c).Value())); };
  return CuentasMotivo{col("Servicios"), col("Repuestos"), col("otros")};
}

}  // namespace

std::vector<std::pair<std::string, TipoImporte>> GrabacionVenta::CuentasVentas(
    const Valores& v, std::string_view motivo, bool anticipo) {
  std::vector<std::pair<std::string, TipoImporte>> lista;
  const auto agrega = [&](const std::string& cuenta, TipoImporte importe) {
    lista.emplace_back(cuenta, importe);
  };
  // Article lines that carry their own account.
  TipoImporte totalLineas;
  for (int f = 1; f < articulos_.Rows(); ++f) {
    const std::string& cuenta = articulos_.TextMatrix(f, A::CuentaContable);
    if (articulos_.TextMatrix(f, A::IdArticulo).empty() || cuenta.empty()) continue;
    const TipoImporte importe =
        TipoImporte::FromDouble(gUtil().TextoADoble(articulos_.TextMatrix(f, A::Cantidad)) *
                                gUtil().TextoADoble(articulos_.TextMatrix(f, A::Importe_S_IVA)));
    bool hallada = false;
    for (auto& [c, i] : lista) {
      if (IgualesSinCaso(Recorta(c), Recorta(cuenta))) {
        i += importe;
        hallada = true;
        break;
      }
    }
    if (!hallada) agrega(cuenta, importe);
    totalLineas += importe;
  }
  // Other-concept lines with an account are items; the rest is a remainder.
  const auto otrosConceptos = [&] {
    TipoImporte resto;
    for (int f = 1; f < otros_.Rows(); ++f) {
      if (Recorta(otros_.TextMatrix(f, O::Detalle)).empty()) continue;
      const TipoImporte importe = gUtil().TextoAMoneda(otros_.TextMatrix(f, O::ImporteSinIva));
      if (importe.EsCero()) continue;
      const std::string cuenta = Recorta(otros_.TextMatrix(f, O::Cuenta));
      if (cuenta.empty()) {
        resto += importe;
      } else {
        agrega(cuenta, importe);
      }
    }
    return resto;
  };
  // The motive's accounts; an exempt customer takes those of condition 4.
  const auto cuentasMotivo = [&](std::string_view m) {
    std::optional<CuentasMotivo> c = LeeCuentasMotivo(m, v.condIva);
    if (!c || Iguales(Recorta(v.condIva), "7")) return c;
    const bool servicios = estado_.ChkServiciosExentos, articulos = estado_.ChkInsumosExentos;
    if (servicios || articulos) {
      const std::optional<CuentasMotivo> exento = LeeCuentasMotivo(m, "   4");
      if (servicios) c->Servicios = exento ? exento->Servicios : std::string();
      if (articulos) c->Repuestos = exento ? exento->Repuestos : std::string();
    }
    return c;
  };
  const NetoComprobante neto = NetoDe(totales_, netoAlImpreso_);
  const TipoImporte servicios = neto.Servicios, repuestos = neto.Repuestos;
  const TipoImporte todo = neto.Neto();
  const std::string imputacion =
      estado_.TieneCampo("CodigoImputacion") ? Recorta(estado_.Campo("CodigoImputacion")) : "";

  if (anticipo && totalLineas <= 0 && imputacion.empty()) {
    const std::optional<CuentasMotivo> c = LeeCuentasMotivo(motivo, v.condIva);
    if (!c) throw AbortoGrabacion(kSinCuentas, false, "Aviso al Operador!!!");
    return {{c->Otros, totales_.mImporteFCAnticipo}};
  }
  if (totalLineas > 0) {
    if (totalLineas >= todo) return lista;
    if (!imputacion.empty()) {
      agrega(imputacion, todo - totalLineas);
      return lista;
    }
    const std::optional<CuentasMotivo> c = cuentasMotivo(motivo);
    if (!c) return lista;
    agrega(c->Repuestos, servicios + repuestos - totalLineas);
    const TipoImporte resto = otrosConceptos();
    agrega(c->Otros, resto);
    return lista;
  }
  if (!imputacion.empty()) {
    agrega(imputacion, servicios);
    agrega(imputacion, repuestos);
    const TipoImporte resto = otrosConceptos();
    agrega(imputacion, resto);
    return lista;
  }
  const std::optional<CuentasMotivo> c = cuentasMotivo(motivo);
  if (!c) throw AbortoGrabacion(kSinCuentas, false, "Aviso al Operador!!!");
  lista.clear();
  agrega(c->Servicios, servicios);
  agrega(c->Repuestos, repuestos);
  const TipoImporte resto = otrosConceptos();
  agrega(c->Otros, resto);
  return lista;
}

GrabacionVenta::AsientoVenta GrabacionVenta::ComponeAsientoVenta(const Valores& v,
                                                                 std::vector<std::string>& lista,
                                                                 Numerador* numerador,
                                                                 int32_t numeroFijo,
                                                                 bool reconstruye) {
  const clsTotales& t = totales_;
  AsientoGrabacion a(contexto_, totales_);
  stock_->DebitoProveedor = estado_.EsCuentaYOrden;
  std::string dtoServicios = Cfg("CuentaDesCuentosOtorgados-servicios");
  std::string dtoArticulos = Cfg("CuentaDesCuentosOtorgados-insumos");
  std::string dtoOtros = Cfg("CuentaDesCuentosOtorgados-otrosc");
  bool deudor = Es(v.tc, {"FC", "ND", "FP", "TK", "TKFC"});
  if (Es(v.tc, {"FC"}) &&
      Recorta(Utf8Izquierda(estado_.TextoTipo, 30)) == "Factura por Cuenta y Orden")
    deudor = false;

  const int16_t condicion = static_cast<int16_t>(ValorNumerico(v.condIva));
  std::string ctaIva, ctaIvaRec, ctaPercIva, ctaPercIB, ctaImpInt, ctaDescuento, ctaITC;
  if (estado_.EsCuentaYOrden) {
    std::string ctaPercGan;
    ast::CuentaIVACF(condicion, ctaIva, ctaIvaRec, ctaImpInt, ctaDescuento, ctaPercIva, ctaPercIB,
                     ctaPercGan, v.motivo, ctaITC);
  } else {
    ast::CuentaIVADF(condicion, ctaIva, ctaIvaRec, ctaPercIva, ctaPercIB, ctaImpInt, ctaDescuento,
                     v.motivo, ctaITC);
  }
  if (dtoServicios.empty() && !t.mImporteDescuento1.EsCero()) dtoServicios = ctaDescuento;
  if (dtoArticulos.empty() && !t.mImporteDescuento2.EsCero()) dtoArticulos = ctaDescuento;
  if (dtoOtros.empty() && !t.mImporteDescuento3.EsCero()) dtoOtros = ctaDescuento;
  for (const std::string* c : {&ctaIva, &ctaIvaRec, &ctaPercIva, &ctaPercIB}) {
    if (!Recorta(*c).empty() && !BuscaRegistro(gDB(), "MA_CUENTAS", Recorta(*c), "Codigo"))
      throw AbortoGrabacion("No existe la cuenta " + *c + " Informada en la Configuracion de IVA");
  }
  if (ctaImpInt.empty() && !t.mImpuestoInterno.EsCero()) {
    throw AbortoGrabacion(
        "No se ha informado la cuenta para imputar los impuestos internos, corrija esto desde "
        "configuración y vuelva a intentarlo");
  }
  if (ctaDescuento.empty() && !t.mImporteDescuento.EsCero()) {
    throw AbortoGrabacion(
        "No se ha informado la cuenta para imputar los Descuentos, corrija esto desde "
        "configuración y vuelva a intentarlo");
  }
  a.TC = ast::ObtieneTCEquivalente(v.tc);
  if (Recorta(a.TC).empty())
    throw AbortoGrabacion(
        "No se ha informado la equivalencia del Tipo de comprobante al sistema contable");
  a.Periodo = std::to_string(gPeriodo);
  a.Sucursal = v.clave.substr(0, 4);
  a.Numero = v.clave.substr(4, 8);
  a.Letra = v.clave.substr(12);
  // A voucher that already has its entry never gets a second one; the
  // rebuild after a fiscal printing replaces the stored entry instead.
  if (!reconstruye) {
    std::string referencia;
    if (ast::ExisteAsientoCpte(a.TC, a.Sucursal, a.Numero, a.Letra, referencia, {}, true))
      // The entry's number alone does not tell the operator which voucher
      // is already there (a number the authority gave twice, a range
      // shared by mistake): name the voucher too.
      // An electronic voucher takes its number from the authority at each
      // save: another counter stored this one meanwhile, and saving again
      // takes the number after it, as a talonario's taken number does.
      throw AbortoGrabacion(
          "El comprobante ya ha Sido Cargado. Asiento " + referencia + "\nComprobante " +
          Recorta(v.tc) + " " + a.Letra + " " + a.Sucursal + "-" + a.Numero +
          (estado_.EsElectronico ? "\nGrabe de nuevo: el comprobante toma el número siguiente "
                                   "que informe la AFIP."
                                 : ""));
  }
  a.TipoReg = ast::ObtieneTipoRegCont(a.TC);
  if (Recorta(a.TipoReg).empty()) {
    throw AbortoGrabacion(
        "No se ha informado El Tipo de Registro que generará el Asiento, corrija esto desde "
        "configuración y vuelva a intentarlo");
  }
  const int mes = contexto_.Dia.Mes();
  a.NroAsiento = numeroFijo > 0 ? numeroFijo : numerador->Toma(mes, a.Periodo, a.TipoReg);
  a.SinColumnasLibro = !v.registraLibro;

  DatosFilaAsiento fila;
  fila.Moneda = v.codigoMoneda;
  fila.Cotizacion = v.cotizacion;
  fila.Motivo = v.motivo;
  const std::string ladoCliente = deudor ? "D" : "H", ladoContra = deudor ? "H" : "D";
  const auto linea = [&](const std::string& prefijo, const std::string& cuenta,
                         const std::string& lado, TipoImporte importe) {
    a.Traza += "\r" + prefijo + cuenta + "  " + lado + " " + importe.Texto();
  };
  const auto asienta = [&](const std::string& cuenta, const std::string& lado,
                           TipoImporte importe) {
    fila.Cuenta = cuenta;
    fila.DebeHaber = lado;
    fila.Importe = importe;
    a.Agrega(lista, fila);
  };
  // A list item: positive on its side, negative on the other.
  const auto item = [&](const std::string& cuenta, TipoImporte importe, const std::string& lado,
                        const std::string& otro) {
    const std::string l = importe < 0 ? otro : lado;
    const TipoImporte i = importe < 0 ? -importe : importe;
    a.Traza += "\r Cuenta de Trakos  (" + cuenta + ")  " + l + " " + i.Texto();
    asienta(cuenta, l, i);
  };

  // The sequence of the row just written, 0 when none was (a zero amount).
  const auto secuenciaDe = [&](auto escribe) -> int16_t {
    const int16_t antes = a.Secuencia;
    escribe();
    return a.Secuencia != antes ? a.Secuencia : int16_t{0};
  };
  linea("Cliente ", v.cuenta, ladoCliente, t.mTotal);
  asienta(v.cuenta, ladoCliente, t.mTotal);

  if (t.mImporteFCAnticipo > 0) {
    const std::string motivoAnticipo = ModGlobal::Cfg("MotivoTrakosAnticipo");
    fila.Motivo = motivoAnticipo;
    for (const auto& [cuenta, importe] : CuentasVentas(v, motivoAnticipo, true)) {
      if (Recorta(cuenta).empty() || importe.EsCero()) continue;
      item(Recorta(cuenta), importe, ladoCliente, ladoContra);
    }
    fila.Motivo = v.motivo;
  }
  auto ventas = CuentasVentas(v, v.motivo, false);
  // The sales rows add up to the voucher's net to the cent (each row is
  // booked in cents): what rounding them one by one leaves goes to the
  // largest, never to the rounding account.
  {
    // In another currency a line's net and its price with VAT are each
    // turned at the rate and rounded apart, so the header's net, worked
    // from the prices shown, stands a fraction of a cent a unit from the
    // lines' (many units, many cents): the sales rows book what the header
    // says was sold, its net after the discounts plus the discounts booked.
    const bool enOtraMoneda =
        estado_.CmbMonedaVisible && estado_.IndiceMoneda > 0 && ValorNumerico(v.codigoMoneda) >= 2;
    const TipoImporte descontado = t.mNetoGravado + t.mNetoNoGravado;
    const bool porCabecera =
        enOtraMoneda && !descontado.EsCero() && !netoAlImpreso_ && t.mImporteFCAnticipo.EsCero();
    const TipoImporte objetivo =
        porCabecera ? Centavos(descontado) + Centavos(t.mImporteDescuento) +
                          Centavos(t.mImporteDescuento1) + Centavos(t.mImporteDescuento2) +
                          Centavos(t.mImporteDescuento3)
                    : NetoDe(totales_, netoAlImpreso_).Neto();
    TipoImporte suma;
    std::pair<std::string, TipoImporte>* mayor = nullptr;
    const auto abs = [](TipoImporte x) { return x < 0 ? -x : x; };
    for (auto& venta : ventas) {
      if (Recorta(venta.first).empty() || venta.second.EsCero()) continue;
      venta.second = Centavos(venta.second);
      suma += venta.second;
      if (!mayor || abs(venta.second) > abs(mayor->second)) mayor = &venta;
    }
    const TipoImporte resto = Centavos(objetivo) - suma;
    if (mayor && !resto.EsCero() &&
        (netoAlImpreso_ || porCabecera || abs(resto) <= TipoImporte::FromRaw(500)))
      mayor->second += resto;
  }

  // In cents as the header and the VAT book hold it.
  const IvaEnCentavos enCentavos = IvaDelComprobante(t);
  const TipoImporte iva = enCentavos.iva + enCentavos.iva2 + enCentavos.iva3;
  int16_t secuenciaIva = 0, secuenciaIvaRec = 0, secuenciaInternos = 0;
  if (condicion == 2 || condicion == 6) {
    secuenciaIva = secuenciaDe([&] { asienta(ctaIva, ladoContra, iva); });
    linea("IVA ", ctaIva, ladoContra, iva);
    secuenciaIvaRec = secuenciaDe([&] { asienta(ctaIvaRec, ladoContra, t.mImporteIVARec); });
    linea("IVAREC ", ctaIvaRec, ladoContra, t.mImporteIVARec);
  } else if (condicion >= 1 && condicion <= 8) {
    secuenciaIva = secuenciaDe([&] { asienta(ctaIva, ladoContra, iva); });
    linea("IVA ", ctaIva, ladoContra, iva);
  }
  // The largest sales row: in a voucher in another currency it takes what
  // the entry's rows leave between the sides once in pesos.
  int16_t secuenciaVentas = 0;
  TipoImporte mayorVenta;
  for (const auto& [cuenta, importe] : ventas) {
    if (Recorta(cuenta).empty() || importe.EsCero()) continue;
    item(Recorta(cuenta), importe, ladoContra, ladoCliente);
    const TipoImporte i = importe < 0 ? -importe : importe;
    if (i > mayorVenta) {
      mayorVenta = i;
      secuenciaVentas = a.Secuencia;
    }
  }
  const struct {
    const char* prefijo;
    const std::string& cuenta;
    TipoImporte importe;
  } descuentos[] = {
      {"Descuentos Otorgados  ", ctaDescuento, t.mImporteDescuento},
      {"Descuentos Otorgados  (Servicios)", dtoServicios, t.mImporteDescuento1},
      {"Descuentos Otorgados  (Insumos)", dtoArticulos, t.mImporteDescuento2},
      {"Descuentos Otorgados  (Otros Conceptos)", dtoOtros, t.mImporteDescuento3},
  };
  for (const auto& d : descuentos) {
    linea(d.prefijo, d.cuenta, ladoCliente, d.importe);
    asienta(d.cuenta, ladoCliente, d.importe);
  }
  const struct {
    const char* prefijo;
    const std::string& cuenta;
    TipoImporte importe;
  } impuestos[] = {
      {"IMPUESTO INTERNO ", ctaImpInt, t.mImpuestoInterno},
      {"Percepcion Ing. Brutos ", ctaPercIB, t.mPercepcionIBrutos},
      {"Percepcion IVA ", ctaPercIva, t.mPercepcionIVA},
  };
  for (const auto& i : impuestos) {
    if (i.importe.EsCero()) continue;
    const int16_t s = secuenciaDe([&] { asienta(i.cuenta, ladoContra, i.importe); });
    if (&i == &impuestos[0]) secuenciaInternos = s;
    linea(i.prefijo, i.cuenta, ladoContra, i.importe);
  }

  // The cost of goods sold, an entry of its own; composed once, with the
  // voucher (its rows do not change with the fiscal printer's totals).
  if (!reconstruye) {
    std::string motivo = v.motivo, tc = v.tc, suc = a.Sucursal, nro = a.Numero, letra = a.Letra;
    bool debito = false;
    int16_t secuencia = 1;
    const std::string cmv = stock_->GeneraAsientoStock(
        articulos_, "MSFlexGrid2", motivo, tc, suc, nro, letra, v.fecha, debito, 99, 0, secuencia);
    if (!cmv.empty()) asientosStock_.push_back(cmv);
    Agrega(lista, cmv);
  }
  // The rounding row takes a difference within the tolerance; a larger one
  // is no rounding and refuses the save below. A voucher in another
  // currency has none: its rows are turned into pesos below, where the
  // largest sales row takes what they leave between the sides (a cent of
  // dollars is a rate's worth of pesos, never a rounding).
  const bool otraMoneda = estado_.CmbMonedaVisible && estado_.IndiceMoneda > 0 &&
                          ValorNumerico(v.codigoMoneda) >= 2 && secuenciaVentas > 0;
  const TipoImporte diferencia = a.Debe - a.Haber;
  if (!otraMoneda && !diferencia.EsCero() &&
      (diferencia < 0 ? -diferencia : diferencia) <= ToleranciaBalance()) {
    std::string cuenta, lado;
    TipoImporte importe;
    if (EscritoresVenta::CalculaAjusteRedondeo(a.Debe, a.Haber, cuenta, importe, lado, false)) {
      asienta(cuenta, lado, importe);
      a.Traza += "Ajuste por Redondeo (" + cuenta + ")  DebeHaber = " + lado + "  Importe  " +
                 importe.Texto() + "\r";
    }
  }
  const TipoImporte resto = a.Debe - a.Haber;
  if ((resto < 0 ? -resto : resto) > ToleranciaBalance()) {
    throw AbortoGrabacion("Atencion el asiento no Balancea Verifique los datos ingresados!!!!\r" +
                          a.Traza);
  }
  // A foreign-currency voucher's entry in pesos: every row turned at the
  // rate, the customer's the total at the rate to the cent (a note of its
  // invoice's currency what it takes off the invoice's open pesos).
  if (!reconstruye && otraMoneda) notaAFactura_ = NotaAFactura(v);
  // Printed by the fiscal printer in pesos apart from its amounts at the
  // rate: its VAT and internal-tax rows and its VAT book take what the
  // printer charged; the customer's row stays the total at the rate, as the
  // balance views read the customer's account, and the largest sales row
  // (and the book's taxed net) take the rest, the cent the printer's total
  // may stand from it.
  std::optional<PesosImpresos> impresos;
  if (otraMoneda && impresoEnPesos_) {
    const PedidoImpresionFiscal::Impreso& p = *impresoEnPesos_;
    impresos.emplace();
    // The printer's VAT of the rate the header holds in each slot.
    const auto ivaDe = [&](const std::string& alicuota) {
      const TipoImporte x = gUtil().TextoAMoneda(alicuota);
      TipoImporte r;
      for (int i = 0; i < 3; ++i)
        if (x > 0 && p.Alicuota[i] == x) r += p.Iva[i];
      return r;
    };
    TipoImporte ivaImpreso;
    for (const TipoImporte x : p.Iva) ivaImpreso += x;
    const std::pair<int16_t, TipoImporte> filas[] = {{secuenciaIva, ivaImpreso},
                                                     {secuenciaIvaRec, p.IvaRecargo},
                                                     {secuenciaInternos, p.Internos}};
    for (const auto& f : filas)
      if (f.first > 0) impresos->filas.push_back(f);
    impresos->libro = {{"LIVA_ImpNetoNGrav", p.NetoNoGravado}, {"LIVA_ImpIVA", ivaDe(t.mAlicIVA)},
                       {"LIVA_ImpIVARec", p.IvaRecargo},       {"LIVA_ImpIva2", ivaDe(t.mAlicIVA2)},
                       {"LIVA_ImpIva3", ivaDe(t.mAlicIVA3)},   {"LIVA_EXENTO", p.Internos}};
    impresos->otrasPartes = ivaImpreso + p.IvaRecargo + p.Internos + p.NetoNoGravado;
  }
  if (estado_.CmbMonedaVisible && estado_.IndiceMoneda > 0)
    Agrega(lista, ActualizaCotizacionAsiento(
                      a.TC, a.Sucursal, a.Numero, a.Letra, mes, a.NroAsiento, a.TipoReg, a.Periodo,
                      v.codigoMoneda, v.cotizacion, otraMoneda ? secuenciaVentas : int16_t{1},
                      otraMoneda ? notaAFactura_ : std::nullopt, impresos ? &*impresos : nullptr));
  GuardaFilas(a);
  return {a.TC, a.TipoReg, a.NroAsiento};
}

std::optional<NotaAFacturaEnMoneda> GrabacionVenta::NotaAFactura(const Valores& v) const {
  if (!Es(v.tc, {"NC"}) || !Es(v.tcOrigen, {"FC"}) || Recorta(v.claveAplicada).empty())
    return std::nullopt;
  const auto moneda = [](const std::string& m) {
    const std::string t = Recorta(m);
    return t.empty() ? std::string("1") : t;
  };
  const FuenteFilas filas = FilasDeConexion(gDB().gCnn);
  for (const FilaDatos& r :
       filas("SELECT (" + AbiertoEnPesosSql("FC", Recorta(v.claveAplicada)) +
             ") AS PESOS, MONEDA, COTIZACION FROM VE_SALDO_ABIERTO WHERE TRIM(TC) = 'FC' AND "
             "IDCOMPROBANTE = " +
             Q(Recorta(v.claveAplicada)))) {
    if (moneda(r["MONEDA"].ComoTexto()) != moneda(v.codigoMoneda) ||
        std::fabs(r["COTIZACION"].ComoDoble() - v.cotizacion.ToDouble()) > 1e-9)
      return std::nullopt;
    NotaAFacturaEnMoneda n;
    n.cuenta = Recorta(v.cuenta);
    n.tcNota = Recorta(v.tc);
    n.claveNota = Recorta(v.clave);
    n.tcFactura = "FC";
    n.claveFactura = Recorta(v.claveAplicada);
    n.abiertoAntes = TipoImporte::FromDouble(r["PESOS"].ComoDoble());
    return n;
  }
  return std::nullopt;
}
