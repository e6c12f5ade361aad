// The reset of the sales screen for a new voucher (Inicializa).
#include "data/accion_cpte.h"
#include "data/db_dll.h"
#include "platform/cls_controles.h"
#include "platform/cls_ini.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grillas_venta.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace frmmvtrakos_p;

// Brings the screen back to its starting state in small steps, each run through p. The order
// matters: values still needed from the old voucher are saved before the header boxes are emptied,
// settings are read before the controls that depend on them are shown or hidden, and the grids are
// laid out for the chosen type before widths and cursor are set.
void FrmMvTrakos::Inicializa() {
  // Error 5 (a focus step while the window is hidden) passes silently; any
  // other goes to the data layer's box under "Inicializa".
  Reportador db = ReportadorDB();
  Pasos p("Inicializa", [db](const ErrorInfo& e, int botones, const std::string& rutina) {
    return e.Number == 5 ? 5 : db(e, botones, rutina);
  });
  Control& imp = Ctrl("TbarImp");
  // 1-3
  p([&] {
    if (Ctrl("chkDatosImg").Value() != 0) FichaArticulo(true);
  });
  p([&] {
    ReinicioAutomatico = false;
    CargaRemitosSeleccionados = false;
    Kivbar1.Listo = true;
    SaldoCuentaTexto = "No Obtenido";
    PedidoExistente = LineasDePendientes = LimiteExcedido = false;
  });
  // 4-5
  p([&] { MensajeServidorCentral(false); });
  p([&] {
    const Control& tc = Ctrl("CmbTC");
    // The last four bytes of the entry are left out of the window title. The length test keeps the
    // subtraction from going below zero: an entry of four bytes or fewer, or no selection, gives
    // an empty name.
    const std::string e = tc.ListIndex() >= 0 ? tc.List(tc.ListIndex()) : "";
    SetCaption("Carga de Comprobantes" + std::string(25, ' ') +
               Mayusculas(Recorta(e.size() > 4 ? e.substr(0, e.size() - 4) : "")));
  });
  // 6-10
  p([&] {
    LugarEntrega.clear();
    FechaEntregaCpte.clear();
    RemitoEnReparto = false;
    ChoferEntrega.clear();
    IdFCAnticipo.clear();  // an advance invoice goes with one voucher only
    ImporteFCAnticipo.clear();
    Kivbar1.Listo = true;
    Ctrl("cmdRecalComision").SetVisible(false);
    // Taken now because the header boxes, the date among them, are emptied further down; the date
    // step then decides whether to use it again.
    FechaAnterior = TextoCampo("FECHA");
    PorcDescuento1 = PorcDescuento2 = PorcDescuento3 = PorcDescuento4 = 0;
    // The account is remembered only when the reset is part of a save. The fixed customer step
    // near the end tests the same flag, so it does not bring back an account in a reset outside a
    // save.
    if (GrabacionEnCurso) CuentaAnterior = TextoCampo("CUENTA");
    CuentaEsProveedor = false;
    AlicuotaIvaOrigen = 0;
    DetalleBloqueado = CargadoDesdePedido = EncabezadoBloqueado = false;
    DetalleBloqueadoPorAjuste = false;
    LineasFijas = FacturandoRemitos = FacturandoPedidosPreparados = false;
  });
  // 11: per-voucher settings.
  bool devoluciones = false, listas = false, noPR = false, noOT = false, noNP = false;
  // These results are locals because they serve only later steps of this reset: the returns box,
  // the price list controls and the buttons that load other vouchers.
  p([&] { devoluciones = CfgSi("UsaItemDevoluciones"); });
  p([&] {
    // Articles are the only tab asked for here; MuestraSolapas receives these three flags further
    // down, before the first visible tab is selected.
    SolapaServiciosVisible = false;
    SolapaArticulosVisible = true;
    SolapaOConceptosVisible = false;
  });
  p([&] { listas = CfgSi("UsaListasDePrecios"); });
  p([&] { ProformaRobaIva = CfgSi("RobaIvaProforma"); });
  p([&] { PideOrdenCompra = CfgSi("PideOrdenDeCompraFC"); });
  p([&] { AcotaLargoOtrosConceptos = CfgSi("AcotaLargoOCenFC"); });
  p([&] { TipoEnDescripcion = CfgSi("UsaTipoArtEnDescripcionDeArt"); });
  p([&] { ProformaSinRegistracion = CfgSi("UsaFacturaProformaSinRegistracion"); });
  p([&] { CondicionIvaEmpresa = ModGlobal::Cfg("CONDIVA"); });
  p([&] {
    // Only the word NO, in any case, turns this on; an empty setting or any other text leaves it
    // false.
    SinConsultaSelectiva = Mayusculas(ModGlobal::Cfg("ConsultaArticulosSelectiva")) == "NO";
  });
  p([&] {
    // Without V_DescuentoPorArticulos the second setting is not consulted, and DescuentoEditable
    // keeps the value it already had.
    if (CfgSi("V_DescuentoPorArticulos")) DescuentoEditable = CfgSi("TrakosModificaDescuento");
  });
  p([&] { PrecioEditable = CfgSi("TrakosModificaPrecio"); });
  p([&] { PideDepositoLinea = CfgSi("PideDepositoEnCptes"); });
  p([&] { ListaPorLinea = CfgSi("V_ListaPreciosPorItemArticulos"); });
  p([&] { noPR = CfgSi("NoHabilitaPREnTrakos"); });
  p([&] { noOT = CfgSi("NoHabilitaOTEnTrakos"); });
  p([&] { noNP = CfgSi("NoHabilitaNPEnTrakos"); });
  p([&] { FiltroReposicionNP = CfgSi("NPReposicionFiltro"); });
  p([&] { CuentaCentroDistribucion = CfgRecortado("CuentaCtroDist"); });
  // 12-16
  p([&] { CargadoDesdePreparacion = PedidoBloqueadoMarkUp = false; });
  p([&] {
    PideReparto = CfgSi("PideNroReparto");
    Ctrl("lblReparto").SetVisible(PideReparto);
    Ctrl("txtReparto").SetVisible(PideReparto);
    ConfirmaEquivalencia = CfgSi("ConfirmaUDEquiv");
  });
  p([&] {
    Control& carga = Ctrl("TbrCargaCpte");
    // Each setting is a prohibition, hence the negation. Button 2 has no setting here and is left
    // as it stands. The whole bar is hidden and disabled near the end of the reset, so these are
    // the buttons seen once it is shown again.
    carga.Buttons()[0].Visible = !noPR;
    carga.Buttons()[1].Visible = !noOT;
    carga.Buttons()[3].Visible = !noNP;
    carga.Refresh();
  });
  p([&] {
    std::string clases = CfgRecortado("NombreClases");
    Titulo("NombreClases").SetCaption(clases.empty() ? "Clase Precio" : clases);
  });
  p([&] {
    PedidoEnRevision = false;
    MuestraSolapas(SolapaServiciosVisible, SolapaArticulosVisible, SolapaOConceptosVisible);
    esElectronica = false;
  });
  // 17-18: the header boxes emptied for the new voucher; the entry strip.
  p([&] {
    // Every box of the array loses its text, so whatever must outlive this point has to be copied
    // earlier, as FechaAnterior and CuentaAnterior are.
    for (Control* c : Arreglo("txtfields").Elementos()) {
      c->SetText("");
      c->SetTablaEnlazada(TablaCpte);
    }
    for (const char* n : {"lblDescVencimiento", "LblDescAux"}) Ctrl(n).SetCaption("");
    for (const char* n : {"TxtAux1", "TxtAux2", "TxtAux3"}) Ctrl(n).SetText("");
  });
  // 19: the grids for the chosen type.
  p([&] { GuardaAnchoColumnas(); });
  p([&] { InicializaGrids(FNTC()); });
  // Must follow InicializaGrids: the restore passes over columns of width zero, so the type's
  // hidden columns have to be settled first.
  p([&] { RestauraAnchoColumnas(); });
  // 20-22
  p([&] {
    Ctrl("lblDevoluciones").SetVisible(devoluciones);
    Campo("Devoluciones").SetVisible(devoluciones);
    Ctrl("lblOC").SetVisible(PideOrdenCompra);
    Campo("NroComprobanteAsociado").SetVisible(PideOrdenCompra);
    Ctrl("lblTC").SetCaption("...");
  });
  p([&] {
    // With the second button pressed the previous voucher's date is kept, provided it is a valid
    // date; a blank or unreadable one falls back to the operating date, as does the button not
    // being pressed.
    const bool fijaFecha = imp.Buttons()[1].Value == 1;
    const bool valida = !Recorta(FechaAnterior).empty() && Fecha::EsFecha(FechaAnterior);
    Campo("FECHA").SetText(fijaFecha && valida ? FechaAnterior : gFechaOperativa.ComoTexto());
  });
  // 23: tab captions and the body closed.
  p([&] {
    Control& tab = Ctrl("SSTab1");
    std::vector<std::string> titulos = tab.Tabs();
    // The position in this table is the tab's index, and the loop writes titulos 0 to 2 directly,
    // so the tab control must have at least three tabs.
    const std::pair<const char*, const char*> claves[] = {
        {"SolapaServicios", "Detalle de Servicios"},
        {"SolapaArticulos", "Detalle de Artículos"},
        {"SolapaOConceptos", "Detalle de Otros Conceptos"}};
    for (int i = 0; i < 3; ++i) {
      std::string t = CfgRecortado(claves[i].first);
      titulos[static_cast<size_t>(i)] = TipoOracion(t.empty() ? claves[i].second : t);
    }
    tab.SetTabs(titulos);
  });
  p([&] { DetalleOn(false); });
  p([&] {
    // Each label takes the caption of the tab with its own index, so this has to follow SetTabs.
    // An index without a tab raises an exception through at().
    for (Control* l : Arreglo("lblEncabezadoTAB").Elementos())
      l->SetCaption(Ctrl("SSTab1").Tabs().at(static_cast<size_t>(l->Index())));
  });
  // 24-25
  p([&] {
    Ctrl("LblTotal")
        .SetCaption(ModGlobal::FmtMoneda("0", Variant(-1), false))
        .SetFontSize(GrillasVenta::kTamanoTotal);
  });
  p([&] {
    if (AlLiberar) AlLiberar();
    Ctrl("ChkServiciosExentos").SetValue(0);
    Ctrl("ChkInsumosExentos").SetValue(0);
    Ctrl("ChkOtrosExentos").SetValue(0);
  });
  p([&] {
    Control& tab = Ctrl("SSTab1");
    // Selects the first visible tab and stops. If tab 0 is hidden and tab 1 visible, tab 1 becomes
    // current; with none visible the current tab does not change.
    for (int i = 0; i < static_cast<int>(tab.Tabs().size()); ++i) {
      if (tab.TabVisible(i)) {
        tab.SetTab(i);
        break;
      }
    }
  });
  p([&] { DetalleOn(false); });
  // 26: the account box and the focus.
  p([&] {
    Control& cuenta = Campo("CUENTA");
    cuenta.SetText(Recorta(gTituloClientes));
    // The account box starts with the customers' prefix and the caret goes after it, so that
    // typing continues the code instead of replacing it.
    cuenta.SetSelStart(static_cast<int>(cuenta.Text().size()));
    Ctrl("TxtCliente").SetText("...");
  });
  p([&] { SetFocus(Ctrl("CmbTC")); });
  // 27: the fixed customer after a save.
  p([&] {
    // Needs the third button pressed, a remembered account and a save in progress. It runs after
    // the account box received its prefix, which the remembered code replaces, and then validates
    // the account as an entry.
    if (imp.Buttons()[2].Value == 1 && !Recorta(CuentaAnterior).empty() && GrabacionEnCurso) {
      Control& cuenta = Campo("CUENTA");
      cuenta.SetText(CuentaAnterior);
      CampoValida(cuenta);
      SetFocus(Campo("IDCOND_CPRA_VTA"));
    }
  });
  // 28-29: print toggle of the type; observations and the grouped search.
  p([&] {
    // The toggle is stored per operator and voucher type. Only a value of 1 presses the button; a
    // missing entry reads as empty and leaves it up.
    const std::string v =
        gIni().LeeValor(ModGlobal::kArchivoIni, gClavePCUsuario + "ImpresionTrakos", FNTC(), "");
    imp.Buttons()[0].Value = Numero(v) == 1 ? 1 : 0;
    imp.Refresh();
  });
  p([&] { Ctrl("FrmObserv").SetVisible(false); });
  // 30-32
  p([&] {
    for (const char* g : {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"}) {
      Grilla& grilla = Grid(g);
      // Row 0 holds the headings, so the cursor goes to row 1, and only if the grid has one.
      if (grilla.Rows() > 1) grilla.SetRow(1);
      grilla.SetCol(0);
    }
  });
  p([&] { ObtieneTabIndex(false); });
  p([&] {
    // Restores the article look-up kind that TBarTipoConsulta_ButtonMenuClick saves under the same
    // section and key; with nothing saved it is NAA.
    Ctrl("TBarTipoConsulta")
        .SetTag(gIni().LeeValor(ModGlobal::kArchivoIni, "TipoConsulta", "TipoConsultaFacturador",
                                "NAA"));
  });
  // 33-41
  p([&] {
    Campo("IDLISTA").SetVisible(listas);
    Ctrl("CmdLista").SetVisible(listas);
    Titulo("IDLista").SetVisible(listas);
  });
  p([&] {
    MonedaCpte.clear();
    CotizacionCpte = TipoImporte();
    // One currency for the voucher: the box goes back to the start-up
    // currency and the code follows it, so that what the box shows is what
    // the lines are priced in, what the save stores and what the authority
    // receives. (At start-up the box is filled later, and then the same.)
    Control& moneda = Ctrl("CmbMoneda");
    // With a single currency, or before the box has entries, the voucher keeps the empty code and
    // zero rate set above.
    if (!gUsaMultiplesMonedas || moneda.ListCount() == 0) return;
    moneda.SetListIndex(MonedaInicial());
    CargaMonedaCotizacion();
  });
  p([&] { Campo("SucursalCuenta").SetEnabled(CfgSi("UsaSucursalCliente")); });
  p([&] {
    Control& recargo = Campo("PorcRecargo");
    recargo.SetTabStop(false);
    recargo.SetText("");
  });
  p([&] {
    // Credit figures and authorisations belong to one customer and one voucher; keeping them would
    // let the next voucher start with an authorisation given for another.
    SaldoCuenta = LimiteCredito = TipoImporte();
    CuentaPrincipalCliente.clear();
    Ctrl("cmdAbrirInfoRep").SetVisible(false);
    Ctrl("frmInfoRep").SetVisible(false);
    AvisoCreditoMostrado = false;
    LimiteExcedido = false;
    CuentaCreditoAutorizada.clear();
    UsuarioAutorizaCredito.clear();
    SaldoCreditoAutorizado = SaldoCreditoExcedido = TipoImporte();
    CpteSoloLectura = false;
  });
  p([&] {
    Ctrl("txtReparto").SetText("");
    Ctrl("TbrCargaCpte").SetEnabled(false).SetVisible(false);
    VentaContado = true;
    Ctrl("lblDetalle").SetCaption("");
  });
  p([&] {
    std::string nota;
    RegistraAccionCpte(gDB(), "", "", nota, false, true);
  });
}
