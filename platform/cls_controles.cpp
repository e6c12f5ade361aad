// The maker's control helpers over the form runtime.
#include "platform/cls_controles.h"

#include <algorithm>

#include "platform/encoding.h"
#include "platform/forms/texto_p.h"
#include "platform/regional.h"

namespace {

// Strips spaces only, not tabs. The result is a view into the caller's text, so it must not
// outlive that text.
std::string_view SinBlancos(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

bool EsDigito(int c) { return c >= '0' && c <= '9'; }

}  // namespace

// The search goes by the array's name within its form; the number returned is the element's own
// Index, not its position among the elements.
int ClsControles::IndiceDataField(std::string_view campo, const ArregloControles& controles) const {
  const Control* c = controles.Form().PorDataField(controles.Name(), SinBlancos(campo));
  return c ? c->Index() : -1;
}

void ClsControles::IndiceDataField(std::string_view campo, const ArregloControles& controles,
                                   int& indice) const {
  indice = IndiceDataField(campo, controles);
}

bool ClsControles::EsTeclaConfirma(int keyCode) const {
  switch (keyCode) {
    case tecla::Enter:
    case tecla::Tab:
    case tecla::Escape:
    case tecla::Up:
    case tecla::Down:
      return true;
    default:
      return false;
  }
}

void ClsControles::PasaFoco(int keyCode) const {
  // With no active form the key is simply ignored.
  if (Formulario* f = FormularioActivo()) PasaFoco(keyCode, *f);
}

void ClsControles::PasaFoco(int keyCode, Formulario& form) const {
  switch (keyCode) {
    case tecla::Up:
      form.MueveFoco(false);
      break;
    case tecla::Enter:
    case tecla::Tab:
    case tecla::Down:
      form.MueveFoco(true);
      break;
    // Escape ends here too: it confirms, yet moves no focus.
    default:
      break;
  }
}

std::string ClsControles::SeparadorDecimal() const {
  return std::string(1, Regional::SeparadorDecimal());
}

// Finds the kind of content, then the text left once the selection is gone, and judges the
// character against that text. A return keeps keyAscii as it stands or as just converted; a break
// falls to the last line, which rejects it with 0.
void ClsControles::FiltraTecla(Control& control, int& keyAscii) const {
  if (keyAscii < 32) return;  // Backspace, Enter and the other control keys pass
  Control::Contenido contenido = control.TipoContenido();
  if (contenido == Control::Contenido::Libre) contenido = ContenidoCampo(control.DataField());
  if (contenido == Control::Contenido::Libre) return;

  // The text as it will be around the typed character (the selection goes).
  const std::string& texto = control.Text();
  const int inicio = control.SelStart();
  // With "12,5" and "2," selected this is "15": the selected separator no longer counts, so a new
  // one may be typed.
  const std::string resto =
      texto_p::Subcadena(texto, 0, inicio) +
      texto_p::Subcadena(texto, inicio + control.SelLength(), texto_p::Caracteres(texto));
  // A minus needs the caret at the start and no other minus left: with "-5" wholly selected a new
  // one is accepted, with the caret just before "-5" it is not.
  const bool alPrincipio = inicio == 0 && resto.find('-') == std::string::npos;
  const char separador = Regional::SeparadorDecimal();

  if (EsDigito(keyAscii)) return;
  switch (contenido) {
    case Control::Contenido::Numero:
      if (keyAscii == '-' && alPrincipio) return;
      if (keyAscii == '.' || keyAscii == ',') {
        // Where the regional separator is a comma, "." typed after "3" becomes ",", while in "3,1"
        // it becomes 0 and is dropped.
        keyAscii = resto.find(separador) == std::string::npos ? separador : 0;
        return;
      }
      break;
    case Control::Contenido::Entero:
      if (keyAscii == '-' && alPrincipio) return;
      break;
    case Control::Contenido::Fecha:
      if (keyAscii == '/' || keyAscii == '-' || keyAscii == '.') {
        keyAscii = '/';
        return;
      }
      break;
    case Control::Contenido::Libre:
      return;
  }
  keyAscii = 0;
}

void ClsControles::SeleccionaTexto(Control& control, bool seleccionar) const {
  control.SetSelStart(0);
  if (seleccionar) control.SetSelLength(texto_p::Caracteres(control.Text()));
}

void ClsControles::CargaControles(const ArregloControles& controles,
                                  const LectorCampos& lector) const {
  for (Control* c : controles.Elementos()) {
    if (SinBlancos(c->DataField()).empty()) continue;
    std::optional<Variant> valor = lector(std::string(SinBlancos(c->DataField())));
    // An absent column is skipped, unlike a Null in a present one, which goes on to the control.
    if (!valor) continue;
    if (c->Tipo() == TipoControl::CheckBox) {
      c->SetValue(!valor->IsNull() && valor->ComoBooleano() ? 1 : 0);
    } else {
      c->SetText(valor->ComoTexto());
    }
  }
}

void ClsControles::InicializaControles(Formulario& form) const {
  for (Control* c : form.Controles()) {
    switch (c->Tipo()) {
      case TipoControl::TextBox:
        c->SetText({});
        break;
      case TipoControl::ComboBox:
        c->SetListIndex(-1);
        // A combo can hold typed text that is not in its list, so clearing the selection alone is
        // not enough.
        c->SetText({});
        break;
      case TipoControl::ListBox:
        c->SetListIndex(-1);
        break;
      case TipoControl::CheckBox:
        c->SetValue(0);
        break;
      default:
        break;
    }
  }
}

void ClsControles::EnlazaControl(const ArregloControles& controles, const std::string& tabla,
                                 const std::string& conexion) const {
  (void)conexion;  // the binding needs only the table; the text may hold a password
  for (Control* c : controles.Elementos()) {
    c->SetTablaEnlazada(tabla);
    // The table is already remembered at this point, even when no provider is installed or the
    // control has no DataField.
    if (!proveedor_ || SinBlancos(c->DataField()).empty()) continue;
    if (std::optional<InfoCampo> info =
            proveedor_(tabla, std::string(SinBlancos(c->DataField())))) {
      c->SetTipoContenido(info->contenido);
      // A length of 20 limits the box to 20 characters; 0 leaves MaxLength as it was.
      if (c->Tipo() == TipoControl::TextBox && info->largo > 0) c->SetMaxLength(info->largo);
    }
  }
}

void ClsControles::AplicaEstiloFormulario(Formulario& form, bool opcion) const {
  for (Control* c : form.Controles()) {
    switch (c->Tipo()) {
      case TipoControl::TextBox:
        // Locked is read at this moment, so lock the boxes before applying the style.
        c->SetBackColor(c->Locked() ? color::FondoBoton : color::Blanco);
        c->SetForeColor(color::Negro);
        break;
      case TipoControl::ComboBox:
      case TipoControl::ListBox:
        c->SetBackColor(color::Blanco);
        c->SetForeColor(color::Negro);
        break;
      case TipoControl::Label:
      case TipoControl::Frame:
      case TipoControl::CheckBox:
      case TipoControl::OptionButton:
        if (opcion) c->SetBackColor(form.BackColor());
        break;
      default:
        break;
    }
  }
}

// Redefining a name, whatever its case, replaces its entry, so each name has one kind. The name is
// stored as given, while the lookup trims only the name it is asked for, so record it without
// blanks around.
void ClsControles::DefineContenidoCampo(const std::string& campo, Control::Contenido contenido) {
  for (auto& [nombre, tipo] : contenidos_) {
    if (IgualesSinCaso(nombre, campo)) {
      tipo = contenido;
      return;
    }
  }
  contenidos_.emplace_back(campo, contenido);
}

Control::Contenido ClsControles::ContenidoCampo(const std::string& campo) const {
  for (const auto& [nombre, tipo] : contenidos_) {
    if (IgualesSinCaso(nombre, SinBlancos(campo))) return tipo;
  }
  return Control::Contenido::Libre;
}

// Built on the first call. The recorded kinds and the column provider live in this one object, so
// setting them here affects every form that uses it.
ClsControles& gControles() {
  static ClsControles instancia;
  return instancia;
}

bool EsArregloControlesDe(const Control& control) {
  return gControles().EsArregloControles(control);
}

void AplicaEstiloFormularioDe(Formulario& form, bool opcion) {
  gControles().AplicaEstiloFormulario(form, opcion);
}
