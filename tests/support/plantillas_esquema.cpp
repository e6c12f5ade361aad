// Template databases of the tests; see plantillas_esquema.h.
#include "support/plantillas_esquema.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "data/schema_builder.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a over what makes a template; collisions need not be resisted, only
// an accidental match of two different schemas avoided.
struct Huella {
  uint64_t h = 1469598103934665603ULL;
  void Agrega(std::string_view s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ULL;
    }
    h ^= 0xff;  // a separator no text holds, so "ab"+"c" differs from "a"+"bc"
    h *= 1099511628211ULL;
  }
  std::string Texto() const {
    char b[20];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(h));
    return b;
  }
};

std::string Contenido(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

void BorraBase(const fs::path& archivo) {
  std::error_code ec;
  for (const char* sufijo : {"", "-wal", "-shm", "-journal", "-turno"})
    fs::remove(archivo.string() + sufijo, ec);
}

// An exclusive lock on a file of the folder, held until destroyed (and
// released by the system if the process dies holding it).
class Cerrojo {
 public:
  explicit Cerrojo(const fs::path& archivo)
      : fd_(::open(archivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0)
      throw std::runtime_error("no se pudo abrir " + archivo.string() + ": " +
                               std::strerror(errno));
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd_);
      throw std::runtime_error("no se pudo bloquear " + archivo.string() + ": " + std::strerror(e));
    }
  }
  ~Cerrojo() { ::close(fd_); }
  Cerrojo(const Cerrojo&) = delete;
  Cerrojo& operator=(const Cerrojo&) = delete;

 private:
  int fd_;
};

bool Existe(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

}  // namespace

PlantillasEsquema::PlantillasEsquema(fs::path carpeta, std::string programa, std::string identidad,
                                     std::string esquema)
    : carpeta_(std::move(carpeta)),
      programa_(std::move(programa)),
      identidad_(std::move(identidad)),
      esquema_(esquema.empty() ? SchemaBuilder::CarpetaPorDefecto() : std::move(esquema)) {}

PlantillasEsquema PlantillasEsquema::DelPrograma() {
  const fs::path programa = fs::read_symlink("/proc/self/exe");
  // stat of the link follows it to the file this process runs, even when a
  // new build has replaced the file at that path meanwhile.
  struct stat st {};
  if (::stat("/proc/self/exe", &st) != 0)
    throw std::runtime_error(std::string("no se pudo leer el programa: ") + std::strerror(errno));
  const std::string identidad = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
                                std::to_string(st.st_size) + ":" +
                                std::to_string(st.st_mtim.tv_sec) + "." +
                                std::to_string(st.st_mtim.tv_nsec);
  return PlantillasEsquema(programa.parent_path() / "plantillas", programa.filename().string(),
                           identidad);
}

std::string PlantillasEsquema::Ruta(bool demo) const {
  const SchemaBuilder esquema(esquema_);
  Huella h;
  h.Agrega(identidad_);
  h.Agrega(demo ? "demo" : "vacia");
  h.Agrega(Contenido(fs::path(esquema_) / "VERSION"));
  const fs::path raiz(esquema_);
  for (const std::string& a : esquema.Archivos(demo)) {
    h.Agrega(fs::path(a).lexically_relative(raiz).generic_string());
    h.Agrega(Contenido(a));
  }
  return (carpeta_ / (programa_ + (demo ? "-demo-" : "-vacia-") + h.Texto() + ".db")).string();
}

std::string PlantillasEsquema::Archivo(bool demo) {
  const fs::path destino = Ruta(demo);
  if (Existe(destino)) return destino.string();

  std::error_code ec;
  fs::create_directories(carpeta_, ec);
  if (ec)
    throw std::runtime_error("no se pudo crear la carpeta de plantillas " + carpeta_.string() +
                             ": " + ec.message());
  const Cerrojo cerrojo(carpeta_ / (programa_ + ".cerrojo"));
  if (Existe(destino)) return destino.string();  // another process built it meanwhile

  // Under the lock no other process of this program builds: a temporary
  // file left here is a dead builder's.
  const fs::path temporal =
      carpeta_ / ("." + destino.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  BorraBase(temporal);
  std::string error;
  if (!SchemaBuilder(esquema_).Crear(temporal.string(), demo, error)) {
    BorraBase(temporal);
    throw std::runtime_error("no se pudo construir la base de prueba: " + error);
  }
  // Only the database itself is published: its journals are gone once the
  // builder closed it, and the writers' turnstile belongs to each copy.
  for (const char* sufijo : {"-wal", "-shm", "-journal", "-turno"})
    fs::remove(temporal.string() + sufijo, ec);
  bool ok = false;
  if (const int fd = ::open(temporal.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    ok = ::fsync(fd) == 0;
    ::close(fd);
  }
  // link() never replaces: a file at `destino` stays the one first published.
  ok = ok && (::link(temporal.c_str(), destino.c_str()) == 0 || errno == EEXIST);
  const int e = errno;
  BorraBase(temporal);
  if (!ok)
    throw std::runtime_error("no se pudo dejar la plantilla " + destino.string() + ": " +
                             std::strerror(e));
  ++construidas_;
  BorraViejas(destino.filename().string(), demo);
  return destino.string();
}

void PlantillasEsquema::BorraViejas(const std::string& vigente, bool demo) const {
  const std::string prefijo = programa_ + (demo ? "-demo-" : "-vacia-");
  const std::string temporal = "." + prefijo;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(carpeta_, ec)) {
    const std::string nombre = e.path().filename().string();
    if (nombre == vigente) continue;
    if (nombre.rfind(prefijo, 0) == 0 || nombre.rfind(temporal, 0) == 0) fs::remove(e.path(), ec);
  }
}
