// VistaPrevia: the screen preview of a printed document, a modal window that
// shows its pages one below the other and lets the operator zoom, print
// them on a printer chosen in the printing dialog, or save them as a PDF.
// It knows nothing of reports: the document comes as its page count and
// the calls that draw a page, print it and save it, so the report engine
// (print/) stays free of widgets and the program wires the two together.
#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <string>

class QDialog;
class QPrinter;

class VistaPrevia {
 public:
  struct Documento {
    std::string Titulo;
    int Paginas = 0;
    // The picture of a page (from 0) at a resolution in dots per inch.
    std::function<QImage(int pagina, double ppp)> Pagina;
    // Prints every page on the printer the operator chose.
    std::function<void(QPrinter& impresora)> Imprime;
    // Writes the document as a PDF file.
    std::function<void(const std::string& archivo)> GuardaPdf;
  };

  explicit VistaPrevia(Documento documento);
  ~VistaPrevia();
  VistaPrevia(const VistaPrevia&) = delete;
  VistaPrevia& operator=(const VistaPrevia&) = delete;

  // The window, built on creation (not shown).
  QDialog* Ventana() const;
  // The zoom in percent (100: the page at screen size); redraws the pages.
  void FijaZoom(int porcentaje);
  int Zoom() const;
  // Shows the window modally until the operator closes it.
  void Muestra();

 private:
  struct Datos;
  std::unique_ptr<Datos> d_;
};
