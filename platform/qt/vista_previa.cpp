/*
 * Builds a modal dialog around a document given as callbacks and keeps its widgets and zoom in one
 * private structure that the button handlers share. The constructor creates one empty label per
 * page, wires the buttons and then draws. Each zoom change goes through FijaZoom, which limits the
 * value and has Dibuja ask the document for every page again at the new resolution. Printing and
 * saving go straight to the document's own callbacks, so neither depends on the zoom.
 */
#include "platform/qt/vista_previa.h"

#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <vector>

#include "platform/prompter.h"

struct VistaPrevia::Datos {
  Documento doc;
  int zoom = 100;
  QDialog* ventana = nullptr;
  QWidget* hojas = nullptr;
  QLabel* estado = nullptr;
  std::vector<QLabel*> paginas;

  void Dibuja() {
    // 96 dots per inch is 100%, so a zoom of 125 asks for pages at 120 and a zoom of 25 at 24.
    const double ppp = 96.0 * zoom / 100.0;
    for (int i = 0; i < static_cast<int>(paginas.size()); ++i) {
      // Without a Pagina callback the image is null and its size is 0 x 0, so the label shrinks to
      // nothing.
      const QImage img = doc.Pagina ? doc.Pagina(i, ppp) : QImage();
      paginas[static_cast<size_t>(i)]->setPixmap(QPixmap::fromImage(img));
      paginas[static_cast<size_t>(i)]->setFixedSize(img.size());
    }
    estado->setText(QString("%1 página(s) - %2%").arg(doc.Paginas).arg(zoom));
  }
};

VistaPrevia::VistaPrevia(Documento documento) : d_(std::make_unique<Datos>()) {
  d_->doc = std::move(documento);
  auto* v = new QDialog();
  v->setObjectName("VistaPrevia");
  v->setWindowTitle(QString::fromStdString("Vista previa - " + d_->doc.Titulo));
  v->resize(900, 1000);
  auto* caja = new QVBoxLayout(v);
  auto* botones = new QHBoxLayout();
  const auto boton = [&](const char* nombre, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), v);
    b->setObjectName(nombre);
    botones->addWidget(b);
    return b;
  };
  QPushButton* imprimir = boton("cmdImprimir", "&Imprimir...");
  QPushButton* guardar = boton("cmdGuardar", "&Guardar PDF...");
  QPushButton* acercar = boton("cmdAcercar", "Acercar (+)");
  QPushButton* alejar = boton("cmdAlejar", "Alejar (-)");
  botones->addStretch();
  d_->estado = new QLabel(v);
  botones->addWidget(d_->estado);
  QPushButton* cerrar = boton("cmdCerrar", "&Cerrar");
  caja->addLayout(botones);
  auto* desplazar = new QScrollArea(v);
  desplazar->setAlignment(Qt::AlignHCenter);
  desplazar->setBackgroundRole(QPalette::Dark);
  // Created without a parent; setWidget below hands its ownership to the scroll area.
  d_->hojas = new QWidget();
  auto* columna = new QVBoxLayout(d_->hojas);
  columna->setSpacing(12);
  for (int i = 0; i < d_->doc.Paginas; ++i) {
    auto* hoja = new QLabel(d_->hojas);
    hoja->setObjectName(QString("pagina%1").arg(i + 1));
    columna->addWidget(hoja, 0, Qt::AlignHCenter);
    d_->paginas.push_back(hoja);
  }
  desplazar->setWidget(d_->hojas);
  desplazar->setWidgetResizable(true);
  caja->addWidget(desplazar);
  d_->ventana = v;
  // The handlers keep this raw pointer, valid because the destructor deletes the dialog, and its
  // connections, before d_ is released.
  Datos* d = d_.get();
  QObject::connect(cerrar, &QPushButton::clicked, v, &QDialog::accept);
  QObject::connect(acercar, &QPushButton::clicked, v, [this] { FijaZoom(Zoom() + 25); });
  QObject::connect(alejar, &QPushButton::clicked, v, [this] { FijaZoom(Zoom() - 25); });
  QObject::connect(imprimir, &QPushButton::clicked, v, [d] {
    QPrinter impresora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impresora, d->ventana);
    if (dialogo.exec() != QDialog::Accepted || !d->doc.Imprime) return;
    try {
      d->doc.Imprime(impresora);
    } catch (const std::exception& e) {
      // Caught here because an exception must not escape a slot into Qt's event loop.
      Prompt().MsgBox(e.what(), msg::OKOnly | msg::Critical, "Imprimir");
    }
  });
  QObject::connect(guardar, &QPushButton::clicked, v, [d] {
    const QString archivo = QFileDialog::getSaveFileName(
        d->ventana, "Guardar como PDF", QString::fromStdString(d->doc.Titulo) + ".pdf",
        "Documentos PDF (*.pdf)");
    if (archivo.isEmpty() || !d->doc.GuardaPdf) return;
    try {
      d->doc.GuardaPdf(archivo.toStdString());
    } catch (const std::exception& e) {
      Prompt().MsgBox(e.what(), msg::OKOnly | msg::Critical, "Guardar PDF");
    }
  });
  d_->Dibuja();
}

// The dialog has no parent, so it is deleted here, and its child widgets go with it.
VistaPrevia::~VistaPrevia() { delete d_->ventana; }

QDialog* VistaPrevia::Ventana() const { return d_->ventana; }

int VistaPrevia::Zoom() const { return d_->zoom; }

void VistaPrevia::FijaZoom(int porcentaje) {
  // At 400 another step in asks for 425 and stays at 400; at 25 a step out asks for 0 and stays at
  // 25.
  d_->zoom = std::clamp(porcentaje, 25, 400);
  d_->Dibuja();
}

void VistaPrevia::Muestra() { d_->ventana->exec(); }
