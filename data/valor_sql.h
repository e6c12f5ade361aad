// Values on the database side of the data layer: the texts and numbers that
// SQL statements, variables and procedure arguments hold. Unlike the
// regional forms of platform/ (decimal comma, dd/mm/yyyy), these use the
// engine's forms: a decimal point and the stored ISO date.
#pragma once

#include <string>
#include <string_view>

#include "platform/variant.h"

class ValorSql {
 public:
  // The engine's text of a value: 12, 12.5, '2024-12-25 10:30:00', the text itself;
  // Null and Empty give "".
  static std::string Texto(const Variant& v);
  // Reads a number written with a decimal point (blanks around allowed).
  static bool Numero(std::string_view texto, double& valor);
  // The value as a variable or column declared with `tipo` keeps it
  // (DECLARE @x VARCHAR(10) / INT / MONEY / DATETIME ...). A text that does not
  // fit a numeric or date type gives false (SQL Server's conversion error).
  static bool Convertir(std::string_view tipo, const Variant& v, Variant& out);
  // A table or column name between double quotes, for the engine's own statements.
  static std::string Identificador(std::string_view nombre);
  // A stored ISO text as a date, or the text unchanged when it is not one.
  static Variant DeTextoFecha(std::string_view texto);
};
