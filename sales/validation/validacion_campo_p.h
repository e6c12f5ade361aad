// Small helpers shared by the field validation's files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/tipo_importe.h"
#include "platform/variant.h"

class Recordset;

namespace validacion_p {

// A column of the row `rs` stands on as text, Null read as ""; a missing
// column is a run-time failure of the rule (ErrorEjecucion).
std::string Campo(Recordset& rs, const char* nombre);
// The same, "" when the row has no such column.
std::string CampoOpcional(Recordset& rs, const char* nombre);
Variant ValorOpcional(Recordset& rs, const char* nombre);
// Whether the recordset is open and stands on a row.
bool HayFila(Recordset& rs);
// `texto` as an amount / a number, the regional way (ClsUtiles).
TipoImporte Importe(std::string_view texto);
double Doble(std::string_view texto);
// The plain value of a text: the number it starts with, "." as the decimal
// point ("12abc" is 12, "abc" is 0).
double Plano(std::string_view texto);
// A number rounded half to even into 16 bits, kept inside that range.
int16_t Entero16(double valor);
// An amount written as the money rule writes it: the configured decimals, no grouping.
std::string Formatea(std::string_view importe);
// The text of an amount or a number as cells keep them (regional, no grouping).
std::string TextoImporte(TipoImporte importe);
std::string TextoNumero(double valor);
// `n` padded with zeros to `digitos` ("0000": 7 gives "0007"); a text that is
// not a whole number comes back as it was.
std::string Ceros(std::string_view texto, int digitos);
// Equal without regard to case, both trimmed.
bool Igual(std::string_view a, std::string_view b);
// One of the listed texts (trimmed, without regard to case).
bool EsUno(std::string_view valor, std::initializer_list<std::string_view> lista);

}  // namespace validacion_p
