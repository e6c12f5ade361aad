// Fixtures of the devices tests.
//
// PruebaDispositivos: the demo database in a temporary folder that is also
// the program folder (PDV_HOME: the scale settings store, logs and label
// form land there), the main connection gDB open on it as the DEMO
// operator, a screenless host, a scripted operator and the session's
// Contexto and Servicios (a report engine of the test's own that prints
// labels as PDF files into the folder "etiquetas").
//
// SimuladorBalanza: the scale simulator program (app/pdv-balanza-simulador)
// running on its pseudo-terminal, driven through its commands.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/db_dll.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/prompter_guion.h"
#include "print/cls_reportes.h"
#include "session/contexto.h"
#include "session/globales.h"
#include "support/base_prueba.h"
#include "tests/session/sesion_prueba.h"

namespace prueba {

// Opens the session's main connection gDB on the SQLite file `archivo` as
// `usuario`, with the session globals reset first.
inline void AbreBaseSesion(const std::string& archivo, const std::string& usuario) {
  ReiniciaGlobalesSesion();
  LiberaDB();
  DB_Dll& db = gDB();
  db.gProveedor = DB_Dll::pSQLOLEDB();
  db.gServidor = "";
  db.gDBName = archivo;
  db.gUsuario = usuario;
  db.gUserPassWord = "";
  db.OpenServerADODB(false, ad::UseClient, {}, true, false);
  ASSERT_TRUE(db.gOpenFlag) << archivo;
}

class PruebaDispositivos : public PruebaConBase {
 protected:
  bool ConDemo() const override { return true; }
  void SetUp() override;
  void TearDown() override;

  // A settings row written straight into the table.
  void Ajuste(const std::string& clave, const std::string& valor);
  // A value of the scale settings store.
  void AjusteBalanza(const std::string& clave, const std::string& valor);

  VariableEntorno home{"PDV_HOME", carpeta.Ruta().string()};
  std::optional<VariableEntorno> temporal;
  HostSinPantalla host;
  PrompterGuion operador;
  ClsReportes reportes;
  Contexto ctx;
  Servicios srv;
};

class SimuladorBalanza {
 public:
  // Starts the simulator with `argumentos`; the test fails when it does not start.
  explicit SimuladorBalanza(const std::string& argumentos = {});
  ~SimuladorBalanza();
  SimuladorBalanza(const SimuladorBalanza&) = delete;
  SimuladorBalanza& operator=(const SimuladorBalanza&) = delete;

  // The device of its pseudo-terminal.
  const std::string& Dispositivo() const { return dispositivo_; }
  // Sends a command and waits for its answer line (at most ten seconds: a
  // generous wait, reached only when the simulator is gone).
  std::string Orden(const std::string& orden);
  // How many ENQ arrived.
  long Enq();

 private:
  std::string LeeLinea();

  int pid_ = -1;
  int entrada_ = -1, salida_ = -1;
  std::string dispositivo_;
  std::string pendiente_;
};

// The program folder of the build, where the simulator is.
std::string CarpetaBinarios();

}  // namespace prueba
