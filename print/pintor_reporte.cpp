#include "print/pintor_reporte.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include "platform/rutas.h"
#include "platform/error_info.h"
#include "print/aplicacion_grafica.h"
#include "print/medidor_texto.h"

namespace {

constexpr double kU = MedidorTexto::kUnidadesPorMm;

QRectF Rect(const ElementoPagina& e) {
  return QRectF(e.X * kU, e.Y * kU, e.Ancho * kU, e.Alto * kU);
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
