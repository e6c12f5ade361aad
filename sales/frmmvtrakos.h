// FrmMvTrakos: the sales screen, the program's main window. Start-up shows
// it, not modal, once the session is ready; the program runs while it is
// open, and closing it ends the program.
//
// The model holds every control the operator sees, by the names the rest of
// the system uses (frmmvtrakos_controles.cpp builds them):
//
//   menu bar      "&Operaciones    [ Alt ]" with the voucher shortcuts
//                 MnuComprobante1(0..5) (Ctrl+A TK, Ctrl+B TKFC, Ctrl+C FP,
//                 Ctrl+N NC, Ctrl+F FC-C, EFC), MnuComprobante2(0) "Buscar
//                 Cliente" Ctrl+D, (1) "Buscar Articulo" Ctrl+E, MnuCliEventual
//                 Ctrl+I, mnu_CbzaCtaCte Ctrl+U, MnuComprobante4(0) Ctrl+W,
//                 MnuTransParciales Ctrl+G, MnuComprobante44(1) Ctrl+Z,
//                 MnuComprobante3(0) "Salidas de Caja (Egresos)" Ctrl+P,
//                 MnuComprobante6 "Abrir Cajon" Ctrl+J, Mnu_LeerBalanza F11,
//                 MnuGrabar "[F2] Grabar", Mnu_CerrarSesion Ctrl+O, MnuSalir
//                 "&Salir"; MnuFecha "Fecha: <date>"
//   toolbars      TbarImp (1 print toggle, 2 fixed date, 3 fixed customer,
//                 4 change of user), TbrCargaCpte (load from pending,
//                 buttons 1-6), TBarTipoConsulta (article look-up kind)
//   left bar      Image1(0..14) picture buttons, ImgMov/LblFlecha marker
//   header        FrmEnc: CmbTC, txtfields(0..30) found by bound field,
//                 CmbMoneda, txtReparto, TxtCliente, lblTC, LblTitulo(i),
//                 CmdLista, ChkReparto, lblDescVencimiento...
//   entry strip   FrmCB: TxtAux1 code, TxtAux2 quantity, TxtAux3 price,
//                 LblDescAux, lblDetalle
//   observations  FrmObserv with txtfields(23) (CONCEPTO)
//   detail        FrmDetalle, SSTab1 with MSFlexGrid1 (services, editor
//                 TxtEdit), MSFlexGrid2 (articles, txtEdit2), MSFlexGrid3
//                 (other concepts, txtEdit3), MSFlexGrid4 (counters) with
//                 PctPercepciones, exemption boxes; Frame2 info strip
//   bottom        PicPublicidad, StatB (detail counters), sbStatusBar
//   non-visual    Timer1, the scanner port MSComm1 (PuertoSerie), Kivbar1
//
// Life: Load (start-up: settings, type list, fiscal printer, grids, reset,
// start modes, point of sale, central server, scanner, advertising);
// a voucher runs type choice (CmbTC_Click, DetalleOn), header fields
// (CampoValida), number (AsignarNumeroComprobante), lines, save (the save
// command, through Kivbar1's Command event); Inicializa resets for the
// next one; Unload closes (and ends the program).
//
// What the later parts of the screen plug into: CampoValida (field rules),
// TxtAux1_KeyPress (quick entry), the grid editors TxtEdit/txtEdit2/
// txtEdit3, CmdConsultar (look-ups), the command words raised through
// Kivbar1.Command (OnComando is the dispatch; default: CERRAR closes and
// CANCELAR resets), and the services of ServiciosVentas (fiscal printer,
// tax authority, card issuers, counter commands, loads), whose defaults are
// "not configured".
//
// Errors: each routine follows its own regime (error box with its name,
// or failing steps skipped); see the members.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/formulario.h"
#include "platform/kivbar.h"
#include "platform/puerto_serie.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"
#include "sales/checks/regla_lotes_factura.h"
#include "sales/checks/regla_nota_aplicada.h"
#include "sales/servicios_ventas.h"
#include "save/grabacion_venta.h"
#include "voucher/comprobante.h"

class ClsCmnCptesGrillas;
class ClsDialogoArchivo;
class DB_Dll;
class clsTotales;
class Frm_LoginV;
class FrmTPVEspera;
class FrmDatosReparto;
class FrmInputContrasenia;
class Grilla;
struct Servicios;
class GrillasVenta;
class Recordset;

class FrmMvTrakos : public Formulario {
 public:
  FrmMvTrakos();
  ~FrmMvTrakos() override;

  // Where the screen reaches the modules above the session that are wired
  // later (fiscal printer, tax authority, loads...). Defaults: not configured.
  ServiciosVentas Servicios;
  // The program's named services (session/contexto.h); the article data
  // sheet of "Info imagenes" is its `articulos`. Null: none installed.
  ::Servicios* ServiciosSesion = nullptr;
  // Loads article `codigo` into the data sheet while "Info imagenes" is ticked.
  void CargaFichaArticulo(const std::string& codigo);

  // ---- Public variables of the form.
  bool PEnControladorFiscal = false;  // the voucher goes through the fiscal controller
  std::string TPVCodigo;              // this point of sale's code (central server set up)
  bool iIngresarContra = false;       // a password prompt waits for a scanned code
  // The command bar and the scanner's serial port.
  Kivbar Kivbar1;
  PuertoSerie MSComm1;

  // ---- Screen state read once at start-up.
  double AlicuotaIVA = 0, AlicuotaIVARecargo = 0;
  bool FacturaPedidosPreparados = false;
  bool ValidaNumeroProformaAlGrabar = false, ControlaMarkUpBase = false;
  int LimiteFacturasMemoria = 0;
  bool RemitosConsolidadosDefecto = false, RemitosConsolidadosOpcional = false;
  bool UsaImpresorFiscal = false;
  // The fiscal printer's set-up failed at start-up: the screen works without
  // it (and asks it nothing) until the program starts again.
  bool ImpresoraFiscalFallida = false;
  bool CpteDesdeParametros = false;  // opened on a stored voucher of the command line
  bool EsModificacionRemitos = false, EsModificacionPedidos = false;
  bool EsComodato = false, EsDevolucionComodato = false;
  bool EsCuentaYOrden = false;
  std::string PrefijoTablas = "V", VistaCuentas = "VT_ClientesVs";
  std::string UnidadNegocioDestino;
  // The type "FP" asked by a "*" before the command line's type.
  bool TipoProformaDeParametros = false;

  // ---- Rights of the signed-in operator (DatosUsuario).
  bool PuedeModificarPrecio = false, PuedeCantidadNegativa = false;
  bool PuedeDescontar = false, PuedeRecargar = false, PuedeModificarLista = false;

  // ---- Per-voucher state, cleared by Inicializa.
  bool CargaRemitosSeleccionados = false;
  std::string SaldoCuentaTexto = "No Obtenido";
  std::string LugarEntrega, ChoferEntrega;
  bool RemitoEnReparto = false;
  double PorcDescuento1 = 0, PorcDescuento2 = 0, PorcDescuento3 = 0, PorcDescuento4 = 0;
  bool CuentaEsProveedor = false;
  double AlicuotaIvaOrigen = 0;
  bool DetalleBloqueado = false, CargadoDesdePedido = false, EncabezadoBloqueado = false;
  // The detail is locked because a setting says a loaded voucher's lines
  // may not change ("ModificaFaturaDeOT", "ModificaFaturaDeRemito" at "NO"):
  // then no cell of it opens.
  bool DetalleBloqueadoPorAjuste = false;
  // The article lines taken over from a pending voucher may not be removed.
  bool LineasFijas = false;
  bool PedidoBloqueadoMarkUp = false;
  std::string MonedaCpte;
  TipoImporte CotizacionCpte;
  std::string CuentaPrincipalCliente;
  bool VentaContado = true;
  // The operator answered the sale condition list during the account's
  // check (a loaded voucher's stored condition then gives way to it).
  bool CondicionElegidaEnLista = false;
  std::string CuentaAnterior;
  bool GrabacionEnCurso = false;  // set by the save command while it runs
  bool TipoEnDescripcion = false;
  std::string CondicionIvaEmpresa;
  bool PideDepositoLinea = false;
  std::string CuentaCentroDistribucion;
  bool PideReparto = false, ConfirmaEquivalencia = false;

  // ---- Type marks (FNTC) and the electronic state.
  bool NumeracionInterna = false, EsFacturaContado = false, EsFacturaYRemito = false;
  bool EsFacturaAnticipo = false, EsRemitoTransporte = false;
  bool esElectronica = false;  // the voucher on the screen is electronic (ClsCmnCptes)
  // The electronic type chosen last is a credit invoice (FCE): its series is
  // asked for and the save sends it as one. An ordinary type clears
  // esElectronica, not this kind.
  bool esFacturaCreditoElectronica = false;
  std::string PuntoVentaElectronico;
  std::string PuntoVentaAfip, NumeroAfip;
  // The number the range proposed in the header, and whether the type lets
  // the operator type another (ModificaNumeracion): a number typed over the
  // proposal is the one stored.
  std::string NumeroPropuesto;
  bool NumeracionModificable = false;
  // The header holds a number the operator typed over the proposal, on a
  // type that lets it be typed (frmmvtrakos_numero.cpp).
  [[nodiscard]] bool NumeroTecleado();

  // ---- Field validation (CampoValida, sales/validation/validacion_campo.h).
  // The one result callers read: the last validation refused its field.
  bool CampoConError = false;
  // The last validation refused its field only because the voucher's total
  // went below zero: the line keeps what was typed, and the entry strip
  // goes on with it (the save refuses a total still below zero).
  bool SoloParcialNegativo = false;
  // The box that got the focus last: the entry strip validates it, and the
  // look-up command opens its look-up.
  Control* ControlActivo = nullptr;
  // The program checks the whole voucher (or re-totals lines) itself: the
  // rules ask nothing, look nothing up, renumber nothing, move no focus.
  bool Revalidando = false;
  // Lines are imported or loaded from another voucher: a refusal shows no box.
  bool ValidacionSilenciosa = false;
  // Lines are imported from a file: the voucher's total is worked out once
  // at the end, not after each line.
  bool ImportandoLineas = false;
  // Type code and key (point of sale, number, letter) of the voucher the last
  // validation or the last save handled (the event trail names it).
  std::string TipoCpteActual, ClaveCpteActual;
  // A stored order is open for viewing: the account rule proposes no number
  // and the re-check does not renumber it. Cleared by Inicializa.
  bool PedidoExistente = false;
  // Kept from one voucher to the next: the letter last accepted, the header
  // deposit last accepted, the price list last accepted on any line.
  std::string LetraAnterior, DepositoAnterior, UltimaListaLinea;
  // The customer's discount (MA_CUENTASADIC.Descuento) from the account rule.
  double DescuentoCliente = 0;
  // The screen's grid procedures, made on first use.
  GrillasVenta& Grillas();

  // ---- Start-up and life (frmmvtrakos_carga.cpp, frmmvtrakos_vida.cpp).

  // The screen's central-server connection (created on first use).
  DB_Dll& ConexionCentral();
  // Applies the rights of gUsuarioActual (TA_USUARIOS row). Every failing step is skipped.
  void DatosUsuario();
  // Starts a new copy of the program with gParametrosConexion and
  // " ;@PREVIAINSTANCIA" (the password through its environment), after
  // closing the open transactions and the fiscal printer's work. Every
  // failing step is passed over with nothing said.
  void Autollamada();
  // The save command's count of stored vouchers; when it reaches
  // LimiteFacturasMemoria the program restarts (Autollamada, then closing).
  // True when the restart ran.
  bool CuentaComprobanteGrabado();
  int ComprobantesGrabados = 0;

  // ---- Voucher types (frmmvtrakos_tipos.cpp).

  // The stored type code of the chosen entry; sets the type marks and the
  // electronic state. No error block: a data-layer failure reaches the caller.
  std::string FNTC();
  // The screen code of the chosen entry (its last four characters, trimmed).
  std::string CodigoPantalla() const;
  // The list index of the first entry with screen code `TcDefault`; 0 when none.
  int ObtieneIndexTC(std::string_view TcDefault) const;
  // Whether a voucher of type `TC` takes goods out of stock here.
  bool EsEgresoStock(std::string_view TC);
  // Opens (true) or closes (false) the voucher body.
  void DetalleOn(bool Off);
  // Fits the header to the voucher type (customer or supplier side, final consumer...).
  void DetalleAplicacion();
  // After a change of type: an applied voucher the new type cannot carry
  // (an invoice named by a note that became a ticket) is taken off the
  // header, and the operator is told which.
  void QuitaAplicadoQueElTipoNoLleva();

  // ---- Reset for a new voucher (frmmvtrakos_inicializa.cpp).
  void Inicializa();

  // ---- Voucher number (frmmvtrakos_numero.cpp).
  void AsignarNumeroComprobante(bool Reasignar);
  // Opens "SELECT TOP 1 * FROM <table>" into the form's voucher recordset.
  void AbrirRecordset(std::string_view lTablaActiva);
  Recordset& RecordsetCpte();
  // The program's executable name as the fiscal-controller rule reads it
  // (tests set it; empty: the running executable's).
  std::string NombreEjecutable;

  // ---- Point of sale (frmmvtrakos_punto_venta.cpp).
  static std::string SqlAltaTipoComprobante(std::string_view codigo, std::string_view descripcion,
                                            std::string_view punto, std::string_view sistema);
  // The order loaded for a delivery note of a trip (start parameter "RM|NP"):
  // each article line takes the price and internal taxes of the same article
  // on the trip's purchase vouchers (delivery notes "RMC" or invoices "FCC",
  // each of its own supplier, the first that carries the article) and is
  // priced again as when the operator types the price. Lines of articles no
  // purchase carries keep the order's price.
  void AsignaIvaDesdeViaje();

  // ---- Stored voucher of the command line (frmmvtrakos_parametros.cpp).
  std::string ParamCliente;

  // ---- Cancellation of a registered voucher (frmmvtrakos_anulacion.cpp).
  // Removes the stored voucher with its rows in one transaction; true when
  // it was removed (a rolled-back removal is false).
  bool AnulacionCompleta(std::string_view TC, std::string_view sucursal, std::string_view Numero,
                         std::string_view letra);
  // The statements of the removal, in order (for the trail and tests).
  std::string ScriptAnulacion(std::string_view TC, std::string_view sucursal,
                              std::string_view Numero, std::string_view letra);
  // The control trails any caller may write: a line of "CtCpteER.xls" with
  // the screen's voucher, nothing, and a line of "EVENTVSC.LOG" naming the
  // voucher the last save or field check handled.
  void ControlCptes(const std::string& Mensaje);
  void ControlCptes2(const std::string&) {}
  void RegistraEventosVsC(const std::string& Mensaje);
  // The voucher total as the totals left it (the control trail writes it).
  std::string TotalComprobante = "0";

  // ---- Scanner and advertising (frmmvtrakos_escaner.cpp).
  void Timer1_Timer();

  // ---- Header (frmmvtrakos_encabezado.cpp).
  // The header box bound to `campo` (no case); ErrorEjecucion 340 when none.
  Control& Campo(std::string_view campo);
  std::string TextoCampo(std::string_view campo);
  // The title label (LblTitulo) bound to `campo`; ErrorEjecucion 340 when none.
  Control& Titulo(std::string_view campo);
  void ValidaCodigoTabla(const std::string& DtF, const std::string& Campo, const std::string& Tag,
                         bool& lHayError, std::string& Mensaje, Control& Texto,
                         Recordset& LrcsTemp);
  // Checks a header box, txtReparto or a cell editor by its bound field.
  // The field validation: checks the box (a header box, txtReparto, a cell
  // editor or an entry-strip box) by the rule of its bound field. Clears
  // CampoConError first; raises it and tells the operator when refused.
  void CampoValida(Control& control);
  void CargarDeposito();
  void ValidoSiRecalculaArticulos(bool EsLista);
  // The articles lines taken again through their code's check, with the
  // exemption by law of `procedencia` (the yes to a change of customer).
  void RevalidaCodigosArticulos(const std::string& procedencia);
  void MnuCliEventual_Click();
  // Opens the look-up that fits the active box (by its Tag), puts the chosen
  // value into it and confirms it (the entry strip's code box: the operator
  // confirms it with Enter).
  void CmdConsultar();
  // The quick entry strip (frmmvtrakos_lineas_entrada.cpp): Enter in the code
  // box validates the code into the articles grid's last row (a quantity
  // before "*", a scale label); in the quantity box the quantity, in the price
  // box the price; a complete line is committed by an empty row behind it.
  void TxtAux1_KeyPress(int& KeyAscii);
  // Where the look-ups take over (empty: the first forms here): the look-up
  // of the active field.
  std::function<void(Control& activo)> AlConsultar;

  // ---- Keys and picture buttons (frmmvtrakos_teclas.cpp).
  // The load-from-pending toolbar's buttons 1-6.
  void TbrCargaCpte_ButtonClick(int Boton);
  void Form_KeyDown(int& KeyCode, int Shift);
  void Image1_Click(int Index);
  // The command dispatch: the words of Kivbar1 and of the picture buttons.
  // The save command installs its own in OnComando; until then CERRAR closes
  // the screen and CANCELAR resets it; every word is recorded.
  std::function<void(std::string& palabra)> OnComando;
  std::vector<std::string> ComandosRecibidos;
  // Kept for the frame's callers: Kivbar1_Command with a copy of the word.
  bool Comando(std::string_view palabra);

  // ---- Command event and save command (frmmvtrakos_comando.cpp, frmmvtrakos_grabar.cpp).
  // The cancel password prompt; true when the right password was typed.
  bool ClaveCancelacionAceptada();
  // The totals object the command totals with (one of its own, released
  // after each store).
  clsTotales& TotalesComando();
  // The seam of the whole-voucher check (default: DatosValidos).
  std::function<bool()> AlValidarComprobante;
  // Services handed to the save (tests put their printers and faults here).
  ServiciosGrabacion HooksGrabacion;
  // The outcome of the last store of the command.
  ResultadoGrabacion UltimaGrabacion;
  // The delivery dialog: loaded on first use, kept hidden after a cancel
  // with what was typed, released after an acceptance.
  FrmDatosReparto& DatosReparto();
  // The advance invoice this voucher applies (key and amount as text; empty
  // when none): the loading from pending vouchers chooses it.
  std::string IdFCAnticipo, ImporteFCAnticipo;
  // Whether the order in the header is stored blocked; its remarks go to
  // `observaciones`, and with `mostrar` the operator is told.
  bool PedidoBloqueado(bool mostrar, std::string& observaciones);

  // ---- Layout, tabs and status bar (frmmvtrakos_pantalla.cpp).
  void Form_Resize();
  void StatB_PanelDblClick(int Panel);
  double TotalUnidades = 0;
  // The three detail grids' versions (Grilla::Version) at one moment, to
  // know whether any of their cells changed since.
  struct VersionesGrillas {
    const Grilla* grillas[3] = {nullptr, nullptr, nullptr};
    unsigned long long versiones[3] = {0, 0, 0};
    bool operator==(const VersionesGrillas&) const = default;
  };
  VersionesGrillas Versiones();
  // Set by the field rules when they work the voucher's total out: the
  // quantity box, left right after its rule did so with the grids as they
  // are, shows that total instead of going over every line again.
  std::optional<VersionesGrillas> TotalDeLasReglas;
  // Lays out the three detail grids and the counter grid for the type code.
  void InicializaGrids(const std::string& tc);
  // The articles grid's column widths of the signed-in operator (setting
  // "CFG_GridArt_" + user): kept before each new voucher's layout, applied
  // after it, at activation and at every resize, stretched or shrunk to
  // fill the grid (frmmvtrakos_lineas_anchos.cpp).
  void RestauraAnchoColumnas();
  void GuardaAnchoColumnas();
  // Counts the lines of the three grids (first column not empty).
  int CuentaItems(int& CantTareas, int& CantArticulos, int& CantOtros, double& Unidades);

  // The screen's one voucher services object: the grids' column layout,
  // counts, line limit and utilities, and the stock services (made on first use).
  ClsCmnCptesGrillas& CmnCptes();
  // ---- Voucher checks and the helpers of the field rules
  // (frmmvtrakos_chequeos*.cpp, frmmvtrakos_credito.cpp). What they share
  // with the field rules and the save: CampoConError, Revalidando (the
  // whole voucher is being checked: field rules stay silent), VentaContado,
  // PedidoBloqueadoMarkUp, DifiereRestoPorAplicar, SinTopeDescuento,
  // LimiteExcedido, SaldoCuentaTexto, CpteSoloLectura.

  // The whole-voucher check the save runs first: every header box, the
  // quantity and discount of every article line, the family mark-up, the
  // lots' customs lines, the printed form's line limit, number, letter and
  // total, in that order, each with its own message. True when the voucher
  // may be saved. Leaves Revalidando off.
  bool DatosValidos();
  // Some article line's quantity differs from what its origin voucher has
  // still to apply (the save asks about closing an order then).
  bool DifiereRestoPorAplicar = false;

  // The article row `LrcsTemp` stands on into the grid's current line: flags,
  // family, accounts, bar code, stock points, currency and cost in the
  // voucher's currency, and the family's base mark-up. A missing column or a
  // failed conversion throws to the calling field rule.
  void AsignaRSArtic(Recordset& LrcsTemp);
  // A quantity that came with the article code (a quantity typed before "*",
  // a scale label) into the strip's quantity box and the current line.
  void EspecialPDV(double CantidadEsp);
  // Nets the negative quantity of line `Fila` against the other lines of the
  // same article, from the top; what cannot be netted stays on the line. A
  // line of an article kept by lots, series, sizes or storage positions is
  // not netted: it is a return with its own elements, and each line moves
  // its own.
  void RestaNegativo(int Fila);
  // Whether the article of line `fila` is kept by lots, series or sizes (its
  // flags), or on storage positions in the line's deposit.
  [[nodiscard]] bool LineaPorElementos(int fila);

  // The account row `LrcsTemp` stands on into the header boxes (name,
  // address, VAT condition, document, motive, class, sale condition,
  // remarks, perceptions, imputation; the price list only for suppliers).
  void AsignaDatosclienteTXT(Recordset& LrcsTemp);
  // Cash or current account for an invoice, proforma or ticket invoice;
  // current account is refused when the account's condition is cash. The
  // answer puts its condition in the sale condition box.
  void ConfirmaCondicionVenta();
  // The sale condition box for a cash sale (a cash condition) or a sale on
  // account (`condicionCuenta`, the account's own condition with days, else
  // the first condition with days).
  void PoneCondicionVenta(bool contado, const std::string& condicionCuenta);
  // The motive has accounts for the customer's VAT condition, or an
  // imputation account is given instead; else false and the reason.
  bool ValidaImputacionMotivo(std::string_view Motivo, std::string& Mensaje);
  // Tells of the account's bonos not yet invoiced and offers to load them.
  void AvisaBonosPendientes();
  // Shows the description of each coded header box in its lblDesc label;
  // a code its table lacks raises CampoConError and is told.
  void VerRelacion();

  // Reloads the stored order named by the header's point of sale, number and
  // letter; an order other vouchers applied stays view only (CpteSoloLectura:
  // the save command stays off until the screen is reset). `Mensaje` gets
  // the list of the vouchers that applied it.
  void ValidacionesNotasPedidos(std::string& Mensaje);
  bool CpteSoloLectura = false;
  // While an order is invoiced: the article is in the order, or the operator
  // keeps it. `Rs` is opened here and left to the caller.
  bool ValidaArticuloEnPedido(std::string_view IdArticulo, std::string_view Sucursal,
                              std::string_view Numero, std::string_view Letra, Recordset& Rs);

  // The price typed on the current line against its list price: `Mensaje`
  // empty when the discount it implies is within the type's maximum.
  void AnalizaPrecioForzado(std::string& Mensaje);
  // No maximum discount for this command: the forced-price check passes
  // until the command dispatch clears it.
  bool SinTopeDescuento = false;
  // The article is in the header's price list (or needs not be); else the
  // editor is emptied, lHayError raised and `Mensaje` set.
  bool ValidaArticuloEnLista(std::string_view IdArticulo, bool& lHayError, std::string& Mensaje);
  // Marks line `Linea` exempt by law ("1" in its exemption cell) for a
  // customer of VAT condition "3" and an article of origin "EXENTO LEY".
  void ExentoPorLey(int Linea, std::string_view leyenda, std::string_view CondicionIva);
  // Marks the current line "00" when its quantity exceeds the stock given.
  void MarcaLineaSinStock(std::string_view Cantidad, double StockDisponible);

  // The header of stored voucher `c` into the header boxes, the deposit of
  // the screen's business unit, the currency and the four discounts; the
  // Recordset form reads the row `LrcsTemp` stands on into the value first.
  // Errors: box "AsignaDatosEncabezadoCpte".
  void AsignaDatosEncabezadoCpte(const Comprobante& c);
  // A credit note naming an invoice in another currency takes it, at its
  // rate, on every road (the applied-voucher boxes, F3, the save).
  void TomaMonedaDeLaFactura();
  // On a terminal that keeps one currency, the refusal of a credit note
  // naming an invoice in another currency (naming that currency); empty
  // when the note may be made.
  [[nodiscard]] std::string RechazoMonedaDeLaFactura();
  // Once a credit note names its stored invoice (the applied-voucher boxes
  // confirmed, typed or chosen in the picker), the lines typed before are
  // checked against it as a line typed afterwards is: refused ones are told
  // and taken off, the others take what the invoice charged for them.
  void LineasALaFactura();
  // The currency and rate of the stored invoice a credit note names, if any.
  [[nodiscard]] std::optional<ReglaNotaAplicada::Moneda> MonedaDeLaFacturaNombrada();
  void AsignaDatosEncabezadoCpte(Recordset& LrcsTemp);
  // The first stored voucher of `sentencia` (the caller's statement over
  // V_MV_CPTE) through the one reader, opened as the screen's own reads are:
  // a failure shows the data layer's box and reads none.
  static std::optional<Comprobante> LeeComprobanteGuardado(const std::string& sentencia);

  // Whether the voucher takes the account over its credit limit, overall or
  // for the header's seller (strictly greater; a Null or negative limit is
  // none). True is sticky (LimiteExcedido) until the account is checked
  // again, the screen is reset or the save clears it. `Cuenta` comes back
  // with the account's own code when it was found by its optional code.
  // With PideClave_LimiteCredito the operator is only told, and the answer
  // is still true unless AutorizaLimiteCredito authorised this voucher.
  // `Chequeo`, when given, may bring balances read by the save (compared in
  // place of the kept one and of the seller's read; the overall one is kept
  // from then on) and receives the limits and balances compared.
  bool CreditoExcedido(std::string& Cuenta, ChequeoCredito* Chequeo = nullptr);
  bool LimiteExcedido = false;
  // Asks a supervisor (an operator with Administrador) for the name and
  // password that let this voucher go over the credit limit; the password
  // is checked against the stored hash. True when authorised; the
  // authorisation covers the account and the balance then projected.
  bool AutorizaLimiteCredito(std::string_view Cuenta);
  // The save's credit check: the sticky answer cleared, the limit asked
  // again; over it with PideClave_LimiteCredito, only a supervisor's
  // authorisation lets the voucher through. True refuses the save.
  bool CreditoRechazaGrabacion(std::string Cuenta, ChequeoCredito* Chequeo = nullptr);
  // The authorisation given for this voucher (cleared by the reset): the
  // account, the projected balance it covers and who gave it.
  std::string CuentaCreditoAutorizada, UsuarioAutorizaCredito;

  // The current article line's description, bar code, brand, presentation
  // and base-unit equivalence in the strip's and the info labels.
  void MuestraMarca();
  // Length, units and prices of the first other line of the same article
  // into line `Fila`.
  void CopiaDatosLineaIgual(std::string_view IdArticulo, int Fila);

  // Small line procedures the checks share with the line entry.
  // The family's base mark-up into the current line (column MKBaseFamilia).
  void ValidaFamilia();
  // The voucher's totals object: the one the save command totals with.
  clsTotales& Totales();

  // ---- Line entry (frmmvtrakos_lineas*.cpp).
  // Lines came from the credit note for received bonds: no cell opens.
  bool NotaCreditoBonos = false;
  // A delivery note of a delivery round is being invoiced with its lines.
  bool FacturandoRemitos = false;
  // Prepared orders are being invoiced (setting FacturaNPPreparadas, orders loaded).
  bool FacturandoPedidosPreparados = false;
  // The look-up command is putting several chosen articles one after another.
  bool CargaMultiple = false;
  // The lines came from pending vouchers and stay bound to them (the field
  // validation's flag; cleared when a new voucher starts).
  bool LineasDePendientes = false;
  // The unit equivalence of the line last converted (1: none).
  TipoImporte CoeficienteEquivalencia = TipoImporte(1);
  // Opens the grid's editor over its current cell when the cell may be
  // edited: KeyAscii 0..32 with the cell's text, another with that character.
  void MsflexGridEdt(Grilla& grilla, Control& editor, int& KeyAscii);
  // Whether the current cell of a detail grid may be opened for editing.
  bool CeldaEditable(Grilla& grilla);
  void txtEdit2_KeyDown(int& KeyCode, int Shift);
  // The line keys of a detail grid: Delete, Insert (within the line limit),
  // End; the counts refreshed.
  void MsflexKey(Grilla& grilla, int& KeyCode);
  // The equivalent quantity of the current articles line (S_TA_EQUIV).
  void ObtieneCoeficienteEquivalencia();
  // The voucher total into the status bar and LblTotal.
  void MuestraTotalComprobante();
  // Whether the articles grid has a line with a code.
  bool HayArticulos();
  // Article lines from a text file (code, description, quantity separated
  // by tabs), each through the articles grid's editor; lines already on the
  // grid are kept or cleared as the operator answers, never dropped unasked.
  void Importar();
  // The card surcharge as the first other-concepts line, the voucher
  // totalled again with the totals screen (nothing for 0 or less).
  void AgregoRegargo(TipoImporte& ImporteTJT);
  // Blanks code, description, price and total of the article lines of quantity 0.
  void LimpiarGrid();

  // The dialogs of the screen, one instance each for the run.
  Frm_LoginV& LoginV();
  FrmTPVEspera& Espera();
  FrmInputContrasenia& InputContrasenia();

  // Extensions run by Unload: after the form values are saved (release of
  // the totals object) and, on the ordinary way out, before the session ends.
  std::function<void()> AlLiberar;
  std::function<void()> AlSalir;

  // How the program ends once the screen closed (the program installs its
  // event loop's exit; default: nothing more happens).
  static void FijaSalidaPrograma(std::function<void()> salida);
  // The end of the program at once, for the electronic point-of-sale check
  // (default: the same exit).
  static void FijaFinInmediato(std::function<void()> fin);

 private:
  // ---- What only the screen's own files use, by topic as above.

  // Shows, blanks or loads the article data sheet while "Info imagenes" is ticked.
  void FichaArticulo(bool mostrar);

  // ---- Variables of the form.
  bool Conectado = false;  // the session's central-server connection opened
  bool pAceptar = false, pCancelar = false;

  // ---- Screen state read once at start-up.
  bool GrillaTPVHabilitada = false;
  Variant NivelStock1, NivelStock2, NivelStock3, NivelStock4;
  bool CreditoSoloAviso = false;
  bool BuscaPorCodigo = false;
  bool ListaSoloRemitos = false, ListaSoloPedidos = false;
  std::string TablaMotivos = "V_TA_MotivoVta";
  std::string UnidadNegocioCpte;
  std::string TablaCpte;
  bool PrimeraActivacion = true;

  // ---- Per-voucher state, cleared by Inicializa.
  bool ReinicioAutomatico = false;
  TipoImporte SaldoCuenta, LimiteCredito;
  bool AvisoCreditoMostrado = false;
  std::string FechaEntregaCpte;
  bool CargadoDesdePreparacion = false, PedidoEnRevision = false;
  bool SolapaServiciosVisible = false, SolapaArticulosVisible = true,
       SolapaOConceptosVisible = false;
  std::string FechaAnterior;
  // Per-voucher settings read by the reset.
  bool ProformaRobaIva = false, PideOrdenCompra = false, AcotaLargoOtrosConceptos = false;
  bool ProformaSinRegistracion = false;
  bool SinConsultaSelectiva = false, DescuentoEditable = false, PrecioEditable = false;
  bool ListaPorLinea = false, FiltroReposicionNP = false;

  // ---- Type marks (FNTC) and the electronic state.
  std::string PuntoVentaAsignado;

  // ---- Field validation (CampoValida, sales/validation/validacion_campo.h).
  // The type's printed-line limit as the import read it at its first line.
  std::optional<int16_t> limiteLineasImportacion_;

  // ---- Start-up and life (frmmvtrakos_carga.cpp, frmmvtrakos_vida.cpp).
  // Whether `usuario` may change the price list (ModificaListaPrecios true).
  static bool UsuarioModificaListaPrecios(std::string_view usuario);
  // Change of user: Frm_LoginV, the session again as the chosen operator.
  void CambiaUsuario();
  // Point of sale on hold: the lock screen until the operator's password.
  void PuntoDeVentaEnEspera();

  // ---- Voucher types (frmmvtrakos_tipos.cpp).
  // Fills CmbTC (clears it first) from the start mode and settings.
  void LlenaTiposComprobante();
  // Appends the ticket entries for a fiscal printer.
  void AgregaTiposFiscales();
  // Chooses the first entry by the start-up's rule. With a fiscal printer
  // and the type TK that is the entry before the last, so a list holding the
  // ticket alone is left with no entry chosen (the operator picks one).
  void EligePrimerTipo();
  // Whether the voucher type exists (V_TA_CPTE row with LETRAS).
  static bool ExisteTipoComprobante(std::string_view codigo);
  // Type choice: the list's Click, key handling, the shortcut menu.
  void CmbTC_Click();
  void CmbTC_KeyDown(int& KeyCode, int Shift);
  void MnuComprobante1_Click(int Index);

  // ---- Point of sale (frmmvtrakos_punto_venta.cpp).
  bool LeeCodigoTPV();
  void ConfiguraPuntoDeVenta();
  // Electronic point of sale and start parameter. False when the program
  // must end (electronic invoicing without a point of sale).
  bool ProcesaParametroInicio();

  // ---- Stored voucher of the command line (frmmvtrakos_parametros.cpp).
  // Reads @TC, @Sucursal, @Numero, @Letra, @Cliente of `linea`.
  void LeeParametrosComprobante(const std::string& linea);
  // Loads it (start-up step); false when the customer is refused or the
  // voucher is not stored (nothing loaded, no applied voucher named).
  bool CargaComprobanteDeParametros();
  std::string ParamTC, ParamSucursal, ParamNumero, ParamLetra;

  // ---- Scanner and advertising (frmmvtrakos_escaner.cpp).
  // Opens the scanner port of this computer and sets Timer1's interval.
  void ConfiguraEscaner();
  void ActivaPublicidad();
  // The advertising pictures' folder (created when missing).
  std::string CarpetaPublicidad();
  void crearArchivo(const std::string& Ruta, const std::string& Dato, bool NoAgrega);

  // ---- Header (frmmvtrakos_encabezado.cpp).
  void ObtieneTabIndex(bool Leer);
  void Blanquea_Encabezado();
  // Takes the currency the box shows as the voucher's, with its rate; lines
  // typed in another currency are priced again in this one.
  void CargaMonedaCotizacion();
  // The currency box's tip: the rate the voucher is priced and stored at.
  void MuestraCotizacion(TipoImporte valor);
  // The box's entry of the start-up currency ("MonedaTrakos"), the first
  // entry when the setting names none of them.
  int MonedaInicial();
  void MnuComprobante2_Click(int Index);
  // The article look-up of CmdConsultar by the kind of TBarTipoConsulta; the
  // multiple selection enters one line per ticked article itself.
  std::string ConsultaArticulos(Control& activo, const std::string& tabla);
  // One search of the shared look-up object returning column `campo`.
  std::string BuscaEnConsulta(const char* campo, std::string_view sql, std::string where = {});
  // The entry strip's quantity and price boxes (see TxtAux1_KeyPress).
  void TxtAux2_KeyPress(int& KeyAscii);
  void TxtAux3_KeyPress(int& KeyAscii);

  // ---- Header boxes' events (frmmvtrakos_encabezado.cpp).
  void txtfields_GotFocus(int Index);
  void txtfields_LostFocus(int Index);
  void txtfields_KeyDown(int Index, int& KeyCode, int Shift);
  void txtfields_KeyPress(int Index, int& KeyAscii);
  void txtfields_Validate(int Index);

  // ---- Keys and picture buttons (frmmvtrakos_teclas.cpp).
  // Runs a counter command of the services, or tells the operator it is not available.
  void ComandoMostrador(const std::function<void(FrmMvTrakos&)>& comando,
                        const std::string& nombre);
  void Image1_MouseMove(int Index);
  void Form_MouseMove();
  void ImgMov_Click();
  void MarcaBotonActivo(int Index);
  Variant UltimoBotonMarcado = Variant(1000);
  int BotonMarcado = 0;
  void Kivbar1_Command(std::string& palabra);

  // ---- Command event and save command (frmmvtrakos_comando.cpp, frmmvtrakos_grabar.cpp).
  bool PrecioForzadoAceptado = false;  // the forced prices were accepted (every command clears it)
  bool GenerandoVinculado = false;     // the linked invoice or delivery note is being stored
  // The days of the sale condition of the header (0 for a cash condition,
  // 2 for a condition without days).
  int16_t DiasCondicionVenta();
  // The caption: "Carga de Comprobantes", the type and the voucher's key.
  void TituloComando();
  // "GRABAR": checks, totals screen, payment check, drawer, store with
  // renumbering, next voucher. False when the command ended at once (the
  // bar left ready, without the common end).
  bool ComandoGrabar(int16_t dias);
  void ComandoCerrar();
  void ComandoCancelar();
  // "¿Realmente desea abandonar la carga de datos?"
  bool AbandonaCarga();
  // What the save reads of the screen, for the stored type `tc`.
  EstadoVenta InstantaneaVenta(const std::string& tc);
  // The store step: screen locked, ticket maximum, the save, screen unlocked.
  // `renumerado`: the header holds the number proposed after a taken one.
  ResultadoGrabacion GuardaComprobante(const std::string& tc, bool renumerado, bool& detenido);
  void SalidaComunGrabar();
  void LiberaTotalesComando();
  bool ComprobanteValidoParaGrabar();
  bool PreciosValidosParaGrabar();
  // Prints a stored voucher (HooksGrabacion.ImprimeComprobante when set).
  void ImprimeComprobanteGuardado(const ResultadoGrabacion& r);
  // The delivery data of a voucher that goes out for delivery ("&Incluir en
  // Reparto" ticked with article lines, or a transport delivery note): the
  // delivery dialog prefilled, shown and read back into LugarEntrega,
  // FechaEntregaCpte and ChoferEntrega. False when the operator cancelled it.
  bool DatosEntregaGrabar();
  // Invoicing an order that keeps lines pending: the order is finalised with
  // this voucher (its stored CERRADA mark, or the operator's answer).
  bool CierraPedido = false;
  void PreguntaCierrePedido(const std::string& claveAplicada);
  // The linked voucher of a stored "FC-R"/"RM-F": asked, then the screen
  // turned into the delivery note of the invoice (the invoice of the
  // delivery note with MADERERA), applied to the key really stored. False
  // when the operator declined.
  bool PreparaVinculado(const std::string& tcGuardado, const std::string& claveGuardada);

  // ---- Layout, tabs and status bar (frmmvtrakos_pantalla.cpp).
  void SSTab1_Click();
  void SSTab1_GotFocus();
  void chkDatosImg_Click();
  void InicializaGrillaReposicion();

  // ---- Voucher checks and the helpers of the field rules
  // (frmmvtrakos_chequeos*.cpp, frmmvtrakos_credito.cpp).
  // The forced-price check of the article lines the save runs after the
  // whole-voucher check: the first line whose price may not be used is told
  // with its article, and the voucher is not saved.
  bool DatosValidos2();
  // The projected balance the credit authorisation covers (cleared by the reset).
  TipoImporte SaldoCreditoAutorizado;
  // The highest projected balance found over a limit by the last check.
  TipoImporte SaldoCreditoExcedido;
  // The lots of a lot list whose paired quantity is not 0, joined by ";".
  std::string LotesReales(std::string_view LoteSerieNVO, std::string_view CantidadesNvo);

  // ---- Line entry (frmmvtrakos_lineas*.cpp).
  // The voucher was opened on an order named in the start parameter.
  bool PedidoDeParametro = false;
  // The internal-taxes column of the articles grid may be edited (never set).
  bool EditaImpuestos = false;
  // The line-limit state of the voucher (0 after a type change; -1: the
  // limit is not read again).
  int16_t LineasAnterioresCpte = 0;
  // The status bar's counts of the three grids and the grids' versions they
  // were counted at: moving from cell to cell counts again only when a cell
  // changed, so a line does not cost more than the one before it.
  VersionesGrillas VersionesCuenta;
  int32_t ItemsContados = 0;
  double UnidadesContadas = 0;
  // Wires the grids and their cell editors (at construction).
  void ConectaEdicionLineas();
  // Wires the entry strip's three boxes (at construction).
  void ConectaEntradaRapida();
  // The strip's line is complete: an empty row behind it, the code box again.
  void ConfirmaLineaEntrada();
  // After a strip box's validation: a refusal only for the total below zero
  // lets the line go on (CampoConError cleared).
  void SigueConParcialNegativo();
  // Row `fila` holds a return of an article kept by lots, series or sizes
  // that names none yet (its prompt was closed without acceptance).
  bool EsperaLotes(int fila);
  // Asks the lots, series or sizes of articles line `fila` when its article
  // is kept by them (frmmvtrakos_lineas_lotes.cpp), in the direction the
  // line moves: CantidadCambiada when the operator changed the line's
  // quantity, given back in `cantidad`; Cancelada when the prompt of a
  // negative line was closed without acceptance (the line is not complete).
  enum class LotesLinea { SinCambio, CantidadCambiada, Cancelada };
  [[nodiscard]] LotesLinea PideLotesLinea(int fila, double& cantidad);
  // A credit note that names its invoice takes goods back only into the
  // lots or series the invoice sold them from, less what its earlier notes
  // returned: what the invoice sold of `articulo` (nothing when the note
  // names no invoice, or the invoice sold it under no lot or series).
  [[nodiscard]] std::optional<ReglaLotesFactura::Lotes> LotesDeLaFactura(
      const std::string& articulo);
  // The refusal, naming the lot, of the lists `lotes`/`series` of line
  // `fila` with the note's other lines of the article; empty when they fit.
  [[nodiscard]] std::string LotesFueraDeLaFactura(int fila, const std::string& lotes,
                                                  const std::string& series,
                                                  const ReglaLotesFactura::Lotes& vendidos);
  // The same for every line of the note, as the save checks it.
  [[nodiscard]] std::string LotesFueraDeLaFactura();
  // The credit note's applied-voucher data as the header holds them.
  [[nodiscard]] ReglaDevolucionFactura::Nota NotaDeLaPantalla();
  // The storage positions of a line of an article kept without lots or
  // series on positions, into its column Posiciones: an outgoing line is
  // spread over the positions that hold it, a negative line coming in (a
  // return) and a credit note's goods taken back are placed on the
  // deposit's positions, every unit on one (the note's proposed the
  // positions its invoice took them from). Cancelada when the prompt of
  // either, or of a negative line, was closed without acceptance.
  [[nodiscard]] LotesLinea PidePosicionesLinea(int fila, bool negativa, bool entra);
  // Row `fila` holds a return, or a credit note's goods taken back, of an
  // article kept on storage positions that names none yet (its prompt was
  // closed without acceptance).
  bool EsperaPosiciones(int fila);
  void TxtAux_GotFocus(int caja);
  // The confirm keys of a cell editor: validate, then move (Enter, Up,
  // Down, Escape); the next line within the voucher's line limit.
  int EditKeyCode(Grilla& grilla, Control& editor, int& KeyCode, int Shift);
  void TxtEdit_KeyDown(int& KeyCode, int Shift);
  void txtEdit3_KeyDown(int& KeyCode, int Shift);
  // The payment screens `totales` makes call AgregoRegargo when accepted
  // with a card surcharge.
  void ConectaRecargoTarjeta(clsTotales& totales);
  // Takes off the card surcharge line the payment screen added when the
  // save it was added for stores nothing (that row only; the other concepts
  // on the surcharge account stay): the next save collects the voucher
  // afresh, by whatever means the operator then takes.
  void QuitaRecargoSinGrabar();
  // The screen's one file dialog (made on first use).
  ClsDialogoArchivo& DialogoArchivo();
  // The article look-up kind chosen in TBarTipoConsulta's menu (entry from 1).
  void TBarTipoConsulta_ButtonMenuClick(int Entrada);

  // ---- Building the form and its life (frmmvtrakos_controles.cpp, frmmvtrakos_carga.cpp).
  void ConstruyeControles();
  void ConstruyeMenu();
  void ConstruyeEncabezado();
  void ConstruyeDetalle();
  void FormLoad();
  void FormActivate();
  void FormUnload(bool& cancelar);
  // The window's close box: in the middle of a voucher it asks what Escape asks.
  void FormQueryUnload(bool& cancelar, int modo);
  // True when the grids hold a line (a voucher is being loaded).
  bool HayLineasCargadas();
  void LeeConfiguracionInicial();
  void AplicaModosInicio();
  // After the form values are restored: at least the screen's own size
  // (kAnchoDisenado by kAltoDisenado) fitted to the screen.
  void TamanoDeInicio();
  // The central server's label; at start-up (`marcaConectada`) the terminal
  // is also marked connected on the central server.
  void MensajeServidorCentral(bool marcaConectada);
  void RefrescaPublicidad();
  // Shows the detail tabs 0, 1 and 2 as given (tab 3 stays).
  void MuestraSolapas(bool servicios, bool articulos, bool otros);
  void ConectaServidorCentral();
  void EliminaTiposOtrosPuntos(const std::string& punto, long n);
  void AgregaTiposPorDefecto(long n);
  // Settings helpers: yes when the value is "SI" (any case).
  static bool CfgSi(std::string_view clave);
  static std::string CfgRecortado(std::string_view clave);

  std::unique_ptr<Frm_LoginV> login_;
  std::unique_ptr<FrmTPVEspera> espera_;
  std::unique_ptr<FrmInputContrasenia> contrasenia_;
  // The save command runs (its message boxes let other words in).
  bool comandoGrabarEnCurso_ = false;
  // A card surcharge line was added by the save under way and is not stored yet.
  bool recargoSinGrabar_ = false;
  int recargoFila_ = 0;  // the other-concepts row the surcharge went into
  std::unique_ptr<clsTotales> totalesComando_;
  std::shared_ptr<FrmDatosReparto> datosReparto_;
  // A bond credit note was stored: the common exit prepares the next one.
  bool notaBonosSiguiente_ = false;
  std::unique_ptr<DB_Dll> central_;
  std::unique_ptr<Recordset> rsCpte_;
  std::unique_ptr<ClsCmnCptesGrillas> cmnCptes_;
  // Line entry helpers (frmmvtrakos_lineas_editor.cpp).
  void PreparaEditor(Grilla& grilla, Control& editor);
  void ConfirmaEditor(Grilla& grilla, Control& editor);
  void DetalleLinea(int grilla, bool entrada);
  void EditorKeyDown(Grilla& grilla, Control& editor, int& KeyCode);
  // CmdLista: the articles and prices of the header's price list.
  void MuestraListaPrecios();
  bool SiguienteLinea(Grilla& grilla, int KeyCode);
  bool MueveArticulos(Grilla& grilla);
  void QuitaLinea(Grilla& grilla);
  std::unique_ptr<ClsDialogoArchivo> dialogoArchivo_;
  void ConectaTipoConsulta();
  std::unique_ptr<GrillasVenta> grillas_;
  // Remembered tab positions of the "Sec_" settings (0: not configured).
  std::vector<int> posicionesTab_;
  bool tabLeido_ = false;
  int proximaImagen_ = 1;  // the advertising picture shown next (from 1)
};
