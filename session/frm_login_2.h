// Frm_Login_2: the log-in form of start-up ("Ingrese su Nombre y su
// Contraseña"). It takes a user name and a password as typed, remembers the
// user name in the settings file (key "UltimoLogin3" of the section named
// after the program, proposed at the next start; "Administrador" the first
// time) and hands both back; start-up checks them against the users table.
// It checks nothing itself.
//
// Shown modally; afterwards the caller reads OK (true after Aceptar) and, when
// true, Usuario and Password exactly as typed (blanks included). Cancelar, or
// closing the window, leaves OK false.
#pragma once

#include <string>

#include "platform/forms/formulario.h"

class Frm_Login_2 : public Formulario {
 public:
  Frm_Login_2();

  bool OK = false;
  bool Cancelar = false;
  std::string Usuario;
  std::string Password;

  // The acceptance (the Aceptar button and Enter in the password box): takes
  // the typed values, stores the user name and unloads the form. A settings
  // file that cannot be written does not stop it.
  void cmdAceptar2_Click();

  // The product's title shown at the top, and the program's system code.
  static constexpr const char* kTituloProducto = "Sistema de Punto de Venta";
  static constexpr const char* kCodigoSistema = "RM512QT";
};
