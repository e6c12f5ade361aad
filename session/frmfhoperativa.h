// FrmFhOperativa: the operating-date form ("Fecha Operativa") of start-up.
//
// The sales screen works on the session's operating date (gFechaOperativa),
// which may differ from the calendar date. The form proposes one
// (UltimaFecha: the day of the last sales voucher, the next day when that
// day is closed, the server's date when there are no sales), registers the
// proposed day in V_MV_COMANDACAB when it has no row, and accepts a date
// only when it is later than the last sales closing (setting CIERRETRAKOS)
// and its day is not closed. It warns, without refusing, when the date lies
// after a day still open (or after today when none is) and when the last
// day closing is more than 24 hours old.
//
// Start-up shows it modally: Aceptado() afterwards says whether a date was
// accepted (gFechaOperativa then holds it as "dd/mm/yyyy"); closing the form
// any other way ends the program. Dates reach SQL text only through the data
// layer's quoting, and only after they were read as dates.
#pragma once

#include <string>

#include "platform/fecha.h"
#include "platform/forms/formulario.h"

class FrmFhOperativa : public Formulario {
 public:
  FrmFhOperativa();

  // Validates one bound field (only "FHOPERATIVA" has rules): a text that is
  // not a date is refused with "La Fecha Ingresada no es válida!!!", any
  // other goes through ValidaFhOperativa. Errors go to the data layer's error
  // report under "CAMPO_VALIDA".
  void CampoValida(Control& control);
  // The operating-date rules on the text of the field bound to
  // "FhOperativa"; sets Error() when the date is refused.
  void ValidaFhOperativa();
  // The proposed date (see the top); registers its day when it has no row.
  Fecha UltimaFecha();
  // The acceptance (CmdSearch).
  void CmdSearch_Click();

  bool Error() const { return error_; }
  bool Aceptado() const { return aceptado_; }

  // A text the form takes as a date: a day, month and year (a time alone is
  // not a date). nullopt otherwise.
  static std::optional<Fecha> LeeFecha(std::string_view texto);

 private:
  // The text of the date box (the field bound to "FhOperativa").
  Control& CajaFecha();

  bool error_ = false;
  bool aceptado_ = false;
};
