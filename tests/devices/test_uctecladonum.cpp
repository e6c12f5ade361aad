// The numeric keypad inside a host form: what the host hears while keys are
// pressed, "Supr", the point, "OK", a value the host loads, and the key
// colours from the keyboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/uctecladonum.h"
#include "platform/forms/host_sin_pantalla.h"

namespace {

class TecladoNum : public ::testing::Test {
 protected:
  TecladoNum() : teclado(form, "UCTecladoNum1", 3000, 120) {
    form.Agrega(TipoControl::TextBox, "txtImporte", 120, 120, 2000, 315);
    form.Agrega(TipoControl::CommandButton, "CmdAceptar", 120, 600, 1200, 375);
    teclado.CambioImporte = [this](std::string& t) { oidos.push_back(t); };
    teclado.PulsoOK = [this] { ++oks; };
    form.Carga();
  }
  // Presses the keys of `teclas`: digits, "." the point, "S" Supr, "K" OK.
  void Teclea(const std::string& teclas) {
    for (char t : teclas) {
      if (t == '.') form.Pulsa(teclado.CmbBoton(UCTecladoNum::kPunto));
      else if (t == 'S') form.Pulsa(teclado.CmdBorrar);
      else if (t == 'K') form.Pulsa(teclado.CmdAceptar);
      else form.Pulsa(teclado.CmbBoton(t - '0'));
    }
  }

  HostSinPantalla host;
  Formulario form{"FrmHost"};
  UCTecladoNum teclado;
  std::vector<std::string> oidos;
  int oks = 0;
};

TEST_F(TecladoNum, LasTeclasLleganAlAnfitrionUnaPorUna) {
  Teclea("12.5");
  EXPECT_EQ(oidos, (std::vector<std::string>{"1", "12", "12.", "12.5"}));
  Teclea("K");
  EXPECT_EQ(oidos.back(), "12,5");  // the amount in the system's number format
  EXPECT_EQ(oks, 1);
  EXPECT_FALSE(teclado.Escribiendo());
  oidos.clear();
  Teclea("7");  // a new number starts: emptied first
  EXPECT_EQ(oidos, (std::vector<std::string>{"", "7"}));
}

TEST_F(TecladoNum, ElPuntoEntraUnaSolaVez) {
  struct Caso {
    std::string cargado, teclas, queda;
  } casos[] = {
      {"", "1..", "1."},
      {"", "1.2.", "1.2"},
      {"", "3S", ""},
      {"", "123S", "12"},
      {"", "S", ""},
      {"", "SS1", "1"},
  };
  for (const Caso& c : casos) {
    UCTecladoNum otro(form, "Teclado" + std::to_string(&c - casos), 0, 0);
    for (char t : c.teclas) {
      if (t == '.') form.Pulsa(otro.CmbBoton(UCTecladoNum::kPunto));
      else if (t == 'S') form.Pulsa(otro.CmdBorrar);
      else form.Pulsa(otro.CmbBoton(t - '0'));
    }
    EXPECT_EQ(otro.Texto(), c.queda) << c.teclas;
  }
}

TEST_F(TecladoNum, UnValorCargadoSeAcortaConSuprOSeReemplazaConElPrimerDigito) {
  teclado.SetImporte("45");
  EXPECT_EQ(oidos, (std::vector<std::string>{"45"}));
  Teclea("S");
  EXPECT_EQ(teclado.Texto(), "4");
  teclado.SetImporte("12,5");
  Teclea(".");  // a comma is already there: only the new number's emptying
  EXPECT_EQ(teclado.Texto(), ".");
  teclado.SetImporte("45");
  oidos.clear();
  Teclea("K3");  // OK ends the number: the next digit replaces
  EXPECT_EQ(oidos, (std::vector<std::string>{"", "3"}));
  teclado.SetImporte("45");
  oidos.clear();
  Teclea("3");  // still typing: it appends
  EXPECT_EQ(oidos, (std::vector<std::string>{"453"}));
}

TEST_F(TecladoNum, OkConTextoQueNoEsNumeroDaCero) {
  teclado.TxtImporte.SetText("abc");
  Teclea("K");
  EXPECT_EQ(teclado.Texto(), "0");
  EXPECT_EQ(oks, 1);
}

TEST_F(TecladoNum, ElTecladoFisicoIluminaLaTeclaEnPantalla) {
  teclado.TxtImporte.SetFocus();
  struct Caso {
    int codigo;
    Control* tecla;
  } casos[] = {{101, &teclado.CmbBoton(5)}, {'7', &teclado.CmbBoton(7)},
               {96, &teclado.CmbBoton(0)}, {tecla::Back, &teclado.CmdBorrar}};
  for (const Caso& c : casos) {
    int k = c.codigo;
    teclado.TxtImporte.KeyDown(k, 0);
    EXPECT_EQ(c.tecla->BackColor(), UCTecladoNum::kColorPresionado) << c.codigo;
    teclado.TxtImporte.KeyUp(k, 0);
    EXPECT_EQ(c.tecla->BackColor(), color::FondoBoton) << c.codigo;
  }
  form.PulsaTecla(65);  // "A": no key of the keypad changes colour
  for (int i = 0; i <= UCTecladoNum::kPunto; ++i)
    EXPECT_EQ(teclado.CmbBoton(i).BackColor(), color::FondoBoton);
  form.PulsaTecla('8');  // typed into the box, unfiltered: the host hears it
  EXPECT_EQ(oidos.back(), "a8");
}

TEST_F(TecladoNum, LasTeclasNoPisanLosControlesDelAnfitrion) {
  EXPECT_EQ(&form.Ctrl("CmdAceptar"), form.Busca("CmdAceptar"));
  EXPECT_NE(&form.Ctrl("CmdAceptar"), &teclado.CmdAceptar);
  EXPECT_EQ(teclado.CmdAceptar.Caption(), "OK");
  EXPECT_EQ(teclado.CmdAceptar.Container(), "UCTecladoNum1");
  EXPECT_EQ(teclado.Marco.Left(), 3000);
}

}  // namespace
