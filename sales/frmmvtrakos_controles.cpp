// The controls of the sales screen, with their designed places (twips).
//
// The header frame shows every one of its rows (the areas below it start
// lower than the designed frame, whose lower rows the entry strip
// would cover); inside it each box keeps its designed place.
#include <string>

#include "data/db_dll.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "payment/frmsalidacaja.h"
#include "platform/cls_controles.h"
#include "platform/cls_ini.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "sales/grillas_venta.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "session/mod_global.h"

using namespace frmmvtrakos_p;

namespace {

// The cash outflow: the cash movements form with the cash-box credit's
// voucher type and the cash account proposed.
void SalidaDeCaja() {
  // The context and the services are declared before the form, so they are destroyed after it and
  // stay valid for as long as the form exists, whatever it keeps of them.
  const Contexto ctx = ContextoDeLaSesion();
  // In this free function Servicios is the type. Inside the methods of FrmMvTrakos the same word
  // names the screen's own member, so code moved from one place to the other changes meaning.
  Servicios srv;
  srv.prompt = &Prompt();
  FrmSalidaCaja f(ctx, srv);
  // Trims blanks only, not tabs or line ends. A text that is empty or all blanks gives "". For "
  // 12 " the first non-blank is at 2 and the last at 3, so substr(2, 3 - 2 + 1) gives "12".
  const auto recorta = [](std::string t) {
    const size_t a = t.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
  };
  f.TC_DEFAULT = recorta(ModGlobal::Cfg("EQU_CYB_CreditoCaja"));
  const std::string contado = recorta(ModGlobal::Cfg("MedioDePagoContado"));
  // The setting holds the account's optional code, not the account code itself. The row of
  // ma_cuentas whose CodigoOpcional matches gives the Codigo that is proposed. With the setting
  // blank no look-up is made and CUENTA_DEFAULT keeps the form's own value.
  if (!contado.empty())
    f.CUENTA_DEFAULT =
        recorta(ctx.Db().DatosTabla("ma_cuentas", contado, "Codigo", "CodigoOpcional").ComoTexto());
  // Both defaults must be in place before this call, since the form is unloaded as soon as it
  // returns.
  f.Show(true);
  f.Descarga();
}

// Fills only the key, the caption and the tooltip. The pressed state is left as the structure has
// it, which is why ConstruyeControles sets Value itself on the bar whose buttons toggle.
BotonBarra Boton(const char* clave, const char* caption, const char* tooltip) {
  BotonBarra b;
  b.Key = clave;
  b.Caption = caption;
  b.ToolTipText = tooltip;
  return b;
}

// A header box of txtfields: index, bound field, look-up table, maximum
// length, the name the screen gives it (its caption, and its tool tip), the
// caption's label left and width (0 width: no caption shown), the box's
// place (left, top, width) and its container. The header is laid out in
// three blocks of rows (identity and dates; the customer; list, seller,
// deposit and surcharge) with the customer's card at the right; every row is
// shown and no box covers another, so the captions are the whole names.
struct CajaEncabezado {
  // Becomes the index of the box in the txtfields array and, where a caption is shown, of its
  // label in LblTitulo. The event handlers receive this same number, so changing it here means
  // changing every place that asks for the box by index.
  int indice;
  const char* campo;
  const char* tag;
  int largo;
  const char* titulo;
  int leftTitulo, anchoTitulo;
  int left, top, width;
  const char* contenedor;
};
// Tops of the header rows, 330 twips apart. A box is 285 high, so a box in F0 ends at 135 + 285 =
// 420 and leaves 45 free before F1 at 465. The labels are placed 30 lower than their row to line
// up with the text in the boxes.
constexpr int F0 = 135, F1 = 465, F2 = 795, F3 = 1125, F4 = 1455, F5 = 1785, F6 = 2115;
// The customer block: its captions' column and its boxes' column.
constexpr int kTitulosCliente = 3600, kAnchoTitulosCliente = 1500, kCajasCliente = 5150;
// The rows are in creation order, not index order. The indexes run from 0 to 33 without repeats,
// and a new box needs a free one. The container is given by name and may be created later:
// FrmObserv is added at the end of ConstruyeEncabezado and PctPercepciones in ConstruyeDetalle.
// Boxes in FrmOculto are not seen but still carry their bound field, so code can read and fill
// them like the others.
constexpr CajaEncabezado kCajas[] = {
    {7, "SUCURSAL", "", 4, "Nro:", 0, 1180, 1250, F1, 520, "FrmEnc"},
    {8, "NUMERO", "", 8, "", 0, 0, 1800, F1, 1000, "FrmEnc"},
    {9, "LETRA", "", 1, "", 0, 0, 2830, F1, 300, "FrmEnc"},
    {11, "AP_SUCURSAL", "AP_COMPROBANTES", 4, "Aplic.", 0, 1180, 1250, F2, 520, "FrmEnc"},
    {12, "AP_NUMERO", "AP_COMPROBANTES", 8, "", 0, 0, 1800, F2, 1000, "FrmEnc"},
    {13, "AP_LETRA", "AP_COMPROBANTES", 1, "", 0, 0, 2830, F2, 300, "FrmEnc"},
    {10, "Fecha", "fecha", 10, "Fecha", 0, 1180, 1250, F3, 1200, "FrmEnc"},
    {14, "IDCOND_CPRA_VTA", "V_TA_Cpra_Vta", 10, "Cond Venta:", 0, 1180, 1250, F4, 800, "FrmEnc"},
    {19, "IdMotivoVta", "V_TA_MotivoVta", 10, "Motivo", 0, 1180, 1250, F5, 800, "FrmEnc"},
    {0, "CUENTA", "VT_CLIENTES", 15, "Cuenta", kTitulosCliente, kAnchoTitulosCliente, kCajasCliente,
     F0, 1300, "FrmEnc"},
    {30, "SucursalCuenta", "MA_CUENTASSUC", 1, "", 0, 0, 6480, F0, 300, "FrmEnc"},
    {18, "Nombre", "", 100, "Nombre", 0, 0, 6810, F0, 3400, "FrmEnc"},
    {1, "DOMICILIO", "", 100, "Domicilio", kTitulosCliente, kAnchoTitulosCliente, kCajasCliente, F1,
     2400, "FrmEnc"},
    {17, "TELEFONO", "", 50, "Telefono", 7600, 800, 8450, F1, 1450, "FrmEnc"},
    {2, "LOCALIDAD", "", 50, "Localidad", kTitulosCliente, kAnchoTitulosCliente, kCajasCliente, F2,
     2000, "FrmEnc"},
    {3, "CODIGOPOSTAL", "", 15, "Codigo Postal", 7200, 1200, 8450, F2, 800, "FrmEnc"},
    {16, "CONDICIONIVA", "TA_CONDIVA", 15, "Condicion de IVA", kTitulosCliente,
     kAnchoTitulosCliente, kCajasCliente, F3, 600, "FrmEnc"},
    {6, "DOCUMENTONUMERO", "", 15, "Numero de CUIT/CUIL/DNI", 5800, 2200, 8050, F3, 1700, "FrmEnc"},
    {15, "CLASEPR", "", 10, "Cl.  Precio", 0, 0, kCajasCliente, F4, 800, "FrmEnc"},
    {26, "NroComprobanteAsociado", "", 10, "O de Compra", 0, 0, 7150, F4, 1000, "FrmEnc"},
    {27, "CodigoImputacion", "IMPUTACION", 10, "Imputación", kTitulosCliente, kAnchoTitulosCliente,
     kCajasCliente, F5, 800, "FrmEnc"},
    {21, "IDLISTA", "V_MA_PRECIOSCAB", 10, "Lista", 9950, 950, 10950, F1, 600, "FrmEnc"},
    {20, "IdVendedor", "V_TA_VENDEDORES", 4, "Vdor:", 9950, 950, 10950, F2, 600, "FrmEnc"},
    {25, "IDDEPOSITO", "V_TA_DEPOSITO", 10, "Deposito", 9950, 950, 10950, F3, 600, "FrmEnc"},
    {24, "PorcRecargo", "", 0, "% Recargo", 9950, 950, 10950, F4, 735, "FrmEnc"},
    {22, "Devoluciones", "", 0, "&Devoluciones", 0, 0, 10950, F5, 735, "FrmEnc"},
    {23, "CONCEPTO", "", 255, "Observacion&es", 60, 1200, 1335, 105, 5055, "FrmObserv"},
    {28, "RETIVA_IdRetencion", "v_ta_percepcion", 10, "Codigo Percepcion de IVA", 60, 2500, 2600,
     60, 855, "PctPercepciones"},
    {29, "RETIBR_IdRetencion", "v_ta_percepcion", 10, "Codigo Percepcion I.Btos.", 3550, 2500, 6100,
     60, 855, "PctPercepciones"},
    {4, "IDPROVINCIA", "TA_ESTADOS", 8, "", 0, 0, 0, 0, 735, "FrmOculto"},
    {5, "DOCUMENTOTIPO", "TA_TIPODOCUMENTO", 15, "", 0, 0, 0, 300, 735, "FrmOculto"},
    // The origin voucher of a registered voucher put back on the screen.
    {31, "PR_SUCURSAL", "", 4, "", 0, 0, 0, 600, 735, "FrmOculto"},
    {32, "PR_NUMERO", "", 8, "", 0, 0, 0, 900, 735, "FrmOculto"},
    {33, "PR_LETRA", "", 1, "", 0, 0, 0, 1200, 735, "FrmOculto"},
};

// A picture button of the left bar: its index, designed top, caption and tooltip.
struct BotonLateral {
  // The number Image1_Click receives. The menu entries pass the same numbers, so a button and its
  // menu entry run one and the same path.
  int indice;
  int top;
  const char* caption;
  const char* tooltip;
};
// Listed from top to bottom, which is not index order: Grabar is 14 but stands between 8 and 9.
// The tops are relative to kTopAreas. A button can be moved by its top alone; giving it another
// index would also redirect the menu entries that pass that number.
constexpr BotonLateral kBotonesLaterales[] = {
    {0, 40, "Ticket", "Comprobante TICKET (Ctrl+A)"},
    {1, 400, "Tique Fact.", "Comprobante TICKET FACTURA (Ctrl+B)"},
    {2, 740, "Proforma", "Comprobante FACTURA PROFORMA (Ctrl+C)"},
    {3, 1080, "Nota Créd.", "Comprobante NOTA DE CREDITO (Ctrl+N)"},
    {4, 1420, "Artículo", "Buscar Articulo (Ctrl+E)"},
    {5, 1760, "Cliente", "Buscar Cliente (Ctrl+D)"},
    {6, 2100, "Eventual", "Carga Cliente Eventual (Ctrl+I)"},
    {7, 2480, "Cobranza", "Cobranza en Cuenta Corriente (Ctrl+U)"},
    {8, 2860, "En Espera", "Punto de Venta en Espera (Ctrl+W)"},
    {14, 3240, "Grabar", "[F2] Grabar"},
    {9, 3620, "Transf.", "Transferencias Parciales (Ctrl+G)"},
    {10, 4000, "Cierre X-Z", "Cierre X-Z Utilidades del Controlador Fiscal (Ctrl+Z)"},
    {11, 4380, "Cajón", "Abrir Cajon (Ctrl+J)"},
    {12, 4760, "Cancelar", "Cancelar el comprobante"},
    {13, 5140, "Salir", "Salir"},
};

}  // namespace

// Builds the whole screen once, from the outside in: menu, bars along the top, side buttons,
// header, detail and bottom. A control has to be added before Ctrl can find it, so each handler or
// later adjustment comes after the creation of its control. Nearly all the handlers capture the
// screen itself and must not be called once it is gone.
void FrmMvTrakos::ConstruyeControles() {
  SetCaption("Carga de Comprobantes de Trakos");
  // The form sees the keys before the control with the focus does. The captions announce F2, F7,
  // F8, F9 and F12, yet no menu entry built here carries them as its shortcut, so they depend on
  // the form's own key handling.
  SetKeyPreview(true);
  Move(0, 0, kAnchoDisenado, kAltoDisenado);
  ConstruyeMenu();

  // Toolbars along the top.
  Control& imp = Agrega(TipoControl::Toolbar, "TbarImp", 0, 0, 5640, kAltoBarras);
  imp.AgregaBoton(Boton("Imprimir", "Imprimir", "Imprimir Comprobante"));
  imp.AgregaBoton(Boton("FijarFecha", "Fijar Fecha", "Fijar Fecha de Facturación"));
  imp.AgregaBoton(Boton("FijarCliente", "Fijar Cliente", "Fijar Cliente"));
  imp.AgregaBoton(Boton("CambiarUsuario", "Cambiar usuario", "Usuario: "));
  // The button number counts from 1, so Imprimir is 1 and is found at position 0. Button 4, the
  // change of user, is an action and not a toggle: it returns before Value is touched and so never
  // stays pressed.
  imp.ButtonClick = [this](int boton) {
    Control& barra = Ctrl("TbarImp");
    BotonBarra& b = barra.Buttons().at(static_cast<size_t>(boton - 1));
    if (boton == 4) {
      CambiaUsuario();
      return;
    }
    // The print toggle and the two "fix" buttons stay pressed until pressed again.
    b.Value = b.Value == 1 ? 0 : 1;
    barra.Refresh();
    // The print choice is kept per voucher type for this computer and
    // Windows user; choosing the type sets the button back from it.
    if (boton == 1)
      Pasos::SaltandoFallos("TbarImp_ButtonClick")([&] {
        // The section joins the computer and user key with "ImpresionTrakos", and the entry is the
        // current voucher type, so each type remembers its own choice. The value written is the
        // state after the toggle. A failure to write is passed over and the button keeps its new
        // state for the session.
        gIni().GrabaValor(ModGlobal::kArchivoIni, gClavePCUsuario + "ImpresionTrakos", FNTC(),
                          b.Value == 1 ? "1" : "0");
      });
  };
  // The toggles show pressed or not from the start.
  for (BotonBarra& b : imp.Buttons()) b.Value = 0;

  // The three bars lie end to end: the first ends at 5640 where this one starts, and this one ends
  // at 5640 + 8400 = 14040 where the next starts. Widening one means shifting those to its right.
  Control& carga = Agrega(TipoControl::Toolbar, "TbrCargaCpte", 5640, 0, 8400, kAltoBarras);
  carga.AgregaBoton(Boton("PR", "F12 Presup.", "(F12) - Cargar desde Presupuestos"));
  carga.AgregaBoton(Boton("OT", "F7 O.Trabajo", "(F7) - Cargar desde Orden de Trabajo"));
  carga.AgregaBoton(Boton("RM", "F8 Remitos", "(F8) - Cargar desde Remitos"));
  carga.AgregaBoton(Boton("NP", "F9 Pedidos", "(F9) - Cargar desde Notas de Pedido"));
  carga.AgregaBoton(Boton("BONOS", "Bonos", "Bonos pendientes de facturar"));
  carga.AgregaBoton(Boton("MUTUALES", "Mutuales", "Mutuales pendientes de facturar"));
  carga.ButtonClick = [this](int boton) { TbrCargaCpte_ButtonClick(boton); };

  Control& consulta = Agrega(TipoControl::Toolbar, "TBarTipoConsulta", 14040, 0, 4200, kAltoBarras);
  consulta.AgregaBoton(Boton("TipoConsulta", "Consulta", "Tipo de consulta de artículos"));
  consulta.SetTag("NAA");

  // The picture buttons of the left bar and the hover marker.
  for (const BotonLateral& b : kBotonesLaterales) {
    // The buttons form a control array under the name Image1, and each Click carries its own index
    // by value. They are left out of the tab order, so the keyboard walk through the boxes does
    // not stop on them.
    Control& c = AgregaElemento(TipoControl::CommandButton, "Image1", b.indice, 60,
                                kTopAreas + b.top, 1140, 345);
    c.SetCaption(b.caption).SetToolTipText(b.tooltip).SetTabStop(false);
    const int indice = b.indice;
    c.Click = [this, indice] { Image1_Click(indice); };
  }
  Agrega(TipoControl::Image, "ImgMov", 0, kTopAreas, 1215, 345).SetVisible(false);
  Agrega(TipoControl::Label, "LblFlecha", 900, kTopAreas, 300, 285)
      .SetCaption(" *")
      .SetForeColor(color::Rojo)
      .SetFontBold(true)
      .SetVisible(false);
  Agrega(TipoControl::Image, "ImgMove", 0, 0, 900, 0).SetVisible(false);

  ConstruyeEncabezado();
  ConstruyeDetalle();

  // Bottom: the advertising picture and the two status bars.
  Agrega(TipoControl::PictureBox, "PicPublicidad", 120, 0, 10695, kAltoPublicidad)
      .SetTabStop(false);
  Control& statb = Agrega(TipoControl::StatusBar, "StatB", 0, 0, kAnchoDisenado, 300);
  // Panels are reached by position as well as by key, and several have an empty key, so their
  // order matters. Position 3 is widened below for the current line; a panel inserted before it
  // would take that width instead.
  for (const char* clave : {"", "", "", "", "Stock", "M3", "BL", "KG", ""}) {
    PanelEstado p;
    p.Key = clave;
    p.Width = 1600;
    statb.AgregaPanel(p);
  }
  statb.Panels()[3].Width = 5200;  // the current line
  statb.SetVisible(false);
  // The double click of the bar does not say which panel was hit: the handler always receives 2.
  statb.DblClick = [this] { StatB_PanelDblClick(2); };
  Control& barra = Agrega(TipoControl::StatusBar, "sbStatusBar");
  for (const char* clave : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE"}) {
    PanelEstado panel;
    panel.Key = clave;
    // The key is turned into a string_view so that the characters are compared. A plain == between
    // two const char* would compare addresses.
    panel.Width = std::string_view(clave) == "MENSAJE" ? 4200 : 1800;
    barra.AgregaPanel(panel);
  }

  // Non-visual: the timer of the scanner poll and the advertising.
  Control& timer = Agrega(TipoControl::Timer, "Timer1");
  // Only the handler is attached here; the interval is not set in this method.
  timer.Timer = [this] { Timer1_Timer(); };
}

// Creates all the entries from one table first and attaches the clicks afterwards by name and
// index. Most commands are sent to the handlers of the side buttons, so a command behaves the same
// from either place.
void FrmMvTrakos::ConstruyeMenu() {
  Control& ops = Agrega(TipoControl::Menu, "MnuOperaciones");
  ops.SetCaption("&Operaciones    [ Alt ]");
  struct Entrada {
    const char* nombre;
    // Zero or more makes the entry an element of a control array, which is then found by name and
    // index. With -1 it is a single control found by name alone. The Ctrl calls below must use the
    // same form: MnuComprobante6 has no index, while MnuComprobante44 is asked for with 1.
    int indice;
    const char* caption;
    const char* atajo;
  };
  const Entrada entradas[] = {
      {"MnuComprobante1", 0, "Comprobante TICKET", "Ctrl+A"},
      {"MnuComprobante1", 1, "Comprobante TICKET FACTURA", "Ctrl+B"},
      {"MnuComprobante1", 2, "Comprobante FACTURA PROFORMA", "Ctrl+C"},
      {"MnuComprobante1", 3, "Comprobante NOTA DE CREDITO ", "Ctrl+N"},
      {"MnuComprobante1", 4, "Comprobante FACTURA CONTADO", "Ctrl+F"},
      {"MnuComprobante1", 5, "Comprobante FACTURA ELECTRONICA", ""},
      {"MnuSeparador", 0, "-", ""},
      {"MnuComprobante2", 0, "Buscar Cliente", "Ctrl+D"},
      {"MnuComprobante2", 1, "Buscar Articulo", "Ctrl+E"},
      {"MnuCliEventual", -1, "Carga Cliente Eventual", "Ctrl+I"},
      {"MnuSeparador", 1, "-", ""},
      {"mnu_CbzaCtaCte", -1, "Cobranza en Cuenta Corriente", "Ctrl+U"},
      {"MnuComprobante3", 0, "Salidas de Caja (Egresos)", "Ctrl+P"},
      {"MnuArqueoCaja", -1, "Arqueo de Caja", "Ctrl+K"},
      {"MnuComprobante5", 0, "Consulta Saldos de Caja", "Ctrl+S"},
      {"MnuComprobante4", 0, "Punto de Venta en Espera", "Ctrl+W"},
      {"MnuTransParciales", -1, "Transferencias Parciales", "Ctrl+G"},
      {"MnuComprobante44", 1, "Cierre X-Z Utilidades del Controlador Fiscal ", "Ctrl+Z"},
      {"MnuComprobante6", -1, "Abrir Cajon", "Ctrl+J"},
      {"Mnu_LeerBalanza", -1, "Leer Balanza", "F11"},
      {"Mnu_ConfigBalanza", -1, "Configuracion Balanza", ""},
      {"MnuLectorBarras", -1, "Configuración Lector de Codigo de Barras", ""},
      {"MnuCierreDiario", -1, "Recepcion Manual de Precios/Clientes", "Ctrl+R"},
      {"MnuSeparador", 2, "-", ""},
      {"MnuGrabar", -1, "[F2] Grabar", ""},
      {"Mnu_CerrarSesion", -1, "Cerrar Sesion", "Ctrl+O"},
      {"MnuSalir", -1, "&Salir", ""},
  };
  // The order of the table is the order in the menu, so the separators divide the groups by where
  // they stand in it.
  for (const Entrada& e : entradas) {
    Control& m = e.indice >= 0 ? AgregaElemento(TipoControl::Menu, e.nombre, e.indice)
                               : Agrega(TipoControl::Menu, e.nombre);
    m.SetCaption(e.caption).SetAtajo(e.atajo).SetContainer("MnuOperaciones");
  }
  // The index is captured by value because the loop variable no longer exists when the click
  // arrives. The limits have to follow the table: six entries of MnuComprobante1, from 0 to 5, and
  // two of MnuComprobante2.
  for (int i = 0; i <= 5; ++i) {
    Ctrl("MnuComprobante1", i).Click = [this, i] { MnuComprobante1_Click(i); };
  }
  for (int i = 0; i <= 1; ++i) {
    Ctrl("MnuComprobante2", i).Click = [this, i] { MnuComprobante2_Click(i); };
  }
  Ctrl("MnuCliEventual").Click = [this] { MnuCliEventual_Click(); };
  // The numbers from here to Abrir Cajon are indexes of kBotonesLaterales: 7 collection, 8 sale on
  // hold, 9 partial transfers, 10 fiscal closing and 11 cash drawer.
  Ctrl("mnu_CbzaCtaCte").Click = [this] { Image1_Click(7); };
  Ctrl("MnuComprobante4", 0).Click = [this] { Image1_Click(8); };
  Ctrl("MnuTransParciales").Click = [this] { Image1_Click(9); };
  Ctrl("MnuComprobante44", 1).Click = [this] { Image1_Click(10); };
  Ctrl("MnuComprobante6").Click = [this] { Image1_Click(11); };
  // Captures nothing: the cash outflow takes its context from the session and does not touch the
  // voucher on the screen.
  Ctrl("MnuComprobante3", 0).Click = [] { SalidaDeCaja(); };
  // The service is read when the entry is clicked, not while the menu is built, so it may be
  // supplied after the screen has been constructed. The same holds for the other entries that go
  // through ComandoMostrador.
  Ctrl("Mnu_LeerBalanza").Click = [this] {
    ComandoMostrador(Servicios.LeerBalanza, "Leer Balanza");
  };
  Ctrl("Mnu_LeerBalanza").SetVisible(false);  // shown once a scale is wired
  // The scale and reader settings, likewise shown once the devices are wired.
  Ctrl("Mnu_ConfigBalanza").SetVisible(false);
  Ctrl("MnuLectorBarras").SetVisible(false);
  Ctrl("MnuArqueoCaja").Click = [this] {
    ComandoMostrador(Servicios.ArqueoCaja, "Arqueo de Caja");
  };
  Ctrl("MnuComprobante5", 0).Click = [this] {
    ComandoMostrador(Servicios.ConsultaSaldosCaja, "Consulta Saldos de Caja");
  };
  // The till balance stays for a caller: the menu does not show it.
  Ctrl("MnuComprobante5", 0).SetVisible(false);
  Ctrl("MnuCierreDiario").Click = [this] {
    ComandoMostrador(Servicios.RecepcionManual, "Recepcion Manual de Precios/Clientes");
  };
  Ctrl("MnuGrabar").Click = [this] { Image1_Click(14); };
  // Closing the session and leaving both run the path of side button 13, so the two entries do the
  // same.
  Ctrl("Mnu_CerrarSesion").Click = [this] { Image1_Click(13); };
  Ctrl("MnuSalir").Click = [this] { Image1_Click(13); };
  Agrega(TipoControl::Menu, "MnuFecha").SetCaption("Fecha: ");
}

// Builds the header from kCajas, then the controls that do not fit that table, and last the quick
// entry and observations strips. The adjustments by index after the loop rely on the boxes and
// captions the loop has created.
void FrmMvTrakos::ConstruyeEncabezado() {
  Agrega(TipoControl::Frame, "FrmEnc", kLeftAreas, kTopAreas, kAnchoDisenado - 1500,
         kAltoEncabezado);
  Agrega(TipoControl::Frame, "FrmOculto", 0, 0, 1000, 1000).SetVisible(false);

  Agrega(TipoControl::Label, "LblCpte", 0, F0 + 30, 1180, 255)
      .SetCaption("Cpte.")
      .SetAlignment(1)
      .SetContainer("FrmEnc");
  Control& tc = Agrega(TipoControl::ComboBox, "CmbTC", 1250, F0, 2250, 315);
  tc.SetStyle(2).SetContainer("FrmEnc");
  tc.Click = [this] { CmbTC_Click(); };
  tc.KeyDown = [this](int& k, int s) { CmbTC_KeyDown(k, s); };
  // Swallows the backspace by setting the key to zero, so it cannot act on the chosen voucher
  // type.
  tc.KeyPress = [](int& k) {
    if (k == tecla::Back) k = 0;
  };

  // One pass per row creates the box, its caption if it has one, and its five events. The events
  // all lead to shared txtfields handlers that tell the boxes apart by index, so a new header box
  // needs a row in the table and no wiring of its own.
  for (const CajaEncabezado& c : kCajas) {
    Control& caja =
        AgregaElemento(TipoControl::TextBox, "txtfields", c.indice, c.left, c.top, c.width, 285);
    caja.SetDataField(c.campo).SetTag(c.tag).SetMaxLength(c.largo).SetContainer(c.contenedor);
    std::string nombre = c.titulo;
    // The & marks the access key in a caption and would show as a plain character in the tooltip:
    // "Observacion&es" is kept for the label and becomes "Observaciones" here.
    std::erase(nombre, '&');
    caja.SetToolTipText(nombre);
    // A width of 0 leaves the index unused in LblTitulo. The price class title added after the
    // loop relies on this: it takes index 31, which is free because box 31, PR_SUCURSAL, has no
    // caption. Giving that box a caption would make the two collide.
    if (c.anchoTitulo > 0) {
      // The caption label sits left of the box; LblTitulo is found by bound field.
      AgregaElemento(TipoControl::Label, "LblTitulo", c.indice, c.leftTitulo, c.top + 30,
                     c.anchoTitulo, 255)
          .SetCaption(c.titulo)
          .SetDataField(c.campo)
          .SetAlignment(1)
          .SetContainer(c.contenedor);
    }
    const int indice = c.indice;
    caja.GotFocus = [this, indice] { txtfields_GotFocus(indice); };
    caja.LostFocus = [this, indice] { txtfields_LostFocus(indice); };
    caja.KeyDown = [this, indice](int& k, int s) { txtfields_KeyDown(indice, k, s); };
    caja.KeyPress = [this, indice](int& k) { txtfields_KeyPress(indice, k); };
    // The flag the event offers for holding the focus is ignored, so the validation handler cannot
    // refuse the move through it.
    caja.Validate = [this, indice](bool&) { txtfields_Validate(indice); };
  }
  // Has to come after the loop, since the boxes must exist. The date is box 10; the branch and
  // number boxes, of the voucher and of the one it applies to, take whole numbers; the surcharge,
  // 24, takes a number.
  Ctrl("txtfields", 10).SetTipoContenido(Control::Contenido::Fecha);
  for (int i : {7, 8, 11, 12}) Ctrl("txtfields", i).SetTipoContenido(Control::Contenido::Entero);
  Ctrl("txtfields", 24).SetTipoContenido(Control::Contenido::Numero);
  // The price-class title follows a setting; the list title has its own label.
  AgregaElemento(TipoControl::Label, "LblTitulo", 31, kTitulosCliente, F4 + 30,
                 kAnchoTitulosCliente, 255)
      .SetCaption("Cl.  Precio")
      .SetDataField("NombreClases")
      .SetAlignment(1)
      .SetContainer("FrmEnc");
  // The loop gave these two captions the bound field of their box. Here they get the names they
  // are searched by instead: the caption of box 11 stands for the whole "Aplic." group of branch,
  // number and letter, not for the branch alone.
  Ctrl("LblTitulo", 21).SetDataField("IDLista");
  Ctrl("LblTitulo", 11).SetDataField("Aplicacion");

  Control& cliente = Agrega(TipoControl::TextBox, "TxtCliente", 12100, F0, 4400, 1275);
  // The customer's card is display only: it is locked, left out of the tab order, and its KeyPress
  // discards each character.
  cliente.SetMultiLine(true).SetLocked(true).SetText("...").SetContainer("FrmEnc");
  cliente.SetTabStop(false);
  cliente.KeyPress = [](int& k) { k = 0; };
  Agrega(TipoControl::Label, "lblTC", 3160, F2 + 30, 420, 255)
      .SetCaption("...")
      .SetContainer("FrmEnc");
  Agrega(TipoControl::CommandButton, "CmdLista", 11580, F1, 285, 285)
      .SetCaption("..")
      .SetToolTipText("Ver un detalle de los Articulos de la Lista Seleccionada")
      .SetTabStop(false)
      .SetContainer("FrmEnc");
  Ctrl("CmdLista").Click = [this] { MuestraListaPrecios(); };
  Agrega(TipoControl::CommandButton, "cmdRecalComision", 11580, F4, 735, 285)
      .SetCaption("Recalcular")
      .SetVisible(false)
      .SetContainer("FrmEnc");
  // "Recalcular": the consignment commission, through the screen's services.
  Ctrl("cmdRecalComision").Click = [this] {
    // The service is optional. Without it the click does nothing, and the test also keeps an empty
    // function from being called.
    if (Servicios.RecalculaComisionConsignacion) Servicios.RecalculaComisionConsignacion(*this);
  };
  // The descriptions of the coded boxes (VerRelacion), by bound field; the
  // column of the box's table each one shows is its Tag.
  struct Descripcion {
    // The bound field of the coded box this text belongs to, not a field of the label's own. It is
    // the link by which a description is matched to its box.
    const char* campo;
    const char* columna;
    int left, top, width;
    const char* contenedor;
  };
  const Descripcion descripciones[] = {
      {"IDPROVINCIA", "dESCRIPCION", 0, 600, 735, "FrmOculto"},
      {"CONDICIONIVA", "DESCRIPCION", 0, 900, 735, "FrmOculto"},
      {"IdVendedor", "Nombre", 0, 1200, 735, "FrmOculto"},
      {"IdLista", "Nombre", 0, 1500, 735, "FrmOculto"},
      {"IDCOND_CPRA_VTA", "Descripcion", 0, 1800, 735, "FrmOculto"},
      {"IdMotivoVta", "Descripcion", 2100, F5 + 30, 1450, "FrmEnc"}};
  // The position in the table is also the index in lblDesc, so the rows cannot be reordered
  // freely. Only the last one, the sale reason, lies in the visible header; the other five are
  // kept in the hidden frame.
  for (int i = 0; i < 6; ++i) {
    const Descripcion& d = descripciones[i];
    AgregaElemento(TipoControl::Label, "lblDesc", i, d.left, d.top, d.width, 255)
        .SetCaption("...")
        .SetDataField(d.campo)
        .SetTag(d.columna)
        .SetContainer(d.contenedor);
  }
  Agrega(TipoControl::Label, "lblDescVencimiento", 2100, F4 + 30, 1400, 255).SetContainer("FrmEnc");
  Agrega(TipoControl::Label, "lblDescImputacion", 6000, F5 + 30, 3000, 255).SetContainer("FrmEnc");
  Agrega(TipoControl::Label, "lblDevoluciones", 9950, F5 + 30, 950, 255)
      .SetCaption("&Devoluciones")
      .SetAlignment(1)
      .SetVisible(false)
      .SetContainer("FrmEnc");
  Agrega(TipoControl::Label, "lblOC", 6000, F4 + 30, 1100, 255)
      .SetCaption("O de Compra")
      .SetAlignment(1)
      .SetContainer("FrmEnc");
  Agrega(TipoControl::Label, "LblDestinoDefault", 12100, F5 + 30, 4400, 255).SetContainer("FrmEnc");
  Control& moneda = Agrega(TipoControl::ComboBox, "CmbMoneda", 10950, F6, 1500, 315);
  moneda.SetStyle(2).SetContainer("FrmEnc");
  moneda.Click = [this] { CargaMonedaCotizacion(); };
  Agrega(TipoControl::Label, "lblReparto", kTitulosCliente, F6 + 30, kAnchoTitulosCliente, 255)
      .SetCaption("Reparto:")
      .SetAlignment(1)
      .SetContainer("FrmEnc");
  Control& reparto = Agrega(TipoControl::TextBox, "txtReparto", kCajasCliente, F6, 2000, 285);
  reparto.SetDataField("IDREPARTO").SetTag("V_MV_REPARTO").SetContainer("FrmEnc");
  // This box is not part of txtfields, so it does for itself what a focus change needs: it records
  // itself as the active control, turns cyan and selects its whole text so that typing replaces
  // it. LostFocus puts the white back.
  reparto.GotFocus = [this] {
    Control& r = Ctrl("txtReparto");
    ControlActivo = &r;
    r.SetBackColor(color::Cian);
    r.SetSelStart(0);
    r.SetSelLength(static_cast<int>(r.Text().size()));
  };
  reparto.LostFocus = [this] { Ctrl("txtReparto").SetBackColor(color::Blanco); };
  // Only a confirming key does anything here. The validation runs first because CampoConError is
  // read right after it: with an error the focus stays in the box, otherwise PasaFoco moves on
  // according to the key.
  reparto.KeyDown = [this](int& k, int) {
    if (!gControles().EsTeclaConfirma(k)) return;
    CampoValida(Ctrl("txtReparto"));
    if (!CampoConError) gControles().PasaFoco(k, *this);
  };
  Agrega(TipoControl::CheckBox, "ChkReparto", 7200, F6 + 30, 2000, 255)
      .SetCaption("&Incluir en Reparto")
      .SetVisible(false)
      .SetContainer("FrmEnc");

  // The quick entry strip.
  // Hidden until the start-up is through with the start parameter.
  Agrega(TipoControl::Frame, "FrmCB", kLeftAreas, kTopAreas + kAltoEncabezado + 30, 9855, 870)
      .SetVisible(false);
  // Dark captions above the boxes: the code's runs on over the description
  // beside the code box.
  constexpr long kAzulOscuro = 0x800000;
  struct Caja {
    const char* nombre;
    const char* etiqueta;
    const char* titulo;
    int left, width, anchoTitulo;
  };
  // The first caption is wider than its box on purpose: it runs from 120 to 120 + 5760 = 5880,
  // over the code box, which ends at 2520, and the description label, from 2580 to 5880. The
  // quantity starts at 5940, and its caption is as wide as its box, as is the price's.
  const Caja entrada[] = {{"TxtAux1", "Label6", "  CODIGO            DESCRIPCION", 120, 2400, 5760},
                          {"TxtAux2", "Label8", "CANTIDAD", 5940, 1200, 1200},
                          {"TxtAux3", "Label9", "   PRECIO", 7200, 1500, 1500}};
  for (const Caja& c : entrada) {
    Agrega(TipoControl::Label, c.etiqueta, c.left, 30, c.anchoTitulo, 225)
        .SetCaption(c.titulo)
        .SetFontSize(8)
        .SetFontBold(true)
        .SetBackColor(kAzulOscuro)
        .SetForeColor(color::Blanco)
        .SetContainer("FrmCB");
    Agrega(TipoControl::TextBox, c.nombre, c.left, 270, c.width, 300).SetContainer("FrmCB");
  }
  Ctrl("TxtAux2").SetTipoContenido(Control::Contenido::Numero);
  Ctrl("TxtAux3").SetTipoContenido(Control::Contenido::Numero);
  Agrega(TipoControl::Label, "LblDescAux", 2580, 300, 3300, 255).SetContainer("FrmCB");
  Agrega(TipoControl::Label, "lblDetalle", 120, 585, 9600, 285)
      .SetFontSize(12)
      .SetFontBold(true)
      .SetContainer("FrmCB");

  // The observations strip.
  Agrega(TipoControl::Frame, "FrmObserv", kLeftAreas, kTopAreas + kAltoEncabezado + 930, 8535, 495);
}

// Builds the tabbed detail. The position of a tab, of its grid and of the container page is one
// number from 0 to 3, so page 1 always means the articles: MSFlexGrid2, txtEdit2 and the strip
// below them. Changing the order of the tabs means changing all of these together.
void FrmMvTrakos::ConstruyeDetalle() {
  Agrega(TipoControl::Frame, "FrmDetalle", kLeftAreas, kTopDetalle, 9855, 3720);
  Control& tab = Agrega(TipoControl::TabStrip, "SSTab1", 50, 120, 9755, 3645);
  tab.SetTabs({"Detalle De Servicios", "Detalle De Artículos", "Detalle De Otros Conceptos",
               "Control de Totales"})
      .SetContainer("FrmDetalle");
  tab.Click = [this] { SSTab1_Click(); };
  tab.GotFocus = [this] { SSTab1_GotFocus(); };
  const char* grillas[] = {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3", "MSFlexGrid4"};
  const char* editores[] = {"TxtEdit", "txtEdit2", "txtEdit3"};
  for (int i = 0; i < 4; ++i) {
    Grilla& g = AgregaGrilla(grillas[i], 50, kTopGrillas, 9655, 3300);
    g.SetContainer("SSTab1", i);
    // The count of controls so far serves as the tab position, so each grid comes after what was
    // created before it and the four keep their order.
    g.SetTabIndex(static_cast<int>(Controles().size()));
    // The fourth grid, the totals, gets no cell editor, and editores has only three names, so the
    // test also keeps the index within that array.
    if (i < 3) {
      // The cell editor floats over the current cell while it edits it.
      Agrega(TipoControl::TextBox, editores[i], 0, 0, 960, 285)
          .SetVisible(false)
          .SetContainer("SSTab1", i);
    }
  }
  for (int i = 0; i < 3; ++i) {
    AgregaElemento(TipoControl::Label, "lblEncabezadoTAB", i, 0, 0, 0, 0).SetVisible(false);
  }
  // The info strip under the articles grid.
  Agrega(TipoControl::Frame, "Frame2", 50, 0, 9655, 660).SetContainer("SSTab1", 1);
  // These texts are only tooltips. The labels themselves start without a caption and are to be
  // filled with the data of an article.
  const char* info[] = {"Codigo Barra", "Marca", "Presentacion", "Unidad de Medida base"};
  for (int i = 0; i < 4; ++i) {
    // Steps of 1800 with a width of 1750 leave 50 between labels: they start at 120, 1920, 3720
    // and 5520, and the last ends at 7270, inside the 9655 of the strip.
    AgregaElemento(TipoControl::Label, "lblStockInfo", i, 120 + i * 1800, 120, 1750, 255)
        .SetToolTipText(info[i])
        .SetContainer("Frame2");
  }
  const std::pair<const char*, const char*> casillas[] = {
      {"chkDatosImg", "Info imagenes"}, {"ChkLote", "Pide Lote"}, {"ChkCodigoBarra", "Cod.Barra"}};
  for (int i = 0; i < 3; ++i) {
    Agrega(TipoControl::CheckBox, casillas[i].first, 120 + i * 1500, 390, 1450, 255)
        .SetCaption(casillas[i].second)
        .SetContainer("Frame2");
  }
  Ctrl("chkDatosImg").Click = [this] { chkDatosImg_Click(); };
  Agrega(TipoControl::Label, "Label2", 0, 120, 900, 285)
      .SetCaption("Subtotal")
      .SetAlignment(1)
      .SetContainer("Frame2");
  Agrega(TipoControl::Label, "LblTotal", 0, 60, 2200, kAltoLblTotal)
      .SetCaption("0,00")
      .SetAlignment(1)
      .SetFontSize(GrillasVenta::kTamanoTotal)
      .SetFontBold(true)
      .SetContainer("Frame2");
  Agrega(TipoControl::Label, "LblMsj", 50, 0, 9000, 255).SetContainer("SSTab1", 1);

  // Counters tab: perceptions strip and checks.
  Agrega(TipoControl::Frame, "PctPercepciones", 50, 0, 9555, 420).SetContainer("SSTab1", 3);
  Agrega(TipoControl::CheckBox, "ChkStockDeposito", 50, 0, 3600, 255)
      .SetCaption("Consultar Stock del deposito actual")
      .SetContainer("SSTab1", 3);
  Agrega(TipoControl::Label, "Label4", 3800, 0, 1600, 255)
      .SetCaption("EXENTO DE IVA EN")
      .SetContainer("SSTab1", 3);
  const std::pair<const char*, const char*> exentos[] = {{"ChkServiciosExentos", "Servicios "},
                                                         {"ChkInsumosExentos", "Articulos"},
                                                         {"ChkOtrosExentos", "Otros Conceptos"}};
  // The three checks start at 5500, 6850 and 8200, to the right of Label4, which ends at 3800 +
  // 1600 = 5400 and serves as the heading for all of them.
  for (int i = 0; i < 3; ++i) {
    Agrega(TipoControl::CheckBox, exentos[i].first, 5500 + i * 1350, 0, 1300, 255)
        .SetCaption(exentos[i].second)
        .SetContainer("SSTab1", 3);
  }
  Ctrl("ChkInsumosExentos").SetToolTipText("El Cliente seleccionado es Exento de Iva en Insumos");
  // Replenishment panel, never shown in ordinary use.
  Agrega(TipoControl::Frame, "frmInfoRep", 690, 1200, 8580, 1605)
      .SetCaption("  Información de Reposición")
      .SetVisible(false)
      .SetContainer("FrmDetalle");
  AgregaGrilla("MSFlexGrid5", 60, 240, 8400, 1200).SetContainer("frmInfoRep");
  Agrega(TipoControl::CommandButton, "cmdCerrarInfo", 8100, 0, 400, 240)
      .SetCaption("X")
      .SetContainer("frmInfoRep");
  // The panel and its "i" button replace each other: closing the one shows the other, and opening
  // does the reverse. Both start hidden, so neither click can come until something else has made
  // one of them visible.
  Ctrl("cmdCerrarInfo").Click = [this] {
    Ctrl("frmInfoRep").SetVisible(false);
    Ctrl("cmdAbrirInfoRep").SetVisible(true);
  };
  Agrega(TipoControl::CommandButton, "cmdAbrirInfoRep", 9300, 0, 400, 285)
      .SetCaption("i")
      .SetToolTipText("Información de Reposición")
      .SetVisible(false)
      .SetContainer("FrmDetalle");
  Ctrl("cmdAbrirInfoRep").Click = [this] {
    Ctrl("cmdAbrirInfoRep").SetVisible(false);
    // Puts the panel back at its designed place and size before showing it, wherever it was left.
    Ctrl("frmInfoRep").Move(690, 1200, 8580, 1605);
    Ctrl("frmInfoRep").SetVisible(true);
  };
}

// The articles and prices of the header's sale price list, in the list
// window titled with the list's name. The list's name is kept with its
// header (V_MA_PRECIOSCAB) and each article's description and supplier
// account with the article.
void FrmMvTrakos::MuestraListaPrecios() {
  // The code is trimmed and then completed to 4 places, the form in which the list tables are
  // searched. The test below trims again because the completed form of an empty box need not be an
  // empty string. With no list in the header the method ends without opening a window.
  const std::string lista =
      gUtil().CompletaCodigo(frmmvtrakos_p::Recorta(TextoCampo("IdLista")), 4);
  if (frmmvtrakos_p::Recorta(lista).empty()) return;
  // The look-up is limited to sales lists, as is the query below, so the title and the rows speak
  // of the same list. The name goes only into the title.
  const std::string nombre = gDB()
                                 .DatosTabla("V_MA_PRECIOSCAB", lista, "NOMBRE", "IDLISTA",
                                             Variant(DB_Dll::kTexto), " TIPOLISTA = 'V'")
                                 .ComoTexto();
  // Only shown: the list window on its own, titled with the list.
  Lib_FrmCons3 ventana;
  // The LEFT JOIN keeps a priced article that has no row in VT_MA_ARTICULOS: it is listed with an
  // empty description and supplier account. The type filter is on the price side, so it does not
  // drop those rows. The list code goes through SQLValue and is not joined to the text as it
  // stands.
  ventana.sql =
      "SELECT P.IDARTICULO, A.DESCRIPCION, A.CUENTAPROVEEDOR, P.COSTO, P.PRECIO1, P.PRECIO2, "
      "P.PRECIO3, P.PRECIO4, P.PRECIO5 FROM VT_MA_PRECIOS_ARTICULOS P LEFT JOIN VT_MA_ARTICULOS A "
      "ON A.IDARTICULO = P.IDARTICULO WHERE P.IDLISTA = " +
      DB_Dll::SQLValue(lista) + " AND P.TIPOLISTA = 'V'";
  ventana.OrdenarPorLwv = true;
  ventana.SetCaption("Lista de Precios " + nombre);
  // The query, the order flag and the title are set before this call. Nothing is read back from
  // the window afterwards, so a choice made in it has no effect on the voucher.
  ventana.Show(true);
  ventana.Descarga();
}
