// The screen preview of a report rendered by Qt: its pages drawn from the
// laid-out document, and the zoom.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cstdlib>

#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/vista_previa.h"
#include "print/pintor_reporte.h"

namespace {

DocumentoReporte Documento() {
  DocumentoReporte d;
  d.Titulo = "Factura 0001-00000001";
  d.AnchoPagina = 210;
  d.AltoPagina = 297;
  d.Paginas.resize(2);
  for (int p = 0; p < 2; ++p) {
    ElementoPagina t;
    t.X = 10;
    t.Y = 10;
    t.Ancho = 100;
    t.Alto = 5;
    t.Texto = "Página " + std::to_string(p + 1);
    d.Paginas[static_cast<size_t>(p)].Elementos.push_back(t);
  }
  return d;
}

TEST(VistaPreviaQt, MuestraCadaPaginaYCambiaDeTamano) {
  AplicacionQt();
  const DocumentoReporte doc = Documento();
  VistaPrevia::Documento d;
  d.Titulo = doc.Titulo;
  d.Paginas = 2;
  d.Pagina = [&](int p, double ppp) {
    return PintorReporte::Imagen(doc, static_cast<size_t>(p), ppp);
  };
  VistaPrevia v(std::move(d));
  QDialog* w = v.Ventana();
  EXPECT_EQ(w->windowTitle(), "Vista previa - Factura 0001-00000001");
  auto* p1 = w->findChild<QLabel*>("pagina1");
  auto* p2 = w->findChild<QLabel*>("pagina2");
  ASSERT_TRUE(p1 && p2);
  EXPECT_EQ(w->findChild<QLabel*>("pagina3"), nullptr);
  const int ancho = p1->pixmap().width();
  EXPECT_NEAR(ancho, 794, 2);  // 210 mm at 96 dots per inch
  v.FijaZoom(150);
  EXPECT_NEAR(p2->pixmap().width(), ancho * 3 / 2, 2);
  v.FijaZoom(1000);
  EXPECT_EQ(v.Zoom(), 400);
  ASSERT_NE(w->findChild<QPushButton*>("cmdImprimir"), nullptr);
  ASSERT_NE(w->findChild<QPushButton*>("cmdGuardar"), nullptr);
  // PDV_PRUEBA_CAPTURA=<file.png> keeps a picture of the window to look at.
  if (const char* captura = std::getenv("PDV_PRUEBA_CAPTURA")) {
    v.FijaZoom(100);
    w->show();
    QApplication::processEvents();
    w->grab().save(captura);
  }
}

}  // namespace
