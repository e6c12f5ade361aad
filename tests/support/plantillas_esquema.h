// The template databases that the tests copy their own from.
//
// Building the schema (and the demo rows) takes about half a second of CPU,
// and every test case runs as a process of its own: built in each process,
// it was most of the test stage's time. A template is built once per test
// program and content of schema/ and kept in a folder beside the program
// (`plantillas/`), named
//
//   <program>-vacia-<hash>.db   the tables only
//   <program>-demo-<hash>.db    the tables and the demo rows
//
// where the hash covers everything that makes the file: the names and
// contents of the table files, the demo files (for the demo template) and
// VERSION, and the identity of the program's own file (device, inode, size,
// modification time), since the data layer's code linked into it turns the
// schema into SQLite. A change of any of them gives another name, so a
// stale template is never used; building the new one removes the program's
// older ones.
//
// Many processes start at once: the one that finds a template missing builds
// it under a lock of the program's (the others wait for it and then find it
// made), into a temporary name, and publishes it with a hard link that never
// replaces an existing file. A reader therefore only ever sees a whole file,
// and a file, once published, does not change while the build lasts. Nobody
// opens a template with SQLite: each test copies it into its own folder.
#pragma once

#include <filesystem>
#include <string>

class PlantillasEsquema {
 public:
  // `carpeta`: where the templates live (created when missing); `programa`:
  // the prefix of their names; `identidad`: what tells one build of the
  // program from another; `esquema`: the schema folder (empty: the default).
  PlantillasEsquema(std::filesystem::path carpeta, std::string programa, std::string identidad,
                    std::string esquema = {});

  // The templates of the running test program, in `plantillas/` beside it.
  static PlantillasEsquema DelPrograma();

  // The path of the template, built when missing. Throws std::runtime_error
  // with the reason when it cannot be built (no file is left behind).
  std::string Archivo(bool demo);
  // The path the template has for the current schema (built or not).
  std::string Ruta(bool demo) const;
  // Templates that this object built itself (not found made by another).
  int Construidas() const { return construidas_; }

 private:
  void BorraViejas(const std::string& vigente, bool demo) const;

  std::filesystem::path carpeta_;
  std::string programa_, identidad_, esquema_;
  int construidas_ = 0;
};
