// Whole-file replacement; see archivo_atomico.h.
#include "lookup/archivo_atomico.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

std::string ArchivoAtomico::Temporal(const std::string& ruta, std::string_view temporal) {
  return temporal.empty() ? ruta + ".AUX" : std::string(temporal);
}

bool ArchivoAtomico::Escribe(const std::string& ruta, std::string_view contenido) {
  return Escribe(ruta, contenido, Temporal(ruta));
}

bool ArchivoAtomico::Escribe(const std::string& ruta, std::string_view contenido,
                             const std::string& temporal) {
  // O_TRUNC empties a temporary file left by an interrupted run, so none of its bytes survive.
  const int fd = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t escrito = 0;
  bool ok = true;
  while (escrito < contenido.size()) {
    // A write may take fewer bytes than asked; the next pass continues from escrito.
    const ssize_t n = ::write(fd, contenido.data() + escrito, contenido.size() - escrito);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    escrito += static_cast<size_t>(n);
  }
  if (ok && ::fsync(fd) != 0) ok = false;
  // The descriptor is closed after a failure too, and an error reported here also prevents the
  // rename.
  if (::close(fd) != 0) ok = false;
  // Renaming comes last, so every earlier failure leaves the target as it was.
  if (ok && std::rename(temporal.c_str(), ruta.c_str()) != 0) ok = false;
  if (!ok) std::remove(temporal.c_str());
  return ok;
}
