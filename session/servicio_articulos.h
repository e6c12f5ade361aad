// ServicioArticulos: what the screens below the articles folder (the look-up
// window's "Nuevo", the sales screen's data sheet) ask of the article
// upkeep. The articles folder implements it and the program installs it in
// Servicios::articulos; a screen that finds none says the option is not
// available.
#pragma once

#include <string>

class ServicioArticulos {
 public:
  virtual ~ServicioArticulos() = default;

  // Opens the article upkeep form (modal) with `codigo` in its bar-code box
  // (may be empty). True when an article was saved; its code in `codigoGrabado`.
  virtual bool AltaArticulo(const std::string& codigo, std::string& codigoGrabado) = 0;

  // The article data sheet beside a screen: shown (placed at `left`, `top`,
  // with `alto` twips of height) or hidden; blanked; loaded with an article.
  virtual void MuestraFicha(bool mostrar, int left, int top, int alto) = 0;
  // The sheet's width in twips (what the screen beside it gives up).
  virtual int AnchoFicha() { return 0; }
  virtual void InicializaFicha() = 0;
  virtual void CargaFicha(const std::string& codigo) = 0;
};
