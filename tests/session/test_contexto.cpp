// The session context: filled from the session's globals, and a missing
// service or connection is an error that names it.
#include <gtest/gtest.h>

#include "platform/prompter.h"
#include "session/contexto.h"
#include "session/globales.h"

TEST(Contexto, TomaLosValoresDeLaSesion) {
  gUsuarioActual = "CAJERO";
  gCaja = "   2";
  gUnidadNegocio = "   1";
  gFechaOperativa = Variant(std::string("15/12/2026"));
  const Contexto c = ContextoDeLaSesion();
  EXPECT_EQ(c.usuario, "CAJERO");
  EXPECT_EQ(c.caja, "   2");
  EXPECT_EQ(c.unidadNegocio, "   1");
  EXPECT_EQ(c.fechaOperativa.ComoTexto(), "15/12/2026");
  EXPECT_EQ(c.db, &gDB());
  ReiniciaGlobalesSesion();
}

TEST(Contexto, UnServicioQueFaltaEsUnError) {
  Servicios s;
  try {
    (void)Servicios::Requiere(s.prompt, "prompt");
    FAIL() << "sin servicio no debía seguir";
  } catch (const ErrorEjecucion& e) {
    EXPECT_NE(std::string(e.what()).find("prompt"), std::string::npos);
  }
  Contexto sinConexion;
  EXPECT_THROW((void)sinConexion.Db(), ErrorEjecucion);
}
