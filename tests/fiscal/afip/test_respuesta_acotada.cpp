// An answer of the authority's services is read up to a bound: a peer that
// sends hundreds of megabytes is left as soon as the bound is passed, the
// answer is dropped whole, memory stays bounded, and the operator and the
// error log are told.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "fiscal/afip/cliente_http.h"
#include "fiscal/afip/wsfev1.h"
#include "platform/reporte_error.h"
#include "platform/rutas.h"
#include "tests/fiscal/afip/prueba_afip.h"
#include "tests/support/servidor_local.h"

namespace {

// A peer on 127.0.0.1 that answers every request with a body of `tamano`
// bytes (its length announced, or not) and counts what it managed to send.
class ServidorDesmedido {
 public:
  ServidorDesmedido(long long tamano, bool anunciaLargo) : tamano_(tamano), anuncia_(anunciaLargo) {
    fd_ = EscuchaEnLocal(puerto_);
    if (fd_ < 0) return;
    hilo_ = std::thread([this] { Atiende(); });
  }
  ~ServidorDesmedido() {
    fin_ = true;
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    if (hilo_.joinable()) hilo_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  int Puerto() const { return puerto_; }
  long long Enviados() const { return enviados_; }

 private:
  void Atiende() {
    while (!fin_) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      // The request, up to the end of its headers (its body is not needed).
      std::string pedido;
      char buf[4096];
      while (pedido.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        pedido.append(buf, static_cast<size_t>(n));
      }
      std::string cabecera = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
      cabecera += anuncia_ ? "Content-Length: " + std::to_string(tamano_) + "\r\n"
                           : std::string("Connection: close\r\n");
      cabecera += "\r\n";
      (void)::send(c, cabecera.data(), cabecera.size(), MSG_NOSIGNAL);
      const std::string trozo(64 * 1024, 'x');
      long long resta = tamano_;
      while (resta > 0 && !fin_) {
        const size_t n = static_cast<size_t>(std::min<long long>(resta, trozo.size()));
        const ssize_t e = ::send(c, trozo.data(), n, MSG_NOSIGNAL);
        if (e <= 0) break;  // the client left
        enviados_ += e;
        resta -= e;
      }
      ::close(c);
    }
  }

  long long tamano_;
  bool anuncia_;
  int fd_ = -1;
  int puerto_ = 0;
  std::atomic<bool> fin_{false};
  std::atomic<long long> enviados_{0};
  std::thread hilo_;
};

long MaximoResidenteKb() {
  rusage u{};
  ::getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

constexpr long long kMegabyte = 1024 * 1024;

TEST(RespuestaAcotada, UnaRespuestaDesmedidaSeCortaYNoQuedaNada) {
  for (const bool anuncia : {true, false}) {
    SCOPED_TRACE(anuncia ? "con largo anunciado" : "sin largo");
    ServidorDesmedido servidor(400 * kMegabyte, anuncia);
    ASSERT_GT(servidor.Puerto(), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(servidor.Puerto()) + "/wsfev1";
    const long antes = MaximoResidenteKb();
    const ClienteHttp::Respuesta r = ClienteHttp(60, "").EnviaSoap(url, "accion", "<x/>");
    const long crecio = (MaximoResidenteKb() - antes) / 1024;  // MB
    EXPECT_EQ(r.falla, ClienteHttp::Falla::RespuestaExcesiva) << r.detalle;
    EXPECT_TRUE(r.cuerpo.empty());
    EXPECT_LT(crecio, 64) << "MB";
    // The client stopped reading near the bound: what the peer could send is
    // the bound and what the sockets' buffers hold.
    EXPECT_LT(servidor.Enviados(), 64 * kMegabyte);
    const std::string texto = ClienteHttp::TextoFalla(r, url);
    EXPECT_NE(texto.find("supera"), std::string::npos) << texto;
    EXPECT_NE(texto.find(url), std::string::npos) << texto;
  }
}

// An answer well under the bound is read whole.
TEST(RespuestaAcotada, UnaRespuestaGrandeDentroDelLimiteSeLee) {
  ServidorDesmedido servidor(ClienteHttp::kMaximoRespuesta - 1024, true);
  ASSERT_GT(servidor.Puerto(), 0);
  const ClienteHttp::Respuesta r = ClienteHttp(60, "").EnviaSoap(
      "http://127.0.0.1:" + std::to_string(servidor.Puerto()) + "/wsfev1", "accion", "<x/>");
  EXPECT_EQ(r.falla, ClienteHttp::Falla::Ninguna) << r.detalle;
  EXPECT_EQ(static_cast<long long>(r.cuerpo.size()), ClienteHttp::kMaximoRespuesta - 1024);
}

// Through the electronic-invoice client: the failure is the operator's text
// and reaches the error log.
class RespuestaAcotadaServicio : public prueba::PruebaAfip {};

TEST_F(RespuestaAcotadaServicio, ElOperadorYElLogLoSaben) {
  ServidorDesmedido servidor(400 * kMegabyte, true);
  ASSERT_GT(servidor.Puerto(), 0);
  const std::string url = "http://127.0.0.1:" + std::to_string(servidor.Puerto()) + "/wsfev1";
  const auto log = [] {
    std::ifstream f(UneRuta(CarpetaPrograma(), kArchivoLogErrores), std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  };
  const size_t logAntes = log().size();
  WSFEv1 ws;
  ws.FijaTiempoEspera(60);
  ws.Conectar("", url, "", "", "");
  EXPECT_FALSE(ws.Dummy());
  EXPECT_NE(ws.Excepcion.find("supera"), std::string::npos) << ws.Excepcion;
  EXPECT_LT(ws.XMLResponse.size(), 1024u);
  const std::string nuevo = log().substr(logAntes);
  EXPECT_NE(nuevo.find("supera"), std::string::npos) << nuevo;
  EXPECT_NE(nuevo.find(url), std::string::npos) << nuevo;
}

}  // namespace
