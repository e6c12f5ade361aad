// ClsCCosto: the cost-centre split of the entry lines of a voucher being
// saved. From the entry lines the save wrote it picks those whose account
// carries cost centres (rows of MA_CUENTASCCOSTO, or a distribution table
// named in MA_CUENTAS.CC_DIST); for each, a new DistribucionCCosto loads the
// account's split, the dialog is shown when the split asks for confirmation
// (or does not add up), and the rows become INSERT statements of
// MV_ASIENTOSCCOSTO, collected into one script that the save runs in the
// voucher's own transaction. An operator's cancel at any line gives exactly
// "CANCELADO": nothing of the earlier lines is kept and the save stores
// nothing.
//
// The save hands the entry lines as values (HayCuentasCC with LineaCCosto
// records); callers that only have statement texts use the overload that
// reads the column and value lists of each INSERT into MV_ASIENTOS (quoted
// values may hold commas; a column may stand last in its list).
//
// Script layout: each line's rows are preceded by CR LF; within a line the
// last grid row comes first. The entry number and the sequence may be the
// placeholders "@@@@9999" and "@@@@8888" of a script written before they
// were known; ActualizaHayCuentasCC2 fills them in. The row counter
// (a session counter) belongs to one call of SCriptCCosto: 0
// when rows are counted, -1 when not, 0 outside a call.
//
// No operation reports errors itself: a failing read throws ErrorEjecucion
// to the caller (the save's error handling).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tipo_importe.h"
#include "session/contexto.h"
#include "stock/distribucion_ccosto.h"

// One entry line that carries cost centres (or, after LeeCCosto, one stored
// cost-centre row).
struct LineaCCosto {
  std::string Cuenta;
  std::string CCosto;    // 4 characters (LeeCCosto only)
  float Porcentaje = 0;  // LeeCCosto only
  TipoImporte Importe;   // the entry line's amount (the stored row's for LeeCCosto)
  std::string Periodo, NumeroAsiento, DebeHaber, TipoReg, Moneda;
  std::string Fecha;  // the entry line's date as written ("dd/mm/yyyy")
  std::string TC, Sucursal, Numero, Letra;
  std::string Secuencia;  // within the entry, or "@@@@8888"
};

// What the split asks of the dialog: show the distribution modally; true
// when the operator accepted it (its rows may have been edited), false when
// he cancelled.
class ConfirmacionCCosto {
 public:
  virtual ~ConfirmacionCCosto() = default;
  virtual bool Confirma(DistribucionCCosto& distribucion) = 0;
};

class ClsCCosto {
 public:
  // `dialogo` (not owned) is asked for every line that needs confirmation;
  // without one, such a line counts as cancelled.
  ClsCCosto(const Contexto& ctx, ConfirmacionCCosto* dialogo);

  // The lines of the last finding call.
  const std::vector<LineaCCosto>& Lineas() const { return lineas_; }

  // Keeps the given entry lines whose account carries cost centres; true
  // when one does.
  bool HayCuentasCC(const std::vector<LineaCCosto>& LineasAsiento);
  // The same from the statement texts of a save (inserts into MV_ASIENTOS
  // whose first value is a quoted text; others are passed over).
  bool HayCuentasCC(const std::vector<std::string>& ListaDeSentencias);
  // The script of every kept line, or exactly "CANCELADO".
  std::string SCriptCCosto(bool NumerarSecuencia, const std::string& CCostoActual);
  // The rows kept by LeeCCosto, numbered by their position, the last first.
  std::string SCriptCCosto2() const;
  // Fills the placeholders of `sTmp` with `Asiento` and the row counter.
  std::string ActualizaHayCuentasCC2(std::string& sTmp, const std::string& Asiento) const;
  // One entry line as fields each closed by "|": account, amount, side,
  // currency, date, type, point of sale, number, letter. The fields read are
  // cut off `LineaVariables`. True when the account carries cost centres.
  bool HayCuentasCC2(std::string& LineaVariables, const std::string& CCostoActual);
  // The stored rows of one entry line (under a new entry number or period
  // when given), as a script; Lineas() holds them afterwards.
  std::string LeeCCosto(const std::string& Periodo, const std::string& Mes,
                        const std::string& Asiento, const std::string& Cuenta,
                        const std::string& Secuencia, const std::string& TipoReg,
                        const std::string& TC, const std::string& Suc, const std::string& Nro,
                        const std::string& Letra, const std::string& NewNroAsiento,
                        const std::string& NewPeriodo, bool BuscaSinSecuencia);

  // The position (from 1) of `nombre` in a list cut at `separador`, its
  // elements trimmed and compared without regard to case; 0 when absent.
  static int PosicionEnLista(const std::string& lista, const std::string& nombre,
                             const std::string& separador);

 private:
  bool LlevaCentros(const std::string& cuenta) const;

  const Contexto& ctx_;
  ConfirmacionCCosto* dialogo_;
  std::vector<LineaCCosto> lineas_;
  int16_t contador_ = 0;
};
