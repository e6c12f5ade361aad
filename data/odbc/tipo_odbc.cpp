// ODBC column types to ADO field types; see tipo_odbc.h.
#include "data/odbc/tipo_odbc.h"

#include <sql.h>
#include <sqlext.h>

#include "platform/encoding.h"

namespace {

// A long or unbounded text or binary column: ODBC reports 0 or a size above SQL Server's 8000.
bool Largo(unsigned long tamano) { return tamano == 0 || tamano > 8000; }

// The size goes in as given from 1 to 8000, so 20 makes "VARCHAR(20)" and 8000 stays a number,
// while 0 or 8001 makes "VARCHAR(MAX)".
std::string ConTamano(const char* base, unsigned long tamano) {
  return std::string(base) + "(" + (Largo(tamano) ? "MAX" : std::to_string(tamano)) + ")";
}

// A precision outside 1 to 38 is replaced by 18 and a negative scale by 0, so the text is always
// complete: (12, 4) gives "DECIMAL(12,4)" and (0, -1) gives "DECIMAL(18,0)".
std::string Decimal(unsigned long tamano, short decimales) {
  const unsigned long p = tamano > 0 && tamano <= 38 ? tamano : 18;
  return "DECIMAL(" + std::to_string(p) + "," + std::to_string(decimales > 0 ? decimales : 0) + ")";
}

// The names of SQL Server's types that are read by name.
bool NombreConocido(std::string_view base) {
  // Compared without regard to case and only against the whole first word; a name that is not here
  // falls back to its ODBC type code.
  static const char* const kNombres[] = {
      "int",       "integer",          "smallint", "tinyint",   "bigint", "bit",
      "money",     "smallmoney",       "decimal",  "numeric",   "float",  "real",
      "datetime",  "smalldatetime",    "date",     "datetime2", "char",   "nchar",
      "varchar",   "nvarchar",         "text",     "ntext",     "image",  "binary",
      "varbinary", "uniqueidentifier", "sysname"};
  for (const char* n : kNombres)
    if (IgualesSinCaso(base, n)) return true;
  return false;
}

}  // namespace

// The driver's type name decides first and the ODBC code only when the name is unknown. An empty
// name matches nothing and so goes by the code.
std::string TipoOdbc::Declarado(short tipoSql, std::string_view nombreTipo, unsigned long tamano,
                                short decimales) {
  // "int identity" and "varchar(20)" name the type in their first word.
  std::string_view base = nombreTipo.substr(0, nombreTipo.find_first_of(" ("));
  if (NombreConocido(base)) {
    // A name with its own parentheses is returned whole, in the driver's case, and `tamano` and
    // `decimales` are ignored.
    if (nombreTipo.find('(') != std::string_view::npos) return std::string(nombreTipo);
    const std::string b = MayusculasUtf8(base);
    // These names say nothing of the length, so it comes from ODBC: "varchar" with size 50 becomes
    // "VARCHAR(50)".
    if (b == "CHAR" || b == "NCHAR" || b == "VARCHAR" || b == "NVARCHAR" || b == "BINARY" ||
        b == "VARBINARY")
      return ConTamano(b.c_str(), tamano);
    if (b == "DECIMAL" || b == "NUMERIC") return Decimal(tamano, decimales);
    // The first word is enough for the rest: "int identity" gives "INT", and "money" stays "MONEY"
    // even when the code is SQL_DECIMAL.
    return b;
  }
  switch (tipoSql) {
    case SQL_CHAR:
      return ConTamano("CHAR", tamano);
    case SQL_VARCHAR:
      return ConTamano("VARCHAR", tamano);
    case SQL_LONGVARCHAR:
      return "TEXT";
    case SQL_WCHAR:
      return ConTamano("NCHAR", tamano);
    case SQL_WVARCHAR:
      return ConTamano("NVARCHAR", tamano);
    case SQL_WLONGVARCHAR:
      return "NTEXT";
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      return Decimal(tamano, decimales);
    case SQL_INTEGER:
      return "INT";
    case SQL_SMALLINT:
      return "SMALLINT";
    case SQL_TINYINT:
      return "TINYINT";
    case SQL_BIGINT:
      return "BIGINT";
    case SQL_REAL:
      return "REAL";
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return "FLOAT";
    case SQL_BIT:
      return "BIT";
    // Dates and timestamps have two codes each, the ODBC 3 one and the older ODBC 2 one; both are
    // accepted.
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return "DATE";
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      return "DATETIME";
    case SQL_BINARY:
      return ConTamano("BINARY", tamano);
    case SQL_VARBINARY:
      return ConTamano("VARBINARY", tamano);
    case SQL_LONGVARBINARY:
      return "IMAGE";
    case SQL_GUID:
      return "UNIQUEIDENTIFIER";
    default:
      return ConTamano("VARCHAR", tamano);  // times, intervals, the driver's own: as text
  }
}

// Goes through the declared text, so `campo` is filled by Interpretar alone; a new spelling in
// Declarado must be one that it can read.
TipoDeclarado::Conversion TipoOdbc::Describir(short tipoSql, std::string_view nombreTipo,
                                              unsigned long tamano, short decimales,
                                              InfoCampo& campo) {
  return TipoDeclarado::Interpretar(Declarado(tipoSql, nombreTipo, tamano, decimales), campo);
}
