// Stored procedures of the embedded database: C++ functions in one registry.
//
// The system calls procedures of the shop's database by name, with EXEC or
// as a bare call ("qk_CreaCalendario '20250101','20251231'"). On SQLite each
// one is a C++ function registered here under its name (without regard to
// case; owner and database prefixes such as master.dbo. are dropped by the
// caller). A call of a name that is not registered fails with SQL Server's
// native error 2812.
//
// How a folder adds its procedure (once, at start-up, before the first call;
// tests register theirs in their fixture):
//
//   Procedimientos::Registrar("qk_CreaCalendario", [](ContextoProcedimiento& c) {
//     PartesFecha desde, hasta;  // arguments arrive as the call wrote them
//     ... c.Argumento(0).ComoTexto() ...
//     c.Ejecutar("INSERT INTO MA_CALENDARIO (Fecha) VALUES ('01/01/2025')");
//   });
//
// The function runs inside the caller's statement: Ejecutar and Consultar
// take SQL Server text on the same connection and transaction, and a failure
// of either (or a FalloSql thrown by the function) fails the call, so the
// batch that called it stops and is undone like any failing statement.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/backend.h"

// A failure with SQL Server's native number, thrown by procedures (and by
// ContextoProcedimiento::Ejecutar when the statement fails).
class FalloSql : public std::runtime_error {
 public:
  explicit FalloSql(ErrorProveedor e) : std::runtime_error(e.Description), error_(std::move(e)) {}
  FalloSql(long nativo, std::string descripcion);
  const ErrorProveedor& Error() const { return error_; }

 private:
  ErrorProveedor error_;
};

class ContextoProcedimiento {
 public:
  virtual ~ContextoProcedimiento() = default;
  // The arguments in the order written; an argument written "@nombre = valor"
  // is found by that name too. Beyond the last: an Empty variant.
  virtual size_t Cantidad() const = 0;
  virtual const Variant& Argumento(size_t i) const = 0;
  virtual const Variant& Argumento(std::string_view nombre, size_t posicion) const = 0;
  // Sets an OUTPUT argument (a variable of the caller); ignored for the others.
  virtual void Salida(size_t i, Variant valor) = 0;
  // Runs SQL Server text on the caller's connection; throws FalloSql on failure.
  virtual void Ejecutar(std::string_view sql) = 0;
  virtual ResultadoConsulta Consultar(std::string_view sql) = 0;
  // The procedure's result set (the caller's recordset when it is the first).
  virtual void Devolver(ResultadoConsulta filas) = 0;
  // The value of RETURN, for EXEC @r = procedure.
  virtual void Retorno(long valor) = 0;
};

using Procedimiento = std::function<void(ContextoProcedimiento&)>;

class Procedimientos {
 public:
  // Adds or replaces the procedure `nombre`.
  static void Registrar(std::string_view nombre, Procedimiento p);
  static void Quitar(std::string_view nombre);
  // nullptr when no procedure of that name is registered.
  static const Procedimiento* Buscar(std::string_view nombre);
};
