// GrabacionVenta, the collection voucher of a paid sale ("CBCT", "CBFP" for
// pro-forma vouchers): its accounts, number and entry (the customer row, one
// row per payment line, the discount row), the check of its balance, its
// application to the voucher and its header row, all in the voucher's batch.
#include <algorithm>

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/prompter.h"
#include "save/grabacion_venta.h"
#include "save/grabacion_venta_p.h"
#include "save/save_p.h"
#include "session/globales.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"

using namespace save_p;
namespace P = columna_pago;

namespace {

// Raised by two branches of the payment loop: cheque lines, and bank debits or transfers whose
// code resolves to no account.
const char kSinCuentaCheques[] =
    "No se ha informado la Cuenta Caja Cheques de 3ros., corrija esto desde configuración y "
    "vuelva a intentarlo";
const char kSinBanco[] = "No se ha informado el Codigo de Banco, corrijalo y vuelva a grabar";

// The account whose short code is `codigo`.
std::string CuentaDeCodigo(const std::string& codigo) {
  return Recorta(gUtil().NuloATexto(gDB().DatosTabla(
      "ma_cuentas", codigo, "Codigo", "CodigoOpcional", DB_Dll::kTexto, {}, true, false)));
}

}  // namespace

// Used when the numbering handed out a number under another letter than the voucher's: the
// proposal stands only if it is above the highest number stored for this type, point of sale and
// `letra`. With 120 proposed and 150 stored, it returns 151 and passes 152, the next one, to the
// range of `letraRango`.
std::string NumeroLibreBajoLetra(const std::string& tipo, const std::string& puntoVenta,
                                 const std::string& numero, std::string& letraRango,
                                 const std::string& letra) {
  const int64_t propuesto = static_cast<int64_t>(ValorNumerico(numero));
  Recordset rs;
  // The key is four digits of point of sale, eight of number and the letter, so the letter is
  // character 13 in SQL's count from 1. With point of sale and letter fixed and the number padded
  // with zeros, the greatest text is also the greatest number.
  gDB().AbrirRecordset(
      "SELECT MAX(IDCOMPROBANTE) AS ULTIMO FROM V_MV_CPTE WHERE TC = " + DB_Dll::SQLValue(tipo) +
          " AND SUBSTRING(IDCOMPROBANTE, 1, 4) = " + DB_Dll::SQLValue(puntoVenta) +
          " AND SUBSTRING(IDCOMPROBANTE, 13, 1) = " + DB_Dll::SQLValue(letra),
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  // A closed recordset means the query gave no answer. Reading that as "nothing stored" could hand
  // out a number already in use, so the save is aborted.
  if (rs.State() == ad::StateClosed)
    throw AbortoGrabacion("No se pudo verificar el número del recibo " + tipo + ".");
  const std::string ultimo =
      rs.Eof() ? std::string() : Recorta(gUtil().NuloATexto(rs("ULTIMO").Value()));
  gDB().CierraRecordset(rs);
  // MAX over no rows still returns one row, holding NULL, so the Eof test alone does not detect an
  // unused letter. The length test does, and it also keeps the `substr` below within the key.
  if (ultimo.size() < 12) return numero;
  const int64_t guardado = static_cast<int64_t>(ValorNumerico(ultimo.substr(4, 8)));
  if (guardado < propuesto) return numero;
  std::string tc = tipo, sentencias;
  ast::SQLActualizaTalonario(tc, "TRAKOS", puntoVenta, std::to_string(guardado + 2), letraRango,
                             false, sentencias, false, false);
  return std::to_string(guardado + 1);
}

// Goes on silently when collected plus credits cover the debits. With 80 collected, 10 of credits
// and 100 of debits, 90 falls short and the operator is asked; an answer other than Yes aborts the
// save.
void GrabacionVenta::PreguntaDebitos() {
  const TipoImporte cobrado = totales_.mTotalCobrado, creditos = totales_.mTotalCreditos,
                    debitos = totales_.mTotalDebitos;
  if (cobrado + creditos >= debitos) return;
  const int r = Prompt().MsgBox(
      "La suma de Debitos Supera el Total Cobrado, El sistema ajustará los Importes a Aplicar, - "
      "Confirma???",
      msg::YesNo | msg::Information, "Atención!");
  if (r != msg::Yes) throw AbortoGrabacion("La suma de los Debitos supera el Total Cobrado!");
}

// The flag in the totals is not enough: a payment grid with nothing but blank lines, or with no
// lines, counts as no payment.
bool GrabacionVenta::ConPagos() const {
  return totales_.mTienePagos &&
         std::any_of(pagos_.begin(), pagos_.end(), [](const LineaPago& l) { return !l.Vacia(); });
}

// The lesser of collected and total: against a total of 1000, 1200 collected applies 1000 and 600
// applies 600. ImpresionFiscal reads it before printing, as the base from which it later adjusts
// the stored application, so both must keep the same rule.
TipoImporte GrabacionVenta::AplicadoPorCobranza() const {
  if (!ConPagos()) return {};
  return totales_.mTotalCobrado < totales_.mTotal ? totales_.mTotalCobrado : totales_.mTotal;
}

// Appends its statements to `lista_` as it goes and throws AbortoGrabacion when a check fails, so
// an abort can leave part of the collection in the list and the batch must not be run after it.
// The returned Cobranza is what the steps after the commit use to print, adjust or annul the
// receipt.
GrabacionVenta::Cobranza GrabacionVenta::ComponeCobranza(const Valores& v, Numerador& numerador,
                                                         const AsientoVenta& venta) {
  (void)venta;  // the numbering keeps the two entries apart whatever their register types
  const clsTotales& t = totales_;
  Cobranza c;
  c.Tipo = Es(ast::ObtieneTCNumeracion(v.tcPantalla), {"FP", "NCFP"}) ? "CBFP" : "CBCT";
  const bool credito = Es(v.tcPantalla, {"NC", "NCFP"});

  std::string ctaRetIva, ctaRetIB, ctaRetGan, ctaDescuento;
  // The accounts are checked before a number is taken, so a missing setting aborts without using
  // one up. The discount account is tested further down, only when there is a discount to post.
  ast::CuentasRetencionesCobroPago(ctaRetIva, ctaRetIB, ctaRetGan, ctaDescuento, true);
  if (Recorta(ctaRetIva).empty())
    throw AbortoGrabacion("No se ha informado la Cuenta Retenciones Percepciones");
  if (Recorta(ctaRetIB).empty())
    throw AbortoGrabacion("No se ha informado la Cuenta Retención Ingresos Brutos");
  if (Recorta(ctaRetGan).empty())
    throw AbortoGrabacion("No se ha informado la Cuenta Retención de Ganancias");
  c.TipoEquivalente = ast::ObtieneTCEquivalente(c.Tipo);
  if (Recorta(c.TipoEquivalente).empty())
    throw AbortoGrabacion(
        "No se ha informado la equivalencia del Tipo de comprobante al sistema contable");
  c.TipoReg = ast::ObtieneTipoRegCont(c.TipoEquivalente);

  // Its number, taken in the voucher's transaction; the number range
  // records the number stored. The receipt carries the voucher's letter.
  const std::string letra = Recorta(estado_.Campo("LETRA"));
  // `tomada` goes in with the voucher's letter and is compared on return: a different letter means
  // the number belongs to another letter's range and may already be used under this one.
  std::string sucursal, numero, tomada = letra;
  if (!ast::TomaNumeroComprobante(c.Tipo, sucursal, numero, tomada, false, gUnidadNegocio, false))
    throw AbortoGrabacion("No se pudo tomar el número del recibo " + c.Tipo + ".");
  const std::string puntoVenta = Ceros(static_cast<int64_t>(ValorNumerico(sucursal)), 4);
  if (!Iguales(tomada, letra))
    numero = NumeroLibreBajoLetra(c.Tipo, puntoVenta, numero, tomada, letra);
  // Point of sale 3, number 457 and letter B give "000300000457B". The cuts at 0, 4 and 12 below,
  // and those made after the commit, depend on these fixed widths.
  c.Clave = puntoVenta + Ceros(static_cast<int64_t>(ValorNumerico(numero)), 8) + letra;

  AsientoGrabacion a(contexto_, totales_);
  a.TC = c.TipoEquivalente;
  a.TipoReg = c.TipoReg;
  a.Periodo = std::to_string(gPeriodo);
  a.Sucursal = c.Clave.substr(0, 4);
  a.Numero = c.Clave.substr(4, 8);
  a.Letra = c.Clave.substr(12);
  a.NroAsiento = numerador.Toma(contexto_.Dia.Mes(), a.Periodo, a.TipoReg);
  a.SinColumnasLibro = true;

  // A sale credits the customer (H) and debits the means of payment (D); a credit note pays back,
  // so both sides swap.
  const std::string ladoCliente = credito ? "D" : "H", ladoPago = credito ? "H" : "D";
  // Kept for the adjustment after fiscal printing, which needs the customer's side to choose that
  // of the rounding row.
  c.LadoCliente = ladoCliente;
  DatosFilaAsiento cliente;
  cliente.Cuenta = v.cuenta;
  cliente.SucursalCuenta = TextoNumeroSql(ValorNumerico(estado_.Campo("SucursalCuenta")));
  cliente.DebeHaber = ladoCliente;
  cliente.Importe = t.mTotalCobrado;
  cliente.Moneda = v.codigoMoneda;
  cliente.Cotizacion = v.cotizacion;
  cliente.Motivo = v.motivo;
  a.Traza += "\rCliente " + v.cuenta + "  " + ladoCliente + " " + t.mTotalCobrado.Texto();
  if (t.mTotalCobrado > 0) a.Agrega(lista_, cliente);

  for (const LineaPago& l : pagos_) {
    DatosFilaAsiento fila;
    fila.Motivo = v.motivo;
    const std::string moneda = Recorta(l[P::Moneda]);
    if (!moneda.empty()) {
      fila.Moneda = moneda;
      fila.Cotizacion = gUtil().TextoAMoneda(Recorta(l[P::Cotizacion]));
    }
    const std::string codigo = Recorta(l[P::MP_Cuenta]);
    const TipoImporte importe = gUtil().TextoAMoneda(l[P::MP_Importe]);
    std::string descripcion, codigoCuenta;
    // Shared by cheques and bank debits or transfers. It fills the row of the current line and
    // aborts if the bank is blank; both callers test the account first, so a missing account is
    // the error reported first.
    const auto banco = [&] {
      fila.IdBanco = Recorta(l[P::MP_Banco]);
      fila.ChPropio = Iguales(codigo, "CH");
      fila.NroComprobanteBancario = Recorta(l[P::MP_Serie]) + "-" + Recorta(l[P::MP_Comprobante]);
      if (fila.IdBanco.empty()) throw AbortoGrabacion(kSinBanco);
    };
    // The first test that accepts the code decides how the line is treated. A code none of them
    // accepts leaves the row's account empty, and the line is dropped before posting.
    if (codigo.empty()) {
      continue;
    } else if (ast::EsCuentaEfectivo(codigo, descripcion, "")) {
      fila.Cuenta = CuentaDeCodigo(codigo);
      if (fila.Cuenta.empty()) {
        throw AbortoGrabacion(
            "No se ha informado la Cuenta Caja Efectivo, corrija esto desde configuración y "
            "vuelva a intentarlo");
      }
      c.Efectivo += importe;
      // Change is typed as a negative cash line. Lines of 1000 and -200 leave Efectivo at 800 and
      // Vuelto at 200, and the fiscal printer is told their sum, the 1000 tendered.
      if (importe < 0) c.Vuelto -= importe;
    } else if (ast::EsCuentaCheque(codigo, descripcion, "")) {
      fila.Cuenta = CuentaDeCodigo(codigo);
      if (fila.Cuenta.empty()) throw AbortoGrabacion(kSinCuentaCheques);
      fila.Clearing = EnteroCorto(ValorNumerico(Recorta(l[P::MP_CLEARING])));
      const std::optional<Fecha> vence = Fecha::Lee(Recorta(l[P::MP_Vencimiento]));
      // Unlike a debit or transfer, a cheque has no fallback date: a blank or unreadable due date
      // aborts the save.
      if (!vence) {
        throw AbortoGrabacion("El vencimiento del cheque " + Recorta(l[P::MP_Comprobante]) +
                              " no es una fecha: " + l[P::MP_Vencimiento]);
      }
      fila.Vencimiento = *vence;
      banco();
      c.Cheques += importe;
    } else if (ast::EsCuentaTarjeta(codigo, descripcion, "")) {
      fila.Cuenta = CuentaDeCodigo(codigo);
      if (fila.Cuenta.empty()) {
        throw AbortoGrabacion(
            "La Cuenta de Tarjeta de Credito no existe corrija esto y vuelva a intentarlo");
      }
      fila.Tarjeta = true;
      fila.TJ_NroSocio = Recorta(l[P::SocioNro]);
      fila.TJ_NroCupon = Recorta(l[P::CuponNro]);
      // Blank instalments count as one, so the check below tests only the other three fields.
      fila.TJ_Cuotas = Recorta(l[P::Cuotas]).empty() ? "1" : Recorta(l[P::Cuotas]);
      fila.TJ_Autorizo = Recorta(l[P::Autorizacion]);
      fila.TJ_Observaciones = Recorta(l[P::Observaciones]);
      if (fila.TJ_NroSocio.empty() || fila.TJ_NroCupon.empty() || fila.TJ_Autorizo.empty()) {
        throw AbortoGrabacion(
            "Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son "
            "Obligatorios, completelos y vuelva a intentarlo");
      }
      c.Tarjetas += importe;
    } else if (ast::EsCuentaMedioPagoDB(codigo, codigoCuenta, "", descripcion)) {
      fila.Cuenta = CuentaDeCodigo(codigo);
      if (fila.Cuenta.empty()) throw AbortoGrabacion(kSinCuentaCheques);
      banco();
      // A debit or transfer carries its own due date; without one, the
      // voucher's date.
      fila.Vencimiento =
          Fecha::Lee(Recorta(l[P::MP_Vencimiento])).value_or(contexto_.Dia).SoloFecha();
    }
    // Credit vouchers applied in the payment give no row.
    if (fila.Cuenta.empty() || Es(codigo, {"CB", "NC", "NCFP"}) || importe.EsCero()) continue;
    // Rows carry positive amounts, so a negative line changes side instead. In a sale with 1000 in
    // cash and 200 of change, cash is debited 1000 and credited 200, against 800 credited to the
    // customer.
    if (importe < 0) {
      fila.DebeHaber = ladoCliente;
      fila.Importe = -importe;
    } else {
      fila.DebeHaber = ladoPago;
      fila.Importe = importe;
    }
    a.Traza += "\rMP " + fila.Cuenta + "  " + fila.DebeHaber + " " + fila.Importe.Texto();
    a.Agrega(lista_, fila);
  }

  if (t.mTotalDescuentos > 0) {
    if (Recorta(ctaDescuento).empty()) {
      throw AbortoGrabacion(
          "No se ha informado la cuenta para imputar los Descuentos, corrija esto desde "
          "configuración y vuelva a intentarlo");
    }
    DatosFilaAsiento descuento;
    descuento.Cuenta = Recorta(ctaDescuento);
    descuento.DebeHaber = "D";
    descuento.Importe = t.mTotalDescuentos;
    descuento.Moneda = v.codigoMoneda;
    descuento.Cotizacion = v.cotizacion;
    descuento.Motivo = v.motivo;
    a.Agrega(lista_, descuento);
  }
  // Tested after the last row is added, since each one can move the balance. The trace in the
  // message shows the customer and payment rows with their sides, to help find the line at fault.
  const TipoImporte diferencia = a.Debe - a.Haber;
  if ((diferencia < 0 ? -diferencia : diferencia) > ToleranciaBalance()) {
    throw AbortoGrabacion(
        "Atencion el asiento de cobranza no Balancea Verifique los datos ingresados!!!!\r" +
        a.Traza);
  }

  // The collection voucher applies the voucher; a credit note applies its
  // refund the other way round.
  const TipoImporte aplicado = AplicadoPorCobranza();
  // The adjustment after fiscal printing repeats this condition to find the application row by its
  // origin columns or by its own. Change both together, or that update will miss the row.
  if (c.Tipo == "CBCT" && Es(v.tcPantalla, {"NC"})) {
    Agrega(lista_, save_p::Aplicacion(v.cuenta, v.tcPantalla, v.clave, c.Tipo, c.Clave, aplicado));
  } else {
    // The receipt of the collection lists the voucher it pays.
    Agrega(lista_,
           save_p::Aplicacion(v.cuenta, c.Tipo, c.Clave, v.tcPantalla, v.clave, aplicado, true));
  }
  // The receipt's amount is what was collected (or paid back), as its entry
  // and its application say, not the voucher's total it was paid from.
  Cabecera(v, c.Tipo, c.Clave, v.cotizacion, false, t.mTotalCobrado);

  c.NroAsiento = a.NroAsiento;
  // Read after the last row, so that a rounding row added after printing continues the sequence of
  // this same entry.
  c.Secuencia = a.Secuencia;
  GuardaFilas(a);
  return c;
}
