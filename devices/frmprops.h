// frmProps ("Propiedades de CommPort"): the settings of this computer's
// serial scale and the weighing limits of the business. Shown modally with
// no arguments by the sales screen's "Configuracion Balanza", by "Leer
// Balanza" while the scale is not set up, and by the weighing screen when
// its port cannot be opened.
//
// Two stores: the port, reading and label options go to the scale settings
// store (devices/ajustes_balanza.h) for any operator; the tolerance limits
// (TA_CONFIGURACION "TxtTol_DifKG", "DifKG_FAM n", "DifKG n", group "DATOS")
// and the basket and polling seconds are saved only when the data layer says
// the connection's user is an administrator (DB_Dll::gEsAdmin at the moment
// of Aceptar), never on what the form itself was told.
//
// Line settings the serial port cannot take (a speed the system has no
// constant for, 1.5 stop bits) are refused at Aceptar with the port's own
// message, and the form stays open so the operator can choose again.
//
// Keys (the form sees them first): Esc cancels, F2 accepts, F5 looks up the
// family of the current limit box. A stored port that is a device path
// (a pseudo-terminal, "/dev/ttyUSB0") stays in the editable port list.
#pragma once

#include <string>

#include "platform/forms/formulario.h"
#include "session/contexto.h"

class frmProps : public Formulario {
 public:
  frmProps(const Contexto& ctx, const Servicios& srv);

  // Fills the port lists and shows the stored port settings.
  void LoadPropertySettings();
  // Saves the administrator's part (basket, seconds, limits).
  void GrabaBalanza();
  // Validates one limit box; sets ErrorValidacion.
  void CampoValida(Control& caja);
  // Aceptar and Cancelar.
  void CmdOK_Click();
  void CmdCancel_Click();
  // The family look-up of the current limit box.
  void CmdConsultar_Click();

  bool ErrorValidacion = false;
  int16_t iFlow = 0;
  bool iTempEcho = false;

  // The limit box by its bound field ("FAM1".."FAM6", "Tol_DifKG1".."Tol_DifKG6").
  Control& CajaLimite(const std::string& campo) const;

 private:
  void Construye();
  void ConstruyePuerto();
  void ConstruyeLimites();
  void Abre();
  std::string SettingsElegidos() const;
  Prompter& Operador() const;

  const Contexto& ctx_;
  const Servicios& srv_;
  Control* actual_ = nullptr;  // the limit box the look-up works on
};
