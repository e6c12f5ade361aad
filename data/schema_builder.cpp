// The schema builder; see schema_builder.h.
#include "data/schema_builder.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <strings.h>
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
#include <utility>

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

// Whether a write-ahead log lies beside `archivo`: a terminal has the file
// open, or ended without closing it and left there frames not yet in the file.
bool ConRegistro(const std::string& archivo) {
  std::error_code ec;
  return fs::exists(archivo + "-wal", ec);
}

// Whether this process may make and remove files in the folder of `archivo`
// (the engine keeps a database's journal and write-ahead log beside it).
bool CarpetaEscribible(const std::string& archivo) {
  fs::path carpeta = fs::path(archivo).parent_path();
  if (carpeta.empty()) carpeta = ".";
  return ::access(carpeta.c_str(), W_OK | X_OK) == 0;
}

// The URI that opens `archivo` as a file nothing changes while it is read.
std::string UriInmutable(const std::string& archivo) {
  std::error_code ec;
  fs::path ruta = fs::absolute(archivo, ec);
  if (ec) ruta = archivo;
  std::string r = "file:";
  for (const char c : ruta.string()) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || std::strchr("/._-~", c) != nullptr) {
      r += c;
    } else {
      char h[4];
      std::snprintf(h, sizeof h, "%%%02X", u);
      r += h;
    }
  }
  return r + "?immutable=1";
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

// The columns of `tabla` in `db`, each told whether it can be added to rows
// that exist: not when it is part of the key, or NOT NULL without a default.
struct Columna {
  std::string nombre;
  bool agregable = false;
};
std::vector<Columna> ColumnasDe(sqlite3* db, const std::string& tabla) {
  std::vector<Columna> r;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT name, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)", -1,
                     &st, nullptr);
  sqlite3_bind_text(st, 1, tabla.c_str(), -1, SQLITE_TRANSIENT);
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    const bool noNulo = sqlite3_column_int(st, 1) != 0;
    const bool defecto = sqlite3_column_type(st, 2) != SQLITE_NULL;
    r.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                 sqlite3_column_int(st, 3) == 0 && (!noNulo || defecto)});
  }
  sqlite3_finalize(st);
  return r;
}

// The list of a CREATE TABLE statement as written, its comments left out:
// each column's whole declaration under its name, and the constraints of
// the table.
struct PartesTabla {
  std::vector<std::pair<std::string, std::string>> columnas;  // name, declaration
  std::vector<std::string> restricciones;
};

// The name `texto` begins with (without its quotes), and where it ends.
std::string PrimerNombre(const std::string& texto, size_t& fin) {
  fin = 0;
  if (texto.empty()) return {};
  const char c = texto[0];
  if (c == '"' || c == '[' || c == '`') {
    const char cierre = c == '[' ? ']' : c;
    std::string r;
    size_t i = 1;
    for (; i < texto.size(); ++i) {
      if (texto[i] == cierre) {
        if (cierre != ']' && i + 1 < texto.size() && texto[i + 1] == cierre) {
          r += cierre;
          ++i;
          continue;
        }
        break;
      }
      r += texto[i];
    }
    fin = std::min(i + 1, texto.size());
    return r;
  }
  while (fin < texto.size() &&
         (std::isalnum(static_cast<unsigned char>(texto[fin])) || texto[fin] == '_' ||
          texto[fin] == '$' || static_cast<unsigned char>(texto[fin]) >= 0x80))
    ++fin;
  return texto.substr(0, fin);
}

PartesTabla PartesDe(const std::string& sql) {
  std::vector<std::string> partes;
  std::string actual;
  int nivel = 0;
  const size_t n = sql.size();
  size_t i = 0;
  while (i < n) {
    const char c = sql[i];
    if ((c == '-' && i + 1 < n && sql[i + 1] == '-') ||
        (c == '/' && i + 1 < n && sql[i + 1] == '*')) {
      const size_t j = c == '-' ? sql.find('\n', i) : sql.find("*/", i + 2);
      i = j == std::string::npos ? n : j + (c == '-' ? 0 : 2);
      if (nivel > 0) actual += ' ';
      continue;
    }
    if (c == '\'' || c == '"' || c == '[' || c == '`') {
      const char cierre = c == '[' ? ']' : c;
      size_t j = i + 1;
      while (j < n && !(sql[j] == cierre && (cierre == ']' || j + 1 >= n || sql[j + 1] != cierre)))
        j += sql[j] == cierre ? 2 : 1;
      j = std::min(j + 1, n);
      if (nivel > 0) actual.append(sql, i, j - i);
      i = j;
      continue;
    }
    if (c == '(' && ++nivel == 1) {
      ++i;
      continue;
    }
    if (c == ')' && --nivel == 0) {
      partes.push_back(actual);
      break;
    }
    if (c == ',' && nivel == 1) {
      partes.push_back(actual);
      actual.clear();
      ++i;
      continue;
    }
    if (nivel > 0) actual += c;
    ++i;
  }
  PartesTabla r;
  for (std::string& p : partes) {
    const size_t a = p.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) continue;
    p = p.substr(a, p.find_last_not_of(" \t\r\n") + 1 - a);
    size_t fin = 0;
    const std::string nombre = PrimerNombre(p, fin);
    bool restriccion = false;
    if (!nombre.empty() && std::isalpha(static_cast<unsigned char>(p[0])))
      for (const char* k : {"CONSTRAINT", "PRIMARY", "UNIQUE", "CHECK", "FOREIGN"})
        restriccion = restriccion || sqlite3_stricmp(nombre.c_str(), k) == 0;
    if (restriccion) {
      r.restricciones.push_back(p);
    } else {
      r.columnas.emplace_back(nombre, p);
    }
  }
  return r;
}

// True when `texto` names `columna` (as a name, quoted or not; never inside
// a quoted text).
bool Nombra(const std::string& texto, const std::string& columna) {
  size_t i = 0;
  while (i < texto.size()) {
    const char c = texto[i];
    if (c == '\'') {
      size_t j = i + 1;
      while (j < texto.size() &&
             !(texto[j] == '\'' && (j + 1 >= texto.size() || texto[j + 1] != '\'')))
        j += texto[j] == '\'' ? 2 : 1;
      i = j + 1;
      continue;
    }
    if (c == '"' || c == '[' || c == '`' || std::isalpha(static_cast<unsigned char>(c)) ||
        c == '_' || static_cast<unsigned char>(c) >= 0x80) {
      size_t fin = 0;
      const std::string nombre = PrimerNombre(texto.substr(i), fin);
      if (sqlite3_stricmp(nombre.c_str(), columna.c_str()) == 0) return true;
      i += std::max<size_t>(fin, 1);
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      while (i < texto.size() && std::isalnum(static_cast<unsigned char>(texto[i]))) ++i;
      continue;
    }
    ++i;
  }
  return false;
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
  // Only read. A file with a write-ahead log beside it is read with the log,
  // which stays as it is. Without one, the engine makes one to read a file
  // of the program (a write-ahead-log database): where this process may
  // write the file and its folder, the connection, the last one, folds and
  // removes it when it closes; elsewhere nobody can make one, so the file
  // cannot change while it is read and is read as it stands.
  std::string ruta = archivo;
  int banderas = SQLITE_OPEN_READONLY;
  if (!ConRegistro(archivo)) {
    if (::access(archivo.c_str(), W_OK) == 0 && CarpetaEscribible(archivo)) {
      banderas = SQLITE_OPEN_READWRITE;
    } else {
      ruta = UriInmutable(archivo);
      banderas |= SQLITE_OPEN_URI;
    }
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(ruta.c_str(), &db, banderas, nullptr) != SQLITE_OK) {
    error = "No se puede abrir " + archivo + ": " + sqlite3_errmsg(db);
    sqlite3_close_v2(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  bool ok = false;
  const int rc =
      sqlite3_prepare_v2(db, "SELECT VERSION, HUELLA, CREADA FROM PDV_ESQUEMA", -1, &st, nullptr);
  const int paso = rc == SQLITE_OK ? sqlite3_step(st) : rc;
  if (paso == SQLITE_ROW) {
    auto texto = [&](int c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
    };
    r.version = sqlite3_column_int(st, 0);
    r.huella = texto(1);
    r.creada = texto(2);
    ok = true;
  } else if ((sqlite3_errcode(db) & 0xFF) == SQLITE_NOTADB) {
    error = "El archivo " + archivo + " no es una base de datos.";
  } else if (paso == SQLITE_DONE || (sqlite3_errcode(db) & 0xFF) == SQLITE_ERROR) {
    error = "La base " + archivo + " no registra el esquema con que se construyó.";
  } else {
    error = "No se puede leer " + archivo + ": " + sqlite3_errmsg(db);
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

namespace {

// Columns renamed by a schema version, brought over by the update: a file
// that still has the old name gets the new one (its values kept); a file
// that has the new one already is left as it is.
struct ColumnaRenombrada {
  std::string tabla, antes, ahora;
};

std::vector<ColumnaRenombrada> ColumnasRenombradas() {
  std::vector<ColumnaRenombrada> r;
  // Version 14: a talonario's expiry per letter is LVence (was VenceL).
  for (const char* tabla : {"V_TA_CPTE", "TA_Comprobantes"})
    for (const char letra : std::string("ABCERXM"))
      r.push_back({tabla, std::string("Vence") + letra, std::string(1, letra) + "Vence"});
  return r;
}

bool TieneColumna(sqlite3* db, const std::string& tabla, const std::string& columna) {
  sqlite3_stmt* st = nullptr;
  bool hay = false;
  if (sqlite3_prepare_v2(db, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE",
                         -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, tabla.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, columna.c_str(), -1, SQLITE_TRANSIENT);
    hay = sqlite3_step(st) == SQLITE_ROW;
  }
  sqlite3_finalize(st);
  return hay;
}

// `sql` with the identifier `antes` (whole, without regard to case) written
// as `ahora`.
std::string ConIdentificador(const std::string& sql, const std::string& antes,
                             const std::string& ahora) {
  const auto parte = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$';
  };
  std::string r;
  size_t i = 0;
  while (i < sql.size()) {
    const bool inicio = i == 0 || !parte(sql[i - 1]);
    if (inicio && i + antes.size() <= sql.size() &&
        (i + antes.size() == sql.size() || !parte(sql[i + antes.size()])) &&
        strncasecmp(sql.c_str() + i, antes.c_str(), antes.size()) == 0) {
      r += ahora;
      i += antes.size();
    } else {
      r += sql[i++];
    }
  }
  return r;
}

// The declared type of each column of `tabla` in `db`, by name.
std::vector<std::pair<std::string, std::string>> TiposDe(sqlite3* db, const std::string& tabla) {
  std::vector<std::pair<std::string, std::string>> r;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_info(?1)", -1, &st, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_text(st, 1, tabla.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 1);
      r.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                     t ? reinterpret_cast<const char*>(t) : "");
    }
  }
  sqlite3_finalize(st);
  return r;
}

// Whether the text type `ahora` takes longer texts than `antes` (VARCHAR(150)
// against VARCHAR(400) or TEXT): a column so widened keeps every value it
// holds, so the update brings it over in its definition.
bool Ensanchada(const std::string& antes, const std::string& ahora) {
  InfoCampo a, b;
  if (TipoDeclarado::Interpretar(antes, a) != TipoDeclarado::Texto ||
      TipoDeclarado::Interpretar(ahora, b) != TipoDeclarado::Texto)
    return false;
  return b.DefinedSize > a.DefinedSize;
}

// `sql`, a CREATE TABLE, with the type `antes` of the column `columna`
// written `ahora`; the same text when the declaration is not found.
std::string ConTipo(const std::string& sql, const std::string& columna, const std::string& antes,
                    const std::string& ahora) {
  const auto parte = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  for (size_t i = 0; i + columna.size() <= sql.size(); ++i) {
    const bool comillas = i > 0 && (sql[i - 1] == '"' || sql[i - 1] == '[' || sql[i - 1] == '`');
    if ((i > 0 && parte(sql[i - 1])) ||
        strncasecmp(sql.c_str() + i, columna.c_str(), columna.size()))
      continue;
    size_t j = i + columna.size();
    if (comillas && j < sql.size() && (sql[j] == '"' || sql[j] == ']' || sql[j] == '`')) ++j;
    if (j < sql.size() && parte(sql[j])) continue;
    while (j < sql.size() && std::isspace(static_cast<unsigned char>(sql[j]))) ++j;
    if (j + antes.size() > sql.size() || strncasecmp(sql.c_str() + j, antes.c_str(), antes.size()))
      continue;
    if (j + antes.size() < sql.size() && parte(sql[j + antes.size()])) continue;
    return sql.substr(0, j) + ahora + sql.substr(j + antes.size());
  }
  return sql;
}

// Writes the definitions (table, CREATE TABLE) into the schema in place, as
// ColacionPropia does: the rows keep their values.
bool ReescribeTablas(sqlite3* db, const std::vector<std::pair<std::string, std::string>>& defs,
                     std::string& error,
                     const char* fallo = "no se pudieron ensanchar las columnas: ") {
  if (defs.empty()) return true;
  int version = 0;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    version = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  bool ok = sqlite3_exec(db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok && sqlite3_prepare_v2(db,
                               "UPDATE sqlite_master SET sql = ?1 WHERE type = 'table' AND name = "
                               "?2 COLLATE NOCASE",
                               -1, &st, nullptr) == SQLITE_OK) {
    for (const auto& [tabla, sql] : defs) {
      sqlite3_bind_text(st, 1, sql.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, tabla.c_str(), -1, SQLITE_TRANSIENT);
      ok = ok && sqlite3_step(st) == SQLITE_DONE && sqlite3_changes(db) == 1;
      sqlite3_reset(st);
    }
  } else {
    ok = false;
  }
  sqlite3_finalize(st);
  if (ok)
    ok = sqlite3_exec(db, ("PRAGMA schema_version = " + std::to_string(version + 1)).c_str(),
                      nullptr, nullptr, nullptr) == SQLITE_OK;
  if (!ok) error = std::string(fallo) + sqlite3_errmsg(db);
  sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
  return ok;
}

// The date of an opening voucher the update writes: the day the file was
// built, before any voucher it stores, so the operating date proposed from
// the last invoice stored stays where it was.
constexpr const char* kFechaApertura =
    "COALESCE((SELECT strftime('%Y-%m-%d 00:00:00', MIN(CREADA)) FROM PDV_ESQUEMA), "
    "strftime('%Y-%m-%d 00:00:00', 'now', 'localtime'))";

// The rows of a query, each column as text ("" for Null).
// `parametro`, when given, is bound to ?1.
bool Filas(sqlite3* db, const std::string& sql, std::vector<std::vector<std::string>>& filas,
           std::string& error, const std::string* parametro = nullptr) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    error = std::string(sqlite3_errmsg(db)) + " (" + sql.substr(0, 200) + ")";
    return false;
  }
  if (parametro) sqlite3_bind_text(st, 1, parametro->c_str(), -1, SQLITE_TRANSIENT);
  int r = SQLITE_ROW;
  while ((r = sqlite3_step(st)) == SQLITE_ROW) {
    std::vector<std::string> fila;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const unsigned char* t = sqlite3_column_text(st, c);
      fila.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
    }
    filas.push_back(std::move(fila));
  }
  const bool ok = r == SQLITE_DONE;
  if (!ok) error = std::string(sqlite3_errmsg(db)) + " (" + sql.substr(0, 200) + ")";
  sqlite3_finalize(st);
  return ok;
}

// An amount as the operator reads it in a message: "1500,50".
constexpr const char* kImporteTexto = "REPLACE(printf('%.2f', %s), '.', ',')";
std::string ImporteTexto(const std::string& expresion) {
  std::string r = kImporteTexto;
  r.replace(r.find("%s"), 2, expresion);
  return r;
}

// Codes compared as the voucher's unique key compares them: without regard
// to case, trailing blanks ignored.
std::string ComoClave(const std::string& expresion) {
  return "UPPER(RTRIM(COALESCE(" + expresion + ", '')))";
}
std::string ComoCodigo(const std::string& expresion) {
  return "UPPER(TRIM(COALESCE(" + expresion + ", '')))";
}

// The open amounts a file kept as rows of the balance tables, before the
// balances became views over the stored vouchers, and the totals of
// Ve_SaldosCta. Each row counts by the sign of its amount, whatever type it
// names: a positive unpaid row or a negative credit row is a debt, a
// positive credit row or a negative unpaid row a credit. A row that names a
// stored voucher of its own account, not annulled (the key compared as the
// unique key compares), is read from that voucher. Every other row, each
// seller's share of the rows naming one key taken together, and an
// account's total beyond what its rows add up to, becomes an opening
// voucher of its account: a debit note for a debt, a credit note for a
// credit, dated the day the file was built (so neither the operating date
// nor the till count follow it), keyed at point of sale 0000, letter S, with
// a number of its own after the last such voucher of its type, and the key
// it named kept in its observation ("SALDO INICIAL (FC 000100000123A)").
// What the file said is kept in temporary tables for ComparaSaldos.
bool SaldosComoComprobantes(sqlite3* db, bool totales, const std::vector<std::string>& tablas,
                            std::string& error) {
  std::string filas;
  for (const std::string& tabla : tablas) {
    const bool credito = sqlite3_stricmp(tabla.c_str(), "VE_CPTES_CREDITOS_PENDIENTES") == 0;
    if (!credito && sqlite3_stricmp(tabla.c_str(), "VE_CPTES_IMPAGOS") != 0) continue;
    bool completa = true;
    for (const char* c : {"ID", "Cuenta", "IdVendedor", "TC", "IdComprobante", "SALDO"})
      completa = completa && TieneColumna(db, tabla, c);
    if (!completa) continue;
    filas += std::string(filas.empty() ? "" : " UNION ALL ") + "SELECT '" + tabla +
             "', ID, Cuenta, IdVendedor, TC, IdComprobante, " + (credito ? "-" : "") +
             "ROUND(SALDO, 2) FROM " + Comillas(tabla) + " WHERE COALESCE(SALDO, 0) <> 0";
  }
  totales = totales && TieneColumna(db, "Ve_SaldosCta", "Cuenta") &&
            TieneColumna(db, "Ve_SaldosCta", "Saldo");
  std::string motivo;
  const auto falla = [&] {
    error =
        "No se puede actualizar la base: los saldos guardados no se pueden pasar a "
        "comprobantes (" +
        motivo + ").";
    return false;
  };
  if (!Ejecutar(db,
                "DROP TABLE IF EXISTS temp.pdv_saldos_filas; DROP TABLE IF EXISTS "
                "temp.pdv_saldos_marca; CREATE TEMP TABLE pdv_saldos_filas (tabla TEXT, fila "
                "INTEGER, cuenta TEXT, vendedor TEXT, tc TEXT, clave TEXT, importe REAL, "
                "guardado INTEGER, codigo TEXT); CREATE TEMP TABLE pdv_saldos_marca AS SELECT "
                "COALESCE(MAX(ID), 0) AS id FROM V_MV_CPTE",
                motivo))
    return falla();
  if (!filas.empty() &&
      !Ejecutar(db,
                "INSERT INTO temp.pdv_saldos_filas (tabla, fila, cuenta, vendedor, tc, clave, "
                "importe) " +
                    filas,
                motivo))
    return falla();
  // Each row's account as rows are grouped and totals matched by it, kept
  // with the row and indexed: an account's total finds its rows by key.
  if (!Ejecutar(db,
                "UPDATE temp.pdv_saldos_filas SET codigo = " + ComoCodigo("cuenta") +
                    "; CREATE INDEX temp.pdv_saldos_filas_codigo ON pdv_saldos_filas (codigo)",
                motivo))
    return falla();
  // What a row names, when it is a stored voucher of its own account. The
  // voucher is sought by its unique key (the columns compared by their own
  // collation, the key's: case and trailing blanks aside), one search per
  // row whatever the vouchers stored.
  if (!Ejecutar(db,
                "UPDATE temp.pdv_saldos_filas SET guardado = (SELECT v.ID FROM V_MV_CPTE v WHERE "
                "v.TC = COALESCE(pdv_saldos_filas.tc, '') AND v.IDCOMPROBANTE = "
                "COALESCE(pdv_saldos_filas.clave, '') AND v.IDCOMPLEMENTO = 0 AND "
                "COALESCE(v.ANULADA, 0) = 0 AND " +
                    ComoCodigo("v.CUENTA") + " = pdv_saldos_filas.codigo ORDER BY v.ID LIMIT 1) " +
                    "WHERE " + ComoClave("clave") + " <> ''",
                motivo))
    return falla();
  // An account's total beyond its rows: a share of its own, with no seller.
  if (totales &&
      !Ejecutar(
          db,
          "INSERT INTO temp.pdv_saldos_filas (tabla, fila, cuenta, vendedor, tc, clave, "
          "importe, codigo) SELECT 'Ve_SaldosCta', t.rowid, t.Cuenta, NULL, NULL, NULL, "
          "ROUND(COALESCE(t.Saldo, 0) - COALESCE((SELECT SUM(f.importe) FROM "
          "temp.pdv_saldos_filas f WHERE f.codigo = " +
              ComoCodigo("t.Cuenta") + "), 0), 2), " + ComoCodigo("t.Cuenta") +
              " FROM \"Ve_SaldosCta\" t WHERE ROUND(COALESCE(t.Saldo, 0) - "
              "COALESCE((SELECT SUM(f.importe) FROM temp.pdv_saldos_filas f WHERE f.codigo = " +
              ComoCodigo("t.Cuenta") + "), 0), 2) <> 0",
          motivo))
    return falla();
  const std::string nombrada = ComoClave("clave") + " <> ''";
  const std::string grupo =
      "SELECT MIN(cuenta) AS cuenta, MIN(vendedor) AS vendedor, ROUND(SUM(importe), 2) AS "
      "importe, MIN(tabla || printf('%012d', fila)) AS orden, CASE WHEN " +
      nombrada + " THEN 'SALDO INICIAL (' || MIN(RTRIM(COALESCE(tc, ''))) || ' ' || " +
      "MIN(RTRIM(clave)) || ')' ELSE 'SALDO INICIAL' END AS observacion FROM " +
      "temp.pdv_saldos_filas WHERE guardado IS NULL GROUP BY " + ComoCodigo("cuenta") + ", " +
      ComoCodigo("vendedor") + ", CASE WHEN " + nombrada + " THEN " + ComoClave("clave") +
      " ELSE tabla || '-' || fila END HAVING ROUND(SUM(importe), 2) <> 0";
  // The last opening number of each type, found once (not once per row).
  if (!Ejecutar(db,
                "DROP TABLE IF EXISTS temp.pdv_saldos_numeros; CREATE TEMP TABLE "
                "pdv_saldos_numeros AS SELECT n.tc AS tc, (SELECT COALESCE(MAX(CAST(v.NUMERO AS "
                "INTEGER)), 0) FROM V_MV_CPTE v WHERE v.TC = n.tc AND v.SUCURSAL = '0000' AND "
                "v.LETRA = 'S') AS ultimo FROM (SELECT 'ND' AS tc UNION ALL SELECT 'NC') n",
                motivo))
    return falla();
  const std::string numerados =
      "SELECT g.*, n.tc AS tc, '0000' || printf('%08d', n.ultimo + ROW_NUMBER() OVER (PARTITION "
      "BY n.tc ORDER BY g.orden)) || 'S' AS clave FROM (" +
      grupo +
      ") g JOIN temp.pdv_saldos_numeros n ON n.tc = CASE WHEN g.importe > 0 THEN 'ND' ELSE 'NC' "
      "END";
  if (!Ejecutar(db,
                "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, "
                "FECHA, CUENTA, IdVendedor, IMPORTE, Importe_S_IVA, Cotizacion, Observaciones) "
                "SELECT tc, clave, 0, SUBSTR(clave, 1, 4), SUBSTR(clave, 5, 8), 'S', " +
                    std::string(kFechaApertura) +
                    ", cuenta, vendedor, ABS(importe), ABS(importe), 1, observacion FROM (" +
                    numerados + "); DROP TABLE temp.pdv_saldos_numeros",
                motivo))
    return falla();
  return true;
}

// After the balances became views: per account and per seller, what the
// views read equals what the file said before (the total of Ve_SaldosCta,
// or its rows' sum where the account had none), plus the open amount of the
// stored vouchers on account that no row named (sales the previous version
// stored and never counted). A difference refuses the update, naming each
// account, the two figures and the rows and vouchers behind it.
bool ComparaSaldos(sqlite3* db, std::string& error) {
  std::vector<std::vector<std::string>> hay;
  if (!Filas(db, "SELECT name FROM sqlite_temp_master WHERE name = 'pdv_saldos_filas'", hay, error))
    return false;
  if (hay.empty()) return true;
  const std::string cuentas =
      "SELECT DISTINCT " + ComoCodigo("cuenta") + " AS cuenta FROM temp.pdv_saldos_filas";
  // The views' open amounts of the accounts the file had balances of: the
  // vouchers the update stored or a row named, and those no row named.
  const std::string abiertos =
      "SELECT " + ComoCodigo("i.Cuenta") + " AS cuenta, " + ComoCodigo("i.IdVendedor") +
      " AS vendedor, i.SALDO AS importe, v.ID AS id FROM VE_CPTES_IMPAGOS i JOIN V_MV_CPTE v ON "
      "v.TC = i.TC AND v.IDCOMPROBANTE = i.IdComprobante AND v.IDCOMPLEMENTO = 0 WHERE " +
      ComoCodigo("i.Cuenta") + " IN (" + cuentas + ") UNION ALL SELECT " + ComoCodigo("k.Cuenta") +
      ", " + ComoCodigo("k.IdVendedor") +
      ", -k.SALDO, v.ID FROM VE_CPTES_CREDITOS_PENDIENTES k JOIN V_MV_CPTE v ON v.TC = k.TC AND "
      "v.IDCOMPROBANTE = k.IdComprobante AND v.IDCOMPLEMENTO = 0 WHERE " +
      ComoCodigo("k.Cuenta") + " IN (" + cuentas + ")";
  const std::string sinNombrar =
      "a.id <= (SELECT id FROM temp.pdv_saldos_marca) AND a.id NOT IN (SELECT guardado FROM "
      "temp.pdv_saldos_filas WHERE guardado IS NOT NULL)";
  const std::string esperado =
      "SELECT " + ComoCodigo("cuenta") + " AS cuenta, " + ComoCodigo("vendedor") +
      " AS vendedor, importe FROM temp.pdv_saldos_filas UNION ALL SELECT a.cuenta, a.vendedor, "
      "a.importe FROM (" +
      abiertos + ") a WHERE " + sinNombrar;
  // Every figure is a grouping of rows put together (never a join or a
  // look-up per account, which would read all the accounts for each).
  const std::string sql =
      "WITH d AS (SELECT cuenta, vendedor, ROUND(SUM(antes), 2) AS antes, ROUND(SUM(ahora), 2) AS "
      "ahora FROM (SELECT cuenta, vendedor, importe AS antes, 0 AS ahora FROM (" +
      esperado + ") UNION ALL SELECT cuenta, vendedor, 0, importe FROM (" + abiertos +
      ")) GROUP BY 1, 2), t AS (SELECT cuenta, saldo FROM (SELECT " + ComoCodigo("s.Cuenta") +
      " AS cuenta, s.Saldo AS saldo FROM Ve_SaldosCta s WHERE " + ComoCodigo("s.Cuenta") + " IN (" +
      cuentas +
      ")) GROUP BY cuenta), c AS (SELECT cuenta, ROUND(SUM(antes), 2) AS antes, MAX(difiere) AS "
      "difiere, MAX(vista) AS vista, SUM(saldo) AS ahora, MAX(propia) AS propia FROM (SELECT "
      "cuenta, antes, ABS(antes - ahora) >= 0.005 AS difiere, 0 AS vista, 0 AS saldo, 1 AS propia "
      "FROM d UNION ALL SELECT cuenta, 0, 0, 1, saldo, 0 FROM t) GROUP BY cuenta HAVING "
      "MAX(propia) = 1) "
      "SELECT c.cuenta, 'C', '', " +
      ImporteTexto("c.antes") + ", " +
      ImporteTexto("CASE WHEN c.vista = 1 THEN COALESCE(c.ahora, 0) ELSE 0 END") +
      ", c.vista = 0 FROM c WHERE ABS(c.antes - CASE WHEN c.vista = 1 THEN COALESCE(c.ahora, 0) "
      "ELSE 0 END) >= 0.005 OR c.difiere "
      "UNION ALL SELECT d.cuenta, 'V', d.vendedor, " +
      ImporteTexto("d.antes") + ", " + ImporteTexto("d.ahora") +
      ", 0 FROM d WHERE ABS(d.antes - d.ahora) >= 0.005 ORDER BY 1, 2, 3";
  std::vector<std::vector<std::string>> difieren;
  if (!Filas(db, sql, difieren, error)) return false;
  if (difieren.empty()) {
    return Ejecutar(db, "DROP TABLE temp.pdv_saldos_filas; DROP TABLE temp.pdv_saldos_marca",
                    error);
  }
  std::string texto =
      "No se puede actualizar la base: los saldos de las cuentas no quedan como estaban; la base "
      "no se modificó.";
  for (const std::vector<std::string>& d : difieren) {
    const std::string& cuenta = d[0];
    if (d[1] == "V") {
      texto += "\n  vendedor " + (d[2].empty() ? std::string("(ninguno)") : d[2]) + ": antes " +
               d[3] + ", ahora " + d[4];
      continue;
    }
    texto += "\nCuenta " + cuenta + ": antes " + d[3] + ", ahora " + d[4];
    if (d[5] == "1") texto += " (la cuenta no está en MA_CUENTAS)";
    // The rows behind it, and the stored vouchers it reads.
    std::vector<std::vector<std::string>> detalle;
    const std::string cuentaSql = "?1";
    if (!Filas(db,
               "SELECT f.tabla, f.fila, COALESCE(f.tc, ''), COALESCE(f.clave, ''), " +
                   ImporteTexto("f.importe") +
                   ", CASE WHEN f.guardado IS NULL THEN '' ELSE (SELECT " +
                   ImporteTexto("COALESCE((SELECT SUM(a.SALDO) FROM VE_CPTES_IMPAGOS a WHERE "
                                "a.TC = v.TC AND a.IdComprobante = v.IDCOMPROBANTE), 0) - "
                                "COALESCE((SELECT SUM(a.SALDO) FROM "
                                "VE_CPTES_CREDITOS_PENDIENTES a WHERE a.TC = v.TC AND "
                                "a.IdComprobante = v.IDCOMPROBANTE), 0)") +
                   " FROM V_MV_CPTE v WHERE v.ID = f.guardado) END FROM temp.pdv_saldos_filas f "
                   "WHERE " +
                   ComoCodigo("f.cuenta") + " = " + cuentaSql + " ORDER BY f.tabla, f.fila",
               detalle, error, &cuenta))
      return false;
    for (const std::vector<std::string>& f : detalle) {
      texto += "\n  " + (f[0] == "Ve_SaldosCta" ? std::string("total de Ve_SaldosCta")
                                                : "fila " + f[1] + " de " + f[0]);
      if (!f[3].empty()) texto += " (" + f[2] + " " + f[3] + ")";
      texto += ": " + f[4];
      if (!f[5].empty()) texto += ", el comprobante guardado tiene abierto " + f[5];
    }
    detalle.clear();
    if (!Filas(db,
               "SELECT v.TC, v.IDCOMPROBANTE, TRIM(COALESCE(v.Moneda, '')), " +
                   ImporteTexto("v.IMPORTE") + " FROM V_MV_CPTE v WHERE " + ComoCodigo("v.CUENTA") +
                   " = " + cuentaSql +
                   " AND v.IDCOMPLEMENTO = 0 AND COALESCE(v.ANULADA, 0) = 0 AND "
                   "COALESCE(v.Cotizacion, 0) <= 0 AND TRIM(COALESCE(v.Moneda, '')) NOT IN ('', "
                   "'1')",
               detalle, error, &cuenta))
      return false;
    for (const std::vector<std::string>& f : detalle)
      texto += "\n  " + f[0] + " " + f[1] + " en la moneda " + f[2] + " (" + f[3] +
               ") no tiene cotización";
  }
  error = texto;
  return false;
}

// The rename is made in the table's definition, as ColacionPropia changes
// the collation: the rows keep their values by position, and the schema
// holds views over tables another system of the suite keeps (synonyms),
// which an ALTER TABLE would refuse to check.
bool RenombraColumnas(sqlite3* db, std::string& error) {
  std::vector<std::pair<std::string, std::string>> definiciones;  // table, new definition
  for (const ColumnaRenombrada& c : ColumnasRenombradas()) {
    if (!TieneColumna(db, c.tabla, c.antes) || TieneColumna(db, c.tabla, c.ahora)) continue;
    auto it = std::find_if(definiciones.begin(), definiciones.end(),
                           [&](const auto& d) { return d.first == c.tabla; });
    if (it == definiciones.end()) {
      sqlite3_stmt* st = nullptr;
      std::string sql;
      if (sqlite3_prepare_v2(db,
                             "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                             "COLLATE NOCASE",
                             -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, c.tabla.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
          sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      }
      sqlite3_finalize(st);
      definiciones.push_back({c.tabla, sql});
      it = definiciones.end() - 1;
    }
    it->second = ConIdentificador(it->second, c.antes, c.ahora);
  }
  return ReescribeTablas(db, definiciones, error,
                         "no se pudo cambiar el nombre de las columnas renombradas: ");
}

}  // namespace

namespace {

// The schema version the file open on `db` records, in `version`, when it is
// one the update takes: this program's own (`actual`) or the one just before
// it. False with the reason, in the operator's words, in `error`.
bool VersionQueSeTrae(sqlite3* db, const std::string& archivo, int actual, int& version,
                      std::string& error) {
  sqlite3_stmt* st = nullptr;
  const int rc = sqlite3_prepare_v2(db, "SELECT VERSION FROM PDV_ESQUEMA", -1, &st, nullptr);
  const int paso = rc == SQLITE_OK ? sqlite3_step(st) : rc;
  if (paso == SQLITE_ROW) version = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  if (paso != SQLITE_ROW) {
    const int codigo = sqlite3_errcode(db) & 0xFF;
    if (codigo == SQLITE_NOTADB)
      error = "El archivo " + archivo + " no es una base de datos: no se actualiza.";
    else if (paso == SQLITE_DONE || codigo == SQLITE_ERROR)
      error = "La base " + archivo +
              " no registra el esquema con que se construyó (no es una base de este programa): "
              "no se actualiza.";
    else
      error = "No se puede leer " + archivo + ": " + sqlite3_errmsg(db);
    return false;
  }
  if (version > actual) {
    error = "La base " + archivo + " es de la versión " + std::to_string(version) +
            " del esquema, más nueva que la de este programa (" + std::to_string(actual) +
            "): no se actualiza; úsela con un programa de su versión.";
    return false;
  }
  if (version < actual - 1) {
    error = "La base " + archivo + " es de la versión " + std::to_string(version) +
            " del esquema; la actualización trae solamente una base de la versión " +
            std::to_string(actual - 1) + " o " + std::to_string(actual) +
            ". Constrúyala de nuevo con pdv-initdb y pase a ella sus datos.";
    return false;
  }
  return true;
}

// Installs the length checks of the table `tabla` of `db` (see
// SqliteBackend::SqlControlLongitud).
bool ControlLongitud(sqlite3* db, const std::string& tabla, std::string& error) {
  std::string nombre;
  std::vector<std::pair<std::string, std::string>> columnas;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 "
                         "COLLATE NOCASE",
                         -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, tabla.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW)
      nombre = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  if (nombre.empty()) return true;
  if (sqlite3_prepare_v2(db, "SELECT name, type FROM pragma_table_xinfo(?1)", -1, &st, nullptr) ==
      SQLITE_OK) {
    sqlite3_bind_text(st, 1, nombre.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* tipo = sqlite3_column_text(st, 1);
      columnas.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                            tipo ? reinterpret_cast<const char*>(tipo) : "");
    }
  }
  sqlite3_finalize(st);
  if (Ejecutar(db, SqliteBackend::SqlControlLongitud(nombre, columnas), error)) return true;
  error = "Tabla " + nombre + ": " + error;
  return false;
}

}  // namespace

bool SchemaBuilder::Actualizar(const std::string& archivo, std::string& error) const {
  const int actual = Version();
  // The file is opened as it is: never created, its journal left as it is
  // (the program's own opening turns it into a write-ahead log), so that a
  // file refused below stays byte for byte as it was.
  const std::string nombre = fs::path(archivo).stem().string();
  const bool conRegistro = ConRegistro(archivo);
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(archivo.c_str(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    error = "No se puede abrir " + archivo + ": el archivo no existe o no se puede abrir.";
    sqlite3_close_v2(h);
    return false;
  }
  struct Cierra {
    sqlite3* db;
    ~Cierra() { sqlite3_close_v2(db); }
  } cierra{h};
  // A write-ahead log that was there (a terminal has the file open, or
  // ended without closing it) is not folded into the file when this
  // connection closes: a refused file keeps it as it was, for the next
  // opening of the program.
  if (conRegistro) sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Asked before anything is read: reading a write-ahead-log file that
  // cannot be written leaves its -wal and -shm files behind, and one whose
  // folder cannot be written can be neither read nor updated (its journal
  // lives there).
  if (sqlite3_db_readonly(h, "main") != 0 || !CarpetaEscribible(archivo)) {
    error = "No se pudo actualizar la base de datos porque es de solo lectura.";
    return false;
  }
  // The file is this update's alone from its first read, and the log's
  // index is kept in this process: a -shm beside the file is not touched.
  // While a terminal has the file open the update waits, and then fails.
  sqlite3_exec(h, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
  sqlite3_busy_timeout(h, 15000);
  int version = 0;
  if (!VersionQueSeTrae(h, archivo, actual, version, error)) return false;

  FuncionesSqlite::Registrar(h, &nombre);
  // A file built before the collation had its own name keeps its NOCASE
  // indexes in the program's order until they are rebuilt.
  if (FuncionesSqlite::ColacionAnterior(h)) FuncionesSqlite::Registrar(h, &nombre, true);
  sqlite3_exec(h, "PRAGMA foreign_keys = ON; PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  if (sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = std::string("No se puede escribir en ") + archivo + ": " + sqlite3_errmsg(h);
    return false;
  }
  // Read again under the write lock: another update may have moved it.
  bool ok = VersionQueSeTrae(h, archivo, actual, version, error) && ColacionPropia(h, error) &&
            RenombraColumnas(h, error);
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
  if (ok && version == actual - 1) {
    const std::string v = std::to_string(actual);
    ok = Ejecutar(h, "UPDATE PDV_ESQUEMA SET VERSION = " + v + "; PRAGMA user_version = " + v,
                  error);
  }
  // The file, now of the current version, follows what the schema added
  // since it was built: the new tables, columns, views, indexes and triggers.
  if (ok) ok = AgregaLoNuevo(h, error);
  if (ok && sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = "No se pudo confirmar la actualización de " + archivo + ": " + sqlite3_errmsg(h);
    ok = false;
  }
  if (!ok) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
  // An updated file gets the log folded in when the connection closes.
  if (ok) sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return ok;
}

namespace {

// The settled mark of every voucher, as the triggers of 09_save.sql set it
// (from VE_SALDADO): a voucher's own row (complement 0) is settled when nothing is
// open of it in pesos; one in another currency never is.
constexpr const char* kMarcaSaldado =
    "UPDATE V_MV_CPTE SET SALDADO = COALESCE((SELECT s.SALDADO FROM VE_SALDADO s "
    "WHERE s.ID = V_MV_CPTE.ID), 1) WHERE IDCOMPLEMENTO = 0";

}  // namespace

bool SchemaBuilder::AgregaLoNuevo(sqlite3* h, std::string& error) const {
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
    const PartesTabla partes = PartesDe(e.sql);
    // A text column the schema now declares wider takes the new width.
    {
      const auto antes = TiposDe(h, e.nombre);
      std::string definicion;
      for (const auto& [columna, ahora] : TiposDe(mem, e.nombre)) {
        for (const auto& [nombre, tipo] : antes) {
          if (sqlite3_stricmp(nombre.c_str(), columna.c_str()) != 0 || !Ensanchada(tipo, ahora))
            continue;
          if (definicion.empty()) {
            for (const Entrada& a : actuales)
              if (a.tipo == "table" && sqlite3_stricmp(a.nombre.c_str(), e.nombre.c_str()) == 0)
                definicion = a.sql;
          }
          const std::string nueva = ConTipo(definicion, nombre, tipo, ahora);
          if (nueva == definicion) {
            error = "No se puede actualizar la base: no se encontró la declaración de la columna " +
                    e.nombre + "." + nombre + " para ensancharla; constrúyala de nuevo.";
            return false;
          }
          definicion = nueva;
        }
      }
      if (!definicion.empty()) {
        if (!ReescribeTablas(h, {{e.nombre, definicion}}, error)) return false;
        cambiadas.push_back(e.nombre);
      }
    }
    for (const Columna& c : ColumnasDe(mem, e.nombre)) {
      bool esta = false;
      for (const Columna& t : tiene)
        esta = esta || sqlite3_stricmp(t.nombre.c_str(), c.nombre.c_str()) == 0;
      if (esta) continue;
      const std::string columna = e.nombre + "." + c.nombre;
      if (!c.agregable) {
        error = "No se puede actualizar la base: la columna " + columna +
                " no se puede agregar a las filas que ya existen (es de la clave o no admite "
                "nulos sin un valor por defecto); constrúyala de nuevo.";
        return false;
      }
      // The column comes with its whole declaration (type, default,
      // collation, checks, reference), or not at all.
      std::string declaracion;
      for (const auto& [nombre, texto] : partes.columnas)
        if (sqlite3_stricmp(nombre.c_str(), c.nombre.c_str()) == 0) declaracion = texto;
      for (const std::string& r : partes.restricciones) {
        if (!Nombra(r, c.nombre)) continue;
        error = "No se puede actualizar la base: la columna " + columna +
                " está en una restricción de su tabla (" + r +
                ") que no se puede agregar a una tabla que ya existe; constrúyala de nuevo.";
        return false;
      }
      std::string motivo = "no se encontró su declaración";
      if (declaracion.empty() || !Ejecutar(h,
                                           "ALTER TABLE " + Comillas(e.nombre) + " ADD COLUMN " +
                                               ConColacionPropia(declaracion),
                                           motivo)) {
        error = "No se puede actualizar la base: la columna " + columna +
                " no se puede agregar con su declaración entera (" + declaracion + "): " + motivo +
                "; constrúyala de nuevo.";
        return false;
      }
      if (cambiadas.empty() || cambiadas.back() != e.nombre) cambiadas.push_back(e.nombre);
    }
  }
  // A table the schema now declares as a view (the balances, once kept as
  // tables) makes way for it, its rows first brought over where the view
  // reads them from.
  std::vector<std::string> tablasSaldo;
  for (const Entrada& e : nuevas)
    if (e.tipo == "view" && Busca(actuales, "table", e.nombre)) tablasSaldo.push_back(e.nombre);
  const bool totalesEnTabla =
      Busca(actuales, "table", "Ve_SaldosCta") && Busca(nuevas, "view", "Ve_SaldosCta");
  if ((totalesEnTabla || !tablasSaldo.empty()) &&
      !SaldosComoComprobantes(h, totalesEnTabla, tablasSaldo, error))
    return false;
  for (const std::string& tabla : tablasSaldo)
    if (!Ejecutar(h, "DROP TABLE " + Comillas(tabla), error)) return false;
  // Views, indexes and triggers: made when missing, made again when the
  // schema defines them otherwise.
  bool marcasNuevas = false;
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
      if (e.tipo == "trigger" && sqlite3_strnicmp(e.nombre.c_str(), "pdv_saldado", 11) == 0)
        marcasNuevas = true;
    }
  }
  // The triggers that keep the settled mark work it out only for the
  // vouchers that change from now on: a file that did not have them (or had
  // them otherwise) gets every voucher's mark once, as they would have left
  // it, so its balances read only the vouchers still open from the start.
  if (marcasNuevas && !Ejecutar(h, kMarcaSaldado, error)) return false;
  for (const std::string& t : cambiadas)
    if (!ControlLongitud(h, t, error)) return false;
  if (!ComparaSaldos(h, error)) return false;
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
