// ModConciliaciones: the bank-reconciliation guard. Once a reconciliation of
// an account over a period of days is finalised (a row of the view
// VT_CUENTAS_CONC), no accounting-entry line (MV_ASIENTOS) of that account
// dated inside that period may be added, changed or removed.
//
// The guard reads the statement list a caller is about to run, before the
// caller's batch begins: every insert into MV_ASIENTOS (and into tables whose
// name begins with it, such as MV_ASIENTOSCCOSTO) is read for its CUENTA,
// FECHA, IMPORTE and [DEBE-HABER] values, and every "DELETE [FROM]
// MV_ASIENTOS <condition>" for the stored rows its condition selects. An
// element of the list may hold several statements. Statements are read with
// the data layer's SQL scanner, so quoted values keep their commas and the
// columns are found wherever they stand in the column list.
//
// A refusal tells the operator which account and which reconciliation stand
// in the way ("Aviso al Usuario") and answers false. A run-time error goes to
// the utility library's error box (no routine name): retry repeats the step,
// ignore goes on; but a guard that could not finish every check answers
// false, so a save never goes through unchecked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fecha.h"

// A new entry line given as data: its account and its day.
struct LineaConciliacion {
  std::string Cuenta;
  Fecha Dia;
};

class ModConciliaciones {
 public:
  // The guard over new entry lines given as data (the voucher save keeps its
  // rows so): false, after the same notice as `ValidaConciliacionFinalizada`
  // ("Aviso al Usuario") and with `Aviso` empty, when a line's account and
  // day fall in a finalised reconciliation; a look-up that fails refuses
  // too, nothing shown, with its error in `Aviso`. True, with `Aviso`
  // empty, otherwise.
  static bool ValidaLineasNuevas(const std::vector<LineaConciliacion>& Lineas, std::string& Aviso);

  // Checks `Sentencias` (one or more statements per element; never changed).
  //   EsAlta true: insert mode, the new lines are looked up (the voucher save);
  //   EsAlta false, EsModificacion true: modification mode, a removed line
  //     inside a finalised reconciliation must be put back unchanged by an
  //     insert of the list (every insert on its account must match it), and a
  //     new line on an account no removed line carries is looked up;
  //   both false: deletion mode, the removed lines are looked up.
  // True when nothing stands in the way.
  static bool ValidaConciliacionFinalizada(const std::vector<std::string>& Sentencias, bool EsAlta,
                                           bool EsModificacion);

  // The 1-based position of `Nombre` among the elements of `Lista` separated
  // by `Separador` (elements trimmed, compared without regard to case); 0
  // when no element equals it or the list is empty.
  static int32_t PosicionEnLista(std::string_view Lista, std::string_view Nombre,
                                 std::string_view Separador);
};
