// Kinds of controls, key codes, shift states and colours of the form runtime.
// Numbers are fixed, because the screens compare and store
// them (key codes in KeyDown, colours in settings, shift masks).
#pragma once

#include <functional>
#include <utility>

enum class TipoControl {
  Label,
  TextBox,
  ComboBox,
  ListBox,
  CheckBox,
  OptionButton,
  CommandButton,
  Frame,
  PictureBox,
  Image,
  TabStrip,   // a tab control; controls sit on one of its tabs (Control::Tab)
  Toolbar,    // a bar of buttons (Control::Buttons)
  StatusBar,  // panels addressed by key (Control::Panels)
  ProgressBar,
  Grid,      // the fixed-rows-and-columns grid (class Grilla)
  ListView,  // report-style list with column headers and items
  Timer,
  // An entry of the form's menu bar: Container names the menu it belongs
  // to ("" for the bar itself), Caption its text, Atajo its shortcut key.
  Menu,
  // A horizontal scroll bar: Value between Min and Max, moved by
  // SmallChange and LargeChange; Change when the value changes.
  HScrollBar,
  TreeView,  // keyed nodes under their parents (class ArbolVista)
};

// The type name of a kind ("TextBox", "MSFlexGrid"...).
const char* NombreTipoControl(TipoControl tipo);

// Key codes of KeyDown/KeyUp.
namespace tecla {
constexpr int Back = 8, Tab = 9, Enter = 13, Shift = 16, Control = 17, Escape = 27, Space = 32,
              PageUp = 33, PageDown = 34, End = 35, Home = 36, Left = 37, Up = 38, Right = 39,
              Down = 40, Insert = 45, Delete = 46;
constexpr int F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119,
              F9 = 120, F10 = 121, F11 = 122, F12 = 123;
constexpr int Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111;
constexpr int Coma = 188, Menos = 189, Punto = 190;
// Shift state bits.
constexpr int ShiftMask = 1, CtrlMask = 2, AltMask = 4;
}  // namespace tecla

// The character a key gives with that shift state (KeyPress's code), 0 for
// keys that type nothing; and the plain key that types a character (0 when
// none does; `shift` receives the shift state needed).
int CaracterDeTecla(int keyCode, int shift);
int TeclaDeCaracter(int caracter, int* shift);

// Colours as the screens and settings store them: 0x00BBGGRR, or a system colour with the
// high bit set (0x80000000 | index).
namespace color {
constexpr long Negro = 0x000000, Blanco = 0xFFFFFF, Rojo = 0x0000FF, Verde = 0x00FF00,
               Azul = 0xFF0000, Amarillo = 0x00FFFF, Magenta = 0xFF00FF, Cian = 0xFFFF00;
constexpr long FondoVentana = 0x80000005L, TextoVentana = 0x80000008L, FondoBoton = 0x8000000FL,
               TextoBoton = 0x80000012L;
constexpr bool EsDeSistema(long c) { return (c & 0x80000000L) != 0; }
}  // namespace color

// How a form was asked to unload (QueryUnload's UnloadMode).
namespace modo_descarga {
constexpr int Cerrado = 0;   // the operator closed the window
constexpr int Codigo = 1;    // Unload from code
constexpr int Sistema = 2;   // the session ends
constexpr int Programa = 3;  // the program ends
}  // namespace modo_descarga

// An event of a control or form: assign a handler, raise it by calling it.
// Raising an event without a handler does nothing.
template <class... A>
class Evento {
 public:
  template <class F>
  Evento& operator=(F&& f) {
    f_ = std::function<void(A...)>(std::forward<F>(f));
    return *this;
  }
  void operator()(A... a) const {
    if (f_) f_(std::forward<A>(a)...);
  }
  explicit operator bool() const { return static_cast<bool>(f_); }

 private:
  std::function<void(A...)> f_;
};
