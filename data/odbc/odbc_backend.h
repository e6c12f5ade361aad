// The data layer's backend over unixODBC: SQL Server through FreeTDS's
// driver in a shop, any other ODBC driver as a plain data source (the tests
// use the SQLite ODBC driver).
//
// Connection texts are mapped to ODBC strings as conexion_odbc.h describes;
// the password goes to the driver only and is never written anywhere.
//
// Statements pass unchanged: the system writes SQL Server text. On SQL Server
// the session is set up as the system expects of its server:
// SET DATEFORMAT dmy (day-month-year literals) and read-uncommitted isolation.
//
// Transactions (the count is SQL Server's @@TRANCOUNT, see backend.h):
//   - SQL Server keeps the count itself: IniciarTransaccion and the batch's
//     own BEGIN/COMMIT/ROLLBACK TRANSACTION all go to the server as
//     statements, and NivelTransaccion() asks the server when the count may
//     have changed. (ODBC's autocommit switch would turn on implicit
//     transactions, which neither nest nor mix with BEGIN TRANSACTION.)
//   - Other engines: the backend counts; the first begin turns autocommit off,
//     the commit that brings the count to zero commits through ODBC and turns
//     it on again, a rollback undoes everything. A batch that is only a
//     BEGIN/COMMIT/ROLLBACK TRANSACTION statement is counted the same way.
//
// A failing batch leaves nothing of its own written (unless the caller asks
// for SQL Server's statement-by-statement behaviour). A batch that can write
// is wrapped: on SQL Server in BEGIN TRANSACTION + SAVE TRANSACTION, rolled
// back to that point on failure (while a caller's transaction keeps its
// earlier work) and committed once on success, so the batch's own
// BEGIN/COMMIT pairs count as they would without the wrapper; elsewhere in an
// ODBC transaction when none is open. Batches SQL Server refuses inside a
// transaction (BACKUP, RESTORE, CREATE DATABASE ...) and read-only batches run
// as they are.
//
// Errors: every diagnostic record into Errores() with the state, the native
// number SQL Server uses and the text (diagnostico_odbc.h); warnings and PRINT
// output into ResultadoLote::mensajes. Result columns report ADO types
// (tipo_odbc.h); values arrive as Variants: integers, Boolean for BIT,
// TipoImporte for MONEY and decimals of up to four places (read exactly from
// their text), Double, Fecha, UTF-8 text (CHAR padded to its size), bytes.
#pragma once

#include <memory>
#include <string>

#include "data/backend.h"

class OdbcBackend : public Backend {
 public:
  OdbcBackend();
  ~OdbcBackend() override;
  OdbcBackend(const OdbcBackend&) = delete;
  OdbcBackend& operator=(const OdbcBackend&) = delete;

  bool Abrir(const ParametrosConexion& p) override;
  void Cerrar() override;
  bool Abierto() const override;

  bool Ejecutar(std::string_view lote, ResultadoLote& r, const OpcionesLote& o = {}) override;
  bool EjecutarPropio(std::string_view sql, std::span<const Variant> parametros,
                      long long* afectados, ResultadoConsulta* filas = nullptr) override;

  bool IniciarTransaccion() override;
  bool ConfirmarTransaccion() override;
  bool DeshacerTransaccion() override;
  int NivelTransaccion() const override;

  Variant UltimaIdentidad() override;
  void TiempoEspera(int segundos) override;

  bool Tablas(std::vector<InfoTabla>& out) override;
  bool Columnas(std::string_view tabla, std::vector<InfoColumna>& out) override;

  std::string NombreBase() const override;

  // The engine as the driver names it ("Microsoft SQL Server", "SQLite"); "" when closed.
  std::string Motor() const;
  bool EsSqlServer() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Makes CrearBackend hand the connection texts of conexion_odbc.h to this
// backend. Programs call it once at start-up (more calls do nothing).
void RegistrarBackendOdbc();
