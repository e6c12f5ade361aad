// The benchmark programs' database and session, set up one way for all:
// a folder of the program's own in the temporary folder (the program folder
// PDV_HOME and TMPDIR, so settings, logs and screen values land there), a
// database built from schema/ in it (with the demo rows or without), rows
// loaded with raw SQLite before anything opens it (a large catalogue...),
// and then either the demo operator signed in as the program does, or the
// main connection gDB opened straight on the file. Everything is removed at
// the end. The program ends with a message when a step fails.
//
//   SesionBench s("ventas");                               // demo, DEMO signed in
//   SesionBench s("lookup", {.demo = false, .inicia = false,
//                            .carga = [](sqlite3* db) { ... }});
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "data/db_dll.h"
#include "data/funciones_sqlite.h"
#include "data/schema_builder.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/prompter_guion.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/principalpdv.h"

class SesionBench {
 public:
  struct Opciones {
    bool demo = true;       // the demo rows
    bool inicia = true;     // the operator DEMO signed in; else gDB opened on the file
    bool terminal = false;  // the demo terminal's own settings too, as ./pos.sh run has them
    // Rows loaded with raw SQLite (the program's collation registered)
    // before the session opens, in one transaction; the file is reindexed after.
    std::function<void(sqlite3*)> carga;
  };

  explicit SesionBench(const std::string& nombre) : SesionBench(nombre, Opciones()) {}
  SesionBench(const std::string& nombre, Opciones o) {
    carpeta = std::filesystem::temp_directory_path() /
              ("pdv_bench_" + nombre + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(carpeta);
    std::filesystem::create_directories(carpeta);
    setenv("PDV_HOME", carpeta.c_str(), 1);
    setenv("TMPDIR", carpeta.c_str(), 1);
    archivo = (carpeta / "pdv_demo.db").string();
    std::string error;
    if (!SchemaBuilder().Crear(archivo, o.demo, error)) Falla(error);
    if (o.demo && o.terminal && !SchemaBuilder().AplicarTerminal(archivo, error)) Falla(error);
    if (o.carga) {
      sqlite3* db = Crudo();
      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      o.carga(db);
      if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        Falla(std::string("no se pudieron cargar las filas: ") + sqlite3_errmsg(db));
      sqlite3_close(crudo_);
      crudo_ = nullptr;
      if (!SchemaBuilder::Reindexar(archivo, error)) Falla(error);
    }
    operador.FallaSiInesperado(false);
    if (o.inicia) {
      std::string conexion;
      if (!ModGlobal::InicializaSistema(
              false, PrincipalPDV::LineaConexion("(local)", archivo, "DEMO", "demo"), conexion, 3))
        Falla("no se pudo iniciar la sesión sobre " + archivo);
      PrincipalPDV::ArmaParametrosConexion();
      // The operating date the program's start-up sets after the sign-in.
      gFechaOperativa = Variant(ModGlobal::FechaHoraServidor().TextoFecha());
    } else {
      DB_Dll& db = gDB();
      db.gProveedor = DB_Dll::pSQLOLEDB();
      db.gServidor = "";
      db.gDBName = archivo;
      db.gUsuario = "bench";
      db.OpenServerADODB(false, ad::UseClient, {}, true, false);
      if (!db.gOpenFlag) Falla("no se pudo abrir " + archivo);
    }
  }
  ~SesionBench() {
    if (crudo_) sqlite3_close(crudo_);
    LiberaDB();
    std::error_code ec;
    std::filesystem::remove_all(carpeta, ec);
  }
  SesionBench(const SesionBench&) = delete;
  SesionBench& operator=(const SesionBench&) = delete;

  // A raw SQLite handle on the file, with the program's collation and
  // functions registered (opened on first use).
  sqlite3* Crudo() {
    if (!crudo_) {
      if (sqlite3_open(archivo.c_str(), &crudo_) != SQLITE_OK) Falla("no abre " + archivo);
      FuncionesSqlite::Registrar(crudo_, nullptr);
    }
    return crudo_;
  }

  [[noreturn]] static void Falla(const std::string& mensaje) {
    std::fprintf(stderr, "%s\n", mensaje.c_str());
    std::exit(1);
  }

  std::filesystem::path carpeta;
  std::string archivo;
  HostSinPantalla host;
  PrompterGuion operador;

 private:
  sqlite3* crudo_ = nullptr;
};
