// The form model: controls, life, focus, operator input and timers.
#include "platform/forms/formulario.h"

#include <algorithm>
#include <stdexcept>

#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/arbol_vista.h"
#include "platform/forms/grilla.h"
#include "platform/forms/lista_vista.h"
#include "platform/forms/texto_p.h"
#include "platform/forms/ui_host.h"

namespace {

// A function-local static is built on first use, so a form can register itself whatever the order
// in which other globals are initialised. The list holds plain pointers and owns nothing: Carga
// adds a form, while Descarga and the destructor take it out.
std::vector<Formulario*>& Cargados() {
  static std::vector<Formulario*> formularios;
  return formularios;
}

Formulario*& Activo() {
  static Formulario* activo = nullptr;
  return activo;
}

}  // namespace

// Returns 0 when the key gives no character, and PulsaTecla then skips KeyPress. Ctrl or Alt gives
// 0 for each key, as does Shift with a digit of the main row.
int CaracterDeTecla(int keyCode, int shift) {
  bool mayus = (shift & tecla::ShiftMask) != 0;
  if (shift & (tecla::CtrlMask | tecla::AltMask)) return 0;
  // Letter key codes equal the upper-case characters: 65 gives 'A' with Shift, and 65 - 65 + 97 =
  // 97, 'a', without it.
  if (keyCode >= 'A' && keyCode <= 'Z') return mayus ? keyCode : keyCode - 'A' + 'a';
  if (keyCode >= '0' && keyCode <= '9') return mayus ? 0 : keyCode;
  // Code 101 gives '0' + 5, that is '5'. Shift makes no difference here, unlike on the main row.
  if (keyCode >= 96 && keyCode <= 105) return '0' + keyCode - 96;  // numeric keypad
  switch (keyCode) {
    case tecla::Back:
      return 8;
    case tecla::Enter:
      return 13;
    case tecla::Escape:
      return 27;
    case tecla::Space:
      return ' ';
    case tecla::Punto:
    case tecla::Decimal:
      return '.';
    case tecla::Coma:
      return ',';
    case tecla::Menos:
    case tecla::Subtract:
      return '-';
    case tecla::Add:
      return '+';
    case tecla::Multiply:
      return '*';
    case tecla::Divide:
      return '/';
    default:
      return 0;
  }
}

// Goes the other way from CaracterDeTecla, writing through shift in all cases, so the pointer must
// not be null. Where two keys give the same character one is chosen: '.' comes back as Punto, not
// Decimal, and digits as main-row keys.
int TeclaDeCaracter(int c, int* shift) {
  *shift = 0;
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  if (c >= 'A' && c <= 'Z') {
    *shift = tecla::ShiftMask;
    return c;
  }
  if (c >= '0' && c <= '9') return c;
  switch (c) {
    case 8:
      return tecla::Back;
    case 13:
      return tecla::Enter;
    case 27:
      return tecla::Escape;
    case ' ':
      return tecla::Space;
    case '.':
      return tecla::Punto;
    case ',':
      return tecla::Coma;
    case '-':
      return tecla::Menos;
    case '+':
      return tecla::Add;
    case '*':
      return tecla::Multiply;
    case '/':
      return tecla::Divide;
    default:
      return 0;
  }
}

// Hands out a copy, so a caller can load or unload forms while walking it. The pointers in the
// copy do not follow those changes.
std::vector<Formulario*> FormulariosCargados() { return Cargados(); }

Formulario* FormularioActivo() { return Activo(); }

void SetFormularioActivo(Formulario* f) { Activo() = f; }

// The caption starts as the name. It is copied from nombre_, not from the parameter, which has
// already been moved from; this relies on nombre_ being declared before caption_.
Formulario::Formulario(std::string nombre) : nombre_(std::move(nombre)), caption_(nombre_) {}

// Clears the shared flag first, so a method of this form still on the stack sees through its own
// copy that it must not touch members again. QueryUnload and Unload are not raised here.
Formulario::~Formulario() {
  *vivo_ = false;
  if (observador_) observador_->FormularioDestruido();
  auto& lista = Cargados();
  // Does nothing for a form that was never loaded or is already unloaded.
  lista.erase(std::remove(lista.begin(), lista.end(), this), lista.end());
  if (Activo() == this) Activo() = nullptr;
}

// ---- building and look-up ----------------------------------------------

Control& Formulario::Inserta(std::unique_ptr<Control> c) {
  // Checked before anything is stored, so a rejected control leaves the form as it was. Names
  // clash without regard to case, but a lone control and array elements may share a name.
  if (Busca(c->Name(), c->Index())) {
    throw std::invalid_argument("control repetido: " + c->Name() + " en " + nombre_);
  }
  // Taken before c is moved away. The control lives on the heap, so this address, kept in the name
  // index and the tab order, stays valid when controles_ grows.
  Control& ref = *c;
  PorNombre& n = porNombre_[MinusculasUtf8(ref.Name())];
  if (ref.Index() < 0) {
    n.solo = &ref;
  } else {
    // Keeps the elements in ascending index order, which the binary search in Busca depends on:
    // adding 2 to 0, 1, 4 places it before the 4.
    auto pos = std::upper_bound(n.elementos.begin(), n.elementos.end(), ref.Index(),
                                [](int i, const Control* e) { return i < e->Index(); });
    n.elementos.insert(pos, &ref);
  }
  porCampo_.clear();
  ref.tab_index_ = static_cast<int>(orden_tab_.size());
  orden_tab_.push_back(&ref);
  controles_.push_back(std::move(c));
  // Told last, when look-up by name and the tab order already include the control.
  if (observador_) observador_->ControlAgregado(ref);
  return ref;
}

Control& Formulario::Agrega(TipoControl tipo, const std::string& nombre, int left, int top,
                            int width, int height) {
  return AgregaElemento(tipo, nombre, -1, left, top, width, height);
}

// Grid, ListView and TreeView get their own classes and the other types a plain Control. Each is
// placed before Inserta, so the observer receives it with its geometry set.
Control& Formulario::AgregaElemento(TipoControl tipo, const std::string& nombre, int indice,
                                    int left, int top, int width, int height) {
  if (tipo == TipoControl::Grid) {
    auto g = std::make_unique<Grilla>(this, nombre, indice);
    g->Move(left, top, width, height);
    return Inserta(std::move(g));
  }
  if (tipo == TipoControl::ListView) {
    auto l = std::make_unique<ListaVista>(this, nombre, indice);
    l->Move(left, top, width, height);
    return Inserta(std::move(l));
  }
  if (tipo == TipoControl::TreeView) {
    auto a = std::make_unique<ArbolVista>(this, nombre, indice);
    a->Move(left, top, width, height);
    return Inserta(std::move(a));
  }
  auto c = std::make_unique<Control>(this, tipo, nombre, indice);
  c->Move(left, top, width, height);
  return Inserta(std::move(c));
}

Grilla& Formulario::AgregaGrilla(const std::string& nombre, int left, int top, int width,
                                 int height) {
  // The cast holds because AgregaElemento builds a Grilla whenever the type is Grid.
  return static_cast<Grilla&>(Agrega(TipoControl::Grid, nombre, left, top, width, height));
}

Control* Formulario::Busca(const std::string& nombre, int indice) const {
  const auto n = porNombre_.find(MinusculasUtf8(nombre));
  if (n == porNombre_.end()) return nullptr;
  // -1 asks for the lone control; other negative indexes find nothing.
  if (indice < 0) return indice == -1 ? n->second.solo : nullptr;
  const auto& e = n->second.elementos;
  // The search stops at the first index not below the one asked for, hence the equality test
  // afterwards: asking 0, 1, 4 for 2 lands on 4 and must give nullptr.
  auto pos = std::lower_bound(e.begin(), e.end(), indice,
                              [](const Control* c, int i) { return c->Index() < i; });
  return pos != e.end() && (*pos)->Index() == indice ? *pos : nullptr;
}

const std::vector<Control*>& Formulario::Elementos(std::string_view nombre) const {
  // Lets an unknown name return a reference too. For a known name the caller gets the form's own
  // vector, so adding an element to that array while iterating over it invalidates the iterators.
  static const std::vector<Control*> kNinguno;
  const auto n = porNombre_.find(MinusculasUtf8(nombre));
  return n == porNombre_.end() ? kNinguno : n->second.elementos;
}

// Keys join the folded array name and folded field with a NUL, so "ab" with "c" cannot be confused
// with "a" with "bc". Only spaces are trimmed, not tabs.
Control* Formulario::PorDataField(std::string_view nombre, std::string_view campo) const {
  const auto sinBlancos = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ')) s.remove_suffix(1);
    return s;
  };
  const std::string arreglo = MinusculasUtf8(nombre);
  if (porCampo_.empty()) {
    // Elements are visited in index order and emplace does not replace an existing key, so the
    // lowest index wins when two share a data field.
    for (const auto& [clave, n] : porNombre_)
      for (Control* c : n.elementos)
        porCampo_.emplace(clave + '\0' + MinusculasUtf8(sinBlancos(c->DataField())), c);
    porCampo_.emplace(std::string(1, '\0'), nullptr);  // built, even for a form without arrays
  }
  const auto c = porCampo_.find(arreglo + '\0' + MinusculasUtf8(sinBlancos(campo)));
  return c == porCampo_.end() ? nullptr : c->second;
}

Control& Formulario::Ctrl(const std::string& nombre, int indice) const {
  Control* c = Busca(nombre, indice);
  if (!c) throw ErrorEjecucion(730, "No se encontró el control '" + nombre + "'", nombre_);
  return *c;
}

Grilla& Formulario::Grid(const std::string& nombre) const {
  Control& c = Ctrl(nombre);
  if (c.Tipo() != TipoControl::Grid) {
    throw ErrorEjecucion(errnum::TypeMismatch, "No coinciden los tipos", nombre_);
  }
  return static_cast<Grilla&>(c);
}

// Gives a separate list of pointers; the controls still belong to the form.
std::vector<Control*> Formulario::Controles() const {
  std::vector<Control*> r;
  r.reserve(controles_.size());
  for (const auto& c : controles_) r.push_back(c.get());
  return r;
}

// ---- properties ----------------------------------------------------------

Formulario& Formulario::SetCaption(const std::string& v) {
  caption_ = v;
  NotificaFormulario();
  return *this;
}

Formulario& Formulario::SetIcono(const std::string& v) {
  icono_ = v;
  NotificaFormulario();
  return *this;
}

Formulario& Formulario::Move(int left, int top, int width, int height) {
  // While maximised only the stored normal place changes: nothing is notified and Resize is not
  // raised. SetWindowState(0) applies these values later.
  if (window_state_ == 2) {
    normal_[0] = left;
    normal_[1] = top;
    if (width >= 0) normal_[2] = width;
    if (height >= 0) normal_[3] = height;
    return *this;
  }
  // Compared before the fields are overwritten. A negative width or height means keep the current
  // one, so Move(100, 100) does not raise Resize.
  const bool otroTamano = (width >= 0 && width != width_) || (height >= 0 && height != height_);
  left_ = left;
  top_ = top;
  if (width >= 0) width_ = width;
  if (height >= 0) height_ = height;
  NotificaFormulario();
  if (otroTamano && cargado_) Resize();
  return *this;
}

Formulario& Formulario::SetWindowState(int v) {
  if (v != 0 && v != 2) throw ErrorEjecucion(380, "El valor de la propiedad no es válido");
  if (v == window_state_) return *this;
  if (v == 2) {
    normal_[0] = left_;
    normal_[1] = top_;
    normal_[2] = width_;
    normal_[3] = height_;
    // Must run while the state is still 0; with state 2, Move would write the screen size over the
    // normal place just saved.
    Move(0, 0, Host().AnchoPantalla(), Host().AltoPantalla());
    window_state_ = 2;
    // Move has already notified, but with the state still at 0; this notice lets the observer read
    // 2.
    NotificaFormulario();
  } else {
    // Goes back to 0 first, or Move would only store the values again instead of applying them.
    window_state_ = 0;
    Move(normal_[0], normal_[1], normal_[2], normal_[3]);
    NotificaFormulario();
  }
  return *this;
}

void Formulario::Redimensionado(int width, int height) {
  // A report of the size the form already has ends here, without a Resize.
  if (width == width_ && height == height_) return;
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  if (cargado_) Resize();
}

Formulario& Formulario::Centra() {
  // On a screen 15360 wide, a form 4800 wide gets left (15360 - 4800) / 2 = 5280. Width and height
  // are left out, so Move keeps the size.
  return Move((Host().AnchoPantalla() - width_) / 2, (Host().AltoPantalla() - height_) / 2);
}

Formulario& Formulario::SetEnabled(bool v) {
  enabled_ = v;
  NotificaFormulario();
  return *this;
}

Formulario& Formulario::SetBorderStyle(int v) {
  border_style_ = v;
  NotificaFormulario();
  return *this;
}

Formulario& Formulario::SetShowInTaskbar(bool v) {
  show_in_taskbar_ = v;
  NotificaFormulario();
  return *this;
}

Formulario& Formulario::SetControlBox(bool v) {
  control_box_ = v;
  NotificaFormulario();
  return *this;
}

Formulario& Formulario::SetBackColor(long v) {
  back_color_ = v;
  NotificaFormulario();
  return *this;
}

Formulario& Formulario::SetOpacidad(int v) {
  // Out-of-range values are pulled to the nearest end: 300 becomes 255 and -5 becomes 0.
  opacidad_ = std::clamp(v, 0, 255);
  NotificaFormulario();
  return *this;
}

Formulario& Formulario::SetSiempreVisible(bool v) {
  siempre_visible_ = v;
  NotificaFormulario();
  return *this;
}

// ---- life ----------------------------------------------------------------

void Formulario::Carga() {
  if (cargado_) return;
  // Set before the rest: ReprogramaTemporizador starts a timer only on a loaded form, and a Load
  // handler that calls Carga or Show must not raise Load again.
  cargado_ = true;
  Cargados().push_back(this);
  for (auto& c : controles_) {
    if (c->Tipo() == TipoControl::Timer) ReprogramaTemporizador(*c);
  }
  Load();
}

void Formulario::Show(bool modal) {
  Carga();
  // A Load handler may have unloaded the form, in which case there is nothing to show.
  if (!cargado_) return;
  // Activate and the first focus belong to the change from hidden to visible; showing a visible
  // form again skips both.
  bool estaba = visible_;
  visible_ = true;
  modal_ = modal;
  NotificaFormulario();
  Host().Muestra(*this, modal);
  SetFormularioActivo(this);
  // This copy of the pointer outlives the form, so the flag can still be read after a handler or
  // the modal wait has destroyed it.
  auto vivo = vivo_;
  if (!estaba) {
    Activate();
    if (!*vivo) return;
    // The first control of the tab order gets the focus, unless the Activate handler already gave
    // it to one or hid the form.
    if (!activo_ && visible_) {
      if (Control* primero = SiguienteEnTabulacion(nullptr, true)) SetFocus(*primero);
    }
  }
  // Skipped when a handler has already hidden or unloaded the form, since there would be nothing
  // left to wait for.
  if (modal && visible_ && cargado_) Host().EsperaModal(*this);
  if (*vivo) modal_ = false;
}

void Formulario::Hide() {
  if (!visible_) return;
  visible_ = false;
  NotificaFormulario();
  Host().Oculta(*this);
  if (Activo() == this) {
    Activo() = nullptr;
    for (Formulario* f : Cargados()) {
      // There is no break, so the visible form loaded last becomes the active one; with none, the
      // active form stays null.
      if (f != this && f->Visible()) Activo() = f;
    }
  }
}

// Returns true at once for a form that is not loaded. The object and its controls survive
// unloading, so a later Carga raises Load again.
bool Formulario::Descarga(int modo) {
  if (!cargado_) return true;
  bool cancelar = false;
  // When QueryUnload cancels, Unload is not raised and the form stays loaded and shown.
  QueryUnload(cancelar, modo);
  if (cancelar) return false;
  Unload(cancelar);
  if (cancelar) return false;
  Hide();
  cargado_ = false;
  // The focus is dropped without Validate or LostFocus, so the next Show picks a first control
  // again.
  activo_ = nullptr;
  for (auto& c : controles_) c->SetProximoDisparo(-1);
  auto& lista = Cargados();
  lista.erase(std::remove(lista.begin(), lista.end(), this), lista.end());
  NotificaFormulario();
  Host().Descarga(*this);
  return true;
}

void Formulario::Refresh() {
  if (observador_) observador_->Refresca();
}

// ---- focus ---------------------------------------------------------------

bool Formulario::SetFocus(Control& destino) {
  if (!destino.PuedeRecibirFoco()) {
    throw ErrorEjecucion(5, "Llamada a procedimiento o argumento no válidos", nombre_);
  }
  if (activo_ == &destino) return true;
  Control* previo = activo_;
  // Validate needs the flag on both sides: a button with CausesValidation off can be reached from
  // a field whose content would be refused.
  if (previo && previo->CausesValidation() && destino.CausesValidation()) {
    bool cancelar = false;
    previo->Validate(cancelar);
    if (cancelar) {
      // Reports the unchanged focus, so a renderer that already moved its own can put it back.
      if (observador_) observador_->FocoCambiado(activo_);
      return false;
    }
  }
  // Set before the events, so LostFocus and GotFocus handlers already see the new control in
  // ActiveControl.
  activo_ = &destino;
  if (previo) previo->LostFocus();
  destino.GotFocus();
  // Passes activo_, not destino, because a handler above may have moved the focus again.
  if (observador_) observador_->FocoCambiado(activo_);
  return true;
}

Control* Formulario::SiguienteEnTabulacion(const Control* desde, bool adelante) const {
  const int n = static_cast<int>(orden_tab_.size());
  if (n == 0) return nullptr;
  int pos = -1;
  for (int i = 0; i < n; ++i) {
    // pos stays -1 for nullptr or a control not in the list; the search then starts at the first
    // control going forward, or the last going back.
    if (orden_tab_[i] == desde) pos = i;
  }
  for (int k = 1; k <= n; ++k) {
    // The extra + n is needed because % keeps the sign. With n = 4, pos = 0 and going back, k = 1
    // gives -1 % 4 = -1, then (-1 + 4) % 4 = 3, the last control.
    int i = pos < 0 ? (adelante ? k - 1 : n - k) : ((pos + (adelante ? k : -k)) % n + n) % n;
    Control* c = orden_tab_[i];
    // The last step comes round to desde itself, which is refused, so nullptr means that no other
    // control qualifies.
    if (c != desde && c->TabStop() && c->PuedeRecibirFoco()) return c;
  }
  return nullptr;
}

bool Formulario::MueveFoco(bool adelante) {
  Control* sig = SiguienteEnTabulacion(activo_, adelante);
  return sig && SetFocus(*sig);
}

// nuevo must not be negative, as only the upper end is limited. With A, B, C, moving A to 2 leaves
// B, C and inserts at the end: B, C, A. Moving it to 9 gives the same.
void Formulario::ReordenaTab(Control& c, int nuevo) {
  orden_tab_.erase(std::remove(orden_tab_.begin(), orden_tab_.end(), &c), orden_tab_.end());
  nuevo = std::min(nuevo, static_cast<int>(orden_tab_.size()));
  orden_tab_.insert(orden_tab_.begin() + nuevo, &c);
  // Renumbers the whole list so each tab_index_ equals its position again.
  for (size_t i = 0; i < orden_tab_.size(); ++i) orden_tab_[i]->tab_index_ = static_cast<int>(i);
}

// ---- operator input --------------------------------------------------------

Control* Formulario::BotonConPropiedad(bool porDefecto) const {
  // The first match in creation order wins. A disabled or hidden button is passed over, so a later
  // one with the same property can answer.
  for (const auto& c : controles_) {
    if (c->Tipo() == TipoControl::CommandButton && (porDefecto ? c->Default() : c->Cancel()) &&
        c->Enabled() && c->Visible()) {
      return c.get();
    }
  }
  return nullptr;
}

void Formulario::Pulsa(Control& c) {
  if (!enabled_ || !c.Enabled() || !c.Visible()) return;
  auto vivo = vivo_;
  // The types listed here are clicked without moving the focus, so the field being left gets no
  // Validate.
  if (c.Tipo() != TipoControl::Label && c.Tipo() != TipoControl::Image &&
      c.Tipo() != TipoControl::Frame && c.Tipo() != TipoControl::StatusBar &&
      c.Tipo() != TipoControl::Toolbar && c.Tipo() != TipoControl::ProgressBar &&
      c.Tipo() != TipoControl::Menu) {
    if (!c.PuedeRecibirFoco()) return;
    if (activo_ != &c && !SetFocus(c)) return;  // a Validate kept the focus
    // The focus events may have destroyed the form, and c with it.
    if (!*vivo) return;
  }
  switch (c.Tipo()) {
    case TipoControl::CheckBox:
      c.SetValue(c.Value() == 1 ? 0 : 1);
      break;
    case TipoControl::OptionButton:
      // An option already chosen has no value to change, so its click is raised directly.
      if (c.Value() == 0) {
        c.SetValue(1);
      } else {
        c.Click();
      }
      break;
    default:
      c.Click();
      break;
  }
}

Control* Formulario::MenuDeAtajo(int keyCode, int shift) const {
  if (keyCode == 0) return nullptr;
  for (const auto& c : controles_) {
    if (c->Tipo() != TipoControl::Menu || c->Atajo().empty()) continue;
    int k = 0, s = 0;
    // The modifiers must match exactly: a Ctrl shortcut does not answer to Ctrl with Shift.
    if (!Control::LeeAtajo(c->Atajo(), k, s) || k != keyCode || s != shift) continue;
    // Only an entry the operator could reach: it and its menus enabled and shown.
    bool alcanzable = true;
    // One disabled or hidden menu above the entry is enough to block it. The search then goes on,
    // so another entry with the same shortcut may still take the key.
    for (const Control* m = c.get(); m && alcanzable; m = m->ContenedorControl())
      alcanzable = m->Enabled() && m->Visible();
    if (alcanzable) return c.get();
  }
  return nullptr;
}

void Formulario::PulsaTecla(int keyCode, int shift) {
  // A menu shortcut takes its key before the form and the controls see it.
  if (Control* m = MenuDeAtajo(keyCode, shift); m && enabled_) {
    m->Click();
    return;
  }
  // Read once: if a handler moves the focus midway, the rest of this key still goes to the control
  // that had it at the start.
  Control* c = activo_;
  const bool sinModificador = (shift & (tecla::CtrlMask | tecla::AltMask)) == 0;
  // Tab is used up here without KeyDown or KeyPress. With Ctrl or Alt it runs on as an ordinary
  // key.
  if (keyCode == tecla::Tab && sinModificador) {
    MueveFoco((shift & tecla::ShiftMask) == 0);
    return;
  }
  const bool enBoton = c && c->Tipo() == TipoControl::CommandButton;
  const bool multilinea = c && c->Tipo() == TipoControl::TextBox && c->MultiLine();
  // Enter reaches the Default button without moving the focus or raising key events. A focused
  // command button or multi-line text box keeps Enter for itself.
  if (shift == 0 && keyCode == tecla::Enter && !enBoton && !multilinea) {
    if (Control* d = BotonConPropiedad(true)) {
      d->Click();
      return;
    }
  }
  if (shift == 0 && keyCode == tecla::Escape) {
    if (Control* x = BotonConPropiedad(false)) {
      x->Click();
      return;
    }
  }
  auto vivo = vivo_;
  // Handlers receive this copy by reference and may set it to 0 to swallow the key: the form can
  // keep it from the control, and either can stop AplicaTecla.
  int codigo = keyCode;
  if (key_preview_) KeyDown(codigo, shift);
  if (!*vivo) return;
  if (codigo != 0 && c) c->KeyDown(codigo, shift);
  if (!*vivo) return;
  if (codigo != 0 && c) c->AplicaTecla(codigo, shift);
  // Worked out from keyCode, not codigo, so a KeyDown that cleared the key does not stop KeyPress;
  // that takes a KeyPress handler setting the character to 0.
  if (int caracter = CaracterDeTecla(keyCode, shift)) {
    if (key_preview_) KeyPress(caracter);
    if (!*vivo) return;
    if (caracter != 0 && c) c->KeyPress(caracter);
    if (!*vivo) return;
    if (caracter != 0 && c) {
      if (enBoton && caracter == tecla::Enter) {
        c->Click();
      } else {
        c->AplicaCaracter(caracter);
      }
    }
    if (!*vivo) return;
  }
  // A fresh copy, so KeyUp gets the original key whatever KeyDown did to its own.
  int arriba = keyCode;
  if (key_preview_) KeyUp(arriba, shift);
  if (!*vivo) return;
  if (arriba != 0 && c) c->KeyUp(arriba, shift);
}

void Formulario::PulsaCaracter(int caracter) {
  int shift = 0;
  int codigo = TeclaDeCaracter(caracter, &shift);
  // Takes the full key path only if the key gives back the same character. 'A' becomes code 65
  // with Shift, which gives 'A' again; an accented letter has no key and goes on below.
  if (codigo != 0 && CaracterDeTecla(codigo, shift) == caracter) {
    PulsaTecla(codigo, shift);
    return;
  }
  // A character no plain key gives (accents, symbols): KeyPress alone.
  Control* c = activo_;
  auto vivo = vivo_;
  if (key_preview_) KeyPress(caracter);
  if (!*vivo) return;
  if (caracter != 0 && c) c->KeyPress(caracter);
  if (!*vivo) return;
  if (caracter != 0 && c) c->AplicaCaracter(caracter);
}

void Formulario::Escribe(const std::string& texto) {
  size_t pos = 0;
  while (pos < texto.size()) {
    size_t largo = 0;
    int codigo = texto_p::CodigoDeUtf8(texto, pos, &largo);
    PulsaCaracter(codigo);
    // Advances by the bytes decoded, and by at least one so that a reported length of 0 cannot
    // loop for ever.
    pos += std::max<size_t>(largo, 1);
  }
}

void Formulario::TextoEditado(Control& c, const std::string& texto, int caret) {
  c.SetText(texto);
  // Measures the text the control holds after SetText, not the one passed in, so the caret fits
  // what was kept. A caret of 9 in a text of 4 becomes 4.
  int largo = texto_p::Caracteres(c.Text());
  c.SetSelStart(caret < 0 ? largo : std::min(caret, largo));
}

// ---- timers ----------------------------------------------------------------

void Formulario::ReprogramaTemporizador(Control& t) {
  // A timer that must not run gets -1, which both timer loops skip. Otherwise the full interval
  // starts again from now.
  bool corre = cargado_ && t.Enabled() && t.Interval() > 0;
  t.SetProximoDisparo(corre ? Host().AhoraMs() + t.Interval() : -1);
}

long long Formulario::DisparaTemporizadores(long long ahora) {
  if (!cargado_) return -1;
  auto vivo = vivo_;
  // Walks by index and rereads the size, since a handler may add controls and an iterator would
  // then be invalid. The reference t survives such growth.
  for (size_t i = 0; i < controles_.size(); ++i) {
    Control& t = *controles_[i];
    // A timer whose handler is still running is not entered again, even if that handler causes
    // this method to be called.
    if (t.Tipo() != TipoControl::Timer || t.EnCurso()) continue;
    if (t.ProximoDisparo() < 0 || t.ProximoDisparo() > ahora) continue;
    // Counted from ahora, so missed ticks are not made up: with interval 1000, due at 5000 and
    // called at 7300, it fires once and is next due at 8300. Set before the event so that a change
    // made by the handler stands.
    t.SetProximoDisparo(ahora + t.Interval());
    t.SetEnCurso(true);
    try {
      t.Timer();
    } catch (...) {
      // Without this a handler that throws would leave the timer marked as running and skipped
      // from then on. t is gone if the form is.
      if (*vivo) t.SetEnCurso(false);
      throw;
    }
    if (!*vivo) return -1;
    t.SetEnCurso(false);
    // The handler unloaded the form, which has already stopped the remaining timers.
    if (!cargado_) return -1;
  }
  return ProximoTemporizador();
}

long long Formulario::ProximoTemporizador() const {
  if (!cargado_) return -1;
  long long proximo = -1;
  for (const auto& c : controles_) {
    // Running timers are left out, so the time returned belongs to one that can actually fire.
    if (c->Tipo() != TipoControl::Timer || c->EnCurso() || c->ProximoDisparo() < 0) continue;
    if (proximo < 0 || c->ProximoDisparo() < proximo) proximo = c->ProximoDisparo();
  }
  return proximo;
}

// ---- renderer link ---------------------------------------------------------

void Formulario::NotificaControl(Control& c) {
  // With no observer set the notice is dropped, so the model also works without a renderer.
  if (observador_) observador_->ControlCambiado(c);
}

void Formulario::NotificaCelda(Grilla& g, int fila, int col) {
  if (observador_) observador_->CeldaCambiada(g, fila, col);
}

void Formulario::NotificaFormulario() {
  if (observador_) observador_->FormularioCambiado();
}
