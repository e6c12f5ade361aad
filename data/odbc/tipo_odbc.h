// Result columns described by ODBC turned into what ADO's Field reports.
//
// SQL Server's type names say more than the ODBC type codes (money and
// decimal(19,4) share SQL_DECIMAL; the SQLite driver reports a money column
// as SQL_VARCHAR), so a column whose type name is one of SQL Server's is
// read by its name, with the size, precision and scale ODBC gives; any other
// column by its ODBC type code. Both end in the data layer's one table of
// declared types (tipo_declarado.h), which also says how values are read.
#pragma once

#include <string>
#include <string_view>

#include "data/tipo_declarado.h"

class TipoOdbc {
 public:
  // The declared type ("VARCHAR(20)", "DECIMAL(12,4)", "MONEY") of a column of
  // ODBC type `tipoSql` named `nombreTipo` by the driver, of size `tamano`
  // (characters or precision) and `decimales` digits after the point.
  static std::string Declarado(short tipoSql, std::string_view nombreTipo, unsigned long tamano,
                               short decimales);
  // Fills the ADO type, size, precision and scale of `campo` and tells how
  // its values are read.
  static TipoDeclarado::Conversion Describir(short tipoSql, std::string_view nombreTipo,
                                             unsigned long tamano, short decimales,
                                             InfoCampo& campo);
};
