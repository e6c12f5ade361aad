// Code tables of the articles: a description of a rubro, brand (article
// type) or unit turned into its code, the row being created with the next
// free code when the description is new.
//
// New codes have four characters: a leading character and three digits,
// taken in this order: after the highest blank-led code (" 004"), then the
// digits 1 to 9 ("1000", "1235" after "1234"), then the letters ("A001"). A
// table whose every leading character is used up is an error, not an empty
// code; so is a highest code that is no number where the next is counted
// from it (a digit or letter code, a first family level, the colour and
// size counter).
//
// Where a careless reading would go wrong: a blank description gives
// the empty code and writes nothing (no row with a blank description); a
// description or code longer than its column is refused by the database;
// every value reaches SQL through the quoting routine.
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

  // `tabla`: "v_ta_rubros", "V_TA_TipoArticulo", "v_ta_unidad",
  // "v_ta_familias", "Color", "Talle" or "Sexo" (any case); any other name
  // gives "". The description loses its apostrophes, double quotes and
  // commas (the caller's text changes). Throws ErrorEjecucion with the
  // operator's message for a table with no free code, a highest code that
  // is no number, or a failing statement.
  //
  // Families: the description is a path of levels joined by the character
  // 255 ("ÿ"), first level first; level n has codes of 2n characters, a new
  // one below its parent's code ("01", then "0101"). The result is the code
  // of the last non-blank level, found or new; blank levels are passed over;
  // on return the description holds the last level, trimmed. A level found
  // by its description on its level is taken, whatever its parent.
  // Colours and sizes: rows of TA_CONFIGURACION ("COLOR_ART_<d>" or
  // "TALLE_ART_<d>", group DATOS), numbered by a counter of their own; the
  // result is the number fitted to 25 characters, "" for a blank one.
  // Sex: the letter of Sexo(); nothing is read or written.
  std::string ElCodigo(std::string_view tabla, std::string& descripcion);

  // The separator of the levels of a family path: the character 255.
  static constexpr std::string_view kSeparadorFamilia = "\xC3\xBF";

  // Whether a code exists in the table (trimmed comparison).
  bool Existe(std::string_view tabla, std::string_view codigo);
  // The description of a code; "" when it is not there.
  std::string Descripcion(std::string_view tabla, std::string_view codigo);

  // The fixed letter of a sex description: M, F, D, I or U.
  static std::string Sexo(std::string_view descripcion);

 private:
  std::string CodigoNuevo(std::string_view tabla, const std::string& clave);
  std::string Familia(std::string_view tabla, std::string& descripcion);
  std::string ColorOTalle(const std::string& clase, std::string& descripcion);

  Connection& cnn_;
};
