// The authorisation-key prompt; see frminputcontrasenia.h.
#include "session/frminputcontrasenia.h"

#include "platform/pasos.h"
#include "session/clave_usuario.h"
#include "session/mod_global_formularios.h"
#include "session/texto_sesion_p.h"

namespace {

// Colours are written 0x00BBGGRR, so the 80 here is the blue part.
constexpr long kAzulOscuro = 0x00800000;

}  // namespace

FrmInputContrasenia::FrmInputContrasenia() : Formulario("FrmInputContrasenia") {
  SetCaption("");
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  Move(0, 0, 6705, 2070);

  Agrega(TipoControl::Frame, "FrmEncabezado", 0, 0, 6705, 900).SetBackColor(color::Blanco);
  Agrega(TipoControl::Image, "ImgCandado", 120, 120, 600, 600)
      .SetVisible(false)
      .SetContainer("FrmEncabezado");
  Agrega(TipoControl::Label, "lblDescripcion", 840, 180, 5700, 255)
      .SetCaption("Ingrese la clave de autorizacion ")
      .SetFontBold(true)
      .SetForeColor(kAzulOscuro)
      .SetBackColor(color::Blanco)
      .SetAlignment(2)
      .SetContainer("FrmEncabezado");
  Agrega(TipoControl::Label, "Label1", 840, 480, 5700, 255)
      .SetCaption("Ingrese la clave de autorizacion para Salir")
      .SetFontBold(true)
      .SetForeColor(kAzulOscuro)
      .SetBackColor(color::Blanco)
      .SetAlignment(2)
      .SetContainer("FrmEncabezado");
  Agrega(TipoControl::TextBox, "txtfields", 240, 1080, 3000, 315).SetPasswordChar("*");
  // Being the default button is what makes Enter accept; SetCancel below does the same for Escape
  // and Cancelar.
  Agrega(TipoControl::CommandButton, "CmdAceptar", 3480, 1050, 1400, 375)
      .SetCaption("&Aceptar")
      .SetDefault(true);
  Agrega(TipoControl::CommandButton, "CmdCancelar", 5040, 1050, 1400, 375)
      .SetCaption("&Cancelar")
      .SetCancel(true);

  Load = [this] {
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
    p([&] { Centra(); });
  };
  Activate = [this] {
    // Asked first because Activate can run while the box is unable to take the focus.
    if (Ctrl("txtfields").PuedeRecibirFoco()) Ctrl("txtfields").SetFocus();
  };
  Ctrl("CmdAceptar").Click = [this] {
    // Set before Hide, which returns control to the caller waiting on the modal form.
    iAcepto = true;
    Hide();
  };
  Ctrl("CmdCancelar").Click = [this] {
    iAcepto = false;
    Hide();
  };
  // Closing the window is a cancel; the form stays loaded.
  QueryUnload = [this](bool& cancelar, int modo) {
    // Only the operator closing the window is turned into a cancel; any other unload goes through,
    // so the program can still remove the form.
    if (modo != modo_descarga::Cerrado) return;
    cancelar = true;
    iAcepto = false;
    Hide();
  };
}

// Reads the box at the time of the call, so it works after Hide for as long as the form stays
// loaded and the box is not emptied.
std::string FrmInputContrasenia::ClaveIngresada() const {
  return texto_sesion::Recorta(Ctrl("txtfields").Text());
}

// Looks only at the text, not at iAcepto: after a cancel the box may still hold a matching key, so
// the caller must test iAcepto first.
bool FrmInputContrasenia::ClaveCorrecta(std::string_view guardada) const {
  return ClaveUsuario::CoincideClaveGuardada(ClaveIngresada(), guardada);
}
