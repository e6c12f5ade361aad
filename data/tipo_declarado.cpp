// Declared types to ADO types; see tipo_declarado.h.
#include "data/tipo_declarado.h"

#include <cstdlib>
#include <string>

#include "data/errores_ado.h"

namespace {

constexpr long kLargoMaximo = 2147483647;  // the size ADO reports for long texts and images

}  // namespace

TipoDeclarado::Conversion TipoDeclarado::Interpretar(std::string_view d, InfoCampo& c) {
  std::string base;
  long n1 = -1, n2 = -1;
  size_t i = 0;
  while (i < d.size() && d[i] == ' ') ++i;
  for (; i < d.size() && d[i] != '(' && d[i] != ' '; ++i)
    base.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(d[i]))));
  const size_t p = d.find('(');
  bool max = false;
  if (p != std::string_view::npos) {
    std::string resto(d.substr(p + 1));
    for (auto& ch : resto) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    max = resto.rfind("MAX", 0) == 0;
    n1 = std::strtol(resto.c_str(), nullptr, 10);
    const size_t coma = resto.find(',');
    if (coma != std::string::npos) n2 = std::strtol(resto.c_str() + coma + 1, nullptr, 10);
  }
  c.Precision = 0;
  c.NumericScale = 0;
  auto entero = [&](int tipo, long size, uint8_t precision) {
    c.Type = tipo;
    c.DefinedSize = size;
    c.Precision = precision;
    return Entero;
  };
  if (base.empty()) {
    c.Type = ad::VarChar;
    c.DefinedSize = 0;
    return Automatica;
  }
  if (base == "INT" || base == "INTEGER") return entero(ad::Integer, 4, 10);
  if (base == "SMALLINT") return entero(ad::SmallInt, 2, 5);
  if (base == "TINYINT") return entero(ad::UnsignedTinyInt, 1, 3);
  if (base == "BIGINT") return entero(ad::BigInt, 8, 19);
  if (base == "BIT" || base == "BOOLEAN") {
    c.Type = ad::Boolean;
    c.DefinedSize = 2;
    return Booleano;
  }
  if (base == "MONEY" || base == "SMALLMONEY") {
    c.Type = ad::Currency;
    c.DefinedSize = 8;
    c.Precision = base == "MONEY" ? 19 : 10;
    c.NumericScale = 4;
    return Importe;
  }
  if (base == "DECIMAL" || base == "NUMERIC") {
    c.Type = ad::Numeric;
    c.DefinedSize = 19;
    c.Precision = static_cast<uint8_t>(n1 > 0 ? n1 : 18);
    c.NumericScale = static_cast<uint8_t>(n2 > 0 ? n2 : 0);
    return c.NumericScale <= 4 ? Importe : Doble;
  }
  if (base == "FLOAT" || base == "DOUBLE" || base == "REAL") {
    c.Type = base == "REAL" ? ad::Single : ad::Double;
    c.DefinedSize = base == "REAL" ? 4 : 8;
    c.Precision = base == "REAL" ? 7 : 15;
    return Doble;
  }
  if (base == "DATETIME" || base == "SMALLDATETIME" || base == "DATE" || base == "DATETIME2" ||
      base == "TIMESTAMP") {
    c.Type = ad::DBTimeStamp;
    c.DefinedSize = 16;
    return FechaHora;
  }
  if (base == "CHAR" || base == "NCHAR" || base == "CHARACTER") {
    c.Type = base == "NCHAR" ? ad::WChar : ad::Char;
    c.DefinedSize = n1 > 0 ? n1 : 1;
    return TextoFijo;
  }
  if (base == "VARCHAR" || base == "NVARCHAR" || base == "SYSNAME") {
    c.Type = base == "NVARCHAR" ? ad::VarWChar : ad::VarChar;
    c.DefinedSize = max ? kLargoMaximo : (n1 > 0 ? n1 : (base == "SYSNAME" ? 128 : 1));
    if (max) c.Type = base == "NVARCHAR" ? ad::LongVarWChar : ad::LongVarChar;
    return Texto;
  }
  if (base == "TEXT" || base == "NTEXT") {
    c.Type = base == "NTEXT" ? ad::LongVarWChar : ad::LongVarChar;
    c.DefinedSize = kLargoMaximo;
    return Texto;
  }
  if (base == "IMAGE" || base == "BLOB" || (base == "VARBINARY" && max)) {
    c.Type = ad::LongVarBinary;
    c.DefinedSize = kLargoMaximo;
    return Binario;
  }
  if (base == "VARBINARY" || base == "BINARY") {
    c.Type = base == "BINARY" ? ad::Binary : ad::VarBinary;
    c.DefinedSize = n1 > 0 ? n1 : 1;
    return Binario;
  }
  if (base == "UNIQUEIDENTIFIER") {
    c.Type = ad::GUID;
    c.DefinedSize = 16;
    return Texto;
  }
  // Other names: by SQLite's affinity rules.
  if (base.find("INT") != std::string::npos) return entero(ad::Integer, 4, 10);
  if (base.find("CHAR") != std::string::npos || base.find("TEXT") != std::string::npos || base.find("CLOB") != std::string::npos) {
    c.Type = ad::VarChar;
    c.DefinedSize = n1 > 0 ? n1 : kLargoMaximo;
    return Texto;
  }
  c.Type = ad::Double;
  c.DefinedSize = 8;
  return Doble;
}
