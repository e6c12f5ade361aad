// File helpers of the global module: tests on files, a file copy, the one
// temporary text file of the program and opening a file with its application.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/pasos.h"
#include "platform/rutas.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

namespace fs = std::filesystem;

namespace {

// The path a text names on this system: "\" separators, names in any case.
std::string RutaReal(std::string_view ruta) { return BuscaSinCaso(NormalizaRuta(ruta)); }

bool AbreParaLeer(const std::string& ruta) {
  std::error_code ec;
  if (ruta.empty() || !fs::is_regular_file(ruta, ec)) return false;
  std::ifstream f(ruta, std::ios::binary);
  return f.is_open();
}

// The kept temporary file: its path and its open stream, from its creation
// to the next one.
struct ArchivoTemporal {
  std::string ruta;
  std::ofstream salida;
};
ArchivoTemporal& Temporal() {
  static ArchivoTemporal t;
  return t;
}

[[noreturn]] void FallaArchivo(const std::string& ruta) {
  throw ErrorEjecucion(75, "Error de acceso a la ruta o el archivo: " + ruta, "ModGlobal");
}

// The folder of new temporary files: $TMP when $TEMP is set, else the
// temporary folder of the computer.
std::string CarpetaTemporales() {
  std::string carpeta;
  const char* temp = std::getenv("TEMP");
  if (temp && *temp) {
    const char* tmp = std::getenv("TMP");
    carpeta = tmp ? tmp : "";
  }
  carpeta = texto_sesion::Recorta(carpeta);
  if (carpeta.empty()) carpeta = gEquipo().CarpetaTemporal();
  return gUtil().AgregaBarra(carpeta);
}

// Creates a new file "<hhmmss>_<6 letters><extension>" in `carpeta`, readable
// and writable by the user only, and returns its path. Two files made in the
// same second get different names: the file is created exclusively and a
// name already taken is drawn again.
std::string CreaTemporalUnico(const std::string& carpeta, const std::string& extension) {
  static constexpr char kLetras[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 azar{std::random_device{}()};
  const std::string hora = Fecha::Ahora().TextoHora();  // "hh:mm:ss"
  const std::string prefijo = hora.substr(0, 2) + hora.substr(3, 2) + hora.substr(6, 2) + "_";
  std::uniform_int_distribution<int> letra(0, sizeof(kLetras) - 2);
  for (int intento = 0; intento < 100; ++intento) {
    std::string nombre = prefijo;
    for (int i = 0; i < 6; ++i) nombre.push_back(kLetras[letra(azar)]);
    const std::string ruta = carpeta + nombre + extension;
    const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return ruta;
    }
    if (errno != EEXIST) break;
  }
  FallaArchivo(carpeta);
}

bool TerminaEnXls(const std::string& ruta) {
  return ruta.size() >= 3 && IgualesSinCaso(std::string_view(ruta).substr(ruta.size() - 3), "xls");
}

}  // namespace

bool ModGlobal::PuedeAbrirArchivo(std::string_view Ruta) { return AbreParaLeer(RutaReal(Ruta)); }

bool ModGlobal::ExisteArchivo(std::string_view Ruta) {
  return AbreParaLeer(RutaReal(gUtil().QuitaCaracteres(Ruta, "\"")));
}

bool ModGlobal::CopiaArchivo(std::string_view Origen, std::string_view Destino) {
  // The first piece is what is left over the whole pieces of 32 KiB; the
  // rest goes in pieces of 16 KiB, counted by a 16-bit number, so a source
  // of 512 MiB or more cannot be copied (the target is emptied and holds the
  // first piece when that is found).
  constexpr std::streamsize kBloque = 32768;
  constexpr std::streamsize kPieza = 16384;
  constexpr long long kMaximoPiezas = 32767;
  if (!ExisteArchivo(Origen)) return false;
  try {
    std::ifstream entrada(RutaReal(gUtil().QuitaCaracteres(Origen, "\"")),
                          std::ios::binary | std::ios::ate);
    std::ofstream salida(NormalizaRuta(Destino), std::ios::binary | std::ios::trunc);
    if (!entrada || !salida) return false;
    const std::streamoff largo = entrada.tellg();
    if (largo < 0 || !entrada.seekg(0)) return false;
    char pieza[kBloque];
    auto copia = [&](std::streamsize bytes) {
      if (bytes == 0) return true;
      return entrada.read(pieza, bytes) && entrada.gcount() == bytes && salida.write(pieza, bytes);
    };
    if (!copia(largo % kBloque)) return false;
    const long long piezas = static_cast<long long>(largo / kBloque) * 2;
    if (piezas > kMaximoPiezas) return false;
    for (long long i = 0; i < piezas; ++i)
      if (!copia(kPieza)) return false;
    salida.close();
    return !salida.fail();
  } catch (const std::exception&) {
    return false;
  }
}

void ModGlobal::ManejaArchivoTemporal(int16_t Accion, std::string_view Linea,
                                      std::string& Extension, std::string& Ruta) {
  ArchivoTemporal& t = Temporal();
  Pasos p("", &ModGlobal::InformaError);
  auto escribe = [&](std::string_view linea) {
    if (!t.salida.is_open()) FallaArchivo(t.ruta);
    t.salida << linea << (TerminaEnXls(t.ruta) ? "\r\n" : "\r\r\n");
    t.salida.flush();
    if (!t.salida) FallaArchivo(t.ruta);
  };
  switch (Accion) {
    case 1:
      p([&] {
        if (t.salida.is_open()) t.salida.close();
        t.salida.clear();
        t.ruta.clear();
      });
      p([&] {
        if (Extension.empty() || Extension.front() != '.') Extension.insert(0, ".");
      });
      p([&] {
        t.ruta =
            !Ruta.empty() ? NormalizaRuta(Ruta) : CreaTemporalUnico(CarpetaTemporales(), Extension);
      });
      p([&] {
        t.salida.open(t.ruta, std::ios::binary | std::ios::trunc);
        if (!t.salida) FallaArchivo(t.ruta);
      });
      p([&] {
        if (!texto_sesion::Recorta(Linea).empty()) escribe(Linea);
      });
      break;
    case 2:
      p([&] { escribe(Linea); });
      break;
    case 3:
      p([&] {
        if (t.salida.is_open()) t.salida.close();
      });
      p([&] { AbreArchivoAsociado(t.ruta, true); });
      break;
    case 4:
      p([&] {
        if (t.salida.is_open()) t.salida.close();
      });
      p([&] {
        std::error_code ec;
        fs::remove(t.ruta, ec);
        if (ec) FallaArchivo(t.ruta);
      });
      break;
    default:
      break;
  }
  if (!p.Abandonada()) Ruta = t.ruta;
}

void ModGlobal::AbreArchivoAsociado(std::string_view Ruta, const Variant& Minimizado) {
  // Nothing passes through a shell here, so the path needs no quotes around
  // blanks; quotes a caller wrote for the shell are dropped.
  const std::string ruta = gUtil().QuitaCaracteres(Ruta, "\"");
  gEquipo().EjecutaArchivo(0, {}, ruta, {}, {}, Minimizado.ComoBooleano() ? 6 : 0);
}
