#include "print/pintor_reporte.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QString>
#include <algorithm>

#include "platform/error_info.h"
#include "platform/rutas.h"
#include "print/aplicacion_grafica.h"
#include "print/medidor_texto.h"

namespace {

constexpr double kU = MedidorTexto::kUnidadesPorMm;

QRectF Rect(const ElementoPagina& e) {
  return QRectF(e.X * kU, e.Y * kU, e.Ancho * kU, e.Alto * kU);
}

// Whether every pixel of a picture is pure black or pure white, as in a QR
// code or a bar code: such a picture is drawn as shapes, never resampled.
bool EsBinaria(const QImage& img) {
  if (img.width() > 1024 || img.height() > 1024) return false;
  const QImage g = img.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < g.height(); ++y) {
    const auto* fila = reinterpret_cast<const QRgb*>(g.constScanLine(y));
    for (int x = 0; x < g.width(); ++x) {
      const QRgb c = fila[x];
      if (qAlpha(c) != 255) return false;
      if (c != qRgb(0, 0, 0) && c != qRgb(255, 255, 255)) return false;
    }
  }
  return true;
}

// A black-and-white picture as filled rectangles (one per run of black
// pixels in a row) over a white ground: the modules of a QR code keep sharp
// edges at any resolution the PDF is printed or rendered at, and the file
// holds no lossy copy of the picture.
void PintaBinaria(QPainter& p, const QImage& img, const QRectF& destino) {
  const QImage g = img.convertToFormat(QImage::Format_ARGB32);
  const double ex = destino.width() / g.width(), ey = destino.height() / g.height();
  // Each rectangle reaches a little into its neighbours so that rendering
  // leaves no hairline between rows.
  const double solape = std::min(ex, ey) * 0.02;
  QPainterPath negro;
  negro.setFillRule(Qt::WindingFill);
  for (int y = 0; y < g.height(); ++y) {
    const auto* fila = reinterpret_cast<const QRgb*>(g.constScanLine(y));
    int x = 0;
    while (x < g.width()) {
      if (fila[x] != qRgb(0, 0, 0)) {
        ++x;
        continue;
      }
      const int desde = x;
      while (x < g.width() && fila[x] == qRgb(0, 0, 0)) ++x;
      negro.addRect(QRectF(destino.left() + desde * ex - solape, destino.top() + y * ey - solape,
                           (x - desde) * ex + 2 * solape, ey + 2 * solape));
    }
  }
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(destino, Qt::white);
  p.fillPath(negro, Qt::black);
  p.restore();
}

void PreparaDispositivo(QPagedPaintDevice& d, const DocumentoReporte& doc) {
  d.setPageSize(QPageSize(QSizeF(doc.AnchoPagina, std::max(1.0, doc.AltoPagina)),
                          QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
  d.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

void PintorReporte::PintaPagina(QPainter& p, const DocumentoReporte& doc, size_t pagina,
                                double puntosPorPulgada) {
  if (pagina >= doc.Paginas.size()) return;
  p.save();
  p.scale(puntosPorPulgada / MedidorTexto::kPuntosPorPulgada,
          puntosPorPulgada / MedidorTexto::kPuntosPorPulgada);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const ElementoPagina& e : doc.Paginas[pagina].Elementos) {
    switch (e.Tipo) {
      case ElementoPagina::Clase::Texto: {
        p.setFont(MedidorTexto::Fuente(e.Estilo));
        p.setPen(Qt::black);
        const int h = e.Estilo.Alinear == EstiloTexto::Derecha  ? Qt::AlignRight
                      : e.Estilo.Alinear == EstiloTexto::Centro ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
        // The layout fitted the line; a wider rectangle keeps a rounding
        // difference from dropping its last letter.
        QRectF r = Rect(e);
        if (h == Qt::AlignLeft)
          r.setWidth(r.width() + 2 * kU);
        else if (h == Qt::AlignRight)
          r.setLeft(r.left() - 2 * kU);
        p.drawText(r, h | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip,
                   QString::fromStdString(e.Texto));
        break;
      }
      case ElementoPagina::Clase::Imagen: {
        if (!e.Imagen || e.Imagen->isNull()) break;
        const QRectF caja = Rect(e);
        QSizeF s = QSizeF(e.Imagen->size()).scaled(caja.size(), Qt::KeepAspectRatio);
        const QRectF destino(caja.left() + (caja.width() - s.width()) / 2, caja.top(), s.width(),
                             s.height());
        if (EsBinaria(*e.Imagen))
          PintaBinaria(p, *e.Imagen, destino);
        else
          p.drawImage(destino, *e.Imagen);
        break;
      }
      case ElementoPagina::Clase::Linea:
        p.setPen(QPen(Qt::black, e.Grosor * kU));
        p.drawLine(QPointF(e.X * kU, e.Y * kU), QPointF((e.X + e.Ancho) * kU, (e.Y + e.Alto) * kU));
        break;
      case ElementoPagina::Clase::Caja:
        p.setPen(QPen(Qt::black, e.Grosor * kU));
        p.setBrush(e.Relleno ? QBrush(QColor(230, 230, 230)) : QBrush(Qt::NoBrush));
        p.drawRect(Rect(e));
        p.setBrush(Qt::NoBrush);
        break;
    }
  }
  p.restore();
}

void PintorReporte::PintaDocumento(QPagedPaintDevice& d, const DocumentoReporte& doc) {
  AseguraAplicacionGrafica();
  PreparaDispositivo(d, doc);
  QPainter p;
  if (!p.begin(&d)) throw ErrorEjecucion(20504, "No se pudo empezar a imprimir el reporte");
  const double ppp = d.logicalDpiX();
  for (size_t i = 0; i < doc.Paginas.size(); ++i) {
    if (i > 0) d.newPage();
    PintaPagina(p, doc, i, ppp);
  }
  p.end();
}

std::string PintorReporte::Pdf(const DocumentoReporte& doc) {
  AseguraAplicacionGrafica();
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter w(&buffer);
    w.setResolution(static_cast<int>(MedidorTexto::kPuntosPorPulgada));
    w.setTitle(QString::fromStdString(doc.Titulo));
    w.setCreator("pdv");
    PintaDocumento(w, doc);
  }
  return buffer.data().toStdString();
}

void PintorReporte::EscribePdf(const DocumentoReporte& doc, const std::string& archivo) {
  const std::string pdf = Pdf(doc);
  // A printed voucher names customers and amounts: the owner's file.
  if (!EscribeArchivoPrivado(archivo, pdf))
    throw ErrorEjecucion(errnum::PathNotFound, "No se pudo escribir el archivo " + archivo);
}

QImage PintorReporte::Imagen(const DocumentoReporte& doc, size_t pagina, double ppp) {
  AseguraAplicacionGrafica();
  const QSize tam(static_cast<int>(doc.AnchoPagina / 25.4 * ppp),
                  static_cast<int>(std::max(1.0, doc.AltoPagina) / 25.4 * ppp));
  QImage img(tam, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  PintaPagina(p, doc, pagina, ppp);
  p.end();
  return img;
}
