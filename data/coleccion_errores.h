// The provider's error collection of a connection (ADO's Connection.Errors).
//
// Every call on a connection (open, execute, open a recordset, transaction
// calls, schema listing) clears it first and fills it with the errors the
// engine reported, so callers read the outcome of their last call there, as
// the system's routines do: `cnn.Errors.Count()`, `cnn.Errors(0).NativeError`.
// The engines map their errors to SQL Server's native numbers (2627 duplicate
// key, 515 null not allowed, 547 constraint, 8152 truncation, 208 unknown
// table, 207 unknown column, 102 syntax, 11 lost connection, 1222 lock time-out,
// 2812 unknown procedure ...), and Number holds the OLE DB error code that ADO
// raised with it (0x80040E14 error in the command, 0x80040E2F integrity
// violation, 0x80040E37 unknown table, E_FAIL ...).
#pragma once

#include <string>
#include <vector>

struct ErrorProveedor {
  long Number = 0;           // OLE DB error code, negative as ADO reports it
  long NativeError = 0;      // SQL Server's native error number
  std::string SQLState;      // five characters, "23000"
  std::string Description;   // UTF-8, in Spanish as the shop's server writes it
  std::string Source;        // the provider
};

class ColeccionErrores {
 public:
  long Count() const { return static_cast<long>(errores_.size()); }
  bool Vacia() const { return errores_.empty(); }
  // Entry i (from 0). Throws ErrorEjecucion 3265 (item not found) outside the range.
  const ErrorProveedor& operator()(long i) const { return Item(i); }
  const ErrorProveedor& Item(long i) const;
  void Clear() { errores_.clear(); }
  void Agregar(ErrorProveedor e) { errores_.push_back(std::move(e)); }
  std::vector<ErrorProveedor>::const_iterator begin() const { return errores_.begin(); }
  std::vector<ErrorProveedor>::const_iterator end() const { return errores_.end(); }

 private:
  std::vector<ErrorProveedor> errores_;
};

// An entry for SQL Server's native error `nativo`, with the OLE DB code and SQL
// state that SQL Server's provider reports with it.
ErrorProveedor ErrorNativo(long nativo, std::string descripcion,
                           std::string fuente = "Proveedor SQLite de pdv");
