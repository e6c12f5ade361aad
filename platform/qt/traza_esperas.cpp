#include "platform/qt/traza_esperas.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

void AnotaEsperaVentana(const std::string& linea) {
  const char* archivo = std::getenv("PDV_TRAZA_VENTANAS");
  if (!archivo || !*archivo) return;
  // One write per line on a file opened for appending: a reader never sees
  // half a line. Message texts may name records: the file is the owner's.
  const int fd = ::open(archivo, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::string texto = linea;
  for (char& c : texto)
    if (c == '\n' || c == '\r') c = ' ';
  texto += '\n';
  if (::write(fd, texto.data(), texto.size()) < 0) {
    // A trace that cannot be written changes nothing the program does.
  }
  ::close(fd);
}
