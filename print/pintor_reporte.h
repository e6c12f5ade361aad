// Drawing a laid-out report: on any Qt paint device (a PDF file, a printer,
// a picture for the screen preview). The painter works in units of 1/1200
// inch, as the layout measured, scaled to the device's resolution.
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "print/documento_reporte.h"

class QPainter;
class QPagedPaintDevice;

class PintorReporte {
 public:
  // Draws page `pagina` with the painter (already begun on its device)
  // whose device has `puntosPorPulgada` dots per inch.
  static void PintaPagina(QPainter& pintor, const DocumentoReporte& doc, size_t pagina,
                          double puntosPorPulgada);
  // Every page on a paged device (PDF writer or printer) whose page size
  // the caller set; one device page per report page.
  static void PintaDocumento(QPagedPaintDevice& dispositivo, const DocumentoReporte& doc);
  // Writes the document as a PDF file. Throws ErrorEjecucion when the file
  // cannot be written.
  static void EscribePdf(const DocumentoReporte& doc, const std::string& archivo);
  // The document as a PDF in memory.
  static std::string Pdf(const DocumentoReporte& doc);
  // One page as a picture at `puntosPorPulgada`, on white.
  static QImage Imagen(const DocumentoReporte& doc, size_t pagina, double puntosPorPulgada);
};
