// The till count form; see frmbilletes.h.
#include "payment/frmbilletes.h"

#include <cctype>
#include <cstdlib>

#include "payment/texto_pago.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"

namespace {

// The constructor builds two frames of kVisibles pairs, indexes 0 to 23, while the loops over the
// boxes run to kPares. Raising kPares above 24 needs more boxes first.
constexpr int kPares = ArqueoCaja::kPares;
constexpr int kVisibles = 12;  // pairs of the count frame; the rest are the change frame's
constexpr long kVerde = 0x00FF00;

using texto_pago::Igual;
using texto_pago::Recorta;

// The leading number of a text ("." as the decimal separator), 0 when the
// text does not begin with one.
double NumeroInicial(const std::string& texto) {
  // "12 x" gives 12, while "x 12" and a blank text give 0: strtod stops at the first character it
  // cannot use, and leaves `fin` at the start when it read nothing.
  const std::string t = Recorta(texto);
  char* fin = nullptr;
  const double v = std::strtod(t.c_str(), &fin);
  return fin == t.c_str() ? 0.0 : v;
}

}  // namespace

// The controls are built first and the handlers attached after them, as the handlers are set on
// controls looked up by name. They capture `this`, so the form must stay at one address for as
// long as they can run.
FrmBilletes::FrmBilletes(const Contexto& ctx, const Servicios& srv)
    : Formulario("FrmBilletes"), ctx_(ctx), srv_(srv), arqueo_(ctx, srv) {
  SetCaption("Apertura de Caja");
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  SetKeyPreview(true);
  Move(0, 0, 7710, 5160);

  Agrega(TipoControl::CommandButton, "CmdAceptar", 3720, 90, 1850, 420)
      .SetCaption("[F2]   Aceptar")
      .SetFontBold(true);
  Agrega(TipoControl::CommandButton, "CmdCancelar", 5670, 90, 1850, 420)
      .SetCaption("[ESC] Cancelar")
      .SetCancel(true)
      .SetCausesValidation(false);
  Agrega(TipoControl::Label, "Label2", 120, 180, 1700, 255)
      .SetCaption("FECHA OPERATIVA:")
      .SetVisible(false);
  AgregaElemento(TipoControl::TextBox, "txtFields", 0, 1850, 120, 1300, 315)
      .SetTag("fecha")
      .SetMaxLength(10)
      .SetDataField("FHOPERATIVA")
      .SetVisible(false);
  Agrega(TipoControl::CommandButton, "CmdSearch", 3200, 120, 400, 315)
      .SetToolTipText("Continuar")
      .SetVisible(false);

  Control& solapas = Agrega(TipoControl::TabStrip, "SSTab1", 90, 600, 7440, 3620);
  solapas.SetTabs({"Moneda", "Cantidad"});

  // Tab "Moneda": the accounts.
  Agrega(TipoControl::ListView, "ListView1", 120, 420, 7200, 2550).SetContainer("SSTab1", 0);
  Agrega(TipoControl::CommandButton, "CmdSiguiente", 5600, 3060, 1700, 420)
      .SetCaption("&Siguiente")
      .SetContainer("SSTab1", 0);

  // Tab "Cantidad": the count, and the hidden change frame.
  const auto construyeMarco = [this](const char* nombre, int desde, const char* total,
                                     const char* cajaTotal) {
    // `desde` is the index of the frame's first pair and also tells the frames apart: 0 is the
    // count frame, whose boxes are enabled and which holds LblEfectivo; kVisibles is the change
    // frame, with disabled denomination and total boxes.
    Agrega(TipoControl::Frame, nombre, 120, 420, 7200, 2450)
        .SetCaption("Confirme la cantidad de Billetes en caja para CAMBIO")
        .SetContainer("SSTab1", 1);
    if (desde == 0)
      Agrega(TipoControl::Label, "LblEfectivo", 120, 270, 6900, 255)
          .SetCaption("EFECTIVO")
          .SetFontBold(true)
          .SetContainer(nombre);
    Agrega(TipoControl::Label, std::string(nombre) + "_LblDen", 120, 580, 2000, 240)
        .SetCaption("Denominacion")
        .SetContainer(nombre);
    Agrega(TipoControl::Label, std::string(nombre) + "_LblCant", 120, 1180, 2000, 240)
        .SetCaption("Cantidad")
        .SetContainer(nombre);
    for (int i = 0; i < kVisibles; ++i) {
      // The twelfth column starts at 120 + 11 x 580 = 6500 and ends at 7050, just inside the
      // frame's 7200. Another column would not fit without narrower boxes.
      const int left = 120 + i * 580;
      // Denominations are locked and out of the tab order; they are filled by code, and the
      // operator types only in the quantity box below each one.
      AgregaElemento(TipoControl::TextBox, "TxtBilletes", desde + i, left, 820, 550, 315)
          .SetAlignment(1)
          .SetLocked(true)
          .SetTabStop(false)
          .SetEnabled(desde == 0)
          .SetContainer(nombre);
      AgregaElemento(TipoControl::TextBox, "TxtCantidad", desde + i, left, 1420, 550, 315)
          .SetAlignment(1)
          .SetDataField("Cantidad")
          .SetContainer(nombre);
    }
    Agrega(TipoControl::Label, std::string(nombre) + "_LblTotal", 2300, 1960, 2300, 255)
        .SetCaption(total)
        .SetAlignment(1)
        .SetFontBold(true)
        .SetContainer(nombre);
    Control& t = Agrega(TipoControl::TextBox, cajaTotal, 4700, 1900, 2300, 375)
                     .SetText("0.00")
                     .SetAlignment(1)
                     .SetFontBold(true)
                     .SetLocked(true)
                     .SetTabStop(false)
                     .SetContainer(nombre);
    if (desde == 0)
      t.SetForeColor(kVerde).SetBackColor(color::Negro).SetFontSize(12);
    else
      t.SetEnabled(false);
  };
  construyeMarco("FrmBillete", 0, "Total Efectivo :   ", "TxtTotal");
  construyeMarco("Frame1", kVisibles, "Total Efectivo para cambio:   ", "Text1");
  // Hiding the frame does not take its pairs out of the count: Pares() reads them too, so they
  // enter the total and are handed on when saving.
  Ctrl("Frame1").SetVisible(false);
  Agrega(TipoControl::CommandButton, "Command1", 5400, 3000, 1900, 420)
      .SetCaption("&Grabar y Volver")
      .SetContainer("SSTab1", 1);
  Agrega(TipoControl::CommandButton, "CmdAnterior", 3400, 3000, 1900, 420)
      .SetCaption("&Anterior")
      .SetContainer("SSTab1", 1);

  Agrega(TipoControl::Label, "LblUsuario", 120, 4290, 3500, 255)
      .SetCaption("USUARIO")
      .SetFontBold(true);
  Agrega(TipoControl::Label, "LblFechaHora", 3800, 4290, 3700, 255)
      .SetCaption("00:00")
      .SetAlignment(1);
  Control& barra = Agrega(TipoControl::StatusBar, "sbStatusBar", 0, 4560, 7710, 300);
  for (const char* clave : {"VERSION", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE"}) {
    PanelEstado p;
    p.Key = clave;
    p.Width = std::string_view(clave) == "MENSAJE" ? 2400 : 1100;
    barra.AgregaPanel(p);
  }

  // The order matters: the guide number and the date are set before arqueo_ is asked for anything,
  // the day's register is obtained before the accounts are listed, and the first account is
  // selected only once the list is filled.
  Load = [this] {
    // A step of the form's load that fails leaves its control as designed.
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    // NroGuia is a field of the form that can change after construction, so it is copied to
    // arqueo_ before the work that needs it, here and in the methods that load or save.
    arqueo_.NroGuia = NroGuia;
    CajaFecha().SetText(FechaOperativa);
    p([&] { gUtil().AplicaEstiloFormulario(*this, false); });
    p([&] { ModGlobalFormularios::ActualizaBarraEstado(Ctrl("sbStatusBar"), ""); });
    Ctrl("LblUsuario").SetCaption(ctx_.usuario);
    p([&] { Ctrl("LblFechaHora").SetCaption(ModGlobal::FechaHoraServidor().Texto()); });
    Totaliza();
    p([&] {
      // An operating date that cannot be read falls back to the last date known to arqueo_.
      const Fecha dia = Fecha::Lee(Recorta(FechaOperativa)).value_or(UltimaFecha());
      bool creado = false;
      if (Resultado r = arqueo_.RegistroDelDia(dia, dia, &creado); !r)
        InformaFallo(r, "La caja del día no se pudo abrir.");
      // Once set, the flag stays set: a later call that finds the register already there must not
      // erase that this form created it.
      abrioLaCaja_ = abrioLaCaja_ || creado;
    });
    p([&] { CargarArqueo(); });
    // CargarArqueo builds its rows unselected, and saving acts on the selected row, so one is
    // chosen here.
    if (!Ctrl("ListView1").ListItems().empty()) Selecciona(0);
    p([&] { Centra(); });
    Ctrl("SSTab1").SetTab(1);
  };
  // Each activation goes back to the first account and the count tab, whichever row was selected
  // before.
  Activate = [this] {
    if (!Ctrl("ListView1").ListItems().empty()) Selecciona(0);
    Ctrl("SSTab1").SetTab(1);
  };
  // F2 does the same as CmdAceptar. Setting the key to 0 marks it as used, so it is not handled
  // again further on.
  KeyDown = [this](int& k, int shift) {
    if (shift == 0 && k == tecla::F2) {
      k = 0;
      Acepta();
    }
  };
  Ctrl("CmdAceptar").Click = [this] { Acepta(); };
  // The form is only hidden, so the caller can still read Aceptar and the other fields before
  // unloading it.
  Ctrl("CmdCancelar").Click = [this] {
    Aceptar = false;
    Hide();
  };
  // Closing the window is turned into a cancel: the unload is refused and the form hidden, so
  // Aceptar is false. Other ways of unloading go through.
  QueryUnload = [this](bool& cancelar, int modo) {
    if (modo != modo_descarga::Cerrado) return;
    cancelar = true;
    Ctrl("CmdCancelar").Click();
  };
  Ctrl("CmdSearch").Click = [this] { FechaOperativa = CajaFecha().Text(); };
  Ctrl("CmdSiguiente").Click = [this] { Siguiente(); };
  Ctrl("Command1").Click = [this] { GrabarYVolver(); };
  solapas.Click = [this] {
    // Entering the count tab by its header loads the selected account just as CmdSiguiente does.
    if (Ctrl("SSTab1").Tab() == 1) Siguiente();
  };
  for (int i = 0; i < kPares; ++i) {
    Control& q = Ctrl("TxtCantidad", i);
    q.Change = [this] { Totaliza(); };
    // The capture by reference names the control itself, not the loop's variable, so it stays
    // valid after the loop while the form keeps the control.
    q.GotFocus = [&q] {
      q.SetSelStart(0).SetSelLength(static_cast<int>(Recorta(q.Text()).size()));
    };
    // Enter goes to the next quantity and is consumed. The next box may be in the hidden frame or
    // disabled, hence the test before the focus is moved; after the last pair there is no wrap to
    // the first.
    q.KeyPress = [this, i](int& k) {
      if (k != tecla::Enter) return;
      k = 0;
      if (i + 1 < kPares) {
        Control& siguiente = Ctrl("TxtCantidad", i + 1);
        if (siguiente.PuedeRecibirFoco()) siguiente.SetFocus();
      }
    };
    Control& b = Ctrl("TxtBilletes", i);
    // Keys are swallowed as well as the box being locked, since the denominations must match what
    // arqueo_ supplied.
    b.KeyDown = [](int& k, int) { k = 0; };
    b.KeyPress = [](int& k) { k = 0; };
  }
  for (const char* nombre : {"TxtTotal", "Text1"}) {
    Control& t = Ctrl(nombre);
    t.KeyDown = [](int& k, int) { k = 0; };
    t.KeyPress = [](int& k) { k = 0; };
  }
  Control& fecha = CajaFecha();
  fecha.LostFocus = [&fecha] { fecha.SetBackColor(color::Blanco).SetForeColor(color::Negro); };
  // A confirming key validates the date first, and the focus moves on only when CampoValida left
  // error_ false; a rejected date keeps the operator in the box.
  fecha.KeyDown = [this, &fecha](int& k, int) {
    if (!gControles().EsTeclaConfirma(k)) return;
    CampoValida(fecha);
    if (!error_) gControles().PasaFoco(k, *this);
  };
  fecha.KeyPress = [&fecha](int& k) { gControles().FiltraTecla(fecha, k); };
}

void FrmBilletes::Aviso(const std::string& texto, int botones, const std::string& titulo) {
  Servicios::Requiere(srv_.prompt, "prompt").MsgBox(texto, botones, titulo);
}

void FrmBilletes::InformaFallo(const Resultado& r, const std::string& que) {
  Aviso(que + "\r\n\r\n" + r.Descripcion(), msg::Critical, "QK - Aviso al Usuario");
}

Control& FrmBilletes::CajaFecha() { return Ctrl("txtFields", 0); }

// Returns -1 when no row is selected. Callers must test for it before using the result as an
// index.
int FrmBilletes::Seleccionado() const {
  const auto& items = Ctrl("ListView1").ListItems();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].Selected) return static_cast<int>(i);
  return -1;
}

void FrmBilletes::Selecciona(int i) {
  Control& lista = Ctrl("ListView1");
  auto& items = lista.ListItems();
  // Every row is rewritten, so at most one stays selected; an index outside the list, such as -1,
  // clears the selection.
  for (size_t j = 0; j < items.size(); ++j) items[j].Selected = static_cast<int>(j) == i;
  lista.Refresh();
}

std::string FrmBilletes::CuentaSeleccionada() const {
  const int i = Seleccionado();
  return i < 0 ? std::string() : Ctrl("ListView1").ListItems()[static_cast<size_t>(i)].Text;
}

// Pairs come in box order with their raw text, blank ones included, so the position in the vector
// equals the index of the boxes.
std::vector<ParConteo> FrmBilletes::Pares() const {
  std::vector<ParConteo> v;
  v.reserve(kPares);
  for (int i = 0; i < kPares; ++i)
    v.push_back({Ctrl("TxtBilletes", i).Text(), Ctrl("TxtCantidad", i).Text()});
  return v;
}

void FrmBilletes::CargarArqueo() {
  const std::vector<CuentaArqueo> cuentas = arqueo_.CargarArqueo();
  // With no accounts the list keeps what it had, columns included, instead of being emptied.
  if (cuentas.empty()) return;
  Control& lista = Ctrl("ListView1");
  lista.ColumnHeaders().clear();
  for (const char* c : {"Cuenta", "Descripcion", "Cantidad"}) lista.AgregaColumna({c, 2500, 0});
  lista.ListItems().clear();
  for (const CuentaArqueo& c : cuentas)
    lista.ListItems().push_back({c.cuenta, {c.descripcion, c.importe}, "", false});
  lista.Refresh();
}

std::string FrmBilletes::ObtieneCantidad(TipoImporte denominacion, const std::string& cuenta) {
  return arqueo_.ObtieneCantidad(denominacion, cuenta);
}

void FrmBilletes::Inicializa() {
  for (int i = 0; i < kPares; ++i) Ctrl("TxtCantidad", i).SetText("");
  Ctrl("TxtTotal").SetText("");
}

// `cuenta` goes in and out: when empty it receives the cash account. The account's saved count is
// preferred; without one only its denominations are shown, with blank quantities.
void FrmBilletes::CargaBillCuenta(std::string& cuenta) {
  arqueo_.NroGuia = NroGuia;
  if (cuenta.empty()) cuenta = arqueo_.CuentaEfectivo();
  // All pairs are blanked first, because a saved count or a list of denominations may fill fewer
  // boxes than the previous account did, and the leftovers would be read by Pares() as part of
  // this one.
  for (int i = 0; i < kPares; ++i) {
    Ctrl("TxtBilletes", i).SetText("");
    Ctrl("TxtCantidad", i).SetText("");
  }
  const Fecha ultima = UltimaFecha();
  CajaFecha().SetText(ultima.TextoFecha());
  Ctrl("LblUsuario").SetCaption(ctx_.usuario);
  Ctrl("LblFechaHora").SetCaption(ModGlobal::FechaHoraServidor().Texto());
  // The date box now shows the last date, but the search uses FechaOperativa when it can be read.
  // Siguiente copies the box into that field before calling here, since the line above overwrites
  // the box.
  const Fecha busca = Fecha::Lee(Recorta(FechaOperativa)).value_or(ultima);
  bool creado = false;
  if (Resultado r = arqueo_.RegistroDelDia(busca, ultima, &creado); !r)
    InformaFallo(r, "La caja del día no se pudo abrir.");
  abrioLaCaja_ = abrioLaCaja_ || creado;
  Totaliza();
  const std::vector<ParConteo> guardado = arqueo_.ConteoGuardado(cuenta);
  Ctrl("SSTab1").SetTab(1);
  if (!guardado.empty()) {
    for (size_t i = 0; i < guardado.size(); ++i) {
      Ctrl("TxtBilletes", static_cast<int>(i)).SetText(guardado[i].denominacion);
      Ctrl("TxtCantidad", static_cast<int>(i)).SetText(guardado[i].cantidad);
    }
    return;
  }
  const std::vector<std::string> denominaciones = arqueo_.Denominaciones(cuenta);
  if (denominaciones.empty()) return;
  for (size_t i = 0; i < denominaciones.size(); ++i)
    Ctrl("TxtBilletes", static_cast<int>(i)).SetText(denominaciones[i]);
  Ctrl("TxtTotal").SetText("");
}

// False means that the operator has been told and the boxes are untouched; callers stop there so
// that the typed quantities are not replaced.
bool FrmBilletes::GrabaBilletes(const std::string& cuenta) {
  arqueo_.NroGuia = NroGuia;
  const Resultado r = arqueo_.GrabaBilletes(cuenta, Pares());
  if (r) return true;
  InformaFallo(r, "El arqueo no se grabó; las cantidades ingresadas se conservan.");
  return false;
}

void FrmBilletes::Totaliza() {
  Ctrl("TxtTotal")
      .SetText(ModGlobal::FmtMoneda(ArqueoCaja::Total(Pares()).Texto(), Variant(-1), false));
}

// When the last date has a register, the quantities are disabled and its id is handed to arqueo_
// before the loop below, which asks IdCierre to choose the source of each quantity: the change
// stored for that denomination, or the settings Cantidad_0, Cantidad_1 and so on.
void FrmBilletes::CargarCierreCaja() {
  const std::optional<int32_t> id = arqueo_.BuscaRegistro(UltimaFecha());
  for (int i = 0; i < kPares; ++i) Ctrl("TxtCantidad", i).SetEnabled(!id);
  if (id) arqueo_.FijaIdCierre(*id);
  const std::vector<std::string> denominaciones = arqueo_.Denominaciones("");
  if (denominaciones.empty()) return;
  for (size_t i = 0; i < denominaciones.size(); ++i)
    Ctrl("TxtBilletes", static_cast<int>(i)).SetText(denominaciones[i]);
  for (int j = 0; j < kPares; ++j) {
    // The denomination is read back from the box, so a stored quantity is found by its value; only
    // the settings go by position.
    const TipoImporte d = gUtil().TextoAMoneda(Ctrl("TxtBilletes", j).Text());
    Ctrl("TxtCantidad", j)
        .SetText(arqueo_.IdCierre() != 0 ? arqueo_.ObtieneCambio(d, "")
                                         : ModGlobal::Cfg("Cantidad_" + std::to_string(j)));
  }
  Totaliza();
}

std::string FrmBilletes::ObtieneCambio(TipoImporte denominacion, const std::string& cuenta) {
  return arqueo_.ObtieneCambio(denominacion, cuenta);
}

std::string FrmBilletes::ObtieneInicial(TipoImporte denominacion) {
  arqueo_.NroGuia = NroGuia;
  return arqueo_.ObtieneInicial(denominacion);
}

// This one looks in the pairs now on screen, typed changes included, where ObtieneCambio asks
// arqueo_ by account.
std::string FrmBilletes::ObtieneCambio2(TipoImporte denominacion) {
  return ArqueoCaja::ObtieneCambio2(Pares(), denominacion);
}

bool FrmBilletes::GrabaCambio() {
  const Resultado r = arqueo_.GrabaCambio(Pares());
  if (r) return true;
  InformaFallo(r, "El cambio inicial no se grabó; las cantidades ingresadas se conservan.");
  return false;
}

Fecha FrmBilletes::UltimaFecha() { return arqueo_.UltimaFecha(); }
Fecha FrmBilletes::UltimaFechaConMov() { return arqueo_.UltimaFechaConMov(); }

// error_ is reset first because the date box's KeyDown reads it after this call. Only a box bound
// to FHOPERATIVA is checked, and its date needs a "/", "-" or ".": digits alone, such as
// "01022024", are refused.
void FrmBilletes::CampoValida(Control& caja) {
  error_ = false;
  if (!Igual(Recorta(caja.DataField()), "FHOPERATIVA")) return;
  const std::string t = Recorta(caja.Text());
  if (t.find_first_of("/-.") == std::string::npos || !Fecha::Lee(t)) {
    error_ = true;
    Aviso("La Fecha Ingresada no es válida!!!", msg::Critical, "Aviso al operador...");
    return;
  }
  ValidaFhOperativa();
}

void FrmBilletes::ValidaFhOperativa() {
  ArregloControles cajas = Arreglo("txtFields");
  // The box is found by its data field, so the check does not depend on its index. error_ is only
  // ever set here; clearing it is left to CampoValida.
  const Control& caja = cajas(gControles().IndiceDataField("FhOperativa", cajas));
  if (!arqueo_.ValidaFhOperativa(caja.Text())) error_ = true;
}

bool FrmBilletes::DatosObligatorios() { return arqueo_.DatosObligatorios(); }

void FrmBilletes::Siguiente() {
  // CargaBillCuenta selects the count tab, and that tab's Click calls this method, so the flag
  // stops a load from starting another inside itself.
  if (enSiguiente_) return;
  Control& lista = Ctrl("ListView1");
  if (lista.ListItems().empty()) return;
  enSiguiente_ = true;
  FechaOperativa = CajaFecha().Text();
  const int i = Seleccionado();
  const ElementoLista* item = i < 0 ? nullptr : &lista.ListItems()[static_cast<size_t>(i)];
  Ctrl("LblEfectivo").SetCaption(item && !item->SubItems.empty() ? item->SubItems[0] : "");
  // A copy, because CargaBillCuenta writes the cash account into it when no row is selected; the
  // list's own text must not change.
  std::string cuenta = item ? item->Text : std::string();
  CargaBillCuenta(cuenta);
  Ctrl("SSTab1").SetTab(1);
  enSiguiente_ = false;
}

void FrmBilletes::GrabarYVolver() {
  if (Seleccionado() < 0) return;
  if (!GrabaBilletes(CuentaSeleccionada())) return;
  // With a single account there is no other to count, so the form is accepted at once. With more,
  // it goes back to the account tab and rebuilds the list from arqueo_ after the save.
  if (Ctrl("ListView1").ListItems().size() == 1) {
    Acepta();
    return;
  }
  Ctrl("SSTab1").SetTab(0);
  CargarArqueo();
}

void FrmBilletes::Acepta() {
  const bool hayCuenta = Seleccionado() >= 0;
  // The count on screen is saved before anything else, because Siguiente below refills the same
  // boxes with the cash account's. A failed save leaves the form open.
  if (hayCuenta && !GrabaBilletes(CuentaSeleccionada())) return;
  if (NoEsGuiaCarga) {
    ImporteBilletes = 0;
    const std::string efectivo = arqueo_.CuentaEfectivo();
    const auto& items = Ctrl("ListView1").ListItems();
    for (size_t i = 0; i < items.size(); ++i) {
      // The cash account is selected and loaded so that the sum below is of its count. If no row
      // matches it, the pairs already on screen are summed.
      if (!Igual(items[i].Text, efectivo)) continue;
      Selecciona(static_cast<int>(i));
      Siguiente();
      break;
    }
    // 10 of 100 and 3 of 50 give 1000 + 150 = 1150. Blank quantities count as 0, so unused pairs
    // add nothing.
    for (const ParConteo& p : Pares())
      ImporteBilletes +=
          gUtil().TextoAMoneda(p.denominacion).ToDouble() * NumeroInicial(p.cantidad);
    Aceptar = true;
    Hide();
    return;
  }
  arqueo_.NroGuia = NroGuia;
  if (const Resultado r = arqueo_.GrabaGuia(Pares()); !r) {
    InformaFallo(r, "La carga de la guía no se grabó; las cantidades ingresadas se conservan.");
    return;
  }
  // Quotes are dropped only after the save, so arqueo_ received the number as it stood, while the
  // caller reads "'123'" back as "123".
  std::erase(NroGuia, '\'');
  Aceptar = true;
  Hide();
  // Unlike the path above, this one empties the boxes, so Pares() yields only blanks afterwards;
  // the count must have been saved by now.
  for (int i = 0; i < kPares; ++i) {
    Ctrl("TxtBilletes", i).SetText("");
    Ctrl("TxtCantidad", i).SetText("");
  }
}
