// The currency and rate dialog; see frmcotiz.h.
#include "payment/frmcotiz.h"

#include "data/db_dll.h"
#include "data/recordset.h"
#include "payment/texto_pago.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace {

// Multiplies a quantity of foreign money by a rate and keeps the product on screen while either
// box changes. Typing and the keypad both end in ObtieneTxtImporte, and destino_, set as a box
// takes the focus, tells the keypad which box to write to. CargarMonedas fills the list in code
// order, and Acepta turns the chosen position into Moneda. Results reach the public members only
// through Acepta; the form is then hidden, not unloaded.
constexpr long kCianClaro = 0x00FFFFC0;

using texto_pago::Recorta;

// The number a text holds; nothing for a text that is not one.
std::optional<TipoImporte> Numero(const std::string& texto) {
  // LeeImporte signals unreadable text by throwing; turning that into an empty result lets Acepta
  // tell "not a number" from a real zero.
  try {
    return Regional::LeeImporte(texto);
  } catch (const ErrorEjecucion&) {
    return std::nullopt;
  }
}

}  // namespace

// Controls are created before any handler is attached, because the handlers are attached through
// Ctrl, which looks a control up by name.
FrmCotiz::FrmCotiz(const Contexto& ctx, const Servicios& srv)
    : Formulario("FrmCotiz"), ctx_(ctx), srv_(srv) {
  SetCaption("Ingrese Moneda y Cotización");
  SetBorderStyle(4);
  SetControlBox(false);
  SetShowInTaskbar(false);
  // The keypad starts at 5080, so this width leaves 5200 + 120 - 5080 = 240 units free at its
  // right.
  Move(0, 0, 5200 + UCTecladoNum::kAncho + 120, UCTecladoNum::kAlto + 640);
  const char* etiquetas[] = {"Moneda:", "Cotización:", "Cantidad", "Importe"};
  for (int i = 0; i < 4; ++i)
    AgregaElemento(TipoControl::Label, "Label1", i, 150, 210 + i * 450, 1300, 255)
        .SetCaption(etiquetas[i]);
  Agrega(TipoControl::ComboBox, "CmbMoneda", 1500, 150, 3400, 315).SetStyle(2);
  Agrega(TipoControl::TextBox, "TxtCotiz", 1500, 600, 1900, 315)
      .SetAlignment(1)
      .SetTipoContenido(Control::Contenido::Numero);
  Agrega(TipoControl::TextBox, "TxtCantidad", 1500, 1050, 1900, 315)
      .SetAlignment(1)
      .SetTipoContenido(Control::Contenido::Numero);
  Agrega(TipoControl::TextBox, "TxtImporte", 1500, 1500, 1900, 315)
      .SetAlignment(1)
      .SetLocked(true)
      .SetBackColor(kCianClaro);
  Agrega(TipoControl::CommandButton, "CmdOK", 1500, 2050, 1500, 420).SetCaption("&Aceptar");
  Agrega(TipoControl::CommandButton, "CmdCancelar", 3200, 2050, 1500, 420)
      .SetCaption("&Cancelar")
      .SetCancel(true)
      .SetCausesValidation(false);
  teclado_ = std::make_unique<UCTecladoNum>(*this, "UCTecladoNum1", 5080, 120);
  teclado_->CambioImporte = [this](std::string& texto) {
    // Until a box has had the focus there is no target, and the keypad's text goes nowhere.
    if (destino_) destino_->SetText(texto);
    ObtieneTxtImporte();
  };
  teclado_->PulsoOK = [this] {
    // The focus goes back to the target box first, so that PasaFoco moves on from that box and not
    // from the keypad.
    if (destino_ && destino_->PuedeRecibirFoco()) destino_->SetFocus();
    gControles().PasaFoco(tecla::Enter, *this);
    ObtieneTxtImporte();
  };
  {
    Control& importe = Ctrl("TxtImporte");
    importe.GotFocus = [this, &importe] {
      destino_ = &importe;
      teclado_->SetImporte(importe.Text());
    };
  }

  Load = [this] {
    // A step of the form's load that fails leaves its control as designed.
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { gUtil().AplicaEstiloFormulario(*this, false); });
    p([&] { CargarMonedas(); });
    p([&] { Centra(); });
    // Activate then gives the focus to the quantity box, whose GotFocus sets the target again.
    destino_ = nullptr;
    Cancelar = false;
  };
  Activate = [this] {
    Control& c = Ctrl("TxtCantidad");
    if (c.PuedeRecibirFoco()) c.SetFocus();
  };
  // The currency cannot be changed from the keyboard: a confirming key only
  // moves on.
  Ctrl("CmbMoneda").KeyDown = [this](int& k, int shift) {
    // The key is saved before it is cleared, since the test below still needs it while the list
    // must not see it.
    const int codigo = k;
    k = 0;
    if (shift == 0 && gControles().EsTeclaConfirma(codigo) && codigo != tecla::Escape)
      gControles().PasaFoco(tecla::Enter, *this);
  };
  Ctrl("CmbMoneda").KeyPress = [](int& k) { k = 0; };
  for (const char* nombre : {"TxtCotiz", "TxtCantidad"}) {
    // The handlers capture the control itself, not the loop variable, so they stay valid after the
    // loop ends.
    Control& c = Ctrl(nombre);
    const bool cantidad = std::string(nombre) == "TxtCantidad";
    c.GotFocus = [this, &c] {
      c.SetBackColor(gColorFondo).SetForeColor(gColorLetra);
      destino_ = &c;
      teclado_->SetImporte(c.Text());
    };
    c.LostFocus = [this, &c] {
      c.SetBackColor(color::Blanco).SetForeColor(color::Negro);
      ObtieneTxtImporte();
    };
    c.KeyPress = [&c](int& k) { gControles().FiltraTecla(c, k); };
    // The amount follows every change typed; the keypad shows it too.
    c.Change = [this, &c] {
      // Only the target box is echoed to the keypad; a change in the other box just works the
      // amount out again.
      if (destino_ == &c) teclado_->SetImporte(c.Text());
      ObtieneTxtImporte();
    };
    c.KeyDown = [this, cantidad](int& k, int shift) {
      // Up and Down count as Enter here, so all three keys move on to the next box.
      if (shift != 0 || (k != tecla::Enter && k != tecla::Down && k != tecla::Up)) return;
      k = 0;
      if (cantidad) ObtieneTxtImporte();
      gControles().PasaFoco(tecla::Enter, *this);
    };
  }
  Ctrl("CmdOK").Click = [this] { Acepta(); };
  Ctrl("CmdCancelar").Click = [this] {
    // Moneda and Cotizacion keep whatever they held, so the caller has to look at Cancelar before
    // reading them.
    Cancelar = true;
    Hide();
  };
  QueryUnload = [this](bool& cancelar, int modo) {
    if (modo != modo_descarga::Cerrado) return;
    cancelar = true;
    Ctrl("CmdCancelar").Click();
  };
}

void FrmCotiz::CargarMonedas() {
  Control& lista = Ctrl("CmbMoneda");
  lista.Clear();
  Recordset rs;
  // The order matters: Acepta derives Moneda from the position in this list, so sorting or
  // filtering it differently would change the currency handed back.
  ctx_.Db().AbrirRecordset("SELECT * FROM TA_MONEDAS  with(nolock)  ORDER BY CODIGO", rs, nullptr,
                           0, 1, -1, true);
  for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext())
    lista.AddItem(Recorta(gUtil().NuloATexto(rs("Descripcion").Value())));
  ctx_.Db().CierraRecordset(rs);
  if (lista.ListCount() > 0) lista.SetListIndex(0);
}

void FrmCotiz::ObtieneTxtImporte() {
  const TipoImporte q = gUtil().TextoAMoneda(Ctrl("TxtCantidad").Text());
  const TipoImporte r = gUtil().TextoAMoneda(Ctrl("TxtCotiz").Text());
  TipoImporte importe;
  try {
    importe = q * r;
  } catch (const ErrorEjecucion&) {
    importe = TipoImporte();  // out of range: no amount rather than a wrong one
  }
  Ctrl("TxtImporte").SetText(ModGlobal::FmtMoneda(importe.Texto(), Variant(-1), false));
}

void FrmCotiz::Aviso(const std::string& texto) {
  Servicios::Requiere(srv_.prompt, "prompt").MsgBox(texto, msg::Critical, "Aviso al operador");
}

void FrmCotiz::Acepta() {
  // Worked out before the checks, so the amount shown matches the boxes even when the rate is
  // refused.
  ObtieneTxtImporte();
  const std::string tasa = Recorta(Ctrl("TxtCotiz").Text());
  const std::optional<TipoImporte> r = tasa.empty() ? std::nullopt : Numero(tasa);
  if (!r) {
    Aviso("El campo cotización debe ser numérico");
    return;
  }
  if (r->EsCero()) {
    Aviso("La cotización no puede ser un Cero (0)");
    return;
  }
  // The list counts from 0 and the currency from 1: the third entry has index 2 and gives "3".
  Moneda = std::to_string(Ctrl("CmbMoneda").ListIndex() + 1);
  Cotizacion = *r;
  Cancelar = false;
  Hide();
}
