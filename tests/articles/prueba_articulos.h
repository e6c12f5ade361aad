// Fixture of the article tests: a database built from schema/ behind a
// DB_Dll as the program holds it, the session context and services over it,
// a scripted prompter and the program folder in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "articles/grabacion_articulo.h"
#include "data/db_dll.h"
#include "platform/prompter_guion.h"
#include "session/contexto.h"
#include "support/carpeta_temporal.h"

class PruebaArticulos : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  void Ejecuta(const std::string& sql);
  std::string Valor(const std::string& sql);
  long long Cuenta(const std::string& tabla, const std::string& donde = {});
  // Two suppliers (P001 "DISTRIBUIDORA NORTE", P002 "MAYORISTA OESTE") and
  // the rubro 7 "ALMACEN", for the tests of the labels beside the code boxes.
  void ProveedoresYRubro();
  // A PNG of w x h pixels in the temporary folder; its path.
  std::string Imagen(const std::string& nombre, int w, int h);

  CarpetaTemporal carpeta;
  DB_Dll db;
  PrompterGuion op;
  Contexto ctx;
  Servicios srv;
  AjustesArticulo ajustes;
};
