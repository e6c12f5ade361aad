// The embedded engine: SQLite through its C API.
//
// Opens a database file ("Provider=SQLite;Data Source=<file>"; the Jet
// providers' Access files map here too) without creating it, in WAL mode
// with a busy time-out so several terminals share one file, foreign keys on,
// synchronous writes (a committed voucher survives a power cut), an 8 MB page
// cache (look-ups in large master tables), and the
// collation and functions of funciones_sqlite.h. SQL Server batches run
// through the interpreter (interprete_sql.h) and the dialect
// (dialecto_sqlite.h); prepared statements are kept with their cached plans.
//
// Terminals take turns for the write lock: a write transaction passes a
// turnstile (the file "<database>-turno", locked with flock) before it asks
// for the lock, and waits for it in short steps, so the terminal that has just
// committed does not take the lock again ahead of those already waiting.
//
// Engine errors are mapped to SQL Server's native numbers: duplicate key 2627,
// NOT NULL 515, foreign key and CHECK 547, texts longer than their column 8152
// (enforced by triggers the schema builder installs, see
// InstalarControlLongitud), unknown table 208, unknown column 207, syntax 102,
// unclosed quote 105, unknown function 195, lock time-out 1222, command
// time-out (native 0, "HYT00"), read-only file 3906, missing file or not a
// database 4060 (at open), input/output failure 11 (the lost-connection
// number, so callers reconnect).
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/backend.h"
#include "data/interprete_sql.h"
#include "data/memoria_configuracion.h"
#include "platform/fecha.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteBackend : public Backend, public EjecutorSql {
 public:
  SqliteBackend();
  ~SqliteBackend() override;
  SqliteBackend(const SqliteBackend&) = delete;
  SqliteBackend& operator=(const SqliteBackend&) = delete;

  bool Abrir(const ParametrosConexion& p) override;
  void Cerrar() override;
  bool Abierto() const override { return db_ != nullptr; }
  bool Ejecutar(std::string_view lote, ResultadoLote& r, const OpcionesLote& o = {}) override;
  bool EjecutarPropio(std::string_view sql, std::span<const Variant> parametros,
                      long long* afectados, ResultadoConsulta* filas = nullptr) override;
  bool IniciarTransaccion() override;
  bool ConfirmarTransaccion() override;
  bool DeshacerTransaccion() override;
  int NivelTransaccion() const override { return interprete_.NivelTransaccion(); }
  Variant UltimaIdentidad() override;
  void TiempoEspera(int segundos) override;
  bool Tablas(std::vector<InfoTabla>& out) override;
  bool Columnas(std::string_view tabla, std::vector<InfoColumna>& out) override;
  std::string NombreBase() const override { return nombre_; }

  // Installs (again) the triggers that refuse a text longer than its declared
  // CHAR(n)/VARCHAR(n) size with native error 8152, as SQL Server does; the
  // schema builder runs it for every table, and the backend after each
  // CREATE TABLE or ALTER TABLE ... ADD it runs.
  bool InstalarControlLongitud(std::string_view tabla);
  // The statements that install them on the table `nombre` (as the schema
  // names it), given its columns' names and declared types; for a file open
  // without a backend (the schema builder's update).
  static std::string SqlControlLongitud(
      const std::string& nombre, const std::vector<std::pair<std::string, std::string>>& columnas);

  // Fault injection, for the tests: defined only in a build with the CMake
  // option PDV_FALLAS_PRUEBA (a program built without it cannot call them).
  // The n-th statement run from now (1 = the next) fails with native error
  // `nativo` before it reaches the engine. 0 disables it.
  void FallarSentencia(long n, long nativo = 50000);
  // The next COMMIT that would end the outermost transaction fails with
  // native error `nativo` and leaves the transaction open, as a busy or full
  // database does. 0 disables it.
  void FallarConfirmacion(long nativo = 5);

  // The server's clock of this connection: what GETDATE() reads and what the
  // session takes as the server's date and time. The embedded engine's
  // server is this computer, so it is the program's clock (Fecha::Ahora)
  // unless a test gives the engine one of its own, to stand for a server
  // whose clock differs from the computer's (empty: the program's again).
  void FijaRelojServidor(std::function<Fecha()> reloj) { relojServidor_ = std::move(reloj); }
  Fecha AhoraServidor() const { return relojServidor_ ? relojServidor_() : Fecha::Ahora(); }

  sqlite3* Manejador() const { return db_; }
  // The settings this connection has read (session/configuracion.cpp).
  MemoriaConfiguracion& Configuraciones() { return configuraciones_; }

  // EjecutorSql (used by the interpreter).
  bool Paso(const NodoSql& n, const EntornoLote& e, ResultadoConsulta* filas, long long& afectados,
            long long& leidas) override;
  bool Control(const char* sql) override;
  bool EnTransaccion() const override;
  bool Truncar(std::string_view tabla) override;
  bool CargaMasiva(std::string_view tabla,
                   const std::vector<std::vector<std::string>>& filas) override;
  void EsquemaCambiado(std::string_view tabla) override;
  const TiposDeNombres* Tipos() const override { return &tipos_; }
  ColeccionErrores& Errores() override { return errores_; }
  const ColeccionErrores& Errores() const { return errores_; }

 private:
  struct Preparado;
  class Nombres : public TiposDeNombres {
   public:
    explicit Nombres(const SqliteBackend& b) : b_(b) {}
    Clase ClaseDe(std::string_view nombre) const override;
    Clase ClaseEn(std::string_view tabla, std::string_view columna) const override;
    Clase ClaseEnPosicion(std::string_view tabla, size_t posicion) const override;
    void Olvidar() {
      listas_ = false;
      clases_.clear();
      tablas_.clear();
    }

   private:
    // Reads the declared types of every table and view once (again after Olvidar).
    void Listar() const;
    const SqliteBackend& b_;
    mutable bool listas_ = false;
    mutable std::unordered_map<std::string, Clase> clases_;  // by lower-case column name
    // By lower-case table name: its columns (lower-case) in order, with their classes.
    mutable std::unordered_map<std::string, std::vector<std::pair<std::string, Clase>>> tablas_;
  };

  bool Preparar(std::string_view sql, sqlite3_stmt** st);
  void FallaSqlite(int rc, const char* detalle = nullptr);
  bool Recorrer(sqlite3_stmt* st, Preparado& p, ResultadoConsulta* filas, long long& leidas);
  bool Interna(std::string_view sql, std::span<const Variant> parametros, long long* afectados,
               ResultadoConsulta* filas);
  void Plazo();
  // Control without the writers' turnstile (see TurnoEscritura in the .cpp).
  bool ControlSinTurno(const char* sql);

  sqlite3* db_ = nullptr;
  std::function<Fecha()> relojServidor_;  // read by GETDATE() through the connection
  MemoriaConfiguracion configuraciones_;
  std::string ruta_, nombre_;
  InterpreteSql interprete_;
  Nombres tipos_;
  int segundos_ = 30;
  std::chrono::steady_clock::time_point limite_{};
  bool conLimite_ = false;
  // Whether the statement about to run is the one a test asked to fail
  // (then its error is in the collection); always false without the option.
  bool FallaProvocada();
  long fallarEn_ = 0, nativoFalla_ = 0, nativoConfirmacion_ = 0;
  std::unordered_map<std::string, std::unique_ptr<Preparado>> propios_;  // our own SQL, by text
  // The compiled statements of batch nodes, by their rewritten text; dropped
  // whole past kSentenciasCompartidas (the nodes holding one keep it).
  static constexpr size_t kSentenciasCompartidas = 512;
  std::unordered_map<std::string, std::shared_ptr<sqlite3_stmt>> sentencias_;
  std::map<const char*, sqlite3_stmt*> control_;                        // BEGIN, COMMIT ...
  std::unordered_map<std::string, std::vector<InfoColumna>> columnas_;  // by lower-case table name

  // Waiting for the write lock: the limit (milliseconds, -1 without one), the
  // start of the current wait, and the writers' turnstile file (-1 without one).
  long long esperaBloqueoMs_ = 15000;
  std::chrono::steady_clock::time_point inicioEspera_{};
  int turno_ = -1;
  // The log's size, in frames, past which a commit next tries to start it
  // over (0: not worked out yet; see RegistroEscrito in the .cpp).
  int proximoReinicio_ = 0;

  friend int ProgresoSqlite(void*);
  friend int EsperaOcupado(void*, int);
  friend int RegistroEscrito(void*, sqlite3*, const char*, int);
};
