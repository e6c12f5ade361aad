// The log-in form of start-up; see frm_login_2.h.
#include "session/frm_login_2.h"

#include "platform/cls_controles.h"
#include "platform/cls_ini.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "platform/rutas.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"

namespace {

// Builds the start-up log-in form and wires its events. Load resets the result flags and proposes
// the last user name; Enter moves from the name box to the password box, and there it accepts, as
// the Aceptar button does. Both routes meet in cmdAceptar2_Click, which copies the typed values
// into the public fields and then unloads the form, so the caller reads those fields and not the
// controls.
constexpr long kAmarilloPalido = 0x00C0FFFF;

}  // namespace

Frm_Login_2::Frm_Login_2() : Formulario("Frm_Login_2") {
  SetCaption("Ingrese su Nombre y su Contraseña");
  SetBorderStyle(3);
  SetShowInTaskbar(false);
  Move(0, 0, 9690, 3885);

  Agrega(TipoControl::Image, "Image3", 120, 120, 1800, 1200);
  Agrega(TipoControl::Label, "Label2", 2040, 120, 7400, 420)
      .SetCaption(kTituloProducto)
      .SetFontBold(true)
      .SetFontSize(14)
      .SetAlignment(2);
  Agrega(TipoControl::Label, "Label1", 2040, 560, 7400, 300)
      .SetCaption("Terminal punto de venta")
      .SetFontBold(true)
      .SetAlignment(2);
  Agrega(TipoControl::Label, "LblVersion", 2040, 880, 7400, 255)
      .SetCaption("Version: ")
      .SetAlignment(2);
  Agrega(TipoControl::Label, "Line1", 2040, 1180, 7400, 15).SetBackColor(color::Negro);
  Agrega(TipoControl::Label, "Label5", 2040, 1240, 7400, 255).SetAlignment(2);
  Agrega(TipoControl::Label, "Label3", 2040, 1660, 1500, 255)
      .SetCaption("Usuario")
      .SetFontBold(true);
  Agrega(TipoControl::TextBox, "txtUsuario", 3600, 1620, 3000, 315);
  Agrega(TipoControl::Label, "Label4", 2040, 2080, 1500, 255)
      .SetCaption("Contraseña")
      .SetFontBold(true);
  Agrega(TipoControl::TextBox, "txtContrasenia2", 3600, 2040, 3000, 315).SetPasswordChar("*");
  Agrega(TipoControl::CommandButton, "cmdAceptar2", 6900, 1600, 1500, 375).SetCaption("&Aceptar");
  Agrega(TipoControl::CommandButton, "CmdCancelar2", 6900, 2020, 1500, 375).SetCaption("&Cancelar");
  Agrega(TipoControl::Label, "Label7", 2040, 2520, 7400, 480)
      .SetCaption(
          "Recuerde que el sistema deiferencia el uso de minisculas y mayusculas para la "
          "contraseña");
  Agrega(TipoControl::Label, "Label6", 0, 3180, 9690, 300)
      .SetCaption("Ante cualquier consulta comuniquese con su proveedor de sistemas")
      .SetBackColor(kAmarilloPalido)
      .SetAlignment(2);

  // The flags are cleared ahead of the steps that may fail. A window closed without either button
  // leaves both false, so OK, not Cancelar, tells the caller whether to go on.
  Load = [this] {
    OK = false;
    Cancelar = false;
    // Each call of p is a step of its own whose failure is skipped: a missing icon or an
    // unreadable setting does not keep the form from opening.
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
    p([&] { Centra(); });
    p([&] {
      Ctrl("txtUsuario")
          .SetText(gIni().LeeValor(ModGlobal::kArchivoIni, NombrePrograma(), "UltimoLogin3",
                                   "Administrador"));
    });
    p([&] {
      Ctrl("LblVersion").SetCaption("Version: " + ModGlobalFormularios::VersionPrograma());
    });
    p([&] {
      // Run under the name "RM512QT", in any case, the program shows this subtitle in place of the
      // one the constructor set.
      if (IgualesSinCaso(NombrePrograma(), kCodigoSistema)) {
        Ctrl("Label2").SetCaption(kTituloProducto);
        Ctrl("Label1").SetCaption("Sistemas de Administracion Empresaria");
      }
    });
    p([&] { Ctrl("Label5").SetCaption("Sistema de gestión comercial para comercios minoristas"); });
    p([&] { SetBackColor(color::Blanco); });
  };
  Activate = [this] {
    // The user name is proposed; the operator types the password.
    if (Ctrl("txtContrasenia2").PuedeRecibirFoco()) Ctrl("txtContrasenia2").SetFocus();
  };

  // A proposed name is replaced by what the operator types.
  Ctrl("txtUsuario").GotFocus = [this] { gControles().SeleccionaTexto(Ctrl("txtUsuario")); };
  Ctrl("txtUsuario").KeyDown = [this](int& tecla, int) {
    if (tecla != tecla::Enter) return;
    // The key arrives by reference; setting it to zero marks the Enter as used before the focus
    // moves on.
    tecla = 0;
    Ctrl("txtContrasenia2").SetFocus();
  };
  Ctrl("txtContrasenia2").KeyDown = [this](int& tecla, int) {
    if (tecla != tecla::Enter) return;
    tecla = 0;
    cmdAceptar2_Click();
  };
  Ctrl("cmdAceptar2").Click = [this] { cmdAceptar2_Click(); };
  Ctrl("CmdCancelar2").Click = [this] {
    Cancelar = true;
    OK = false;
    Descarga();
  };
}

// Takes the values, stores the name and unloads in three separate steps, so a failed store still
// reaches the unload. The name is stored before anybody has checked it: a mistyped one is proposed
// at the next start too.
void Frm_Login_2::cmdAceptar2_Click() {
  Pasos p = Pasos::SaltandoFallos("cmdAceptar2_Click");
  p([&] {
    Usuario = Ctrl("txtUsuario").Text();
    OK = true;
    Cancelar = false;
    Password = Ctrl("txtContrasenia2").Text();
  });
  p([&] {
    gIni().GrabaValor(ModGlobal::kArchivoIni, NombrePrograma(), "UltimoLogin3",
                      Ctrl("txtUsuario").Text());
  });
  p([&] { Descarga(); });
}
