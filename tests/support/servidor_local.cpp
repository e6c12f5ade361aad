#include "support/servidor_local.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

ServidorLocal::ServidorLocal(const char* programa, const std::vector<std::string>& argumentos) {
  // The argument list is made before the fork: the child only execs.
  std::vector<const char*> argv{"python3", "-c", programa};
  for (const std::string& a : argumentos) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  int tubo[2];
  if (pipe(tubo) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(tubo[1], 1);
    close(tubo[0]);
    close(tubo[1]);
    execv("/usr/bin/python3", const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  close(tubo[1]);
  if (pid_ < 0) {
    close(tubo[0]);
    return;
  }
  pollfd p{tubo[0], POLLIN, 0};
  std::string linea;
  char c;
  while (poll(&p, 1, 10000) > 0 && read(tubo[0], &c, 1) == 1 && c != '\n') linea += c;
  close(tubo[0]);
  try {
    puerto_ = std::stoi(linea);
  } catch (const std::exception&) {
    puerto_ = 0;  // Activo() says the server did not start
  }
}

ServidorLocal::~ServidorLocal() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int estado = 0;
    waitpid(pid_, &estado, 0);
  }
}

int EscuchaEnLocal(int& puerto) {
  puerto = 0;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t largo = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &largo) != 0) {
    ::close(fd);
    return -1;
  }
  puerto = ntohs(a.sin_port);
  return fd;
}
