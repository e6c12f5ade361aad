// The connection list file; see lbm_common.h.
#include "data/lbm_common.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/rutas.h"

// Starts blank, which RegistraBaseEnArchivo takes as not worked out yet; LeeBases doesn't use it
// and reads whatever path it is given.
std::string LBM_Common::ArchivoBases;

void LBM_Common::RegistraBaseEnArchivo(std::string_view Nombre, std::string_view Base,
                                       std::string_view Tercero, std::string_view Cuarto,
                                       std::string_view Servidor, std::string_view Sufijo,
                                       bool Oracle) {
  if (Recorta(ArchivoBases).empty())
    ArchivoBases = RutaEnCarpetaPrograma(gUtil().AgregaBarra(CarpetaPrograma()) + "BASES.TXT");
  // With Oracle set, server SRV and suffix 1433 give "#SRV/1433:".
  std::string servidor = (Oracle ? "#" : "") + std::string(Servidor);
  if (!Sufijo.empty()) servidor += "/" + std::string(Sufijo) + ":";
  const std::array<std::string, 5> campos{Recorta(Nombre), Recorta(Base), Recorta(Tercero),
                                          Recorta(gUtil().Codifica(Cuarto)), Recorta(servidor)};
  std::string linea;
  // The values are checked as they would be written, the fourth after Codifica, and before the
  // file is opened, so a refused registration leaves the file untouched.
  for (const std::string& c : campos) {
    if (c.find_first_of(",\r\n") != std::string::npos)
      throw ErrorEjecucion(
          5, "El valor \"" + c + "\" no puede registrarse: contiene una coma o un salto de línea");
    linea += (linea.empty() ? "" : ",") + c;
  }
  linea = Utf8ACp1252(linea) + "\r\n";
  // O_APPEND and a single write put the whole line at the end of the file; a short write counts as
  // a failure.
  int fd = ::open(ArchivoBases.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  bool escrito =
      fd >= 0 && ::write(fd, linea.data(), linea.size()) == static_cast<ssize_t>(linea.size());
  // close stands first in the condition so that it runs even after a failed write, and its own
  // error also counts.
  if (fd >= 0) escrito = ::close(fd) == 0 && escrito;
  if (!escrito) throw ErrorEjecucion(75, "Error de acceso a la ruta o el archivo", ArchivoBases);
}

std::vector<std::array<std::string, 5>> LBM_Common::LeeBases(const std::string& archivo) {
  std::vector<std::array<std::string, 5>> registros;
  std::ifstream in(archivo, std::ios::binary);
  if (!in) return registros;
  std::stringstream todo;
  todo << in.rdbuf();
  const std::string texto = Cp1252AUtf8(todo.str());
  // Fields in file order: a comma or a line end closes one; "..." keeps commas.
  std::vector<std::string> campos;
  std::istringstream lineas(texto);
  for (std::string linea; std::getline(lineas, linea);) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    // A blank line would otherwise add one empty field and shift every later record by one.
    if (Recorta(linea).empty()) continue;
    std::string campo;
    bool comillas = false;
    for (char c : linea) {
      if (c == '"') {
        comillas = !comillas;
      } else if (c == ',' && !comillas) {
        campos.push_back(Recorta(campo));
        campo.clear();
      } else {
        campo.push_back(c);
      }
    }
    campos.push_back(Recorta(campo));
  }
  // Fields are grouped by fives whatever line they came from: 12 fields give two records and the
  // last two are dropped. The fourth comes back still scrambled.
  for (size_t i = 0; i + 5 <= campos.size(); i += 5)
    registros.push_back({campos[i], campos[i + 1], campos[i + 2], campos[i + 3], campos[i + 4]});
  return registros;
}
