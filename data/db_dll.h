// DB_Dll: the data-access class of the system. One instance holds one
// connection (`gCnn`) to one database together with the values it was built
// from; the session keeps the main instance (gDB) and opens further ones for
// the central server, the statistics database and the other points of sale.
// Every other part of the system reaches the database through an instance.
//
// What it does:
//   - opens a server connection from the instance's values (optionally after
//     the connection dialog, which the session installs as a service: see
//     servicios_sesion.h) and decides whether the database user
//     is an administrator; reopens a connection the server dropped;
//   - runs statements and opens recordsets, preparing the text for the
//     user's rights (the "@Admin_" marker and the table synonyms) and for an
//     Oracle connection (dialecto_oracle.h);
//   - answers the small row questions of every screen (does a row exist,
//     what does one column hold, the maximum and minimum of a column);
//   - writes values as SQL literals (SQLValue, the one quoting routine of the
//     system: apostrophes inside a text are doubled), tells value kinds from
//     ADO type codes, takes object names apart and checks the catalogue;
//   - shows the data layer's error box and writes its error log.
//
// Connection texts. The texts built here are the ones the shops' settings,
// the connection list and the sibling programs know:
//   SQL Server: "PROVIDER=SQLOLEDB;Server=<srv>;Database =<db>;UId=<u>;Pwd=<p>;" + gExtended
//   Oracle (a "#" in the server name): "Provider=OraOLEDB.Oracle.1;Data Source=<db>;User
//   Id=<u>;Password=<p>;"
// On this platform a SQL Server text whose server is empty or "(local)" opens
// the SQLite file named by the database (TextoConexionMotor): a bare name is a
// file "<name>.db" in the program folder (".db" is added only when the name
// has no extension), a name with a folder is that file. Any other server goes
// to the backend registered for it (the ODBC backend, registered at program
// start). Access files (OpenLocalADODB) are SQLite files opened by their path.
//
// Errors. As with ADO, a provider error stays in gCnn.Errors after the call
// for the caller to read; the members say which of them also show it. Members
// whose own error block is the system's retry/ignore box use platform/pasos.h.
//
// Lost connection (native error 11 on a statement, E_FAIL or 3709 with errors
// pending when a recordset is opened): the instance reopens the connection
// (ReintentaConectar) and repeats the failing step a bounded number of times;
// while reopening fails it asks "Se perdio la conexion con la base de datos "
// (Yes retries, No ends the program through the exit installed with
// FijaSalidaAplicacion).
//
// What the session provides (the shop's confidentiality setting) comes
// through servicios_sesion.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/connection.h"
#include "data/recordset.h"
#include "platform/error_info.h"
#include "platform/pasos.h"
#include "platform/reporte_error.h"
#include "platform/variant.h"

class DB_Dll {
 public:
  // Data-type codes of the look-ups (the platform's variant types).
  static constexpr int kTexto = 8, kFecha = 7, kEntero = 3, kDoble = 5, kSimple = 4;

  // An instance of the main connection of the session, or of one opened
  // beside no main one (a tool's).
  DB_Dll();
  // An instance of another connection (the central server, the statistics
  // database ...): `principal` gives the session's main instance, whose
  // provider tells ExisteCampoDB whether the system works on Oracle.
  explicit DB_Dll(std::function<const DB_Dll&()> principal);
  ~DB_Dll();
  DB_Dll(const DB_Dll&) = delete;
  DB_Dll& operator=(const DB_Dll&) = delete;

  // ---- Data model (public, as callers set and read it; nothing is set at creation).

  // The file-open dialog through which OpenLocalADODB lets the operator pick
  // a database file: gets the title and the filter, puts the chosen path in
  // `archivo` and returns true, or returns false when cancelled. When it is
  // empty, an input box of the prompter asks for the path.
  std::function<bool(const std::string& titulo, const std::string& filtro, std::string& archivo)>
      CmdDlg;
  bool gOpenFlag = false;      // the last open or reopen succeeded
  Variant gIgnoraPassWord;     // answer a file-password error with gUserPassWord
  Connection gCnn;             // the connection of this instance
  Recordset glrcs;             // kept for the callers that name it; unused here
  Variant gCursorLocation;     // unused here
  std::string gProveedor;      // "SQLOLEDB", "OraOLEDB.Oracle.1" or the file provider
  std::string gDsn;            // unused here
  std::string gServidor;       // server; a "#" anywhere marks an Oracle server
  std::string gDBName;         // database, Oracle data source or file path
  std::string gUsuario;        // database user
  bool gEsAdmin = false;       // the database user is an administrator
  std::string gUserPassWord;   // database password (never logged or shown)
  std::string gConnString;     // the connection text of the last open
  std::string gExtended;       // appended to the SQL Server and file texts
  bool ParametrosSQL = false;  // unused here
  int16_t gQKTimeOut = 0;      // unused here

  // ---- Connections.

  // Opens gCnn on SQL Server or Oracle from the instance's values (or from
  // `ConnString` when not blank), after the connection dialog when
  // `PideParametrosSQL`; then, with `ValidaAdmin`, decides gEsAdmin from the
  // column Administrador of the user's TA_USUARIOS row (only consulted with
  // `MuestraError`; without it a database holding TA_USUARIOS makes every
  // user an administrator). Leaves the outcome in gOpenFlag, gEsAdmin and
  // gConnString. With `MuestraError` a failure is shown with a retry question
  // that reopens the dialog; without it the call ends with gOpenFlag false.
  void OpenServerADODB(bool PideParametrosSQL = false, long lCursor = ad::UseClient,
                       std::string_view ConnString = {}, bool ValidaAdmin = true,
                       bool MuestraError = true);
  // Closes and reopens gCnn with its own connection text, gUsuario and
  // gUserPassWord; gOpenFlag tells the outcome.
  void ReintentaConectar();
  // Opens gCnn on a database file through gProveedor (the Jet providers map
  // to SQLite files), asking for the file when gDBName is blank.
  void OpenLocalADODB(std::string_view ConnString = {}, std::string_view CadenaID = "User Id",
                      std::string_view CadenaPWD = "Password");
  // The connection text of the instance's server values (see the top).
  std::string ArmaConexionServidor() const;
  // The text Connection::Open receives for a connection text of the system:
  // a SQL Server text for the local server becomes the SQLite file's text;
  // every other text is returned unchanged.
  static std::string TextoConexionMotor(std::string_view textoConexion);
  static const char* pJETOLEDB40() { return "Microsoft.Jet.OLEDB.4.0"; }
  static const char* pJETOLEDB35() { return "Microsoft.Jet.OLEDB.3.51"; }
  static const char* pSQLOLEDB() { return "SQLOLEDB"; }

  // ---- Statements and recordsets.

  // Runs a statement or batch on gCnn. The text loses its "@Admin_" markers
  // (a script that creates and drops objects gets the synonyms instead) and
  // is written back; an Oracle connection runs it statement by statement.
  // Nothing is shown: the provider's errors stay in gCnn.Errors (a truncation,
  // 8152, included: the row was not written). A lost connection is reopened
  // and the text run again, at most twice. `RecordsAffected` receives the
  // rows changed; `Lrcs`, when given, the result set. True when it ran.
  bool EjecutaConsultaSQL(std::string& SentenciaSQL, long* RecordsAffected = nullptr,
                          Recordset* Lrcs = nullptr);
  bool EjecutaConsultaSQL(std::string_view SentenciaSQL, long* RecordsAffected = nullptr,
                          Recordset* Lrcs = nullptr);
  // A batch inside a transaction that the caller undoes whole when the
  // batch fails (a voucher's save): the batch keeps no undo point of its
  // own. As EjecutaConsultaSQL otherwise; a lost connection is not reopened
  // (the transaction went with it).
  [[nodiscard]] bool EjecutaLoteDeTransaccion(std::string& SentenciaSQL);
  // The same without reconnection; an error other than a command, integrity,
  // unknown-table or unspecified one (or any on a transaction statement) is
  // shown under "Aviso al operador!!!".
  bool EjecutaConsultaRSQL(std::string& SentenciaSQL, long* RecordsAffected = nullptr,
                           Recordset* Lrcs = nullptr);
  bool EjecutaConsultaRSQL(std::string_view SentenciaSQL, long* RecordsAffected = nullptr,
                           Recordset* Lrcs = nullptr);
  // Closes `Lrcs`, applies the synonyms (written back), translates for an
  // Oracle connection when `ConvOracle`, and opens `Lrcs` on
  // `Conexionactiva` (gCnn when null). Errors go to the error box under
  // "AbrirRecordset" (retry, ignore, leave with the recordset closed).
  void AbrirRecordset(std::string& SentenciaSQL, Recordset& Lrcs,
                      Connection* Conexionactiva = nullptr, long CursorType = 0, long LockType = 0,
                      long Options = 0, bool ConvOracle = false);
  void AbrirRecordset(std::string_view SentenciaSQL, Recordset& Lrcs,
                      Connection* Conexionactiva = nullptr, long CursorType = 0, long LockType = 0,
                      long Options = 0, bool ConvOracle = false);
  // Closes `LrcsTemp` when open; a pending edit is cancelled first.
  void CierraRecordset(Recordset& LrcsTemp);
  // Kept for the callers that name them; they do nothing.
  void QConsulta(std::string_view TB, double Rsp, std::string_view Cl1, std::string_view Cl2,
                 std::string_view CmpDisplay = "Codigo", const Variant& SQLWHERE = {}) {}
  void QGridConsulta(std::string_view Sentencia, std::string_view CampoDevuelto1,
                     std::string_view gCnnString, const Variant& CampoDevuelto2 = {},
                     const Variant& CampoDevuelto3 = {}) {}

  // ---- Row look-ups. Table and column names go in as given (a caller may
  // pass a bracketed name or an expression); the searched value of code 8 is
  // quoted by SQLValue. Codes: 8 text, 7 a ready date literal, 3/5/4 the
  // number read from the value, anything else the value as given.

  // True when a row matches. With `Lrcs` the statement is opened into it
  // (forward-only and read-only with `SoloLectura`, else with its own cursor
  // and lock types) and left on the row. Synonyms and the Oracle dialect
  // apply. Errors: "Aviso al Operador" box with abort, retry and ignore.
  bool ExisteEnTabla(std::string_view Tabla, std::string_view ValorBuscado,
                     std::string_view Campo = "Codigo", Recordset* Lrcs = nullptr,
                     const Variant& Tipodato = kTexto, std::string_view Condicion = {},
                     bool SoloLectura = true);
  // The same without trimming the column, without TOP 1 and without any rewrite.
  bool ExisteEnTablaST(std::string_view Tabla, std::string_view ValorBuscado,
                       std::string_view Campo = "Codigo", Recordset* Lrcs = nullptr,
                       const Variant& Tipodato = kTexto, std::string_view Condicion = {},
                       bool SoloLectura = false);
  // Column `CampoDevuelto` of the first matching row as text ("" for no row
  // or Null); Empty when the connection is not open or the look-up failed (a
  // statement that would not open: AbrirRecordset's box, then the look-up's).
  // `Condicion` is joined with " AND ". With `IgnoraError` a failure gives ""
  // without the look-up's box.
  Variant DatosTabla(std::string_view Tabla, std::string_view ValorBuscado,
                     std::string_view CampoDevuelto, std::string_view Campo = "Codigo",
                     const Variant& Tipodato = kTexto, std::string_view Condicion = {},
                     bool UsaTrim = true, bool IgnoraError = false);
  // MAX of a column: text with `Tipo` 7, else a number (0 for no row or
  // Null; Empty when the query gives no row). In V_MA_ARTICULOS codes that
  // begin with "0" are left out (the changed condition comes back in
  // `Condicion` with the overload that takes it). No error block: a failure
  // throws ErrorEjecucion to the caller's.
  Variant BuscaMaximo(std::string_view QueTabla, std::string_view QueCampo,
                      const Variant& Tipo = {}, const Variant& Condicion = {});
  Variant BuscaMaximo(std::string_view QueTabla, std::string_view QueCampo, const Variant& Tipo,
                      std::string& Condicion);
  // MIN of a column as a number; throws like BuscaMaximo.
  Variant BuscaMinimo(std::string_view QueTabla, std::string_view QueCampo,
                      const Variant& Tipo = {}, const Variant& Condicion = {});
  // MAX of a column as a number; throws like BuscaMaximo.
  Variant BuscaUltimoCodigo(std::string_view QueTabla, std::string_view QueCampo,
                            const Variant& Tipo = kTexto, std::string_view Condicion = {});

  // ---- Values, names and schema.

  // The SQL literal of a value. `Tipo` "'": the text between apostrophes,
  // each apostrophe inside doubled; "@": the amount the text denotes
  // (regional reading), with "." as decimal point and at most four decimals;
  // anything else: the value's text unchanged (an expression of the caller).
  // Null gives NULL, or 0 with "@". Dates are written "dd/mm/yyyy[ hh:nn:ss]".
  static std::string SQLValue(const Variant& Valor, std::string_view Tipo = "'");
  // The LIKE pattern that finds `Texto` anywhere in a column, as a quoted
  // literal ("'%...%'"): the wildcards an operator may type (%, _ and [)
  // are written as SQL Server's classes ([%], [_], [[]) so they stand for
  // themselves, then SQLValue quotes the whole.
  static std::string PatronContiene(std::string_view Texto);
  // ADO type codes: date and time, text, number, money, yes/no; and the
  // quote of a type ("'" for dates and texts, "" otherwise).
  static bool adodate(const Variant& Qtype);
  static bool ADOText(const Variant& Qtype);
  static bool ADONumeric(const Variant& Qtype);
  static bool ADOCurrency(const Variant& Qtype);
  static bool ADOBoolean(const Variant& Qtype);
  static std::string ADOComilla(const Variant& Qtype);

  // Object names ("." and "->" mean their first occurrence). Invalid inputs
  // (stSTF part 0 without ".", StripConnect of "->x", StripBrackets of "[")
  // throw ErrorEjecucion 5.
  std::string stSTF(std::string& rsName, int16_t rnPart);
  std::string AddBrackets(std::string_view rObjName);
  std::string StripConnect(std::string_view rsTblName);
  std::string StripBrackets(std::string_view rsObjName);
  std::string StripOwner(std::string& rsTblName);
  // The folder of a path without its closing separator ("\" or "/"); "" for a bare name.
  std::string StripFileName(std::string_view rsFileName);

  // "ALTER TABLE dbo.<Tabla> ADD <Campo> <Tipo> Null|Not Null[  CONSTRAINT DF_..
  // DEFAULT (<v>)]" run through EjecutaConsultaSQL. An Empty `ValorDefault` adds no default.
  void AddField(std::string_view Tabla, std::string_view Campo, std::string_view Tipo,
                bool PermiteNulos, const Variant& ValorDefault = {});
  // Whether the catalogue lists the table or view (names trimmed, any case).
  bool ExisteTablaDB(std::string_view Tabla);
  // Whether the table has the column; always true when the main instance's
  // provider (this instance's own when it is the main one) names Oracle.
  bool ExisteCampoDB(std::string_view Tabla, std::string_view Campo);
  // Adds the column when the table exists without it and `Agregar`; always true.
  bool VerCampoDB(std::string_view Tabla, std::string_view Campo, bool Agregar = true,
                  std::string_view Tipo = {}, bool PermiteNulos = false,
                  const Variant& ValorDefault = {});

  // ---- Rewriting.

  // The Oracle form of a statement or name when gConnString names Oracle;
  // `Valor` unchanged otherwise (see dialecto_oracle.h).
  std::string ORACLE_Dicc(std::string_view Valor) const;
  // The statement with the synonyms of a non-administrator and without the
  // "@Admin_" markers (see sinonimos.h).
  std::string SS_TSinonimos(std::string_view sql) const;

  // ---- Error report.

  // Shows the data layer's error box (title: source, " - " routine, " Aviso
  // al operador!!! - 5 ") and appends its line to the log; returns the
  // button pressed (4 retry, 5 ignore, anything else leave; 0 for error 0).
  int16_t TratamientoErrores(const ErrorInfo& CodErr, int Botones = kBotonesErrorDefecto,
                             std::string_view Rutina = {});
  // The error log of every instance: the path set, or "" when none was (the
  // log then lies in the program folder as "QKERR.LOG").
  static std::string ArchivoErrores();
  static void ArchivoErrores(const Variant& vNewValue);
  // The log file in use.
  static std::string RutaLogErrores();

  // ---- What the session and tests provide.

  // How the program ends after the operator's "No" to the lost-connection
  // question (default: std::exit with a failure status). When the installed
  // function returns (tests), the member that asked ends as if it gave up.
  static void FijaSalidaAplicacion(std::function<void()> salida);
  // The error of the last EjecutaConsultaSQL or EjecutaConsultaRSQL that
  // failed (number 0 after one that ran), also when the provider left no
  // entry in gCnn.Errors (a closed connection).
  const ErrorInfo& ErrorUltimaEjecucion() const { return ultimoError_; }

 private:
  enum class Recuperacion { Repetir, Rendirse, Salir };
  // Lost-connection protocol; `contador` lives for one call of the member.
  // `existencia`: the row-existence tests' variant, which asks after the
  // second failed reopening and counts only successful ones.
  Recuperacion RecuperaConexion(int& contador, bool existencia = false);
  bool ConexionPerdida() const;  // gCnn.Errors holds native error 11 first
  // The answer of the look-ups' error box, for Pasos.
  int ErrorDeBusqueda(const ErrorInfo& e, int& contador, bool existencia);
  std::string PreparaTexto(std::string_view sql) const;
  bool Ejecuta(std::string& sql, long* afectados, Recordset* lrcs, bool reconecta,
               bool deTransaccion = false);
  void EjecutaScriptOracle(std::string& script, long& afectados);
  bool DialogoConexion();
  // How AbreYPrueba treats a statement: synonyms, the Oracle dialect (on
  // its own recordset only) and the lost-connection protocol.
  struct Reescritura {
    bool sinonimos = false;
    bool oracle = false;
    bool reconecta = true;
  };
  // Opens `sql` into `Lrcs` (or a recordset of its own, closed again) and
  // tells whether a row came back; errors in the look-ups' box.
  bool AbreYPrueba(std::string sql, Recordset* Lrcs, bool SoloLectura, const Reescritura& r,
                   const std::string& rutina);
  friend bool BuscaRegistro(DB_Dll& db, std::string_view Tabla, std::string_view Valor,
                            std::string_view Campo, Recordset* Lrcs, const Variant& Tipodato,
                            std::string_view Condicion, bool SoloLectura);
  bool Existe(bool st, std::string_view Tabla, std::string_view ValorBuscado,
              std::string_view Campo, Recordset* Lrcs, const Variant& Tipodato,
              std::string_view Condicion, bool SoloLectura);
  Variant Agregado(const std::string& sql, const char* columna);
  Variant Maximo(std::string_view tabla, std::string_view campo, const Variant& tipo,
                 std::string& condicion, bool dada);

  // Whether a schema rowset lists `nombre` (trimmed, any case) in `columna`.
  bool BuscaEnEsquema(long esquema, const std::vector<Variant>& restricciones, const char* columna,
                      std::string_view nombre);
  // TratamientoErrores as the reporter of a Pasos.
  Reportador Reporta();

  ErrorInfo ultimoError_;
  std::function<const DB_Dll&()> principal_;  // empty: this is the main instance
};
