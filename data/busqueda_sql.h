// The WHERE comparisons the row look-ups build (DB_Dll::ExisteEnTabla and
// its family, BuscaRegistro), by data-type code: 8 text (quoted by
// DB_Dll::SQLValue), 7 a date literal the caller made, 3/5/4 the number read
// from the value, anything else the value as given.
#pragma once

#include <string>
#include <string_view>

#include "platform/variant.h"

struct FormaComparacion {
  bool recortaColumna = true;   // LTRIM(RTRIM(column)) for texts
  bool recortaValor = true;     // the searched text trimmed
  std::string_view trasTexto;   // after the text literal
  std::string_view antesFecha;  // around the date literal
  std::string_view trasFecha;
};

// "column <op> literal" for the code `tipo`.
std::string ComparacionBusqueda(std::string_view campo, std::string_view valor, const Variant& tipo,
                                const FormaComparacion& forma);
// What joins a caller's condition to the table: " " when it already holds
// " WHERE " (any case), else " WHERE ".
std::string EnlaceCondicion(std::string_view condicion);
// Whether a data-type code (a number or a number text) is one of `codigos`.
bool EsCodigoTipo(const Variant& tipo, std::initializer_list<int> codigos);
