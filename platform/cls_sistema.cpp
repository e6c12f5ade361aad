// Computer services on POSIX.
#include "platform/cls_sistema.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/lanzador_procesos.h"
#include "platform/rutas.h"

// Answers questions about the computer and its user, starts files or addresses, and pauses. When
// the system gives no answer, the queries end in an empty text, or /tmp/ for the folder, rather
// than an error. Launching goes through a replaceable LanzadorProcesos, the system's own unless
// FijaLanzador set another.
std::string ClsSistema::NombrePC() const {
  char buf[256] = {};
  // A name cut to fit may come without its closing zero; the byte held back provides it.
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  std::string n(buf);
  size_t punto = n.find('.');
  // "pc1.local" becomes "pc1"; a dot in first place cuts nothing.
  if (punto != std::string::npos && punto > 0) n.erase(punto);
  return n;
}

std::string ClsSistema::NombreUsuario() const {
  long largo = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf may answer -1 when it has no fixed limit; 16384 bytes are used then.
  std::string buf(largo > 0 ? static_cast<size_t>(largo) : 16384, '\0');
  passwd pw;
  passwd* r = nullptr;
  // A user with no entry gives 0 with a null r, so both are tested.
  if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &r) == 0 && r && r->pw_name)
    return r->pw_name;
  for (const char* var : {"USER", "LOGNAME"}) {
    const char* v = std::getenv(var);
    if (v && *v) return v;
  }
  return {};
}

std::string ClsSistema::CarpetaTemporal() const {
  const char* t = std::getenv("TMPDIR");
  if (t && *t) {
    struct stat st;
    if (stat(t, &st) == 0 && S_ISDIR(st.st_mode)) {
      std::string r = NormalizaRuta(t);
      if (r.back() != '/') r += '/';
      return r;
    }
  }
  return "/tmp/";
}

bool ClsSistema::EjecutaArchivo(long ventana, std::string_view verbo, std::string_view archivo,
                                const std::vector<std::string>& parametros,
                                std::string_view carpeta, int modo) {
  std::string a(archivo);
  while (!a.empty() && (a.front() == ' ' || a.front() == '\t')) a.erase(0, 1);
  while (!a.empty() && (a.back() == ' ' || a.back() == '\t')) a.pop_back();
  if (a.empty()) return false;
  bool direccion =
      a.find("://") != std::string::npos || a.rfind("mailto:", 0) == 0 || a.rfind("www.", 0) == 0;
  if (!direccion) {
    a = NormalizaRuta(a);
    if (a.front() == '-') a = "./" + a;  // never read as an option
  }
  LanzadorProcesos& l = lanzador_ ? *lanzador_ : LanzadorDelSistema();
  std::string enCarpeta = NormalizaRuta(carpeta);
  // With parameters the file itself is run as the program; without them, or for an address,
  // xdg-open picks the application.
  if (!parametros.empty() && !direccion) return l.Lanza(a, parametros, enCarpeta);
  return l.Lanza("xdg-open", {a}, enCarpeta);
}

// Blocks the calling thread and runs no events meanwhile; zero or a negative time returns at once.
void ClsSistema::Espera(int milisegundos) const {
  if (milisegundos > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milisegundos));
}

// Returns the previous launcher so that the caller can put it back; nullptr restores the system
// one. The launcher is not owned here, so it must outlive its use.
LanzadorProcesos* ClsSistema::FijaLanzador(LanzadorProcesos* lanzador) {
  LanzadorProcesos* anterior = lanzador_;
  lanzador_ = lanzador;
  return anterior;
}

ClsSistema& gEquipo() {
  static ClsSistema instancia;
  return instancia;
}
