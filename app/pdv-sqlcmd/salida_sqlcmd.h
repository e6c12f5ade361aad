// What pdv-sqlcmd prints, in the manner of SQL Server's query tools:
//
//   CODIGO NOMBRE        PRECIO
//   ------ ------------- ---------
//   1      Agua mineral  1234.5000
//   2      NULL             0.5000
//
//   (2 filas afectadas)
//   RUBROS CORRECTO.
//   Mens. 208 (42S02): El nombre de objeto 'X' no es válido.
//
// Columns are as wide as their name or widest value (at most 256 characters,
// as sqlcmd cuts long values); numbers are aligned to the right. Values in the
// engine's form: decimal point, money with four decimals, dates
// 'YYYY-MM-DD HH:MM:SS', BIT as 1 or 0, binary as 0x..., Null as NULL.
// Lines end in "\n"; texts are UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "data/backend.h"

class SalidaSqlcmd {
 public:
  explicit SalidaSqlcmd(std::FILE* f) : f_(f) {}

  void Filas(const ResultadoConsulta& r);
  void Afectadas(long long n);
  void Mensajes(const std::vector<std::string>& mensajes);
  void Error(const ErrorProveedor& e);
  // One line; with `alMomento` it is written out at once (not left in the
  // stream's buffer), for messages that come while a batch runs.
  void Linea(std::string_view texto, bool alMomento = false);

  // The text of one value of a column of ADO type `tipo`.
  static std::string Texto(const Variant& v, int tipo);

 private:
  std::FILE* f_;
};
