// Code tables of the articles: a description of a rubro, brand (article
// type) or unit turned into its code, the row being created with the next
// free code when the description is new.
//
// New codes have four characters: a leading character and three digits,
// taken in this order: after the highest blank-led code (" 004"), then the
// digits 1 to 9 ("1000", "1235" after "1234"), then the letters ("A001"). A
// table whose every leading character is used up is an error, not an empty
// code.
//
// Sound behaviour where the original went wrong: a blank description gives
// the empty code and writes nothing (no row with a blank description); a
// description longer than the table's column is refused with a message
// instead of being cut; every value reaches SQL through the quoting routine.
// Statements run on the connection given, so a caller holding a transaction
// gets the new rows inside it.
#pragma once

#include <string>
#include <string_view>

class Connection;

class CodigosArticulo {
 public:
  static constexpr size_t kLargoDescripcion = 50;

  explicit CodigosArticulo(Connection& cnn) : cnn_(cnn) {}

  // `tabla`: "v_ta_rubros", "V_TA_TipoArticulo" or "v_ta_unidad" (any
  // case); any other name gives "". The description loses its apostrophes,
  // double quotes and commas (the caller's text changes). Throws
  // ErrorEjecucion with the operator's message for a description too long,
  // a table with no free code, or a failing statement.
  std::string ElCodigo(std::string_view tabla, std::string& descripcion);

  // Whether a code exists in the table (trimmed comparison).
  bool Existe(std::string_view tabla, std::string_view codigo);
  // The description of a code; "" when it is not there.
  std::string Descripcion(std::string_view tabla, std::string_view codigo);

  // The fixed letter of a sex description: M, F, D, I or U.
  static std::string Sexo(std::string_view descripcion);

 private:
  std::string CodigoNuevo(std::string_view tabla, const std::string& clave);

  Connection& cnn_;
};
