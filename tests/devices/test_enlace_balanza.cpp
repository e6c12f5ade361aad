// The scale link on a pseudo-terminal with the scale simulator: ENQ on the
// wire, frames whole and in pieces, 9- and 10-character frames, a negative
// reading, line noise, half a frame, a mute scale, a port that does not
// exist and settings the port cannot take.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devices/ajustes_balanza.h"
#include "devices/enlace_balanza.h"
#include "tests/devices/dispositivos_prueba.h"

namespace {

using Clase = EnlaceBalanza::Suceso::Clase;

class EnlaceConSimulador : public prueba::PruebaDispositivos {
 protected:
  void SetUp() override {
    PruebaDispositivos::SetUp();
    AjusteBalanza("Settings", "9600,n,8,1");
    AjusteBalanza("CommPort", sim.Dispositivo());
    AjusteBalanza("Handshaking", " 0");
  }
  // Polls and waits (real time: the simulator is another program) until the
  // link has something to tell; the link's clock moves with the wait, 10 ms
  // a round, and each round waits for the simulator to answer a command: a
  // simulator slowed by a busy machine slows the clock with it, so the
  // link's time-out never comes first.
  std::optional<EnlaceBalanza::Suceso> Lee(EnlaceBalanza& e) {
    e.Pide(reloj);
    for (int i = 0; i < 300; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      (void)sim.Enq();
      reloj += 10;
      if (auto s = e.Atiende(reloj)) return s;
    }
    return std::nullopt;
  }
  // A poll whose reply does not come whole (a mute scale, half a frame):
  // once the simulator has counted the ENQ it has written all it answers;
  // once the first `parte` characters of that are read (real time, a
  // generous wait), the link's clock moves on to its time-out instead of
  // the test waiting the time-out out.
  std::optional<EnlaceBalanza::Suceso> LeeIncompleta(EnlaceBalanza& e, size_t parte) {
    const long antes = sim.Enq();
    e.Pide(reloj);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sim.Enq() == antes && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    while (e.Trama().Buffer().size() < parte && std::chrono::steady_clock::now() < limite) {
      if (auto s = e.Atiende(reloj)) return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    reloj += EnlaceBalanza::kEsperaMs;
    return e.Atiende(reloj);
  }
  prueba::SimuladorBalanza sim;
  long long reloj = 0;
};

TEST_F(EnlaceConSimulador, CadaPedidoEsUnEnqYCadaRespuestaUnPeso) {
  EnlaceBalanza e;
  ASSERT_TRUE(e.AbrirComm().Abierto());
  struct Caso {
    const char* orden;
    Clase clase;
    const char* texto;
  } casos[] = {
      {"peso 12", Clase::Peso, "1,2"},
      {"peso 5", Clase::Peso, "0,5"},
      {"trozos", Clase::Peso, "0,5"},  // one character at a time
      {"peso 123456", Clase::Peso, "12345,6"},
      {"trozos", Clase::Peso, "12345,6"},
      {"largo", Clase::Peso, "12345,6"},  // twelve characters in one piece
      {"peso -30", Clase::Rechazo, "La balanza indica un peso negativo (tara): no se toma"},
      {"ruido", Clase::Rechazo, "Lectura de la balanza no válida: se descartó"},
  };
  long enq = 0;
  for (const Caso& c : casos) {
    ASSERT_EQ(sim.Orden(c.orden), "ok");
    const auto s = Lee(e);
    ASSERT_TRUE(s) << c.orden;
    EXPECT_EQ(s->Tipo, c.clase) << c.orden;
    EXPECT_EQ(s->Texto, c.texto) << c.orden;
    EXPECT_EQ(sim.Enq(), ++enq) << "one ENQ per poll";
  }
}

// The scale's capacity is a setting of the scale: a reading above it is
// refused and says why; up to it, it is a weight.
TEST_F(EnlaceConSimulador, UnaLecturaMayorQueLaCapacidadSeRechaza) {
  AjusteBalanza("CAPACIDADKG", "15");
  EnlaceBalanza e;
  ASSERT_TRUE(e.AbrirComm().Abierto());
  struct Caso {
    const char* orden;
    Clase clase;
    const char* texto;
  } casos[] = {
      {"peso 150", Clase::Peso, "15"},
      {"peso 151", Clase::Rechazo,
       "La balanza indica más que su capacidad de 15 kg: la lectura no es válida y se descartó"},
      {"peso 999999999", Clase::Rechazo,
       "La balanza indica más que su capacidad de 15 kg: la lectura no es válida y se descartó"},
  };
  for (const Caso& c : casos) {
    ASSERT_EQ(sim.Orden(c.orden), "ok");
    const auto s = Lee(e);
    ASSERT_TRUE(s) << c.orden;
    EXPECT_EQ(s->Tipo, c.clase) << c.orden;
    EXPECT_EQ(s->Texto, c.texto) << c.orden;
  }
}

TEST_F(EnlaceConSimulador, UnaBalanzaMudaOAMediasSeDiceYNoDaPeso) {
  EnlaceBalanza e;
  ASSERT_TRUE(e.AbrirComm().Abierto());
  ASSERT_EQ(sim.Orden("mudo"), "ok");
  auto s = LeeIncompleta(e, 0);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Tipo, Clase::SinRespuesta);
  EXPECT_EQ(s->Texto, "La balanza no responde");
  ASSERT_EQ(sim.Orden("habla"), "ok");
  ASSERT_EQ(sim.Orden("mitad"), "ok");
  s = LeeIncompleta(e, 4);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Texto, "Respuesta incompleta de la balanza: se descartó");
  EXPECT_TRUE(e.Trama().Buffer().empty());
  // The next reply is read whole: the half frame did not stay in front of it.
  s = Lee(e);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Tipo, Clase::Peso);
  EXPECT_EQ(s->Texto, "1,2");
}

TEST_F(EnlaceConSimulador, PuertoInexistenteOConfiguracionQueElPuertoNoAdmite) {
  struct Caso {
    const char* settings;
    const char* puerto;
    EnlaceBalanza::Apertura::Estado estado;
    const char* mensaje;
  } casos[] = {
      {"9600,n,8,1", "/dev/no-existe-balanza", EnlaceBalanza::Apertura::Estado::FallaApertura,
       "No se puede abrir el puerto /dev/no-existe-balanza: No such file or directory"},
      {"14400,n,8,1", "", EnlaceBalanza::Apertura::Estado::FallaConfiguracion,
       "La velocidad 14400 no es admitida por el puerto serie."},
      {"9600,n,8,1.5", "", EnlaceBalanza::Apertura::Estado::FallaConfiguracion,
       "El puerto serie no admite 1,5 bits de parada."},
      {"9600,n,8,1", "COM", EnlaceBalanza::Apertura::Estado::FallaConfiguracion,
       "Número de puerto no válido: COM"},
  };
  for (const Caso& c : casos) {
    AjusteBalanza("Settings", c.settings);
    AjusteBalanza("CommPort", *c.puerto ? c.puerto : sim.Dispositivo());
    EnlaceBalanza e;
    const auto a = e.AbrirComm();
    EXPECT_EQ(a.Resultado, c.estado) << c.settings << " " << c.puerto;
    EXPECT_EQ(a.Mensaje, c.mensaje);
    EXPECT_FALSE(e.Puerto().PortOpen());
    e.Pide(0);  // a poll on a closed port fails silently
    EXPECT_FALSE(e.Atiende(10'000));
  }
}

TEST(EnlaceBalanza, TextosDeLosEventosDelPuerto) {
  EXPECT_EQ(EnlaceBalanza::TextoEvento(3), "Detectado cambio en CTS");
  EXPECT_EQ(EnlaceBalanza::TextoEvento(1006), "Error de sobrecarga");
  EXPECT_EQ(EnlaceBalanza::TextoEvento(1234), "Error o evento desconocido");
  for (int nada : {1, 2, 1004, 1009}) EXPECT_EQ(EnlaceBalanza::TextoEvento(nada), "") << nada;
  EXPECT_FALSE(EnlaceBalanza::EsError(5));
  EXPECT_TRUE(EnlaceBalanza::EsError(1011));
}

}  // namespace
