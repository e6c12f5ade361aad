// The sign-in form used while the program runs; see frm_loginv.h.
#include "session/frm_loginv.h"

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/pasos.h"
#include "platform/prompter.h"
#include "session/clave_usuario.h"
#include "session/globales.h"
#include "session/mod_global_formularios.h"
#include "session/texto_sesion_p.h"

using texto_sesion::Recorta;

// Lets an operator sign in while the program runs, by picking a name and typing a password. Load
// fills the list through CargaUsuarios; Aceptar, or Enter in the password box, runs
// CmdAceptar_Click, which reads the chosen operator's row again and has ClaveUsuario compare the
// passwords. Only a successful check changes the session globals and unloads the form with OK
// true. Load clears OK first, so the result must be read after the form has been shown.
Frm_LoginV::Frm_LoginV() : Formulario("Frm_LoginV") {
  SetCaption("Introduzca contraseña");
  SetBorderStyle(1);
  SetControlBox(false);
  Move(0, 0, 5370, 4020);

  Agrega(TipoControl::Frame, "Frame1", 120, 60, 5100, 2520);
  Agrega(TipoControl::Image, "Image1", 120, 240, 480, 480).SetContainer("Frame1");
  Agrega(TipoControl::Label, "Label1", 720, 300, 4200, 255)
      .SetCaption("Usuarios del Sistema")
      .SetFontBold(true)
      .SetAlignment(2)
      .SetContainer("Frame1");
  Agrega(TipoControl::ListBox, "LstUsuarios", 720, 660, 4200, 1740).SetContainer("Frame1");
  Agrega(TipoControl::Frame, "Frame2", 120, 2640, 5100, 1200);
  Agrega(TipoControl::Label, "Label2", 120, 240, 1200, 255)
      .SetCaption("Contraseña")
      .SetContainer("Frame2");
  Agrega(TipoControl::TextBox, "txtContrasenia", 1320, 200, 3600, 315)
      .SetPasswordChar("*")
      .SetContainer("Frame2");
  Agrega(TipoControl::CommandButton, "CmdAceptar", 1320, 660, 1500, 375)
      .SetCaption("&Aceptar")
      .SetContainer("Frame2");
  Agrega(TipoControl::CommandButton, "CmdCancelar", 3420, 660, 1500, 375)
      .SetCaption("Cancelar")
      .SetContainer("Frame2");

  Load = [this] {
    OK = false;
    Pasos p = Pasos::SaltandoFallos("Form_Load");
    p([&] { ModGlobalFormularios::AplicaIconoYEstilo(*this); });
    p([&] { Centra(); });
    p([&] { CargaUsuarios(); });
    p([&] { Ctrl("txtContrasenia").SetText(""); });
  };
  Activate = [this] {
    if (Ctrl("txtContrasenia").PuedeRecibirFoco()) Ctrl("txtContrasenia").SetFocus();
  };
  Ctrl("txtContrasenia").KeyDown = [this](int& tecla, int) {
    if (tecla != tecla::Enter) return;
    tecla = 0;
    CmdAceptar_Click();
  };
  Ctrl("CmdAceptar").Click = [this] { CmdAceptar_Click(); };
  Ctrl("CmdCancelar").Click = [this] {
    Cancelar = true;
    OK = false;
    Descarga();
  };
}

void Frm_LoginV::CargaUsuarios() {
  Control& lista = Ctrl("LstUsuarios");
  lista.Clear();
  DB_Dll& db = gDB();
  Recordset rs;
  db.AbrirRecordset(
      "SELECT * FROM TA_USUARIOS WHERE SISTEMA = 'RM512QT' AND ESGRUPO = 0 ORDER BY NOMBRE", rs,
      nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  // The state is tested before Eof because a query that failed may leave the recordset closed; the
  // list then stays empty.
  if (rs.State() != ad::StateClosed) {
    for (; !rs.Eof(); rs.MoveNext()) lista.AddItem(gUtil().NuloATexto(rs("Nombre").Value()));
  }
  db.CierraRecordset(rs);
  // Preselecting the first operator lets Aceptar work without a click in the list. With no
  // operators nothing is selected, and CmdAceptar_Click stops at its first test.
  if (lista.ListCount() > 0) lista.SetListIndex(0);
}

void Frm_LoginV::CmdAceptar_Click() {
  const std::string elegido = Recorta(Ctrl("LstUsuarios").Text());
  if (elegido.empty()) {
    Prompt().MsgBox("No ha seleccionado un Usuario", msg::Critical, "Contraseñas");
    return;
  }
  DB_Dll& db = gDB();
  Recordset rs;
  db.AbrirRecordset("SELECT * FROM TA_USUARIOS WHERE NOMBRE = " + DB_Dll::SQLValue(elegido) +
                        " AND SISTEMA = 'RM512QT'",
                    rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly);
  bool hallado = false;
  std::string nombre, guardada, caja;
  if (rs.State() != ad::StateClosed && !rs.Eof()) {
    Pasos p = Pasos::SaltandoFallos("CmdAceptar_Click");
    // hallado takes the outcome of the step, so a row whose fields cannot be read counts as not
    // found and ends in the same refusal as a wrong password.
    hallado = p([&] {
      nombre = Recorta(gUtil().NuloATexto(rs("Nombre").Value()));
      guardada = gUtil().NuloATexto(rs("Password").Value());
      caja = gUtil().NuloATexto(rs("IDCAJA").Value());
    });
  }
  // The fields were copied into strings so that the recordset can be closed before Comprueba works
  // on the same connection, where it may store the password again.
  db.CierraRecordset(rs);
  // The password as typed, blanks included.
  bool ok = false;
  if (hallado)
    Pasos::SaltandoFallos("CmdAceptar_Click")([&] {
      // An error inside the check leaves ok false, so a check that fails to run refuses the
      // sign-in.
      ok = ClaveUsuario::Comprueba(db, nombre, Ctrl("txtContrasenia").Text(), guardada,
                                   "CmdAceptar_Click");
    });
  if (!ok) {
    OK = false;
    Prompt().MsgBox("Clave Incorrecta", msg::Information, "Atención");
    return;
  }
  // From here on the sign-in is accepted. The globals are set before the form unloads, so the
  // caller finds operator and till already changed.
  Usuario = nombre;
  OK = true;
  Cancelar = false;
  gUsuarioActual = Recorta(Usuario);
  gCaja = gUtil().CompletaCodigo(Recorta(caja), 4);
  Clave = Recorta(Ctrl("txtContrasenia").Text());
  // Clave has its trimmed copy by now, so the box can be emptied before the unload.
  Ctrl("txtContrasenia").SetText("");
  Descarga();
}
