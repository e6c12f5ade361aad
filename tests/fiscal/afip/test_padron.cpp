// The taxpayer registry against the stand-in: persons by CUIT and by DNI,
// companies, addresses without a locality or without an address at all, the
// VAT condition, a person the registry does not know, a registry out of
// reach, and the credentials of the installation.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fiscal/afip/mod_cuit_afip.h"
#include "tests/fiscal/afip/prueba_afip.h"

namespace {

using prueba::PruebaAfip;

class Padron : public PruebaAfip {
 protected:
  void SetUp() override {
    PruebaAfip::SetUp();
    Configura("UsaFCElectronica", "si");
  }

  struct Respuesta {
    std::string nombre = "-", tipo = "-", numero = "-", calle = "-", localidad = "-", cp = "-",
                provincia = "-", iva = "-", mensaje;
    int error = 0;
  };
  Respuesta Consulta(std::string numero, bool dni = false) {
    Respuesta r;
    ModCuitAFIP::ConsultaPadronCuit(numero, r.nombre, r.tipo, r.numero, r.calle, r.localidad, r.cp,
                                    r.provincia, r.iva, r.error, r.mensaje, dni);
    return r;
  }
};

TEST_F(Padron, PersonaPorCuit) {
  const Respuesta r = Consulta("20301112220");
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.nombre, "GOMEZ ANA MARIA");
  EXPECT_EQ(r.tipo, "1");
  EXPECT_EQ(r.numero, "20301112220");
  EXPECT_EQ(r.calle, "SAN MARTIN 123");
  EXPECT_EQ(r.localidad, "ROSARIO");
  EXPECT_EQ(r.cp, "2000");
  EXPECT_EQ(r.provincia, "12");
  EXPECT_EQ(r.iva, "5");  // single-tax scheme
  EXPECT_EQ(r.mensaje, "PISO 2");
}

TEST_F(Padron, PersonaPorDni) {
  const Respuesta r = Consulta("30111222", true);
  EXPECT_EQ(r.error, 0);
  EXPECT_EQ(r.nombre, "GOMEZ ANA MARIA");
  EXPECT_EQ(r.tipo, "3");
  EXPECT_EQ(r.numero, "30111222");
  EXPECT_EQ(sim->Pedidos("getIdPersonaListByDocumento"), 1);
}

TEST_F(Padron, EmpresaSinLocalidadYPersonaSinDomicilio) {
  Respuesta r = Consulta(prueba::kCuitCliente);
  EXPECT_EQ(r.nombre, "AUTOSERVICIO LOS ANDES SRL");
  EXPECT_EQ(r.localidad, "CIUDAD AUTONOMA BUENOS AIRES");
  EXPECT_EQ(r.provincia, "0");
  EXPECT_EQ(r.iva, "1");
  r = Consulta("27382132977");
  EXPECT_EQ(r.nombre, "GARCIA VALERIA");
  EXPECT_EQ(r.iva, "4");  // exempt
  // Street, locality, postal code and province keep the caller's values.
  EXPECT_EQ(r.calle + r.localidad + r.cp + r.provincia, "----");
}

TEST_F(Padron, PersonaDesconocida) {
  operador.Responde(msg::OK, "No existe persona con ese Id");
  const Respuesta r = Consulta("20111111112");
  EXPECT_EQ(r.error, 1);
  EXPECT_EQ(r.nombre + r.calle + r.iva, "---");
  EXPECT_EQ(r.mensaje, "Server: No existe persona con ese Id");
}

TEST_F(Padron, RegistroFueraDeAlcance) {
  sim->ProgramaFalla(SimuladorAfip::Servicio::Padron, SimuladorAfip::Falla::Demora);
  const Respuesta r = Consulta("20301112220");
  EXPECT_EQ(r.error, -1);
  EXPECT_EQ(r.mensaje.find("Error al intentar obtener los datos del sitio \r\n\r\n\r\n"), 0u);
  EXPECT_NE(r.mensaje.find("RECOMENDAMOS COMPLETAR LA INFORMACION MANUALMENTE"), std::string::npos);
  EXPECT_EQ(r.nombre, "-");
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Padron, SinCuitConfiguradoNoSeConsulta) {
  Cambia("UsaFCElectronica", "NO");
  operador.Responde(msg::OK, "No está configurado el C.U.I.T.");
  EXPECT_EQ(Consulta("20301112220").error, 1);
  EXPECT_EQ(sim->Logins(), 0);
}

// ---- a ticket the registry no longer takes ---------------------------------

// The stored tickets (A5, and A13 for a DNI) after the registry stopped
// taking them: each refused ticket is dropped, a new one asked for once and
// the look-up answered, with no box; the next look-up uses the new tickets.
TEST_F(Padron, UnTicketQueElPadronYaNoTomaSeRenueva) {
  ASSERT_EQ(Consulta("30111222", true).error, 0);
  ASSERT_EQ(sim->Logins(), 2);  // A5 and A13
  const std::string a5 = carpeta.Archivo(prueba::kCuitEmpresa + "_ws_sr_padron_a5.xml");
  std::ifstream f(a5);
  const std::string viejo((std::istreambuf_iterator<char>(f)), {});
  ASSERT_FALSE(viejo.empty());
  sim->OlvidaTickets();
  Respuesta r = Consulta("30111222", true);
  EXPECT_EQ(r.error, 0) << r.mensaje;
  EXPECT_EQ(r.nombre, "GOMEZ ANA MARIA");
  EXPECT_EQ(sim->Logins(), 4);
  EXPECT_EQ(sim->Pedidos("getIdPersonaListByDocumento"), 3);
  EXPECT_EQ(sim->Pedidos("getPersona"), 3);
  std::ifstream g(a5);
  EXPECT_NE(std::string((std::istreambuf_iterator<char>(g)), {}), viejo);
  r = Consulta("20301112220");
  EXPECT_EQ(r.error, 0) << r.mensaje;
  EXPECT_EQ(sim->Logins(), 4);
  EXPECT_TRUE(operador.Mostrados().empty());
}

// A ticket refused again after its renewal is told, and not renewed twice.
TEST_F(Padron, UnSegundoRechazoDelTicketSeDice) {
  ASSERT_EQ(Consulta("20301112220").error, 0);
  sim->ProgramaFalla(SimuladorAfip::Servicio::Padron, SimuladorAfip::Falla::TicketRechazado, 2);
  const char* const kTexto =
      "AFIP rechazó el ticket de acceso al padrón también después de pedir uno nuevo";
  operador.Responde(msg::OK, kTexto);
  const Respuesta r = Consulta("20301112220");
  EXPECT_EQ(r.error, 1);
  EXPECT_NE(r.mensaje.find(kTexto), std::string::npos) << r.mensaje;
  EXPECT_NE(r.mensaje.find("No validaron las credenciales"), std::string::npos) << r.mensaje;
  EXPECT_EQ(r.nombre, "-");
  EXPECT_EQ(sim->Logins(), 2);
  EXPECT_EQ(sim->Pedidos("getPersona"), 3);
  EXPECT_TRUE(operador.SinPendientes());
}

// The real registry's authority grants no new ticket while the refused one
// is valid to it: the cashier reads that, not the bare refusal at every F7.
class PadronTicketUnico : public Padron {
 protected:
  SimuladorAfip::Opciones OpcionesSimulador() const override {
    SimuladorAfip::Opciones o = Padron::OpcionesSimulador();
    o.unTicketPorVez = true;
    return o;
  }
};

TEST_F(PadronTicketUnico, SinTicketNuevoSeDiceQueEsperar) {
  ASSERT_EQ(Consulta("20301112220").error, 0);
  sim->ProgramaFalla(SimuladorAfip::Servicio::Padron, SimuladorAfip::Falla::TicketRechazado);
  operador.Responde(msg::OK, "no entregó uno nuevo");
  const Respuesta r = Consulta("20301112220");
  EXPECT_EQ(r.error, 1);
  EXPECT_NE(r.mensaje.find("AFIP rechazó el ticket de acceso al padrón (Server: No validaron las "
                           "credenciales) y no entregó uno nuevo"),
            std::string::npos)
      << r.mensaje;
  EXPECT_NE(r.mensaje.find("coe.alreadyAuthenticated"), std::string::npos) << r.mensaje;
  EXPECT_NE(r.mensaje.find("Vuelva a intentar la consulta más tarde"), std::string::npos);
  EXPECT_EQ(sim->Logins(), 1);
  EXPECT_EQ(sim->Pedidos("getPersona"), 2);
  EXPECT_TRUE(operador.SinPendientes());
}

TEST(CondicionIvaDelPadron, TablaDelSistema) {
  const std::pair<long, const char*> casos[] = {
      {1, "1"},  {11, "1"}, {2, "2"}, {5, "3"}, {10, "3"}, {4, "4"}, {6, "5"}, {12, "5"},
      {13, "5"}, {14, "5"}, {7, "6"}, {8, "7"}, {9, "7"},  {3, "1"}, {0, "1"}};
  for (const auto& [registro, sistema] : casos)
    EXPECT_EQ(ModCuitAFIP::CondicionIvaSistema(registro), sistema) << registro;
}

}  // namespace
