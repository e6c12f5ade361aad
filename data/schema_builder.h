// Builds a database file from the one schema of the system (schema/).
//
// The schema folder holds, run in file-name order:
//   NN_<folder>.sql       the tables of one source folder (plain SQLite DDL with
//                         SQL Server type names, every text column COLLATE NOCASE)
//   demo/NN_<folder>.sql  demo rows of that folder (loaded with the demo option)
//   VERSION               the schema version, one integer
// See schema/README.md. The builder creates the file, runs the table files
// in one transaction, checks that every text column declares the collation
// (written COLLATE NOCASE in the table files, it gets the system's own name,
// PDV_CI_AS, in the file built: see funciones_sqlite.h), installs the length
// checks of CHAR/VARCHAR columns (native error 8152, see
// SqliteBackend::InstalarControlLongitud), records the version (table
// PDV_ESQUEMA and PRAGMA user_version) and, when asked, loads the demo rows.
// A failure leaves no file behind.
//
// What identifies a schema is its fingerprint (Huella): it covers every table
// file, so adding, removing or editing one changes it with nothing for a
// folder to do, and Vigente() tells a database built from the current tables
// from one built before. VERSION moves by hand only for a change that an
// existing database cannot follow (see schema/README.md).
#pragma once

#include <string>
#include <vector>

struct sqlite3;

class SchemaBuilder {
 public:
  // `carpeta`: the schema folder; empty means CarpetaPorDefecto().
  explicit SchemaBuilder(std::string carpeta = {});

  // Creates `archivo`, which must not exist. False with a message in `error`
  // (the file and line of a failing statement, or the rule it breaks).
  [[nodiscard]] bool Crear(const std::string& archivo, bool demo, std::string& error) const;

  // The schema version of the folder (0 when VERSION is missing).
  int Version() const;
  // A fingerprint of the folder's table files (names and contents, in file
  // order; the demo rows are data, not schema), recorded with the version.
  std::string Huella() const;

  // What a database file records of the schema it was built from.
  struct Registro {
    int version = 0;
    std::string huella;
    std::string creada;  // 'YYYY-MM-DD HH:MM:SS'
  };
  // Reads the record of `archivo` without changing the file or a write-ahead
  // log beside it, and leaves no -wal or -shm beside a file that had none
  // (also in a folder this process cannot write). False with a message in
  // `error` when it cannot be read or holds no record.
  static bool LeerRegistro(const std::string& archivo, Registro& r, std::string& error);
  // True when `archivo` was built from this folder's tables (it records
  // Huella()); false with the reason, in the operator's words, in `detalle`.
  bool Vigente(const std::string& archivo, std::string& detalle) const;
  // Runs the demo terminal's own settings (the .sql files of demo/terminal,
  // in file-name order) on an existing database built with the demo rows, in
  // one transaction. False with a message in `error` (nothing applied).
  [[nodiscard]] bool AplicarTerminal(const std::string& archivo, std::string& error) const;
  // The files that Crear runs, in order.
  std::vector<std::string> Archivos(bool demo) const;
  const std::string& Carpeta() const { return carpeta_; }

  // $PDV_SCHEMA_DIR when set, else the source tree's schema/ folder.
  static std::string CarpetaPorDefecto();
  // Rebuilds the indexes of a file with the program's collation. False with
  // a message in `error`.
  [[nodiscard]] static bool Reindexar(const std::string& archivo, std::string& error);

  // Gives the collation of the database open on `db` its own name: every
  // COLLATE NOCASE of its tables, indexes, views and triggers becomes
  // COLLATE PDV_CI_AS, and the indexes are rebuilt with it. Runs inside the
  // caller's transaction. False with a message in `error`.
  static bool ColacionPropia(sqlite3* db, std::string& error);
  // Brings a file over to the current schema, in one transaction. It takes
  // a file of this program's own schema version or of the one just before
  // it, that it can write in a folder it can write; it refuses, before
  // anything is written (the file left byte for byte as it was, and so are
  // the -wal and -shm that a terminal which ended without closing it left
  // beside it; no file made beside it), a file that does not record the
  // schema (PDV_ESQUEMA: an empty file, another program's database), of any
  // other version (an older one is built again), or that cannot be written.
  // While a terminal has the file open the update waits for it (15
  // seconds), then fails. It then runs ColacionPropia, gives the columns a
  // version renamed their new names (values kept), checks the file's
  // integrity, moves a recorded version that was the one before to the
  // current one, adds what the table files added since the file was built
  // (tables, columns, views, indexes, triggers; AgregaLoNuevo) and records
  // the current fingerprint. A file already brought over is left as it is.
  // False with a message in `error` (the file unchanged).
  [[nodiscard]] bool Actualizar(const std::string& archivo, std::string& error) const;

 private:
  // Adds to the file open on `h` the tables and columns of the table files
  // that it lacks (a column with its whole declaration: type, default,
  // collation, checks and reference; and its length check), makes the
  // views, indexes and triggers that are missing or defined otherwise, and
  // records the current fingerprint. A column that cannot be added whole is
  // an error naming it: of the key, NOT NULL without a default, UNIQUE,
  // named by a constraint of its table, or refused by the rows already
  // there. Runs inside the caller's transaction.
  bool AgregaLoNuevo(sqlite3* h, std::string& error) const;

  std::string carpeta_;
};
