// The schema builder; see schema_builder.h.
#include "data/schema_builder.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/fecha_sql.h"
#include "data/funciones_sqlite.h"
#include "data/sqlite_backend.h"
#include "data/tipo_declarado.h"
#include "platform/rutas.h"
#include "rutas_compilacion.h"

namespace fs = std::filesystem;

namespace {

std::string Leer(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> SqlDe(const fs::path& carpeta) {
  std::vector<std::string> r;
  std::error_code ec;
  if (!fs::is_directory(carpeta, ec)) return r;
  for (const auto& e : fs::directory_iterator(carpeta, ec))
    if (e.is_regular_file() && e.path().extension() == ".sql") r.push_back(e.path().string());
  std::sort(r.begin(), r.end());
  return r;
}

// Runs a file statement by statement, so that a failure names its line.
bool Correr(sqlite3* db, const std::string& archivo, std::string& error) {
  const std::string texto = Leer(archivo);
  const char* inicio = texto.c_str();
  const char* resto = inicio;
  while (*resto) {
    sqlite3_stmt* st = nullptr;
    const char* siguiente = nullptr;
    const int rc = sqlite3_prepare_v2(db, resto, -1, &st, &siguiente);
    const int linea =
        1 + static_cast<int>(std::count(inicio, resto + std::strspn(resto, " \t\r\n"), '\n'));
    if (rc == SQLITE_OK && st) {
      int paso;
      while ((paso = sqlite3_step(st)) == SQLITE_ROW) {
      }
      if (paso != SQLITE_DONE) {
        error = archivo + ":" + std::to_string(linea) + ": " + sqlite3_errmsg(db);
        sqlite3_finalize(st);
        return false;
      }
    } else if (rc != SQLITE_OK) {
      error = archivo + ":" + std::to_string(linea) + ": " + sqlite3_errmsg(db);
      sqlite3_finalize(st);
      return false;
    }
    sqlite3_finalize(st);
    if (!siguiente || siguiente == resto) break;
    resto = siguiente;
  }
  return true;
}

std::vector<std::string> Tablas(sqlite3* db) {
  std::vector<std::string> r;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(
      db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'", -1,
      &st, nullptr);
  while (st && sqlite3_step(st) == SQLITE_ROW)
    r.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return r;
}

// Every text column must compare with the system's collation.
bool Colaciones(sqlite3* db, std::string& error) {
  for (const std::string& t : Tablas(db)) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, t.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string columna = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const char* tipo = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      InfoCampo c;
      const auto conv = TipoDeclarado::Interpretar(tipo ? tipo : "", c);
      if (conv != TipoDeclarado::Texto && conv != TipoDeclarado::TextoFijo) continue;
      const char* colacion = nullptr;
      sqlite3_table_column_metadata(db, "main", t.c_str(), columna.c_str(), nullptr, &colacion,
                                    nullptr, nullptr, nullptr);
      if (!colacion || sqlite3_stricmp(colacion, "NOCASE") != 0) {
        error = "La columna de texto " + t + "." + columna + " no declara COLLATE NOCASE.";
        sqlite3_finalize(st);
        return false;
      }
    }
    sqlite3_finalize(st);
  }
  return true;
}

// `sql` with every COLLATE NOCASE outside quoted texts and names written
// COLLATE <the system's collation>.
std::string ConColacionPropia(std::string_view sql) {
  std::string r;
  r.reserve(sql.size() + 16);
  auto letra = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  auto palabra = [&](size_t i, const char* w) {
    const size_t n = std::strlen(w);
    return i + n <= sql.size() && sqlite3_strnicmp(sql.data() + i, w, static_cast<int>(n)) == 0 &&
           (i == 0 || !letra(sql[i - 1])) && (i + n == sql.size() || !letra(sql[i + n]));
  };
  size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '[' || c == '`') {
      const char cierre = c == '[' ? ']' : c;
      size_t j = i + 1;
      while (j < sql.size() && sql[j] != cierre) ++j;
      r.append(sql.substr(i, j + 1 - i));
      i = j + 1;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const size_t j = std::min(sql.find('\n', i), sql.size());
      r.append(sql.substr(i, j - i));
      i = j;
    } else if (palabra(i, "COLLATE")) {
      size_t j = i + 7;
      while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
      r.append(sql.substr(i, j - i));
      if (palabra(j, "NOCASE")) {
        r.append(FuncionesSqlite::kColacion);
        j += 6;
      }
      i = j;
    } else {
      r.push_back(c);
      ++i;
    }
  }
  return r;
}

void Borrar(const std::string& archivo) {
  std::error_code ec;
  for (const char* sufijo : {"", "-wal", "-shm", "-journal"}) fs::remove(archivo + sufijo, ec);
}

// One entry of a database's schema (table, view, index or trigger).
struct Entrada {
  std::string tipo, nombre, sql;
};

// The entries of `db` that its own statements made, in the order they were
// made (the engine's and the length checks' are left out).
std::vector<Entrada> EntradasDe(sqlite3* db) {
  std::vector<Entrada> r;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND "
                         "name NOT LIKE 'sqlite%' AND name NOT LIKE 'pdv_largo_%' ORDER BY rowid",
                         -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW)
      r.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                   reinterpret_cast<const char*>(sqlite3_column_text(st, 2))});
  sqlite3_finalize(st);
  return r;
}

const Entrada* Busca(const std::vector<Entrada>& entradas, const std::string& tipo,
                     const std::string& nombre) {
  for (const Entrada& e : entradas)
    if (e.tipo == tipo && sqlite3_stricmp(e.nombre.c_str(), nombre.c_str()) == 0) return &e;
  return nullptr;
}

std::string Comillas(const std::string& nombre) {
  std::string r = "\"";
  for (char c : nombre) r += c == '"' ? std::string("\"\"") : std::string(1, c);
  return r + "\"";
}

// The columns of `tabla` in `db`, each with the column definition that
// ALTER TABLE ADD COLUMN takes: name, declared type, NOT NULL, default and
// collation (the system's own for NOCASE). The definition is empty for a
// column that cannot be added to rows that exist: part of the key, or NOT
// NULL without a default.
struct Columna {
  std::string nombre, definicion;
};
std::vector<Columna> ColumnasDe(sqlite3* db, const std::string& tabla) {
  std::vector<Columna> r;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)",
                     -1, &st, nullptr);
  sqlite3_bind_text(st, 1, tabla.c_str(), -1, SQLITE_TRANSIENT);
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    auto texto = [&](int c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    Columna c{texto(0), {}};
    const bool noNulo = sqlite3_column_int(st, 2) != 0;
    const std::string defecto = texto(3);
    if (sqlite3_column_int(st, 4) == 0 && (!noNulo || !defecto.empty())) {
      c.definicion = Comillas(c.nombre) + " " + texto(1);
      if (noNulo) c.definicion += " NOT NULL";
      if (!defecto.empty()) c.definicion += " DEFAULT " + defecto;
      const char* colacion = nullptr;
      sqlite3_table_column_metadata(db, "main", tabla.c_str(), c.nombre.c_str(), nullptr, &colacion,
                                    nullptr, nullptr, nullptr);
      if (colacion && sqlite3_stricmp(colacion, "BINARY") != 0)
        c.definicion +=
            std::string(" COLLATE ") +
            (sqlite3_stricmp(colacion, "NOCASE") == 0 ? FuncionesSqlite::kColacion : colacion);
    }
    r.push_back(std::move(c));
  }
  sqlite3_finalize(st);
  return r;
}

bool Ejecutar(sqlite3* db, const std::string& sql, std::string& error) {
  char* m = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &m) == SQLITE_OK) return true;
  error = (m ? std::string(m) : std::string("error")) + " (" + sql.substr(0, 200) + ")";
  sqlite3_free(m);
  return false;
}

}  // namespace

SchemaBuilder::SchemaBuilder(std::string carpeta)
    : carpeta_(carpeta.empty() ? CarpetaPorDefecto() : carpeta) {}

std::string SchemaBuilder::CarpetaPorDefecto() {
  if (const char* e = std::getenv("PDV_SCHEMA_DIR"); e && *e) return e;
  return PDV_SCHEMA_DIR;
}

std::vector<std::string> SchemaBuilder::Archivos(bool demo) const {
  std::vector<std::string> r = SqlDe(carpeta_);
  if (demo)
    for (auto& a : SqlDe(fs::path(carpeta_) / "demo")) r.push_back(a);
  return r;
}

int SchemaBuilder::Version() const {
  return std::atoi(Leer(fs::path(carpeta_) / "VERSION").c_str());
}

std::string SchemaBuilder::Huella() const {
  uint64_t h = 1469598103934665603ULL;  // FNV-1a of names and contents
  for (const std::string& a : Archivos(false)) {
    for (unsigned char c : fs::path(a).filename().string() + "\n" + Leer(a)) {
      h ^= c;
      h *= 1099511628211ULL;
    }
  }
  char b[20];
  std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
  return b;
}

bool SchemaBuilder::Crear(const std::string& archivo, bool demo, std::string& error) const {
  std::error_code ec;
  if (fs::exists(archivo, ec)) {
    error = "El archivo " + archivo + " ya existe.";
    return false;
  }
  if (SqlDe(carpeta_).empty()) {
    error = "No hay tablas en la carpeta del esquema " + carpeta_ + ".";
    return false;
  }
  // The file is made first with the owner's mode (the group's in a shared
  // folder): SQLite keeps it, and gives its journals the same.
  const mode_t modo = static_cast<mode_t>(ModoArchivoPrivado(archivo));
  const int fd = ::open(archivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modo);
  if (fd < 0 || ::fchmod(fd, modo) != 0) {
    error = "No se puede crear " + archivo + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  ::close(fd);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(archivo.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    error = "No se puede crear " + archivo + ": " + sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return false;
  }
  sqlite3_close_v2(db);

  bool ok = false;
  {
    SqliteBackend b;
    if (!b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + archivo))) {
      error = b.Errores().Vacia() ? "No se puede abrir " + archivo : b.Errores()(0).Description;
    } else {
      sqlite3* h = b.Manejador();
      sqlite3_exec(h, "PRAGMA foreign_keys = OFF; BEGIN", nullptr, nullptr, nullptr);
      ok = true;
      for (const std::string& a : SqlDe(carpeta_))
        if (!(ok = Correr(h, a, error))) break;
      if (ok) ok = Colaciones(h, error);
      if (ok) {
        for (const std::string& t : Tablas(h)) {
          if (!(ok = b.InstalarControlLongitud(t))) {
            error = "Tabla " + t + ": " + b.Errores()(0).Description;
            break;
          }
        }
      }
      if (ok) {
        const std::string version = std::to_string(Version());
        const std::string sql =
            "CREATE TABLE PDV_ESQUEMA (VERSION INT NOT NULL, HUELLA VARCHAR(16) COLLATE NOCASE, "
            "CREADA DATETIME);"
            "INSERT INTO PDV_ESQUEMA VALUES (" +
            version + ", '" + Huella() + "', '" + FechaSql::Iso(FechaSql::Ahora()) +
            "');PRAGMA user_version = " + version + ";";
        char* m = nullptr;
        if (sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &m) != SQLITE_OK) {
          error = m ? m : "no se pudo registrar la versión del esquema";
          ok = false;
        }
        sqlite3_free(m);
      }
      if (ok && demo)
        for (const auto& a : SqlDe(fs::path(carpeta_) / "demo"))
          if (!(ok = Correr(h, a, error))) break;
      if (ok) ok = ColacionPropia(h, error);
      if (ok) {
        // Rows that point at rows that do not exist (checks were off while loading).
        std::string huerfanas;
        auto anotar = [](void* p, int, char** v, char**) {
          auto* s = static_cast<std::string*>(p);
          if (s->empty()) *s = std::string(v[0] ? v[0] : "") + " -> " + (v[2] ? v[2] : "");
          return 0;
        };
        sqlite3_exec(h, "PRAGMA foreign_key_check", anotar, &huerfanas, nullptr);
        if (!huerfanas.empty()) {
          error = "Filas que violan una clave foránea: " + huerfanas;
          ok = false;
        }
      }
      ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
      if (!ok) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
      b.Cerrar();
    }
  }
  if (!ok) Borrar(archivo);
  return ok;
}

bool SchemaBuilder::AplicarTerminal(const std::string& archivo, std::string& error) const {
  SqliteBackend b;
  if (!b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + archivo))) {
    error = b.Errores().Vacia() ? "No se puede abrir " + archivo : b.Errores()(0).Description;
    return false;
  }
  sqlite3* h = b.Manejador();
  bool ok = sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  for (const std::string& a : SqlDe(fs::path(carpeta_) / "demo" / "terminal"))
    if (ok && !(ok = Correr(h, a, error))) break;
  ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
  b.Cerrar();
  return ok;
}

bool SchemaBuilder::LeerRegistro(const std::string& archivo, Registro& r, std::string& error) {
  r = {};
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(archivo.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = "No se puede abrir " + archivo + ": " + sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db, "SELECT VERSION, HUELLA, CREADA FROM PDV_ESQUEMA", -1, &st, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    auto texto = [&](int c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    r.version = sqlite3_column_int(st, 0);
    r.huella = texto(1);
    r.creada = texto(2);
    ok = true;
  } else {
    error = "La base " + archivo + " no registra el esquema con que se construyó.";
  }
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return ok;
}

bool SchemaBuilder::Vigente(const std::string& archivo, std::string& detalle) const {
  Registro r;
  if (!LeerRegistro(archivo, r, detalle)) return false;
  const std::string huella = Huella();
  // A moved VERSION marks a change the stored tables cannot follow even
  // where the table files read the same (how the engine stores a type).
  if (r.huella == huella && r.version == Version()) return true;
  detalle = "La base " + archivo + " se construyó con otro esquema (versión " +
            std::to_string(r.version) + ", huella " + r.huella + ", " + r.creada +
            "); el esquema actual es la versión " + std::to_string(Version()) + ", huella " +
            huella + ".";
  return false;
}

bool SchemaBuilder::ColacionPropia(sqlite3* db, std::string& error) {
  struct Definicion {
    std::string tipo, nombre, sql;
  };
  std::vector<Definicion> cambiadas;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL", -1,
                         &st, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return false;
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    auto texto = [&](int c) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
    };
    const std::string sql = texto(2);
    std::string nueva = ConColacionPropia(sql);
    if (nueva != sql) cambiadas.push_back({texto(0), texto(1), std::move(nueva)});
  }
  sqlite3_finalize(st);
  if (cambiadas.empty()) return true;

  // The definitions are rewritten in place (SQLite's documented way of
  // changing a definition without copying the table), the schema's version
  // moved so every connection reads them again, and the indexes rebuilt in
  // the new collation's order.
  int version = 0;
  if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    version = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  bool ok = sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok &&
      sqlite3_prepare_v2(db, "UPDATE sqlite_master SET sql = ?1 WHERE type = ?2 AND name = ?3", -1,
                         &st, nullptr) == SQLITE_OK) {
    for (const Definicion& d : cambiadas) {
      sqlite3_bind_text(st, 1, d.sql.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, d.tipo.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 3, d.nombre.c_str(), -1, SQLITE_TRANSIENT);
      ok = ok && sqlite3_step(st) == SQLITE_DONE;
      sqlite3_reset(st);
    }
  } else {
    ok = false;
  }
  sqlite3_finalize(st);
  if (ok)
    ok = sqlite3_exec(db, ("PRAGMA schema_version = " + std::to_string(version + 1)).c_str(),
                      nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok)
    error = std::string("no se pudo cambiar el nombre de la colación: ") + sqlite3_errmsg(db);
  sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
  if (!ok) return false;
  char* m = nullptr;
  if (sqlite3_exec(db, "REINDEX", nullptr, nullptr, &m) != SQLITE_OK) {
    error = std::string("no se pudieron reconstruir los índices: ") + (m ? m : "");
    sqlite3_free(m);
    return false;
  }
  return true;
}

bool SchemaBuilder::Actualizar(const std::string& archivo, std::string& error) const {
  SqliteBackend b;
  if (!b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + archivo))) {
    error = b.Errores().Vacia() ? "No se puede abrir " + archivo : b.Errores()(0).Description;
    return false;
  }
  sqlite3* h = b.Manejador();
  if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = std::string("No se puede escribir en ") + archivo + ": " + sqlite3_errmsg(h);
    return false;
  }
  bool ok = ColacionPropia(h, error);
  if (ok) {
    std::string resultado;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
      while (sqlite3_step(st) == SQLITE_ROW)
        resultado += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    if (resultado != "ok") {
      error = "La base " + archivo + " no pasa la comprobación de integridad: " + resultado;
      ok = false;
    }
  }
  if (ok) {
    // The recorded version moves on only from the one just before this one.
    const int actual = Version();
    const std::string sql = "UPDATE PDV_ESQUEMA SET VERSION = " + std::to_string(actual) +
                            " WHERE VERSION = " + std::to_string(actual - 1) + ";";
    sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr);
    if (sqlite3_changes(h) > 0)
      sqlite3_exec(h, ("PRAGMA user_version = " + std::to_string(actual)).c_str(), nullptr, nullptr,
                   nullptr);
    // A file of the current version follows what the schema added since it
    // was built: the new tables, columns, views, indexes and triggers.
    Registro r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT VERSION FROM PDV_ESQUEMA", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      r.version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (r.version == actual) ok = AgregaLoNuevo(b, error);
  }
  ok = ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
  b.Cerrar();
  return ok;
}

bool SchemaBuilder::AgregaLoNuevo(SqliteBackend& b, std::string& error) const {
  // The schema as the table files make it today, in memory.
  sqlite3* mem = nullptr;
  if (sqlite3_open(":memory:", &mem) != SQLITE_OK) {
    error = "No se pudo leer el esquema actual.";
    sqlite3_close(mem);
    return false;
  }
  struct Cierra {
    sqlite3* db;
    ~Cierra() { sqlite3_close(db); }
  } cierra{mem};
  for (const std::string& a : SqlDe(carpeta_))
    if (!Correr(mem, a, error)) return false;
  sqlite3* h = b.Manejador();
  const std::vector<Entrada> nuevas = EntradasDe(mem);
  const std::vector<Entrada> actuales = EntradasDe(h);
  std::vector<std::string> cambiadas;
  for (const Entrada& e : nuevas) {
    if (e.tipo != "table") continue;
    if (!Busca(actuales, "table", e.nombre)) {
      if (!Ejecutar(h, ConColacionPropia(e.sql), error)) return false;
      cambiadas.push_back(e.nombre);
      continue;
    }
    const std::vector<Columna> tiene = ColumnasDe(h, e.nombre);
    for (const Columna& c : ColumnasDe(mem, e.nombre)) {
      bool esta = false;
      for (const Columna& t : tiene)
        esta = esta || sqlite3_stricmp(t.nombre.c_str(), c.nombre.c_str()) == 0;
      if (esta) continue;
      if (c.definicion.empty()) {
        error = "No se puede actualizar la base: la columna " + e.nombre + "." + c.nombre +
                " no se puede agregar a las filas que ya existen (es de la clave o no admite "
                "nulos sin un valor por defecto); constrúyala de nuevo.";
        return false;
      }
      if (!Ejecutar(h, "ALTER TABLE " + Comillas(e.nombre) + " ADD COLUMN " + c.definicion, error))
        return false;
      if (cambiadas.empty() || cambiadas.back() != e.nombre) cambiadas.push_back(e.nombre);
    }
  }
  // Views, indexes and triggers: made when missing, made again when the
  // schema defines them otherwise.
  for (const char* tipo : {"view", "index", "trigger"}) {
    for (const Entrada& e : nuevas) {
      if (e.tipo != tipo) continue;
      const std::string sql = ConColacionPropia(e.sql);
      const Entrada* hay = Busca(actuales, tipo, e.nombre);
      if (hay && hay->sql == sql) continue;
      const std::string quita = std::string("DROP ") +
                                (e.tipo == "view"    ? "VIEW"
                                 : e.tipo == "index" ? "INDEX"
                                                     : "TRIGGER") +
                                " IF EXISTS " + Comillas(e.nombre);
      if (!Ejecutar(h, quita, error) || !Ejecutar(h, sql, error)) return false;
    }
  }
  for (const std::string& t : cambiadas) {
    if (!b.InstalarControlLongitud(t)) {
      error = "Tabla " + t + ": " + b.Errores()(0).Description;
      return false;
    }
  }
  return Ejecutar(h, "UPDATE PDV_ESQUEMA SET HUELLA = '" + Huella() + "'", error);
}

bool SchemaBuilder::Reindexar(const std::string& archivo, std::string& error) {
  SqliteBackend b;
  if (!b.Abrir(ParametrosConexion::Leer("Provider=SQLite;Data Source=" + archivo))) {
    error = b.Errores()(0).Description;
    return false;
  }
  char* m = nullptr;
  const bool ok = sqlite3_exec(b.Manejador(), "REINDEX", nullptr, nullptr, &m) == SQLITE_OK;
  if (!ok) error = m ? m : "REINDEX";
  sqlite3_free(m);
  return ok;
}
