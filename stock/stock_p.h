// Helpers shared by the files of the stock folder (private to stock/): the
// main connection and its error box, settings, code fitting, quoting and the
// reading of numbers from grid cells and recordset fields.
#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/pasos.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"

namespace stock_p {

// The main data-layer instance.
DB_Dll& Db();
// The reporter of routines that report through the data layer's error box.
Reportador ReportaDatos();
// A setting trimmed: a missing key gives "".
std::string Cfg(std::string_view clave);
// A yes setting: "SI" without regard to case, blanks around it ignored.
bool CfgSi(std::string_view clave);
// Texts equal without regard to case.
bool Iguales(std::string_view a, std::string_view b);
// A type code in a fixed list: whole texts compared without regard to case,
// so a code with trailing blanks is in none.
template <size_t N>
bool EnLista(std::string_view tc, const std::array<std::string_view, N>& lista) {
  return std::any_of(lista.begin(), lista.end(),
                     [&](std::string_view c) { return Iguales(tc, c); });
}
// A code fitted to `ancho` (ClsUtiles::CompletaCodigo), trimmed first.
std::string Ajusta(std::string_view codigo, int ancho);
// The SQL literal of a text (DB_Dll::SQLValue with "'": apostrophes doubled).
std::string Q(std::string_view texto);
// A number literal ("@"): plain digits, "." as the decimal point.
std::string N(double valor);
std::string N(TipoImporte valor);
// The text of a field's value, "" for Null; the same trimmed.
std::string Texto(const Variant& v);
std::string TextoRecortado(const Variant& v);
// The number a field holds (0 for Null or a text that is no number; a
// yes/no field -1 or 0).
double NumeroDe(const Variant& v);
// Runs `sql` read-only into `rs` on the main connection; true when a row
// came back. Failures throw to the caller's error block.
bool Abre(Recordset& rs, const std::string& sql);
// The text without every character 0, 255 (the marker, as the list cells
// hold it) and line feed, trimmed.
std::string LimpiaCadenaFija(std::string_view texto);

}  // namespace stock_p
