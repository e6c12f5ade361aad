// The column widths file "CONSULTASLEN.QDL" of the program folder: the
// widths a look-up window gives the columns of a table, one line per table.
//
// Text file in Windows-1252, one record per line ended by CR LF, each record
// two fields in the comma-separated sequential form: the table key (the
// first word after "from" in the look-up's query) and its widths in twips,
// each followed by "|" ("1440|2880|900|"), both written in double quotes.
// Reading: a field in double quotes is taken without them (it may hold
// commas); an unquoted field ends at the next comma or the line's end,
// leading blanks skipped. A table may appear on several lines; readers apply
// them in order, so the last wins. Widths are read with "." or "," as the
// decimal separator.
//
// The file is rewritten through "CONSULTASLEN.AUX" beside it and replaced
// only once that file is complete.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class AnchosColumnas {
 public:
  struct Registro {
    std::string Tabla;
    std::string Anchos;
  };

  static constexpr const char* kArchivo = "CONSULTASLEN.QDL";
  static constexpr const char* kTemporal = "CONSULTASLEN.AUX";

  // The file's path in the program folder (the existing file whose name
  // differs only in case, when there is one).
  static std::string Ruta();
  // Every record of the file, in order; empty when it is missing.
  static std::vector<Registro> Lee(std::string_view ruta);
  // The widths of one widths text, in order; reading stops at the first
  // width without its closing "|" (a short record).
  static std::vector<double> Anchos(std::string_view anchos);
  // Rewrites the file with every record of other tables (without regard to
  // case) unchanged and in order, then `tabla` with `anchos` last. False when
  // the new file could not be written; the old file is then untouched.
  static bool Graba(std::string_view ruta, std::string_view tabla, std::string_view anchos);
  // One line of the file for a record (without the line end).
  static std::string Linea(std::string_view tabla, std::string_view anchos);
};
