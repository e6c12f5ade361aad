// Kivbar: the invisible command bar of the sales screen. It turns keys into
// the screen's command words and raises them through one event, and it holds
// which commands are available at the moment.
//
// Members, as the screens set them:
//   Valor0                   a whole number the screen sets to 0 at start-up
//                            (a reset of the bar's state; nothing reads it)
//   Propiedad(n), n = 1..8   the command switches: the command of that number
//                            may be raised from the keyboard (table below)
//   Listo                    the bar takes keys at all; the save turns it off
//                            while a voucher is stored, the reset turns it on
//   Command                  the event, with the word by reference
//   KeyRoutine(key, shift)   the screen hands it the keys it does not handle
//
// Switches, words and keys (the one key map of the program; the menu
// caption "[F2] Grabar" shows the save key):
//
//   n  word         switch name        key
//   1  "GRABAR"     grabarenabled      F2
//   2  "NUEVO"      nuevoenabled       F5
//   3  "CANCELAR"   cancelarenabled    Escape
//   4  "CERRAR"     cerrarenabled      F10
//   5  "CONSULTAR"  consultaenabled    F3
//   6  "REPORTE"    reporteenabled     F4
//   7  "BORRAR"     borrarenabled      Ctrl+Delete
//   8  "PLANILLA"   planillaenabled    Ctrl+P
//
// A key whose command is switched off (or with the bar not Listo) raises
// nothing and is left to the focused control. Dispara raises a word
// whatever the switches say: the picture buttons of the screen send their
// words that way, exactly as the dispatch would receive them from a key.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/forms/tipos_formulario.h"

class Kivbar {
 public:
  int Valor0 = 0;
  bool Listo = true;

  // Switch n (1..8); 381 for another number.
  bool Propiedad(int n) const;
  void SetPropiedad(int n, bool valor);

  // Raised with the command word; the handler may change it.
  Evento<std::string&> Command;

  // A key that the screen did not handle: when it is the key of a command
  // whose switch is on (and the bar is Listo), the command is raised and
  // `keyCode` becomes 0 (taken). Returns whether a command was raised.
  bool KeyRoutine(int& keyCode, int shift = 0);
  // Raises `palabra` through Command.
  void Dispara(std::string palabra);

  // The key map: the word of a key ("" when none) and the switch of a word
  // (0 when none; words compare without regard to case).
  static std::string PalabraDeTecla(int keyCode, int shift);
  static int NumeroDePalabra(std::string_view palabra);
  static const char* PalabraDeNumero(int n);

 private:
  std::array<bool, 8> propiedades_{};
};
