// The system launcher: a double fork so that the started program is adopted
// by init, with a close-on-exec pipe that carries an exec failure back.
#include "platform/lanzador_procesos.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

class LanzadorFork final : public LanzadorProcesos {
 public:
  bool Lanza(const std::string& programa, const std::vector<std::string>& argumentos,
             const std::string& carpeta) override {
    if (programa.empty()) return false;
    // Everything the child needs is prepared before fork.
    std::vector<std::string> copia;
    copia.reserve(argumentos.size() + 1);
    copia.push_back(programa);
    copia.insert(copia.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    for (std::string& a : copia) argv.push_back(a.data());
    argv.push_back(nullptr);

    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) != 0) return false;
    pid_t hijo = fork();
    if (hijo < 0) {
      close(tubo[0]);
      close(tubo[1]);
      return false;
    }
    if (hijo == 0) {
      close(tubo[0]);
      setsid();
      pid_t nieto = fork();
      if (nieto != 0) _exit(nieto < 0 ? 1 : 0);
      int nulo = open("/dev/null", O_RDWR);
      if (nulo >= 0) {
        dup2(nulo, STDIN_FILENO);
        if (nulo > STDERR_FILENO) close(nulo);
      }
      int error = 0;
      if (!carpeta.empty() && chdir(carpeta.c_str()) != 0) {
        error = errno;
      } else {
        execvp(argv[0], argv.data());
        error = errno;
      }
      ssize_t escrito = write(tubo[1], &error, sizeof error);
      (void)escrito;
      _exit(127);
    }
    close(tubo[1]);
    int estado = 0;
    while (waitpid(hijo, &estado, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t n;
    do {
      n = read(tubo[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    close(tubo[0]);
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return false;
    return n == 0;  // the pipe closed on a successful exec
  }
};

}  // namespace

LanzadorProcesos& LanzadorDelSistema() {
  static LanzadorFork lanzador;
  return lanzador;
}
