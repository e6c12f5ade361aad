// UCTecladoNum: the on-screen numeric keypad that a form carries (the cash
// movement form, the currency dialog). Ten digit keys, a decimal point, "Supr"
// and a tall "OK". It never writes into its host's fields: it keeps the number
// being typed in a small text box of its own and tells its host through two
// events, CambioImporte on every change of that text and PulsoOK when "OK" is
// pressed; the host copies the text into its current field.
//
// The keypad lives inside its host form: the constructor adds a frame named
// `nombre` (usually "UCTecladoNum1") at the given place, and the keys inside it,
// each named `nombre` + "." + the key's own name ("UCTecladoNum1.CmbBoton" with
// indexes 0..10, "UCTecladoNum1.CmdBorrar", "UCTecladoNum1.CmdAceptar",
// "UCTecladoNum1.TxtImporte"), so the host's own Aceptar button keeps its name.
//
// Typing: the first digit or point after creation or after "OK" starts a new
// number (the text is emptied first, which the host hears as an empty text);
// the following keys append. The point is added only when the text holds
// neither "." nor ",". "Supr" deletes the last character. "OK" rewrites the
// text as a money amount in the system's number format ("12.5" becomes
// "12,5"; a text that is no number becomes "0"), ends the number and raises
// PulsoOK. Importe (SetImporte) loads a value without ending or starting a
// number, so a value the host loads is replaced by the first digit and
// shortened by "Supr".
//
// While its text box has the focus, keys typed on the keyboard light the
// matching on-screen key (KeyDown) and put it back (KeyUp).
#pragma once

#include <string>

#include "platform/forms/formulario.h"

class UCTecladoNum {
 public:
  static constexpr int kAncho = 3735;  // twips
  static constexpr int kAlto = 3420;
  static constexpr long kColorFondo = 0x80FF80;     // light green (red 128, green 255, blue 128)
  static constexpr long kColorPresionado = 0x00FF00;  // green
  static constexpr int kPunto = 10;                   // index of the decimal-point key

  // Adds the keypad to `host` at (left, top), in twips. `host` outlives the keypad.
  UCTecladoNum(Formulario& host, const std::string& nombre = "UCTecladoNum1", int left = 0,
               int top = 0);
  UCTecladoNum(const UCTecladoNum&) = delete;
  UCTecladoNum& operator=(const UCTecladoNum&) = delete;

  // Importe (write only): replaces the text; CambioImporte follows when it changed.
  void SetImporte(const std::string& importe);
  // Raises CambioImporte with the current text.
  void TeclaPulsada();
  // Raises PulsoOK.
  void TeclaOK();
  // Paints the key of `KeyCode` pressed or normal: 8 is "Supr", 48..57 and
  // 96..105 the digits; any other code changes nothing.
  void ColorTeclaPresionada(int KeyCode, bool presionada);

  // The text being typed (the hidden box's text).
  const std::string& Texto() const { return TxtImporte.Text(); }
  // Whether the next digit or point starts a new number.
  bool Escribiendo() const { return escribiendo_; }

  // To the host: the text after each change, and "OK".
  Evento<std::string&> CambioImporte;
  Evento<> PulsoOK;

  // The frame and its keys.
  Control& Marco;
  Control& CmbBoton(int indice) const;  // 0..9 the digits, 10 the point
  Control& CmdBorrar;
  Control& CmdAceptar;
  Control& TxtImporte;

 private:
  void PulsaTeclaNumero(int indice);
  void Borra();
  void Acepta();

  Formulario& host_;
  std::string nombre_;
  bool escribiendo_ = false;
};
