// The fiscal printer's set-up and status services: the control set up from
// this computer's record, the printer's date, the paper prompt, the restart
// wait, the drawer, the utilities window, and which control a shop gets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "fiscal/impresora_fiscal_serie.h"
#include "fiscal/prn_fiscal.h"
#include "platform/cls_ini.h"
#include "platform/forms/host_sin_pantalla.h"
#include "tests/fiscal/impresora/fiscal_prueba.h"

namespace {

using prueba::PruebaFiscal;

class Control : public PruebaFiscal {};

TEST_F(Control, AsignarComPuertoYModelo) {
  struct Caso {
    const char *puerto, *modelo, *parametro;
    std::vector<std::string> ordenes;
    bool aviso;
  };
  const Caso casos[] = {
      {"", "HASAR SMH/P-715F", "", {"Puerto = 1", "Modelo = 2", "Comienza", "Restablece"}, false},
      {"COM3",
       "HASAR SMH/P-441F",
       "",
       {"Puerto = 3", "Modelo = 2", "Comienza", "Restablece"},
       false},
      {"COM0",
       "HASAR SMH/P-615F",
       "",
       {"Puerto = 1", "Modelo = 2", "Comienza", "Restablece"},
       true},
      {"COMX",
       "HASAR SMH/P-615F",
       "",
       {"Puerto = 1", "Modelo = 2", "Comienza", "Restablece"},
       true},
      {"COM2",
       "hasar smh/pl-23f",
       "7",
       {"Puerto = 2", "Modelo = 8", "ParametroModelo = 7", "Comienza", "Restablece"},
       false},
      {"COM2",
       "HASAR SMH/P-320F",
       "",
       {"Puerto = 2", "Modelo = 8", "ParametroModelo = 0", "Comienza", "Restablece"},
       false},
  };
  for (const Caso& c : casos) {
    Impresora(c.modelo, c.puerto);
    gImpresoraFiscal.ParametroModelo = c.parametro;
    Rt_PrnFiscalH::LiberaControl();
    sim->LimpiaTranscripcion();
    if (c.aviso)
      operador.Responde(
          msg::OK, "ATENCIóN! No se encuentra configurado el COM, se intentará utilizar el COM1");
    gErrorImpresoraFiscal = 7;
    Rt_PrnFiscalH::AsignarCom();
    EXPECT_EQ(gErrorImpresoraFiscal, 0) << c.puerto;
    EXPECT_EQ(sim->Ordenes(), c.ordenes) << c.puerto << " " << c.modelo;
  }
  EXPECT_EQ(gImpresoraFiscal.Puerto, "COM2");
  Impresora("HASAR SMH/P-715F", "");
  Rt_PrnFiscalH::AsignarCom();
  EXPECT_EQ(gImpresoraFiscal.Puerto, "COM1");
  EXPECT_EQ(gImpresoraFiscal.Modelo, "HASAR SMH/P-715F");
}

TEST_F(Control, AsignarComQueFalla) {
  // A port that is not a whole number: the error box; cancel leaves the
  // fiscal error -1 and the screen works without the printer.
  Impresora("HASAR SMH/P-715F", "COM3X");
  operador.Responde(msg::Cancel, "AsignarCom");
  Rt_PrnFiscalH::AsignarCom();
  EXPECT_EQ(gErrorImpresoraFiscal, -1);
  EXPECT_EQ(operador.Ultimo().botones, msg::RetryCancel | msg::Critical);
  EXPECT_TRUE(sim->Ordenes().empty());
  // A printer that fails once to start: retry runs the step again.
  Impresora("HASAR SMH/P-715F", "COM1");
  sim->FallaEn("Comienza", 1, 8005, "Puerto ocupado");
  operador.Responde(msg::Retry, "Puerto ocupado");
  Rt_PrnFiscalH::AsignarCom();
  EXPECT_EQ(gErrorImpresoraFiscal, 0);
  EXPECT_EQ(sim->Ordenes(), (std::vector<std::string>{"Puerto = 1", "Modelo = 2", "Comienza",
                                                      "Comienza", "Restablece"}));
}

TEST_F(Control, FechaDelControlador) {
  EXPECT_EQ(Rt_PrnFiscalH::FechaControladorFiscal(), "260305");
  sim->FijaFecha(Fecha(2026, 12, 12));
  EXPECT_EQ(Rt_PrnFiscalH::FechaControladorFiscal(), "261212");
  sim->SinRespuesta(true);
  EXPECT_EQ(Rt_PrnFiscalH::FechaControladorFiscal(), "");
}

TEST_F(Control, FaltaDePapel) {
  EXPECT_FALSE(Rt_PrnFiscalH::ControlaFaltaPapel(false));
  EXPECT_TRUE(operador.Mostrados().empty());
  // Still missing after the first OK: asked again.
  // The box is the plain one: its text alone, OK and Cancel, no icon.
  sim->SinPapel(1);
  operador.Responde(msg::OK, "FALTA PAPEL EN IMPRESORA FISCAL");
  operador.Responde(msg::OK, "FALTA PAPEL EN IMPRESORA FISCAL");
  EXPECT_TRUE(Rt_PrnFiscalH::ControlaFaltaPapel(true));
  EXPECT_EQ(operador.Mostrados().size(), 2u);
  EXPECT_EQ(operador.Ultimo().texto, "FALTA PAPEL EN IMPRESORA FISCAL");
  EXPECT_EQ(operador.Ultimo().botones, msg::OKCancel);
  EXPECT_EQ(operador.Ultimo().titulo, "Atencion");
  // Cancel cancels the document in progress.
  sim->AbreComprobanteFiscal('T');
  operador.Responde(msg::Cancel, "FALTA PAPEL");
  EXPECT_FALSE(Rt_PrnFiscalH::ControlaFaltaPapel(true));
  EXPECT_EQ(sim->DocumentoAbierto(), nullptr);
  EXPECT_TRUE(sim->Documentos().back().cancelado);
}

TEST_F(Control, EsperaQueSeApagueElControlador) {
  // A printer that keeps answering: the notice and five numbered reminders.
  operador.Responde(msg::OK, "Apague el controlador fiscal y pulse Aceptar");
  for (int n = 1; n <= 5; ++n)
    operador.Responde(msg::OK, "DEBE APAGAR EL CONTROLADOR FISCAL Y PULSAR ACEPTAR\r\n\r\n" +
                                   std::to_string(n) + " de 5 ");
  Rt_PrnFiscalH::EsperaReinicioControlador();
  // Switched off after the second reminder.
  operador.Responde(msg::OK, "Apague");
  operador.Responde(msg::OK, "1 de 5");
  sim->TrasLlamada("Fecha", 4, [](ImpresoraFiscalSimulada& s) { s.SinRespuesta(true); });
  Rt_PrnFiscalH::EsperaReinicioControlador();
  EXPECT_EQ(operador.Mostrados().size(), 8u);
}

TEST_F(Control, CajonYFin) {
  Rt_PrnFiscalH::AbreCajonFiscal();
  EXPECT_EQ(sim->AperturasCajon(), 1);
  sim->SinRespuesta(true);
  Rt_PrnFiscalH::AbreCajonFiscal();  // errors are ignored
  EXPECT_THROW(Rt_PrnFiscalH::FinalizaControladorFiscal(), ErrorEjecucion);
  sim->SinRespuesta(false);
  Rt_PrnFiscalH::FinalizaControladorFiscal();
  EXPECT_EQ(sim->Ordenes().back(), "Finaliza");
}

TEST_F(Control, VentanaDeUtilidades) {
  int hosts = 0;
  Rt_PrnFiscalH::FijaFabricaControl([&] {
    ++hosts;
    return sim;
  });
  Rt_PrnFiscalH::Control();
  HostSinPantalla pantalla;
  pantalla.AlMostrarModal("PRNFiscal", [&](Formulario& f) {
    auto& v = static_cast<PRNFiscal&>(f);
    EXPECT_EQ(f.Caption(), "Utilidades para Controlador Fiscal");
    v.Pulsa(v.CmdEstado);
    EXPECT_EQ(v.LblEstado.Caption(), "Controlador en linea.");
    sim->AbreComprobanteFiscal('T');
    v.Pulsa(v.CmdCierreZ);
    EXPECT_EQ(v.LblEstado.Caption(),
              "El controlador rechazo el Cierre Z: Hay un comprobante abierto");
    v.Pulsa(v.CmdCancelar);
    v.Pulsa(v.CmdCierreZ);
    EXPECT_EQ(v.LblEstado.Caption(), "Cierre Z realizado.");
    sim->SinRespuesta(true);
    v.Pulsa(v.CmdInformeX);
    v.Pulsa(v.CmdCerrar);
  });
  operador.Responde(msg::Yes, "Cierre Z de la jornada fiscal");
  operador.Responde(msg::Yes, "Cierre Z de la jornada fiscal");
  operador.Responde(msg::OK, "Informe X: El controlador fiscal no responde");
  Rt_PrnFiscalH::MuestraUtilidadesFiscales();
  EXPECT_EQ(sim->CierresZ(), 1);
  EXPECT_EQ(gErrorImpresoraFiscal, ImpresoraFiscalSimulada::kDocumentoAbierto);  // the Z refused
  // Closing the window released the host: the next use makes a new one.
  sim->SinRespuesta(false);
  Rt_PrnFiscalH::AbreCajonFiscal();
  EXPECT_EQ(hosts, 2);
}

TEST_F(Control, ElModeloSimuladorEligeElSimulador) {
  Rt_PrnFiscalH::FijaFabricaControl(nullptr);
  Impresora("SIMULADOR");
  Rt_PrnFiscalH::AsignarCom();
  EXPECT_EQ(gErrorImpresoraFiscal, 0);
  auto* simulada = dynamic_cast<ImpresoraFiscalSimulada*>(&Rt_PrnFiscalH::Control());
  ASSERT_NE(simulada, nullptr);
  simulada->FijaContador("FB", 15);
  std::string tc = "TK", letra = "X", sucursal, numero;
  Rt_PrnFiscalH::ObtieneNumeroFiscalHasar(tc, letra, sucursal, numero);
  EXPECT_EQ(sucursal + numero, "000100000016");
  // The counters live in the program folder, for the next run.
  EXPECT_TRUE(std::filesystem::exists(carpeta.Archivo("ControladorFiscalSimulado.ini")));
  Rt_PrnFiscalH::LiberaControl();
  numero.clear();
  Rt_PrnFiscalH::ObtieneNumeroFiscalHasar(tc, letra, sucursal, numero);
  EXPECT_EQ(numero, "00000016");
}

// A pseudo-terminal whose other end plays the device.
class Pseudoterminal {
 public:
  Pseudoterminal() {
    fd_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (fd_ >= 0 && grantpt(fd_) == 0 && unlockpt(fd_) == 0) ruta_ = ptsname(fd_);
  }
  ~Pseudoterminal() {
    if (fd_ >= 0) close(fd_);
  }
  const std::string& Ruta() const { return ruta_; }

 private:
  int fd_ = -1;
  std::string ruta_;
};

TEST_F(Control, UnaImpresoraRealEnElPuertoSerie) {
  // The shop's printer on COM2, mapped in the settings file to its device.
  // The port opens, but the maker's protocol is not part of the program: the
  // set-up fails with a message that says so, and the fiscal error stays.
  Pseudoterminal pty;
  ASSERT_FALSE(pty.Ruta().empty());
  gIni().GrabaValor(ModGlobal::kArchivoIni, "Puertos", "COM2", pty.Ruta());
  Rt_PrnFiscalH::FijaFabricaControl(nullptr);
  Impresora("HASAR SMH/P-715F", "COM2");
  operador.Responde(msg::Cancel, "no tiene el protocolo del fabricante");
  Rt_PrnFiscalH::AsignarCom();
  EXPECT_EQ(gErrorImpresoraFiscal, -1);
  auto* serie = dynamic_cast<ImpresoraFiscalSerie*>(&Rt_PrnFiscalH::Control());
  ASSERT_NE(serie, nullptr);
  EXPECT_TRUE(serie->PuertoAbierto());
  EXPECT_NE(operador.Ultimo().texto.find(pty.Ruta()), std::string::npos);
  // A device that is not there: the port itself fails.
  Rt_PrnFiscalH::FijaFabricaControl(
      [] { return std::make_shared<ImpresoraFiscalSerie>("/nonexistent/ttyS9"); });
  operador.Responde(msg::Cancel, "AsignarCom");
  Rt_PrnFiscalH::AsignarCom();
  EXPECT_EQ(gErrorImpresoraFiscal, -1);
}

}  // namespace
