// A laid-out report: pages of positioned texts, pictures, lines and boxes in
// millimetres from the page's top left corner. The layout (Maquetador)
// makes it; the painter (PintorReporte) draws it on a PDF, a printer or a
// picture; tests read its texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "print/definicion_reporte.h"

class QImage;

struct ElementoPagina {
  enum class Clase { Texto, Imagen, Linea, Caja };
  Clase Tipo = Clase::Texto;
  double X = 0, Y = 0, Ancho = 0, Alto = 0;  // Linea: from (X, Y) to (X + Ancho, Y + Alto)
  std::string Texto;                         // one line, already fitted to the width
  EstiloTexto Estilo;
  bool Borde = false;
  bool Relleno = false;
  double Grosor = 0.2;
  std::shared_ptr<const QImage> Imagen;
};

struct PaginaReporte {
  std::vector<ElementoPagina> Elementos;
};

struct DocumentoReporte {
  std::string Titulo;
  std::string Archivo;                         // the definition it was laid out from
  double AnchoPagina = 210, AltoPagina = 297;  // every page of the document
  std::vector<PaginaReporte> Paginas;

  // Every text of the document, page after page, in the order laid out.
  std::vector<std::string> Textos() const;
};
