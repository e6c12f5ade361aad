// The timed message box.
#include "platform/avisos/frmmsgbox.h"

#include "platform/forms/ui_host.h"
#include "platform/pasos.h"

// Builds a message box and wires its life as three handlers. Load copies Titulo and Mensaje to the
// screen, Activate counts down Espera while letting events run and then hides the box, and the
// button's Click unloads it. The texts must be set before loading, or put on screen later with
// ActualizarLeyenda.
FrmMsgBox::FrmMsgBox()
    : Formulario("FrmMsgBox"),
      LblMensaje(Agrega(TipoControl::Label, "LblMensaje", 120, 120, 5775, 1095)),
      CmdAceptar(Agrega(TipoControl::CommandButton, "CmdAceptar", 1343, 1320, 3375, 495)) {
  SetCaption("Aviso al operador");
  Move(0, 0, 6060, 1860);
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  LblMensaje.SetCaption("Atencion!").SetAlignment(2);
  CmdAceptar.SetCaption("&Aceptar").SetDefault(true);

  Load = [this] {
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { Centra(); });
    p([&] { SetCaption(Titulo); });
    p([&] { LblMensaje.SetCaption(Mensaje); });
  };
  Activate = [this] {
    if (Espera <= 0) return;  // waits for the operator
    Pasos p = Pasos::SaltandoFallos("Form_Activate");
    // The end time in milliseconds: with Espera 5 and the clock at 20000, the loop runs until
    // 25000.
    const long long hasta = Host().AhoraMs() + Espera * 1000LL;
    p([&] {
      while (Host().AhoraMs() < hasta) DoEvents();
    });
    // Aceptar may have closed the box meanwhile: then nothing more is shown.
    p([&] {
      if (Cargado()) Hide();
    });
  };
  CmdAceptar.Click = [this] {
    Pasos p = Pasos::SaltandoFallos("CmdAceptar_Click");
    p([&] { SetCaption("ATENCION"); });
    p([&] { LblMensaje.SetCaption({}); });
    p([&] { Descarga(); });
  };
}

// Load copies the texts only once, so a change to Titulo or Mensaje stays unseen until this runs.
void FrmMsgBox::ActualizarLeyenda() {
  Pasos p = Pasos::SaltandoFallos("ActualizarLeyenda");
  p([&] { SetCaption(Titulo); });
  p([&] { LblMensaje.SetCaption(Mensaje); });
  p([&] { LblMensaje.Refresh(); });
  p([&] { Refresh(); });
}
