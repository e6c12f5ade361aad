// The timed message box on the virtual clock: boxes that close themselves,
// a box that waits for Aceptar, and Aceptar pressed during a wait.
#include <gtest/gtest.h>

#include "platform/avisos/frmmsgbox.h"
#include "platform/avisos/msgboxtemporal.h"
#include "platform/forms/host_sin_pantalla.h"

namespace {

class FrmMsgBoxTest : public ::testing::Test {
 protected:
  // Each test gets a new host, so its clock starts at 0 and no script from another test remains.
  HostSinPantalla host_;
};

TEST_F(FrmMsgBoxTest, SeCierraSolaAlCaboDeLaEspera) {
  // Both rounds share one host, and the second starts where the first left the clock, so the wait
  // is measured from desde: 2000 ms, then 40000.
  for (int16_t segundos : {2, 40}) {
    FrmMsgBox caja;
    caja.Mensaje = "El articulo no existe";
    caja.Titulo = "ATENCION";
    caja.Espera = segundos;
    long long desde = host_.AhoraMs();
    caja.Show(true);
    EXPECT_EQ(host_.AhoraMs() - desde, segundos * 1000LL);
    EXPECT_FALSE(caja.Visible());
    EXPECT_TRUE(caja.Cargado());  // hidden, not unloaded
    EXPECT_EQ(caja.Caption(), "ATENCION");
    EXPECT_EQ(caja.LblMensaje.Caption(), "El articulo no existe");
    EXPECT_EQ(caja.Left(), (host_.AnchoPantalla() - 6060) / 2);
  }
}

TEST_F(FrmMsgBoxTest, SinEsperaQuedaHastaAceptar) {
  FrmMsgBox caja;
  caja.Mensaje = "Mensaje Enviado correctamente";
  caja.Titulo = "Aviso del mail";
  // With no Espera set the box stays until it is answered. The title has to be checked inside the
  // script, because once Aceptar has unloaded the box its caption reads "ATENCION" and the message
  // is empty.
  host_.AlMostrarModal("FrmMsgBox", [](Formulario& f) {
    EXPECT_EQ(f.Caption(), "Aviso del mail");
    f.PulsaTecla(tecla::Enter);  // the default button
  });
  caja.Show(true);
  EXPECT_FALSE(caja.Cargado());
  EXPECT_EQ(caja.Caption(), "ATENCION");
  EXPECT_EQ(caja.LblMensaje.Caption(), "");
  EXPECT_EQ(host_.AccionesPendientes(), 0u);
}

TEST_F(FrmMsgBoxTest, AceptarDuranteLaEsperaCierraYLaLlamadaEsperaIgual) {
  FrmMsgBox caja;
  caja.Titulo = "Aviso al operador";
  caja.Espera = 5;
  bool cargadaTrasAceptar = true;
  // The press at 1000 ms and the look at 1500 ms both fall inside the 5000 ms wait, which
  // separates closing the box from returning to the caller. cargadaTrasAceptar starts as true, so
  // the test also fails if the second action never runs.
  host_.Programa(1000, [&] { caja.Pulsa(caja.CmdAceptar); });
  host_.Programa(1500, [&] { cargadaTrasAceptar = caja.Cargado(); });
  caja.Show(true);
  EXPECT_FALSE(cargadaTrasAceptar);  // gone at once
  EXPECT_EQ(host_.AhoraMs(), 5000);  // the call returned when the wait ran out
  EXPECT_FALSE(caja.Cargado());
  EXPECT_FALSE(caja.Visible());
}

TEST_F(FrmMsgBoxTest, LosTemporizadoresDeOtrasVentanasSiguenDuranteLaEspera) {
  Formulario otra("FrmOtra");
  int ticks = 0;
  otra.Agrega(TipoControl::Timer, "Timer1").SetInterval(500).Timer = [&] { ++ticks; };
  otra.Carga();
  // Two seconds at one tick every 500 ms give ticks at 500, 1000, 1500 and 2000, so the one due
  // just as the wait ends counts too.
  MsgBoxTemporal::MuestraMensajeTemporal("El articulo elegido no es pesable", "ATENCION", 2);
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(host_.Mostrados(), (std::vector<std::string>{"FrmMsgBox (modal)"}));
  EXPECT_TRUE(FormulariosCargados().size() == 1u);  // the box was released
}

TEST_F(FrmMsgBoxTest, ActualizarLeyendaCambiaLosTextosEnPantalla) {
  FrmMsgBox caja;
  caja.Titulo = "Uno";
  caja.Mensaje = "Primero";
  // A non-modal Show returns at once, so the texts can change while the box is on screen;
  // ActualizarLeyenda carries the two fields over to the caption and the label.
  caja.Show(false);
  caja.Titulo = "Dos";
  caja.Mensaje = "Segundo";
  caja.ActualizarLeyenda();
  EXPECT_EQ(caja.Caption(), "Dos");
  EXPECT_EQ(caja.LblMensaje.Caption(), "Segundo");
}

}  // namespace
