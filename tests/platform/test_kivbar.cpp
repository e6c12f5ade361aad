// The command bar: which keys raise which words, and only while their
// command is switched on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error_info.h"
#include "platform/kivbar.h"

namespace {

// Feeds key presses to a bar through its key routine, and words straight through a direct call,
// with a lambda in Command noting what is raised. The key goes in by reference: it comes back as 0
// when the bar takes it and unchanged when it does not. The numbers 1 to 8 tie each switch to its
// word, so the switch setter and both word lookups have to agree on them.
TEST(Kivbar, CadaTeclaDeComandoLevantaSuPalabraSoloConSuInterruptor) {
  struct Caso {
    int tecla, shift;
    const char* palabra;
    int interruptor;
  };
  const Caso casos[] = {
      {tecla::F2, 0, "GRABAR", 1},
      {tecla::F2, tecla::ShiftMask, "GRABAR", 1},
      {tecla::F5, 0, "NUEVO", 2},
      {tecla::Escape, 0, "CANCELAR", 3},
      {tecla::F10, 0, "CERRAR", 4},
      {tecla::F3, 0, "CONSULTAR", 5},
      {tecla::F4, 0, "REPORTE", 6},
      {tecla::Delete, tecla::CtrlMask, "BORRAR", 7},
      {'P', tecla::CtrlMask, "PLANILLA", 8},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.palabra);
    Kivbar barra;
    std::vector<std::string> oidas;
    barra.Command = [&](std::string& p) { oidas.push_back(p); };
    int k = c.tecla;
    EXPECT_FALSE(barra.KeyRoutine(k, c.shift)) << "every switch starts off";
    EXPECT_EQ(k, c.tecla) << "a key not taken stays for the control";
    barra.SetPropiedad(c.interruptor, true);
    EXPECT_TRUE(barra.KeyRoutine(k, c.shift));
    EXPECT_EQ(k, 0);
    barra.Listo = false;  // a save is running
    // The accepted press left k at 0, so it is loaded again; otherwise this refusal would say
    // nothing about Listo.
    k = c.tecla;
    EXPECT_FALSE(barra.KeyRoutine(k, c.shift));
    EXPECT_EQ(oidas, std::vector<std::string>{c.palabra});
    EXPECT_EQ(Kivbar::NumeroDePalabra(c.palabra), c.interruptor);
  }
}

TEST(Kivbar, OtrasTeclasNoSonComandos) {
  Kivbar barra;
  // With all eight switches on, a refusal below can only come from the key or its modifiers:
  // Delete, for one, is a command only with Ctrl.
  for (int n = 1; n <= 8; ++n) barra.SetPropiedad(n, true);
  int llamadas = 0;
  barra.Command = [&](std::string&) { ++llamadas; };
  for (int k : {static_cast<int>(tecla::Enter), static_cast<int>(tecla::Delete),
                static_cast<int>('A'), static_cast<int>(tecla::F1), static_cast<int>(tecla::F12)}) {
    int tecla = k;
    EXPECT_FALSE(barra.KeyRoutine(tecla, 0)) << k;
    EXPECT_EQ(tecla, k);
  }
  int f2 = tecla::F2;
  EXPECT_FALSE(barra.KeyRoutine(f2, tecla::AltMask)) << "Alt+F2 is not F2";
  EXPECT_EQ(llamadas, 0);
}

TEST(Kivbar, DisparaLevantaLaPalabraSinMirarInterruptoresYElManejadorPuedeCambiarla) {
  Kivbar barra;
  std::string oida;
  barra.Command = [&](std::string& p) {
    oida = p;
    p = "CAMBIADA";
  };
  barra.Dispara("GRABAR");
  EXPECT_EQ(oida, "GRABAR");
  EXPECT_EQ(Kivbar::NumeroDePalabra("grabar"), 1);
  EXPECT_EQ(Kivbar::NumeroDePalabra("OTRA"), 0);
  EXPECT_STREQ(Kivbar::PalabraDeNumero(5), "CONSULTAR");
  // 9 and 0 lie just outside the switch range of 1 to 8.
  EXPECT_THROW(barra.SetPropiedad(9, true), ErrorEjecucion);
  EXPECT_THROW(barra.Propiedad(0), ErrorEjecucion);
}

}  // namespace
