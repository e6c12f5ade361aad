// The access ticket against the stand-in: obtained, stored whole and
// owner-only, reused, replaced when expired, not kept when the installation
// says so; a truncated ticket, an expired or foreign certificate and the
// service's faults end the numbering with the reason shown.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "fiscal/afip/archivo_privado.h"
#include "fiscal/afip/wsaa.h"
#include "tests/fiscal/afip/prueba_afip.h"

namespace {

using prueba::CpteDePrueba;
using prueba::PruebaAfip;

std::string LeeArchivo(const std::string& ruta) {
  std::ifstream f(ruta);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class Ticket : public PruebaAfip {
 protected:
  std::string ArchivoTicket() const { return carpeta.Archivo("30712345671.xml"); }
};

TEST_F(Ticket, ObtenidoReutilizadoVencidoYRenovado) {
  CpteDePrueba c;
  ASSERT_EQ(Ultimo(c), "0") << ModWSFE_Afip::gMensajeErrorAfip;
  EXPECT_EQ(sim->Logins(), 1);
  const std::string primero = LeeArchivo(ArchivoTicket());
  // The ticket spans several lines and is kept whole, for the owner only.
  EXPECT_NE(primero.find("<token>"), std::string::npos);
  EXPECT_NE(primero.find("</loginTicketResponse>"), std::string::npos);
  EXPECT_GT(std::count(primero.begin(), primero.end(), '\n'), 3);
  struct stat st {};
  ASSERT_EQ(::stat(ArchivoTicket().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Reused while valid, also by a new run (the module state is fresh).
  prueba::ReiniciaModuloAfip();
  ASSERT_EQ(Ultimo(c), "0");
  EXPECT_EQ(sim->Logins(), 1);
  EXPECT_EQ(ModWSFE_Afip::gWSFEv1->token, ModWSFE_Afip::gToken);

  // Thirteen hours later the ticket has expired: a new one replaces it.
  const std::time_t luego = std::time(nullptr) + 13 * 3600;
  WSAA::FijaReloj([luego] { return luego; });
  ASSERT_EQ(Ultimo(c), "0") << ModWSFE_Afip::gMensajeErrorAfip;
  EXPECT_EQ(sim->Logins(), 2);
  EXPECT_NE(LeeArchivo(ArchivoTicket()), primero);
}

TEST_F(Ticket, SinReutilizarNoSeGuardaNiSeLee) {
  Configura("NoReutilizarTicketAcceso", "si");
  CpteDePrueba c;
  ASSERT_EQ(Ultimo(c), "0");
  ASSERT_EQ(Ultimo(c), "0");
  EXPECT_EQ(sim->Logins(), 2);
  EXPECT_FALSE(ArchivoPrivado::Lee(ArchivoTicket()));
}

TEST_F(Ticket, UnTicketDaniadoSeReemplaza) {
  ASSERT_TRUE(ArchivoPrivado::Escribe(ArchivoTicket(), "<loginTicketResponse><header>"));
  CpteDePrueba c;
  ASSERT_EQ(Ultimo(c), "0") << ModWSFE_Afip::gMensajeErrorAfip;
  EXPECT_EQ(sim->Logins(), 1);
  EXPECT_NE(LeeArchivo(ArchivoTicket()).find("</loginTicketResponse>"), std::string::npos);
}

// Each failure ends the numbering without a number, with its reason shown.
TEST_F(Ticket, FallasDeLaAutenticacion) {
  struct Caso {
    const char* nombre;
    std::function<void()> prepara;
    const char* texto;
  } casos[] = {
      {"ticket truncado",
       [&] {
         sim->ProgramaFalla(SimuladorAfip::Servicio::Wsaa, SimuladorAfip::Falla::TicketTruncado);
       },
       "El ticket de acceso recibido del servicio de autenticación (WSAA) no es válido."},
      {"certificado vencido",
       [&] {
         sim->EmiteCertificado(prueba::kCuitEmpresa, carpeta.Archivo("empresa.crt"),
                               carpeta.Archivo("empresa.key"), -400, -1);
       },
       "venció el"},
      {"certificado de otra autoridad",
       [&] {
         AutoridadPrueba otra("Otra AC");
         AutoridadPrueba::Emision e;
         e.cuit = prueba::kCuitEmpresa;
         otra.Emite(e, carpeta.Archivo("empresa.crt"), carpeta.Archivo("empresa.key"));
       },
       "cms.cert.untrusted"},
      {"falta SOAP",
       [&] { sim->ProgramaFalla(SimuladorAfip::Servicio::Wsaa, SimuladorAfip::Falla::FaltaSoap); },
       "Server: Error interno del servicio"},
      {"HTTP 500",
       [&] { sim->ProgramaFalla(SimuladorAfip::Servicio::Wsaa, SimuladorAfip::Falla::Http500); },
       "error HTTP 500"},
      {"respuesta que no es XML",
       [&] { sim->ProgramaFalla(SimuladorAfip::Servicio::Wsaa, SimuladorAfip::Falla::NoXml); },
       "no es un mensaje SOAP"},
      {"demora",
       [&] { sim->ProgramaFalla(SimuladorAfip::Servicio::Wsaa, SimuladorAfip::Falla::Demora); },
       "no respondió a tiempo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    c.prepara();
    operador.Responde(msg::OK, c.texto);
    EXPECT_EQ(Ultimo(CpteDePrueba()), "");
    EXPECT_NE(ModWSFE_Afip::gMensajeErrorAfip.find(c.texto), std::string::npos)
        << ModWSFE_Afip::gMensajeErrorAfip;
    EXPECT_EQ(operador.Ultimo().titulo, "Atención");
    EXPECT_FALSE(ArchivoPrivado::Lee(ArchivoTicket()));
    sim->EmiteCertificado(prueba::kCuitEmpresa, carpeta.Archivo("empresa.crt"),
                          carpeta.Archivo("empresa.key"));
  }
  EXPECT_TRUE(operador.SinPendientes());
}

class TicketUnico : public PruebaAfip {
 protected:
  SimuladorAfip::Opciones OpcionesSimulador() const override {
    SimuladorAfip::Opciones o = PruebaAfip::OpcionesSimulador();
    o.unTicketPorVez = true;
    return o;
  }
};

// The service refuses a second ticket while the first is valid: the stored
// one is what keeps the numbering going.
TEST_F(TicketUnico, ElTicketGuardadoEvitaElRechazo) {
  CpteDePrueba c;
  ASSERT_EQ(Ultimo(c), "0");
  ASSERT_EQ(Ultimo(c), "0");
  Cambia("NoReutilizarTicketAcceso", "SI");
  operador.Responde(msg::OK, "coe.alreadyAuthenticated");
  EXPECT_EQ(Ultimo(c), "");
  EXPECT_EQ(sim->Logins(), 1);
}

}  // namespace
