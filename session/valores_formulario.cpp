// The form values file: a form's control values and position kept in the
// temporary folder between runs; see mod_global_formularios.h. The file
// belongs to the computer's account, not to the signed-in operator.
//
// The temporary folder may be shared by every account of the computer
// (/tmp), so the file is opened without following links and used only when
// it is a regular file of this account; it is created readable by its owner
// only, since text boxes may hold customers' data.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/cls_sistema.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/formulario.h"
#include "platform/forms/ui_host.h"
#include "session/mod_global.h"
#include "session/mod_global_formularios.h"
#include "session/texto_sesion_p.h"

using texto_sesion::Recorta;

namespace {

// The kinds of controls the file keeps.
bool EsDelArchivo(const Control& c) {
  switch (c.Tipo()) {
    case TipoControl::TextBox:
    case TipoControl::CheckBox:
    case TipoControl::OptionButton:
    case TipoControl::ComboBox:
      return true;
    default:
      return false;
  }
}

// A Windows-1252 text fitted to `largo` bytes: cut, or padded with blanks.
std::string Ajusta(std::string_view utf8, size_t largo) {
  std::string t = Utf8ACp1252(utf8);
  t.resize(largo, ' ');
  return t;
}

std::string SinBlancosAlFinal(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The name a control is saved under: its name, and for an element of a
// control array the name cut to 25 characters and trimmed followed by its
// index, the whole cut to 25 again when written.
std::string NombreGuardado(const Control& c) {
  if (!c.EsElementoDeArreglo()) return c.Name();
  return Recorta(Utf8Izquierda(c.Name(), ModGlobalFormularios::kLargoNombre)) +
         std::to_string(c.Index());
}

// The name the restore looks for: the same without the first cut.
std::string NombreBuscado(const Control& c) {
  return c.EsElementoDeArreglo() ? c.Name() + std::to_string(c.Index()) : c.Name();
}

std::string ValorDe(const Control& c) {
  switch (c.Tipo()) {
    case TipoControl::TextBox:
      return c.Text();
    case TipoControl::CheckBox:
      return std::to_string(c.Value());
    case TipoControl::OptionButton:
      return c.Value() != 0 ? "Verdadero" : "Falso";
    default:
      return std::to_string(c.ListIndex());
  }
}

// Opens the file of the form for reading and writing, creating it (owner
// only) when missing; -1 when it cannot be opened or is not a regular file
// of this account.
int AbreArchivo(const std::string& ruta) {
  const int fd = ::open(ruta.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    return -1;
  }
  return fd;
}

class Archivo {
 public:
  explicit Archivo(int fd) : fd_(fd) {}
  ~Archivo() {
    if (fd_ >= 0) ::close(fd_);
  }
  Archivo(const Archivo&) = delete;
  Archivo& operator=(const Archivo&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool EscribeTodo(int fd, const std::string& datos) {
  size_t hecho = 0;
  while (hecho < datos.size()) {
    const ssize_t n = ::write(fd, datos.data() + hecho, datos.size() - hecho);
    if (n <= 0) return false;
    hecho += static_cast<size_t>(n);
  }
  return true;
}

struct Registro {
  std::string nombre;  // UTF-8, trailing blanks removed
  std::string valor;   // UTF-8, as stored (blank-padded)
};

std::vector<Registro> LeeRegistros(int fd) {
  std::string datos;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    datos.append(buf, static_cast<size_t>(n));
  }
  std::vector<Registro> out;
  const size_t largo = ModGlobalFormularios::kLargoRegistro;
  for (size_t i = 0; i + largo <= datos.size(); i += largo) {
    out.push_back(
        {SinBlancosAlFinal(Cp1252AUtf8(datos.substr(i, ModGlobalFormularios::kLargoNombre))),
         Cp1252AUtf8(datos.substr(i + ModGlobalFormularios::kLargoNombre,
                                  ModGlobalFormularios::kLargoValor))});
  }
  return out;
}

// The stored value of the first record named `nombre` (trimmed, any case).
const Registro* Busca(const std::vector<Registro>& registros, std::string_view nombre) {
  const std::string buscado = Recorta(nombre);
  for (const Registro& r : registros)
    if (IgualesSinCaso(Recorta(r.nombre), buscado)) return &r;
  return nullptr;
}

void Restaura(Control& c, const std::string& valor) {
  switch (c.Tipo()) {
    case TipoControl::TextBox:
      c.SetText(Recorta(valor));
      break;
    case TipoControl::CheckBox:
      c.SetValue(texto_sesion::EnteroLargo(valor));
      break;
    case TipoControl::OptionButton:
      c.SetValue(ModGlobal::TextoABooleano(Recorta(valor), true) ? 1 : 0);
      break;
    default:
      c.SetListIndex(texto_sesion::EnteroLargo(valor));
      break;
  }
}

}  // namespace

std::string ModGlobalFormularios::ArchivoValoresFormulario(const Formulario& form,
                                                           std::string_view sufijo) {
  return gUtil().AgregaBarra(gEquipo().CarpetaTemporal()) + form.Name() + std::string(sufijo) +
         ".PRM";
}

void ModGlobalFormularios::GuardaValoresFormulario(Formulario& form, std::string_view sufijo) {
  try {
    std::string datos;
    auto agrega = [&](std::string_view nombre, std::string_view valor) {
      datos += Ajusta(nombre, kLargoNombre) + Ajusta(valor, kLargoValor) + "\r\n";
    };
    for (Control* c : form.Controles())
      if (EsDelArchivo(*c)) agrega(NombreGuardado(*c), ValorDe(*c));
    if (sufijo.empty()) {
      agrega("Top", std::to_string(form.Top()));
      agrega("Left", std::to_string(form.Left()));
      agrega("Width", std::to_string(form.Width()));
      agrega("Height", std::to_string(form.Height()));
    }
    Archivo archivo(AbreArchivo(ArchivoValoresFormulario(form, sufijo)));
    if (archivo.fd() < 0) return;
    if (::ftruncate(archivo.fd(), 0) != 0) return;
    EscribeTodo(archivo.fd(), datos);
  } catch (const ErrorEjecucion&) {
    // Nothing is reported: the form is simply not remembered.
  }
}

void ModGlobalFormularios::RestauraValoresFormulario(Formulario& form, std::string_view sufijo,
                                                     std::string_view soloControl) {
  ProcedimientoVacio(form, sufijo);
  Archivo archivo(AbreArchivo(ArchivoValoresFormulario(form, sufijo)));
  if (archivo.fd() < 0) return;
  const std::vector<Registro> registros = LeeRegistros(archivo.fd());
  try {
    for (Control* c : form.Controles()) {
      if (!EsDelArchivo(*c)) continue;
      const std::string nombre = NombreBuscado(*c);
      const Registro* r = Busca(registros, nombre);
      if (r && (soloControl.empty() || IgualesSinCaso(soloControl, nombre))) Restaura(*c, r->valor);
    }
    if (!sufijo.empty()) return;
    UbicaFormulario(
        form,
        [&](const char* clave) -> std::optional<int> {
          const Registro* r = Busca(registros, clave);
          if (!r) return std::nullopt;
          return texto_sesion::EnteroLargo(r->valor);
        },
        form.BorderStyle() != 3, true);
  } catch (const ErrorEjecucion&) {
    // The first control that refuses its value ends the restore.
  }
}
