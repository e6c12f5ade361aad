// frmStatusPeticionRentas: the small window ("Enviando Petición") the
// operator sees while the program talks to the tax authority's services: a
// headline (lblMensaje), each step and each failure as a line of a scrolling
// text (txtDisplay), a row of dots that a timer animates every 500 ms, and
// whether the services are the production ones ("MODO PRODUCCION") or the
// test ones (red background, "AMBIENTE DE PRUEBA"). It takes no input and
// nothing waits for it.
//
// One shared instance serves every caller (frmStatusPeticionRentas()):
// hiding it keeps its lines, Descarga() (or the close box) releases it, and
// the next use starts a fresh, empty one. The test-environment mark is read
// once per instance, when it loads, from the setting WSFE_URL: an address
// holding "homo" (the authority's homologation hosts), "127.0.0.1" or
// "localhost" (the local stand-in) after its first character.
#pragma once

#include <string>

#include "platform/forms/formulario.h"

class FrmStatusPeticionRentas : public Formulario {
 public:
  FrmStatusPeticionRentas();

  // Appends `linea` and a line end to the text, repaints and scrolls to the
  // last line. `codigo` is accepted and not used.
  void agregaMensaje(const std::string& linea, int codigo = 0);
  // Whether an address is one of the authority's test services or the stand-in.
  static bool EsAmbienteDePrueba(const std::string& url);
  // The window was unloaded: the shared instance is released at its next use.
  bool Liberada() const { return liberada_; }

  Control& txtDisplay;
  Control& lblProgress;
  Control& lblMensaje;
  Control& LblModo;

 private:
  void DesplazaAlFinal();
  int Contador = 0;
  bool liberada_ = false;
};

// The shared window, created (not shown) on first use.
FrmStatusPeticionRentas& frmStatusPeticionRentas();
// Whether the shared window exists now.
bool HayStatusPeticionRentas();
