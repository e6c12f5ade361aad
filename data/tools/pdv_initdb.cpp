// pdv-initdb: creates a database file from the system's schema.
//
//   pdv-initdb <file> [--demo [--terminal]] [--schema <folder>]  create <file> (it must
//                                                   not exist); --terminal adds the demo
//                                                   terminal's own settings (demo/terminal)
//   pdv-initdb --reindex <file>                     rebuild its indexes with the program's
//                                                   collation
//   pdv-initdb --check <file> [--schema <folder>]   tell whether <file> was built from the
//                                                   current tables (its recorded fingerprint)
//   pdv-initdb --update <file> [--schema <folder>]  bring a file of the schema version
//                                                   before this program's over (renamed
//                                                   columns, the collation's own name
//                                                   PDV_CI_AS), and a file of this
//                                                   program's version up to the tables,
//                                                   columns, views and indexes the schema
//                                                   added since it was built; it refuses,
//                                                   leaving the file as it was, a file of
//                                                   any other version, a file that is not
//                                                   this program's database and a file
//                                                   that cannot be written or lies in a
//                                                   folder that cannot be written (its
//                                                   -wal and -shm left as they were too)
//
// The schema folder defaults to $PDV_SCHEMA_DIR or the source tree's schema/.
// Exit status 0 on success, 1 on failure (the reason on standard error), 2 on a
// wrong command line, 3 when --check finds a database built from another schema
// (rebuild it, or migrate it, before the program uses it).
#include <cstdio>
#include <cstring>
#include <string>

#include "data/funciones_sqlite.h"
#include "data/schema_builder.h"

namespace {

constexpr const char* kUso =
    "uso: pdv-initdb <archivo> [--demo [--terminal]] [--schema <carpeta>]\n"
    "     pdv-initdb --reindex <archivo>\n"
    "     pdv-initdb --check <archivo> [--schema <carpeta>]\n"
    "     pdv-initdb --update <archivo> [--schema <carpeta>]\n"
    "         trae una base de la versión del esquema anterior a la de este programa, o\n"
    "         de la misma, a las tablas de hoy; rechaza, sin tocarla, una base de otra\n"
    "         versión, un archivo que no sea una base de este programa y uno que no se\n"
    "         pueda escribir o esté en una carpeta que no se pueda escribir\n"
    "     pdv-initdb --help\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUso, stdout);
    return 0;
  }
  std::string archivo, carpeta;
  bool demo = false, terminal = false, reindexar = false, comprobar = false, actualizar = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--demo") == 0) {
      demo = true;
    } else if (std::strcmp(argv[i], "--terminal") == 0) {
      terminal = true;
    } else if (std::strcmp(argv[i], "--reindex") == 0) {
      reindexar = true;
    } else if (std::strcmp(argv[i], "--check") == 0) {
      comprobar = true;
    } else if (std::strcmp(argv[i], "--update") == 0) {
      actualizar = true;
    } else if (std::strcmp(argv[i], "--schema") == 0 && i + 1 < argc) {
      carpeta = argv[++i];
    } else if (argv[i][0] != '-' && archivo.empty()) {
      archivo = argv[i];
    } else {
      archivo.clear();
      break;
    }
  }
  if (archivo.empty()) {
    std::fputs(kUso, stderr);
    return 2;
  }
  std::string error;
  if (reindexar) {
    if (!SchemaBuilder::Reindexar(archivo, error)) {
      std::fprintf(stderr, "pdv-initdb: %s\n", error.c_str());
      return 1;
    }
    return 0;
  }
  SchemaBuilder esquema(carpeta);
  if (actualizar) {
    if (!esquema.Actualizar(archivo, error)) {
      std::fprintf(stderr, "pdv-initdb: %s\n", error.c_str());
      return 1;
    }
    std::printf("Base actualizada: %s (colación %s)\n", archivo.c_str(),
                FuncionesSqlite::kColacion);
    return 0;
  }
  if (comprobar) {
    SchemaBuilder::Registro registro;
    if (!SchemaBuilder::LeerRegistro(archivo, registro, error)) {
      std::fprintf(stderr, "pdv-initdb: %s\n", error.c_str());
      return 1;
    }
    if (!esquema.Vigente(archivo, error)) {
      std::fprintf(stderr, "pdv-initdb: %s\n", error.c_str());
      return 3;
    }
    std::printf("Base al día: %s (esquema versión %d, huella %s)\n", archivo.c_str(),
                esquema.Version(), esquema.Huella().c_str());
    return 0;
  }
  if (!esquema.Crear(archivo, demo, error)) {
    std::fprintf(stderr, "pdv-initdb: %s\n", error.c_str());
    return 1;
  }
  if (demo && terminal && !esquema.AplicarTerminal(archivo, error)) {
    std::fprintf(stderr, "pdv-initdb: %s\n", error.c_str());
    std::remove(archivo.c_str());
    return 1;
  }
  std::printf("Base creada: %s (esquema versión %d%s)\n", archivo.c_str(), esquema.Version(),
              demo ? ", con datos de demostración" : "");
  return 0;
}
