// Fuzz target: any text run as a batch on a database built from the schema
// (with the demo rows), through the connection the system uses: scanner,
// interpreter, dialect, parameters and SQLite itself. Every input starts from
// the same database. Under the sanitizers nothing may read out of bounds or
// overflow; a batch ends within its one-second command time-out or the
// fuzzer's own (so a preparation that grows faster than the text shows up as
// a slow input); and a statement is run whole or not at all: a batch that
// holds a NUL byte outside its quoted texts never succeeds (SQLite would stop
// reading at it and run what came before).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "data/connection.h"
#include "data/lexico_sql.h"
#include "data/schema_builder.h"
#include "platform/error_info.h"

namespace {

namespace fs = std::filesystem;

class Base {
 public:
  Base() {
    std::string plantilla = (fs::temp_directory_path() / "pdv-fuzz-XXXXXX").string();
    carpeta_ = mkdtemp(plantilla.data());
    modelo_ = carpeta_ + "/modelo.db";
    archivo_ = carpeta_ + "/pdv.db";
    std::string error;
    if (!SchemaBuilder().Crear(modelo_, true, error)) {
      std::fprintf(stderr, "no se pudo crear la base: %s\n", error.c_str());
      std::abort();
    }
  }
  ~Base() {
    std::error_code ec;
    fs::remove_all(carpeta_, ec);
  }
  // A connection on a fresh copy of the database.
  Connection& Nueva() {
    if (cnn_.State() == ad::StateOpen) cnn_.Close();
    for (const char* resto : {"-wal", "-shm"}) fs::remove(archivo_ + resto);
    fs::copy_file(modelo_, archivo_, fs::copy_options::overwrite_existing);
    cnn_.Open("Provider=SQLite;Data Source=" + archivo_ + ";");
    cnn_.CommandTimeout = 1;
    return cnn_;
  }

 private:
  std::string carpeta_, modelo_, archivo_;
  Connection cnn_;
};

// A NUL byte in a token that is not a quoted text, name or comment.
bool NuloFueraDeComillas(std::string_view texto) {
  AnalisisSql a;
  LexicoSql::Analizar(texto, a);
  for (const Token& t : a.tokens) {
    if (t.tipo == TipoToken::Texto || t.tipo == TipoToken::Corchete ||
        t.tipo == TipoToken::Comillas || t.tipo == TipoToken::Comentario)
      continue;
    if (LexicoSql::Texto(texto, t).find('\0') != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Base base;
  const std::string texto(reinterpret_cast<const char*>(data), size);
  Connection& cnn = base.Nueva();
  bool correcto = false;
  try {
    cnn.Execute(texto);
    correcto = true;
  } catch (const ErrorEjecucion&) {
  }
  if (correcto && NuloFueraDeComillas(texto)) __builtin_trap();
  return 0;
}
