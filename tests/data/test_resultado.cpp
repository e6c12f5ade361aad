// Resultado: a failure carries its routine and is never read as a success.
#include <gtest/gtest.h>

#include "data/resultado.h"

TEST(Resultado, UnaFallaNuncaSeLeeComoExito) {
  EXPECT_TRUE(Resultado::Ok());
  const Resultado f = Resultado::Falla("GrabaMovimiento", "No se pudo grabar", 0);
  EXPECT_FALSE(f);
  EXPECT_NE(f.Error().Number, 0);
  EXPECT_EQ(f.Rutina(), "GrabaMovimiento");
  const Resultado g = Resultado::Falla(ErrorInfo{0, "sin número", ""}, "Rutina");
  EXPECT_FALSE(g);
  EXPECT_EQ(g.Rutina(), "Rutina");
}
