// The timed message box, shown and released in one call.
#include "platform/avisos/msgboxtemporal.h"

#include "platform/avisos/frmmsgbox.h"
#include "platform/pasos.h"

void MsgBoxTemporal::MuestraMensajeTemporal(const std::string& mensaje, const std::string& titulo,
                                            int16_t espera) {
  FrmMsgBox caja;  // a fresh box each time, released on the way out
  Pasos p = Pasos::SaltandoFallos("MuestraMensajeTemporal");
  p([&] { caja.Mensaje = mensaje; });
  p([&] { caja.Titulo = titulo; });
  p([&] { caja.Espera = espera; });
  p([&] { caja.Show(true); });
}
