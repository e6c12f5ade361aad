// The numeric keypad: its keys inside the host form and the typing rules
// described in the header.
#include "devices/uctecladonum.h"

#include "platform/cls_utiles.h"
#include "platform/forms/tipos_formulario.h"

#include <algorithm>

namespace {

// Builds the keypad's controls inside the host form and wires their events to the typing logic.
// The text box holds the number: on-screen keys, Supr and OK rewrite its text, each change comes
// back through its Change event to TeclaPulsada, and that raises CambioImporte for the host. The
// flag escribiendo_ links the keys with OK: the first key sets it after emptying the text, and OK
// clears it so that the next key starts afresh. The frame has to exist before the keys that name
// it as their container.
constexpr int kAnchoTecla = 855, kAltoTecla = 735;
// Left edges of the three digit columns. The third ends at 1875 + 855 = 2730, which leaves room
// for Supr and OK at 2800.
constexpr int kIzquierdas[3] = {40, 960, 1875};

// Adds one key of the keypad inside the frame `marco`.
Control& AgregaTecla(Formulario& host, const std::string& marco, const std::string& nombre,
                     int indice, const std::string& caption, int left, int top, int alto) {
  // A negative index makes a plain control, found by name alone; zero or more makes an element of
  // a control array, which CmbBoton later finds by name and index.
  Control& c = indice < 0 ? host.Agrega(TipoControl::CommandButton, marco + "." + nombre, left,
                                        top, kAnchoTecla, alto)
                          : host.AgregaElemento(TipoControl::CommandButton, marco + "." + nombre,
                                                indice, left, top, kAnchoTecla, alto);
  c.SetContainer(marco).SetCaption(caption).SetFontName("Calibri").SetFontSize(8.25);
  c.SetBackColor(color::FondoBoton);
  return c;
}

Control& AgregaMarco(Formulario& host, const std::string& nombre, int left, int top) {
  Control& m = host.Agrega(TipoControl::PictureBox, nombre, left, top, UCTecladoNum::kAncho,
                           UCTecladoNum::kAlto);
  m.SetBackColor(UCTecladoNum::kColorFondo);
  return m;
}

// The digit keys: rows 7-8-9, 4-5-6, 1-2-3, then "." and 0.
void AgregaDigitos(Formulario& host, const std::string& marco) {
  for (int fila = 0; fila < 3; ++fila) {
    for (int col = 0; col < 3; ++col) {
      // Gives 7, 8, 9 in the top row and 1, 2, 3 in the third: fila 1, col 2 is 7 - 3 + 2 = 6. The
      // digit is also the control's index, on which PulsaTeclaNumero and ColorTeclaPresionada
      // rely.
      int digito = 7 - 3 * fila + col;
      AgregaTecla(host, marco, "CmbBoton", digito, std::to_string(digito), kIzquierdas[col],
                  120 + 840 * fila, kAltoTecla);
    }
  }
  AgregaTecla(host, marco, "CmbBoton", UCTecladoNum::kPunto, ".", kIzquierdas[0], 2640,
              kAltoTecla);
  AgregaTecla(host, marco, "CmbBoton", 0, "0", kIzquierdas[1], 2640, kAltoTecla);
}

// Lets the constructor's initializer list add the digit keys too: they have no reference member of
// their own, so they are created on the way to CmdBorrar.
Control& AgregaDigitosYBorrar(Formulario& host, const std::string& marco) {
  AgregaDigitos(host, marco);
  return AgregaTecla(host, marco, "CmdBorrar", -1, "Supr", 2800, 120, kAltoTecla);
}

Control& AgregaTexto(Formulario& host, const std::string& marco) {
  Control& t = host.Agrega(TipoControl::TextBox, marco + ".TxtImporte", 2160, 2880, 255, 285);
  t.SetContainer(marco).SetAlignment(1).SetFontBold(true);
  // Text and background share one colour, so the number being typed does not show in the box.
  t.SetBackColor(color::FondoBoton).SetForeColor(color::FondoBoton);
  return t;
}

}  // namespace

// Members are initialized in the order the class declares them, so the frame comes first. The
// handlers capture this, which is why the class cannot be copied. CmbBoton needs host_ and
// nombre_, both set by the time the body runs.
UCTecladoNum::UCTecladoNum(Formulario& host, const std::string& nombre, int left, int top)
    : Marco(AgregaMarco(host, nombre, left, top)),
      CmdBorrar(AgregaDigitosYBorrar(host, nombre)),
      CmdAceptar(AgregaTecla(host, nombre, "CmdAceptar", -1, "OK", 2800, 960, 2295)),
      TxtImporte(AgregaTexto(host, nombre)),
      host_(host),
      nombre_(nombre) {
  for (int i = 0; i <= kPunto; ++i) CmbBoton(i).Click = [this, i] { PulsaTeclaNumero(i); };
  CmdBorrar.Click = [this] { Borra(); };
  CmdAceptar.Click = [this] { Acepta(); };
  TxtImporte.Change = [this] { TeclaPulsada(); };
  TxtImporte.KeyDown = [this](int& k, int) { ColorTeclaPresionada(k, true); };
  TxtImporte.KeyUp = [this](int& k, int) { ColorTeclaPresionada(k, false); };
  CmdBorrar.KeyDown = [this](int&, int) { CmdBorrar.SetBackColor(kColorPresionado); };
  CmdBorrar.KeyUp = [this](int&, int) { CmdBorrar.SetBackColor(color::FondoBoton); };
  CmdAceptar.KeyDown = [this](int&, int) { CmdAceptar.SetBackColor(kColorPresionado); };
  CmdAceptar.KeyUp = [this](int&, int) { CmdAceptar.SetBackColor(color::FondoBoton); };
}

Control& UCTecladoNum::CmbBoton(int indice) const { return host_.Ctrl(nombre_ + ".CmbBoton", indice); }

void UCTecladoNum::SetImporte(const std::string& importe) { TxtImporte.SetText(importe); }

void UCTecladoNum::TeclaPulsada() {
  // The event takes a non-const reference, so it gets a local copy: a handler that alters the
  // string does not alter the box.
  std::string texto = TxtImporte.Text();
  CambioImporte(texto);
}

void UCTecladoNum::TeclaOK() { PulsoOK(); }

void UCTecladoNum::ColorTeclaPresionada(int KeyCode, bool presionada) {
  Control* tecla = nullptr;
  // The local pointer does not hide the namespace of the same name, because a name before :: is
  // looked up among namespaces and types only.
  if (KeyCode == tecla::Back) {
    tecla = &CmdBorrar;
  } else if (KeyCode >= '0' && KeyCode <= '9') {
    tecla = &CmbBoton(KeyCode - '0');
  } else if (KeyCode >= 96 && KeyCode <= 105) {  // the numeric pad
    // Pad codes run from 96 for 0 to 105 for 9, so 103 lights the key 7, as does 55, the code of
    // '7' in the row above the letters.
    tecla = &CmbBoton(KeyCode - 96);
  }
  if (tecla) tecla->SetBackColor(presionada ? kColorPresionado : color::FondoBoton);
}

// A digit or the point: the press (a new number empties the text first) and
// the release (the character goes in, the caret to the end).
void UCTecladoNum::PulsaTeclaNumero(int indice) {
  Control& tecla = CmbBoton(indice);
  if (!escribiendo_) {
    // Set before the text is emptied, so a host that reacts to the empty text already finds a
    // number in progress.
    escribiendo_ = true;
    TxtImporte.SetText("");
  }
  tecla.SetBackColor(kColorPresionado);
  tecla.SetBackColor(color::FondoBoton);
  std::string texto = TxtImporte.Text();
  if (indice == kPunto) {
    // Either separator blocks a second one, since a loaded or accepted amount may carry a comma:
    // "12,5" stays as it is, while "12" becomes "12.".
    if (texto.find_first_of(".,") == std::string::npos) TxtImporte.SetText(texto + ".");
  } else {
    TxtImporte.SetText(texto + static_cast<char>('0' + indice));
  }
  if (TxtImporte.PuedeRecibirFoco()) TxtImporte.SetFocus();
  TxtImporte.SetSelStart(static_cast<int>(TxtImporte.Text().size()));
}

// "Supr": the last character of the text (blanks around it aside) goes.
void UCTecladoNum::Borra() {
  if (TxtImporte.PuedeRecibirFoco()) TxtImporte.SetFocus();
  const std::string& texto = TxtImporte.Text();
  size_t desde = texto.find_first_not_of(' ');
  size_t hasta = texto.find_last_not_of(' ');
  // Length of the text without outer blanks, or 0 when it is empty or all blanks, in which case
  // nothing is deleted. For "12.5" it is 4, and the first 3 characters, "12.", remain.
  int caret = desde == std::string::npos ? 0 : static_cast<int>(hasta - desde + 1);
  TxtImporte.SetSelStart(std::min<int>(caret, static_cast<int>(texto.size())));
  if (caret > 0) TxtImporte.SetText(texto.substr(0, static_cast<size_t>(caret - 1)));
}

// "OK": the text as an amount, the number ended, the host told.
void UCTecladoNum::Acepta() {
  TipoImporte importe;
  try {
    importe = gUtil().TextoAMoneda(TxtImporte.Text());
  } catch (const ErrorEjecucion&) {
    importe = TipoImporte();  // a number beyond the money range reads as no number
  }
  SetImporte(importe.Texto());
  // Cleared before the host is told, so a handler of PulsoOK already sees the number as ended. The
  // normalized text went out earlier through SetImporte.
  escribiendo_ = false;
  TeclaOK();
}
