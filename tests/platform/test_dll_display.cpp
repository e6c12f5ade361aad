// The please-wait notice driven headless: lines, cancellation, the window's
// life between CartelInicio and CartelCerrar, and the animation.
#include <gtest/gtest.h>

#include "platform/avisos/dll_display.h"
#include "platform/forms/host_sin_pantalla.h"

namespace {

class DllDisplayTest : public ::testing::Test {
 protected:
  // Needs an existing notice: Cartel() is null before the first use and after CartelCerrar.
  std::string Linea(int i) { return d_.Cartel()->LblCtrol()(i).Caption(); }
  // Declared before d_, so the host exists when the notice object is built and is destroyed after
  // it.
  HostSinPantalla host_;
  Dll_Display d_;
};

TEST_F(DllDisplayTest, CartelInicioMuestraElAvisoCentradoYTranslucido) {
  d_.CartelInicio("Conectando", true);
  Lbf_CtrlDisplay* c = d_.Cartel();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->Visible());
  EXPECT_FALSE(c->EsModal());
  EXPECT_EQ(c->Caption(), "Conectando");
  EXPECT_TRUE(c->CmdDisplayCancelar.Visible());
  EXPECT_EQ(c->CmdDisplayCancelar.Caption(), "&Cancelar");
  // 7845 by 2790 is the size of the notice; half of what the screen has left over goes on each
  // side.
  EXPECT_EQ(c->Left(), (host_.AnchoPantalla() - 7845) / 2);
  EXPECT_EQ(c->Top(), (host_.AltoPantalla() - 2790) / 2);
  EXPECT_EQ(c->Opacidad(), 200);
  EXPECT_EQ(c->BorderStyle(), 0);
  EXPECT_FALSE(c->ShowInTaskbar());
  EXPECT_EQ(c->Image1.Picture(), "espera:1");
  EXPECT_EQ(host_.Mostrados(), (std::vector<std::string>{"Lbf_CtrlDisplay"}));
}

TEST_F(DllDisplayTest, LineasOmitidasSeConservanYNuloLasVacia) {
  // Starts as true so that the false below proves CartelMostrar writes the flag.
  bool cancelado = true;
  d_.CartelInicio("x", false);
  d_.CartelMostrar(cancelado, "Actualizando Datos", "Actualizando Cotizaciones ",
                   "Fecha 01/02/2024");
  EXPECT_FALSE(cancelado);
  // nullopt leaves a line as it was, while a Null Variant empties it. Other values are turned into
  // text, with a decimal comma for 3.5.
  d_.CartelMostrar(cancelado, std::nullopt, Variant(3.5));
  EXPECT_EQ(Linea(0), "Actualizando Datos");
  EXPECT_EQ(Linea(1), "3,5");
  EXPECT_EQ(Linea(2), "Fecha 01/02/2024");
  d_.CartelMostrar(cancelado, Variant::Nulo(), std::nullopt, Variant(int64_t{12}));
  EXPECT_EQ(Linea(0), "");
  EXPECT_EQ(Linea(2), "12");
}

TEST_F(DllDisplayTest, CancelarSeInformaEnLaLlamadaSiguienteHastaCerrar) {
  bool cancelado = false;
  d_.CartelInicio("Copiando", true);
  // The operator presses the button while CartelMostrar lets events run.
  host_.Programa(1, [&] { d_.Cartel()->Pulsa(d_.Cartel()->CmdDisplayCancelar); });
  d_.CartelMostrar(cancelado, "1 de 3");
  EXPECT_FALSE(cancelado);  // the click came after the state was read
  d_.CartelMostrar(cancelado, "2 de 3");
  EXPECT_TRUE(cancelado);
  d_.CartelInicio("Copiando", true);  // a notice that exists keeps its state
  d_.CartelMostrar(cancelado, "3 de 3");
  EXPECT_TRUE(cancelado);
  // The cancellation lives in the window, so closing is what clears it.
  d_.CartelCerrar();
  EXPECT_EQ(d_.Cartel(), nullptr);
  d_.CartelInicio("Otra vez", true);
  // Without lines the call just asks whether the operator has cancelled.
  d_.CartelMostrar(cancelado);
  EXPECT_FALSE(cancelado);
  EXPECT_EQ(Linea(0), "");  // a new window: empty lines
}

TEST_F(DllDisplayTest, SinCancelarElBotonNoSeVe) {
  bool cancelado = true;
  d_.CartelInicio("x", false);
  EXPECT_FALSE(d_.Cartel()->CmdDisplayCancelar.Visible());
  d_.CartelMostrar(cancelado, "a");
  EXPECT_FALSE(cancelado);
  d_.CartelInicio("y", true);  // a second start changes title and button, keeps lines
  EXPECT_TRUE(d_.Cartel()->CmdDisplayCancelar.Visible());
  EXPECT_EQ(d_.Cartel()->Caption(), "y");
  EXPECT_EQ(Linea(0), "a");
}

TEST_F(DllDisplayTest, CerrarSinAvisoNoHaceNadaYMostrarSinInicioNoSeVe) {
  d_.CartelCerrar();
  EXPECT_EQ(d_.Cartel(), nullptr);
  bool cancelado = true;
  // CartelMostrar creates a missing window but does not show it, so the text is kept and the host
  // records nothing shown.
  d_.CartelMostrar(cancelado, "oculto");
  ASSERT_NE(d_.Cartel(), nullptr);
  EXPECT_FALSE(d_.Cartel()->Visible());
  EXPECT_EQ(Linea(0), "oculto");
  EXPECT_TRUE(host_.Mostrados().empty());
  d_.CartelCerrar();
  // Closing also unloads a notice that was never visible; none may stay loaded.
  EXPECT_TRUE(FormulariosCargados().empty());
}

TEST_F(DllDisplayTest, LaAnimacionRecorreDoceCuadros) {
  d_.CartelInicio("x", false);
  Lbf_CtrlDisplay* c = d_.Cartel();
  EXPECT_EQ(c->Cuadro(), 0);
  std::vector<std::string> vistos;
  // The first tick puts up picture 1, which is already there from the start, so tick n shows
  // picture n up to 12 and tick 13 wraps to 1. Index 11 in vistos is tick 12.
  for (int tick = 1; tick <= 13; ++tick) {
    host_.Avanza(100);
    vistos.push_back(c->Image1.Picture());
  }
  EXPECT_EQ(vistos.front(), "espera:1");
  EXPECT_EQ(vistos[11], "espera:12");
  EXPECT_EQ(vistos[12], "espera:1");  // the cycle starts again
  EXPECT_EQ(c->Cuadro(), 1);
}

TEST_F(DllDisplayTest, SiempreVisibleYElAvisoCompartido) {
  // No CartelInicio came before: setting the flag is enough to create the window.
  d_.Siempre_Visible(true);
  EXPECT_TRUE(d_.Cartel()->SiempreVisible());
  d_.Siempre_Visible(false);
  EXPECT_FALSE(d_.Cartel()->SiempreVisible());
  Dll_Display& g = gDisplay();
  EXPECT_EQ(&g, &gDisplay());
  g.CartelInicio("Compartido", false);
  EXPECT_NE(g.Cartel(), nullptr);
  // Destroys the shared object, so g must not be used from here on. The next line asks gDisplay()
  // again, which makes a fresh one, and that is why a second release follows.
  LiberaDisplay();
  EXPECT_EQ(gDisplay().Cartel(), nullptr);  // a new shared notice
  LiberaDisplay();
}

}  // namespace
