// RegMascaraConsulta: one record of the look-up mask file "CONSULTAS.QDL"
// of the program folder, which says for a table or view which columns its
// look-ups show and which condition they always add.
//
// The file is a run of records of exactly 1202 bytes, without header or
// separators, in Windows-1252: Nombre (100 bytes), Tabla (100, the key by
// which a table's record is found), Campos (500, "|COL1|COL2|"), Filtro
// (500, a condition without WHERE) and CR LF. Each field is left-aligned and
// padded with blanks, a longer value cut at the field's length. A shorter
// remainder at the end of the file is not a record. Records are only ever
// appended; the next one goes at (file length / 1202) records, over any
// partial tail.
#pragma once

#include <string>
#include <string_view>

struct RegMascaraConsulta {
  static constexpr size_t kLargoNombre = 100, kLargoTabla = 100, kLargoCampos = 500,
                          kLargoFiltro = 500, kLargoRegistro = 1202;

  std::string Nombre;
  std::string Tabla;
  std::string Campos;
  std::string Filtro;

  // The record's 1202 bytes.
  std::string Registro() const;
  // The fields of a record's bytes (UTF-8, padding kept, as the file holds
  // them); fewer than 1202 bytes read as blanks.
  static RegMascaraConsulta DesdeRegistro(std::string_view bytes);
  // Appends `r` to the file `ruta` (created when missing) at the record
  // number after its last whole record. Throws ErrorEjecucion 75 when the
  // file cannot be written.
  static void Agrega(const std::string& ruta, const RegMascaraConsulta& r);
};
