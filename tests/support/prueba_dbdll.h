// Fixtures of the DB_Dll tests.
//
// BackendDePrueba: a backend for the server name "PRUEBA" (or any connection
// text with "Prueba=1") that runs on the real SQLite file named by the
// database or data source, records every batch it receives
// (so tests can compare the statements a member builds, byte for byte) and
// fails on purpose: the next N batches with a given native error and OLE DB
// number (optionally leaving the connection cut, so the following call gets
// 3709), or the next N opens with E_FAIL (a server that does not answer).
//
// PruebaDbDll: a fresh database from schema/ in a temporary folder that is
// also the program folder (PDV_HOME), the error log there, and `db` opened on
// it through that backend with OpenServerADODB.
#pragma once

#include <string>
#include <vector>

#include "data/db_dll.h"
#include "platform/prompter_guion.h"
#include "support/base_prueba.h"

struct EstadoBackendPrueba {
  std::vector<std::string> lotes;  // every batch received, in order
  int saltear = 0;                 // batches that pass before the failures start
  int fallos = 0;                  // batches to fail after those
  long nativo = 11;                // native error of a failure
  long numero = 0;                 // OLE DB number of a failure (0: the one ErrorNativo gives)
  int erroresPorFallo = 1;         // provider errors a failure leaves
  bool corta = false;              // a failure leaves the connection cut
  int aperturasFallidas = 0;       // opens to fail with E_FAIL
  int aperturas = 0;               // opens that worked
  std::string usuario, clave;      // user and password of the last open asked for
};
EstadoBackendPrueba& EstadoPrueba();
// Registers the backend unless it is already the one chosen for its texts.
void RegistraBackendPrueba();

class PruebaDbDll : public PruebaConBase {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Batches received since the last call (and forgets them).
  std::vector<std::string> Lotes();
  // The last batch received ("" when none).
  std::string UltimoLote();
  // Rows of a table in the test's database.
  long Filas(const std::string& tabla);

  DB_Dll db;
  PrompterGuion op;
  int salidas = 0;  // times the program would have ended
};
