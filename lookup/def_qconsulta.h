// Def_QConsulta: the common end of the look-up key (F5) of the forms whose
// fields keep, in their tag, the master table they draw codes from. Given
// the table's name it decides the columns shown, the column whose value
// comes back and a second display column (the system's vocabulary of master
// tables and their keys), composes the query and runs it through the shared
// look-up object, in the list window.
#pragma once

#include <string>
#include <string_view>

class Def_QConsulta {
 public:
  // `Tabla` (in and out: "TA_COMPROBANTES" and "V_TA_Cpte" become
  // "VT_TA_Cpte"), `Campos` (shown columns), `Devuelto` (in: a default
  // returned column; out: the chosen value, "" when nothing was chosen, or
  // the column's name when no look-up ran), `Segundo` (second display
  // column), `SinMascara` (look up also without the mask file), `Condicion`
  // (appended after the table name; code, never operator text).
  // Failures inside reach the caller as ErrorEjecucion.
  static void ConsultaTabla(std::string& Tabla, std::string& Campos, std::string& Devuelto,
                            std::string& Segundo, bool SinMascara, std::string_view Condicion = {});

  // The column rules alone: sets `Campos`, `Devuelto` and `Segundo` for the
  // table (and rewrites the voucher-type names); false when no rule matched
  // and the three were kept.
  static bool ReglaDeColumnas(std::string& Tabla, std::string& Campos, std::string& Devuelto,
                              std::string& Segundo);
  // Whether the launcher works through the mask file ("consultas.qdl" in
  // the program folder, for this program).
  static bool ModoMascara();
};
