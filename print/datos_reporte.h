// The rows of a report: the query a definition's data section describes,
// restricted by the run's record selection and ordered by its sort fields,
// read through the program's connection.
//
// The query is built only from names the definition declares (each checked
// and put between brackets) and literals written by DB_Dll::SQLValue; a
// selection or sort field naming a table the definition does not read is
// refused with a message that names both.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/variant.h"
#include "print/definicion_reporte.h"
#include "print/formula_reporte.h"

class Connection;

class DatosReporte {
 public:
  // Reads the rows. `orden`: the run's sort fields, before the definition's;
  // `enlace`: extra equalities on columns of the main table (a sub-report's
  // link to its parent's row). Throws ErrorEjecucion on any failure.
  static DatosReporte Lee(const DefinicionReporte& definicion, const FormulaReporte& seleccion,
                          const std::vector<OrdenDefinicion>& orden, Connection& conexion,
                          const std::map<std::string, std::string>& formulas,
                          const std::vector<std::pair<std::string, Variant>>& enlace = {});
  // The SELECT Lee runs (for messages and tests).
  static std::string Sentencia(const DefinicionReporte& definicion, const FormulaReporte& seleccion,
                               const std::vector<OrdenDefinicion>& orden, Connection& conexion,
                               const std::map<std::string, std::string>& formulas,
                               const std::vector<std::pair<std::string, Variant>>& enlace = {});

  size_t Filas() const { return filas_.size(); }
  // The value of {tabla.columna} in row `fila` (names in any case); Empty
  // when the definition does not read that column.
  Variant Valor(size_t fila, const FormulaReporte::Columna& columna) const;
  bool TieneColumna(const FormulaReporte::Columna& columna) const;

 private:
  std::shared_ptr<std::map<std::string, size_t>> indices_;  // "TABLA.COLUMNA" upper case
  std::vector<std::vector<Variant>> filas_;
};
