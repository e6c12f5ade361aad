// Tooltip: small notices shared by the screens. MuestraAlertasCliente tells
// the operator the active alerts kept for an account (MV_ALERTA rows with
// ACTIVO 1), one per line, in a box titled "Aviso"; nothing when there are none.
#pragma once

#include <string>
#include <string_view>

class Tooltip {
 public:
  // Throws ErrorEjecucion when the alerts cannot be read (the caller's error block).
  static void MuestraAlertasCliente(std::string_view Cuenta);
};

#include "platform/forms/formulario.h"

// frmToolTip: a small borderless tip window (label lblTip on pale yellow)
// that closes itself five seconds after it is shown. Nothing in the system
// shows it yet; a caller sets the tip's text and shows it.
class frmToolTip : public Formulario {
 public:
  frmToolTip();
  void SetTip(const std::string& texto);
};
