// The whole exchange over TLS: the stand-in's server certificate is issued by
// the test authority whose certificate is the installation's
// "afip_ca_info.crt"; with another authority's certificate there, nothing is
// sent and the operator is told why.
#include <gtest/gtest.h>

#include "tests/fiscal/afip/prueba_afip.h"

namespace {

using prueba::CpteDePrueba;
using prueba::PruebaAfip;

class ConTls : public PruebaAfip {
 protected:
  SimuladorAfip::Opciones OpcionesSimulador() const override {
    SimuladorAfip::Opciones o = PruebaAfip::OpcionesSimulador();
    o.tls = true;
    return o;
  }
};

TEST_F(ConTls, TicketNumeroYCae) {
  ASSERT_EQ(sim->Url(SimuladorAfip::Servicio::Wsfe).rfind("https://127.0.0.1:", 0), 0u);
  CpteDePrueba c;
  const std::string u = Ultimo(c);
  ASSERT_EQ(u, "0") << ModWSFE_Afip::gMensajeErrorAfip;
  c.numero = 1;
  std::string mensaje;
  ASSERT_TRUE(Graba(c, mensaje)) << mensaje;
  EXPECT_EQ(Filas("V_MV_CPTE_ELECTRONICOS"), 1);
  EXPECT_EQ(sim->Logins(), 1);
}

TEST_F(ConTls, OtraAutoridadNoEsAceptada) {
  AutoridadPrueba("Otra AC").EscribeCertificado(carpeta.Archivo("afip_ca_info.crt"));
  operador.Responde(msg::OK, "no es válido para la autoridad certificante");
  EXPECT_EQ(Ultimo(CpteDePrueba()), "");
  EXPECT_EQ(sim->Logins(), 0);
}

}  // namespace
