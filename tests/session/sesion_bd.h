// The session tests' database fixture: a fresh database built from schema/
// in a temporary folder that is also the program folder (PDV_HOME, so the
// settings file, logs and mask files land there), the main connection gDB
// open on it, the session globals reset, and a scripted operator that fails
// the test on any prompt it was not told about.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/db_dll.h"
#include "platform/prompter_guion.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "support/base_prueba.h"
#include "tests/session/sesion_prueba.h"

namespace prueba {

class PruebaSesion : public PruebaConBase {
 protected:
  void SetUp() override {
    PruebaConBase::SetUp();
    ReiniciaGlobalesSesion();
    LiberaDB();
    AbreBase(gDB(), archivo, "ana");
  }
  void TearDown() override {
    LiberaDB();
    for (DB_Dll* db : {&gDBEstadisticas(), &gDBCentral()}) {
      if (db->gCnn.State() != ad::StateClosed) db->gCnn.Close();
      db->gOpenFlag = false;
    }
    ReiniciaGlobalesSesion();
  }

  // Opens `db` on the SQLite file `ruta` as SQL Server text on the local server.
  static void AbreBase(DB_Dll& db, const std::string& ruta, const std::string& usuario) {
    db.gProveedor = DB_Dll::pSQLOLEDB();
    db.gServidor = "";
    db.gDBName = ruta;
    db.gUsuario = usuario;
    db.gUserPassWord = "clave;de=prueba";
    db.OpenServerADODB(false, ad::UseClient, {}, true, false);
    ASSERT_TRUE(db.gOpenFlag) << ruta;
  }

  // A settings row written straight into the table.
  void Configura(const std::string& clave, const std::string& valor) {
    Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (" + DB_Dll::SQLValue(clave) +
             ", " + DB_Dll::SQLValue(valor) + ")");
  }

  VariableEntorno home{"PDV_HOME", carpeta.Ruta().string()};
  PrompterGuion operador;
};

}  // namespace prueba
