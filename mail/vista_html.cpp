#include "mail/vista_html.h"

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextDocument>
#include <atomic>

#include "platform/cls_sistema.h"
#include "print/aplicacion_grafica.h"

std::string DibujaHtml(const std::string& archivoHtml, int anchoPx, int altoPx) {
  QFile f(QString::fromStdString(archivoHtml));
  if (anchoPx <= 0 || altoPx <= 0 || !f.open(QIODevice::ReadOnly)) return "";
  const QByteArray datos = f.readAll();
  // Pages of the suite are written in Windows-1252; ours in UTF-8.
  QString html = QString::fromUtf8(datos);
  if (html.contains(QChar::ReplacementCharacter)) html = QString::fromLatin1(datos);
  AseguraAplicacionGrafica();
  QTextDocument doc;
  doc.setHtml(html);
  doc.setTextWidth(anchoPx);
  QImage img(anchoPx, altoPx, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    doc.drawContents(&p, QRectF(0, 0, anchoPx, altoPx));
  }
  static std::atomic<int> n{0};
  const std::string ruta = gEquipo().CarpetaTemporal() + "vista_correo_" +
                           std::to_string(::getpid()) + "_" + std::to_string(++n) + ".png";
  return img.save(QString::fromStdString(ruta), "PNG") ? ruta : "";
}
