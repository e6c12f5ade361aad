// The general input box.
#include "suite/clsinputbox.h"

#include "platform/error_info.h"

// Shows a modal box that asks for one line of text and hands the answer back as a string. The
// clsInputBox object keeps the settings between calls, and Abrir copies them into a new
// FrmInputBox each time. Both buttons only set pAcepto and hide the form, so the form and its text
// still exist when Abrir reads them.
FrmInputBox::FrmInputBox() : Formulario("FrmInputBox") {
  Move(0, 0, 6645, 2160);
  SetBorderStyle(3).SetShowInTaskbar(false);
  Agrega(TipoControl::Frame, "FrmEncabezado", 0, 0, 6615, 975).SetBackColor(color::Blanco);
  Agrega(TipoControl::Image, "ImgPrincipal", 360, 240, 480, 480).SetContainer("FrmEncabezado");
  Agrega(TipoControl::Label, "lblDescripcion", 1080, 120, 5415, 855)
      .SetCaption("Ingrese el titulo para las contraseñas")
      .SetAlignment(2)
      .SetForeColor(0x800000)
      .SetFontBold(true)
      .SetContainer("FrmEncabezado");
  Agrega(TipoControl::TextBox, "txtfields", 1080, 1080, 5415, 285);
  Agrega(TipoControl::CommandButton, "CmdAceptar", 1560, 1680, 1815, 255)
      .SetCaption("&Aceptar")
      .SetDefault(true)
      .Click = [this] {
    pAcepto = true;
    Hide();
  };
  Agrega(TipoControl::CommandButton, "CmdCancelar", 3840, 1680, 1815, 255)
      .SetCaption("&Cancelar")
      .SetCancel(true)
      .Click = [this] {
    pAcepto = false;
    Hide();
  };
  Load = [this] { Centra(); };
}

void clsInputBox::SetIcono(int32_t QueIcono) {
  // The range is tested before the narrowing cast: 40000 raises the error here instead of being
  // stored as a negative number.
  if (QueIcono < -32768 || QueIcono > 32767) throw ErrorEjecucion(errnum::Overflow, "Desbordamiento", "clsInputBox");
  icono_ = static_cast<int16_t>(QueIcono);
}

std::string clsInputBox::ImagenDeIcono(int32_t icono) {
  switch (icono) {
    case 1: return "ImgCortaplumas";
    case 2: return "ImgConfiguracion";
    case 3: return "ImgCandado";
    case 5: return "Imgusuarios";
    case 6: return "imgLibro";
    default: return "ImQKS";
  }
}

std::string clsInputBox::Abrir() {
  FrmInputBox f;
  f.SetCaption(titulo_);
  f.Ctrl("lblDescripcion").SetCaption(detalle_);
  f.Ctrl("txtfields").SetPasswordChar(password_).SetText(defecto_);
  f.Ctrl("ImgPrincipal").SetPicture(ImagenDeIcono(icono_));
  f.Show(true);
  // pAcepto starts as false, so hiding the box by any way other than "&Aceptar" yields the empty
  // string.
  return f.pAcepto ? f.Ctrl("txtfields").Text() : std::string();
}
