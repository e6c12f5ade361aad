// FilaDatos: one row read from the database, its columns found by name
// without regard to case, as a recordset's Fields are; and LectorFilas, the
// one way the voucher arithmetic reads a row: it runs a statement written in
// the system's SQL Server text and gives back its first row, or nothing when
// the statement returns no row.
//
// A column that the row does not have raises ErrorEjecucion 3265, and reading
// a column of a missing row raises 3021, as a recordset does;
// the routines' error blocks report both.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/variant.h"

class FilaDatos {
 public:
  FilaDatos() = default;
  FilaDatos(std::initializer_list<std::pair<std::string, Variant>> columnas);

  // Adds or replaces a column.
  FilaDatos& Pon(const std::string& nombre, Variant valor);
  // Adds a column known not to be there yet (the columns of one result).
  FilaDatos& Agrega(std::string nombre, Variant valor) {
    columnas_.emplace_back(std::move(nombre), std::move(valor));
    return *this;
  }
  bool Tiene(std::string_view nombre) const;
  // The column's value; ErrorEjecucion 3265 when the row has no such column.
  const Variant& operator[](std::string_view nombre) const;
  const std::vector<std::pair<std::string, Variant>>& Columnas() const { return columnas_; }

 private:
  const Variant* Busca(std::string_view nombre) const;
  std::vector<std::pair<std::string, Variant>> columnas_;
};

using LectorFilas = std::function<std::optional<FilaDatos>(const std::string& sentencia)>;

// The value of a column of a row that may be missing: ErrorEjecucion 3021
// ("no current record") when there is no row.
const Variant& CampoDe(const std::optional<FilaDatos>& fila, std::string_view nombre);
