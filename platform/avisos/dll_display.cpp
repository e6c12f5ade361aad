// The please-wait notice.
#include "platform/avisos/dll_display.h"

#include "platform/forms/ui_host.h"
#include "platform/pasos.h"

namespace {
// Released by LiberaDisplay at the end of the run, never by static
// destruction (the window and the UI host may be gone by then).
Dll_Display*& Compartido() {
  static Dll_Display* display = nullptr;
  return display;
}
}  // namespace

Dll_Display::Dll_Display() = default;

Dll_Display::~Dll_Display() { CartelCerrar(); }

// form_ is set before Carga runs, so later calls return this window without loading it again.
Lbf_CtrlDisplay& Dll_Display::Aviso() {
  if (!form_) {
    form_ = std::make_unique<Lbf_CtrlDisplay>();
    form_->Carga();
  }
  return *form_;
}

// A value that cannot be turned into text gives an empty line. If the exception left here, the
// step in CartelMostrar would be skipped and the line would keep its earlier text.
std::string Dll_Display::TextoNoNulo(const Variant& valor) {
  try {
    return valor.ComoTexto();
  } catch (...) {
    return {};
  }
}

void Dll_Display::CartelInicio(const std::string& Titulo, bool PermiteCancelar) {
  Pasos p = Pasos::SaltandoFallos("CartelInicio");
  p([&] { Aviso().SetCaption(Titulo); });
  p([&] { Aviso().CmdDisplayCancelar.SetVisible(PermiteCancelar); });
  p([&] { Aviso().Show(false); });
}

void Dll_Display::CartelMostrar(bool& Cancelado, const std::optional<Variant>& L1,
                                const std::optional<Variant>& l2,
                                const std::optional<Variant>& l3) {
  Pasos p = Pasos::SaltandoFallos("CartelMostrar");
  const std::optional<Variant>* lineas[] = {&L1, &l2, &l3};
  for (int i = 0; i < 3; ++i) {
    if (*lineas[i]) p([&] { Aviso().LblCtrol()(i).SetCaption(TextoNoNulo(**lineas[i])); });
  }
  p([&] { Aviso().Refresh(); });
  // If this step fails, `Cancelado` keeps the value the caller passed in.
  p([&] { Cancelado = Aviso().CmdDisplayCancelar.Caption() == Lbf_CtrlDisplay::kAbortado; });
  p([&] { DoEvents(); });
}

void Dll_Display::CartelCerrar() {
  // The steps below use form_, not Aviso(), which would create a window just to close it.
  if (!form_) return;
  Pasos p = Pasos::SaltandoFallos("CartelCerrar");
  p([&] { form_->Hide(); });
  p([&] { form_->Descarga(); });
  // Outside the guarded steps, so the window is destroyed even when hiding or unloading failed.
  form_.reset();
}

void Dll_Display::Siempre_Visible(bool valor) {
  Pasos p = Pasos::SaltandoFallos("Siempre_Visible");
  p([&] { Aviso().SetSiempreVisible(valor); });
}

Dll_Display& gDisplay() {
  // A reference to the shared pointer, so the new instance is stored for the next call and for
  // LiberaDisplay.
  Dll_Display*& d = Compartido();
  if (!d) d = new Dll_Display;
  return *d;
}

void LiberaDisplay() {
  delete Compartido();
  // Without this the next gDisplay would return the deleted object; with it, a new one is created.
  Compartido() = nullptr;
}
