/*
 * Turns a picture file into a PNG a form box can show, either fitted on a white canvas of the
 * box's size or at natural size. Both routes check the source first, write archivoCaja, then point
 * the box at it. Nothing here deletes that file; its removal is the caller's.
 */
#include "articles/dibujo_imagen.h"

#include <unistd.h>

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cmath>

#include "articles/imagenes_articulo.h"
#include "platform/forms/control.h"

bool EscalarImagen(const std::string& origen, Control& caja, const std::string& archivoCaja) {
  std::string mensaje;
  if (origen.empty() || !ImagenesArticulo::EsImagenValida(origen, mensaje)) {
    caja.SetPicture("");
    return false;
  }
  // A box of 2775 by 2535 twips gives 185 by 169 pixels; the minimum of 1 avoids a canvas without
  // area.
  const int ancho = std::max(1, caja.Width() / 15), alto = std::max(1, caja.Height() / 15);
  QImageReader lector(QString::fromStdString(origen));
  const QSize natural = lector.size();
  float w = 0, h = 0;
  AjustaRecorte(static_cast<float>(natural.width()), static_cast<float>(natural.height()),
                static_cast<float>(ancho), static_cast<float>(alto), w, h);
  const QSize tam(std::max(1, static_cast<int>(std::nearbyint(w))),
                  std::max(1, static_cast<int>(std::nearbyint(h))));
  // The size must be set before read(), which then delivers the picture already scaled.
  lector.setScaledSize(tam);
  const QImage img = lector.read();
  if (img.isNull()) {
    caja.SetPicture("");
    return false;
  }
  QImage lienzo(ancho, alto, QImage::Format_ARGB32);
  lienzo.fill(Qt::white);
  QPainter p(&lienzo);
  p.drawImage((ancho - tam.width()) / 2, (alto - tam.height()) / 2, img);
  // Painting ends before the canvas is saved, so the file holds the finished drawing.
  p.end();
  lienzo.save(QString::fromStdString(archivoCaja), "PNG");
  caja.SetPicture("");  // a new drawing under the same name is read again
  caja.SetPicture(archivoCaja);
  return true;
}

bool DibujaImagenNatural(const std::string& origen, Control& caja, const std::string& archivoCaja) {
  std::string mensaje;
  if (origen.empty() || !ImagenesArticulo::EsImagenValida(origen, mensaje)) return false;
  QImageReader lector(QString::fromStdString(origen));
  const QImage img = lector.read();
  // A failed save also returns before the box is touched.
  if (img.isNull() || !img.save(QString::fromStdString(archivoCaja), "PNG")) return false;
  caja.SetPicture("");  // a new drawing under the same name is read again
  caja.SetPicture(archivoCaja);
  return true;
}

std::string ArchivoDibujo(const std::string& nombre) {
  return (QDir::tempPath() + "/pdv-" + QString::number(getpid()) + "-").toStdString() + nombre +
         ".png";
}
