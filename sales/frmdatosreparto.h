// FrmDatosReparto: the "Datos de Entrega" dialog the save command shows
// before storing a voucher that goes out for delivery: the estimated
// delivery date, two lines of delivery place, the driver (looked up in
// MA_CHOFERES, whose name is shown beside the code) and a zone.
//
// Use: fill the boxes of "txtfields" (0 FechaEntrega, 1 Lugar1, 2 Lugar2,
// 3 Chofer, 4 ZONA), show the form modally, then read Aceptar. "&Aceptar"
// (F2) refuses a text that is no date, a driver code that MA_CHOFERES does
// not hold and, with the setting CHOFER_OBLIGATORIO_REPARTO "SI", an empty
// driver; "&Cancelar" (Escape) and
// the window's close box hide it with Aceptar false. The dialog stays loaded
// while hidden, so a cancelled one keeps what was typed.
#pragma once

#include <string>

#include "platform/forms/formulario.h"

class FrmDatosReparto : public Formulario {
 public:
  FrmDatosReparto();

  bool Aceptar = false;
  bool lHayError = false;  // the last field check refused its field

  // The box bound to `campo` ("FechaEntrega", "Lugar1", "Lugar2", "Chofer", "ZONA").
  Control& Caja(const std::string& campo);
  // Checks a box by its bound field (driver in MA_CHOFERES, date); sets lHayError.
  void CampoValida(Control& texto);
  // Look-up of the current box: a date, the zones of the customers, the drivers.
  void Consultar();
  void CmdAceptar_Click();

 private:
  int actual_ = 0;  // index of the box that last had the focus
};
