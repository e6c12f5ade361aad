// Fixtures of the look-up tests: a fresh database built from schema/ (with
// the demo rows) in a temporary folder that is also the program folder
// (PDV_HOME: the mask and widths files land there), the main connection gDB
// open on it, the session and look-up globals reset, a scripted operator
// that fails the test on any prompt it was not told about, and a headless
// UI host whose modal windows the test answers (AlMostrarModal).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "data/db_dll.h"
#include "lookup/globales_consultas.h"
#include "lookup/lib_clscons3.h"
#include "lookup/lib_frmcons3.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/prompter_guion.h"
#include "session/globales.h"
#include "support/base_prueba.h"

namespace prueba {

// Sets an environment variable for the life of the object.
class Entorno {
 public:
  Entorno(const char* nombre, const std::string& valor) : nombre_(nombre) {
    if (const char* v = std::getenv(nombre)) anterior_ = v;
    setenv(nombre, valor.c_str(), 1);
  }
  ~Entorno() {
    if (anterior_)
      setenv(nombre_.c_str(), anterior_->c_str(), 1);
    else
      unsetenv(nombre_.c_str());
  }

 private:
  std::string nombre_;
  std::optional<std::string> anterior_;
};

class PruebaConsultas : public PruebaConBase {
 protected:
  bool ConDemo() const override { return true; }
  void SetUp() override {
    PruebaConBase::SetUp();
    ReiniciaGlobalesSesion();
    LiberaDB();
    LiberaConsultas();
    FijaRolPrograma(RolConsultas::PuntoDeVenta);
    gTipoEAN.clear();
    gDecimalesEAN = "2";
    gSaldosDesdeCentral = false;
    DB_Dll& db = gDB();
    db.gProveedor = DB_Dll::pSQLOLEDB();
    db.gServidor = "";
    db.gDBName = archivo;
    db.gUsuario = "ana";
    db.gUserPassWord = "x";
    db.OpenServerADODB(false, ad::UseClient, {}, true, false);
    ASSERT_TRUE(db.gOpenFlag);
    gParametrosConsultas.gConnString = db.gConnString;
    gParametrosConsultas.gUsarMascarasConsultas = true;
    gParametrosConsultas.gRutaMascaraConsultas = carpeta.Archivo("consultas.qdl");
  }
  void TearDown() override {
    LiberaConsultas();
    LiberaDB();
    LiberaRolPrograma();
    gParametrosConsultas = {};
    ReiniciaGlobalesSesion();
    gTipoEAN.clear();
    gDecimalesEAN = "2";
    gSaldosDesdeCentral = false;
  }

  // A setting row written straight into the table (replacing the demo's).
  void Configura(const std::string& clave, const std::string& valor) {
    Ejecutar("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + DB_Dll::SQLValue(clave));
    Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (" + DB_Dll::SQLValue(clave) + ", " +
             DB_Dll::SQLValue(valor) + ")");
  }
  // What the operator does in the next list window.
  void EnLaLista(std::function<void(Lib_FrmCons3&)> accion) {
    host.AlMostrarModal("Lib_FrmCons3", [accion](Formulario& f) { accion(static_cast<Lib_FrmCons3&>(f)); });
  }

  Entorno home{"PDV_HOME", carpeta.Ruta().string()};
  PrompterGuion op;
  HostSinPantalla host;
};

}  // namespace prueba
