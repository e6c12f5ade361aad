// Fixture of the synchronisation tests: a point of sale's database and a
// central database (two files built from schema/), each behind a DB_Dll as
// the program holds them, the session context and services over them, the
// central server's procedures registered, and helpers to write the lines of
// a package's table files.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "platform/prompter_guion.h"
#include "session/contexto.h"
#include "support/base_prueba.h"
#include "support/carpeta_temporal.h"
#include "sync/aviso_sincronizacion.h"

// A notice that remembers what it was told.
struct AvisoGrabado : AvisoSincronizacion {
  int ubicaciones = 0;
  std::string titulo;
  std::vector<std::string> lineas;  // "<index>|<text>|<state>" per update
  void Ubica() override { ++ubicaciones; }
  void ActualizarInfo(int i, const std::string& d, const std::string& t, const std::string& e) override {
    if (!t.empty()) titulo = t;
    lineas.push_back(std::to_string(i) + "|" + d + "|" + e);
  }
  void Titulo(const std::string& t) override { titulo = t; }
};

class PruebaSincro : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Opens `db` on a fresh copy of the schema's database named `nombre`.
  void Abre(DB_Dll& db, const std::string& nombre);
  // Runs SQL Server text on a connection; a failure fails the test.
  static void Ejecuta(DB_Dll& db, const std::string& sql);
  // The first column of the first row ("" when none).
  static std::string Valor(DB_Dll& db, const std::string& sql);
  static long long Cuenta(DB_Dll& db, const std::string& tabla, const std::string& donde = {});
  static void Configura(DB_Dll& db, const std::string& clave, const std::string& valor);
  // Makes the engine behind `db` refuse SERVERPROPERTY, as a server without
  // those properties does, with the text "propiedad desconocida".
  static void SinPropiedadesDeServidor(DB_Dll& db);

  // One line of a table file: every column of `tabla` in order, the given
  // values by column name (any case), the others empty; Windows-1252 bytes.
  std::string Linea(const std::string& tabla, const std::map<std::string, std::string>& valores);
  static std::string Lineas(const std::vector<std::string>& l);  // joined with CR LF after each

  CarpetaTemporal carpeta;
  DB_Dll local, central;
  PrompterGuion op;
  AvisoGrabado aviso;
  Contexto ctx;
  Servicios srv;
};
