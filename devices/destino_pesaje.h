// DestinoPesaje: what the weighing screen needs of the voucher being typed
// (the sales screen implements it; tests give their own). Lines go in
// through the sales screen's own cell editor and field rules, so a weighed
// line passes every check a typed line passes.
#pragma once

#include <string>

class DestinoPesaje {
 public:
  virtual ~DestinoPesaje() = default;
  // Adds one line: a new last row of the articles grid, the code typed into
  // its article cell and the weight into its quantity cell, each confirmed
  // with Enter. True when the screen accepted both (it shows its own
  // messages for a refusal).
  virtual bool AgregaLineaPesada(const std::string& codigo, const std::string& peso) = 0;
  // The text of the header field bound to `campo` ("cuenta", "nombre",
  // "sucursal", "numero", "letra"); "" when the screen has none.
  virtual std::string TextoCabecera(const std::string& campo) = 0;
  // The text of the voucher-type box (its last five characters name the type).
  virtual std::string TextoTipoComprobante() = 0;
  // The current line's quantity in its package unit (the articles grid's
  // column 63), as the grid holds it.
  virtual std::string CantidadEnvaseLineaActual() = 0;
};
