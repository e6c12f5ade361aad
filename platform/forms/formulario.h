// The form model: a window of the system as plain C++. A screen is a class
// deriving from Formulario that creates its controls in its constructor and
// assigns its handlers:
//
//   class FrmEjemplo : public Formulario {
//    public:
//     FrmEjemplo() : Formulario("FrmEjemplo") {
//       SetCaption("Ejemplo");
//       Move(0, 0, 4800, 3600);
//       Agrega(TipoControl::TextBox, "txtCodigo", 120, 120, 2000, 315).SetMaxLength(4);
//       Agrega(TipoControl::CommandButton, "CmdAceptar", 120, 600, 1200, 375)
//           .SetCaption("&Aceptar").SetDefault(true);
//       Ctrl("txtCodigo").Validate = [this](bool& cancel) { cancel =
//       Ctrl("txtCodigo").Text().empty(); }; Ctrl("CmdAceptar").Click = [this] { pAcepto = true;
//       Hide(); };
//     }
//     bool pAcepto = false;
//   };
//
// Life: Carga() raises Load once; Show(modal) loads, shows through the UI host
// (platform/forms/ui_host.h) and raises Activate; a modal Show returns when
// the form is hidden or unloaded. Descarga() asks QueryUnload and Unload (both
// may cancel) and then unloads: timers stop, the window goes.
//
// Focus: SetFocus(target) first raises Validate on the control being left when
// both it and the target have CausesValidation set; a cancelled Validate keeps
// the focus where it was. Then LostFocus of the old and GotFocus of the new.
//
// Operator input (fed by the renderer, or by tests): Pulsa(control) clicks as
// the operator does (moving the focus first), PulsaTecla(key, shift) runs
// KeyDown, KeyPress and KeyUp (the form first when KeyPreview is set) and then
// the key's own effect; Escribe(text) types characters. Tab moves the focus
// by TabIndex; Enter presses the Default button and Escape the Cancel button.
//
// Timers run while the form is loaded, on the UI host's clock.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/forms/arreglo_controles.h"
#include "platform/forms/control.h"
#include "platform/forms/tipos_formulario.h"

class Grilla;

// What a renderer hears of a form model.
class ObservadorFormulario {
 public:
  virtual ~ObservadorFormulario() = default;
  virtual void ControlCambiado(Control& c) = 0;
  virtual void CeldaCambiada(Grilla& g, int fila, int col) = 0;
  virtual void FormularioCambiado() = 0;  // caption, geometry, look, visibility
  virtual void FocoCambiado(Control* c) = 0;
  virtual void ControlAgregado(Control& c) = 0;
  virtual void Refresca() = 0;             // paint now
  virtual void FormularioDestruido() = 0;  // the model is going away
};

class Formulario {
 public:
  explicit Formulario(std::string nombre);
  virtual ~Formulario();
  Formulario(const Formulario&) = delete;
  Formulario& operator=(const Formulario&) = delete;

  const std::string& Name() const { return nombre_; }

  // Building. Positions in twips; the control's TabIndex is its creation order.
  Control& Agrega(TipoControl tipo, const std::string& nombre, int left = 0, int top = 0,
                  int width = 0, int height = 0);
  Control& AgregaElemento(TipoControl tipo, const std::string& nombre, int indice, int left = 0,
                          int top = 0, int width = 0, int height = 0);
  Grilla& AgregaGrilla(const std::string& nombre, int left = 0, int top = 0, int width = 0,
                       int height = 0);

  // Look-up. Ctrl and Grid raise ErrorEjecucion 730 when the control is missing.
  Control& Ctrl(const std::string& nombre, int indice = -1) const;
  Control* Busca(const std::string& nombre, int indice = -1) const;  // names without case
  Grilla& Grid(const std::string& nombre) const;
  ArregloControles Arreglo(const std::string& nombre) { return ArregloControles(*this, nombre); }
  std::vector<Control*> Controles() const;  // creation order
  // The elements of the control array `nombre` (names without case), in
  // index order: read from the form's index of names, not by walking it.
  const std::vector<Control*>& Elementos(std::string_view nombre) const;
  // The element of the array `nombre` whose data field, without blanks
  // around it, is `campo` (without case); the first in index order, or nullptr.
  Control* PorDataField(std::string_view nombre, std::string_view campo) const;
  // A control's data field changed (Control::SetDataField tells the form).
  void DataFieldCambiado() { porCampo_.clear(); }

  // Properties.
  const std::string& Caption() const { return caption_; }
  Formulario& SetCaption(const std::string& v);
  // The window's icon: "" for the renderer's own, "recurso:NOMBRE" for an
  // icon the program carries (UiHost::TieneIcono), else a picture file's path.
  const std::string& Icono() const { return icono_; }
  Formulario& SetIcono(const std::string& v);
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Places the form (twips); a change of size on a loaded form raises Resize.
  // A maximised form keeps the screen's size: the place and size given
  // are the ones it returns to when set back to normal.
  Formulario& Move(int left, int top, int width = -1, int height = -1);
  // 0 normal, 2 maximised (the screen's size). A change of size raises Resize.
  int WindowState() const { return window_state_; }
  Formulario& SetWindowState(int v);
  // The operator gave the window a new size (twips): the form takes it,
  // without sending it back to the window, and raises Resize.
  void Redimensionado(int width, int height);
  // Places the form in the middle of the screen.
  Formulario& Centra();
  bool Visible() const { return visible_; }
  bool Enabled() const { return enabled_; }
  Formulario& SetEnabled(bool v);
  bool KeyPreview() const { return key_preview_; }
  Formulario& SetKeyPreview(bool v) {
    key_preview_ = v;
    return *this;
  }
  int BorderStyle() const { return border_style_; }  // 0 none, 1 fixed, 2 sizable, 3 dialog
  Formulario& SetBorderStyle(int v);
  bool ShowInTaskbar() const { return show_in_taskbar_; }
  Formulario& SetShowInTaskbar(bool v);
  bool ControlBox() const { return control_box_; }
  Formulario& SetControlBox(bool v);
  long BackColor() const { return back_color_; }
  Formulario& SetBackColor(long v);
  int Opacidad() const { return opacidad_; }  // 0..255; 255 opaque
  Formulario& SetOpacidad(int v);
  bool SiempreVisible() const { return siempre_visible_; }
  Formulario& SetSiempreVisible(bool v);
  const std::string& Tag() const { return tag_; }
  Formulario& SetTag(const std::string& v) {
    tag_ = v;
    return *this;
  }
  int ResultadoModal() const { return resultado_modal_; }
  Formulario& SetResultadoModal(int v) {
    resultado_modal_ = v;
    return *this;
  }

  // Life.
  bool Cargado() const { return cargado_; }
  bool EsModal() const { return modal_; }
  void Carga();
  void Show(bool modal = false);
  void Hide();
  bool Descarga(int modo = modo_descarga::Codigo);  // false when cancelled
  void Refresh();                                   // repaint now

  // Focus.
  Control* ActiveControl() const { return activo_; }
  // Moves the focus; false when a Validate kept it. ErrorEjecucion 5 when the
  // control cannot take the focus.
  bool SetFocus(Control& destino);
  // Next (or previous) control of the tab order that can take the focus.
  Control* SiguienteEnTabulacion(const Control* desde, bool adelante) const;
  bool MueveFoco(bool adelante);
  void ReordenaTab(Control& c, int nuevo);  // used by Control::SetTabIndex

  // Operator input.
  void Pulsa(Control& c);
  // A key: an enabled menu entry whose shortcut it is takes it (Click);
  // otherwise KeyDown, KeyPress and KeyUp run as described above.
  void PulsaTecla(int keyCode, int shift = 0);
  // The enabled, shown menu entry whose shortcut is that key; nullptr when none.
  Control* MenuDeAtajo(int keyCode, int shift) const;
  void PulsaCaracter(int caracter);  // KeyDown/KeyPress/KeyUp of one character
  void Escribe(const std::string& texto);
  // The operator changed a text in the window directly (paste, delete);
  // `caret` is where the caret stands afterwards (-1: at the end).
  void TextoEditado(Control& c, const std::string& texto, int caret = -1);

  // Timers.
  void ReprogramaTemporizador(Control& t);
  // Fires the timers due at `ahora`; returns the next due time, -1 when none.
  long long DisparaTemporizadores(long long ahora);
  long long ProximoTemporizador() const;

  // Renderer link.
  void SetObservador(ObservadorFormulario* o) { observador_ = o; }
  ObservadorFormulario* Observador() const { return observador_; }
  void NotificaControl(Control& c);
  void NotificaCelda(Grilla& g, int fila, int col);
  void NotificaFormulario();

  // Events.
  Evento<> Load;
  Evento<> Activate;
  Evento<> Resize;                 // the size changed (by code or by the operator)
  Evento<bool&, int> QueryUnload;  // cancel, unload mode
  Evento<bool&> Unload;
  Evento<int&, int> KeyDown;  // with KeyPreview, before the control
  Evento<int&> KeyPress;
  Evento<int&, int> KeyUp;

 private:
  Control& Inserta(std::unique_ptr<Control> c);
  Control* BotonConPropiedad(bool porDefecto) const;

  std::string nombre_;
  std::vector<std::unique_ptr<Control>> controles_;
  // The controls by folded name: the lone control (index -1) and the
  // elements of an array in index order. Names never change once added.
  struct PorNombre {
    Control* solo = nullptr;
    std::vector<Control*> elementos;
  };
  std::unordered_map<std::string, PorNombre> porNombre_;
  // Array elements by folded name and folded data field, built on first use
  // and dropped when a control is added or a data field changes.
  mutable std::unordered_map<std::string, Control*> porCampo_;
  std::vector<Control*> orden_tab_;
  std::string caption_;
  std::string icono_;
  int left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
  int window_state_ = 0;
  int normal_[4] = {0, 0, 4800, 3600};  // place and size when normal, while maximised
  bool visible_ = false, enabled_ = true, key_preview_ = false;
  int border_style_ = 2;
  bool show_in_taskbar_ = true, control_box_ = true;
  long back_color_ = color::FondoBoton;
  int opacidad_ = 255;
  bool siempre_visible_ = false;
  std::string tag_;
  int resultado_modal_ = 0;
  bool cargado_ = false, modal_ = false;
  Control* activo_ = nullptr;
  ObservadorFormulario* observador_ = nullptr;
  // Goes false when the form is destroyed, so code that raised an event can
  // tell whether a handler destroyed the form under it.
  std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};

// The loaded forms, in loading order (the Forms collection).
std::vector<Formulario*> FormulariosCargados();
// The form the operator works in: the last one shown or activated that is still visible.
Formulario* FormularioActivo();
void SetFormularioActivo(Formulario* f);
