// Small helpers shared by the voucher-printing files (not part of the API).
#pragma once

#include <string>
#include <string_view>

#include "data/db_dll.h"
#include "platform/variant.h"

namespace impresion_p {

// Blanks at both ends removed.
std::string Recorta(std::string_view s);
// A yes/no setting: its value trimmed equals "SI" without regard to case.
bool AjusteSi(std::string_view clave);
// A yes/no setting read as stored: its value, not trimmed, equals "SI"
// without regard to case ("SI " and " SI" are no).
bool AjusteSiComoEsta(std::string_view clave);
// The value of a setting, trimmed.
std::string Ajuste(std::string_view clave);
// A text literal through the quoting routine ('...' with apostrophes doubled).
inline std::string Q(std::string_view texto) { return DB_Dll::SQLValue(Variant(texto), "'"); }
// A number literal through the quoting routine ("." decimal point; 0 for a
// text that is not a number).
inline std::string N(std::string_view texto) { return DB_Dll::SQLValue(Variant(texto), "@"); }
// A whole number literal, or "" when the text is not a whole number.
std::string Entero(std::string_view texto);
// The text without the marker character 255 (either encoding).
std::string QuitaMarcas(std::string_view texto);
// A value's text, Null and Empty as "".
inline std::string T(const Variant& v) { return v.ComoTexto(); }
// Codes fitted to the four-character type column.
std::string Ajusta4(std::string_view codigo);

}  // namespace impresion_p
