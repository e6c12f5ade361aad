// MsgBoxTemporal: shows a timed message box (FrmMsgBox) and waits until it
// is over. Never reports an error to its caller.
#pragma once

#include <cstdint>
#include <string>

class MsgBoxTemporal {
 public:
  // Message, title and seconds (0 or less: until the operator presses Aceptar).
  static void MuestraMensajeTemporal(const std::string& mensaje, const std::string& titulo,
                                     int16_t espera);
};
