// The please-wait notice's window.
#include "platform/avisos/lbf_ctrldisplay.h"

#include "platform/pasos.h"

// Builds the notice's window and leaves the rest to three handlers: Load resets it, Click changes
// the button's caption, and the timer advances the picture. Dll_Display compares that caption with
// kAbortado to learn of a cancellation, so it must not be given other texts.
Lbf_CtrlDisplay::Lbf_CtrlDisplay()
    : Formulario("Lbf_CtrlDisplay"),
      Image1(Agrega(TipoControl::Image, "Image1", 3480, 1320, 1095, 975)),
      CmdDisplayCancelar(
          Agrega(TipoControl::CommandButton, "CmdDisplayCancelar", 3120, 2400, 1695, 375)),
      Timer1(Agrega(TipoControl::Timer, "Timer1")) {
  SetCaption("Procesando Datos");
  Move(0, 0, 7845, 2790);
  SetBorderStyle(0);
  SetControlBox(false);
  SetShowInTaskbar(false);
  SetBackColor(color::Blanco);
  for (int i = 0; i < 3; ++i) {
    // The tops are 120, 480 and 840 and each line is 290 high, so they do not overlap.
    AgregaElemento(TipoControl::Label, "LblCtrol", i, 0, 120 + 360 * i, 7815, 290)
        .SetBackColor(color::Blanco)
        .SetAlignment(2)
        .SetFontName("MS Sans Serif")
        .SetFontSize(12)
        .SetFontBold(true);
  }
  CmdDisplayCancelar.SetBackColor(color::Blanco);
  Timer1.SetInterval(100);

  // Each step of the load is on its own: where one fails (no translucency,
  // no picture) the notice still shows.
  Load = [this] {
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { Centra(); });
    p([&] { CmdDisplayCancelar.SetCaption(kCancelar); });
    p([&] { Image1.SetPicture("espera:1"); });
    p([&] { SetOpacidad(200); });
  };
  // Only records the request; the window stays until the caller closes it.
  CmdDisplayCancelar.Click = [this] { CmdDisplayCancelar.SetCaption(kAbortado); };
  Timer1.Timer = [this] {
    Pasos p = Pasos::SaltandoFallos("Timer1_Timer");
    p([&] { ++cuadro_; });
    p([&] { Image1.SetPicture("espera:" + std::to_string(cuadro_)); });
    p([&] {
      // Tested after the picture is set: the twelfth tick shows espera:12 and goes back to 0, so
      // the next one shows espera:1.
      if (cuadro_ >= 12) cuadro_ = 0;
    });
  };
}
