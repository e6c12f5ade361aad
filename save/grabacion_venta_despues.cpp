// GrabacionVenta after the commit: the fiscal printing with the adjustment of
// the stored entry to the printer's totals, the annulment of a voucher the
// fiscal printer could not print, and the printing of voucher and receipt.
// The voucher is stored whatever happens here; each step reports its own
// errors (retry, ignore or leave).
#include <algorithm>

#include "data/accion_cpte.h"
#include "data/db_dll.h"
#include "data/script_transaccion.h"
#include "data/sql_builders.h"
#include "data/texto_sql.h"
#include "data/transaccion_grabacion.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "print/cls_reportes.h"
#include "print/imp_recibos.h"
#include "print/mod_global_impresion.h"
#include "save/escritores_venta.h"
#include "save/grabacion_venta.h"
#include "save/grabacion_venta_p.h"
#include "save/save_p.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/comprobante.h"

using namespace save_p;

namespace {

// A move of the voucher's life the table refused: written to the error log
// (the save's outcome does not depend on it).
void AnotaEtapa(const Resultado& r) {
  if (r) return;
  std::string proceso;
  ModGlobal::RegistraErrorAuxErr("", proceso, 0, r.Rutina() + ": " + r.Descripcion());
}

// The error box of the save after its commit: retry, ignore or leave.
Pasos PasosDespues() {
  return Pasos(
      "ACTUALIZAR DATOS",
      [](const ErrorInfo& e, int botones, const std::string& rutina) {
        return static_cast<int>(gDB().TratamientoErrores(e, botones, rutina));
      },
      23);
}

// The condition of a voucher's rows of MV_ASIENTOS (type, point of sale, number, letter).
std::string CondicionAsiento(std::string_view tc, std::string_view clave) {
  const std::string k(clave);
  return " WHERE TC = " + Q(gUtil().CompletaCodigo(Recorta(tc), 4)) +
         " AND SUCURSAL = " + Q(k.substr(0, 4)) + " AND NUMERO = " + Q(k.substr(4, 8)) +
         " AND LETRA = " + Q(k.substr(12)) + " ";
}

}  // namespace

void GrabacionVenta::DespuesDelCommit(const Valores& v) {
  // An authorised voucher is the tax authority's already: the fiscal printer
  // neither prints it nor, failing, has it annulled. Its life refuses the
  // move, and the refusal goes to the error log.
  if (estado_.PEnControladorFiscal) {
    if (resultado_.Vida.Permite(VidaComprobante::Paso::ImprimeFiscal)) {
      ImpresionFiscal(v);
      if (!resultado_.HayError) CierraRestoDeLaFactura(v);
    } else {
      AnotaEtapa(resultado_.Vida.ImprimeFiscal());
    }
  }
  Impresion(v);
}

void GrabacionVenta::CierraRestoDeLaFactura(const Valores& v) {
  // The note that returns an invoice's last goods was typed with what the
  // invoice had left; the printer credits what its own lines come to, which
  // can stand cents from that rest. Within the rounding the totals screen
  // allowed the note, the rest is written off on the rounding account by a
  // collection voucher of no means of payment applied to the invoice, so the
  // invoice closes; printed over the rest, the note credited the invoice the
  // rest only, and what it keeps of its own credit is written off the same
  // way, applied to the note as a refund is.
  if (!Es(v.tc, {"NC"}) || !Es(v.tcOrigen, {"FC"}) || Recorta(v.claveAplicada).empty() ||
      !totales_.mRestoFactura)
    return;
  const std::string claveFactura = Recorta(v.claveAplicada);
  const FuenteFilas filas = FilasDeConexion(gDB().gCnn);
  TipoImporte resto;
  bool enPesos = false;
  for (const FilaDatos& r :
       filas("SELECT ROUND(CASE WHEN ABS(SALDO_EXACTO) < 0.008 THEN 0 ELSE SALDO_EXACTO END, 2) "
             "AS RESTO, MONEDA FROM VE_SALDO_ABIERTO WHERE TRIM(TC) = 'FC' AND IDCOMPROBANTE = " +
             Q(claveFactura))) {
    resto = TipoImporte::FromDouble(r["RESTO"].ComoDoble());
    enPesos = Recorta(r["MONEDA"].ComoTexto()) == "1";
  }
  // Printed over the rest, the note keeps that much of its own credit open.
  TipoImporte sobra;
  for (const FilaDatos& r :
       filas("SELECT ROUND(CASE WHEN ABS(SALDO_EXACTO) < 0.008 THEN 0 ELSE SALDO_EXACTO END, 2) "
             "AS SOBRA FROM VE_SALDO_ABIERTO WHERE TRIM(TC) = 'NC' AND IDCOMPROBANTE = " +
             Q(v.clave)))
    sobra = TipoImporte::FromDouble(r["SOBRA"].ComoDoble());
  const TipoImporte tope = totales_.mRestoFactura->tope;
  const bool factura = resto > 0 && resto <= tope;
  const bool nota = resto.EsCero() && sobra > 0 && sobra <= tope;
  if (!enPesos || (!factura && !nota)) return;
  if (nota) resto = sobra;

  const auto avisa = [&](const std::string& por) {
    Prompt().MsgBox("La factura FC " + claveFactura + " y la nota de crédito " + v.clave +
                        " quedaron con " + resto.Texto() + " abiertos" +
                        " y no se pudieron pasar a la cuenta de redondeo (" + por +
                        "): ajústelos a mano.",
                    msg::OKOnly | msg::Exclamation, "Aviso al operador");
  };
  std::string cuentaRedondeo = Cfg("CompraCuentaRedondeo");
  if (cuentaRedondeo.empty()) cuentaRedondeo = Cfg("CuentaDesCuentosOtorgados");
  if (Recorta(cuentaRedondeo).empty()) return avisa("no hay cuenta de redondeo");
  try {
    TransaccionGrabacion t(gDB().gCnn);
    const std::string tipo = "CBCT";
    const std::string letra = v.clave.substr(12);
    std::string sucursal, numero, tomada = letra;
    if (!ast::TomaNumeroComprobante(tipo, sucursal, numero, tomada, false, gUnidadNegocio, false))
      return avisa("no se pudo tomar el número del recibo");
    const std::string puntoVenta = Ceros(static_cast<int64_t>(ValorNumerico(sucursal)), 4);
    if (!Iguales(tomada, letra))
      numero = NumeroLibreBajoLetra(tipo, puntoVenta, numero, tomada, letra);
    const std::string clave =
        puntoVenta + Ceros(static_cast<int64_t>(ValorNumerico(numero)), 8) + letra;
    std::vector<std::string> lista{""};
    std::vector<CampoSQL> cabecera{
        {"TC", Q(tipo)},
        {"IDCOMPROBANTE", Q(clave)},
        {"IDCOMPLEMENTO", "0"},
        {"SUCURSAL", Q(clave.substr(0, 4))},
        {"NUMERO", Q(clave.substr(4, 8))},
        {"LETRA", Q(clave.substr(12))},
        {"FECHA", DB_Dll::SQLValue(Variant(contexto_.Dia.SoloFecha()))},
        {"FechaHora_Grabacion", DB_Dll::SQLValue(Variant(contexto_.Grabacion))},
        {"CUENTA", Q(v.cuenta)},
        {"NOMBRE", Q(estado_.Campo("NOMBRE"))},
        {"USUARIO", Q(contexto_.Usuario)},
        {"IMPORTE", N(resto)},
        {"Moneda", Q("   1")},
        {"Cotizacion", "1"},
        {"Observaciones",
         Q("Redondeo del resto de la factura " + claveFactura + " tras la nota " + v.clave)},
    };
    std::string alta = "INSERT INTO V_MV_CPTE ";
    ArmaInsertCampos(alta, cabecera, true);
    Agrega(lista, alta);
    AsientoGrabacion a(contexto_, totales_);
    a.TC = ast::ObtieneTCEquivalente(tipo);
    a.TipoReg = ast::ObtieneTipoRegCont(a.TC);
    a.Periodo = std::to_string(gPeriodo);
    a.Sucursal = clave.substr(0, 4);
    a.Numero = clave.substr(4, 8);
    a.Letra = clave.substr(12);
    a.SinColumnasLibro = true;
    Numerador numerador(*stock_);
    a.NroAsiento = numerador.Toma(contexto_.Dia.Mes(), a.Periodo, a.TipoReg);
    DatosFilaAsiento fila;
    fila.Motivo = v.motivo;
    // The invoice's rest: the customer credited, as a receipt credits it;
    // the note's: debited, as the refund of a note debits it.
    fila.Cuenta = v.cuenta;
    fila.DebeHaber = factura ? "H" : "D";
    fila.Importe = resto;
    a.Agrega(lista, fila);
    fila.Cuenta = cuentaRedondeo;
    fila.DebeHaber = factura ? "D" : "H";
    a.Agrega(lista, fila);
    Agrega(lista, factura ? save_p::Aplicacion(v.cuenta, tipo, clave, "FC", claveFactura, resto)
                          : save_p::Aplicacion(v.cuenta, "NC", v.clave, tipo, clave, resto));
    std::string lote = "\r\r";
    for (const std::string& x : lista) lote += "\r" + x;
    lote += "\r\r";
    if (!gDB().EjecutaLoteDeTransaccion(lote) || gDB().gCnn.Errors.Count() > 0) {
      t.Deshace();
      return avisa("la base de datos no aceptó el recibo");
    }
    if (!t.Confirma()) return avisa(t.Error().Description);
    RegistraAbmCpte(gDB(), tipo, clave, "0", true, false, false, "Redondeo resto factura");
  } catch (const ErrorEjecucion& e) {
    return avisa(e.Info().Description);
  } catch (const AbortoGrabacion& e) {
    return avisa(e.Mensaje());
  }
}

void GrabacionVenta::ImpresionFiscal(const Valores& v) {
  Pasos p = PasosDespues();
  const std::string tc = estado_.TipoComprobante, letra = v.clave.substr(12);
  PedidoImpresionFiscal pedido;
  pedido.TC = tc;
  pedido.Sucursal = v.clave.substr(0, 4);
  pedido.Numero = v.clave.substr(4, 8);
  pedido.Letra = letra;
  // The discount: with VAT for tickets and for letters other than A.
  pedido.ImporteDescuento = totales_.mImporteDescuento;
  if ((Es(tc, {"TK"}) || Es(letra, {"B"})) && totales_.mImporteDescuento > 0 && !Es(letra, {"A"})) {
    EscritoresVenta w(estado_, totales_);
    pedido.ImporteDescuento = w.fnImpDtoConIVA();
    pedido.DescuentoAlTotalGuardado = true;
  }
  // Beyond what the adjustment below takes up, the printer cancels its
  // document before the payments and the voucher is annulled.
  pedido.ToleranciaTotal = ToleranciaBalance();
  pedido.CpteAsociado = v.claveAplicada;
  if (Es(tc, {"NC", "NCFP"}) && v.claveAplicada.empty())
    pedido.CpteAsociado = Prompt().InputBox("INGRESE EL NRO FACTURA APLICADA:", "ATENCION");
  if (cobranza_) {
    // Cash tendered: the cash lines hold the change as negative amounts.
    pedido.ImporteEfectivo = cobranza_->Efectivo + cobranza_->Vuelto;
    pedido.ImporteCheques = cobranza_->Cheques;
    pedido.ImporteTarjeta = cobranza_->Tarjetas;
  }
  const TipoImporte antes = totales_.mTotal, aplicadoAntes = AplicadoPorCobranza();
  // A credit note applies its net to its invoice, which credits it at the
  // note's own share of VAT: an adjustment that moves the note's net or VAT
  // would move what each application credits. Each keeps what it credited.
  std::vector<std::pair<int64_t, TipoImporte>> acreditado;
  if (Es(tc, {"NC", "NCFP"})) p([&] { acreditado = AcreditadoPorNota(v); });
  if (hooks_.MuestraEstado) hooks_.MuestraEstado("IMPRIMIENDO EN FISCAL..");
  p([&] {
    if (hooks_.ImprimeFiscal) {
      hooks_.ImprimeFiscal(pedido, totales_);
      return;
    }
    // This computer's fiscal printer.
    Rt_PrnFiscalH::ImprimeComprobanteFiscal(pedido, totales_);
  });
  if (hooks_.MuestraEstado) hooks_.MuestraEstado("FINALIZANDO GRABACION..");
  if (pedido.Error) {
    AnotaEtapa(resultado_.Vida.FallaFiscal());
    AnulaPorErrorFiscal(v);
    return;
  }
  AnotaEtapa(resultado_.Vida.ImprimeFiscal());
  if (pedido.EnPesos && asientoVenta_) {
    // A voucher in another currency keeps its header; its entry in pesos is
    // written again on what the printer charged, in a transaction of its own.
    impresoEnPesos_ = pedido.EnPesos;
    std::vector<std::string> lista{""};
    try {
      Agrega(lista,
             "DELETE MV_ASIENTOS" + CondicionAsiento(asientoVenta_->TipoEquivalente, v.clave));
      ComponeAsientoVenta(v, lista, nullptr, asientoVenta_->NroAsiento, true);
    } catch (const AbortoGrabacion& a) {
      Prompt().MsgBox(a.Mensaje() + "\r\nEl asiento no tomó los importes del controlador fiscal.",
                      msg::OKOnly | msg::Critical, a.Titulo());
      return;
    }
    bool fallo = false;
    long nativo = 0;
    std::string script, mensaje;
    GActualizarDatoScript(gDB(), lista, fallo, nativo, false, false, script, mensaje, true);
    return;
  }
  if (!Iguales(pedido.CpteAsociado, "AJUSTARIMPORTES")) return;
  AnotaEtapa(resultado_.Vida.Ajusta());

  // The printer's totals differ from the stored ones: the entry is written
  // again from them, and the collection moves by the difference, in one
  // transaction of its own.
  const TipoImporte diferencia = totales_.mTotal - antes;
  if ((diferencia < 0 ? -diferencia : diferencia) > ToleranciaBalance()) {
    Prompt().MsgBox("El total impreso por el controlador fiscal (" + totales_.mTotal.Texto() +
                        ") difiere del total grabado (" + antes.Texto() +
                        ") en más de lo tolerado: el comprobante guarda los importes impresos, "
                        "pero su asiento y su cobranza no se ajustaron; corríjalos a mano.",
                    msg::OKOnly | msg::Critical, "Aviso al operador");
    return;
  }
  std::vector<std::string> lista{""};
  try {
    if (asientoVenta_) {
      Agrega(lista,
             "DELETE MV_ASIENTOS" + CondicionAsiento(asientoVenta_->TipoEquivalente, v.clave));
      netoAlImpreso_ = true;
      ComponeAsientoVenta(v, lista, nullptr, asientoVenta_->NroAsiento, true);
    }
    const std::string tcNota = gUtil().CompletaCodigo(Recorta(tc), 4);
    // Without a discount, whose amount stands between them, the voucher's
    // subtotals follow the printed net, as its entry's sales rows do: the
    // net the printer credited (the last note of an invoice, the printer's
    // VAT in place of the invoice's rest) stays what its subtotals add up
    // to.
    if (totales_.mImporteDescuento.EsCero() && totales_.mImporteDescuento1.EsCero() &&
        totales_.mImporteDescuento2.EsCero() && totales_.mImporteDescuento3.EsCero()) {
      const NetoComprobante neto = NetoDe(totales_, true);
      Agrega(lista, "UPDATE V_MV_CPTE SET ImporteServicios = " + N(neto.Servicios) +
                        ", ImporteInsumos = " + N(neto.Repuestos) +
                        ", ImporteOtrosConceptos = " + N(neto.Otros) + " WHERE TC = " + Q(tcNota) +
                        " AND IDCOMPROBANTE = " + Q(v.clave) + " AND IDCOMPLEMENTO = 0");
    }
    for (auto [id, bruto] : acreditado) {
      // An application of the whole note follows the printed total; a part
      // of it keeps what it credited, as far as the note reaches.
      // The last note of an invoice never credits it past the rest it was
      // typed with: what it was printed over that rest stays its own credit,
      // written off below.
      const TipoImporte entera =
          totales_.mRestoFactura ? std::min(antes, totales_.mTotal) : totales_.mTotal;
      bruto = bruto == antes ? entera : std::min(bruto, totales_.mTotal);
      Agrega(lista, "UPDATE MV_APLICACION SET IMPORTE = ROUND(" + N(bruto) +
                        " / (SELECT PARTE FROM VE_CPTE_PARTE_IVA WHERE TC = " + Q(tcNota) +
                        " AND IDCOMPROBANTE = " + Q(v.clave) +
                        " AND IDCOMPLEMENTO = 0), 2) WHERE ID = " + std::to_string(id));
    }
    // The collection follows the printed total only as far as what it
    // collected reaches: a voucher it settled whole at the stored total is
    // settled whole at the printed one (the cent goes to the rounding
    // account); one whose lines already held the printed total (a card
    // surcharge shown as the printer sums it) is settled as it stands.
    const TipoImporte cobrado = totales_.mTotalCobrado;
    const TipoImporte aplicado =
        cobrado >= antes ? totales_.mTotal : std::min(cobrado, totales_.mTotal);
    const TipoImporte ajuste = aplicado - aplicadoAntes;
    if (cobranza_) {
      // The receipt's header carries the voucher's figures: the printed ones.
      const NetoComprobante neto = NetoDe(totales_, true);
      const clsTotales& t = totales_;
      Agrega(lista,
             "UPDATE V_MV_CPTE SET IMPORTE = IMPORTE + " + N(diferencia) + ", ImporteServicios = " +
                 N(neto.Servicios) + ", ImporteInsumos = " + N(neto.Repuestos) +
                 ", ImporteOtrosConceptos = " + N(neto.Otros) +
                 ", Importe_S_IVA = " + N(neto.Neto()) + ", NetoGravado = " + N(t.mNetoGravado) +
                 ", NetoNoGravado = " + N(t.mNetoNoGravado) + ", ImporteIVA = " + N(t.mImporteIVA) +
                 ", ImporteIVARec = " + N(t.mImporteIVARec) + ", ImporteIVA2 = " +
                 N(t.mImporteIVA2) + ", importeImpuestosInternos = " + N(t.mImpuestoInterno) +
                 " WHERE TC = " + Q(Ajusta(cobranza_->Tipo, 4)) +
                 " AND IDCOMPROBANTE = " + Q(cobranza_->Clave));
    }
    if (cobranza_ && !ajuste.EsCero()) {
      const std::string k = cobranza_->Clave;
      const std::string sobre = " AND CUENTA = " + Q(v.cuenta);
      Agrega(lista, "UPDATE MV_ASIENTOS SET IMPORTE = importe + " + N(ajuste) +
                        CondicionAsiento(cobranza_->TipoEquivalente, k) + sobre);
      AsientoGrabacion a(contexto_, totales_);
      a.TC = cobranza_->TipoEquivalente;
      a.TipoReg = cobranza_->TipoReg;
      a.Periodo = std::to_string(gPeriodo);
      a.Sucursal = k.substr(0, 4);
      a.Numero = k.substr(4, 8);
      a.Letra = k.substr(12);
      a.NroAsiento = cobranza_->NroAsiento;
      a.Secuencia = cobranza_->Secuencia;
      a.SinColumnasLibro = true;
      DatosFilaAsiento redondeo;
      redondeo.Cuenta = Cfg("CompraCuentaRedondeo");
      if (redondeo.Cuenta.empty()) redondeo.Cuenta = Cfg("CuentaDesCuentosOtorgados");
      // The customer's row moved by the adjustment on its own side (the
      // credit of a receipt, the debit of a refund): the rounding row takes
      // the side that keeps the entry balanced.
      const bool clienteAlHaber = cobranza_->LadoCliente != "D";
      redondeo.DebeHaber = (ajuste > 0) == clienteAlHaber ? "D" : "H";
      redondeo.Importe = ajuste < 0 ? -ajuste : ajuste;
      redondeo.Moneda = v.codigoMoneda;
      redondeo.Cotizacion = v.cotizacion;
      redondeo.Motivo = v.motivo;
      a.Agrega(lista, redondeo);
      // The application row as the collection wrote it.
      const bool invertida = cobranza_->Tipo == "CBCT" && Es(v.tcPantalla, {"NC"});
      Agrega(lista, "UPDATE MV_APLICACION SET IMPORTE = importe + " + N(ajuste) +
                        (invertida ? " WHERE TCO_ORIGEN = " + Q(cobranza_->Tipo) +
                                         " AND SUCURSAL_ORIGEN = " + Q(k.substr(0, 4)) +
                                         " AND NUMERO_ORIGEN = " + Q(k.substr(4, 8)) +
                                         " AND LETRA_ORIGEN = " + Q(k.substr(12))
                                   : " WHERE TC = " + Q(cobranza_->Tipo) + " AND SUCURSAL = " +
                                         Q(k.substr(0, 4)) + " AND NUMERO = " + Q(k.substr(4, 8)) +
                                         " AND LETRA = " + Q(k.substr(12))) +
                        sobre);
    }
  } catch (const AbortoGrabacion& a) {
    Prompt().MsgBox(
        a.Mensaje() + "\r\nLos importes grabados no se ajustaron al controlador fiscal.",
        msg::OKOnly | msg::Critical, a.Titulo());
    return;
  }
  bool fallo = false;
  long nativo = 0;
  std::string script, mensaje;
  GActualizarDatoScript(gDB(), lista, fallo, nativo, false, false, script, mensaje, true);
}

std::vector<std::pair<int64_t, TipoImporte>> GrabacionVenta::AcreditadoPorNota(
    const Valores& v) const {
  std::vector<std::pair<int64_t, TipoImporte>> r;
  const std::string& k = v.clave;
  Recordset rs;
  gDB().AbrirRecordset(
      "SELECT a.ID AS ID, a.IMPORTE * p.PARTE AS BRUTO FROM MV_APLICACION a JOIN "
      "VE_CPTE_PARTE_IVA p ON p.TC = a.TC AND p.IDCOMPROBANTE = a.IDCOMPROBANTE AND "
      "p.IDCOMPLEMENTO = 0 WHERE a.TC = " +
          Q(gUtil().CompletaCodigo(Recorta(estado_.TipoComprobante), 4)) +
          " AND a.SUCURSAL = " + Q(k.substr(0, 4)) + " AND a.NUMERO = " + Q(k.substr(4, 8)) +
          " AND a.LETRA = " + Q(k.substr(12)) + " AND UPPER(TRIM(a.TCO_ORIGEN)) = 'FC'",
      rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  if (rs.State() == ad::StateClosed)
    throw ErrorEjecucion(3021, "MV_APLICACION", "AcreditadoPorNota");
  for (; !rs.Eof(); rs.MoveNext())
    if (!rs("BRUTO").Value().IsNull())
      r.emplace_back(static_cast<int64_t>(rs("ID").Value().ComoDoble()),
                     TipoImporte::FromDouble(rs("BRUTO").Value().ComoDoble()));
  gDB().CierraRecordset(rs);
  return r;
}

void GrabacionVenta::AnulaPorErrorFiscal(const Valores& v) {
  Pasos p = PasosDespues();
  const std::string tc = estado_.TipoComprobante;
  p([&] { RegistraAbmCpte(gDB(), tc, v.clave, "0", false, false, true, "Error Fiscal"); });
  // Nothing of a refused voucher may stay standing: the collection voucher of
  // its sale falls with it (its header, its entry, its applications either
  // way), and the source voucher it finalised is open again, all in the
  // annulment's own transaction.
  std::vector<std::string> junto;
  if (cobranza_) {
    const std::string& k = cobranza_->Clave;
    const std::string t = Q(Ajusta(cobranza_->Tipo, 4));
    const std::string s = Q(k.substr(0, 4)), n = Q(k.substr(4, 8)), l = Q(k.substr(12));
    junto.push_back("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = " + t +
                    " AND IDCOMPROBANTE = " + Q(k));
    junto.push_back(
        EscritoresVenta::SqlAnulaAsiento(estado_.Campo("Nombre"), totales_.mTotalCobrado,
                                         CondicionAsiento(cobranza_->TipoEquivalente, k)));
    junto.push_back("DELETE MV_APLICACION WHERE TC = " + t + " AND SUCURSAL = " + s +
                    " AND NUMERO = " + n + " AND LETRA = " + l);
    junto.push_back("DELETE MV_APLICACION WHERE TCO_ORIGEN = " + t + " AND SUCURSAL_ORIGEN = " + s +
                    " AND NUMERO_ORIGEN = " + n + " AND LETRA_ORIGEN = " + l);
  }
  const std::string origen = Recorta(v.tcOrigen);
  if (!origen.empty() && origen != "..." && !v.claveAplicada.empty()) {
    junto.push_back("UPDATE V_MV_CPTE SET FINALIZADA = 0 WHERE TC = " + Q(Ajusta(origen, 4)) +
                    " AND IDCOMPROBANTE = " + Q(v.claveAplicada) + " ");
  }
  bool anulado = false;
  p([&] {
    EscritoresVenta w(estado_, totales_);
    anulado = w.AnulaComprobanteGrabado(tc, v.clave, movioSaldos_, junto);
  });
  resultado_.HayError = true;
  if (!anulado) {
    // The voucher stays stored and not printed: never told as cancelled, and
    // its collection stays with it (the runner already showed why).
    Prompt().MsgBox(
        "El sistema ha detectado un error en la impresión del Comprobante\r\n\r\n"
        "No se pudo anular el comprobante " +
            tc + " " + v.clave +
            ": quedó grabado sin imprimir. Anúlelo antes de volver a emitirlo.",
        msg::OKOnly | msg::Critical, "AVISO AL OPERADOR");
    return;
  }
  if (cobranza_) {
    const std::string& k = cobranza_->Clave;
    p([&] { RegistraAbmCpte(gDB(), cobranza_->Tipo, k, "0", false, false, true, "Error Fiscal"); });
    p([&] {
      std::string proceso = "Tambien Pago Anulacion por Error Fiscal";
      ModGlobal::RegistraErrorAuxErr(cobranza_->Tipo + " " + k, proceso, 0, "");
    });
  }
  resultado_.Anulado = true;
  AnotaEtapa(resultado_.Vida.Anula());
  Prompt().MsgBox(
      "El sistema ha detectado un error en la impresión del Comprobante\r\n\r\nEl comprobante ha "
      "sido cancelado\r\n\r\n",
      msg::OKOnly | msg::Information, "AVISO AL OPERADOR");
}

void GrabacionVenta::Impresion(const Valores& v) {
  Pasos p = PasosDespues();
  const std::string tc = estado_.TipoComprobante;
  const bool aFiscal =
      IgualesSinCaso(Utf8Izquierda(estado_.LblDestinoDefault, 28), "Destino: Controlador Fiscal:");
  if (!aFiscal && estado_.ImprimeActivo) {
    p([&] {
      if (hooks_.ImprimeComprobante) {
        hooks_.ImprimeComprobante(tc, v.clave);
        return;
      }
      std::string tipo = tc;
      if (ModGlobalImpresion::ArmaImpresionComprobante(
              tipo, v.clave.substr(0, 4), v.clave.substr(4, 8), v.clave.substr(12), "0",
              ModGlobalImpresion::LineasSeparacionCapitulos()))
        ModGlobalImpresion::ImprimeComprobante(tc, v.clave);
    });
  }
  // The receipt of the collection, never for a voucher annulled meanwhile
  // nor for one the fiscal printer left unprinted.
  if (!totales_.mImprimirRecibo || !cobranza_ || resultado_.HayError) return;
  int32_t copias =
      static_cast<int32_t>(gUtil().TextoALargo(ModGlobal::Cfg("CobranzasCopiasPorPagina")));
  int32_t items = static_cast<int32_t>(gUtil().TextoALargo(ModGlobal::Cfg("CobranzasItems")));
  if (copias < 1) copias = 1;
  if (items < 1) items = -1;
  const Cobranza c = *cobranza_;
  p([&] {
    if (hooks_.ImprimeRecibo) {
      hooks_.ImprimeRecibo(c.Tipo, c.Clave, copias, items);
      return;
    }
    Servicios servicios;
    servicios.prompt = &Prompt();
    servicios.reportes = &gReportes();
    // A receipt that could not be prepared has been told to the operator.
    if (!ImprimeRecibo(ContextoDeLaSesion(), servicios, c.Tipo, c.Clave, copias, items)) return;
  });
}
