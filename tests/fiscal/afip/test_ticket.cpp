// The access ticket against the stand-in: obtained, stored whole and
// owner-only, reused, replaced when expired, not kept when the installation
// says so; a truncated ticket, an expired or foreign certificate and the
// service's faults end the numbering with the reason shown; a ticket the
// electronic-invoice service refuses is dropped and asked for again once.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "fiscal/afip/archivo_privado.h"
#include "fiscal/afip/cae_pendientes.h"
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

// ---- a ticket the electronic-invoice service refuses ------------------------

// The authority restarted in the same folder, as the demo's stand-in is at
// every start, honours the tickets it granted before: the stored ticket goes
// on serving, and no new one is asked for.
TEST_F(Ticket, LaAutoridadReiniciadaRespetaLosTicketsQueDio) {
  CpteDePrueba c;
  ASSERT_EQ(Ultimo(c), "0") << ModWSFE_Afip::gMensajeErrorAfip;
  const std::string ticket = LeeArchivo(ArchivoTicket());
  const std::string url = sim->Url(SimuladorAfip::Servicio::Wsfe);
  SimuladorAfip::Opciones o = OpcionesSimulador();
  o.puerto = std::stoi(url.substr(url.rfind(':') + 1));
  sim->Detener();
  std::string error;
  sim = prueba::IniciaAutoridadLocal(
      carpeta.Ruta().string(),
      [this](const std::string& clave, const std::string& valor) { Cambia(clave, valor); }, error,
      o);
  ASSERT_NE(sim, nullptr) << error;
  ASSERT_EQ(sim->Url(SimuladorAfip::Servicio::Wsfe), url);
  prueba::ReiniciaModuloAfip();
  EXPECT_EQ(Ultimo(c), "0") << ModWSFE_Afip::gMensajeErrorAfip;
  EXPECT_EQ(sim->Logins(), 0);
  EXPECT_EQ(sim->Pedidos("FECompUltimoAutorizado"), 1);
  EXPECT_EQ(LeeArchivo(ArchivoTicket()), ticket);
  EXPECT_TRUE(operador.SinPendientes());
}

class TicketRechazado : public Ticket {
 protected:
  // The stand-in stopped and started again at the same address, and no
  // longer taking the tickets it granted before (revoked: the authority's
  // keys changed).
  void Reinicia() {
    const std::string url = sim->Url(SimuladorAfip::Servicio::Wsfe);
    SimuladorAfip::Opciones o = OpcionesSimulador();
    o.puerto = std::stoi(url.substr(url.rfind(':') + 1));
    sim->Detener();
    std::string error;
    sim = prueba::IniciaAutoridadLocal(
        carpeta.Ruta().string(),
        [this](const std::string& clave, const std::string& valor) { Cambia(clave, valor); }, error,
        o);
    ASSERT_NE(sim, nullptr) << error;
    ASSERT_EQ(sim->Url(SimuladorAfip::Servicio::Wsfe), url);
    sim->OlvidaTickets();
  }
  // The states of the pending-approval log's lines, oldest first.
  static std::vector<std::string> Estados() {
    std::vector<std::string> r;
    for (const CaePendientes::Entrada& e : CaePendientes(ModWSFE_Afip::ArchivoPendientes()).Lee())
      r.push_back(e.estado);
    return r;
  }
  int Aprobados() const {
    int n = 0;
    for (const SimuladorAfip::Solicitud& s : sim->Solicitudes()) n += s.resultado == "A";
    return n;
  }
};

// The numbering after the authority restarted: the stored ticket is refused
// (600), dropped, a new one is asked for once and the question asked again;
// no box, and the new ticket is the one kept and reused.
TEST_F(TicketRechazado, TrasReiniciarLaAutoridadLaNumeracionRenuevaElTicket) {
  CpteDePrueba c;
  ASSERT_EQ(Ultimo(c), "0") << ModWSFE_Afip::gMensajeErrorAfip;
  const std::string viejo = LeeArchivo(ArchivoTicket());
  Reinicia();
  sim->FijaUltimo(prueba::kCuitEmpresa, 3, 6, 4);
  EXPECT_EQ(Ultimo(c), "4") << ModWSFE_Afip::gMensajeErrorAfip;
  EXPECT_EQ(sim->Logins(), 1);
  EXPECT_EQ(sim->Pedidos("FECompUltimoAutorizado"), 2);
  const std::string nuevo = LeeArchivo(ArchivoTicket());
  EXPECT_NE(nuevo, viejo);
  EXPECT_NE(nuevo.find("</loginTicketResponse>"), std::string::npos);
  // The renewed ticket serves the next numbering, also of a new run.
  prueba::ReiniciaModuloAfip();
  EXPECT_EQ(Ultimo(c), "4");
  EXPECT_EQ(sim->Logins(), 1);
  EXPECT_TRUE(operador.SinPendientes());
}

// The save after the authority restarted (the voucher numbered before): the
// CAE request refused for its ticket was not processed, so it is sent once
// more with a new ticket and the voucher is stored with one approval.
TEST_F(TicketRechazado, ElPedidoDeCaeRechazadoPorElTicketSeEnviaOtraVez) {
  CpteDePrueba c;
  const std::string ultimo = Ultimo(c);
  ASSERT_EQ(ultimo, "0") << ModWSFE_Afip::gMensajeErrorAfip;
  c.numero = std::stol(ultimo) + 1;
  Reinicia();
  std::string mensaje;
  ASSERT_TRUE(Graba(c, mensaje)) << mensaje;
  EXPECT_EQ(sim->Logins(), 1);
  EXPECT_EQ(sim->Pedidos("FECAESolicitar"), 2);
  EXPECT_EQ(Aprobados(), 1);
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS", "LENGTH(CAE) = 14"), 1);
  // Each request has its line: the refused one closed before the second left.
  EXPECT_EQ(Estados(), (std::vector<std::string>{"ENVIADO", "RECHAZADO", "ENVIADO", "APROBADO"}));
}

// A ticket refused again after its renewal is told to the operator and
// written to the exception log; the ticket is renewed once and the request
// sent twice at most, for the CAE and for the numbering alike.
TEST_F(TicketRechazado, UnSegundoRechazoSeDiceYSeAnota) {
  CpteDePrueba c;
  ASSERT_EQ(Ultimo(c), "0") << ModWSFE_Afip::gMensajeErrorAfip;
  c.numero = 1;
  sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, SimuladorAfip::Falla::TicketRechazado, 2, {},
                     "FECAESolicitar");
  std::string mensaje;
  EXPECT_FALSE(Graba(c, mensaje));
  const char* const kOtraVez =
      "AFIP rechazó el ticket de acceso también después de pedir uno nuevo";
  EXPECT_NE(mensaje.find(kOtraVez), std::string::npos) << mensaje;
  EXPECT_NE(mensaje.find("600: ValidacionDeToken"), std::string::npos) << mensaje;
  EXPECT_EQ(sim->Logins(), 2);
  EXPECT_EQ(sim->Pedidos("FECAESolicitar"), 2);
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS"), 0);
  EXPECT_TRUE(CaePendientes(ModWSFE_Afip::ArchivoPendientes()).Abiertas().empty());
  const std::string log = LeeArchivo(ModWSFE_Afip::ArchivoExcepciones());
  EXPECT_NE(log.find(kOtraVez), std::string::npos);
  EXPECT_EQ(log.find(ModWSFE_Afip::gToken), std::string::npos);

  sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, SimuladorAfip::Falla::TicketRechazado, 2, {},
                     "FECompUltimoAutorizado");
  operador.Responde(msg::OK, kOtraVez);
  EXPECT_EQ(Ultimo(c), "");
  EXPECT_EQ(sim->Logins(), 3);
  EXPECT_EQ(sim->Pedidos("FECompUltimoAutorizado"), 3);
  EXPECT_TRUE(operador.SinPendientes());
}

// When no new ticket can be had, the renewal's failure is told and the CAE
// request is not sent again.
TEST_F(TicketRechazado, SinTicketNuevoNoSeReenvia) {
  CpteDePrueba c;
  ASSERT_EQ(Ultimo(c), "0") << ModWSFE_Afip::gMensajeErrorAfip;
  c.numero = 1;
  sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, SimuladorAfip::Falla::TicketRechazado, 1, {},
                     "FECAESolicitar");
  sim->ProgramaFalla(SimuladorAfip::Servicio::Wsaa, SimuladorAfip::Falla::FaltaSoap);
  std::string mensaje;
  EXPECT_FALSE(Graba(c, mensaje));
  EXPECT_NE(mensaje.find("Error interno del servicio"), std::string::npos) << mensaje;
  EXPECT_EQ(sim->Pedidos("FECAESolicitar"), 1);
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS"), 0);
  EXPECT_FALSE(ArchivoPrivado::Lee(ArchivoTicket())) << "the refused ticket is not kept";
}

// The query of an approval left pending renews a refused ticket too, and the
// approval is taken without a second CAE request.
TEST_F(TicketRechazado, LaConsultaDeUnaAprobacionPendienteRenuevaElTicket) {
  CpteDePrueba c;
  ASSERT_EQ(Ultimo(c), "0");
  c.numero = 1;
  sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, SimuladorAfip::Falla::AprobarYCortar, 1, {},
                     "FECAESolicitar");
  std::string mensaje;
  ASSERT_FALSE(Graba(c, mensaje));
  ASSERT_EQ(Ultimo(c), "0") << "the same number is proposed again";
  sim->ProgramaFalla(SimuladorAfip::Servicio::Wsfe, SimuladorAfip::Falla::TicketRechazado, 1, {},
                     "FECompConsultar");
  ASSERT_TRUE(Graba(c, mensaje)) << mensaje;
  EXPECT_EQ(sim->Pedidos("FECompConsultar"), 2);
  EXPECT_EQ(sim->Pedidos("FECAESolicitar"), 1);
  EXPECT_EQ(sim->Logins(), 2);
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS", "LENGTH(CAE) = 14"), 1);
}

}  // namespace
