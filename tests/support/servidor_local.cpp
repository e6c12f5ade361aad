#include "support/servidor_local.h"

#include <poll.h>
#include <signal.h>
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
