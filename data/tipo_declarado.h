// What a column's declared SQL Server type means to the data layer: the ADO
// type code and size a recordset field reports, and how a stored value is
// turned into a Variant. The schema keeps SQL Server's type names
// (VARCHAR(n), CHAR(n), INT, BIT, MONEY, DECIMAL(p,s), DATETIME, IMAGE ...)
// precisely so that this can be read back from the engine.
#pragma once

#include <string_view>

#include "data/backend.h"

class TipoDeclarado {
 public:
  // How stored values of the type become Variants.
  enum Conversion : uint8_t {
    Automatica,  // no declared type (an expression): by the stored value
    Entero,      // INT, SMALLINT, TINYINT, BIGINT
    Booleano,    // BIT
    Importe,     // MONEY, SMALLMONEY, DECIMAL/NUMERIC with up to 4 decimals: TipoImporte
    Doble,       // FLOAT, REAL, DECIMAL with more decimals
    FechaHora,   // DATETIME, SMALLDATETIME, DATE: Fecha
    Texto,       // VARCHAR, TEXT ...
    TextoFijo,   // CHAR(n), NCHAR(n): padded with blanks to n characters, as SQL Server returns it
    Binario,     // IMAGE, VARBINARY: the bytes as a text
  };

  // Fills `campo.Type`, DefinedSize, Precision, NumericScale from a declared
  // type such as "VARCHAR(20)", "DECIMAL(18,2)", "INT" (case and blanks free).
  static Conversion Interpretar(std::string_view declarado, InfoCampo& campo);
};
