// A fresh database for each test, built from schema/.
//
// The schema is built into a template file (with and without the demo rows)
// once per build of the test program and content of schema/, kept beside the
// program (see plantillas_esquema.h), and each test gets a copy in its own
// temporary folder, so tests are fast and never see each other's rows.
//
//   class MiPrueba : public PruebaConBase {};
//   TEST_F(MiPrueba, Algo) {
//     Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('X', '1')");
//     EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'X'").ComoTexto(), "1");
//   }
//
// Folders add their one-line builders (a customer, an article, a voucher ...)
// as functions that take the Connection.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "data/connection.h"
#include "platform/error_info.h"
#include "support/carpeta_temporal.h"

class BasePrueba {
 public:
  // Copies the template database into `carpeta` as `nombre`; returns the file's path.
  static std::string Copiar(const CarpetaTemporal& carpeta, bool demo = false,
                            std::string_view nombre = "pdv.db");
  // "Provider=SQLite;Data Source=<archivo>".
  static std::string TextoConexion(const std::string& archivo);
  // Runs `sql` with the engine itself on the database file `archivo`: what the
  // program's statement dialect does not take, such as a trigger. A failure
  // fails the test.
  static void EjecutaEnMotor(const std::string& archivo, const std::string& sql);
};

class PruebaConBase : public ::testing::Test {
 protected:
  // Override to start from the demo rows.
  virtual bool ConDemo() const { return false; }
  void SetUp() override;

  // Runs SQL Server text on `cnn`; a failure fails the test (and returns a closed recordset).
  Recordset Ejecutar(std::string_view sql, long* afectados = nullptr);
  // The first column of the first row of a query (Empty when there is no row).
  Variant Valor(std::string_view sql);

  CarpetaTemporal carpeta;
  std::string archivo;
  Connection cnn;
};
