// Settings files: parsing that never fails, editing that keeps every other
// line, and an atomic write that keeps permissions.
#include "platform/archivo_ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/encoding.h"
#include "platform/rutas.h"
#include "platform/texto_comun.h"

namespace {

std::string_view Recorta(std::string_view t) { return RecortaVista(t, kEspaciosYTabs); }

bool TieneCorteONulo(std::string_view t) {
  return t.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool EsBlanca(std::string_view t) { return Recorta(t).empty(); }

bool NecesitaComillas(std::string_view v) {
  if (v.empty()) return false;
  auto blanco = [](char c) { return c == ' ' || c == '\t'; };
  if (blanco(v.front()) || blanco(v.back())) return true;
  return v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\'');
}

bool CarpetaEscribible(const std::string& ruta) {
  struct stat st;
  return stat(ruta.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0222) != 0 &&
         access(ruta.c_str(), W_OK | X_OK) == 0;
}

bool EscribeTodo(int fd, std::string_view datos) {
  while (!datos.empty()) {
    ssize_t n = write(fd, datos.data(), datos.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    datos.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

mode_t UmaskActual() {
  mode_t m = umask(022);
  umask(m);
  return m;
}

}  // namespace

ArchivoIni::Linea ArchivoIni::Analiza(std::string texto) {
  Linea l;
  std::string_view t = Recorta(texto);
  if (!t.empty() && t.front() == '[') {
    size_t fin = t.find(']');
    l.tipo = Tipo::Seccion;
    l.nombre = std::string(Recorta(t.substr(1, fin == std::string_view::npos ? fin : fin - 1)));
  } else if (!t.empty() && t.front() != ';') {
    size_t igual = t.find('=');
    if (igual != std::string_view::npos) {
      std::string_view clave = Recorta(t.substr(0, igual));
      if (!clave.empty()) {
        l.tipo = Tipo::Clave;
        l.nombre = std::string(clave);
      }
    }
  }
  l.texto = std::move(texto);
  return l;
}

std::string ArchivoIni::ValorDe(const Linea& l) {
  std::string_view t = l.texto;
  std::string_view v = Recorta(t.substr(t.find('=') + 1));
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\'')) {
    v.remove_prefix(1);
    v.remove_suffix(1);
  }
  return std::string(v);
}

ArchivoIni ArchivoIni::DesdeTexto(std::string_view bytes) {
  ArchivoIni ini;
  std::string texto;
  auto u = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  if (bytes.size() >= 2 && u(0) == 0xFF && u(1) == 0xFE) {
    texto = Utf16AUtf8(bytes.substr(2), false);
  } else if (bytes.size() >= 2 && u(0) == 0xFE && u(1) == 0xFF) {
    texto = Utf16AUtf8(bytes.substr(2), true);
  } else {
    if (bytes.size() >= 3 && u(0) == 0xEF && u(1) == 0xBB && u(2) == 0xBF) bytes.remove_prefix(3);
    texto = Utf8Reparado(bytes);
  }
  // Marks repeated at the start (or one inside UTF-16) would come back on
  // the next read as a mark: drop them all.
  while (texto.rfind("\xEF\xBB\xBF", 0) == 0) texto.erase(0, 3);
  size_t primerLf = texto.find('\n');
  if (primerLf != std::string::npos && primerLf > 0 && texto[primerLf - 1] == '\r')
    ini.fin_ = "\r\n";
  size_t i = 0;
  while (i < texto.size()) {
    size_t fin = texto.find_first_of("\r\n", i);
    if (fin == std::string::npos) fin = texto.size();
    ini.lineas_.push_back(Analiza(texto.substr(i, fin - i)));
    i = fin;
    if (i < texto.size() && texto[i] == '\r') ++i;
    if (i < texto.size() && texto[i] == '\n' && (i == fin || texto[i - 1] == '\r')) ++i;
  }
  return ini;
}

std::string ArchivoIni::Texto() const {
  std::string r;
  for (const Linea& l : lineas_) {
    r += l.texto;
    r += fin_;
  }
  return r;
}

std::optional<std::string> ArchivoIni::Lee(std::string_view seccion, std::string_view clave) const {
  seccion = Recorta(seccion);
  clave = Recorta(clave);
  bool dentro = false;
  for (const Linea& l : lineas_) {
    if (l.tipo == Tipo::Seccion) {
      dentro = IgualesSinCaso(l.nombre, seccion);
    } else if (dentro && l.tipo == Tipo::Clave && IgualesSinCaso(l.nombre, clave)) {
      return ValorDe(l);
    }
  }
  return std::nullopt;
}

bool ArchivoIni::Fija(std::string_view seccion, std::string_view clave, std::string_view valor) {
  seccion = Recorta(seccion);
  clave = Recorta(clave);
  if (seccion.empty() || clave.empty()) return false;
  if (TieneCorteONulo(seccion) || seccion.find(']') != std::string_view::npos) return false;
  if (TieneCorteONulo(clave) || clave.find('=') != std::string_view::npos || clave.front() == '[' ||
      clave.front() == ';')
    return false;
  if (TieneCorteONulo(valor)) return false;
  if (!EsUtf8Valido(seccion) || !EsUtf8Valido(clave) || !EsUtf8Valido(valor)) return false;

  std::string escrito =
      NecesitaComillas(valor) ? "\"" + std::string(valor) + "\"" : std::string(valor);
  bool dentro = false;
  size_t insertar = std::string::npos;  // after the last meaningful line of the first block
  bool primerBloque = true;
  for (size_t i = 0; i < lineas_.size(); ++i) {
    Linea& l = lineas_[i];
    if (l.tipo == Tipo::Seccion) {
      if (dentro) primerBloque = false;
      dentro = IgualesSinCaso(l.nombre, seccion);
      if (dentro && insertar == std::string::npos) insertar = i + 1;
    } else if (dentro && l.tipo == Tipo::Clave && IgualesSinCaso(l.nombre, clave)) {
      l = Analiza(l.nombre + "=" + escrito);
      return true;
    } else if (dentro && primerBloque && !EsBlanca(l.texto)) {
      insertar = i + 1;
    }
  }
  Linea nueva = Analiza(std::string(clave) + "=" + escrito);
  if (insertar != std::string::npos) {
    lineas_.insert(lineas_.begin() + static_cast<std::ptrdiff_t>(insertar), std::move(nueva));
    return true;
  }
  if (!lineas_.empty() && !EsBlanca(lineas_.back().texto)) lineas_.push_back(Analiza(""));
  lineas_.push_back(Analiza("[" + std::string(seccion) + "]"));
  lineas_.push_back(std::move(nueva));
  return true;
}

std::vector<std::string> ArchivoIni::Secciones() const {
  std::vector<std::string> r;
  for (const Linea& l : lineas_) {
    if (l.tipo != Tipo::Seccion) continue;
    bool visto = false;
    for (const std::string& s : r) visto = visto || IgualesSinCaso(s, l.nombre);
    if (!visto) r.push_back(l.nombre);
  }
  return r;
}

std::vector<std::string> ArchivoIni::Claves(std::string_view seccion) const {
  seccion = Recorta(seccion);
  std::vector<std::string> r;
  bool dentro = false;
  for (const Linea& l : lineas_) {
    if (l.tipo == Tipo::Seccion) {
      dentro = IgualesSinCaso(l.nombre, seccion);
    } else if (dentro && l.tipo == Tipo::Clave) {
      bool visto = false;
      for (const std::string& s : r) visto = visto || IgualesSinCaso(s, l.nombre);
      if (!visto) r.push_back(l.nombre);
    }
  }
  return r;
}

ArchivoIni::Estado ArchivoIni::Carga(const std::string& ruta, ArchivoIni& destino) {
  destino = ArchivoIni();
  int fd = open(ruta.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? Estado::Ausente : Estado::Error;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<size_t>(st.st_size) > kTamanoMaximo) {
    close(fd);
    return Estado::Error;
  }
  std::string datos;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || datos.size() + static_cast<size_t>(n) > kTamanoMaximo) {
      close(fd);
      return Estado::Error;
    }
    if (n == 0) break;
    datos.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  destino = DesdeTexto(datos);
  return Estado::Leido;
}

bool ArchivoIni::Guarda(const std::string& ruta, bool confidencial) const {
  std::string destino = NormalizaRuta(ruta);
  if (destino.empty()) return false;
  struct stat st;
  if (lstat(destino.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (!realpath(destino.c_str(), real)) return false;  // a dangling link: refuse
    destino = real;
  }
  std::string carpeta = CarpetaDe(destino);
  if (carpeta.empty()) carpeta = ".";
  if (!CarpetaEscribible(carpeta)) return false;

  mode_t modo;
  bool existe = stat(destino.c_str(), &st) == 0;
  if (existe) {
    if (!S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & 0222) == 0 || access(destino.c_str(), W_OK) != 0) return false;
    modo = st.st_mode & 07777;
  } else {
    modo = 0666 & ~UmaskActual();
  }
  if (confidencial) modo = (modo & ~static_cast<mode_t>(077)) | 0600;

  std::string temporal = UneRuta(carpeta, "." + NombreDe(destino) + ".XXXXXX");
  int fd = mkostemp(temporal.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = EscribeTodo(fd, Texto()) && fchmod(fd, modo) == 0;
  if (ok && existe && (st.st_uid != geteuid() || st.st_gid != getegid())) {
    if (fchown(fd, st.st_uid, st.st_gid) != 0) {
      // Not the owner and not allowed to give it away: the file stays ours.
    }
  }
  ok = ok && fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  ok = ok && rename(temporal.c_str(), destino.c_str()) == 0;
  if (!ok) {
    unlink(temporal.c_str());
    return false;
  }
  int dfd = open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    fsync(dfd);
    close(dfd);
  }
  return true;
}
