// The common frame of the lot dialogs; see dialogo_lotes.h.
#include "sales/lotes/dialogo_lotes.h"

#include "platform/forms/grilla.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/prompter.h"
#include "platform/regional.h"
#include "session/contexto.h"

// Builds the window the lot dialogs share and holds their common steps: keys, messages and the
// settling of a sum that differs from the quantity asked. The constructor creates the controls and
// wires both buttons and the keyboard, but leaves the toolbar's click and the cell editor to the
// derived class. That class has to call Edicion before Editor() is used, because the editor does
// not exist until then.
DialogoLotes::DialogoLotes(const std::string& nombre, const std::string& caption,
                           const std::string& captionAceptar,
                           const std::vector<std::string>& botones, const Contexto& ctx,
                           Servicios& servicios)
    : Formulario(nombre), ctx_(ctx), servicios_(servicios) {
  SetCaption(caption);
  SetBorderStyle(4);
  SetShowInTaskbar(false);
  SetKeyPreview(true);
  Move(0, 0, 6675, 4005);
  Control& barra = Agrega(TipoControl::Toolbar, "Toolbar1", 0, 0, 6675, 420);
  for (size_t i = 0; i < botones.size(); ++i) {
    BotonBarra b;
    b.Key = "B" + std::to_string(i + 1);
    // A short word of the tooltip's first one: "Llenar", "Blanquear", "Proponer".
    b.Caption = botones[i].substr(0, botones[i].find(' '));
    b.ToolTipText = botones[i];
    barra.AgregaBoton(b);
  }
  Agrega(TipoControl::Label, "lblArticulo", 120, 450, 6315, 255)
      .SetCaption("Artículo-Descripción")
      .SetBackColor(0xC0FFC0)
      .SetAlignment(2)
      .SetFontName("Times New Roman")
      .SetFontSize(9);
  AgregaGrilla("MSFlexGrid1", 120, 765, 6315, 2355)
      .SetRows(2)
      .SetCols(2)
      .SetFixedRows(1)
      .SetFixedCols(1);
  Agrega(TipoControl::TextBox, "TxtEdit", 0, 0, 960, 255);
  Agrega(TipoControl::CommandButton, "CmdAceptar", 1800, 3240, 1455, 375)
      .SetCaption(captionAceptar);
  Agrega(TipoControl::CommandButton, "CmdCancelar", 3420, 3240, 1455, 375)
      .SetCaption("&Cancelar");
  Ctrl("CmdAceptar").Click = [this] { CmdAceptar_Click(); };
  Ctrl("CmdCancelar").Click = [this] { CmdCancelar_Click(); };
  // A handled key is set to 0 so that it goes no further. An open editor takes Escape first: one
  // press drops its text, the next cancels the dialog. The test of editor_ covers a form whose
  // Edicion has not run.
  KeyDown = [this](int& k, int shift) {
    if (shift != 0) return;
    if (k == tecla::F2) {
      k = 0;
      CmdAceptar_Click();
    } else if (k == tecla::Escape) {
      k = 0;
      if (editor_ && editor_->Abierto()) {
        editor_->Descarta();
      } else {
        CmdCancelar_Click();
      }
    }
  };
}

DialogoLotes::~DialogoLotes() = default;

Grilla& DialogoLotes::Grid1() const { return Grid("MSFlexGrid1"); }

// Replaces any editor installed before. The new one works on the form's own grid and text box,
// which the base constructor has already created.
void DialogoLotes::Edicion(PoliticaEditorCeldas politica) {
  editor_ = std::make_unique<EditorCeldas>(*this, Grid1(), Ctrl("TxtEdit"), std::move(politica));
}

Prompter& DialogoLotes::Operador() const {
  return Servicios::Requiere(servicios_.prompt, "prompt");
}

void DialogoLotes::Rechaza(const std::string& texto) const {
  Operador().MsgBox(texto, msg::Critical, "Aviso al Operador");
}

// Expects two figures that differ, since equal ones would be asked about as if the sum were short.
// With 10 asked and 7 entered, Yes leaves `cantidad` at 7; No keeps 10, names it as the sum to
// reach and returns false.
bool DialogoLotes::AjustaSuma(double total, double& cantidad, bool faltantePermitido,
                              const std::string& aviso) const {
  if (total < cantidad && !faltantePermitido) {
    Operador().MsgBox(aviso, msg::Information, "Aviso al Operador!!!");
    return false;
  }
  const std::string primera =
      total > cantidad
          ? "La suma de las cantidades Informadas, supera a la solicitada en el Formulario de "
            "Carga de Datos"
          : "La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de "
            "Carga de Datos";
  if (Operador().MsgBox(primera + "\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?",
                        msg::YesNo | msg::Question, "Aviso al Operador!!!") == msg::Yes) {
    cantidad = total;
    return true;
  }
  Operador().MsgBox("Debe Ajustar la suma de las cantidades a :" + Regional::TextoDoble(cantidad),
                    msg::Critical, "Aviso al Operador");
  return false;
}
