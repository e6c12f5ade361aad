// Owner-only files; see archivo_privado.h.
#include "fiscal/afip/archivo_privado.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "platform/rutas.h"

namespace {

// Reads and writes files restricted to their owner, using POSIX calls directly so that permissions
// and flushing are under control. Escribe and Agrega both send their bytes through this loop,
// which continues after a partial write and retries one interrupted by a signal. Escribe replaces
// a file through a temporary one, while Agrega extends the file in place.
bool EscribeTodo(int fd, std::string_view texto) {
  while (!texto.empty()) {
    const ssize_t n = ::write(fd, texto.data(), texto.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    texto.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string ArchivoPrivado::CarpetaLog() {
  const std::string carpeta = UneRuta(CarpetaPrograma(), "log");
  if (::mkdir(carpeta.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  // lstat does not follow links, so a symbolic link named "log" is refused even when it points to
  // a folder.
  if (::lstat(carpeta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  // The mask 077 picks the group and other bits: 0755 leaves 055 and is narrowed, 0700 leaves 0
  // and is not touched.
  if ((st.st_mode & 077) != 0 && ::chmod(carpeta.c_str(), 0700) != 0) return {};
  return carpeta;
}

bool ArchivoPrivado::Escribe(const std::string& ruta, std::string_view contenido) {
  static std::mt19937 azar{std::random_device{}()};
  const std::string temporal = ruta + ".tmp" + std::to_string(azar() % 1000000);
  // O_EXCL makes the open fail if the temporary name is already taken, so an existing file is not
  // overwritten.
  const int fd = ::open(temporal.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, 0600) == 0 && EscribeTodo(fd, contenido) && ::fsync(fd) == 0;
  // The close stands first so that it runs whatever ok says. The rename is reached only after the
  // data was flushed and the descriptor closed without error.
  if (::close(fd) != 0 || !ok || ::rename(temporal.c_str(), ruta.c_str()) != 0) {
    ::unlink(temporal.c_str());
    return false;
  }
  return true;
}

std::optional<std::string> ArchivoPrivado::Lee(const std::string& ruta) {
  const int fd = ::open(ruta.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string texto;
  char bloque[4096];
  for (;;) {
    const ssize_t n = ::read(fd, bloque, sizeof bloque);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    texto.append(bloque, static_cast<size_t>(n));
  }
  ::close(fd);
  // An empty file gives an empty string, which callers can tell apart from nullopt.
  return texto;
}

bool ArchivoPrivado::Agrega(const std::string& ruta, std::string_view texto) {
  const int fd = ::open(ruta.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, 0600) == 0 && EscribeTodo(fd, texto) && ::fsync(fd) == 0;
  // The close comes before ok in the expression, so the descriptor is released after a failed
  // write too.
  return ::close(fd) == 0 && ok;
}
