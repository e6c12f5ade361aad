// The one small interface through which the data layer reaches a database
// engine. `Connection` and `Recordset` (ADO's objects) sit on top of it; the
// SQLite backend (the embedded default) and the ODBC backend implement it.
//
// Contract shared by every member:
//   - No exceptions: a member that fails returns false (or an empty value)
//     and leaves its errors in Errores(), which it cleared when it started,
//     each mapped to SQL Server's native number and the OLE DB code ADO raises.
//   - Statements are SQL Server text as the system writes them (a statement or
//     a batch of several, with or without ";"); the SQLite backend rewrites them
//     (dialecto_sqlite.h, interprete_sql.h), the ODBC backend passes them on.
//   - Transactions are counted as SQL Server's @@TRANCOUNT: BEGIN TRANSACTION
//     statements and IniciarTransaccion() nest, COMMIT lowers the count and
//     commits at zero, ROLLBACK undoes everything and sets it to zero; a
//     transaction stays open between calls until committed or rolled back.
//   - A batch that fails leaves nothing of its own written (unless the caller
//     asked for SQL Server's statement-by-statement behaviour, see OpcionesLote).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/coleccion_errores.h"
#include "platform/variant.h"

// One column of a result: what ADO's Field reports.
struct InfoCampo {
  std::string Name;
  int Type = 200;        // ADO DataTypeEnum, from the declared type (adVarChar ...)
  long DefinedSize = 0;  // declared size: characters of texts, bytes of numbers
  uint8_t Precision = 0;
  uint8_t NumericScale = 0;
  bool Nullable = true;
  std::string TablaBase;  // table and column it comes from, when it is a plain column
  std::string ColumnaBase;
};

// Rows of one result set; every row has one value per column.
struct ResultadoConsulta {
  std::vector<InfoCampo> campos;
  std::vector<std::vector<Variant>> filas;
  // The table the result can be updated through: set for SELECT * FROM T [WHERE ...]
  // and SELECT TOP n * FROM T ... of one table; empty otherwise.
  std::string tablaActualizable;
};

// The outcome of a batch.
struct ResultadoLote {
  long long afectados =
      -1;                 // rows changed by its INSERT/UPDATE/DELETE statements, -1 when none ran
  bool conFilas = false;  // it produced a result set (the first one is kept)
  ResultadoConsulta filas;
  // PRINT texts and informational messages, when OpcionesLote::alMensaje
  // does not take them as they come. At most kMaxMensajes are kept, then a
  // last line says that the rest were left out: a batch that prints without
  // end must not fill the memory before its time-out ends it.
  std::vector<std::string> mensajes;
  static constexpr size_t kMaxMensajes = 10000;
  size_t mensajesOmitidos = 0;
  // Adds a message, within the bound.
  void AgregaMensaje(std::string texto);
};

struct OpcionesLote {
  // As SQL Server does: after a failing statement the batch goes on with the
  // next one (@@ERROR holds the failure) and nothing is undone but the failing
  // statement itself. For script tools; the system's calls keep the default,
  // where the first failure stops the batch and undoes what it wrote.
  bool continuarTrasError = false;
  // The batch runs inside a transaction its caller undoes whole when the
  // batch fails (a voucher's save): a failing batch then undoes nothing by
  // itself, and keeps no undo point of its own, which on the embedded file
  // spares copying every page the batch changes. Without an open transaction
  // the batch is atomic as always.
  bool transaccionDelLlamador = false;
  // When given, each PRINT text and informational message is handed over as
  // the batch produces it (a tool shows it at once) instead of being kept.
  std::function<void(const std::string&)> alMensaje;
};

// A table or view of the catalogue.
struct InfoTabla {
  std::string nombre;
  bool esVista = false;
};

// A column of a table or view as declared.
struct InfoColumna {
  std::string nombre;
  std::string tipoDeclarado;  // "VARCHAR(20)", "MONEY", "DATETIME" ...
  InfoCampo campo;            // ADO type and size from the declared type
  bool clavePrimaria = false;
  bool identidad = false;  // assigned by the engine (INTEGER PRIMARY KEY AUTOINCREMENT, IDENTITY)
  bool admiteNulos = true;
  bool tieneDefecto = false;
  std::string defecto;  // the default expression as declared
  int posicion = 0;     // 1-based
};

// The parts of a connection text "Clave=Valor;Clave=Valor;" (keys without
// regard to case, blanks around keys and values ignored).
struct ParametrosConexion {
  std::string texto;         // the whole text as given
  std::string proveedor;     // "Provider"
  std::string origenDatos;   // "Data Source" (a file for SQLite and Jet)
  std::string servidor;      // "Server"
  std::string baseDatos;     // "Database", "Initial Catalog"
  std::string usuario;       // "UId", "User Id"
  std::string clave;         // "Pwd", "Password"
  bool soloLectura = false;  // "Mode=Read"
  // Any key's value, "" when absent.
  std::string Valor(std::string_view clave) const;
  static ParametrosConexion Leer(std::string_view texto);
  std::vector<std::pair<std::string, std::string>> pares;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual bool Abrir(const ParametrosConexion& p) = 0;
  // Closes; an open transaction is rolled back. Safe on a closed backend.
  virtual void Cerrar() = 0;
  virtual bool Abierto() const = 0;

  // Runs a batch of SQL Server text.
  virtual bool Ejecutar(std::string_view lote, ResultadoLote& r, const OpcionesLote& o = {}) = 0;
  // Runs one statement of the data layer's own (portable SQL with ? parameters,
  // not rewritten): the recordset's updates, the schema builder, bulk loads.
  // `filas`, when given, receives the rows it returns.
  virtual bool EjecutarPropio(std::string_view sql, std::span<const Variant> parametros,
                              long long* afectados, ResultadoConsulta* filas = nullptr) = 0;

  virtual bool IniciarTransaccion() = 0;
  virtual bool ConfirmarTransaccion() = 0;
  virtual bool DeshacerTransaccion() = 0;
  virtual int NivelTransaccion() const = 0;  // @@TRANCOUNT

  // The identity the last insert of this connection generated (@@IDENTITY).
  virtual Variant UltimaIdentidad() = 0;
  // Seconds a statement may run (and wait for locks); 0 without limit.
  virtual void TiempoEspera(int segundos) = 0;

  virtual bool Tablas(std::vector<InfoTabla>& out) = 0;
  virtual bool Columnas(std::string_view tabla, std::vector<InfoColumna>& out) = 0;

  // Name of the database (the file name without folder and extension for SQLite).
  virtual std::string NombreBase() const = 0;

  ColeccionErrores& Errores() { return errores_; }
  const ColeccionErrores& Errores() const { return errores_; }

 protected:
  ColeccionErrores errores_;
};

// Creates the backend a connection text asks for: SQLite for "Provider=SQLite"
// and the Jet providers (Access files map to SQLite files), and whatever
// RegistrarBackend added (ODBC). nullptr when none serves the text.
using FabricaBackend = std::unique_ptr<Backend> (*)(const ParametrosConexion&);
std::unique_ptr<Backend> CrearBackend(const ParametrosConexion& p);
// Adds a backend for connection texts that `acepta` claims, tried before the
// built-in ones. Called once at start-up (and by tests).
void RegistrarBackend(bool (*acepta)(const ParametrosConexion&), FabricaBackend fabrica);
