// The look-up mask file "consultas.qdl" of the program folder: for each
// table or view, which columns a look-up shows and which condition it always
// adds. Read by the look-up class (a bare table name), the pattern look-ups
// and the column-list builder; written at start-up with the default records
// and, on demand, with the two cattle-lot records.
//
// File layout (shared with the suite's other programs, Windows-1252):
// records of exactly 1202 bytes, no header, nothing between records; a
// shorter remainder at the end is no record. Fields, in order, each
// left-aligned and padded with blanks (a longer value is cut):
//   Nombre      0  100  name of the mask ("ARTICULOS" ...), never used to select
//   Tabla     100  100  the table or view: the key records are found by
//   Campos    200  500  "|COL1|COL2|" columns to show
//   Filtro    700  500  a condition without WHERE, added by the pattern look-ups
//   FinDeLinea 1200  2  CR LF
// Records are only ever appended; a table with several records is served
// by the first. The file is replaced as a whole (a complete new file renamed
// over the old), so a failure never leaves a half-written record.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RegMascaraConsulta {
  static constexpr size_t kLargoRegistro = 1202;
  static constexpr size_t kLargoNombre = 100, kLargoTabla = 100, kLargoCampos = 500,
                          kLargoFiltro = 500;

  // Field values in UTF-8, as read (padding blanks included) or to write.
  std::string Nombre, Tabla, Campos, Filtro;

  // The 1202 bytes of the record (fields converted to Windows-1252, padded or cut).
  std::string Bytes() const;
  // A record from its 1202 bytes (shorter input reads as blank-padded).
  static RegMascaraConsulta DesdeBytes(std::string_view bytes);

  // `Tabla` without the characters 0 and 255 and without blanks around it:
  // what records are compared by (without regard to case).
  std::string TablaLimpia() const;
  // `Filtro` cleaned the same way.
  std::string FiltroLimpio() const;

  // Every whole record of the file at `ruta` (matched without regard to
  // case); empty when the file is missing or unreadable.
  static std::vector<RegMascaraConsulta> LeeArchivo(std::string_view ruta);
  // The first record whose table is `tabla` (trimmed, without regard to
  // case); nullopt when there is none or no file.
  static std::optional<RegMascaraConsulta> Busca(std::string_view ruta, std::string_view tabla);
  // Appends records after the last whole record of the file (created when
  // missing): the complete new file is written beside it and renamed over
  // it. False when it could not be written (the old file is then intact).
  static bool Agrega(std::string_view ruta, const std::vector<RegMascaraConsulta>& registros);

  // The default records written when the file is missing, in order.
  static std::vector<RegMascaraConsulta> PorDefecto();
};
