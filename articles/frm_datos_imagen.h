// frmDatosImagen ("Datos Articulos"): the article data sheet that stands at
// the right of the sales screen while its "Info imagenes" box is ticked:
// the thumbnail, the rows of FichaArticulo in a grid, the notes, and the
// commands "Ficha de Stock" and "Ver imagen" (the full-size viewer).
#pragma once

#include <string>

#include "articles/ficha_articulo.h"
#include "platform/forms/formulario.h"

class Grilla;
struct Contexto;
struct Servicios;

class FrmDatosImagen : public Formulario {
 public:
  FrmDatosImagen(Contexto& ctx, Servicios& srv, std::string rutaImagenes, int decimales);
  ~FrmDatosImagen() override;

  // Places the sheet (twips) and blanks it.
  void Inicializa(int left, int top, int alto);
  // Loads an article unless `detener` or it is the one shown already.
  void cargarArticulo(const std::string& codigo, bool detener = false);
  void MostrarImagen();
  void VerImagen();
  const FichaArticulo& Ficha() const { return ficha_; }

 private:
  void Blanquea();
  void Acomoda();
  static void AnchoColumnas(Grilla& g);

  Contexto& ctx_;
  Servicios& srv_;
  std::string rutaImagenes_;
  int decimales_;
  std::string mArticuloActual, mArticuloFicha;
  FichaArticulo ficha_;
  std::string caja_;
};

// FrmImgNew ("Ver imagen"): one picture file, fitted into the window and
// never enlarged. pImagen may be relative to the program folder.
class FrmImgNew : public Formulario {
 public:
  explicit FrmImgNew(std::string carpetaPrograma);
  ~FrmImgNew() override;
  std::string pImagen;
  // Draws the picture again for the window's present size.
  void Redibuja();

 private:
  std::string programa_, caja_;
};
