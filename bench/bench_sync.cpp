// Speed of the reception of a master-table package: a package (ZIP) of
// 200,000 article rows received from a file on disk (the record files
// written, the package unpacked, the table file checked, the articles table
// emptied and loaded in one transaction through the data layer), against the
// same rows inserted into the same table with one raw prepared SQLite
// statement in one transaction (target: at most 3x). A measurement, not a test.
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/reporte_tiempos.h"
#include "data/db_dll.h"
#include "data/schema_builder.h"
#include "data/sqlite_backend.h"
#include "platform/prompter_guion.h"
#include "session/contexto.h"
#include "sync/recepcion_maestros.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFilas = 200000;

// One article as UTF-8 text and plain numbers, kept so that the direct inserts bind the same
// values the package carries as text.
struct Fila {
  std::string codigo, descripcion;
  double costo, precio;
};

// Builds a temporary folder, a new database and the package once, for both benchmarks to share.
// Generating the rows and writing the ZIP therefore stay out of the measured loops.
struct Escenario {
  std::string carpeta, archivo, paquete;
  std::vector<Fila> filas;
  DB_Dll db;
  Escenario() {
    // mkdtemp replaces the XXXXXX in place, so the template has to be a writable string.
    std::string plantilla = (fs::temp_directory_path() / "pdv-bench-sync-XXXXXX").string();
    carpeta = mkdtemp(plantilla.data());
    archivo = carpeta + "/pos.db";
    std::string error;
    if (!SchemaBuilder().Crear(archivo, false, error)) {
      std::fprintf(stderr, "no se pudo crear la base: %s\n", error.c_str());
      std::exit(1);
    }
    db.gServidor = "(local)";
    db.gDBName = archivo;
    db.OpenServerADODB(false, ad::UseClient, {}, false, false);
    // The package text follows the column order the engine reports, since its fields carry no
    // names.
    std::vector<InfoColumna> columnas;
    db.gCnn.Motor()->Columnas("V_MA_ARTICULOS", columnas);
    std::string texto;
    for (int i = 0; i < kFilas; ++i) {
      std::string c = std::to_string(i);
      // The key is right-aligned to 25 characters: i = 42 gives 23 spaces and "42". The amounts
      // repeat every 1000 rows, so row 1234 costs 244.50 and is priced 334.25. The literal is
      // split after \xAD because the "c" that follows is itself a hex digit and would be read into
      // the escape.
      Fila f{std::string(25 - c.size(), ' ') + c,
             "Art\xC3\xAD"
             "culo n\xC3\xBA"
             "mero " +
                 c,
             10.5 + i % 1000, 100.25 + i % 1000};
      char costo[32], precio[32];
      std::snprintf(costo, sizeof costo, "%.2f", f.costo);
      std::snprintf(precio, sizeof precio, "%.2f", f.precio);
      // Each column takes its place even when it has no value here: the separator goes before
      // every column but the first, so N columns give N - 1 separators. The description is written
      // with single-byte accents, unlike the UTF-8 copy kept in the row.
      for (size_t k = 0; k < columnas.size(); ++k) {
        if (k) texto += "+\xA6";
        const std::string& n = columnas[k].nombre;
        if (n == "IDARTICULO")
          texto += f.codigo;
        else if (n == "DESCRIPCION")
          texto +=
              "Art\xED"
              "culo n\xFA"
              "mero " +
              c;
        else if (n == "COSTO")
          texto += costo;
        else if (n == "PRECIO1")
          texto += precio;
      }
      texto += "\r\n";
      filas.push_back(std::move(f));
    }
    // The name ends in RAR, but the content is a ZIP: the format call below decides it.
    paquete = carpeta + "/TABLAS.RAR";
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    archive_write_open_filename(a, paquete.c_str());
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, "TABLAS_AUTO/ARTICULOS.TXT");
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    // The size goes into the entry before its header is written, as libarchive takes no more data
    // than the header declares.
    archive_entry_set_size(e, static_cast<la_int64_t>(texto.size()));
    archive_write_header(a, e);
    archive_write_data(a, texto.data(), texto.size());
    archive_entry_free(e);
    archive_write_close(a);
    archive_write_free(a);
  }
  // The connection is closed before its folder is deleted. The error_code overload keeps a failed
  // removal from throwing out of the destructor.
  ~Escenario() {
    db.gCnn.Close();
    std::error_code ec;
    fs::remove_all(carpeta, ec);
  }
};

Escenario& ElEscenario() {
  static Escenario e;
  return e;
}

void PaquetePorLaRecepcion(benchmark::State& state) {
  Escenario& e = ElEscenario();
  PrompterGuion op;
  Contexto ctx;
  ctx.db = &e.db;
  ctx.carpetaPrograma = e.carpeta;
  Servicios srv;
  srv.prompt = &op;
  RecepcionMaestros r(ctx, srv);
  for (auto _ : state) {
    const Resultado res = r.InsertarMaestros("1-pos", 0, "C001", e.paquete);
    if (!res) state.SkipWithError(res.Descripcion().c_str());
  }
}
// The fixed iteration count becomes part of the reported name ("/iterations:3"), which main uses
// to look up the times; change both together.
BENCHMARK(PaquetePorLaRecepcion)->Unit(benchmark::kMillisecond)->Iterations(3);

void FilasSqliteDirecto(benchmark::State& state) {
  Escenario& e = ElEscenario();
  // Uses the scenario's own open connection, so both benchmarks write to the same table of the
  // same file.
  sqlite3* db = static_cast<SqliteBackend*>(e.db.gCnn.Motor())->Manejador();
  for (auto _ : state) {
    // Emptying the table first lets each iteration insert the same keys again, and puts the
    // deletion inside the measured transaction.
    sqlite3_exec(db, "BEGIN; DELETE FROM V_MA_ARTICULOS", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, COSTO, PRECIO1) "
                       "VALUES (?1, ?2, ?3, ?4)",
                       -1, &st, nullptr);
    for (const Fila& f : e.filas) {
      sqlite3_bind_text(st, 1, f.codigo.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 2, f.descripcion.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 3, f.costo);
      sqlite3_bind_double(st, 4, f.precio);
      sqlite3_step(st);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
}
BENCHMARK(FilasSqliteDirecto)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Built up front, so that a database that cannot be created ends the program before any
  // benchmark starts.
  ElEscenario();
  ReporteTiempos reporte;
  benchmark::RunSpecifiedBenchmarks(&reporte);
  std::printf(
      "\nPaquete de %d artículos, recepción / SQLite directo: %.2fx (objetivo: 3x como máximo)\n",
      kFilas,
      reporte.Relacion("PaquetePorLaRecepcion/iterations:3", "FilasSqliteDirecto/iterations:3"));
  return 0;
}
