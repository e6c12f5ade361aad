// A small interpreter for SQL Server batches on an engine without them.
//
// The system sends batches as SQL Server runs them: several statements one
// after the other without ";", transaction statements, IF [NOT] EXISTS (...)
// ... ELSE ..., BEGIN ... END blocks, DECLARE and SET of variables, EXEC and
// bare calls of stored procedures, TRUNCATE TABLE, BULK INSERT, PRINT. The
// interpreter splits a batch into statements by their keywords (a statement
// ends where the next one begins: "INSERT ... SELECT" and "UPDATE ... SET"
// are one statement, CASE ... END is not a block), has each plain statement
// rewritten by the dialect (dialecto_sqlite.h) and runs the control flow
// itself on top of an engine that executes one statement at a time
// (EjecutorSql, implemented by the SQLite backend).
//
// The compiled form of a batch (its plan) is cached by the batch's shape, the
// text with its literal values taken out (lexico_sql.h): a statement repeated
// with other values is neither translated nor prepared again.
//
// Transactions are counted like @@TRANCOUNT. A batch runs atomically: unless
// the caller asks for SQL Server's statement-by-statement behaviour
// (OpcionesLote::continuarTrasError), the first failing statement stops the
// batch and everything the batch wrote is undone (a BEGIN TRANSACTION of the
// batch included), while a transaction opened by earlier calls stays open with
// its earlier work (unless the caller undoes that transaction whole on
// failure: OpcionesLote::transaccionDelLlamador). A transaction that a
// successful batch leaves open stays open between calls until COMMIT or
// ROLLBACK.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/backend.h"
#include "data/dialecto_sqlite.h"
#include "data/lexico_sql.h"

// One statement of a compiled batch.
struct NodoSql {
  enum Tipo : uint8_t {
    Sentencia,   // a statement for the engine: `sql`
    Asignacion,  // SELECT @a = x, @b = y ...: `sql` selects x, y; targets in `variables`
    Declarar,    // DECLARE: `variables`, `tipos`; `sql` selects the initial values of `conValor`
    Fijar,       // SET @v = x: `sql` selects x
    Si,          // IF: `sql` selects the condition (1 or 0); hijos: then [, else]
    Mientras,    // WHILE: `sql` the condition; hijos: body
    Bloque,      // BEGIN ... END, and the batch itself
    Iniciar,     // BEGIN TRANSACTION
    Confirmar,   // COMMIT TRANSACTION
    Deshacer,    // ROLLBACK TRANSACTION
    Llamada,     // EXEC procedure: `nombre`; `sql` selects the arguments
    LlamadaDinamica,  // EXEC (text): `sql` selects the text
    Truncar,          // TRUNCATE TABLE `nombre`
    CargaMasiva,      // BULK INSERT `nombre` FROM `sql`'s value, with the terminators
    Imprimir,         // PRINT: `sql` selects the text
    Error,            // RAISERROR / THROW: `sql` selects message and severity
    Retorno,          // RETURN
    Salir,            // BREAK
    Continuar,        // CONTINUE
    Nada,             // options and statements without effect here (SET NOCOUNT, USE, GO ...)
  };
  Tipo tipo = Nada;
  TraduccionSql sql;
  std::vector<std::string> variables;   // lower-case "@name"
  std::vector<std::string> tipos;       // declared types (DECLARE)
  std::vector<bool> conValor;           // DECLARE: variable i has an initial value
  std::vector<std::string> argumentos;  // EXEC: "@name" of named arguments, "" for positional
  std::vector<bool> salida;             // EXEC: argument i is OUTPUT (its variable in `variables`)
  std::vector<NodoSql> hijos;
  std::string nombre;  // procedure or table
  std::string terminadorCampo = "\t", terminadorFila = "\n";
  int primeraFila = 1;
  long numeroError = 50000;       // THROW's number
  bool ddl = false;               // changes the schema: cached plans are dropped after it
  std::string tablaActualizable;  // SELECT * FROM T [WHERE ...] of one table
  // The engine's prepared form of `sql`, kept with the plan (see EjecutorSql).
  mutable std::shared_ptr<void> preparado;
};

struct PlanLote {
  NodoSql raiz;  // a Bloque
  size_t cantidadLiterales = 0;
};

// The values a statement's parameters take: the batch's literals and variables.
struct EntornoLote {
  const std::vector<ValorLiteral>* literales = nullptr;
  std::vector<std::pair<std::string, Variant>> variables;  // "@name" lower-case
  std::vector<std::string> tipos;                          // declared type of each variable
  long trancount = 0, error = 0;
  long long rowcount = 0;
  // nullptr when the variable was not declared.
  const Variant* Variable(std::string_view nombre) const;
  Variant* Variable(std::string_view nombre);
  const std::string* Tipo(std::string_view nombre) const;
};

// The engine under the interpreter: runs one translated statement at a time.
class EjecutorSql {
 public:
  virtual ~EjecutorSql() = default;
  // Runs `n.sql` with its parameters taken from `e`. `filas`, when given,
  // receives the columns and rows it returns; `afectados` the rows it changed
  // (-1 for a statement that changes none); `leidas` the rows it returned.
  virtual bool Paso(const NodoSql& n, const EntornoLote& e, ResultadoConsulta* filas,
                    long long& afectados, long long& leidas) = 0;
  // Runs a statement of the engine's own dialect (BEGIN IMMEDIATE, SAVEPOINT ...).
  virtual bool Control(const char* sql) = 0;
  virtual bool EnTransaccion() const = 0;
  virtual bool Truncar(std::string_view tabla) = 0;
  // Appends rows of texts as read from a file ("" is NULL); a text that reads
  // as a date is stored in the date form in date columns only.
  virtual bool CargaMasiva(std::string_view tabla,
                           const std::vector<std::vector<std::string>>& filas) = 0;
  // Called after a successful CREATE, ALTER or DROP (`tabla` when one table was created or
  // altered).
  virtual void EsquemaCambiado(std::string_view tabla) = 0;
  virtual const TiposDeNombres* Tipos() const = 0;
  virtual ColeccionErrores& Errores() = 0;
};

class InterpreteSql {
 public:
  explicit InterpreteSql(EjecutorSql& motor) : motor_(motor) {}

  // Runs a batch; false when it failed (errors in the engine's collection,
  // which this call cleared first).
  bool Ejecutar(std::string_view lote, ResultadoLote& r, const OpcionesLote& o = {});
  // Runs a batch inside a running one (procedures, EXEC of a text): no
  // transaction frame of its own; throws FalloSql on the first error.
  void EjecutarAnidado(std::string_view lote, ResultadoLote& r);

  // Transaction calls of the connection (ADO's BeginTrans ...), counted with the statements.
  bool IniciarTransaccion();
  bool ConfirmarTransaccion();
  bool DeshacerTransaccion();
  int NivelTransaccion() const { return trancount_; }
  // Forgets a transaction the engine ended by itself (connection closed).
  void Reiniciar() {
    trancount_ = 0;
    planes_.clear();
  }
  // Drops the cached plans (after the schema changed); while a batch runs,
  // when it ends.
  void OlvidarPlanes();

  // The compiled plan of a batch, from the cache of plans by shape (compiled
  // and kept on a miss); `a` receives the batch's scan, whose literals the plan
  // binds. nullptr on a syntax error (in the engine's error collection).
  const PlanLote* Traducir(std::string_view lote, AnalisisSql& a);

  // Compiles a batch (testing and the fuzz target use it directly). On a
  // syntax error returns nullptr and fills `error`.
  static std::unique_ptr<PlanLote> Compilar(std::string_view texto, const AnalisisSql& a,
                                            const TiposDeNombres* tipos, ErrorProveedor& error);

 private:
  struct Contexto;
  // A PRINT text or informational message of the batch: to the caller as it
  // comes, or kept within the result's bound.
  static void Mensaje(Contexto& c, std::string texto);
  bool Nodo(const NodoSql& n, Contexto& c);
  bool Bloque(const std::vector<NodoSql>& hijos, Contexto& c);
  bool Evaluar(const NodoSql& n, Contexto& c, std::vector<Variant>& valores);
  bool Llamar(const NodoSql& n, Contexto& c);
  bool Cargar(const NodoSql& n, Contexto& c);
  bool Transaccion(NodoSql::Tipo tipo, Contexto& c);
  bool Llamada(NodoSql::Tipo tipo);  // a transaction call of the connection
  // Assigns a declared variable, converted to its type (errors 137 and 245).
  bool Asignar(Contexto& c, const std::string& nombre, const Variant& valor);
  void Fallar(ErrorProveedor e);
  const PlanLote* Plan(std::string_view texto, const AnalisisSql& a,
                       std::unique_ptr<PlanLote>& propio);

  EjecutorSql& motor_;
  int trancount_ = 0;
  int profundidad_ = 0;      // nested batches running
  bool ejecutando_ = false;  // a top-level batch is running: its plan must stay
  // The scan of a text the connection ran before: most texts come again and
  // again (the same reads for every line, the same settings), and scanning
  // is a good part of running a short statement. Bounded; a text too long
  // or past the bound is scanned into analisis_.
  const AnalisisSql& Analisis(std::string_view lote);
  struct HashTexto {
    using is_transparent = void;
    size_t operator()(std::string_view t) const { return std::hash<std::string_view>()(t); }
  };
  std::unordered_map<std::string, std::unique_ptr<AnalisisSql>, HashTexto, std::equal_to<>>
      analisisPorTexto_;
  int anidadas_ = 0;  // Ejecutar calls running (one may run inside another's function)
  AnalisisSql analisis_;
  std::unordered_map<std::string, std::unique_ptr<PlanLote>> planes_;
  bool esquemaCambiado_ = false;
};
