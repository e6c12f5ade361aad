// The time-out of every exchange with the authority: a setting outside the
// sane range falls back to the default and says so in the error log, and a
// peer that never answers is left after the time-out.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "fiscal/afip/cliente_http.h"
#include "platform/reporte_error.h"
#include "platform/rutas.h"
#include "tests/fiscal/afip/prueba_afip.h"
#include "tests/support/servidor_local.h"

namespace {

using prueba::PruebaAfip;

class TiempoEspera : public PruebaAfip {
 protected:
  std::string LogErrores() const {
    std::ifstream f(UneRuta(CarpetaPrograma(), kArchivoLogErrores), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(TiempoEspera, FueraDeRangoTomaElValorPorDefectoYLoAnota) {
  struct Caso {
    const char* valor;
    double segundos;
    bool anotado;
  } casos[] = {
      {"", 30, false},
      {"1", 1, false},
      {"45", 45, false},
      {"2,5", 2.5, false},
      {"300", 300, false},
      {"0,0004", 30, true},                // rounds to no time-out at all
      {"99999999999999999999", 30, true},  // never ends
      {"0", 30, true},
      {"-5", 30, true},
      {"301", 30, true},
      {"abc", 30, true},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.valor);
    Cambia("AFIP_TIMEOUT", k.valor);
    const size_t antes = LogErrores().size();
    EXPECT_DOUBLE_EQ(ModWSFE_Afip::TiempoEspera(), k.segundos);
    const std::string nuevo = LogErrores().substr(antes);
    if (k.anotado) {
      EXPECT_NE(nuevo.find("AFIP_TIMEOUT"), std::string::npos) << nuevo;
      EXPECT_NE(nuevo.find(std::string("\"") + k.valor + "\""), std::string::npos) << nuevo;
    } else {
      EXPECT_EQ(nuevo, "");
    }
  }
}

// A peer on 127.0.0.1 that takes the connection and never answers.
class ServidorMudo {
 public:
  ServidorMudo() { fd_ = EscuchaEnLocal(puerto_); }
  ~ServidorMudo() {
    if (fd_ >= 0) ::close(fd_);
  }
  int Puerto() const { return puerto_; }

 private:
  int fd_ = -1;
  int puerto_ = 0;
};

TEST(ClienteHttpEspera, UnServidorMudoNoRetieneElPedido) {
  ServidorMudo mudo;
  ASSERT_GT(mudo.Puerto(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(mudo.Puerto()) + "/wsfev1";
  // One second, the shortest the client takes, and one and a half: the
  // fraction is kept, not cut to a whole second.
  struct Caso {
    double espera;
    double minimo, maximo;  // seconds it may take, generous on a busy machine
  } casos[] = {
      {1, 0.9, 25},
      {1.5, 1.4, 25},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.espera);
    const auto desde = std::chrono::steady_clock::now();
    const ClienteHttp::Respuesta r = ClienteHttp(k.espera, "").EnviaSoap(url, "accion", "<x/>");
    const double tardo =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - desde).count();
    EXPECT_EQ(r.falla, ClienteHttp::Falla::TiempoAgotado) << r.detalle;
    EXPECT_GE(tardo, k.minimo);
    EXPECT_LE(tardo, k.maximo);
  }
}

}  // namespace
