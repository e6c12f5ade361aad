// The Qt UI host: windows of shown forms, modal loops, DoEvents and timers.
#include "platform/qt/host_qt.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include "platform/forms/formulario.h"
#include "platform/qt/traza_esperas.h"

HostQt::HostQt() {
  reloj_.start();
  temporizadores_.setInterval(10);
  QObject::connect(&temporizadores_, &QTimer::timeout,
                   [this] { DisparaTemporizadoresCargados(AhoraMs()); });
  temporizadores_.start();
  anterior_ = SetHost(this);
}

HostQt::~HostQt() {
  if (&Host() == this) SetHost(anterior_);
  for (auto& [form, ventana] : ventanas_) {
    if (ventana) {
      ventana->Desconecta();
      delete ventana;
    }
  }
}

VentanaFormulario* HostQt::Ventana(const Formulario& f) const {
  auto it = ventanas_.find(&f);
  if (it == ventanas_.end() || !it->second || it->second->Modelo() != &f) return nullptr;
  return it->second;
}

void HostQt::Muestra(Formulario& f, bool modal) {
  VentanaFormulario* v = Ventana(f);
  if (!v) {
    v = new VentanaFormulario(f);
    ventanas_[&f] = v;
  }
  Qt::WindowModality modalidad = modal ? Qt::ApplicationModal : Qt::NonModal;
  if (v->windowModality() != modalidad) {
    v->hide();  // modality takes effect on the next show
    v->setWindowModality(modalidad);
  }
  v->SincronizaTodo();
  v->show();
  v->raise();
  v->activateWindow();
}

void HostQt::EsperaModal(Formulario& f) {
  QPointer<VentanaFormulario> v = Ventana(f);
  if (!v) return;
  QEventLoop bucle;
  v->AlCambiarEstado([&](bool destruido) {
    if (destruido || !f.Visible() || !f.Cargado()) bucle.quit();
  });
  if (f.Visible() && f.Cargado()) {
    AnotaEsperaVentana("form " + f.Name());
    bucle.exec();
  }
  if (v) v->AlCambiarEstado(nullptr);
}

void HostQt::Oculta(Formulario& f) {
  if (VentanaFormulario* v = Ventana(f)) v->hide();
}

void HostQt::Descarga(Formulario& f) {
  if (VentanaFormulario* v = Ventana(f)) {
    v->Desconecta();
    v->hide();
    v->deleteLater();  // the unload may come from one of its own widgets' events
  }
  ventanas_.erase(&f);
}

void HostQt::ProcesaEventos() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  DisparaTemporizadoresCargados(AhoraMs());
}

int HostQt::AnchoPantalla() {
  QScreen* s = QGuiApplication::primaryScreen();
  return (s ? s->geometry().width() : 1024) * 15;
}

int HostQt::AltoPantalla() {
  QScreen* s = QGuiApplication::primaryScreen();
  return (s ? s->geometry().height() : 768) * 15;
}
