// The SQLite backend; see sqlite_backend.h.
#include "data/sqlite_backend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "data/errores_ado.h"
#include "data/fecha_sql.h"
#include "data/funciones_sqlite.h"
#include "data/parametros_sqlite.h"
#include "data/tipo_declarado.h"
#include "data/valor_sql.h"
#include "platform/encoding.h"

namespace {

// Beyond this many parameters a statement's literals are written into its
// text: such a statement is hardly run again with the same shape, so its
// prepared form would not be reused, and SQLite codes a long list of
// constants faster than one of parameters.
constexpr int kParametrosPorSentencia = 1000;

std::string Minusculas(std::string_view s) {
  std::string r(s);
  for (auto& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::string Identificador(std::string_view nombre) { return ValorSql::Identificador(nombre); }

// "prefix: X" -> X, without quotes.
std::string Tras(const std::string& m, const char* prefijo) {
  const size_t p = m.find(prefijo);
  if (p == std::string::npos) return {};
  std::string r = m.substr(p + std::strlen(prefijo));
  if (!r.empty() && r.back() == '"') r.pop_back();
  return r;
}

ErrorProveedor ErrorDeSqlite(int rc, const std::string& m) {
  if (m.rfind("pdv:", 0) == 0) {  // a function of ours failed with a native number
    char* fin = nullptr;
    const long nativo = std::strtol(m.c_str() + 4, &fin, 10);
    return ErrorNativo(nativo, fin && *fin == ':' ? std::string(fin + 1) : m);
  }
  switch (rc & 0xFF) {
    case SQLITE_CONSTRAINT:
      switch (rc) {
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_ROWID:
          return ErrorNativo(
              2627,
              "Infracción de la restricción PRIMARY KEY o UNIQUE: no se puede insertar "
              "una clave duplicada (" +
                  Tras(m, "failed: ") + ").");
        case SQLITE_CONSTRAINT_NOTNULL: {
          const std::string c = Tras(m, "failed: ");
          const size_t punto = c.find('.');
          return ErrorNativo(515, "No se puede insertar el valor NULL en la columna '" +
                                      (punto == std::string::npos ? c : c.substr(punto + 1)) +
                                      "', tabla '" +
                                      (punto == std::string::npos ? c : c.substr(0, punto)) +
                                      "'. La columna no admite valores NULL.");
        }
        case SQLITE_CONSTRAINT_FOREIGNKEY:
          return ErrorNativo(547, "Conflicto de la instrucción con la restricción FOREIGN KEY.");
        case SQLITE_CONSTRAINT_TRIGGER:
          if (m.find("pdv_truncamiento") != std::string::npos)
            return ErrorNativo(8152, "Los datos de cadena o binarios se truncarían.");
          return ErrorNativo(50000, m);
        case SQLITE_CONSTRAINT_CHECK:
          return ErrorNativo(547, "Conflicto de la instrucción con la restricción CHECK (" +
                                      Tras(m, "failed: ") + ").");
        default:
          return ErrorNativo(547, "Conflicto de la instrucción con una restricción (" + m + ").");
      }
    case SQLITE_ERROR: {
      if (m.rfind("no such table: ", 0) == 0)
        return ErrorNativo(
            208, "El nombre de objeto '" + Tras(m, "no such table: ") + "' no es válido.");
      if (m.rfind("no such view: ", 0) == 0)
        return ErrorNativo(208,
                           "El nombre de objeto '" + Tras(m, "no such view: ") + "' no es válido.");
      if (m.rfind("no such column: ", 0) == 0)
        return ErrorNativo(
            207, "El nombre de columna '" + Tras(m, "no such column: ") + "' no es válido.");
      if (m.find("has no column named ") != std::string::npos)
        return ErrorNativo(
            207, "El nombre de columna '" + Tras(m, "has no column named ") + "' no es válido.");
      if (m.rfind("near \"", 0) == 0) {
        const size_t fin = m.find("\":");
        return ErrorNativo(102, "Sintaxis incorrecta cerca de '" + m.substr(6, fin - 6) + "'.");
      }
      if (m.find("incomplete input") != std::string::npos)
        return ErrorNativo(102, "Sintaxis incorrecta cerca del final de la instrucción.");
      if (m.find("unrecognized token") != std::string::npos)
        return ErrorNativo(102, "Sintaxis incorrecta: " + m + ".");
      if (m.rfind("no such function: ", 0) == 0 ||
          m.find("wrong number of arguments to function") != std::string::npos)
        return ErrorNativo(195, "'" + Tras(m, "function: ") + Tras(m, "function ") +
                                    "' no es un nombre de función integrado reconocido.");
      if (m.find("already exists") != std::string::npos)
        return ErrorNativo(2714,
                           "Ya hay un objeto con ese nombre en la base de datos (" + m + ").");
      if (m.find("ambiguous column name") != std::string::npos)
        return ErrorNativo(
            209, "Nombre de columna ambiguo '" + Tras(m, "ambiguous column name: ") + "'.");
      if (m.find("duplicate column name") != std::string::npos)
        return ErrorNativo(2705,
                           "Los nombres de columna de cada tabla deben ser únicos (" + m + ").");
      return ErrorNativo(8180, "No se pudo preparar la instrucción: " + m + ".");
    }
    case SQLITE_MISMATCH:
      return ErrorNativo(245, "Error de conversión de tipos de datos (" + m + ").");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ErrorNativo(
          1222,
          "Se superó el tiempo de espera de la solicitud de bloqueo: la base de datos "
          "está bloqueada por otra conexión.");
    case SQLITE_INTERRUPT:
      return ErrorNativo(0, "Tiempo de espera agotado.");
    case SQLITE_READONLY:
      return ErrorNativo(3906, "No se pudo actualizar la base de datos porque es de solo lectura.");
    case SQLITE_CANTOPEN:
      return ErrorNativo(
          4060,
          "No se puede abrir la base de datos solicitada: el archivo no existe o no se "
          "puede abrir.");
    case SQLITE_NOTADB:
      return ErrorNativo(
          4060,
          "No se puede abrir la base de datos solicitada: el archivo no es una base de "
          "datos.");
    case SQLITE_CORRUPT:
      return ErrorNativo(824, "Error de coherencia de E/S: la base de datos está dañada.");
    case SQLITE_IOERR:
      return ErrorNativo(
          11,
          "Error general de red: se perdió el acceso al archivo de la base de datos (" + m + ").");
    case SQLITE_FULL:
      return ErrorNativo(1105,
                         "No se pudo asignar espacio en la base de datos: el disco está lleno.");
    case SQLITE_NOMEM:
      return ErrorNativo(701, "No hay suficiente memoria del sistema para ejecutar esta consulta.");
    case SQLITE_RANGE:
      return ErrorNativo(8180, "Parámetro fuera de rango (" + m + ").");
    default:
      return ErrorNativo(50000, m);
  }
}

// "YYYY-MM-DD HH:MM:SS" as a Fecha; false for anything else.
bool FechaIso(const unsigned char* t, int n, Fecha& f) {
  if (n < 10 || t[4] != '-' || t[7] != '-') return false;
  auto d = [&](int i) { return t[i] - '0'; };
  for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (t[i] < '0' || t[i] > '9') return false;
  int h = 0, mi = 0, s = 0;
  if (n >= 19) {
    if (t[10] != ' ' && t[10] != 'T') return false;
    for (int i : {11, 12, 14, 15, 17, 18})
      if (t[i] < '0' || t[i] > '9') return false;
    h = d(11) * 10 + d(12);
    mi = d(14) * 10 + d(15);
    s = d(17) * 10 + d(18);
  } else if (n != 10) {
    return false;
  }
  try {
    f = Fecha(d(0) * 1000 + d(1) * 100 + d(2) * 10 + d(3), d(5) * 10 + d(6), d(8) * 10 + d(9), h,
              mi, s);
    return true;
  } catch (...) {
    return false;
  }
}

Variant Valor(sqlite3_stmt* st, int c, TipoDeclarado::Conversion conv, long largo) {
  const int t = sqlite3_column_type(st, c);
  if (t == SQLITE_NULL) return Variant::Nulo();
  auto texto = [&]() {
    return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                       static_cast<size_t>(sqlite3_column_bytes(st, c)));
  };
  switch (conv) {
    case TipoDeclarado::Entero:
      if (t == SQLITE_INTEGER) return static_cast<long long>(sqlite3_column_int64(st, c));
      if (t == SQLITE_FLOAT) return static_cast<long long>(sqlite3_column_double(st, c));
      return texto();
    case TipoDeclarado::Booleano:
      if (t == SQLITE_TEXT) return texto();
      return sqlite3_column_int64(st, c) != 0;
    case TipoDeclarado::Importe:
      if (t == SQLITE_TEXT) return texto();
      try {
        return TipoImporte::FromDouble(sqlite3_column_double(st, c));
      } catch (...) {
        return sqlite3_column_double(st, c);
      }
    case TipoDeclarado::Doble:
      if (t == SQLITE_TEXT) return texto();
      return sqlite3_column_double(st, c);
    case TipoDeclarado::FechaHora: {
      if (t != SQLITE_TEXT) return sqlite3_column_double(st, c);
      Fecha f;
      if (FechaIso(sqlite3_column_text(st, c), sqlite3_column_bytes(st, c), f)) return f;
      return ValorSql::DeTextoFecha(texto());
    }
    case TipoDeclarado::TextoFijo: {
      std::string s = texto();
      const size_t n = Utf8Largo(s);
      if (largo > 0 && n < static_cast<size_t>(largo))
        s.append(static_cast<size_t>(largo) - n, ' ');
      return s;
    }
    case TipoDeclarado::Texto:
    case TipoDeclarado::Binario:
      if (t == SQLITE_BLOB)
        return std::string(static_cast<const char*>(sqlite3_column_blob(st, c)),
                           static_cast<size_t>(sqlite3_column_bytes(st, c)));
      return texto();
    case TipoDeclarado::Automatica:
      break;
  }
  switch (t) {
    case SQLITE_INTEGER:
      return static_cast<long long>(sqlite3_column_int64(st, c));
    case SQLITE_FLOAT:
      return sqlite3_column_double(st, c);
    case SQLITE_BLOB:
      return std::string(static_cast<const char*>(sqlite3_column_blob(st, c)),
                         static_cast<size_t>(sqlite3_column_bytes(st, c)));
    default: {
      Fecha f;
      if (sqlite3_column_bytes(st, c) == 19 && FechaIso(sqlite3_column_text(st, c), 19, f))
        return f;
      return texto();
    }
  }
}

// Type of a column without declared type (an expression), from the values it returned.
void TipoPorValores(InfoCampo& campo, const std::vector<std::vector<Variant>>& filas, size_t c) {
  bool entero = false, doble = false, fecha = false, texto = false, grande = false;
  size_t largo = 0;
  for (const auto& f : filas) {
    const Variant& v = f[c];
    switch (v.Tipo()) {
      case Variant::Integer: {
        entero = true;
        const int64_t x = v.ComoEntero();
        grande = grande || x > INT32_MAX || x < INT32_MIN;
        break;
      }
      case Variant::Double:
        doble = true;
        break;
      case Variant::Date:
        fecha = true;
        break;
      case Variant::Text:
        texto = true;
        largo = std::max(largo, Utf8Largo(v.ComoTexto()));
        break;
      default:
        break;
    }
  }
  if (texto) {
    campo.Type = ad::VarChar;
    campo.DefinedSize = static_cast<long>(std::max<size_t>(largo, 1));
  } else if (fecha) {
    campo.Type = ad::DBTimeStamp;
    campo.DefinedSize = 16;
  } else if (doble) {
    campo.Type = ad::Double;
    campo.DefinedSize = 8;
  } else if (entero) {
    campo.Type = grande ? ad::BigInt : ad::Integer;
    campo.DefinedSize = grande ? 8 : 4;
  }
}

}  // namespace

// A prepared statement with what binding and reading it needs.
struct SqliteBackend::Preparado {
  sqlite3_stmt* st = nullptr;
  // Set when `st` is the connection's statement of that text, shared with
  // other nodes: it is finalized by its last holder, not by this one.
  std::shared_ptr<sqlite3_stmt> compartida;
  std::vector<int32_t> literal;  // per parameter: ordinal of the batch literal, -1 for a variable
  std::vector<bool> comoTexto;   // per parameter: a text bound as written, never as a date
  std::vector<std::string> variable;  // per parameter: the variable's name
  bool columnasListas = false;
  std::vector<InfoCampo> campos;
  std::vector<TipoDeclarado::Conversion> conversiones;
  bool automaticas = false;  // some column has no declared type
  ~Preparado() {
    if (!compartida) sqlite3_finalize(st);
  }
};

// How a connection waits for the write lock another holds: in short steps, up
// to its lock time-out, so that it takes the lock within a millisecond or so
// of its release (SQLite's own waiting sleeps up to a tenth of a second, long
// enough for the terminal that released it to take it back).
int EsperaOcupado(void* p, int intentos) {
  auto* b = static_cast<SqliteBackend*>(p);
  const auto ahora = std::chrono::steady_clock::now();
  if (intentos == 0) b->inicioEspera_ = ahora;
  if (b->esperaBloqueoMs_ >= 0 &&
      ahora - b->inicioEspera_ >= std::chrono::milliseconds(b->esperaBloqueoMs_))
    return 0;
  ::usleep(500);
  return 1;
}

// The turnstile of the writers. Every connection that begins a write
// transaction first takes an exclusive lock on the file "<database>-turno"
// and lets it go once the write lock is its own: so a terminal that has just
// committed, and begins its next save at once, waits at the turnstile behind
// the terminal already waiting for the lock instead of taking the lock again
// ahead of it, and the waiting terminals get their turn. The lock is the
// operating system's (flock), so a terminal that ends abnormally releases it.
class TurnoEscritura {
 public:
  TurnoEscritura(int archivo, long long esperaMs) : archivo_(archivo) {
    if (archivo_ < 0) {
      tomado_ = true;  // no turnstile (a read-only folder): SQLite's own waiting alone
      return;
    }
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(esperaMs);
    while (!(tomado_ = ::flock(archivo_, LOCK_EX | LOCK_NB) == 0)) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        sinTurno_ = tomado_ = true;  // the turnstile cannot be used: as without one
        return;
      }
      if (esperaMs >= 0 && std::chrono::steady_clock::now() >= limite) return;
      ::usleep(500);
    }
  }
  ~TurnoEscritura() {
    if (archivo_ >= 0 && tomado_ && !sinTurno_) ::flock(archivo_, LOCK_UN);
  }
  TurnoEscritura(const TurnoEscritura&) = delete;
  TurnoEscritura& operator=(const TurnoEscritura&) = delete;
  bool Tomado() const { return tomado_; }

 private:
  int archivo_;
  bool tomado_ = false;
  bool sinTurno_ = false;
};

// The write-ahead log beside the file. SQLite's own checkpoint after a
// commit copies to the file only what no reader still needs, and starts the
// log over only when, at the start of the next write, no reader at all is
// reading from it: with several terminals that read all the time one of them
// always is, and the log grows for as long as they sell (gigabytes in a
// day). So after a commit that leaves the log past its limit (the
// connection's journal_size_limit, kLimiteRegistro unless a caller set
// another), the terminal waits a moment for the readers of the moment to
// end their reads (new ones read from the file) and starts the log over;
// the next writer writes it from its start, and the file is cut back to the
// limit. Below the limit, past kMarcosPasivo pages, the commit copies what
// it can without waiting, as SQLite would. A restart that finds a reader
// that does not end within kEsperaReinicioMs is tried again only once the
// log has grown by as much again, so a long report does not hold every
// sale of the shop back at each commit.
constexpr long long kLimiteRegistro = 32LL * 1024 * 1024;
constexpr int kMarcosPasivo = 1000;
constexpr long long kEsperaReinicioMs = 5000;

int RegistroEscrito(void* p, sqlite3* db, const char* base, int marcos) {
  auto* b = static_cast<SqliteBackend*>(p);
  if (marcos < b->proximoReinicio_ && marcos < kMarcosPasivo) return SQLITE_OK;
  long long limite = kLimiteRegistro;
  long long pagina = 4096;
  {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA main.journal_size_limit", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) > 0)
      limite = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    if (sqlite3_prepare_v2(db, "PRAGMA main.page_size", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) > 0)
      pagina = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
  }
  // A frame of the log is a page and its 24-byte header.
  const int enLimite = static_cast<int>(std::max<long long>(1, limite / (pagina + 24)));
  if (b->proximoReinicio_ == 0) b->proximoReinicio_ = enLimite;
  if (marcos >= enLimite && marcos >= b->proximoReinicio_) {
    const long long espera = b->esperaBloqueoMs_;
    b->esperaBloqueoMs_ = espera >= 0 ? std::min(espera, kEsperaReinicioMs) : kEsperaReinicioMs;
    const int rc = sqlite3_wal_checkpoint_v2(db, base, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr);
    b->esperaBloqueoMs_ = espera;
    b->proximoReinicio_ = rc == SQLITE_OK ? enLimite : marcos + enLimite;
    return SQLITE_OK;
  }
  if (marcos >= std::min(kMarcosPasivo, enLimite))
    sqlite3_wal_checkpoint_v2(db, base, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  return SQLITE_OK;
}

int ProgresoSqlite(void* p) {
  auto* b = static_cast<SqliteBackend*>(p);
  return b->conLimite_ && std::chrono::steady_clock::now() > b->limite_ ? 1 : 0;
}

SqliteBackend::SqliteBackend() : interprete_(*this), tipos_(*this) {}

SqliteBackend::~SqliteBackend() { Cerrar(); }

void SqliteBackend::FallaSqlite(int rc, const char* detalle) {
  std::string m = detalle ? detalle : (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
  if (db_ && !detalle) rc = sqlite3_extended_errcode(db_);
  errores_.Agregar(ErrorDeSqlite(rc, m));
}

bool SqliteBackend::Abrir(const ParametrosConexion& p) {
  Cerrar();
  errores_.Clear();
  ruta_ = !p.origenDatos.empty() ? p.origenDatos : p.baseDatos;
  if (ruta_.empty()) {
    errores_.Agregar(
        ErrorNativo(4060,
                    "No se puede abrir la base de datos: la cadena de conexión no indica el "
                    "archivo (Data Source)."));
    return false;
  }
  // A connection belongs to the thread that opened it (each terminal, each
  // test thread opens its own), so SQLite need not lock it on every call.
  const int banderas = (p.soloLectura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) |
                       SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX;
  int rc = sqlite3_open_v2(ruta_.c_str(), &db_, banderas, nullptr);
  if (rc != SQLITE_OK) {
    errores_.Agregar(ErrorNativo(4060, "No se puede abrir la base de datos \"" + ruta_ +
                                           "\": el archivo no existe o no se puede abrir."));
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  nombre_ = std::filesystem::path(ruta_).stem().string();
  const std::string espera = p.Valor("Connect Timeout");
  esperaBloqueoMs_ = (espera.empty() ? 15 : std::max(0, std::atoi(espera.c_str()))) * 1000LL;
  sqlite3_busy_handler(db_, EsperaOcupado, this);
  FuncionesSqlite::Registrar(db_, &nombre_, false, &relojServidor_);
  sqlite3_progress_handler(db_, 4000, ProgresoSqlite, this);

  // The first read tells a database from any other file, and a locked one.
  // Temporary storage stays in memory: a batch run inside the voucher's
  // transaction keeps its undo pages under a savepoint, and on disk those
  // would be written to a scratch file page by page (hundreds of writes per
  // sale); the balance triggers' groupings are small tables of their own.
  const char* comprobacion =
      "PRAGMA foreign_keys = ON; PRAGMA cache_size = -8000; PRAGMA temp_store = MEMORY; "
      "SELECT count(*) FROM sqlite_master;";
  rc = sqlite3_exec(db_, comprobacion, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK && !sqlite3_db_readonly(db_, "main")) {
    rc = sqlite3_exec(db_,
                      ("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA "
                       "journal_size_limit = " +
                       std::to_string(kLimiteRegistro) + ";")
                          .c_str(),
                      nullptr, nullptr, nullptr);
    if ((rc & 0xFF) == SQLITE_READONLY)
      rc = SQLITE_OK;  // a read-only folder: keep the journal mode
    // The log's checkpoints (see RegistroEscrito), in place of SQLite's own.
    proximoReinicio_ = 0;
    sqlite3_wal_hook(db_, RegistroEscrito, this);
  }
  if (rc != SQLITE_OK) {
    const int extendido = sqlite3_extended_errcode(db_);
    ErrorProveedor e = ErrorDeSqlite(extendido, sqlite3_errmsg(db_));
    if ((extendido & 0xFF) == SQLITE_NOTADB || (extendido & 0xFF) == SQLITE_CANTOPEN)
      e.Description = "No se puede abrir la base de datos \"" + ruta_ + "\": " +
                      ((extendido & 0xFF) == SQLITE_NOTADB ? "el archivo no es una base de datos."
                                                           : "el archivo no se puede abrir.");
    errores_.Agregar(std::move(e));
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return false;
  }
  // The writers' turnstile beside the file, with the file's own permissions.
  if (!sqlite3_db_readonly(db_, "main") && ruta_.rfind("file:", 0) != 0 && ruta_ != ":memory:") {
    struct stat datos {};
    const mode_t modo = ::stat(ruta_.c_str(), &datos) == 0 ? (datos.st_mode & 0666) : 0600;
    turno_ = ::open((ruta_ + "-turno").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, modo);
  }
  // A file built before the collation had its own name keeps comparing its
  // NOCASE columns the program's way.
  if (FuncionesSqlite::ColacionAnterior(db_))
    FuncionesSqlite::Registrar(db_, &nombre_, true, &relojServidor_);
  TiempoEspera(segundos_);
  return true;
}

void SqliteBackend::Cerrar() {
  if (turno_ >= 0) ::close(turno_);
  turno_ = -1;
  interprete_.Reiniciar();
  sentencias_.clear();
  propios_.clear();
  for (auto& [k, st] : control_) sqlite3_finalize(st);
  control_.clear();
  columnas_.clear();
  tipos_.Olvidar();
  configuraciones_ = MemoriaConfiguracion();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void SqliteBackend::TiempoEspera(int segundos) {
  segundos_ = std::max(0, segundos);
  esperaBloqueoMs_ = segundos_ > 0 ? segundos_ * 1000LL : -1;  // -1: without limit
}

void SqliteBackend::Plazo() {
  conLimite_ = segundos_ > 0;
  if (conLimite_) limite_ = std::chrono::steady_clock::now() + std::chrono::seconds(segundos_);
}

bool SqliteBackend::Ejecutar(std::string_view lote, ResultadoLote& r, const OpcionesLote& o) {
  if (!db_) {
    errores_.Clear();
    errores_.Agregar(ErrorNativo(11, "La conexión con la base de datos está cerrada."));
    return false;
  }
  Plazo();
  const bool ok = interprete_.Ejecutar(lote, r, o);
  conLimite_ = false;
  return ok;
}

bool SqliteBackend::IniciarTransaccion() { return db_ && interprete_.IniciarTransaccion(); }
bool SqliteBackend::ConfirmarTransaccion() { return db_ && interprete_.ConfirmarTransaccion(); }
bool SqliteBackend::DeshacerTransaccion() { return db_ && interprete_.DeshacerTransaccion(); }

Variant SqliteBackend::UltimaIdentidad() {
  if (!db_) return Variant::Nulo();
  return static_cast<long long>(sqlite3_last_insert_rowid(db_));
}

bool SqliteBackend::EnTransaccion() const { return db_ && !sqlite3_get_autocommit(db_); }

bool SqliteBackend::Preparar(std::string_view sql, sqlite3_stmt** st) {
  const char* resto = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, st, &resto);
  if (rc != SQLITE_OK) {
    FallaSqlite(rc);
    sqlite3_finalize(*st);
    *st = nullptr;
    return false;
  }
  // SQLite prepares the first statement of the text and stops at a NUL byte:
  // whatever it left unread would be dropped without a word. A statement runs
  // whole or not at all.
  const char* fin = sql.data() + sql.size();
  while (resto && resto < fin &&
         (std::isspace(static_cast<unsigned char>(*resto)) || *resto == ';'))
    ++resto;
  if (resto && resto < fin) {
    errores_.Agregar(ErrorNativo(
        102, *resto == '\0'
                 ? "La instrucción contiene un carácter nulo (código 0): no se ejecuta."
                 : "Sintaxis incorrecta cerca de '" +
                       std::string(resto, std::min<size_t>(20, static_cast<size_t>(fin - resto))) +
                       "': la instrucción no se ejecuta en parte."));
    sqlite3_finalize(*st);
    *st = nullptr;
    return false;
  }
  return true;
}

#ifdef PDV_FALLAS_PRUEBA
void SqliteBackend::FallarSentencia(long n, long nativo) {
  fallarEn_ = n;
  nativoFalla_ = nativo;
}

void SqliteBackend::FallarConfirmacion(long nativo) { nativoConfirmacion_ = nativo; }

bool SqliteBackend::FallaProvocada() {
  if (fallarEn_ <= 0 || --fallarEn_ != 0) return false;
  errores_.Agregar(ErrorNativo(nativoFalla_, "Falla provocada por la prueba en esta instrucción."));
  return true;
}
#else
bool SqliteBackend::FallaProvocada() { return false; }
#endif

bool SqliteBackend::Control(const char* sql) {
  if (!db_) return false;
#ifdef PDV_FALLAS_PRUEBA
  if (nativoConfirmacion_ != 0 && std::string_view(sql) == "COMMIT") {
    errores_.Agregar(
        ErrorNativo(nativoConfirmacion_, "Falla provocada por la prueba al confirmar."));
    nativoConfirmacion_ = 0;
    return false;
  }
#endif
  if (std::strcmp(sql, "BEGIN IMMEDIATE") == 0) {
    TurnoEscritura turno(turno_, esperaBloqueoMs_);
    if (!turno.Tomado()) {
      errores_.Agregar(ErrorDeSqlite(SQLITE_BUSY, "turno"));
      return false;
    }
    return ControlSinTurno(sql);
  }
  return ControlSinTurno(sql);
}

bool SqliteBackend::ControlSinTurno(const char* sql) {
  sqlite3_stmt*& st = control_[sql];
  if (!st && !Preparar(sql, &st)) return false;
  const int rc = sqlite3_step(st);
  sqlite3_reset(st);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    FallaSqlite(rc);
    return false;
  }
  return true;
}

bool SqliteBackend::Recorrer(sqlite3_stmt* st, Preparado& p, ResultadoConsulta* filas,
                             long long& leidas) {
  const int columnas = sqlite3_column_count(st);
  if (filas && columnas > 0 && !p.columnasListas) {
    p.campos.resize(static_cast<size_t>(columnas));
    p.conversiones.resize(static_cast<size_t>(columnas));
    for (int c = 0; c < columnas; ++c) {
      InfoCampo& f = p.campos[static_cast<size_t>(c)];
      const char* nombre = sqlite3_column_name(st, c);
      f.Name = nombre ? nombre : "";
      const char* declarado = sqlite3_column_decltype(st, c);
      p.conversiones[static_cast<size_t>(c)] =
          TipoDeclarado::Interpretar(declarado ? declarado : "", f);
      p.automaticas = p.automaticas || !declarado;
      const char* tabla = sqlite3_column_table_name(st, c);
      const char* origen = sqlite3_column_origin_name(st, c);
      f.TablaBase = tabla ? tabla : "";
      f.ColumnaBase = origen ? origen : "";
    }
    p.columnasListas = true;
  }
  if (filas && columnas > 0) filas->campos = p.campos;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    ++leidas;
    if (!filas || columnas == 0) continue;
    std::vector<Variant> fila;
    fila.reserve(static_cast<size_t>(columnas));
    for (int c = 0; c < columnas; ++c)
      fila.push_back(Valor(st, c, p.conversiones[static_cast<size_t>(c)],
                           p.campos[static_cast<size_t>(c)].DefinedSize));
    filas->filas.push_back(std::move(fila));
  }
  if (rc != SQLITE_DONE) {
    FallaSqlite(rc);
    sqlite3_reset(st);
    return false;
  }
  sqlite3_reset(st);
  if (filas && p.automaticas)
    for (size_t c = 0; c < p.campos.size(); ++c)
      if (p.conversiones[c] == TipoDeclarado::Automatica)
        TipoPorValores(filas->campos[c], filas->filas, c);
  return true;
}

namespace {

int Vincular(sqlite3_stmt* st, int i, const Variant& v) {
  switch (v.Tipo()) {
    case Variant::Empty:
    case Variant::Null:
      return sqlite3_bind_null(st, i);
    case Variant::Boolean:
      return sqlite3_bind_int(st, i, v.ComoBooleano() ? 1 : 0);
    case Variant::Integer:
      return sqlite3_bind_int64(st, i, v.ComoEntero());
    case Variant::Double:
      return sqlite3_bind_double(st, i, v.ComoDoble());
    case Variant::Money:
      return sqlite3_bind_double(st, i, v.ComoImporte().ToDouble());
    case Variant::Date: {
      const std::string s = v.ComoFecha().TextoISO();
      return sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    case Variant::Text: {
      const std::string s = v.ComoTexto();
      return sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  return SQLITE_OK;
}

}  // namespace

bool SqliteBackend::Paso(const NodoSql& n, const EntornoLote& e, ResultadoConsulta* filas,
                         long long& afectados, long long& leidas) {
  afectados = -1;
  leidas = 0;
  if (FallaProvocada()) return false;
  auto* p = static_cast<Preparado*>(n.preparado.get());
  std::shared_ptr<Preparado>
      soloEsta;  // literals written into its text: prepared for this run only
  if (!p) {
    ParametrosSqlite::Resultado t;
    std::string error;
    if (!ParametrosSqlite::Reescribir(
            n.sql, e.literales,
            std::min(kParametrosPorSentencia, sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, -1)),
            t, error)) {
      errores_.Agregar(ErrorNativo(102, error));
      return false;
    }
    auto nuevo = std::make_shared<Preparado>();
    if (t.conLiterales) {
      if (!Preparar(t.sql, &nuevo->st)) return false;
    } else {
      // A batch repeats one statement per line (a voucher's lines, its stock
      // rows) and every new batch shape compiles its plan again: the text,
      // its literals already turned into parameters, is compiled once per
      // connection. A statement is always run to its end and reset, so one
      // node never finds it half read by another.
      std::shared_ptr<sqlite3_stmt>& comun = sentencias_[t.sql];
      if (!comun || sqlite3_stmt_busy(comun.get())) {
        sqlite3_stmt* st = nullptr;
        if (!Preparar(t.sql, &st)) {
          sentencias_.erase(t.sql);
          return false;
        }
        comun.reset(st, [](sqlite3_stmt* x) { sqlite3_finalize(x); });
      }
      nuevo->compartida = comun;
      nuevo->st = comun.get();
      if (sentencias_.size() > kSentenciasCompartidas) sentencias_.clear();
    }
    nuevo->literal = std::move(t.literal);
    nuevo->comoTexto = std::move(t.comoTexto);
    nuevo->variable = std::move(t.variable);
    p = nuevo.get();
    if (t.conLiterales)
      soloEsta = std::move(nuevo);
    else
      n.preparado = std::move(nuevo);
  }
  sqlite3_stmt* st = p->st;
  std::string fecha;
  for (size_t i = 0; i < p->literal.size(); ++i) {
    const int indice = static_cast<int>(i + 1);
    const int32_t ord = p->literal[i];
    int rc = SQLITE_OK;
    if (ord >= 0) {
      const ValorLiteral& l = (*e.literales)[static_cast<size_t>(ord)];
      switch (l.tipo) {
        case TipoLiteral::Texto:
          if (!p->comoTexto[i] && FechaSql::Normalizar(l.texto, fecha))
            rc = sqlite3_bind_text(st, indice, fecha.data(), static_cast<int>(fecha.size()),
                                   SQLITE_TRANSIENT);
          else
            rc = sqlite3_bind_text(st, indice, l.texto.data(), static_cast<int>(l.texto.size()),
                                   SQLITE_STATIC);
          break;
        case TipoLiteral::Entero: {
          errno = 0;
          char* fin = nullptr;
          const long long v = std::strtoll(l.texto.c_str(), &fin, 10);
          rc = errno == ERANGE
                   ? sqlite3_bind_double(st, indice, std::strtod(l.texto.c_str(), nullptr))
                   : sqlite3_bind_int64(st, indice, v);
          break;
        }
        case TipoLiteral::Real:
          rc = sqlite3_bind_double(st, indice, std::strtod(l.texto.c_str(), nullptr));
          break;
      }
    } else {
      const std::string& nombre = p->variable[i];
      if (nombre == "@pdv_trancount") {
        rc = sqlite3_bind_int(st, indice, static_cast<int>(e.trancount));
      } else if (nombre == "@pdv_error") {
        rc = sqlite3_bind_int64(st, indice, e.error);
      } else if (nombre == "@pdv_rowcount") {
        rc = sqlite3_bind_int64(st, indice, e.rowcount);
      } else {
        const Variant* v = e.Variable(nombre);
        if (!v) {
          errores_.Agregar(
              ErrorNativo(137, "Debe declarar la variable escalar \"" + nombre + "\"."));
          sqlite3_clear_bindings(st);
          return false;
        }
        rc = Vincular(st, indice, *v);
      }
    }
    if (rc != SQLITE_OK) {
      FallaSqlite(rc);
      return false;
    }
  }
  if (!Recorrer(st, *p, filas, leidas)) return false;
  if (!sqlite3_stmt_readonly(st) && !n.ddl) afectados = sqlite3_changes(db_);
  return true;
}

bool SqliteBackend::Interna(std::string_view sql, std::span<const Variant> parametros,
                            long long* afectados, ResultadoConsulta* filas) {
  auto it = propios_.find(std::string(sql));
  if (it == propios_.end()) {
    auto p = std::make_unique<Preparado>();
    if (!Preparar(sql, &p->st)) return false;
    if (propios_.size() > 500) propios_.clear();
    it = propios_.emplace(std::string(sql), std::move(p)).first;
  }
  Preparado& p = *it->second;
  sqlite3_stmt* st = p.st;
  sqlite3_clear_bindings(st);
  for (size_t i = 0; i < parametros.size(); ++i) {
    if (Vincular(st, static_cast<int>(i + 1), parametros[i]) != SQLITE_OK) {
      FallaSqlite(sqlite3_errcode(db_));
      return false;
    }
  }
  long long leidas = 0;
  if (!Recorrer(st, p, filas, leidas)) return false;
  if (afectados) *afectados = sqlite3_stmt_readonly(st) ? -1 : sqlite3_changes(db_);
  return true;
}

bool SqliteBackend::EjecutarPropio(std::string_view sql, std::span<const Variant> parametros,
                                   long long* afectados, ResultadoConsulta* filas) {
  errores_.Clear();
  if (!db_) {
    errores_.Agregar(ErrorNativo(11, "La conexión con la base de datos está cerrada."));
    return false;
  }
  if (FallaProvocada()) return false;
  Plazo();
  const bool ok = Interna(sql, parametros, afectados, filas);
  conLimite_ = false;
  const std::string_view inicio = sql.substr(0, 7);
  if (ok && (LexicoSql::Igual(inicio.substr(0, 6), "CREATE") ||
             LexicoSql::Igual(inicio.substr(0, 5), "ALTER") ||
             LexicoSql::Igual(inicio.substr(0, 4), "DROP"))) {
    EsquemaCambiado({});
    interprete_.OlvidarPlanes();  // the + of cached plans was decided on the old columns
  }
  return ok;
}

bool SqliteBackend::Truncar(std::string_view tabla) {
  long long afectados = 0;
  if (!Interna("DELETE FROM " + Identificador(tabla), {}, &afectados, nullptr)) return false;
  sqlite3_stmt* st = nullptr;
  // Identities start again, as after SQL Server's TRUNCATE (only tables with AUTOINCREMENT have a
  // row).
  if (sqlite3_prepare_v2(db_, "DELETE FROM sqlite_sequence WHERE name = ?1 COLLATE NOCASE", -1, &st,
                         nullptr) == SQLITE_OK) {
    const std::string t(tabla);
    sqlite3_bind_text(st, 1, t.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
  }
  sqlite3_finalize(st);
  return true;
}

bool SqliteBackend::CargaMasiva(std::string_view tabla,
                                const std::vector<std::vector<std::string>>& filas) {
  std::vector<InfoColumna> columnas;
  const ColeccionErrores antes = errores_;
  if (!Columnas(tabla, columnas)) return false;
  errores_ = antes;
  if (columnas.empty()) {
    errores_.Agregar(
        ErrorNativo(208, "El nombre de objeto '" + std::string(tabla) + "' no es válido."));
    return false;
  }
  std::string sql = "INSERT INTO " + Identificador(tabla) + " VALUES (";
  for (size_t c = 0; c < columnas.size(); ++c) sql += c ? ",?" : "?";
  sql += ")";
  // A text that reads as a date takes the stored form in date columns only.
  std::vector<bool> deFecha(columnas.size());
  for (size_t c = 0; c < columnas.size(); ++c) {
    InfoCampo campo;
    deFecha[c] =
        TipoDeclarado::Interpretar(columnas[c].tipoDeclarado, campo) == TipoDeclarado::FechaHora;
  }
  std::vector<Variant> valores(columnas.size());
  std::string fecha;
  long numero = 0;
  for (const auto& fila : filas) {
    ++numero;
    if (fila.size() != columnas.size()) {
      errores_.Agregar(ErrorNativo(
          4864, "Error de conversión de datos de carga masiva en la fila " +
                    std::to_string(numero) + ": tiene " + std::to_string(fila.size()) +
                    " campos y la tabla " + std::to_string(columnas.size()) + " columnas."));
      return false;
    }
    for (size_t c = 0; c < fila.size(); ++c)
      valores[c] = fila[c].empty()                                      ? Variant::Nulo()
                   : deFecha[c] && FechaSql::Normalizar(fila[c], fecha) ? Variant(fecha)
                                                                        : Variant(fila[c]);
    long long afectados = 0;
    if (!Interna(sql, valores, &afectados, nullptr)) {
      ErrorProveedor& e = const_cast<ErrorProveedor&>(errores_(errores_.Count() - 1));
      e.Description += " (carga masiva, fila " + std::to_string(numero) + ")";
      return false;
    }
  }
  return true;
}

void SqliteBackend::EsquemaCambiado(std::string_view tabla) {
  sentencias_.clear();
  columnas_.clear();
  tipos_.Olvidar();
  if (!tabla.empty()) {
    const ColeccionErrores antes = errores_;
    InstalarControlLongitud(tabla);
    errores_ = antes;
  }
}

bool SqliteBackend::Tablas(std::vector<InfoTabla>& out) {
  errores_.Clear();
  out.clear();
  if (!db_) {
    errores_.Agregar(ErrorNativo(11, "La conexión con la base de datos está cerrada."));
    return false;
  }
  ResultadoConsulta r;
  if (!Interna(
          "SELECT name, type FROM sqlite_master WHERE type IN ('table','view') AND name NOT LIKE "
          "'sqlite\\_%' ESCAPE '\\' ORDER BY name",
          {}, nullptr, &r))
    return false;
  for (const auto& f : r.filas) out.push_back({f[0].ComoTexto(), f[1].ComoTexto() == "view"});
  return true;
}

bool SqliteBackend::Columnas(std::string_view tabla, std::vector<InfoColumna>& out) {
  errores_.Clear();
  out.clear();
  if (!db_) {
    errores_.Agregar(ErrorNativo(11, "La conexión con la base de datos está cerrada."));
    return false;
  }
  const std::string clave = Minusculas(tabla);
  auto it = columnas_.find(clave);
  if (it != columnas_.end()) {
    out = it->second;
    return true;
  }
  ResultadoConsulta r;
  if (!Interna("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_xinfo(?1)",
               std::vector<Variant>{Variant(std::string(tabla))}, nullptr, &r))
    return false;
  int clavesPrimarias = 0;
  for (const auto& f : r.filas) clavesPrimarias += f[4].ComoEntero() > 0;
  int posicion = 0;
  for (const auto& f : r.filas) {
    InfoColumna c;
    c.nombre = f[0].ComoTexto();
    c.tipoDeclarado = f[1].IsNull() ? std::string() : f[1].ComoTexto();
    c.campo.Name = c.nombre;
    TipoDeclarado::Interpretar(c.tipoDeclarado, c.campo);
    c.admiteNulos = f[2].ComoEntero() == 0;
    c.campo.Nullable = c.admiteNulos;
    c.tieneDefecto = !f[3].IsNull();
    c.defecto = c.tieneDefecto ? ValorSql::Texto(f[3]) : std::string();
    c.clavePrimaria = f[4].ComoEntero() > 0;
    std::string tipo = Minusculas(c.tipoDeclarado);
    c.identidad = c.clavePrimaria && clavesPrimarias == 1 && tipo == "integer";
    if (c.identidad) c.admiteNulos = false;
    c.posicion = ++posicion;
    c.campo.TablaBase = std::string(tabla);
    c.campo.ColumnaBase = c.nombre;
    out.push_back(std::move(c));
  }
  columnas_.emplace(clave, out);
  return true;
}

bool SqliteBackend::InstalarControlLongitud(std::string_view tabla) {
  std::vector<InfoColumna> columnas;
  if (!Columnas(tabla, columnas)) return false;
  ResultadoConsulta tipo;
  if (!Interna("SELECT type, name FROM sqlite_master WHERE name = ?1 COLLATE NOCASE",
               std::vector<Variant>{Variant(std::string(tabla))}, nullptr, &tipo) ||
      tipo.filas.empty() || tipo.filas[0][0].ComoTexto() != "table")
    return true;  // views have no triggers of this kind
  std::vector<std::pair<std::string, std::string>> declaradas;
  for (const auto& c : columnas) declaradas.emplace_back(c.nombre, c.tipoDeclarado);
  const std::string sql = SqlControlLongitud(tipo.filas[0][1].ComoTexto(), declaradas);
  char* mensaje = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &mensaje);
  if (rc != SQLITE_OK) {
    FallaSqlite(rc, mensaje);
    sqlite3_free(mensaje);
    return false;
  }
  return true;
}

std::string SqliteBackend::SqlControlLongitud(
    const std::string& nombre, const std::vector<std::pair<std::string, std::string>>& columnas) {
  std::string condicion, lista;
  for (const auto& [columna, declarado] : columnas) {
    InfoCampo campo;
    const auto conv = TipoDeclarado::Interpretar(declarado, campo);
    if ((conv != TipoDeclarado::Texto && conv != TipoDeclarado::TextoFijo) ||
        campo.DefinedSize >= 2147483647)
      continue;
    if (!condicion.empty()) {
      condicion += " OR ";
      lista += ", ";
    }
    condicion +=
        "length(NEW." + Identificador(columna) + ") > " + std::to_string(campo.DefinedSize);
    lista += Identificador(columna);
  }
  const std::string ins = Identificador("pdv_largo_" + nombre + "_ins");
  const std::string upd = Identificador("pdv_largo_" + nombre + "_upd");
  std::string sql = "DROP TRIGGER IF EXISTS " + ins + "; DROP TRIGGER IF EXISTS " + upd + ";";
  if (!condicion.empty()) {
    const std::string cuerpo =
        " WHEN " + condicion + " BEGIN SELECT RAISE(ABORT, 'pdv_truncamiento'); END;";
    sql += "CREATE TRIGGER " + ins + " BEFORE INSERT ON " + Identificador(nombre) + cuerpo;
    sql += "CREATE TRIGGER " + upd + " BEFORE UPDATE OF " + lista + " ON " + Identificador(nombre) +
           cuerpo;
  }
  return sql;
}

void SqliteBackend::Nombres::Listar() const {
  if (listas_) return;
  listas_ = true;
  clases_.clear();
  tablas_.clear();
  if (!b_.db_) return;
  std::vector<std::string> nombres;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(b_.db_, "SELECT name FROM sqlite_master WHERE type IN ('table','view')",
                         -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      nombres.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  st = nullptr;
  // One table at a time: a view that no longer resolves spoils only its own columns.
  if (sqlite3_prepare_v2(b_.db_, "SELECT name, type FROM pragma_table_xinfo(?1)", -1, &st,
                         nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return;
  }
  for (const std::string& tabla : nombres) {
    sqlite3_bind_text(st, 1, tabla.c_str(), -1, SQLITE_STATIC);
    auto& columnas = tablas_[Minusculas(tabla)];
    while (sqlite3_step(st) == SQLITE_ROW) {
      const char* n = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      if (!n) continue;
      InfoCampo c;
      const auto conv = TipoDeclarado::Interpretar(t ? t : "", c);
      const Clase clase =
          (conv == TipoDeclarado::Texto || conv == TipoDeclarado::TextoFijo)      ? DeTexto
          : conv == TipoDeclarado::FechaHora                                      ? DeFecha
          : (conv == TipoDeclarado::Automatica || conv == TipoDeclarado::Binario) ? Desconocido
                                                                                  : Numerico;
      std::string columna = Minusculas(n);
      // A view's computed column has no declared type: it says nothing of
      // what the name holds elsewhere.
      if (clase != Desconocido) {
        auto [it, nuevo] = clases_.emplace(columna, clase);
        if (!nuevo && it->second != clase) it->second = Desconocido;  // one name, several kinds
      }
      columnas.emplace_back(std::move(columna), clase);
    }
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
}

TiposDeNombres::Clase SqliteBackend::Nombres::ClaseDe(std::string_view nombre) const {
  Listar();
  auto it = clases_.find(Minusculas(nombre));
  return it == clases_.end() ? Desconocido : it->second;
}

TiposDeNombres::Clase SqliteBackend::Nombres::ClaseEn(std::string_view tabla,
                                                      std::string_view columna) const {
  Listar();
  auto t = tablas_.find(Minusculas(tabla));
  if (t == tablas_.end()) return ClaseDe(columna);  // an alias, or a table of another database
  const std::string c = Minusculas(columna);
  for (const auto& [nombre, clase] : t->second)
    if (nombre == c) return clase;
  return Desconocido;
}

TiposDeNombres::Clase SqliteBackend::Nombres::ClaseEnPosicion(std::string_view tabla,
                                                              size_t posicion) const {
  Listar();
  auto t = tablas_.find(Minusculas(tabla));
  if (t == tablas_.end() || posicion >= t->second.size()) return Desconocido;
  return t->second[posicion].second;
}
