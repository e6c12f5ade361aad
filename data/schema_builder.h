// Builds a database file from the one schema of the system (schema/).
//
// The schema folder holds, run in file-name order:
//   NN_<folder>.sql       the tables of one source folder (plain SQLite DDL with
//                         SQL Server type names, every text column COLLATE NOCASE)
//   demo/NN_<folder>.sql  demo rows of that folder (loaded with the demo option)
//   VERSION               the schema version, one integer
// See schema/README.md. The builder creates the file, runs the table files
// in one transaction, checks that every text column declares the collation,
// installs the length checks of CHAR/VARCHAR columns (native error 8152, see
// SqliteBackend::InstalarControlLongitud), records the version (table
// PDV_ESQUEMA and PRAGMA user_version) and, when asked, loads the demo rows.
// A failure leaves no file behind.
#pragma once

#include <string>
#include <vector>

class SchemaBuilder {
 public:
  // `carpeta`: the schema folder; empty means CarpetaPorDefecto().
  explicit SchemaBuilder(std::string carpeta = {});

  // Creates `archivo`, which must not exist. False with a message in `error`
  // (the file and line of a failing statement, or the rule it breaks).
  bool Crear(const std::string& archivo, bool demo, std::string& error) const;

  // The schema version of the folder (0 when VERSION is missing).
  int Version() const;
  // A fingerprint of the folder's files, recorded with the version.
  std::string Huella() const;
  // The files that Crear runs, in order.
  std::vector<std::string> Archivos(bool demo) const;
  const std::string& Carpeta() const { return carpeta_; }

  // $PDV_SCHEMA_DIR when set, else the source tree's schema/ folder.
  static std::string CarpetaPorDefecto();
  // Rebuilds the indexes of a file with the program's collation (after rows
  // with accented letters were written by a tool that lacks it, such as the
  // sqlite3 shell). False with a message in `error`.
  static bool Reindexar(const std::string& archivo, std::string& error);

 private:
  std::string carpeta_;
};
