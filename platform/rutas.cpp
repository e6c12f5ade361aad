// Paths and the program folder on POSIX.
#include "platform/rutas.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/encoding.h"

namespace {

bool EsCarpeta(const std::string& ruta) {
  struct stat st;
  return stat(ruta.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Existe(const std::string& ruta) {
  struct stat st;
  return lstat(ruta.c_str(), &st) == 0;
}

// A folder we may write into: the access check plus a write bit, so that a
// folder made read-only counts as such even for the superuser.
bool CarpetaEscribible(const std::string& ruta) {
  struct stat st;
  return stat(ruta.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0222) != 0 &&
         access(ruta.c_str(), W_OK | X_OK) == 0;
}

// mkdir -p; true when the folder exists afterwards.
bool CreaCarpetas(const std::string& ruta) {
  if (ruta.empty() || EsCarpeta(ruta)) return !ruta.empty();
  std::string padre = CarpetaDe(ruta);
  if (!padre.empty() && padre != ruta) CreaCarpetas(padre);
  return mkdir(ruta.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

std::string NormalizaRuta(std::string_view ruta) {
  std::string r(ruta);
  for (char& c : r)
    if (c == '\\') c = '/';
  return r;
}

std::string UneRuta(std::string_view carpeta, std::string_view nombre) {
  std::string c = NormalizaRuta(carpeta);
  std::string n = NormalizaRuta(nombre);
  if (c.empty()) return n;
  while (!n.empty() && n.front() == '/') n.erase(0, 1);
  while (c.size() > 1 && c.back() == '/') c.pop_back();
  if (c.back() != '/') c += '/';
  return c + n;
}

std::string CarpetaDe(std::string_view ruta) {
  std::string r = NormalizaRuta(ruta);
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  size_t p = r.rfind('/');
  if (p == std::string::npos) return {};
  if (p == 0) return "/";
  return r.substr(0, p);
}

std::string NombreDe(std::string_view ruta) {
  std::string r = NormalizaRuta(ruta);
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  size_t p = r.rfind('/');
  return p == std::string::npos ? r : r.substr(p + 1);
}

std::string RutaEjecutable() {
  // Read once: the data layer asks for the program's name on every statement.
  static const std::string ruta = [] {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    return n <= 0 ? std::string() : std::string(buf.data(), static_cast<size_t>(n));
  }();
  return ruta;
}

std::string NombrePrograma() {
  std::string n = NombreDe(RutaEjecutable());
  size_t p = n.rfind('.');
  if (p != std::string::npos && p > 0) n.erase(p);
  return n.empty() ? "pdv" : n;
}

std::string CarpetaPrograma() { return CarpetaProgramaPara(CarpetaDe(RutaEjecutable())); }

std::string CarpetaProgramaPara(std::string_view carpetaEjecutable) {
  const char* home = std::getenv("PDV_HOME");
  if (home && *home) {
    std::string r = NormalizaRuta(home);
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    CreaCarpetas(r);
    return r;
  }
  std::string exe = NormalizaRuta(carpetaEjecutable);
  if (!exe.empty() && CarpetaEscribible(exe)) return exe;
  std::string datos;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') {
    datos = xdg;
  } else {
    const char* h = std::getenv("HOME");
    datos = std::string(h && *h ? h : "/tmp") + "/.local/share";
  }
  std::string r = UneRuta(datos, NombrePrograma());
  CreaCarpetas(r);
  return r;
}

std::string BuscaSinCaso(std::string_view ruta) {
  std::string r = NormalizaRuta(ruta);
  if (r.empty() || Existe(r)) return r;
  // Walk the parts; for each one that does not exist as written, look for an
  // entry of the folder that differs only in case.
  std::string actual = r.front() == '/' ? "/" : "";
  size_t i = r.front() == '/' ? 1 : 0;
  while (i <= r.size()) {
    const size_t inicio = i;
    size_t fin = r.find('/', i);
    if (fin == std::string::npos) fin = r.size();
    std::string parte = r.substr(i, fin - i);
    i = fin + 1;
    if (parte.empty()) continue;
    std::string candidata = actual.empty() ? parte : UneRuta(actual, parte);
    if (!Existe(candidata)) {
      std::string carpeta = actual.empty() ? "." : actual;
      DIR* d = opendir(carpeta.c_str());
      if (!d) return r;
      std::string hallada;
      while (dirent* e = readdir(d)) {
        if (IgualesSinCaso(e->d_name, parte)) {
          hallada = e->d_name;
          break;
        }
      }
      closedir(d);
      // Nothing matches: this part and the rest stay as written, under the
      // folders found so far, so a new file goes into the existing folder.
      if (hallada.empty()) return actual.empty() ? r : UneRuta(actual, r.substr(inicio));
      candidata = actual.empty() ? hallada : UneRuta(actual, hallada);
    }
    actual = candidata;
  }
  return actual;
}

std::string RutaEnCarpetaPrograma(std::string_view nombre) {
  std::string n = NormalizaRuta(nombre);
  if (n.empty()) return n;
  if (n.front() != '/') n = UneRuta(CarpetaPrograma(), n);
  return BuscaSinCaso(n);
}

unsigned ModoArchivoPrivado(std::string_view ruta) {
  std::string carpeta = CarpetaDe(ruta);
  if (carpeta.empty()) carpeta = ".";
  struct stat st {};
  if (::stat(carpeta.c_str(), &st) == 0 && (st.st_mode & S_ISGID)) return 0660;
  return 0600;
}

bool EscribeArchivoPrivado(const std::string& ruta, std::string_view contenido) {
  const mode_t modo = static_cast<mode_t>(ModoArchivoPrivado(ruta));
  const int fd = ::open(ruta.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, modo);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, modo) == 0;
  while (ok && !contenido.empty()) {
    const ssize_t n = ::write(fd, contenido.data(), contenido.size());
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) contenido.remove_prefix(static_cast<size_t>(n));
  }
  return ::close(fd) == 0 && ok;
}
