// A database built from schema/ (with the demo rows) in the temporary folder,
// for the benchmark programs; the program ends with a message when it cannot
// be built.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/schema_builder.h"

// The path of a new demo database "pdv_bench_<nombre>_<pid>.db".
inline std::string CreaBaseTemporal(const std::string& nombre) {
  const std::string archivo = (std::filesystem::temp_directory_path() /
                               ("pdv_bench_" + nombre + "_" + std::to_string(getpid()) + ".db"))
                                  .string();
  std::filesystem::remove(archivo);
  std::string error;
  if (!SchemaBuilder().Crear(archivo, true, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return archivo;
}
