// The bar-code reader settings: what the dialog opens with, what it applies
// to the reader's port and stores per computer, and typed settings it refuses.
#include <gtest/gtest.h>

#include "devices/frmconfiglector.h"
#include "platform/cls_sistema.h"
#include "platform/puerto_serie.h"
#include "session/mod_global.h"
#include "tests/devices/dispositivos_prueba.h"

namespace {

// Drives the reader's settings form through its named controls, then checks the serial port
// object, the timer and the settings stored for this computer. Abre builds the form on a port and
// a timer that belong to the fixture, so a test can still read them once the form has closed.
// Answers to messages are queued before the click that raises them.
class ConfigLector : public prueba::PruebaDispositivos {
 protected:
  FrmConfigLector& Abre() {
    f = std::make_unique<FrmConfigLector>(ctx, srv, puerto, timer);
    f->Show(false);
    return *f;
  }
  // The form is unloaded and destroyed before the base fixture is taken down, because it was built
  // on that fixture's ctx and srv.
  void TearDown() override {
    if (f && f->Cargado()) f->Descarga();
    f.reset();
    PruebaDispositivos::TearDown();
  }
  std::string Guardado(const std::string& prefijo) {
    return ModGlobal::Cfg(prefijo + gEquipo().NombrePC());
  }
  std::string Texto(const char* n) { return f->Ctrl(n).Text(); }

  PuertoSerie puerto;
  Formulario pantalla{"FrmMvTrakos"};
  // A reference to a control that pantalla creates, so pantalla has to be declared before it.
  Control& timer = pantalla.Agrega(TipoControl::Timer, "Timer1");
  std::unique_ptr<FrmConfigLector> f;
};

TEST_F(ConfigLector, AbreConLosValoresDeEsteEquipo) {
  Abre();
  EXPECT_EQ(Texto("CmbPuertos"), "COM1");
  EXPECT_EQ(Texto("CmbBaudios"), "9600");
  EXPECT_EQ(Texto("CmbParidad"), "Ninguna");
  EXPECT_EQ(Texto("CmbBits"), "8");
  EXPECT_EQ(Texto("CmbParada"), "1");
  EXPECT_EQ(Texto("CmbIntervalo"), "200");
  // The boxes are filled on opening, so the form is closed, the settings changed and a new form
  // opened. A stored port of 4 then shows as COM4.
  f->Descarga();
  Ajuste("CfgScannerPuerto_" + gEquipo().NombrePC(), "4");
  Ajuste("CfgScannerTimer_" + gEquipo().NombrePC(), "500");
  Abre();
  EXPECT_EQ(Texto("CmbPuertos"), "COM4");
  EXPECT_EQ(Texto("CmbIntervalo"), "500");
}

TEST_F(ConfigLector, GuardaYAplicaAlPuertoDelLector) {
  prueba::SimuladorBalanza dispositivo;  // a pseudo-terminal standing for the reader
  Abre();
  f->Ctrl("CmbPuertos").SetText(dispositivo.Dispositivo());
  f->Ctrl("CmbBaudios").SetText("19200");
  f->Ctrl("CmbParidad").SetText("Impar");
  f->Ctrl("CmbBits").SetText("7");
  f->Ctrl("CmbParada").SetText("2");
  f->Ctrl("CmbIntervalo").SetText("500");
  operador.Responde(msg::OK, "Para que los cambios tengan efectos");
  f->Pulsa(f->Ctrl("CmdGuardar"));
  EXPECT_FALSE(f->Cargado());
  EXPECT_TRUE(puerto.PortOpen());
  EXPECT_EQ(puerto.Settings(), "19200,o,7,2");
  // The chosen 500 goes to the stored setting only; the timer handed to the form is at 200 after
  // saving.
  EXPECT_EQ(timer.Interval(), 200);
  EXPECT_EQ(Guardado("CfgScannerPuerto_"), dispositivo.Dispositivo());
  EXPECT_EQ(Guardado("CfgScannerSettings_"), "19200,o,7,2");
  EXPECT_EQ(Guardado("CfgScannerTimer_"), "500");
}

TEST_F(ConfigLector, LoQueElPuertoNoAdmiteSeRechazaSinTocarNada) {
  struct Caso {
    const char* control;
    const char* texto;
    const char* mensaje;
  } casos[] = {
      {"CmbPuertos", "COMX", "El puerto \"COMX\" no es válido"},
      {"CmbBaudios", "96OO", "no es válida: Valor de propiedad no válido"},
      {"CmbBaudios", "14400", "La velocidad 14400 no es admitida"},
      {"CmbParidad", "Rara", "La paridad \"Rara\" no es válida."},
      {"CmbParada", "1.5", "El puerto serie no admite 1,5 bits de parada."},
      {"CmbIntervalo", "2OO", "El intervalo de actualización debe ser un número entero"},
  };
  // Every case starts from a newly opened form with one box changed, so the message can only come
  // from that box.
  for (const Caso& c : casos) {
    Abre();
    f->Ctrl(c.control).SetText(c.texto);
    operador.Responde(msg::OK, c.mensaje);
    f->Pulsa(f->Ctrl("CmdGuardar"));
    EXPECT_TRUE(f->Cargado()) << c.texto;
    EXPECT_TRUE(operador.SinPendientes()) << c.texto;
    f->Descarga();
  }
  EXPECT_FALSE(puerto.PortOpen());
  // A key that was never written reads as one blank, so this shows that none of the refused cases
  // stored its settings.
  EXPECT_EQ(Guardado("CfgScannerSettings_"), " ");
}

TEST_F(ConfigLector, UnPuertoQueNoAbreSeDiceYSeGuardaIgual) {
  Abre();
  f->Ctrl("CmbPuertos").SetText("/dev/no-existe-lector");
  // Two messages in this order: the port's failure first, then the usual notice after saving,
  // since the failure does not stop the save.
  operador.Responde(msg::OK, "No se pudo abrir el lector de códigos de barras");
  operador.Responde(msg::OK, "Para que los cambios tengan efectos");
  f->Pulsa(f->Ctrl("CmdGuardar"));
  EXPECT_FALSE(puerto.PortOpen());
  EXPECT_EQ(Guardado("CfgScannerPuerto_"), "/dev/no-existe-lector");
}

TEST(FrmConfigLector, LetrasDeParidad) {
  EXPECT_EQ(FrmConfigLector::LetraParidad("Par"), "e");
  EXPECT_EQ(FrmConfigLector::LetraParidad("impar"), "o");
  EXPECT_EQ(FrmConfigLector::LetraParidad("NINGUNA"), "n");
  EXPECT_EQ(FrmConfigLector::LetraParidad("Marca"), "m");
  EXPECT_EQ(FrmConfigLector::LetraParidad("Espacio"), "s");
  // An unknown name gives an empty text; the known ones are matched whatever the case of their
  // letters.
  EXPECT_EQ(FrmConfigLector::LetraParidad("x"), "");
}

}  // namespace
