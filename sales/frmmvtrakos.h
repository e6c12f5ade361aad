// FrmMvTrakos: the sales screen, the program's main window. Start-up shows
// it, not modal, once the session is ready; the program runs while it is
// open, and closing it ends the program.
//
// This is the screen's frame, on which the voucher header, grids and
// commands are built: its status bar, the operator's rights, the commands
// that reach the session (change of user, point of sale on hold, close), its
// closing and its restart. What it holds:
//
//   sbStatusBar            main status bar, panels "VERSION", "SERVER",
//                          "BASEDEDATOS", "USUARIO", "CAJA", "MENSAJE"
//                          (ModGlobalFormularios::ActualizaBarraEstado)
//   MnuOperaciones         the "&Operaciones" menu as a bar of entries keyed by
//                          the menu items' names: "MnuComprobante4" ("Punto de
//                          Venta en Espera", Ctrl+W), "MnuComprobante6" ("Abrir
//                          Cajon", Ctrl+J), "Mnu_CerrarSesion" ("Cerrar
//                          Sesion", Ctrl+O), "MnuSalir" ("&Salir")
//   TbarImp                print toolbar; its button 4 (key "CambiarUsuario")
//                          is "Cambiar usuario"
//   Image1(8), (11), (13)  side buttons: on hold, cash drawer, close
//   FrmEnc, txtfields      header frame; the boxes bound to "IDLISTA" (21),
//                          "PorcRecargo" (24) and "IDDEPOSITO" (25)
//
// Commands go through Comando (the words "CERRAR" ...) and the public
// members below; a command a later part of the screen has not wired yet
// (the cash drawer) does nothing.
//
// Closing (Unload, also run by the close command): open transactions are
// committed, the control values saved (".PRM" file), then, unless the
// screen was opened on a stored voucher, the session ends
// (ModGlobal::FinalizaSistema writes the leaving time into the access log)
// and the program ends through the exit installed with FijaSalidaPrograma.
// A failing step goes to the data layer's error report as "Form_Unload":
// retry or ignore it; any other answer skips the rest of the closing, and
// the program still ends, since no window is left to keep it running.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/forms/formulario.h"

class Frm_LoginV;
class FrmTPVEspera;
class FrmInputContrasenia;

class FrmMvTrakos : public Formulario {
 public:
  FrmMvTrakos();
  ~FrmMvTrakos() override;

  // ---- Rights of the signed-in operator (DatosUsuario).
  bool PuedeModificarPrecio = false;
  bool PuedeCantidadNegativa = false;
  bool PuedeDescontar = false;
  bool PuedeRecargar = false;
  bool PuedeModificarLista = false;

  // ---- Life of the screen.
  bool PrimeraActivacion = true;     // until the first activation
  bool CpteDesdeParametros = false;  // opened on a stored voucher of the command line
  bool ReinicioAutomatico = false;   // closing for a restart
  bool pAceptar = false, pCancelar = false;
  bool iIngresarContra = false;  // a password prompt waits for a scanned code

  // Applies the rights of gUsuarioActual (TA_USUARIOS row): line rights,
  // cash drawer, till (gCaja), deposit, surcharge and price-list boxes, and
  // the tool tip of "Cambiar usuario" ("Usuario: " + name, or with
  // "(Inexistente)" and the button disabled when the user has no row).
  // Every failing step is skipped.
  void DatosUsuario();
  // Whether `usuario` may change the price list (ModificaListaPrecios true).
  static bool UsuarioModificaListaPrecios(std::string_view usuario);

  // Change of user: Frm_LoginV; the current session's leaving time; the
  // session again as the chosen operator (the program ends when it cannot
  // be made); the status bar refilled and the rights applied.
  void CambiaUsuario();
  // Point of sale on hold: the lock screen until the operator's password is
  // typed; "Salir del Sistema" closes the screen (and the program).
  void PuntoDeVentaEnEspera();
  // The screen's commands by word: "CERRAR" closes the screen. Other words
  // belong to parts of the screen built on this frame; unknown words do
  // nothing. Returns whether the word was handled.
  bool Comando(std::string_view palabra);
  // Starts a new copy of the program with gParametrosConexion and
  // " ;@PREVIAINSTANCIA" (the password through its environment), after
  // committing the open transactions. Every failing step is skipped.
  void Autollamada();

  // The dialogs of the screen, one instance each for the run.
  Frm_LoginV& LoginV();
  FrmTPVEspera& Espera();
  FrmInputContrasenia& InputContrasenia();

  // Extensions for the parts of the screen built on this frame: run by
  // Unload after the form values are saved (release of the totals object)
  // and, on the ordinary way out without a restart, before the session ends
  // (card issuers' upload). Errors they throw go to the "Form_Unload" report.
  std::function<void()> AlLiberar;
  std::function<void()> AlSalir;

  // How the program ends once the screen closed (the program installs its
  // event loop's exit; default: nothing more happens).
  static void FijaSalidaPrograma(std::function<void()> salida);

 private:
  void ConstruyeControles();
  void FormUnload(bool& cancelar);

  std::unique_ptr<Frm_LoginV> login_;
  std::unique_ptr<FrmTPVEspera> espera_;
  std::unique_ptr<FrmInputContrasenia> contrasenia_;
};
