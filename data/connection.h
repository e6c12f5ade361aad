// ADO's Connection over the backend interface: what the data-layer class
// DB_Dll and every routine that holds a connection use.
//
//   Connection cnn;
//   cnn.Open("Provider=SQLite;Data Source=/var/pdv/ravozoz.db");
//   long n = 0;
//   cnn.Execute("UPDATE V_TA_TPV SET CONECTADO = 1 WHERE CODIGO = '   1'", &n);
//   Recordset rs = cnn.Execute("SELECT @@TRANCOUNT");
//   if (cnn.Errors.Count() > 0 && cnn.Errors(0).NativeError == 2627) ...
//
// Every call clears Errors first; a failing call fills it with the provider's
// errors and throws ErrorEjecucion with the first one's Number and
// Description (ADO's behaviour), so routines either catch the error or read
// Errors afterwards. Calls on a closed connection throw 3709 (Execute,
// transactions, OpenSchema) or 3704 (Close); Open on an open one throws 3705.
//
// Connection texts: "Provider=SQLite;Data Source=<file>" (also the Jet
// providers, for Access files that became SQLite files), with optional
// "Mode=Read" and "Connect Timeout=<seconds>"; other providers need a
// backend registered with RegistrarBackend (the ODBC backend).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/backend.h"
#include "data/errores_ado.h"
#include "data/recordset.h"

class Connection {
 public:
  Connection() : Errors(this) {}
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  std::string ConnectionString;
  long CommandTimeout = 30;  // seconds; 0 without limit
  long ConnectionTimeout = 15;
  long CursorLocation = ad::UseClient;
  long IsolationLevel = 4096;  // adXactReadCommitted; kept, SQLite readers never block

  // ADO's Errors collection of this connection (see ColeccionErrores).
  class ColeccionDeErrores {
   public:
    long Count() const { return lista().Count(); }
    const ErrorProveedor& operator()(long i) const { return lista()(i); }
    const ErrorProveedor& Item(long i) const { return lista()(i); }
    void Clear();
    auto begin() const { return lista().begin(); }
    auto end() const { return lista().end(); }

   private:
    friend class Connection;
    explicit ColeccionDeErrores(Connection* c) : c_(c) {}
    const ColeccionErrores& lista() const;
    Connection* c_;
  } Errors;

  void Open(std::string_view connectionString = {}, std::string_view userId = {},
            std::string_view password = {}, long options = -1);
  void Close();
  long State() const { return backend_ && backend_->Abierto() ? ad::StateOpen : ad::StateClosed; }

  // Runs a statement or batch; returns its first result set (a closed
  // recordset when it has none). `recordsAffected` receives the rows its
  // INSERT, UPDATE and DELETE statements changed (-1 when none ran).
  Recordset Execute(std::string_view commandText, long* recordsAffected = nullptr,
                    long options = -1);
  // The same for a batch inside a transaction that the caller undoes whole
  // when the batch fails (OpcionesLote::transaccionDelLlamador).
  Recordset ExecuteEnTransaccion(std::string_view commandText, long* recordsAffected = nullptr);
  // SQL Server's statement-by-statement batch (see OpcionesLote), for script tools.
  Recordset ExecuteScript(std::string_view commandText,
                          std::vector<std::string>* mensajes = nullptr);

  // Transactions, counted together with BEGIN/COMMIT TRANSACTION statements.
  long BeginTrans();
  void CommitTrans();
  void RollbackTrans();
  // @@TRANCOUNT.
  int NivelTransaccion() const { return backend_ ? backend_->NivelTransaccion() : 0; }

  // The database name: the one set, else the backend's.
  std::string DefaultDatabase() const;
  void DefaultDatabase(std::string nombre) { defaultDatabase_ = std::move(nombre); }
  std::string Provider() const { return params_.proveedor; }

  // Schema rowsets: adSchemaTables (20: TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME,
  // TABLE_TYPE "TABLE" or "VIEW") and adSchemaColumns (4: TABLE_CATALOG,
  // TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, COLUMN_HASDEFAULT,
  // COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH,
  // NUMERIC_PRECISION, NUMERIC_SCALE). Restrictions as ADO's array: catalog,
  // schema, table, and type or column; an Empty or Null entry restricts
  // nothing; names compare without regard to case. Catalog and schema are not
  // restricted (one database per connection).
  Recordset OpenSchema(long schema, const std::vector<Variant>& restricciones = {});

  // The backend, for the data layer's own statements (EjecutarPropio) and tests.
  Backend* Motor() const { return backend_.get(); }

 private:
  friend class Recordset;
  void ExigirAbierta() const;
  [[noreturn]] void Lanzar() const;
  // Runs a batch with `o`; the rows changed, the messages and the first
  // result set as the public Execute calls hand them over.
  Recordset Corre(std::string_view commandText, const OpcionesLote& o, long* recordsAffected,
                  std::vector<std::string>* mensajes);

  std::unique_ptr<Backend> backend_;
  ParametrosConexion params_;
  ColeccionErrores propios_;  // errors when there is no backend
  std::string defaultDatabase_;
};
