// Frm_LoginV: the sign-in form used while the program runs ("Introduzca
// contraseña"): the list of the operators of this system (TA_USUARIOS rows
// of system "RM512QT" that are not groups) and a password box.
//
// Aceptar checks the typed password, blanks included, against the chosen
// operator's stored password (session/clave_usuario.h: without regard to
// case; an earlier form by its own rule, then stored again as a salted hash;
// none stored, an empty one). A right password makes
// that operator the session's current user (gUsuarioActual) and till
// (gCaja, fitted to four characters) and unloads the form with OK true,
// Usuario the operator's name and Clave the password trimmed. A wrong one
// says "Clave Incorrecta" and keeps the form, so the operator can type it
// again at once or choose another user. Cancelar unloads with OK false and
// changes nothing.
#pragma once

#include <string>

#include "platform/forms/formulario.h"

class Frm_LoginV : public Formulario {
 public:
  Frm_LoginV();

  bool OK = false;
  bool Cancelar = false;
  std::string Usuario;
  std::string Clave;

  // Fills the list of operators (the load does it).
  void CargaUsuarios();
  // The acceptance (the Aceptar button and Enter in the password box).
  void CmdAceptar_Click();
};
