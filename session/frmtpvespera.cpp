// The lock screen; see frmtpvespera.h.
#include "session/frmtpvespera.h"

#include <cstdio>

#include "data/db_dll.h"
#include "platform/forms/ui_host.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/clave_usuario.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

namespace {

// Written 0x00BBGGRR: full red and green with blue at C0 give the pale yellow.
constexpr long kAmarilloPalido = 0x00C0FFFF;
constexpr long kVerde = 0x00008000;
// Form width, height and thickness of the green frame. The frame labels and the footer are placed
// from these; the footer's top, for example, is 6540 - 135 - 420 = 5985.
constexpr int kAncho = 9360, kAlto = 6540, kBorde = 135;

// An operator the shop left without a password (Null or empty) has nothing
// to compare: whatever was typed lifts the hold.
bool ClaveDelUsuarioActual(const std::string& clave) {
  std::string almacenada;
  // A failed read of the stored password counts as a wrong password, so the terminal stays held.
  if (!ClaveUsuario::LeeAlmacenada(gDB(), gUsuarioActual, almacenada)) return false;
  if (texto_sesion::Recorta(almacenada).empty()) return true;
  return ClaveUsuario::Comprueba(gDB(), gUsuarioActual, clave, almacenada, "FrmTPVEspera");
}

}  // namespace

std::string FrmTPVEspera::TextoTranscurrido(long long milisegundos) {
  // A negative span, as when the clock is set back, shows as zero. Hours are not wrapped into
  // days: 90061000 ms is 90061 s and shows as "25:01:01".
  const long long s = milisegundos < 0 ? 0 : milisegundos / 1000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", s / 3600, (s / 60) % 60, s % 60);
  return buf;
}

FrmTPVEspera::FrmTPVEspera() : Formulario("FrmTPVEspera") {
  SetCaption("Punto de Venta Bloqueado");
  SetBorderStyle(0);
  SetShowInTaskbar(false);
  SetSiempreVisible(true);
  Move(0, 0, kAncho, kAlto);

  auto arial = [](Control& c, double puntos) -> Control& {
    return c.SetFontName("Arial Narrow").SetFontSize(puntos);
  };
  arial(Agrega(TipoControl::Label, "Label3", 0, 300, kAncho - 100, 420), 15.75)
      .SetCaption("Sistema de Punto de Venta")
      .SetAlignment(2);
  Agrega(TipoControl::Image, "Image1", 3180, 780, 3000, 1500);
  arial(Agrega(TipoControl::Label, "Label1", 0, 2400, kAncho, 660), 27.75)
      .SetCaption("PUNTO DE VENTA EN ESPERA")
      .SetAlignment(2);
  arial(Agrega(TipoControl::Label, "LblUsuario", 0, 3120, kAncho, 420), 15.75)
      .SetCaption("Usuario")
      .SetAlignment(2);
  arial(Agrega(TipoControl::Label, "Label2", 0, 3600, kAncho, 300), 10)
      .SetCaption("Ingrese su contraseña para desbloquear")
      .SetAlignment(2);
  arial(Agrega(TipoControl::TextBox, "TxtContraseña", 3180, 3960, 3000, 360), 12)
      .SetPasswordChar("*");
  arial(Agrega(TipoControl::CommandButton, "CmdAceptar", 2640, 4440, 1920, 420), 10)
      .SetCaption("Aceptar");
  arial(Agrega(TipoControl::CommandButton, "CmdSalir", 4800, 4440, 1920, 420), 10)
      .SetCaption("Salir del Sistema");
  arial(Agrega(TipoControl::Label, "LblHoraBloqueo", 600, 5100, 4500, 300), 10)
      .SetCaption("Hora de Bloqueo :");
  arial(Agrega(TipoControl::Label, "Label5", 5160, 5100, 2400, 300), 10)
      .SetCaption("Tiempo Transcurrido :");
  arial(Agrega(TipoControl::Label, "LblTranscurrido", 7560, 5100, 1300, 300), 10)
      .SetCaption("00:00:00");
  arial(
      Agrega(TipoControl::Label, "Label6", kBorde, kAlto - kBorde - 420, kAncho - 2 * kBorde, 420),
      10)
      .SetCaption("Ante cualquier consulta comuniquese con su proveedor de sistemas")
      .SetBackColor(kAmarilloPalido)
      .SetAlignment(2);
  Agrega(TipoControl::Label, "Label4", 0, 0, kAncho, kBorde).SetBackColor(kVerde);
  Agrega(TipoControl::Label, "Label7", 0, kAlto - kBorde, kAncho, kBorde).SetBackColor(kVerde);
  Agrega(TipoControl::Label, "Label8", 0, 0, kBorde, kAlto).SetBackColor(kVerde);
  Agrega(TipoControl::Label, "Label9", kAncho - kBorde, 0, kBorde, kAlto).SetBackColor(kVerde);
  Agrega(TipoControl::Timer, "Timer1");

  // Only a default: the member can be replaced after construction, and Bloquea calls whatever it
  // then holds.
  VerificaClave = ClaveDelUsuarioActual;

  // Runs once per lock and not once per try, since the form stays loaded after a wrong password;
  // that is why the start time set here survives the retries.
  Load = [this] {
    desbloqueado_ = false;
    iAceptar.clear();
    iPASS.clear();
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { Ctrl("LblUsuario").SetCaption(gUsuarioActual); });
    p([&] {
      // Bloquea stores pantalla_ before it shows the form, so the position is known here. With no
      // screen to cover, the form keeps its place.
      if (pantalla_) Move(pantalla_->Left(), pantalla_->Top());
    });
    p([&] {
      Ctrl("LblHoraBloqueo")
          .SetCaption("Hora de Bloqueo :" + ModGlobal::FechaHoraServidor().Texto());
    });
    p([&] {
      // The elapsed time is measured on the host's clock from here, while the label above shows
      // the server's time; the two are not mixed.
      inicio_ = Host().AhoraMs();
      Ctrl("LblTranscurrido").SetCaption(TextoTranscurrido(0));
      Ctrl("Timer1").SetInterval(1000);
    });
  };
  Activate = [this] {
    if (Ctrl("TxtContraseña").PuedeRecibirFoco()) Ctrl("TxtContraseña").SetFocus();
  };
  Ctrl("Timer1").Timer = [this] {
    // Recomputed from the start each time and not counted up, so a late or lost tick does not make
    // the clock drift.
    Ctrl("LblTranscurrido").SetCaption(TextoTranscurrido(Host().AhoraMs() - inicio_));
  };
  Ctrl("TxtContraseña").KeyDown = [this](int& tecla, int) {
    if (tecla != tecla::Enter) return;
    // Clearing the key marks Enter as used, so it is not handled a second time.
    tecla = 0;
    CmdAceptar_Click();
  };
  Ctrl("CmdAceptar").Click = [this] { CmdAceptar_Click(); };
  Ctrl("CmdSalir").Click = [this] {
    iSalir = true;
    Hide();
  };
  // Only unlocking or the end of the program takes the lock screen away.
  QueryUnload = [this](bool& cancelar, int modo) {
    // Vetoes only a window close while the terminal is still held. Bloquea's own unloads pass,
    // either through the flags or through their mode.
    if (!desbloqueado_ && !iSalir && modo == modo_descarga::Cerrado) cancelar = true;
  };
}

void FrmTPVEspera::CmdAceptar_Click() {
  // Kept as text; Bloquea turns it into a flag with TextoABooleano.
  iAceptar = "Verdadero";
  iPASS = texto_sesion::Recorta(Ctrl("TxtContraseña").Text());
  Hide();
}

bool FrmTPVEspera::Bloquea(const Formulario* pantalla) {
  pantalla_ = pantalla;
  // Reset here because Load leaves it alone, and an old "Salir del Sistema" would end the new lock
  // at once.
  iSalir = false;
  // Noted before the loop, so a screen that was not loaded to begin with is not mistaken for one
  // that closed during the lock.
  const bool cubreUnaPantalla = pantalla && pantalla->Cargado();
  for (;;) {
    // Cleared on each round, so a form that was hidden without Aceptar or Salir leaves it empty
    // and the loop shows the lock again.
    iAceptar.clear();
    Show(true);
    // The screen it covers closed while it showed (the program is ending):
    // there is nothing left to hold.
    if (iSalir || (cubreUnaPantalla && !pantalla->Cargado())) {
      // Leaving is tested before the password, so a password typed earlier plays no part once the
      // program is ending.
      Descarga(modo_descarga::Programa);
      return false;
    }
    if (!ModGlobal::TextoABooleano(iAceptar, false)) continue;
    // With no check installed nothing unlocks, and "Salir del Sistema" is the operator's way out.
    if (VerificaClave && VerificaClave(iPASS)) {
      // Set before Descarga, so that QueryUnload lets the form go.
      desbloqueado_ = true;
      Ctrl("TxtContraseña").SetText("");
      iPASS.clear();
      Descarga();
      return true;
    }
    // The form stays loaded: the wrong password stays in its box for the
    // next try, as do the lock time and the clock.
    iPASS.clear();
    Prompt().MsgBox("Contraseña Incorrecta", msg::Critical, "Aviso al Operador");
  }
}
