// pdv-balanza-simulador: a serial scale on a pseudo-terminal.
//
//   pdv-balanza-simulador [--peso N] [--enlace RUTA] [--sin-entrada] [--hasta-pid PID]
//
// It opens a pseudo-terminal, prints the path of its device (the port the
// terminal opens) on the first line of its output and, with --enlace, makes
// RUTA a link to it. Each ENQ (0x05) the terminal sends is answered with
// one frame: STX, the weight in tenths of a kilogram as six digits and "kg"
// (nine characters: "\x02000012kg" is 1,2 kg); a negative weight carries a
// "-" after the STX (ten characters).
//
// Commands on its input, one per line, each answered "ok" (or the value asked):
//   peso N   the weight to answer, in tenths of a kilogram (N may be negative)
//   mitad    the next reply is only its first four characters
//   ruido    the next reply is 1000 bytes of line noise
//   largo    the next reply is twelve characters in one piece
//   trozos   replies go one character at a time (on/off)
//   mudo     no replies until "habla"
//   habla
//   enq      prints "enq N": how many ENQ arrived so far
//   fin      ends
// It ends on "fin", at the end of its input (unless --sin-entrada), on
// SIGTERM or SIGINT, or when the process --hasta-pid names has ended.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

volatile sig_atomic_t gTerminar = 0;
void AlTerminar(int) { gTerminar = 1; }

struct Estado {
  long peso = 12;
  bool mitad = false, ruido = false, largo = false, trozos = false, mudo = false;
  long enq = 0;
};

std::string Trama(long peso) {
  char digitos[32];
  std::snprintf(digitos, sizeof digitos, "%06ld", peso < 0 ? -peso : peso);
  return std::string("\x02") + (peso < 0 ? "-" : "") + digitos + "kg";
}

void Escribe(int fd, const std::string& s, bool trozos) {
  if (!trozos) {
    size_t hecho = 0;
    while (hecho < s.size()) {
      const ssize_t n = ::write(fd, s.data() + hecho, s.size() - hecho);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      hecho += static_cast<size_t>(n);
    }
    return;
  }
  for (char c : s) {
    if (::write(fd, &c, 1) != 1) return;
    ::usleep(5000);
  }
}

void Responde(int fd, Estado& e) {
  ++e.enq;
  if (e.mudo) return;
  std::string r = Trama(e.peso);
  if (e.mitad) {
    r = r.substr(0, 4);
    e.mitad = false;
  } else if (e.ruido) {
    std::mt19937 gen(1234);
    r.clear();
    for (int i = 0; i < 1000; ++i) r += static_cast<char>(gen() & 0xFF);
    e.ruido = false;
  } else if (e.largo) {
    r += "\r\n\x03";
    e.largo = false;
  }
  Escribe(fd, r, e.trozos);
}

// One command line; false for "fin".
bool Orden(const std::string& linea, Estado& e) {
  const std::string orden = linea.substr(0, linea.find(' '));
  if (orden == "fin") return false;
  if (orden == "peso") {
    e.peso = std::strtol(linea.c_str() + 4, nullptr, 10);
  } else if (orden == "mitad") {
    e.mitad = true;
  } else if (orden == "ruido") {
    e.ruido = true;
  } else if (orden == "largo") {
    e.largo = true;
  } else if (orden == "trozos") {
    e.trozos = !e.trozos;
  } else if (orden == "mudo") {
    e.mudo = true;
  } else if (orden == "habla") {
    e.mudo = false;
  } else if (orden == "enq") {
    std::printf("enq %ld\n", e.enq);
    std::fflush(stdout);
    return true;
  } else if (!orden.empty()) {
    std::printf("orden desconocida: %s\n", orden.c_str());
    std::fflush(stdout);
    return true;
  }
  std::puts("ok");
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Estado e;
  std::string enlace;
  bool conEntrada = true;
  long pid = 0;
  for (int i = 1; i < argc; ++i) {
    const bool hay = i + 1 < argc;
    if (!std::strcmp(argv[i], "--peso") && hay) {
      e.peso = std::strtol(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--enlace") && hay) {
      enlace = argv[++i];
    } else if (!std::strcmp(argv[i], "--hasta-pid") && hay) {
      pid = std::atol(argv[++i]);
    } else if (!std::strcmp(argv[i], "--sin-entrada")) {
      conEntrada = false;
    } else {
      // Asked for with --help: on standard output, status 0.
      const bool ayuda =
          argc == 2 && (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"));
      std::fputs(
          "uso: pdv-balanza-simulador [--peso N] [--enlace RUTA] [--sin-entrada] "
          "[--hasta-pid PID]\n",
          ayuda ? stdout : stderr);
      return ayuda ? 0 : 2;
    }
  }
  const int maestro = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (maestro < 0 || ::grantpt(maestro) != 0 || ::unlockpt(maestro) != 0) {
    std::perror("pdv-balanza-simulador: pseudo-terminal");
    return 1;
  }
  const std::string ruta = ::ptsname(maestro);
  // The device end stays open here too, so the terminal closing its port
  // does not hang the line up; raw, so bytes pass as they are.
  const int esclavo = ::open(ruta.c_str(), O_RDWR | O_NOCTTY);
  termios t{};
  if (esclavo >= 0 && ::tcgetattr(esclavo, &t) == 0) {
    ::cfmakeraw(&t);
    ::tcsetattr(esclavo, TCSANOW, &t);
  }
  if (!enlace.empty()) {
    ::unlink(enlace.c_str());
    if (::symlink(ruta.c_str(), enlace.c_str()) != 0) {
      std::perror("pdv-balanza-simulador: enlace");
      return 1;
    }
  }
  signal(SIGTERM, AlTerminar);
  signal(SIGINT, AlTerminar);
  signal(SIGPIPE, SIG_IGN);
  std::printf("%s\n", ruta.c_str());
  std::fflush(stdout);

  std::string linea;
  bool seguir = true;
  while (seguir && !gTerminar) {
    pollfd fds[2] = {{maestro, POLLIN, 0}, {conEntrada ? 0 : -1, POLLIN, 0}};
    const int n = ::poll(fds, 2, 500);
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) break;
    if (n <= 0) continue;
    if (fds[0].revents & POLLIN) {
      char buf[256];
      const ssize_t r = ::read(maestro, buf, sizeof buf);
      for (ssize_t i = 0; i < r; ++i) {
        if (buf[i] == '\x05') Responde(maestro, e);
      }
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char c;
      const ssize_t r = ::read(0, &c, 1);
      if (r <= 0) break;  // the input ended
      if (c == '\n') {
        seguir = Orden(linea, e);
        linea.clear();
      } else if (c != '\r') {
        linea += c;
      }
    }
  }
  if (!enlace.empty()) ::unlink(enlace.c_str());
  if (esclavo >= 0) ::close(esclavo);
  ::close(maestro);
  return 0;
}
