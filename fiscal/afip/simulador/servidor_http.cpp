// The stand-in's HTTP(S) server; see servidor_http.h.
#include "fiscal/afip/simulador/servidor_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <csignal>
#include <chrono>
#include <cstring>

namespace {

// One connection, plain or TLS.
class Conexion {
 public:
  // Owns both handles from here on; a null ssl means plain HTTP, and every method picks its path
  // by that.
  Conexion(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
  ~Conexion() {
    // SSL_set_fd leaves the descriptor to its owner, so freeing the session does not close it and
    // the close below is still needed.
    if (ssl_) SSL_free(ssl_);
    ::close(fd_);
  }
  long Lee(char* b, size_t n) {
    if (ssl_) {
      const int r = SSL_read(ssl_, b, static_cast<int>(n));
      // End of stream, time-out and error all become -1, so callers have one test for "no more
      // bytes".
      return r > 0 ? r : -1;
    }
    const ssize_t r = ::recv(fd_, b, n, 0);
    return r > 0 ? static_cast<long>(r) : -1;
  }
  bool Escribe(const std::string& t) {
    size_t hecho = 0;
    // One call may take only part of the text, so the loop goes on from `hecho` until all of it
    // has been handed over.
    while (hecho < t.size()) {
      long r;
      if (ssl_) {
        r = SSL_write(ssl_, t.data() + hecho, static_cast<int>(t.size() - hecho));
      } else {
        r = ::send(fd_, t.data() + hecho, t.size() - hecho, MSG_NOSIGNAL);
      }
      if (r <= 0) return false;
      hecho += static_cast<size_t>(r);
    }
    return true;
  }
  void Cierra() {
    if (ssl_) SSL_shutdown(ssl_);
    ::shutdown(fd_, SHUT_RDWR);
  }

 private:
  int fd_;
  SSL* ssl_;
};

std::string Minusculas(std::string t) {
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

const char* TextoEstado(int e) {
  switch (e) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

ServidorHttp::ServidorHttp(Manejador manejador) : manejador_(std::move(manejador)) {}

ServidorHttp::~ServidorHttp() { Detener(); }

// Serves one run per object: detener_ is not set back after Detener(), so a stopped server cannot
// be started again.
bool ServidorHttp::Inicia(int puerto, const std::string& rutaCertificado,
                          const std::string& rutaClave, std::string& error) {
  // A client that gave up (its time-out) must not end the process when the
  // late answer is written to its closed connection, TLS included.
  std::signal(SIGPIPE, SIG_IGN);
  if (!rutaCertificado.empty()) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    // On failure ctx_ stays set, and Detener(), also called by the destructor, frees it.
    if (!ctx_ || SSL_CTX_use_certificate_chain_file(ctx_, rutaCertificado.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx_, rutaClave.c_str(), SSL_FILETYPE_PEM) != 1) {
      error = "no se pudo cargar el certificado del servidor";
      ERR_clear_error();
      return false;
    }
  }
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int uno = 1;
  ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  dir.sin_port = htons(static_cast<uint16_t>(puerto));
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0 || ::listen(fd_, 16) != 0) {
    error = std::string("no se pudo escuchar en 127.0.0.1: ") + std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  socklen_t largo = sizeof dir;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&dir), &largo);
  // With port 0 the system picks one, so the number is read back from the socket for Puerto().
  puerto_ = ntohs(dir.sin_port);
  // Started last, because the thread reads fd_ and ctx_ without a lock.
  escucha_ = std::thread([this] { Escucha(); });
  return true;
}

void ServidorHttp::Detener() {
  // The exchange lets only the first call do the work; a later one, such as the destructor's,
  // returns at once.
  if (detener_.exchange(true)) return;
  cv_.notify_all();
  // The listener is joined first, so no thread can be added to hilos_ after the swap.
  if (escucha_.joinable()) escucha_.join();
  std::vector<Hilo> hilos;
  {
    std::lock_guard<std::mutex> l(mutex_);
    hilos.swap(hilos_);
  }
  // Joined without holding mutex_, which a thread inside Espera() needs in order to wake and
  // finish.
  for (Hilo& h : hilos) h.hilo.join();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (ctx_) SSL_CTX_free(ctx_);
  ctx_ = nullptr;
}

bool ServidorHttp::Espera(int ms) {
  std::unique_lock<std::mutex> l(mutex_);
  // wait_for gives the predicate's value, true once stopping, hence the negation.
  return !cv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return detener_.load(); });
}

void ServidorHttp::Escucha() {
  while (!detener_) {
    pollfd p{fd_, POLLIN, 0};
    // The 50 ms limit is what lets the loop notice detener_ when no client connects.
    if (::poll(&p, 1, 50) <= 0) continue;
    const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    // A client that sends nothing for ten seconds makes the read fail, which ends its thread.
    timeval limite{10, 0};
    ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
    std::lock_guard<std::mutex> l(mutex_);
    // Threads of finished connections are joined as new ones come.
    for (size_t i = 0; i < hilos_.size();) {
      // The flag is set after Atiende() has returned, so this join is brief and cannot wait for
      // mutex_, held here.
      if (*hilos_[i].listo) {
        hilos_[i].hilo.join();
        hilos_.erase(hilos_.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
    auto listo = std::make_shared<std::atomic<bool>>(false);
    hilos_.push_back({std::thread([this, c, listo] {
                        Atiende(c);
                        *listo = true;
                      }),
                      listo});
  }
}

void ServidorHttp::Atiende(int fd) {
  SSL* ssl = nullptr;
  if (ctx_) {
    ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    if (SSL_accept(ssl) != 1) {
      ERR_clear_error();
      // The temporary frees the session and closes the descriptor at the end of the statement.
      Conexion(fd, ssl).Cierra();
      return;
    }
  }
  Conexion con(fd, ssl);
  std::string datos;
  char bloque[8192];
  size_t finCabecera = std::string::npos;
  // Searches all the text again after each read, so a blank line split between two reads is still
  // found.
  while ((finCabecera = datos.find("\r\n\r\n")) == std::string::npos) {
    const long n = con.Lee(bloque, sizeof bloque);
    if (n <= 0 || datos.size() > (1 << 20)) return;
    datos.append(bloque, static_cast<size_t>(n));
  }
  Peticion pet;
  {
    const std::string cab = datos.substr(0, finCabecera);
    size_t fin = cab.find("\r\n");
    const std::string primera = cab.substr(0, fin);
    // In "POST /wsfev1/service.asmx HTTP/1.1" the spaces are at 4 and 25, so the path is the 20
    // characters from 5.
    const size_t a = primera.find(' '), b = primera.find(' ', a + 1);
    pet.metodo = primera.substr(0, a);
    pet.ruta = primera.substr(a + 1, b - a - 1);
    while (fin != std::string::npos && fin + 2 < cab.size()) {
      const size_t sig = cab.find("\r\n", fin + 2);
      const std::string linea =
          cab.substr(fin + 2, sig == std::string::npos ? std::string::npos : sig - fin - 2);
      const size_t dos = linea.find(':');
      if (dos != std::string::npos) {
        std::string valor = linea.substr(dos + 1);
        while (!valor.empty() && valor.front() == ' ') valor.erase(0, 1);
        pet.cabeceras[Minusculas(linea.substr(0, dos))] = valor;
      }
      fin = sig;
    }
  }
  // Without the header, operator[] adds an empty entry, which reads as 0: no body is waited for.
  const size_t largo = static_cast<size_t>(std::atol(pet.cabeceras["content-length"].c_str()));
  pet.cuerpo = datos.substr(finCabecera + 4);
  while (pet.cuerpo.size() < largo) {
    const long n = con.Lee(bloque, sizeof bloque);
    if (n <= 0) return;
    pet.cuerpo.append(bloque, static_cast<size_t>(n));
  }
  const Respuesta r = manejador_(pet);
  // The handler has already run, so whatever it recorded stands even if the client gives up during
  // the delay.
  if (r.demoraMs > 0 && !Espera(r.demoraMs)) return;
  if (r.cortar) {
    con.Cierra();
    return;
  }
  con.Escribe("HTTP/1.1 " + std::to_string(r.estado) + " " + TextoEstado(r.estado) +
              "\r\nContent-Type: " + r.tipo + "\r\nContent-Length: " +
              std::to_string(r.cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + r.cuerpo);
  con.Cierra();
}
