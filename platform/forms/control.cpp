// The control model: properties, their events, and a key's own effect.
#include "platform/forms/control.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/formulario.h"
#include "platform/forms/texto_p.h"

using texto_p::Caracteres;
using texto_p::Subcadena;

namespace {

// Holds the state of a form's controls and applies the effect of keys on them. A typical setter
// checks its value, stores it, tells the form through Notifica and only then raises Change or
// Click, so handlers find the new state in place; a refused value throws before anything is
// stored. Text, caption and the selected item of a list share texto_. AplicaCaracter and
// AplicaTecla go through the same setters as code does, so both routes raise the same events.
[[noreturn]] void ValorNoValido() {
  throw ErrorEjecucion(380, "El valor de la propiedad no es válido");
}
[[noreturn]] void FueraDeIntervalo() { throw ErrorEjecucion(381, "Subíndice fuera del intervalo"); }
[[noreturn]] void LlamadaNoValida() {
  throw ErrorEjecucion(5, "Llamada a procedimiento o argumento no válidos");
}

// Kinds left to the default, scroll bars among them, are refused the focus whatever their other
// properties say.
bool TomaFoco(TipoControl t) {
  switch (t) {
    case TipoControl::TextBox:
    case TipoControl::ComboBox:
    case TipoControl::ListBox:
    case TipoControl::CheckBox:
    case TipoControl::OptionButton:
    case TipoControl::CommandButton:
    case TipoControl::PictureBox:
    case TipoControl::Grid:
    case TipoControl::ListView:
    case TipoControl::TreeView:
    case TipoControl::TabStrip:
      return true;
    default:
      return false;
  }
}

// A combo box of style 2 counts as a list: its text can only be one of its items, and typing
// searches instead of editing.
bool Editable(const Control& c) {
  return c.Tipo() == TipoControl::TextBox || (c.Tipo() == TipoControl::ComboBox && c.Style() != 2);
}

}  // namespace

// The names are not always those of the enumerators: TabStrip gives "SSTab" and Grid gives
// "MSFlexGrid".
const char* NombreTipoControl(TipoControl tipo) {
  switch (tipo) {
    case TipoControl::Label:
      return "Label";
    case TipoControl::TextBox:
      return "TextBox";
    case TipoControl::ComboBox:
      return "ComboBox";
    case TipoControl::ListBox:
      return "ListBox";
    case TipoControl::CheckBox:
      return "CheckBox";
    case TipoControl::OptionButton:
      return "OptionButton";
    case TipoControl::CommandButton:
      return "CommandButton";
    case TipoControl::Frame:
      return "Frame";
    case TipoControl::PictureBox:
      return "PictureBox";
    case TipoControl::Image:
      return "Image";
    case TipoControl::TabStrip:
      return "SSTab";
    case TipoControl::Toolbar:
      return "Toolbar";
    case TipoControl::StatusBar:
      return "StatusBar";
    case TipoControl::ProgressBar:
      return "ProgressBar";
    case TipoControl::Grid:
      return "MSFlexGrid";
    case TipoControl::ListView:
      return "ListView";
    case TipoControl::Timer:
      return "Timer";
    case TipoControl::Menu:
      return "Menu";
    case TipoControl::HScrollBar:
      return "HScrollBar";
    case TipoControl::TreeView:
      return "TreeView";
  }
  return "";
}

Control::Control(Formulario* form, TipoControl tipo, std::string nombre, int indice)
    : form_(form), tipo_(tipo), nombre_(std::move(nombre)), indice_(indice) {
  bool blanco = tipo == TipoControl::TextBox || tipo == TipoControl::ComboBox ||
                tipo == TipoControl::ListBox || tipo == TipoControl::Grid ||
                tipo == TipoControl::ListView || tipo == TipoControl::TreeView;
  back_color_ = blanco ? color::FondoVentana : color::FondoBoton;
  fore_color_ = color::TextoVentana;
  if (tipo == TipoControl::Label || tipo == TipoControl::Frame || tipo == TipoControl::Image ||
      tipo == TipoControl::Timer) {
    // This does not bar the focus by itself; PuedeRecibirFoco decides by kind and state and does
    // not look at the tab stop.
    tab_stop_ = false;
  }
}

void Control::Notifica() { form_->NotificaControl(*this); }

void Control::Refresh() { Notifica(); }

// ---- text --------------------------------------------------------------

Control& Control::SetText(const std::string& texto) {
  if (tipo_ == TipoControl::ListBox || (tipo_ == TipoControl::ComboBox && style_ == 2)) {
    // A list shows one of its items: the text selects it, or nothing.
    auto it = std::find_if(items_.begin(), items_.end(),
                           [&](const Item& i) { return IgualesSinCaso(i.texto, texto); });
    // The search ignores case, and a text that matches no item clears the selection. The event
    // raised is then Click, from SetListIndex.
    return SetListIndex(it == items_.end() ? -1 : static_cast<int>(it - items_.begin()));
  }
  // Equal text raises nothing, which also ends the recursion when a Change handler writes the same
  // text back.
  if (texto == texto_) return *this;
  texto_ = texto;
  sel_start_ = 0;
  sel_length_ = 0;
  Notifica();
  if (tipo_ == TipoControl::TextBox || tipo_ == TipoControl::ComboBox ||
      tipo_ == TipoControl::Label) {
    Change();
  }
  return *this;
}

Control& Control::SetCaption(const std::string& caption) {
  if (caption == texto_) return *this;
  texto_ = caption;
  Notifica();
  // Caption and Text are the same field, but here only a label raises Change.
  if (tipo_ == TipoControl::Label) Change();
  return *this;
}

std::string Control::SelText() const { return Subcadena(texto_, sel_start_, sel_length_); }

Control& Control::SetSelStart(int v) {
  if (v < 0) ValorNoValido();
  sel_start_ = std::min(v, Caracteres(texto_));
  // Moving the start drops the selection, so set SelStart before SelLength; the other way round
  // the length is lost.
  sel_length_ = 0;
  Notifica();
  return *this;
}

Control& Control::SetSelLength(int v) {
  if (v < 0) ValorNoValido();
  sel_length_ = std::min(v, Caracteres(texto_) - sel_start_);
  Notifica();
  return *this;
}

Control& Control::SetSelText(const std::string& v) {
  ReemplazaSeleccion(v, false);
  return *this;
}

// Common path for typing, deleting and SelText: cuts the text around the selection, puts the new
// piece between and leaves the caret after it. With respetaMaxLength the piece is shortened to the
// room left; without it the limit is ignored.
void Control::ReemplazaSeleccion(const std::string& nuevo, bool respetaMaxLength) {
  int largo = Caracteres(texto_);
  // SetListIndex and SetList replace the text without moving the caret, so the stored positions
  // may lie beyond its end.
  int inicio = std::min(sel_start_, largo);
  int sel = std::min(sel_length_, largo - inicio);
  std::string antes = Subcadena(texto_, 0, inicio);
  std::string despues = Subcadena(texto_, inicio + sel, largo);
  std::string insertado = nuevo;
  if (respetaMaxLength && max_length_ > 0) {
    // The selected characters count as free room: with a limit of 5 and "abcd" with "bc" selected,
    // 5 - 1 - 1 leaves 3. With no room nothing changes.
    int cabe = max_length_ - Caracteres(antes) - Caracteres(despues);
    if (cabe <= 0) return;
    insertado = Subcadena(insertado, 0, cabe);
  }
  int caret = inicio + Caracteres(insertado);
  SetText(antes + insertado + despues);
  // Set after SetText, which puts the caret at 0, and limited again because a Change handler may
  // have shortened the text.
  sel_start_ = std::min(caret, Caracteres(texto_));
  sel_length_ = 0;
  Notifica();
}

// ---- state -------------------------------------------------------------

Control& Control::SetEnabled(bool v) {
  if (v == enabled_) return *this;
  enabled_ = v;
  // A timer's schedule belongs to the form, which must hear of the change as it does from
  // SetInterval.
  if (tipo_ == TipoControl::Timer) form_->ReprogramaTemporizador(*this);
  Notifica();
  return *this;
}

Control& Control::SetVisible(bool v) {
  if (v == visible_) return *this;
  visible_ = v;
  Notifica();
  return *this;
}

Control& Control::SetLocked(bool v) {
  // In this class the lock stops typing and deleting in editable text. SetText, SetListIndex and
  // the list arrows still work.
  locked_ = v;
  Notifica();
  return *this;
}

Control& Control::SetTabIndex(int v) {
  if (v < 0) ValorNoValido();
  form_->ReordenaTab(*this, v);
  return *this;
}

Control& Control::SetTabStop(bool v) {
  tab_stop_ = v;
  return *this;
}

Control& Control::SetCausesValidation(bool v) {
  causes_validation_ = v;
  return *this;
}

bool Control::PuedeRecibirFoco() const {
  if (!TomaFoco(tipo_) || !form_->Enabled()) return false;
  // Climbs through the containers, since a disabled or hidden frame also takes the focus away from
  // what it holds.
  for (const Control* c = this; c; c = c->ContenedorControl()) {
    if (!c->enabled_ || !c->visible_) return false;
    const Control* cont = c->ContenedorControl();
    // A control placed on a tab is reachable only while that tab is in front; a negative tab
    // number skips this test.
    if (cont && cont->tipo_ == TipoControl::TabStrip && c->tab_contenedor_ >= 0 &&
        c->tab_contenedor_ != cont->tab_) {
      return false;
    }
  }
  return true;
}

bool Control::SetFocus() { return form_->SetFocus(*this); }

bool Control::TieneFoco() const { return form_->ActiveControl() == this; }

// ---- binding and free data -------------------------------------------

Control& Control::SetDataField(const std::string& v) {
  data_field_ = v;
  form_->DataFieldCambiado();
  return *this;
}

Control& Control::SetTag(const std::string& v) {
  tag_ = v;
  return *this;
}

Control& Control::SetToolTipText(const std::string& v) {
  tool_tip_ = v;
  Notifica();
  return *this;
}

Control& Control::SetPlaceholderText(const std::string& v) {
  placeholder_ = v;
  Notifica();
  return *this;
}

Control& Control::SetTablaEnlazada(const std::string& v) {
  tabla_ = v;
  return *this;
}

Control& Control::SetTipoContenido(Contenido c) {
  contenido_ = c;
  return *this;
}

// ---- text box ----------------------------------------------------------

Control& Control::SetMaxLength(int v) {
  if (v < 0) ValorNoValido();
  max_length_ = v;
  Notifica();
  return *this;
}

Control& Control::SetMultiLine(bool v) {
  multi_line_ = v;
  Notifica();
  return *this;
}

Control& Control::SetPasswordChar(const std::string& v) {
  password_char_ = v;
  Notifica();
  return *this;
}

Control& Control::SetAlignment(int v) {
  if (v < 0 || v > 2) ValorNoValido();
  alignment_ = v;
  Notifica();
  return *this;
}

// ---- lists -------------------------------------------------------------

void Control::CompruebaItem(int i) const {
  if (i < 0 || i >= ListCount()) FueraDeIntervalo();
}

const std::string& Control::List(int i) const {
  // Static, so the reference returned for an index out of range stays valid. ItemData throws 381
  // in that case instead.
  static const std::string vacio;
  return i < 0 || i >= ListCount() ? vacio : items_[i].texto;
}

Control& Control::SetList(int i, const std::string& v) {
  CompruebaItem(i);
  items_[i].texto = v;
  // Keeps the shown text equal to the selected item without raising Change or Click.
  if (i == list_index_ && tipo_ != TipoControl::TextBox) texto_ = v;
  Notifica();
  return *this;
}

long Control::ItemData(int i) const {
  CompruebaItem(i);
  return items_[i].data;
}

Control& Control::SetItemData(int i, long v) {
  CompruebaItem(i);
  items_[i].data = v;
  return *this;
}

Control& Control::AddItem(const std::string& texto, int indice) {
  if (indice == -1) indice = ListCount();
  // An index equal to ListCount is allowed and adds at the end, just as -1 does.
  if (indice < 0 || indice > ListCount()) LlamadaNoValida();
  items_.insert(items_.begin() + indice, Item{texto, 0});
  new_index_ = indice;
  // Keeps the same item selected: with item 2 selected, inserting at 1 moves the selection to 3.
  // No event is raised, as the choice has not changed.
  if (list_index_ >= indice) ++list_index_;
  Notifica();
  return *this;
}

Control& Control::RemoveItem(int indice) {
  if (indice < 0 || indice >= ListCount()) LlamadaNoValida();
  items_.erase(items_.begin() + indice);
  if (list_index_ == indice) {
    list_index_ = -1;
    // An editable combo box keeps its text when its selected item goes; a plain list has nothing
    // left to show.
    if (tipo_ == TipoControl::ListBox || style_ == 2) texto_.clear();
  } else if (list_index_ > indice) {
    --list_index_;
  }
  Notifica();
  return *this;
}

Control& Control::Clear() {
  items_.clear();
  // List view rows go too, but the columns stay. Only list and combo boxes lose their text.
  elementos_.clear();
  list_index_ = -1;
  new_index_ = -1;
  if (tipo_ == TipoControl::ComboBox || tipo_ == TipoControl::ListBox) texto_.clear();
  Notifica();
  return *this;
}

// Selects an item, or none with -1, for code and keys alike. Choosing the current index again does
// nothing; otherwise an editable combo box raises Change if its text differs, and then Click
// follows, also for -1.
Control& Control::SetListIndex(int i) {
  if (i < -1 || i >= ListCount()) ValorNoValido();
  if (i == list_index_) return *this;
  list_index_ = i;
  std::string anterior = texto_;
  texto_ = i >= 0 ? items_[i].texto : std::string{};
  Notifica();
  if (Editable(*this) && texto_ != anterior) Change();
  Click();
  return *this;
}

Control& Control::SetStyle(int v) {
  style_ = v;
  Notifica();
  return *this;
}

// ---- values ------------------------------------------------------------

Control& Control::SetValue(int v) {
  // Each kind has its own rule: check boxes and options raise Click, scroll bars raise Change,
  // progress bars raise nothing, and the remaining kinds store the value unchecked.
  switch (tipo_) {
    case TipoControl::CheckBox:
      if (v < 0 || v > 2) ValorNoValido();
      if (v == value_) return *this;
      value_ = v;
      Notifica();
      Click();
      return *this;
    case TipoControl::OptionButton: {
      // Any value other than zero turns the option on, so -1 is stored as 1.
      int nuevo = v != 0 ? 1 : 0;
      if (nuevo == value_) return *this;
      value_ = nuevo;
      if (nuevo == 1) {
        // One option per container: the others of the group go off.
        for (Control* o : form_->Controles()) {
          if (o != this && o->tipo_ == TipoControl::OptionButton &&
              IgualesSinCaso(o->container_, container_) && o->value_ != 0) {
            // Written directly instead of through SetValue, so the options that go off raise no
            // Click. The whole group is settled before this option's Click runs.
            o->value_ = 0;
            o->Notifica();
          }
        }
      }
      Notifica();
      if (nuevo == 1) Click();
      return *this;
    }
    case TipoControl::ProgressBar:
      // The range has to be set before the value: a value outside the current limits throws 380.
      if (v < min_ || v > max_) ValorNoValido();
      value_ = v;
      Notifica();
      return *this;
    case TipoControl::HScrollBar:
      if (v < min_ || v > max_) ValorNoValido();
      if (v == value_) return *this;
      value_ = v;
      Notifica();
      Change();
      return *this;
    default:
      value_ = v;
      Notifica();
      return *this;
  }
}

Control& Control::SetRango(int min, int max) {
  if (min >= max) ValorNoValido();
  min_ = min;
  max_ = max;
  const int antes = value_;
  // A value outside the new range moves to the nearest limit: 80 becomes 50 when the range shrinks
  // to 0..50.
  value_ = std::clamp(value_, min_, max_);
  Notifica();
  // A scroll bar whose value the new range moved tells it.
  if (tipo_ == TipoControl::HScrollBar && value_ != antes) Change();
  return *this;
}

Control& Control::SetSaltos(int pequeno, int grande) {
  if (pequeno < 1 || grande < 1) ValorNoValido();
  small_change_ = pequeno;
  large_change_ = grande;
  Notifica();
  return *this;
}

Control& Control::SetDefault(bool v) {
  default_ = v;
  // At most one control per form holds this mark, so setting it takes it from the others. Clearing
  // it gives it to nobody.
  if (v) {
    for (Control* o : form_->Controles()) {
      if (o != this) o->default_ = false;
    }
  }
  return *this;
}

Control& Control::SetCancel(bool v) {
  cancel_ = v;
  if (v) {
    for (Control* o : form_->Controles()) {
      // The same rule as for Default: the last control marked is the one that keeps it.
      if (o != this) o->cancel_ = false;
    }
  }
  return *this;
}

// ---- geometry and look ---------------------------------------------------

Control& Control::Move(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  // A negative width or height keeps the present size, which lets a caller change the position
  // alone.
  if (width >= 0) width_ = width;
  if (height >= 0) height_ = height;
  Notifica();
  return *this;
}

Control& Control::SetContainer(const std::string& nombre, int tab) {
  container_ = nombre;
  tab_contenedor_ = tab;
  Notifica();
  return *this;
}

Control* Control::ContenedorControl() const {
  // The container is kept by name and looked up on each call, so no pointer is stored here. An
  // empty name means the control has no container.
  return container_.empty() ? nullptr : form_->Busca(container_);
}

Control& Control::SetForeColor(long v) {
  fore_color_ = v;
  Notifica();
  return *this;
}

Control& Control::SetBackColor(long v) {
  back_color_ = v;
  Notifica();
  return *this;
}

Control& Control::SetFontBold(bool v) {
  font_bold_ = v;
  Notifica();
  return *this;
}

Control& Control::SetFontSize(double v) {
  if (v <= 0) ValorNoValido();
  font_size_ = v;
  Notifica();
  return *this;
}

Control& Control::SetFontName(const std::string& v) {
  font_name_ = v;
  Notifica();
  return *this;
}

Control& Control::SetPicture(const std::string& v) {
  if (v == picture_) return *this;
  picture_ = v;
  Notifica();
  return *this;
}

Control& Control::SetInterval(int ms) {
  if (ms < 0 || ms > 65535) ValorNoValido();
  interval_ = ms;
  form_->ReprogramaTemporizador(*this);
  return *this;
}

// ---- tabs, panels, buttons, list views ------------------------------------

Control& Control::SetTabs(std::vector<std::string> captions) {
  tabs_ = std::move(captions);
  // Keeps the current tab inside the new list: tab 4 becomes 1 when two tabs remain, and 0 when
  // there are none. No Click is raised.
  tab_ = std::clamp(tab_, 0, std::max(0, static_cast<int>(tabs_.size()) - 1));
  Notifica();
  return *this;
}

bool Control::TabVisible(int i) const {
  if (i < 0 || i >= static_cast<int>(tabs_.size())) FueraDeIntervalo();
  // The list of hidden marks may be shorter than the tabs, as it grows only in SetTabVisible; a
  // missing mark means visible.
  return i >= static_cast<int>(tabs_ocultas_.size()) || !tabs_ocultas_[static_cast<size_t>(i)];
}

Control& Control::SetTabVisible(int i, bool visible) {
  if (i < 0 || i >= static_cast<int>(tabs_.size())) FueraDeIntervalo();
  if (tabs_ocultas_.size() < tabs_.size()) tabs_ocultas_.resize(tabs_.size(), false);
  tabs_ocultas_[static_cast<size_t>(i)] = !visible;
  Notifica();
  return *this;
}

Control& Control::SetTab(int i) {
  if (i < 0 || i >= static_cast<int>(tabs_.size())) ValorNoValido();
  if (i == tab_) return *this;
  // Stored before the focus test, because PuedeRecibirFoco compares each control's tab with this
  // value.
  tab_ = i;
  // Controls on the other tabs are out of sight now; so is the focus on them.
  Control* activo = form_->ActiveControl();
  if (activo && !activo->PuedeRecibirFoco()) {
    if (Control* sig = form_->SiguienteEnTabulacion(nullptr, true)) form_->SetFocus(*sig);
  }
  // The controls directly inside come in or out of sight though none of their own properties
  // changed, so each has to be announced.
  for (Control* c : form_->Controles()) {
    if (c->ContenedorControl() == this) c->Notifica();
  }
  Notifica();
  Click();
  return *this;
}

// Returns a reference into the vector, so do not keep it across AgregaPanel, which may move the
// panels. Changes made through it are not announced; SetPanelText does announce them.
PanelEstado& Control::Panel(const std::string& key) {
  for (auto& p : panels_) {
    if (IgualesSinCaso(p.Key, key)) return p;
  }
  FueraDeIntervalo();
}

Control& Control::AgregaPanel(PanelEstado p) {
  panels_.push_back(std::move(p));
  Notifica();
  return *this;
}

Control& Control::SetPanelText(const std::string& key, const std::string& texto) {
  Panel(key).Text = texto;
  Notifica();
  return *this;
}

// The reference obeys the same limits as that of Panel; SetButtonEnabled is the way that tells the
// form.
BotonBarra& Control::Button(const std::string& key) {
  for (auto& b : buttons_) {
    if (IgualesSinCaso(b.Key, key)) return b;
  }
  FueraDeIntervalo();
}

Control& Control::AgregaBoton(BotonBarra b) {
  buttons_.push_back(std::move(b));
  Notifica();
  return *this;
}

Control& Control::SetButtonEnabled(const std::string& key, bool v) {
  Button(key).Enabled = v;
  Notifica();
  return *this;
}

Control& Control::AgregaColumna(ColumnaLista c) {
  // Position 0 means "after the others": with two columns present the new one gets 3.
  if (c.Position == 0) c.Position = static_cast<int>(columnas_.size()) + 1;
  columnas_.push_back(std::move(c));
  Notifica();
  return *this;
}

Control& Control::SetCheckboxes(bool v) {
  if (checkboxes_ != v) {
    checkboxes_ = v;
    Notifica();
  }
  return *this;
}

Control& Control::AgregaElemento(ElementoLista e) {
  elementos_.push_back(std::move(e));
  Notifica();
  return *this;
}

// ---- menu entries --------------------------------------------------------

bool Control::LeeAtajo(const std::string& atajo, int& keyCode, int& shift) {
  // Strips the modifiers and then reads one key. "Ctrl+Shift+F5" leaves "F5" with both masks set,
  // and the key code is F1 + 4. The outputs are reset first and may hold a partial result when the
  // answer is false.
  keyCode = 0;
  shift = 0;
  std::string resto = atajo;
  const std::pair<const char*, int> kModificadores[] = {
      {"CTRL+", tecla::CtrlMask}, {"SHIFT+", tecla::ShiftMask}, {"ALT+", tecla::AltMask}};
  // Repeats until a pass strips nothing, so the order is free: "Shift+Ctrl+A" loses Shift in the
  // first pass and Ctrl in the second.
  for (bool otro = true; otro;) {
    otro = false;
    for (const auto& [nombre, mascara] : kModificadores) {
      const std::string n(nombre);
      // Something must remain after the prefix, so "Ctrl+" alone is not stripped and ends up
      // refused.
      if (resto.size() > n.size() && IgualesSinCaso(resto.substr(0, n.size()), n)) {
        shift |= mascara;
        resto = resto.substr(n.size());
        otro = true;
      }
    }
  }
  // A lone "F" is taken here as the letter; function keys need at least two characters.
  if (resto.size() == 1 && std::isalnum(static_cast<unsigned char>(resto[0]))) {
    keyCode = std::toupper(static_cast<unsigned char>(resto[0]));
    return true;
  }
  if (resto.size() >= 2 && (resto[0] == 'F' || resto[0] == 'f')) {
    const int n = std::atoi(resto.c_str() + 1);
    // Comparing the number written back with the text refuses "F05" and "F1x", which atoi would
    // let through.
    if (n >= 1 && n <= 12 && std::to_string(n) == resto.substr(1)) {
      keyCode = tecla::F1 + n - 1;
      return true;
    }
  }
  const std::pair<const char*, int> kNombres[] = {{"Del", tecla::Delete},
                                                  {"Ins", tecla::Insert},
                                                  {"Esc", tecla::Escape},
                                                  {"Enter", tecla::Enter}};
  for (const auto& [nombre, codigo] : kNombres) {
    if (IgualesSinCaso(resto, nombre)) {
      keyCode = codigo;
      return true;
    }
  }
  return false;
}

Control& Control::SetAtajo(const std::string& v) {
  int k = 0, s = 0;
  // An empty text removes the shortcut; any other must be readable before it replaces the old one.
  if (!v.empty() && !LeeAtajo(v, k, s)) ValorNoValido();
  atajo_ = v;
  Notifica();
  return *this;
}

// ---- keys --------------------------------------------------------------

void Control::AplicaCaracter(int caracter) {
  switch (tipo_) {
    case TipoControl::CheckBox:
      // Space turns 1 into 0 and either other value, 0 or 2, into 1.
      if (caracter == ' ') SetValue(value_ == 1 ? 0 : 1);
      return;
    case TipoControl::CommandButton:
      if (caracter == ' ') Click();
      return;
    case TipoControl::ListBox:
    case TipoControl::ComboBox:
      if (!Editable(*this)) {
        // A list jumps to the first item that starts with the typed letter.
        std::string letra = MinusculasUtf8(texto_p::Utf8DeCodigo(caracter));
        for (int i = 0; i < ListCount(); ++i) {
          // A prefix test from the top of the list each time, so repeating a letter stays on the
          // first match.
          if (MinusculasUtf8(items_[i].texto).rfind(letra, 0) == 0) {
            SetListIndex(i);
            return;
          }
        }
        return;
      }
      break;
    case TipoControl::TextBox:
      break;
    default:
      return;
  }
  // Reached only by editable text, since the other kinds have returned by now.
  if (locked_) return;
  if (caracter == tecla::Back) {
    // With nothing selected, Backspace selects the character before the caret and deletes that:
    // "abc" with the caret at 2 becomes "ac" with the caret at 1.
    if (sel_length_ == 0 && sel_start_ > 0) {
      --sel_start_;
      sel_length_ = 1;
    }
    ReemplazaSeleccion({}, false);
  } else if (caracter == tecla::Enter) {
    if (multi_line_) ReemplazaSeleccion("\r\n", true);
  } else if (caracter >= 32) {
    ReemplazaSeleccion(texto_p::Utf8DeCodigo(caracter), true);
  }
}

// Handles the keys that type no character: Delete and caret moves in editable text, Up and Down in
// lists. The shift state is ignored, so moving the caret drops the selection instead of extending
// it.
void Control::AplicaTecla(int keyCode, int shift) {
  if (Editable(*this)) {
    int largo = Caracteres(texto_);
    switch (keyCode) {
      case tecla::Delete:
        if (locked_) return;
        // Delete takes the character after the caret as its selection; at the end of the text
        // there is none and nothing changes.
        if (sel_length_ == 0) sel_length_ = sel_start_ < largo ? 1 : 0;
        ReemplazaSeleccion({}, false);
        return;
      case tecla::Left:
        sel_start_ = std::max(0, sel_start_ - 1);
        break;
      case tecla::Right:
        // With a selection the caret jumps to its end: start 2 and length 3 give 5.
        sel_start_ = std::min(largo, sel_start_ + (sel_length_ ? sel_length_ : 1));
        break;
      case tecla::Home:
        sel_start_ = 0;
        break;
      case tecla::End:
        sel_start_ = largo;
        break;
      default:
        // A text box has no further keys, but an editable combo box goes on to the list keys
        // below.
        if (tipo_ == TipoControl::TextBox) return;
        break;
    }
    if (keyCode == tecla::Left || keyCode == tecla::Right || keyCode == tecla::Home ||
        keyCode == tecla::End) {
      sel_length_ = 0;
      Notifica();
      return;
    }
  }
  if (tipo_ == TipoControl::ListBox || tipo_ == TipoControl::ComboBox) {
    // With nothing selected the index is -1, so Down picks the first item. Up stops at item 0 and
    // does not clear the selection.
    if (keyCode == tecla::Down && list_index_ + 1 < ListCount()) SetListIndex(list_index_ + 1);
    if (keyCode == tecla::Up && list_index_ > 0) SetListIndex(list_index_ - 1);
  }
  (void)shift;
}
