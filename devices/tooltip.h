// Tooltip: small notices shared by the screens. MuestraAlertasCliente tells
// the operator the active alerts kept for an account (MV_ALERTA rows with
// ACTIVO 1), one per line, in a box titled "Aviso"; nothing when there are none.
#pragma once

#include <string_view>

class Tooltip {
 public:
  // Throws ErrorEjecucion when the alerts cannot be read (the caller's error block).
  static void MuestraAlertasCliente(std::string_view Cuenta);
};
