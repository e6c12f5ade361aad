// The single running copy per program folder; see instancia_unica.h.
#include "session/instancia_unica.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/cls_sistema.h"
#include "platform/rutas.h"

std::string InstanciaUnica::Archivo(const std::string& carpeta) {
  return UneRuta(carpeta, NombrePrograma() + ".lock");
}

bool InstanciaUnica::Toma(const std::string& carpeta, int esperaMs) {
  if (fd_ >= 0) return true;
  const std::string ruta = Archivo(carpeta);
  const int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  for (int esperado = 0;; esperado += 100) {
    // LOCK_NB makes flock return at once instead of blocking, so the waiting stays in this loop
    // and is bounded by `esperaMs`.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      return true;
    }
    // Checked after the attempt, so 0 still tries once without waiting; 250 tries at 0, 100, 200
    // and 300 ms.
    if (esperado >= esperaMs) break;
    gEquipo().Espera(100);
  }
  ::close(fd);
  return false;
}

void InstanciaUnica::Libera() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  // Makes a second call, such as the destructor's, do nothing and lets Toma lock again.
  fd_ = -1;
}

InstanciaUnica& InstanciaUnica::DelPrograma() {
  static InstanciaUnica instancia;
  return instancia;
}
