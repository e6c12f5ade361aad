// Field validation of the totals screen: CampoValida and its rules, for the
// total boxes, the payment means and amount of a payment line, and the
// cheque cells. See frmmvtrakostotales.h.
#include <array>

#include "data/recordset.h"
#include "lookup/mod_global_consultas.h"
#include "payment/dialogos_pago.h"
#include "payment/frmmvtrakostotales.h"
#include "payment/frmmvtrakostotales_p.h"
#include "payment/rt_tarjetas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "session/globales.h"
#include "voucher/ast.h"

using namespace pantalla_totales;
using namespace columna_pago;

namespace {

constexpr const char* kNumerico = "El Campo debe ser numerico";
constexpr const char* kNumerico3 = "El campo debe ser numerico!!!";
constexpr const char* kAlicuota = "La Alicuota de Iva debe ser mayor a cero y menor o igual a 100";
constexpr const char* kPorcentaje = "El Porcentaje debe ser >= 0 y <= 100";

// The payment-means names in use in the order the rules try them after the
// total boxes.
constexpr std::array<const char*, 7> kCamposPago = {
    "MP_IMPORTE", "MP_CLEARING",    "MP_SERIE", "MP_COMPROBANTE",
    "MP_BANCO",   "MP_VENCIMIENTO", "MP_CUENTA"};

std::string TextoCampo(Recordset& rs, const char* columna) {
  return Recorta(rs(columna).Value().ComoTexto());
}

}  // namespace

void FrmMvTrakosTotales::CampoValida(Control& control) {
  Pasos p("CampoValida", ReportaDB);
  p([&] {
    using namespace campo_total;
    // Whether the subtotal shown differs from the nets and internal taxes
    // shown, the field being judged with its new text.
    const bool netosCambiados = ValorCampo(SubTOTAL) != ValorCampo(NetoGravado) +
                                                            ValorCampo(NetoNoGravado) +
                                                            ValorCampo(ImpuestoInt);
    const std::string campo = Recorta(control.DataField());
    const std::string texto = Recorta(control.Text());
    mHayError = false;
    const int indice = Indice(campo);
    if (indice >= 0) {
      ValidaCampoTotal(control, indice, texto, netosCambiados);
      return;
    }
    for (const char* nombre : kCamposPago) {
      if (!Igual(campo, nombre)) continue;
      if (Igual(campo, "MP_IMPORTE")) {
        ValidaImporte(control, texto);
      } else if (Igual(campo, "MP_CUENTA")) {
        ValidaCuenta(control, texto);
      } else {
        ValidaCheque(control, Mayus(campo), texto);
      }
      return;
    }
  });
}

// ---- the total boxes -------------------------------------------------------------

bool FrmMvTrakosTotales::ValidaCampoTotal(Control& c, int indice, const std::string& texto,
                                          bool netosCambiados) {
  using namespace campo_total;
  const bool compras = r_.pEsProveedores;
  auto recalcula = [&](bool iva) {
    if (!mAceptando) CalcularTotales(iva, false);
  };
  auto enCompras = [&] {
    if (compras) recalcula(false);
  };
  auto numerico = [&](const char* mensaje) {
    if (EsImporte(texto)) return true;
    MuestraMensaje(mensaje);
    return false;
  };
  auto tasa = [&] {
    const double v = NumeroInicial(texto);
    if (v >= 0 && v <= 100) return true;
    MuestraMensaje(kAlicuota);
    return false;
  };
  auto porcentaje = [&] {
    const double v = NumeroInicial(texto);
    if (v >= 0 && v <= 100) return true;
    MuestraMensaje(kPorcentaje);
    return false;
  };
  const TipoImporte monto = Monto(texto);

  switch (indice) {
    case AlicIva:
      if (!tasa()) return false;
      r_.pAlicIVA = Fmt(monto);
      if (monto != Monto(mAlicIvaAnt)) {
        e_.mRecalculaIVA = true;
        mAlicIvaAnt = texto;
        recalcula(true);
      }
      return true;
    case ImporteIVA:
      if (!numerico(kNumerico3)) return false;
      r_.pImporteIVA = monto;
      enCompras();
      return true;
    case AlicIVARec:
      if (!numerico(kNumerico3) || !tasa()) return false;
      r_.pAlicIVARec = Fmt(monto);
      if (monto != Monto(mAlicIvaRecAnt)) {
        e_.mRecalculaIVARec = true;
        mAlicIvaRecAnt = texto;
        recalcula(false);
      }
      return true;
    case ImpIVARec:
      if (!numerico(kNumerico3)) return false;
      r_.pImporteIVARec = monto;
      enCompras();
      return true;
    case AlicIVA2:
      if (!tasa()) return false;
      if (monto != Monto(mAlicIva2Ant)) {
        e_.mRecalculaIVA2 = true;
        mAlicIva2Ant = texto;
        r_.pAlicIVA2 = Fmt(monto);
        recalcula(false);
      }
      recalcula(false);
      return true;
    case ImpIVA2:
      if (!numerico(kNumerico3)) return false;
      r_.pImporteIVA2 = monto;
      enCompras();
      return true;
    case AlicIVA3:
      if (!tasa()) return false;
      if (monto != Monto(mAlicIva3Ant)) {
        e_.mRecalculaIVA3 = true;
        mAlicIva3Ant = texto;
        r_.pAlicIVA3 = Fmt(monto);
        recalcula(false);
      }
      r_.pAlicIVA3 = Fmt(monto);
      return true;
    case ImpIVA3:
      if (!numerico(kNumerico3)) return false;
      r_.pImporteIVA3 = monto;
      enCompras();
      return true;
    case ImpuestoInt:
      if (!numerico(kNumerico3)) return false;
      r_.pImpuestoInterno = monto;
      enCompras();
      return true;
    case TOTAL:
      if (!EsImporte(texto)) {
        MuestraMensaje("Debe Ingresar un valor numérico.");
        return false;
      }
      if (!c.Locked() && monto < 0) {
        MuestraMensaje("Debe ingresar un positivo.");
        return false;
      }
      c.SetText(Fmt(monto));
      return true;
    case ImpDescuento: {
      if (texto.empty()) return true;
      if (!numerico(kNumerico)) return false;
      if (mAceptando || Fmt(monto) == Fmt(r_.pImporteDescuento)) return true;
      const TipoImporte total = ValorCampo(TOTAL);
      if (total == 0) {
        MuestraMensaje("No puede descontar un importe porque el Total es 0");
        return false;
      }
      const TipoImporte pct = TipoImporte::FromDouble(100 * monto.ToDouble() / total.ToDouble());
      Control& porcentual = TxtFields(PorcentDescuento);
      porcentual.SetText(pct.Texto());
      CampoValida(porcentual);
      return !mHayError;
    }
    case PorcentDescuento: {
      if (!numerico(kNumerico) || !porcentaje()) return false;
      r_.pDescuento = gUtil().TextoADoble(texto);
      if (monto != Monto(mPorcentDescuentoAnt)) {
        e_.mRecalculaIVA = e_.mRecalculaIVARec = e_.mRecalculaIVA2 = true;
        mPorcentDescuentoAnt = texto;
      }
      // The maximum discount of the session limits the sales (0: no limit);
      // a whole discount of 100 % is never limited.
      const TipoImporte maximo = gMaxDto;
      if (!compras && monto > 0 && monto != 100 && maximo > 0 && monto > maximo) {
        MuestraMensaje("No se puede ingresar un descuento mayor al " + maximo.Texto() + " %");
        return false;
      }
      recalcula(true);
      return true;
    }
    case PorcentDescuento1:
    case PorcentDescuento1 + 1:
    case PorcentDescuento1 + 2: {
      if (!numerico(kNumerico) || !porcentaje()) return false;
      const int k = indice - PorcentDescuento1;
      const TipoImporte subtotales[3] = {e_.mServiciosSinIVAOriginal, e_.mRepuestosSinIVAOriginal,
                                         e_.mOtrosSinIVAOriginal};
      const char* const tipos[3] = {"Servicios", "Articulos", "Otros Conceptos"};
      if (monto > 0 && subtotales[k] == 0) {
        c.SetText(Fmt(TipoImporte()));
        MuestraMensaje(std::string("No puede descontar ") + tipos[k] +
                       " porque el Importe es 0.00");
        return false;
      }
      double* descuentos[3] = {&r_.pDescuento1, &r_.pDescuento2, &r_.pDescuento3};
      std::string* anteriores[3] = {&mPorcentDescuento1Ant, &mPorcentDescuento2Ant,
                                    &mPorcentDescuento3Ant};
      *descuentos[k] = gUtil().TextoADoble(texto);
      if (monto != Monto(*anteriores[k])) {
        e_.mRecalculaIVA = e_.mRecalculaIVARec = e_.mRecalculaIVA2 = true;
        *anteriores[k] = texto;
      }
      recalcula(false);
      return true;
    }
    case NetoGravado:
      if (!numerico(kNumerico)) return false;
      if (netosCambiados && !c.Locked() && monto != calculo_.Mostrado(r_.pNetoGravado)) {
        e_.mRecalculaIVA = e_.mRecalculaIVARec = e_.mRecalculaIVA2 = true;
        r_.pNetoGravado = e_.mNetoGravadoOriginal = monto;
        e_.mNetoGravado2Original = r_.pNetoGravado2;
        e_.mNetoGravado3Original = r_.pNetoGravado3;
      }
      if (netosCambiados && !c.Locked()) CalcularTotales(false, false);
      return true;
    case NetoNoGravado:
      if (!numerico(kNumerico)) return false;
      if (netosCambiados && !c.Locked()) {
        if (r_.pNetoNoGravado != monto) {
          e_.mRecalculaIVA = e_.mRecalculaIVARec = e_.mRecalculaIVA2 = true;
          r_.pNetoNoGravado = e_.mNetoNoGravadoOriginal = monto;
        }
        recalcula(false);
      }
      return true;
    case Parcial:
      if (!c.Enabled()) return true;
      if (!numerico(kNumerico)) return false;
      if (r_.pParcial != monto) {
        e_.mRecalculaIVA = e_.mRecalculaIVARec = e_.mRecalculaIVA2 = true;
        r_.pParcial = e_.mParcialOriginal = monto;
        recalcula(false);
      }
      return true;
    case PercepIVA:
      if (!numerico(kNumerico)) return false;
      // The withholding totals stay those of the payment lines.
      r_.pPercepcionIVA = monto;
      enCompras();
      return true;
    case PercepIb:
      if (!numerico(kNumerico)) return false;
      r_.pPercepcionIBrutos = monto;
      enCompras();
      return true;
    case PorcMDescuento1:
    case PorcMDescuento1 + 1:
    case PorcMDescuento1 + 2:
    case PorcMDescuento1 + 3:
    case PorcMDescuento1 + 4: {
      if (!numerico(kNumerico)) return false;
      double* porcentajes[5] = {&r_.PorcMDescuento1, &r_.PorcMDescuento2, &r_.PorcMDescuento3,
                                &r_.PorcMDescuento4, &r_.PorcMDescuento5};
      *porcentajes[indice - PorcMDescuento1] = gUtil().TextoADoble(texto);
      recalcula(true);
      return true;
    }
    case SubServicios:
      if (compras) r_.pServiciosSinIVA = monto;
      return true;
    case SubArticulos:
      if (compras) r_.pRepuestosSinIVA = monto;
      return true;
    case SubOtrosConceptos:
      if (compras) r_.pOtrosSinIVA = monto;
      return true;
    default:
      // ITC, the per-kind discount amounts, the cascaded subtotals and the
      // subtotal are taken as they are.
      return true;
  }
}

// ---- payment means and amount -----------------------------------------------------

bool FrmMvTrakosTotales::ValidaCuenta(Control& c, const std::string& textoInicial) {
  Grilla& g = *grilla_;
  const int f = g.Row();
  std::string texto = textoInicial;
  Ctrl("CmdCorrigeTJ").SetVisible(false);
  std::string lista, codigos;
  auto listaMedios = [&] {
    if (lista.empty()) ast::ListaCuentasMedioPago(lista, codigos);
    return lista;
  };
  if (texto.empty()) {
    MuestraMensaje("Debe informar el Medio de Pago\r" + listaMedios());
    return false;
  }
  // More than a short code: the stripe of a card, read by the reader.
  std::string numeroTarjeta;
  if (Utf8Largo(texto) > 10) {
    Ctrl("CmdCorrigeTJ").SetVisible(true);
    std::string cuenta, codigo;
    Rt_Tarjetas::IdentificaTarjetaPorBanda(texto, numeroTarjeta, cuenta, codigo);
    if (!codigo.empty()) {
      texto = codigo;
    } else {
      std::optional<std::string> elegido = Dialogos().EligeTarjeta(texto);
      if (!elegido) {
        aux1_->SetText("");
        c.SetText("");
        g.SetTextMatrix(f, MP_Cuenta, "");
        MuestraMensaje("Vuelva a informar el medio depago");
        return false;
      }
      texto = Recorta(*elegido);
    }
    aux1_->SetText(texto);
    c.SetText(texto);
    g.SetTextMatrix(f, MP_Cuenta, texto);
  }
  Recordset cuenta;
  if (!gDB().ExisteEnTabla("ma_cuentas", texto, "CodigoOpcional", &cuenta)) {
    const std::string medios = listaMedios();
    MuestraMensaje(medios.empty()
                       ? std::string("No se ha definido las cuentas a utilizar para medios de "
                                     "Pago")
                       : "Tipo de Movimiento Incorrecto!!!\r\rPosibles Valores:\r" + medios);
    return false;
  }
  std::string autorizado = texto;
  if (!ModGlobalConsultas::ValidaMedioPagoUsuario(autorizado)) {
    MuestraMensaje("No esta Autorizado para utilizar este Medio de Pago");
    return false;
  }
  const std::string medio = gUtil().NuloATexto(cuenta("MedioDePago").Value());
  if (mCobranzaPFSoloEfectivo && Igual(r_.TcCtrol, "FP") && medio != "EF") {
    MuestraMensaje("Este comprobante solo puede ser cancelado en Efectivo!!!");
    return false;
  }
  const std::string descripcion = TextoCampo(cuenta, "Descripcion");
  const std::string tipoVista = TextoCampo(cuenta, "TipoVista");
  const std::string codigoCuenta = TextoCampo(cuenta, "Codigo");
  if (Recorta(medio) == "EF") r_.MpNombreEfectivo = descripcion;
  const bool esTarjeta = tipoVista.empty() && Recorta(medio) == "TJ";

  if (mAceptando) {
    // The acceptance judges the lines again: no dialog opens. A line the
    // acceptance itself completed from the strip still gets its description
    // and kind.
    if (Recorta(g.TextMatrix(f, MP_Descripcion)).empty()) {
      g.SetTextMatrix(f, MP_Descripcion, descripcion);
      g.SetTextMatrix(f, AuxMedioDePago, medio);
    }
    if (esTarjeta && Recorta(g.TextMatrix(f, SocioNro)).empty()) {
      for (int col : {SocioNro, CuponNro, Autorizacion}) g.SetTextMatrix(f, col, "1");
      // The surcharge of a card in instalments stays marked on its line.
      const std::string& obs = g.TextMatrix(f, Observaciones);
      if (obs.empty() || obs[0] != '@') g.SetTextMatrix(f, Observaciones, "1");
    }
    return true;
  }

  g.SetTextMatrix(f, MP_Descripcion, descripcion);
  g.SetTextMatrix(f, AuxMedioDePago, medio);
  if (tipoVista == "BC")
    g.SetTextMatrix(f, MP_Banco, ast::ObtieneIdBancoDeCuenta(cuenta("Codigo").Value()));
  if (esTarjeta) {
    // Each card line stands on its own: the instalments of an earlier card
    // line never carry over to this one.
    mCuotasTarjeta = 0;
    mImporteTarjeta = mRecargoTarjeta = TipoImporte();
    const Variant& noPide = cuenta("NoPideDatosTarjeta").Value();
    if (!noPide.IsNull()) {
      r_.MpNombreTarjeta = Variant(descripcion);
      VerCuotas(codigoCuenta, mCuotasTarjeta, mImporteTarjeta, mRecargoTarjeta);
      if (mCuotasTarjeta == 0) mCuotasTarjeta = 1;
      if (noPide.ComoBooleano()) {
        g.SetTextMatrix(f, SocioNro, numeroTarjeta.empty() ? "1" : numeroTarjeta);
        for (int col : {CuponNro, Autorizacion, Observaciones}) g.SetTextMatrix(f, col, "1");
      }
    }
    if (mRecargoTarjeta <= 0) {
      // What is still due, the discounts granted counted once (they are
      // part of the amount collected).
      g.SetTextMatrix(f, MP_Importe, (Caja("TxtTot_Debitos") - Caja("TxtTot_Cobrado")).Texto());
    } else {
      g.SetTextMatrix(f, Observaciones, "@" + mRecargoTarjeta.Texto());
      g.SetTextMatrix(f, Cuotas, std::to_string(mCuotasTarjeta));
      g.SetTextMatrix(f, MP_Importe, mImporteTarjeta.Texto());
    }
    aux2_->SetText(g.TextMatrix(f, MP_Importe));
  }
  const Variant& moneda = cuenta("Moneda").Value();
  if (!moneda.IsNull() && Monto(moneda.ComoTexto()) > 1) {
    std::string m = Recorta(moneda.ComoTexto()), cotizacion, cantidad, importe;
    Dialogos().PideCotizacionMoneda(m, cotizacion, cantidad, importe, Fecha::Hoy().TextoFecha());
    g.SetTextMatrix(f, Moneda, m);
    g.SetTextMatrix(f, Cotizacion, cotizacion);
    g.SetTextMatrix(f, MP_Importe, importe);
    aux2_->SetText(importe);
  }
  return true;
}

bool FrmMvTrakosTotales::ValidaImporte(Control& /*c*/, const std::string& texto) {
  Grilla& g = *grilla_;
  const int f = g.Row();
  if (texto.empty()) {
    MuestraMensaje("Debe informar el Importe");
    return false;
  }
  // The amount as typed, sign included, must be a number: "5-0" is not.
  if (!EsImporte(texto)) {
    MuestraMensaje("Campo Importe: Se requiere un valor numerico");
    return false;
  }
  // Money given back never exceeds the money taken: the lines may not add
  // up to less than nothing.
  const TipoImporte importe = Monto(texto);
  if (importe < 0) {
    TipoImporte otros = Caja("TxtTot_Descuentos");
    for (int k = 1; k < g.Rows(); ++k) {
      if (k != f) otros += Monto(g.TextMatrix(k, MP_Importe));
    }
    if (otros + importe < 0) {
      MuestraMensaje("Campo Importe: los medios de pago no pueden sumar menos de cero");
      return false;
    }
  }
  g.SetTextMatrix(f, MP_Importe, texto);
  std::string descripcion;
  const std::string codigoCorto = Recorta(g.TextMatrix(f, MP_Cuenta));
  if (!mAceptando && ast::EsCuentaTarjeta(codigoCorto, descripcion, "")) {
    Recordset rs;
    gDB().AbrirRecordset(
        "SELECT CODIGO,Descripcion FROM MA_CUENTAS WHERE CODIGOOPCIONAL = " + SQLTexto(codigoCorto),
        rs, nullptr, 0, 1);
    std::string codigo;
    if (rs.State() == ad::StateOpen && !rs.Eof()) {
      codigo = TextoCampo(rs, "CODIGO");
      descripcion = TextoCampo(rs, "Descripcion");
    }
    gDB().CierraRecordset(rs);
    std::string socio = Recorta(g.TextMatrix(f, SocioNro)),
                cupon = Recorta(g.TextMatrix(f, CuponNro)),
                cuotas = Recorta(g.TextMatrix(f, Cuotas)),
                autorizacion = Recorta(g.TextMatrix(f, Autorizacion)),
                observaciones = Recorta(g.TextMatrix(f, Observaciones));
    // The card-data setting of the account the operator chose, by its code.
    const std::string pide =
        Recorta(gDB().DatosTabla("MA_CUENTAS", codigo, "NoPideDatosTarjeta", "Codigo").ComoTexto());
    if (!pide.empty() && !Igual(pide, "0") && !Igual(pide, "Falso") && !Igual(pide, "False")) {
      Dialogos().PideDatosTarjetaCredito(codigo, descripcion, socio, cupon, cuotas, autorizacion,
                                         observaciones);
    } else if (!g.TextMatrix(f, Observaciones).empty() &&
               g.TextMatrix(f, Observaciones)[0] == '@') {
      socio = cupon = autorizacion = "1";
      cuotas = g.TextMatrix(f, Cuotas);
      observaciones = g.TextMatrix(f, Observaciones);
    } else {
      if (socio.empty()) socio = "1";
      cupon = cuotas = autorizacion = observaciones = "1";
    }
    g.SetTextMatrix(f, SocioNro, Recorta(socio));
    g.SetTextMatrix(f, CuponNro, Recorta(cupon));
    g.SetTextMatrix(f, Cuotas, Recorta(cuotas));
    g.SetTextMatrix(f, Autorizacion, Recorta(autorizacion));
    g.SetTextMatrix(f, Observaciones, Recorta(observaciones));
  }
  PintarImportes();
  return true;
}

// ---- cheque cells -------------------------------------------------------------------

bool FrmMvTrakosTotales::ValidaCheque(Control& c, const std::string& campo,
                                      const std::string& texto) {
  Grilla& g = *grilla_;
  const int f = g.Row();
  const std::string cuenta = Recorta(g.TextMatrix(f, MP_Cuenta));
  auto esCheque = [&] {
    std::string d;
    return ast::EsCuentaCheque(cuenta, d, "");
  };

  if (campo == "MP_BANCO") {
    if (texto.empty()) {
      if (esCheque()) {
        MuestraMensaje("Codigo de Banco: Se requiere un valor");
        return false;
      }
      return true;
    }
    g.SetTextMatrix(
        f, Banco,
        Recorta(gDB().DatosTabla("V_TA_BANCOS", texto, "DESCRIPCION", "IDBANCO").ComoTexto()));
    if (Recorta(g.TextMatrix(f, Banco)).empty()) {
      MuestraMensaje("Codigo de Banco Inexistente!!1");
      return false;
    }
    if (!r_.pEsProveedores) return true;
    std::string codigo, d;
    if (ast::EsCuentaChequePropio(cuenta, codigo, "", d)) {
      const std::string cuentaBanco = ast::ObtieneCuentaBanco(texto, false, false);
      if (!gDB().ExisteEnTabla("MA_CUENTAS", cuentaBanco, "Codigo")) {
        MuestraMensaje("El Banco Informado no es correcto!!");
        return false;
      }
    }
    return true;
  }

  if (campo == "MP_SERIE") return true;

  if (campo == "MP_COMPROBANTE") {
    if (texto.empty()) {
      if (esCheque()) {
        MuestraMensaje("Numero Comprobante: Se requiere un valor");
        return false;
      }
      return true;
    }
    if (!EsNumero(texto)) {
      MuestraMensaje("Numero Comprobante: Se requiere un valor numerico");
      return false;
    }
    if (!r_.pEsProveedores) return true;
    Recordset rs;
    if (!gDB().ExisteEnTabla("ma_cuentas", cuenta, "CodigoOpcional", &rs)) return true;
    const std::string medio = TextoCampo(rs, "MedioDePago");
    if (medio != "CH" && medio != "DB") return true;
    const std::string banco = Recorta(g.TextMatrix(f, MP_Banco));
    const std::string serie = Recorta(g.TextMatrix(f, MP_Serie));
    const Variant clave(serie + "-" + texto);
    if (TextoCampo(rs, "TipoVista") == "BC") {
      if (!ast::ValidaNroChequera(banco, serie, gUtil().TextoADoble(texto), true)) {
        MuestraMensaje("El Numero informado no es valido, verifique el control de Chequeras");
        return false;
      }
      if (ast::ExisteChequeFirmado(ast::ObtieneCuentaBanco(banco, true, false), clave)) {
        MuestraMensaje("El Numero de Cheque ya se encuentra registrado");
        return false;
      }
      int otra = 0;
      if (PagoCpteMPDuplicado(cuenta, banco, serie, texto, otra)) {
        MuestraMensaje("El Cheque Informado Ya fue Cargado en la Fila " + std::to_string(otra));
        return false;
      }
      return true;
    }
    Recordset cheque;
    const bool enCartera = ast::BuscaChequeEnCartera(banco, clave, cheque, TipoImporte());
    gDB().CierraRecordset(cheque);
    if (!enCartera) {
      MuestraMensaje("El Cheque Informado es Inexistente!!");
      return false;
    }
    AgregaCheque(banco, clave.ComoTexto());
    return true;
  }

  if (campo == "MP_VENCIMIENTO") {
    if (texto.empty()) {
      if (esCheque()) {
        MuestraMensaje("Campo Vencimiento: Se requiere una Fecha");
        return false;
      }
      return true;
    }
    const std::optional<Fecha> vence = Fecha::Lee(texto);
    if (!vence) {
      MuestraMensaje("Campo Vencimiento: Se requiere una Fecha");
      return false;
    }
    const std::optional<Fecha> fechaCpte = Fecha::Lee(Recorta(r_.pFechaCpte));
    if (fechaCpte && fechaCpte->SoloFecha() > vence->SoloFecha()) {
      MuestraMensaje("Campo Vencimiento: La fecha no puede ser menor a la fecha del Comprobante (" +
                     r_.pFechaCpte + ")");
      return false;
    }
    return true;
  }

  if (campo == "MP_CLEARING") {
    if (texto.empty()) {
      if (!Recorta(g.TextMatrix(f, MP_Banco)).empty()) g.SetTextMatrix(f, MP_CLEARING, "48");
      return true;
    }
    if (!EsNumero(texto)) {
      MuestraMensaje("Campo Clearing: Se requiere un valor numerico");
      return false;
    }
    const double horas = Regional::LeeDoble(texto).value_or(0);
    for (int valido : {24, 48, 72, 96, 120, 144, 168}) {
      if (horas == valido) return true;
    }
    MuestraMensaje("Campo Clearing: Valor incorrecto");
    return false;
  }
  (void)c;
  return true;
}
