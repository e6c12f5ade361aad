// The card data dialog; see frmdatostarjeta.h.
#include "payment/frmdatostarjeta.h"

#include "payment/datos_tarjeta.h"
#include "payment/texto_pago.h"
#include "platform/cls_controles.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/globales.h"
#include "session/mod_global_formularios.h"

namespace {

// Carries five card values from the caller to text boxes and back, judging the card number on the
// way. The table below drives the labels, boxes, lengths and the lookup by field name; its order
// is the index in TxtFields, and the constructor relies on the card number being first and the
// remarks last. Load copies the public values into the boxes, RevisaNumero judges the number on a
// confirming key, on leaving the box and on acceptance, and TomarDatos copies the boxes back with
// the number masked. Cancelling empties the values instead.
struct Caja {
  // Serves both as the box's data field and as the key Campo searches for, so it has to be unique:
  // the first match wins.
  const char* campo;
  const char* etiqueta;
  int largo;
};
// In tab order; the remarks box is last.
const Caja kCajas[] = {{"SOCIO", "Tarjeta Nº", 200},
                       {"CUPONNRO", "Cupón Nº", 20},
                       {"CUOTAS", "Cuotas", 0},
                       {"AUTORIZACION", "Autorización", 20},
                       {"OBSERVACIONES", "Observaciones", 254}};
// Must equal the number of rows in kCajas, since the loops index the table up to it.
constexpr int kNumCajas = 5;
// The longest text the card number box keeps as typed, and the length any
// other text that is no card number is cut to.
constexpr size_t kLargoCorto = 10;
constexpr long kCeleste = 0x00FFE0C0;

using texto_pago::Recorta;

}  // namespace

FrmDatosTarjeta::FrmDatosTarjeta(const Contexto& ctx, const Servicios& srv)
    : Formulario("FrmDatosTarjeta"), srv_(srv) {
  SetCaption("Datos Tarjeta de Crédito");
  SetBorderStyle(4);
  SetShowInTaskbar(false);
  Move(0, 0, 6200, 4300);
  Agrega(TipoControl::Label, "lblTarjeta", 0, 0, 6200, 420)
      .SetAlignment(2)
      .SetFontBold(true)
      .SetBackColor(kCeleste);
  for (int i = 0; i < kNumCajas; ++i) {
    const Caja& c = kCajas[i];
    const bool notas = i == kNumCajas - 1;
    // Rows are 420 apart, so the remarks start at 600 + 4 * 420 = 2280 and, being 900 high, end at
    // 3180, above the buttons at 3500.
    const int top = 600 + i * 420;
    AgregaElemento(TipoControl::Label, "lblFields", i, 150, top + 30, 1600, 255)
        .SetCaption(c.etiqueta);
    AgregaElemento(TipoControl::TextBox, "TxtFields", i, 1850, top, notas ? 4100 : 2800,
                   notas ? 900 : 315)
        .SetDataField(c.campo)
        .SetMaxLength(c.largo)
        .SetMultiLine(notas)
        .SetTipoContenido(std::string(c.campo) == "CUOTAS" ? Control::Contenido::Entero
                                                           : Control::Contenido::Libre);
  }
  Agrega(TipoControl::CommandButton, "CmdAceptar", 2300, 3500, 1700, 420).SetCaption("&Aceptar");
  Agrega(TipoControl::CommandButton, "CmdCancelar", 4150, 3500, 1900, 420)
      .SetCaption("[ESC] &Cancelar")
      .SetCancel(true)
      .SetCausesValidation(false);

  Load = [this] {
    // A step of the form's load that fails leaves its control as designed.
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { gUtil().AplicaEstiloFormulario(*this, false); });
    p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
    p([&] { Ctrl("lblTarjeta").SetCaption(pCodigoCta + " - " + pDescripcionCta); });
    p([&] { AsignarDatos(); });
    p([&] { Centra(); });
  };
  Activate = [this] {
    if (Campo("SOCIO").PuedeRecibirFoco()) Campo("SOCIO").SetFocus();
  };
  for (int i = 0; i < kNumCajas; ++i) {
    Control& c = Ctrl("TxtFields", i);
    const bool socio = i == 0, notas = i == kNumCajas - 1;
    c.GotFocus = [&c] {
      c.SetBackColor(gColorFondo).SetForeColor(gColorLetra);
      // The whole text is selected on entry, so a swiped card or new typing replaces the old value
      // instead of being added to it.
      c.SetSelStart(0).SetSelLength(static_cast<int>(c.Text().size()));
    };
    c.LostFocus = [&c] { c.SetBackColor(color::Blanco).SetForeColor(color::Negro); };
    c.KeyPress = [&c](int& k) { gControles().FiltraTecla(c, k); };
    c.KeyDown = [this, socio, notas](int& k, int shift) {
      if (shift != 0 || (k != tecla::Enter && k != tecla::Down && k != tecla::Up)) return;
      if (notas && k == tecla::Enter) return;  // a new line of the remarks
      const int codigo = k;
      k = 0;
      if (socio) {
        // Asked before RevisaNumero, which replaces the stripe in the box with the bare number;
        // afterwards the two cases could not be told apart.
        const bool banda = datos_tarjeta::EsBanda(Campo("SOCIO").Text());
        // An unreadable stripe keeps the focus here.
        if (!RevisaNumero()) return;
        if (banda) {
          Campo("CUPONNRO").SetFocus();
          return;
        }
      }
      if (!notas) gControles().PasaFoco(codigo, *this);
    };
  }
  // Leaving the card number box judges it too, so a stripe or a bad number
  // never stays there unseen.
  Campo("SOCIO").Validate = [this](bool& cancelar) { cancelar = !RevisaNumero(); };
  Ctrl("CmdAceptar").Click = [this] { Acepta(); };
  Ctrl("CmdCancelar").Click = [this] {
    // The values are emptied as well as Acepto cleared, so even a caller that reads them after a
    // cancel finds no card data.
    InicializaDatos();
    Acepto = false;
    Hide();
  };
  QueryUnload = [this](bool& cancelar, int modo) {
    if (modo != modo_descarga::Cerrado) return;
    // Closing the window takes the cancel path, which hides the form instead of unloading it and
    // leaves its members readable.
    cancelar = true;
    Ctrl("CmdCancelar").Click();
  };
}

Control& FrmDatosTarjeta::Campo(const std::string& campo) const {
  for (int i = 0; i < kNumCajas; ++i)
    if (campo == kCajas[i].campo) return Ctrl("TxtFields", i);
  throw ErrorEjecucion(340, "No existe el elemento de la matriz de controles " + campo, Name());
}

void FrmDatosTarjeta::AsignarDatos() {
  Campo("SOCIO").SetText(Recorta(SocioNro));
  Campo("CUPONNRO").SetText(Recorta(CuponNro));
  Campo("CUOTAS").SetText(Recorta(Cuotas));
  Campo("AUTORIZACION").SetText(Recorta(Autorizacion));
  Campo("OBSERVACIONES").SetText(Recorta(Observaciones));
  // The limit has to fit a whole stripe, which is much longer than the number taken from it.
  Campo("SOCIO").SetMaxLength(200);
}

void FrmDatosTarjeta::TomarDatos() {
  // The box keeps the whole number; only this copy is masked. For 1234567890123456 just 123456 and
  // 3456 stay readable.
  SocioNro = datos_tarjeta::Enmascara(Recorta(Campo("SOCIO").Text()));
  CuponNro = Recorta(Campo("CUPONNRO").Text());
  Cuotas = Recorta(Campo("CUOTAS").Text());
  Autorizacion = Recorta(Campo("AUTORIZACION").Text());
  Observaciones = Recorta(Campo("OBSERVACIONES").Text());
}

void FrmDatosTarjeta::InicializaDatos() {
  // Only the public values are emptied; the boxes keep their text until AsignarDatos fills them
  // again.
  SocioNro.clear();
  CuponNro.clear();
  Cuotas.clear();
  Autorizacion.clear();
  Observaciones.clear();
}

void FrmDatosTarjeta::Aviso(const std::string& texto) {
  Servicios::Requiere(srv_.prompt, "prompt").MsgBox(texto, msg::Critical, "Aviso al operador");
}

bool FrmDatosTarjeta::RevisaNumero() {
  Control& caja = Campo("SOCIO");
  const std::string t = Recorta(caja.Text());
  // An empty box passes so that the operator can move about freely; Acepta asks about missing
  // values later.
  if (t.empty()) return true;
  // The stripe test has to come first: further down, a stripe would be taken for overlong text and
  // cut.
  if (datos_tarjeta::EsBanda(t)) {
    const auto banda = datos_tarjeta::LeeBanda(t);
    if (!banda) {
      Aviso("No se pudo leer la banda de la tarjeta. Vuelva a pasarla o ingrese el número.");
      // The raw stripe is removed at once, so that the next swipe or typed number starts in an
      // empty box.
      caja.SetText("");
      return false;
    }
    caja.SetText(banda->numero);
    // Remarks already there are replaced only when the stripe holds a name.
    if (!banda->titular.empty()) Campo("OBSERVACIONES").SetText(banda->titular);
    return true;
  }
  // A short text stays as typed: a member number, or the card's last digits.
  if (Utf8Largo(t) <= kLargoCorto) return true;
  // A number masked earlier (the dialog opened again on a line) stays.
  if (datos_tarjeta::EsEnmascarado(t)) return true;
  // A whole card number stays whole while the dialog is open; it leaves
  // the dialog masked (TomarDatos).
  std::string numero;
  // ValidaNumero returns an empty message for a valid number and leaves it in numero. For any
  // other text the message is dropped, because that is not an error here.
  if (datos_tarjeta::ValidaNumero(t, numero).empty()) {
    caja.SetText(numero);
    return true;
  }
  // Anything else: without control characters and quotes, and at most
  // its first characters.
  caja.SetText(Utf8Izquierda(gUtil().LimpiaTexto(t), kLargoCorto));
  // Cut text is accepted without a notice: "AB-1234567890" becomes "AB-1234567".
  return true;
}

void FrmDatosTarjeta::Acepta() {
  if (!RevisaNumero()) {
    if (Campo("SOCIO").PuedeRecibirFoco()) Campo("SOCIO").SetFocus();
    return;
  }
  // Copied before the check, which reads the public values. If the operator then chooses to
  // complete them, those values are already filled while the dialog stays open, and the next
  // acceptance overwrites them.
  TomarDatos();
  // The remarks are the only value that may be blank without a question.
  if (SocioNro.empty() || CuponNro.empty() || Cuotas.empty() || Autorizacion.empty()) {
    const int r = Servicios::Requiere(srv_.prompt, "prompt")
                      .MsgBox(
                          "Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y "
                          "Autorización son Obligatorios, deberá completarlos antes de "
                          "iniciar la grabación en caso contrario se abortará la misma. "
                          "¿Desea completarlos ahora?",
                          msg::YesNo | msg::Question, "Confirmación");
    // Any answer but Yes accepts the data as they are, so the caller can receive Acepto true with
    // some of these values empty.
    if (r == msg::Yes) return;
  }
  Acepto = true;
  Hide();
}
