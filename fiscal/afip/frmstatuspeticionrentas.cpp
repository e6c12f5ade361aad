// The request status window; see frmstatuspeticionrentas.h.
#include "fiscal/afip/frmstatuspeticionrentas.h"

#include <memory>

#include "data/texto_sql.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "session/mod_global.h"

namespace {

// Shows the progress of the requests in one shared window, held here and reached through
// frmStatusPeticionRentas(). The constructor lays out the controls and attaches the handlers for
// load, timer, close button and unload; agregaMensaje then adds the lines. Unload only marks the
// instance as released, and the next call for the window deletes and replaces it, so the object is
// not destroyed while its own handler runs.
std::unique_ptr<FrmStatusPeticionRentas>& Instancia() {
  static std::unique_ptr<FrmStatusPeticionRentas> f;
  return f;
}

}  // namespace

FrmStatusPeticionRentas::FrmStatusPeticionRentas()
    : Formulario("frmStatusPeticionRentas"),
      txtDisplay(Agrega(TipoControl::TextBox, "txtDisplay", 0, 1560, 5775, 1335)),
      lblProgress(Agrega(TipoControl::Label, "lblProgress", 3840, 1440, 1800, 1830)),
      lblMensaje(Agrega(TipoControl::Label, "lblMensaje", 60, 3240, 5700, 330)),
      LblModo(Agrega(TipoControl::Label, "LblModo", 15, 4200, 5775, 255)) {
  SetCaption("Enviando Petición");
  Move(0, 0, 5805, 4440);
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  SetBackColor(color::Blanco);
  // The top band: the authority's name, in place of a picture.
  Agrega(TipoControl::Label, "Image1", -15, -120, 5880, 1725)
      .SetCaption("AFIP - Servicios Web")
      .SetFontSize(18)
      .SetFontBold(true)
      .SetAlignment(2)
      .SetForeColor(color::Blanco)
      .SetBackColor(0x8B4513L);
  txtDisplay.SetMultiLine(true).SetLocked(true).SetTabStop(false);
  lblProgress.SetCaption("...").SetFontSize(96).SetFontBold(true).SetForeColor(color::Negro);
  Agrega(TipoControl::Label, "Label1", 180, 3015, 4080, 360)
      .SetCaption("Enviando Petición Por favor Espere...")
      .SetFontBold(true);
  lblMensaje.SetCaption("...").SetFontSize(12).SetFontBold(true).SetAlignment(2).SetForeColor(
      0xB1912CL);
  LblModo.SetCaption("MODO PRODUCCION").SetFontBold(true).SetAlignment(2);
  Agrega(TipoControl::CommandButton, "cmdCerrar", 2175, 3720, 1455, 375)
      .SetCaption("&Cerrar")
      .SetVisible(false);
  Agrega(TipoControl::Timer, "Timer1").SetInterval(500);

  Load = [this] {
    // A step of the form's load that fails leaves its control as designed.
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { Centra(); });
    p([&] {
      // The constructor has already set the production look, so only a test address changes
      // anything here.
      if (EsAmbienteDePrueba(Recorta(ModGlobal::Cfg("WSFE_URL")))) {
        SetBackColor(color::Rojo);
        LblModo.SetCaption("AMBIENTE DE PRUEBA");
      }
    });
    p([&] { lblProgress.SetCaption({}); });
    p([&] { Refresh(); });
  };
  Ctrl("Timer1").Timer = [this] {
    // A timer's tick: the next one tries again, nothing is stored here.
    Pasos p = Pasos::SaltandoFallos("Timer1_Timer");
    p([&] {
      // The reset comes before the drawing, so Contador is 0 to 3 when used: the ticks show no
      // dot, one, two, three, then none again, a cycle of four ticks or two seconds.
      if (Contador == 4) Contador = 0;
      lblProgress.SetCaption(std::string(static_cast<size_t>(Contador), '.'));
      ++Contador;
    });
  };
  Ctrl("cmdCerrar").Click = [this] {
    Hide();
    Descarga();
  };
  Unload = [this](bool&) { liberada_ = true; };
}

// Upper and lower case count alike. An empty address matches no fragment and gives false.
bool FrmStatusPeticionRentas::EsAmbienteDePrueba(const std::string& url) {
  for (const char* fragmento : {"homo", "127.0.0.1", "localhost"})
    if (PosSinCaso(url, fragmento, 1) != std::string::npos) return true;
  return false;
}

void FrmStatusPeticionRentas::agregaMensaje(const std::string& linea, int) {
  // The window is loaded before its text is touched, so the Load handler has set the environment
  // mark by the time the first line appears.
  Carga();
  txtDisplay.SetText(txtDisplay.Text() + linea + "\r\n");
  txtDisplay.Refresh();
  Refresh();
  DesplazaAlFinal();
}

void FrmStatusPeticionRentas::DesplazaAlFinal() {
  // The renderer keeps the caret's line in view: the caret goes to the end
  // (SelStart stops at the last character).
  txtDisplay.SetSelStart(static_cast<int>(txtDisplay.Text().size()));
}

// Callers should ask again each time instead of keeping the reference: a later call that finds the
// window released destroys the object behind it.
FrmStatusPeticionRentas& frmStatusPeticionRentas() {
  std::unique_ptr<FrmStatusPeticionRentas>& f = Instancia();
  if (f && f->Liberada()) f.reset();
  if (!f) f = std::make_unique<FrmStatusPeticionRentas>();
  return *f;
}

// Asks without creating the window. A released instance still counts until the next call of
// frmStatusPeticionRentas() replaces it.
bool HayStatusPeticionRentas() { return Instancia() != nullptr; }
