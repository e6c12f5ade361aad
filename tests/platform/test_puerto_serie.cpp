// Serial ports on a pseudo-terminal: the test holds the device's other end
// and plays the scanner or the printer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/error_info.h"
#include "platform/puerto_serie.h"

namespace {

// A pseudo-terminal pair: `Ruta()` is the device a port opens, the test
// writes and reads at the other end.
class Pseudoterminal {
 public:
  Pseudoterminal() {
    char nombre[128];
    if (openpty(&maestro_, &esclavo_, nombre, nullptr, nullptr) != 0)
      throw std::runtime_error("openpty");
    ruta_ = nombre;
  }
  ~Pseudoterminal() {
    CierraOtroExtremo();
    if (esclavo_ >= 0) ::close(esclavo_);
  }
  const std::string& Ruta() const { return ruta_; }
  void Escribe(const std::string& bytes) {
    ASSERT_EQ(::write(maestro_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::tcdrain(maestro_);
  }
  std::string Lee() {
    std::string r;
    char buf[256];
    ::fcntl(maestro_, F_SETFL, O_NONBLOCK);
    for (int vueltas = 0; vueltas < 50; ++vueltas) {
      const ssize_t n = ::read(maestro_, buf, sizeof buf);
      if (n > 0) {
        r.append(buf, static_cast<size_t>(n));
      } else if (!r.empty()) {
        break;
      } else {
        ::usleep(2000);
      }
    }
    return r;
  }
  // The device goes away (a scanner unplugged).
  void CierraOtroExtremo() {
    if (maestro_ >= 0) ::close(maestro_);
    maestro_ = -1;
  }
  // The slave end stays open in the test too, so closing the port does not hang the line up.
  int Esclavo() const { return esclavo_; }

 private:
  int maestro_ = -1, esclavo_ = -1;
  std::string ruta_;
};

long NumeroDeError(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErrorEjecucion& e) {
    return e.Info().Number;
  }
  return 0;
}

TEST(PuertoSerie, LoRecibidoSeLeeUnaVezYLoEscritoLlegaAlDispositivo) {
  Pseudoterminal pty;
  PuertoSerie puerto;
  puerto.SetDispositivo(pty.Ruta());
  puerto.SetSettings("9600,n,8,1");
  puerto.SetPortOpen(true);
  ASSERT_TRUE(puerto.PortOpen());
  EXPECT_EQ(puerto.Input(), "");

  pty.Escribe("7790001000017\r\n");
  EXPECT_EQ(puerto.Input(), "7790001000017\r\n");
  EXPECT_EQ(puerto.Input(), "") << "what was read is not given twice";

  // Windows-1252 bytes from the device arrive as UTF-8, and back.
  pty.Escribe("Ca\xF1o");
  EXPECT_EQ(puerto.Input(), "Ca\xC3\xB1o");
  puerto.Output("1 CAF\xC3\x89\r\n");
  EXPECT_EQ(pty.Lee(), "1 CAF\xC9\r\n");

  puerto.SetPortOpen(false);
  EXPECT_FALSE(puerto.PortOpen());
  EXPECT_EQ(NumeroDeError([&] { puerto.Input(); }), 8012);
  EXPECT_EQ(NumeroDeError([&] { puerto.Output("x"); }), 8012);
}

TEST(PuertoSerie, LaConfiguracionDeLineaSeAplicaAlDispositivo) {
  Pseudoterminal pty;
  PuertoSerie puerto;
  puerto.SetDispositivo(pty.Ruta());
  puerto.SetSettings("19200,e,7,2");
  puerto.SetPortOpen(true);
  // A pseudo-terminal keeps the speed and the raw mode; it has no wires,
  // so it forces 8 data bits and no parity whatever is asked.
  termios t{};
  ASSERT_EQ(tcgetattr(pty.Esclavo(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
  EXPECT_FALSE(t.c_lflag & ICANON) << "raw: a code arrives without waiting for a line end";
  EXPECT_FALSE(t.c_lflag & ECHO);

  // A change while open reaches the device at once.
  puerto.SetSettings("4800,o,8,1");
  ASSERT_EQ(tcgetattr(pty.Esclavo(), &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
}

TEST(PuertoSerie, ConfiguracionesDeLinea) {
  struct Caso {
    const char* texto;
    bool valida;
  };
  const Caso casos[] = {
      {"9600,n,8,1", true},
      {"9600,N,8,1", true},
      {" 115200 , e , 7 , 2 ", true},
      {"1200,o,5,2", true},
      {"1200,o,5,1.5", false},  // no termios form: refused, not taken as 2
      {"230400,m,8,1", true},
      {"14400,n,8,1", false},  // a speed without a termios constant
      {"9601,n,8,1", false},
      {"9600,x,8,1", false},
      {"9600,n,9,1", false},
      {"9600,n,8,3", false},
      {"9600,n,8", false},
      {"", false},
      {"abc,n,8,1", false},
      {"9600,n,8,1,1", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    PuertoSerie p;
    const long error = NumeroDeError([&] { p.SetSettings(c.texto); });
    EXPECT_EQ(error, c.valida ? 0 : 380);
    EXPECT_EQ(p.Settings(), c.valida ? std::string(c.texto) : std::string("9600,n,8,1"));
  }
}

TEST(PuertoSerie, LoQueElPuertoNoAdmiteSeRechazaDiciendoPorQue) {
  const std::pair<const char*, const char*> casos[] = {
      {"14400,n,8,1", "La velocidad 14400 no es admitida por el puerto serie."},
      {"256000,e,7,1", "La velocidad 256000 no es admitida por el puerto serie."},
      {"9600,n,8,1.5", "El puerto serie no admite 1,5 bits de parada."},
      {"96a0,n,8,1", "Valor de propiedad no válido"},
  };
  for (const auto& [texto, mensaje] : casos) {
    PuertoSerie p;
    try {
      p.SetSettings(texto);
      ADD_FAILURE() << texto;
    } catch (const ErrorEjecucion& e) {
      EXPECT_EQ(e.Info().Number, 380);
      EXPECT_EQ(e.Info().Description, mensaje);
    }
  }
  PuertoSerie p;
  EXPECT_EQ(NumeroDeError([&] { p.SetHandshaking(4); }), 380);
  EXPECT_EQ(NumeroDeError([&] { p.SetHandshaking(3); }), 0);
  EXPECT_EQ(p.Handshaking(), 3);
}

TEST(PuertoSerie, DispositivoDeUnPuertoConfigurado) {
  EXPECT_EQ(PuertoSerie::RutaDePuerto("1"), "/dev/ttyS0");
  EXPECT_EQ(PuertoSerie::RutaDePuerto(" 4 "), "/dev/ttyS3");
  EXPECT_EQ(PuertoSerie::RutaDePuerto("/dev/ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(PuertoSerie::RutaDePuerto("0"), "");
  EXPECT_EQ(PuertoSerie::RutaDePuerto("COM1"), "");
  EXPECT_EQ(PuertoSerie::RutaDePuerto(""), "");

  PuertoSerie p;
  EXPECT_EQ(p.RutaEnUso(), "");
  EXPECT_EQ(NumeroDeError([&] { p.SetPortOpen(true); }), 8002);
  p.SetCommPort(2);
  EXPECT_EQ(p.RutaEnUso(), "/dev/ttyS1");
  p.SetDispositivo("/dev/pdv-no-existe");
  EXPECT_EQ(NumeroDeError([&] { p.SetPortOpen(true); }), 8010);
  EXPECT_FALSE(p.PortOpen());
  EXPECT_EQ(NumeroDeError([&] { p.SetCommPort(-1); }), 8002);
}

TEST(PuertoSerie, UnDispositivoLoUsaUnSoloPuerto) {
  Pseudoterminal lector, comandera;
  PuertoSerie escaner, cocina;
  escaner.SetDispositivo(lector.Ruta());
  escaner.SetPortOpen(true);

  // The kitchen printing cannot take the scanner's device...
  cocina.SetDispositivo(lector.Ruta());
  EXPECT_EQ(NumeroDeError([&] { cocina.SetPortOpen(true); }), 8005);
  EXPECT_FALSE(cocina.PortOpen());
  // ...and on its own device, what its printer answers never reaches the scanner.
  cocina.SetDispositivo(comandera.Ruta());
  cocina.SetPortOpen(true);
  cocina.Output("PEDIDO 12\r\n");
  comandera.Escribe("OK\r\n");
  EXPECT_EQ(escaner.Input(), "");
  EXPECT_EQ(cocina.Input(), "OK\r\n");
  EXPECT_EQ(comandera.Lee(), "PEDIDO 12\r\n");

  EXPECT_EQ(NumeroDeError([&] { escaner.SetPortOpen(true); }), 8005);
  EXPECT_EQ(NumeroDeError([&] { escaner.SetDispositivo("/dev/null"); }), 8005);
  escaner.SetPortOpen(false);
  PuertoSerie otro;
  otro.SetDispositivo(lector.Ruta());
  otro.SetPortOpen(true);
  EXPECT_TRUE(otro.PortOpen()) << "a closed port frees its device";
}

TEST(PuertoSerie, UnDispositivoQueDesapareceCierraElPuerto) {
  auto pty = std::make_unique<Pseudoterminal>();
  PuertoSerie puerto;
  puerto.SetDispositivo(pty->Ruta());
  puerto.SetPortOpen(true);
  pty->Escribe("123");
  EXPECT_EQ(puerto.Input(), "123");
  pty->CierraOtroExtremo();
  EXPECT_EQ(NumeroDeError([&] { puerto.Input(); }), 8020);
  EXPECT_FALSE(puerto.PortOpen());
  EXPECT_EQ(NumeroDeError([&] { puerto.Input(); }), 8012);
}

TEST(PuertoSerie, UnArchivoQueNoEsPuertoSeRechaza) {
  PuertoSerie p;
  p.SetDispositivo("/dev/null");
  EXPECT_EQ(NumeroDeError([&] { p.SetPortOpen(true); }), 8010);
  EXPECT_FALSE(p.PortOpen());
}

}  // namespace
