// FrmMvTrakos: the save command "GRABAR" — the sale condition and the cash
// sale, the whole-voucher check, the totalling with the totals screen, the
// payment check, the drawer, the store with its renumbering, and the screen
// made ready for the next voucher. The voucher itself is stored by the
// save (save/grabacion_venta.h) from a snapshot of the screen.
#include <algorithm>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "print/mod_global_impresion.h"
#include "sales/checks/regla_control_pago.h"
#include "sales/checks/regla_devolucion_factura.h"
#include "sales/checks/regla_nota_aplicada.h"
#include "sales/checks/regla_venta_contado.h"
#include "sales/frmconfirmaccosto.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;

namespace {

bool Es(std::string_view t, std::initializer_list<const char*> lista) {
  for (const char* x : lista)
    if (IgualesSinCaso(Recorta(t), x)) return true;
  return false;
}

// Keeps a flag on for a scope.
class Encendido {
 public:
  explicit Encendido(bool& f) : f_(f) { f_ = true; }
  ~Encendido() { f_ = false; }
  Encendido(const Encendido&) = delete;
  Encendido& operator=(const Encendido&) = delete;

 private:
  bool& f_;
};

}  // namespace

clsTotales& FrmMvTrakos::TotalesComando() {
  if (!totalesComando_) {
    totalesComando_ = std::make_unique<clsTotales>();
    ConectaRecargoTarjeta(*totalesComando_);
  }
  return *totalesComando_;
}

void FrmMvTrakos::LiberaTotalesComando() { totalesComando_.reset(); }

EstadoVenta FrmMvTrakos::InstantaneaVenta(const std::string& tc) {
  EstadoVenta e;
  for (Control* c : Arreglo("txtfields").Elementos())
    if (!c->DataField().empty()) e.FijaCampo(c->DataField(), c->Text());
  e.TipoComprobante = tc;
  e.TextoTipo = Ctrl("CmbTC").Text();
  e.ChkReparto = Ctrl("ChkReparto").Value();
  e.lblTC = Ctrl("lblTC").Caption();
  // A credit note whose invoice was typed in the "Aplicacion" boxes is
  // stored against it as when the picker chose it: applied to the invoice.
  if (Es(tc, {"NC"})) {
    ReglaNotaAplicada::Datos nota;
    nota.TC = tc;
    nota.TipoAplicado = e.lblTC;
    nota.Sucursal = TextoCampo("AP_SUCURSAL");
    nota.Numero = TextoCampo("AP_NUMERO");
    nota.Letra = TextoCampo("AP_LETRA");
    nota.Cuenta = TextoCampo("CUENTA");
    e.lblTC = ReglaNotaAplicada(ContextoDeLaSesion()).TipoAplicado(nota);
  }
  // The due date shown beside the sale condition is the one stored.
  e.lblDescVencimiento = Ctrl("lblDescVencimiento").Caption();
  e.ChkServiciosExentos = Ctrl("ChkServiciosExentos").Value() == 1;
  e.ChkInsumosExentos = Ctrl("ChkInsumosExentos").Value() == 1;
  e.ChkOtrosExentos = Ctrl("ChkOtrosExentos").Value() == 1;
  e.ImprimeActivo = Ctrl("TbarImp").Button("Imprimir").Value == 1;
  e.CmbMonedaVisible = Ctrl("CmbMoneda").Visible();
  e.IndiceMoneda = std::max(0, Ctrl("CmbMoneda").ListIndex());
  e.ChoferReparto = ChoferEntrega;
  e.FechaEntrega = FechaEntregaCpte;
  e.LugarEntrega = LugarEntrega;
  e.RemitoEnReparto = RemitoEnReparto;
  e.EsFacturaAnticipo = EsFacturaAnticipo;
  e.EsRemitoTransporte = EsRemitoTransporte;
  e.IdFCAnticipo = IdFCAnticipo;
  if (!Recorta(MonedaCpte).empty()) e.CodigoMoneda = gUtil().CompletaCodigo(Recorta(MonedaCpte), 4);
  e.DevolucionComodato = EsDevolucionComodato;
  e.EsModificacionRemito = EsModificacionRemitos;
  e.EsModificacionPedido = EsModificacionPedidos;
  e.AlicIvaGeneral = AlicuotaIVA;
  e.EsCuentaYOrden = EsCuentaYOrden;
  e.TPVCodigo = TPVCodigo;
  e.PEnControladorFiscal = PEnControladorFiscal;
  e.LimiteCreditoSoloAviso = CreditoSoloAviso;
  e.FacturaNPPreparadas = FacturaPedidosPreparados;
  e.ProformaSinRegistracion = ProformaSinRegistracion;
  e.EsCpteVinculado = GenerandoVinculado;
  e.EsElectronico = esElectronica;
  e.EsFacturaCredito = esFacturaCreditoElectronica;
  e.ArticulosPendientes = DifiereRestoPorAplicar;
  e.FinalizaPedido = CierraPedido;
  e.CpteBloqueado = PedidoBloqueadoMarkUp;
  e.PuntoVentaAfip = PuntoVentaAfip;
  e.NumeroAfip = NumeroAfip;
  // A number given by the fiscal printer or the authority is the voucher's,
  // and so is one the operator typed over the proposal on a type that lets
  // it be typed (another terminal's voucher under it is asked about, never
  // renumbered in silence); otherwise the number range gives the next free
  // one when it is stored.
  e.NumeroFijo = PEnControladorFiscal || esElectronica || NumeroTecleado();
  return e;
}

void FrmMvTrakos::SalidaComunGrabar() {
  Pasos::SaltandoFallos("DescargarFormTotales")([&] {
    clsTotales& t = TotalesComando();
    if (t.FrmMvVTotales) t.FrmMvVTotales->Descarga();
  });
  GrabacionEnCurso = false;
  Revalidando = false;
  // A bond credit note stored: the next one is prepared (only then; a
  // command that stored nothing leaves the note on the screen as it was).
  if (notaBonosSiguiente_) {
    notaBonosSiguiente_ = false;
    if (Servicios.CargaNotaCreditoBonos)
      Pasos::SaltandoFallos("CargaNotaCreditoBonos")(
          [&] { Servicios.CargaNotaCreditoBonos(*this); });
  }
  Kivbar1.Listo = true;
}

ResultadoGrabacion FrmMvTrakos::GuardaComprobante(const std::string& tc, bool renumerado,
                                                  bool& detenido) {
  ResultadoGrabacion r;
  detenido = false;
  auto bloquea = [&](bool bloqueado) {
    Ctrl("FrmEnc").SetEnabled(!bloqueado);
    Ctrl("SSTab1").SetEnabled(!bloqueado);
    Kivbar1.SetPropiedad(1, !bloqueado);
    Kivbar1.SetPropiedad(3, !bloqueado);
    Ctrl("lblDetalle").SetCaption(bloqueado ? "Actualizando base de datos... " : "");
    Ctrl("LblMsj").SetBackColor(bloqueado ? 0xFFFFFF : 0xC0C0C0);
    Ctrl("LblMsj").SetCaption(bloqueado ? "GRABANDO DATOS... ESPERE.." : "");
  };
  bloquea(true);
  clsTotales& t = TotalesComando();
  if (Es(tc, {"TK", "TKFC", "NC"})) {
    const TipoImporte maximo = Rt_PrnFiscalH::ImporteMaximoTicket(tc);
    if (maximo > 0 && t.mTotal > maximo) {
      Prompt().MsgBox("El total del comprobante supera el maximo permitido\nTotal = " +
                          t.mTotal.Texto() + " Maximo permitido " + maximo.Texto(),
                      msg::Critical, "Atencion");
      bloquea(false);
      Kivbar1.Listo = true;
      r.HayError = true;
      detenido = true;
      return r;
    }
  }
  EstadoVenta e = InstantaneaVenta(tc);
  // After a number taken meanwhile, the header holds the next free one the
  // screen proposed: that is the number stored.
  if (renumerado) e.NumeroFijo = true;
  LineasPago pagos;
  if (t.mTienePagos && t.FrmMvVTotales) pagos = t.FrmMvVTotales->LineasDePago();
  {
    // The save asks the screen's credit check unless the caller put its own.
    ServiciosGrabacion hooks = HooksGrabacion;
    if (!hooks.CreditoExcedido)
      hooks.CreditoExcedido = [this](const std::string& cuenta, ChequeoCredito& chequeo) {
        return CreditoRechazaGrabacion(cuenta, &chequeo);
      };
    // The fiscal printing and the finishing, on the message line.
    if (!hooks.MuestraEstado)
      hooks.MuestraEstado = [this](const std::string& texto) {
        Ctrl("LblMsj").SetCaption(texto);
        DoEvents();
      };
    // The cost centres of the entry rows, confirmed in their dialog.
    const Contexto ctx = ContextoDeLaSesion();
    ::Servicios servicios;
    servicios.prompt = &Prompt();
    if (!hooks.CentrosCosto)
      hooks.CentrosCosto = [&ctx, &servicios](const std::vector<FilaAsiento>& filas) {
        return DistribuyeCentrosCosto(ctx, servicios, filas);
      };
    GrabacionVenta g(e, t, Grid("MSFlexGrid1"), Grid("MSFlexGrid2"), Grid("MSFlexGrid3"), pagos,
                     hooks);
    r = g.ActualizarDatos();
  }
  // What the save changed on the screen: the delivery data and the key stored
  // (the key of a committed batch, also when the voucher was annulled or left
  // unprinted after it).
  FechaEntregaCpte = e.FechaEntrega;
  LugarEntrega = e.LugarEntrega;
  if (r.Guardado) {
    Campo("SUCURSAL").SetText(r.Sucursal);
    Campo("NUMERO").SetText(r.Numero);
    Campo("LETRA").SetText(r.Letra);
  }
  // The voucher this save handled is the one the event trail names.
  TipoCpteActual = Recorta(tc);
  ClaveCpteActual = Recorta(TextoCampo("SUCURSAL") + TextoCampo("NUMERO") + TextoCampo("LETRA"));
  bloquea(false);
  Kivbar1.Listo = false;
  return r;
}

namespace {

// The note's article lines: article and quantity.
std::vector<ReglaDevolucionFactura::LineaNota> LineasDeLaNota(FrmMvTrakos& pantalla) {
  Grilla& art = pantalla.Grid("MSFlexGrid2");
  std::vector<ReglaDevolucionFactura::LineaNota> lineas;
  for (int f = 1; f < art.Rows(); ++f) {
    const std::string articulo = Recorta(art.TextMatrix(f, ColArticulos::IdArticulo));
    if (!articulo.empty())
      lineas.push_back(
          {articulo, gUtil().TextoAMoneda(art.TextMatrix(f, ColArticulos::Cantidad)).ToDouble()});
  }
  return lineas;
}

void DevuelveRecargoTarjeta(FrmMvTrakos& pantalla, const ReglaDevolucionFactura::Nota& nota) {
  // A note gives back the card instalment surcharge its invoice charged, in
  // proportion to the goods it returns: one other-concept line, as the
  // payment screen adds it to a sale.
  const std::vector<ReglaDevolucionFactura::LineaNota> lineas = LineasDeLaNota(pantalla);
  const auto recargo = ReglaDevolucionFactura(ContextoDeLaSesion()).RecargoDe(nota, lineas);
  if (!recargo) return;
  std::string cuenta = ModGlobal::Cfg("CtaRecargo");
  if (Recorta(cuenta).empty()) cuenta = "43101";
  Grilla& o = pantalla.Grid("MSFlexGrid3");
  int fila = -1;
  for (int f = 1; f < o.Rows() && fila < 0; ++f)
    if (IgualesSinCaso(Recorta(o.TextMatrix(f, ColOtrosConceptos::Detalle)), "Recargo")) fila = f;
  if (fila < 0 && recargo->importe.EsCero()) return;
  for (int f = 1; f < o.Rows() && fila < 0; ++f)
    if (Recorta(o.TextMatrix(f, ColOtrosConceptos::Detalle)).empty()) fila = f;
  if (fila < 0) {
    o.AddItem("");
    fila = o.Rows() - 1;
  }
  o.SetTextMatrix(fila, ColOtrosConceptos::Detalle, "Recargo");
  o.SetTextMatrix(fila, ColOtrosConceptos::Cuenta, cuenta);
  o.SetTextMatrix(fila, ColOtrosConceptos::Importe, recargo->importe.Texto());
  o.SetTextMatrix(fila, ColOtrosConceptos::ImporteSinIva, recargo->sinIva.Texto());
}

}  // namespace

bool FrmMvTrakos::ComandoGrabar(int16_t dias) {
  // The whole command holds the guard: a word raised while it runs is refused.
  Encendido guarda(comandoGrabarEnCurso_);
  // However the command ends without storing, a card surcharge it added goes.
  struct SinRecargo {
    FrmMvTrakos& f;
    ~SinRecargo() { f.QuitaRecargoSinGrabar(); }
  } sinRecargo{*this};
  recargoSinGrabar_ = false;
  const std::string tc = FNTC();

  LugarEntrega = gUtil().AlineaIzquierda(LugarEntrega, 200);
  bool entrega = true;
  Pasos pe("Kivbar1_click", ReportadorDB());
  pe([&] { entrega = DatosEntregaGrabar(); });
  if (!pe || !entrega) {
    Kivbar1.Listo = true;
    return false;
  }

  // Whatever road named the invoice of a credit note, the note is in the
  // invoice's currency before it is told a cash sale or totalled; a
  // terminal that keeps one currency makes no note of a foreign invoice.
  std::string otraMoneda;
  pe([&] { otraMoneda = RechazoMonedaDeLaFactura(); });
  if (pe && !otraMoneda.empty()) {
    Prompt().MsgBox(otraMoneda, msg::OKOnly | msg::Exclamation, "Aviso al Operador!");
    Kivbar1.Listo = true;
    return false;
  }
  pe([&] { TomaMonedaDeLaFactura(); });
  if (!pe) {
    Kivbar1.Listo = true;
    return false;
  }

  ReglaVentaContado::Datos venta;
  venta.Dias = dias;
  venta.TC = tc;
  venta.CodigoPantalla = CodigoPantalla();
  venta.TipoMostrado = Ctrl("lblTC").Caption();
  venta.SucursalAplicada = TextoCampo("AP_SUCURSAL");
  venta.ProformaSinRegistracion = ProformaSinRegistracion;
  venta.CuentaYOrden = EsCuentaYOrden;
  venta.UsaRemitoContado =
      Es(venta.CodigoPantalla, {"RM"}) && IgualesSinCaso(ModGlobal::Cfg("UsaRemitoContado"), "SI");
  venta.Modificacion = EsModificacionRemitos || EsModificacionPedidos;
  venta.Moneda = Numero(MonedaCpte);
  venta.Cuenta = TextoCampo("CUENTA");
  venta.CuentaConsumidorFinal = Recorta(ModGlobal::Cfg("CuentaConsunmidorFinal"));
  if (venta.Moneda > 1) {
    Pasos pm("Kivbar1_click", ReportadorDB());
    pm([&] {
      const std::optional<ReglaNotaAplicada::Moneda> deLaFactura = MonedaDeLaFacturaNombrada();
      venta.NotaDeSuFactura = deLaFactura && Numero(deLaFactura->Codigo) == Numero(MonedaCpte);
    });
    if (!pm) {
      Kivbar1.Listo = true;
      return false;
    }
  }
  const bool contado = ReglaVentaContado::EsContado(venta);
  Control& moneda = Ctrl("CmbMoneda");
  // A voucher in another currency is never collected in cash: it is booked
  // to the customer's account. A ticket or the final consumer has none to
  // carry it, so it is refused here, before anything is stored; a customer
  // with an account is told where the voucher goes.
  if (const ReglaVentaContado::OtraMoneda otra = ReglaVentaContado::EnOtraMoneda(venta);
      otra != ReglaVentaContado::OtraMoneda::NoAplica) {
    const std::string nombre = moneda.ListIndex() > 0 && !Recorta(moneda.Text()).empty()
                                   ? Recorta(moneda.Text())
                                   : "la moneda " + Recorta(MonedaCpte);
    if (otra == ReglaVentaContado::OtraMoneda::SinCuenta) {
      const bool ticket = Es(tc, {"TK"});
      Prompt().MsgBox(
          "El comprobante está en " + nombre +
              ": un comprobante en otra moneda no se cobra de contado, se registra en la cuenta "
              "corriente del cliente, y " +
              (ticket ? std::string("un ticket") : std::string("el Consumidor Final")) +
              " no tiene cuenta corriente que lo lleve. Emítalo en la moneda local, o a un "
              "cliente con cuenta corriente.",
          msg::Critical, "Aviso al operador");
      Kivbar1.Listo = true;
      return false;
    }
    // Booked to the account, the voucher says so: its sale condition is the
    // customer's own when it gives days of credit, else the first one on
    // account, never the cash one the box held (which the form prints).
    Pasos pc("Kivbar1_click", ReportadorDB());
    pc([&] {
      Recordset rs;
      gDB().AbrirRecordset(
          "SELECT c.IDCond_Cpra_Vta FROM MA_CUENTASADIC a JOIN V_TA_Cpra_Vta c ON "
          "c.IDCond_Cpra_Vta = a.idCond_Cpra_Vta WHERE a.CODIGO = " +
              DB_Dll::SQLValue(Recorta(venta.Cuenta)) + " AND c.CantidadDias > 0",
          rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
      const std::string propia = rs.State() != ad::StateClosed && !rs.Eof()
                                     ? Recorta(gUtil().NuloATexto(rs("IDCond_Cpra_Vta").Value()))
                                     : std::string();
      gDB().CierraRecordset(rs);
      PoneCondicionVenta(false, propia);
    });
    if (!pc) {
      Kivbar1.Listo = true;
      return false;
    }
    // Without a condition on account the voucher would be stored, and
    // printed, as a cash sale it is not: refused before anything is stored.
    const long diasPlazo = gUtil().TextoALargo(gUtil().NuloATexto(gDB().DatosTabla(
        "V_TA_Cpra_Vta", TextoCampo("IDCOND_CPRA_VTA"), "CantidadDias", "IdCond_Cpra_Vta")));
    if (diasPlazo < 1) {
      Prompt().MsgBox("El comprobante está en " + nombre +
                          ": se registra en la cuenta corriente del cliente " +
                          Recorta(venta.Cuenta) +
                          ", y no hay una condición de venta en cuenta corriente que lo lleve. "
                          "Dé de alta una condición de venta con días de plazo, o emítalo en la "
                          "moneda local.",
                      msg::Critical, "Aviso al operador");
      Kivbar1.Listo = true;
      return false;
    }
    Prompt().MsgBox("El comprobante está en " + nombre +
                        ": no se cobra de contado, se registra en la cuenta corriente del "
                        "cliente " +
                        Recorta(venta.Cuenta) + ".",
                    msg::Information, "Aviso al operador");
  }
  if (moneda.Visible() && moneda.ListIndex() > 0 && Es(tc, {"FC", "NC", "NCFP", "ND"})) {
    Prompt().MsgBox(
        "Los Totales estan expresados en la moneda " + moneda.Text() +
            ", recuerde que para su registracion al Libro de IVA, y control en Cuenta Corriente, "
            "se realizará la conversión a la moneda local, segun cotización actual: " +
            moneda.ToolTipText(),
        msg::Information, "Aviso al operador");
  }

  GrabacionEnCurso = true;
  Revalidando = true;
  if (!ComprobanteValidoParaGrabar()) {
    SalidaComunGrabar();
    return true;
  }
  // Invoicing an order that keeps lines pending: finalise it with this
  // voucher?
  CierraPedido = false;
  if (Es(Ctrl("lblTC").Caption(), {"NP"}) && DifiereRestoPorAplicar) {
    const std::string claveAplicada =
        Recorta(TextoCampo("AP_SUCURSAL") + TextoCampo("AP_NUMERO") + TextoCampo("AP_LETRA"));
    Pasos pp("Kivbar1_click", ReportadorDB());
    pp([&] { PreguntaCierrePedido(claveAplicada); });
    if (!pp) {
      SalidaComunGrabar();
      return true;
    }
  }
  TituloComando();

  clsTotales& t = TotalesComando();
  // A payment screen kept from a save that stored nothing (a total above the
  // ticket's maximum, a price refused) holds that voucher's totals and lines:
  // it goes, and the screen opens on the voucher as it stands now.
  Pasos::SaltandoFallos("DescargarFormTotales")([&] {
    if (!t.FrmMvVTotales) return;
    t.FrmMvVTotales->Descarga();
    t.FrmMvVTotales.reset();
  });
  Pasos p("Kivbar1_click", ReportadorDB());
  p([&] {
    t.mNoMostrarMediosDePago = !contado;
    t.mEsFacturaContado = EsFacturaContado;
    t.mImporteFCAnticipo = gUtil().TextoAMoneda(ImporteFCAnticipo);
    t.mDescuento = PorcDescuento1;
    t.mDescuento1 = PorcDescuento2;
    t.mDescuento2 = PorcDescuento3;
    t.mDescuento3 = PorcDescuento4;
    // A credit note that names its invoice gives back what the invoice
    // charged: its general discounts, and no other, which cannot be changed.
    t.mDescuentosFijos = false;
    t.mRestoFactura.reset();
    t.mPercepcionesFactura.reset();
    if (Es(tc, {"NC"})) {
      ReglaDevolucionFactura::Nota nota;
      nota.aplicada.TC = tc;
      nota.aplicada.TipoAplicado = Ctrl("lblTC").Caption();
      nota.aplicada.Sucursal = TextoCampo("AP_SUCURSAL");
      nota.aplicada.Numero = TextoCampo("AP_NUMERO");
      nota.aplicada.Letra = TextoCampo("AP_LETRA");
      nota.aplicada.Cuenta = TextoCampo("CUENTA");
      nota.clavePropia = ClaveCpteActual;
      if (const auto d = ReglaDevolucionFactura(ContextoDeLaSesion()).DescuentosDe(nota)) {
        t.mDescuento = d->porcentaje[0];
        t.mDescuento1 = d->porcentaje[1];
        t.mDescuento2 = d->porcentaje[2];
        t.mDescuento3 = d->porcentaje[3];
        t.mDescuentosFijos = true;
      }
      DevuelveRecargoTarjeta(*this, nota);
      // Its perceptions are the ones its invoice charged, as it charged them.
      if (const auto cobradas = ReglaDevolucionFactura(ContextoDeLaSesion()).PercepcionesDe(nota))
        t.mPercepcionesFactura =
            clsTotales::PercepcionesFactura{cobradas->iva, cobradas->ib, cobradas->variasTasas};
      // The note that returns the invoice's last goods credits what is left
      // of it (its total and its VAT per rate, after the general discount).
      if (const auto resto =
              ReglaDevolucionFactura(ContextoDeLaSesion()).RestoDe(nota, LineasDeLaNota(*this))) {
        clsTotales::RestoFactura r;
        r.total = resto->total;
        r.percepcionIva = resto->percepcionIva;
        r.percepcionIb = resto->percepcionIb;
        // Each earlier note may have rounded its net and its VAT a cent
        // either way: beyond that the note is not the invoice's rest.
        r.tope = TipoImporte::FromDouble(0.1 + 0.02 * resto->anteriores);
        for (int i = 0; i < 3; ++i) {
          r.tasa[i] = resto->iva[i].Alicuota.ToDouble();
          r.iva[i] = resto->iva[i].Importe;
        }
        t.mRestoFactura = r;
      }
    }
    t.MPorcRecargo = gUtil().TextoAMoneda(TextoCampo("PorcRecargo")).ToDouble();
    if (AlicuotaIvaOrigen > 0 && EsCuentaYOrden) t.gAlicIVA = AlicuotaIvaOrigen;
    if (ContieneSinCaso(Ctrl("CmbTC").Text(), "Factura por Cuenta y Orden") &&
        Servicios.RecalculaComisionConsignacion)
      Servicios.RecalculaComisionConsignacion(*this);
    const std::string condIva = Recorta(TextoCampo("CONDICIONIVA"));
    bool manual = false;
    t.Totalizar(&Grid("MSFlexGrid1"), &Grid("MSFlexGrid2"), &Grid("MSFlexGrid3"), condIva,
                ast::ObtieneLetraComprobante(CondicionIvaEmpresa, condIva),
                Ctrl("ChkServiciosExentos").Value() == 1, Ctrl("ChkInsumosExentos").Value() == 1,
                Ctrl("ChkOtrosExentos").Value() == 1, true, "NOENVIADO", "", false,
                TextoCampo("RETIBR_IdRetencion"), TextoCampo("RETIVA_IdRetencion"), manual, "", "",
                false);
  });
  if (!p) {
    SalidaComunGrabar();
    return true;
  }

  // Only a cash sale keeps the payment taken on the totals screen.
  if (!contado) {
    t.mTotalCobrado = TipoImporte();
    t.mTienePagos = false;
  }
  if (!t.Aceptar) {
    SalidaComunGrabar();
    return true;
  }

  // What was collected must match what is to be collected, within ten cents.
  ReglaControlPago::Datos cobro;
  cobro.TC = tc;
  cobro.Contado = contado;
  cobro.FacturaContado = EsFacturaContado;
  cobro.Debitos = t.mTotalDebitos;
  cobro.Creditos = t.mTotalCreditos;
  cobro.Cobrado = t.mTotalCobrado;
  const ReglaControlPago::Decision pago = ReglaControlPago::Decide(cobro);
  const bool controlaPago = pago.Controla;
  for (const std::string& m : pago.Mensajes)
    Prompt().MsgBox(m, msg::Information, "Aviso al Operador");
  if (pago.Rechaza) {
    SalidaComunGrabar();
    return true;
  }

  // The drawer opens before anything is stored; it never stops the sale.
  if (controlaPago || contado) {
    Ctrl("LblMsj").SetCaption("ABRIR CAJON DINERO");
    if (UsaImpresorFiscal)
      Pasos::SaltandoFallos("AbreCajonFiscal")([] { Rt_PrnFiscalH::AbreCajonFiscal(); });
    Ctrl("LblMsj").SetCaption("...");
  }

  // Stored, or renumbered and stored again when the number was taken meanwhile.
  int renumeraciones = 0;
  std::string aviso;
  bool detenido = false;
  // D: the store loop, from its first step; false when the command ended
  // (at once, or through the common exit).
  auto guardaConRenumeracion = [&](const std::string& tipo, ResultadoGrabacion& r) {
    for (;;) {
      if (renumeraciones > 5) {
        Prompt().MsgBox(
            "Se ha detectado la numeracion duplicada!\nCambie la misma y vuelva a intentarlo!",
            msg::Information, "Atención");
        SalidaComunGrabar();
        return false;
      }
      if (!PreciosValidosParaGrabar()) {
        Kivbar1.Listo = true;
        detenido = true;
        return false;
      }
      r = GuardaComprobante(tipo, renumeraciones > 0, detenido);
      if (detenido) return false;
      if (!r.NumeroDuplicado) break;
      AsignarNumeroComprobante(true);
      aviso = TextoCampo("SUCURSAL") + " " + TextoCampo("NUMERO") + TextoCampo("LETRA");
      ++renumeraciones;
    }
    if (!aviso.empty())
      Prompt().MsgBox("El numero asignado es: " + aviso, msg::Information, "Aviso al Operador");
    aviso.clear();
    return true;
  };
  // F3: the voucher stays on the screen for correction; the next save totals afresh.
  auto noGuardado = [&] {
    if (PEnControladorFiscal)
      Pasos::SaltandoFallos("CUENTA")([&] { CampoValida(Campo("CUENTA")); });
    SalidaComunGrabar();
    LiberaTotalesComando();
  };
  ResultadoGrabacion r;
  if (!guardaConRenumeracion(tc, r)) return !detenido;
  // The voucher's life says whether it stands stored and issued: not when
  // nothing was stored, nor when it was annulled after a fiscal failure, nor
  // when the fiscal printer left it unprinted and its annulment failed too.
  if (!r.Vida.Guardado()) {
    noGuardado();
    return true;
  }
  // An electronic voucher is printed under the key stored (with the header's
  // letter; the authority's identity has none) even with the print switch
  // up. With it down the save printed it already: once is enough.
  if (esElectronica && Ctrl("TbarImp").Button("Imprimir").Value != 1) ImprimeComprobanteGuardado(r);
  const bool notaBonos = NotaCreditoBonos;
  if (notaBonos) NotaCreditoBonos = false;  // it ends with the voucher it was prepared for
  UltimaGrabacion = r;
  recargoSinGrabar_ = false;  // stored with the voucher

  // G: the linked delivery note or invoice, applied to the voucher stored.
  if (EsFacturaYRemito && PreparaVinculado(tc, r.Clave())) {
    GenerandoVinculado = true;
    ResultadoGrabacion v = GuardaComprobante(FNTC(), false, detenido);
    if (detenido) return false;
    if (v.NumeroDuplicado) {
      // Renumbered without counting; later ones count and are told.
      AsignarNumeroComprobante(true);
      if (!guardaConRenumeracion(FNTC(), v)) return !detenido;
      if (!v.Vida.Guardado()) {
        GenerandoVinculado = false;
        noGuardado();
        return true;
      }
    }
    GenerandoVinculado = false;
    // A first store of the linked voucher that failed told its own messages;
    // the voucher stored first stands and the screen is cleared.
    if (v.Vida.Guardado()) UltimaGrabacion = v;
  }
  notaBonosSiguiente_ = notaBonos;
  if (CpteDesdeParametros) {
    pAceptar = true;
    pCancelar = false;
    Descarga(modo_descarga::Codigo);
  }

  // Ready for the next voucher; a stored order says whether it came out blocked.
  Pasos siguiente = Pasos::SaltandoFallos("GRABAR");
  if (Es(tc, {"NP"})) {
    std::string observaciones;
    siguiente([&] { PedidoBloqueado(true, observaciones); });
  }
  siguiente([&] {
    Inicializa();
    DetalleAplicacion();
  });
  siguiente([&] {
    SetFocus(Campo("CUENTA"));
    CampoValida(Campo("CUENTA"));
  });
  siguiente([&] {
    if (Arreglo("MnuComprobante1").Busca(0)) MnuComprobante1_Click(0);
  });
  Kivbar1.Listo = true;
  SalidaComunGrabar();
  LiberaTotalesComando();
  CuentaComprobanteGrabado();
  return true;
}

void FrmMvTrakos::ImprimeComprobanteGuardado(const ResultadoGrabacion& r) {
  Pasos::SaltandoFallos("ImprimirComprobante")([&] {
    if (HooksGrabacion.ImprimeComprobante) {
      HooksGrabacion.ImprimeComprobante(r.TC, r.Clave());
      return;
    }
    std::string tipo = r.TC;
    if (ModGlobalImpresion::ArmaImpresionComprobante(
            tipo, r.Sucursal, r.Numero, r.Letra, "0",
            ModGlobalImpresion::LineasSeparacionCapitulos()))
      ModGlobalImpresion::ImprimeComprobante(r.TC, r.Clave());
  });
}

bool FrmMvTrakos::ComprobanteValidoParaGrabar() {
  return AlValidarComprobante ? AlValidarComprobante() : DatosValidos();
}

bool FrmMvTrakos::PreciosValidosParaGrabar() { return DatosValidos2(); }
