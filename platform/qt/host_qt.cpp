// The Qt UI host: windows of shown forms, modal loops, DoEvents and timers.
#include "platform/qt/host_qt.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include "platform/forms/formulario.h"
#include "platform/qt/icono_programa.h"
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
  std::erase_if(orden_, [v](const QPointer<VentanaFormulario>& o) { return !o || o == v; });
  orden_.emplace_back(v);
}

void HostQt::DevuelveActivacion(VentanaFormulario* oculta) {
  std::erase_if(orden_,
                [oculta](const QPointer<VentanaFormulario>& o) { return !o || o == oculta; });
  for (auto it = orden_.rbegin(); it != orden_.rend(); ++it) {
    VentanaFormulario* v = *it;
    if (!v->isVisible()) continue;
    v->raise();
    v->activateWindow();
    return;
  }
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

// Whether hiding `v` leaves the keyboard with nobody: it has it, nobody has
// it, or it was the last window shown (its activation may still be on its
// way when it is hidden at once, as a status window is).
// The window may be hidden already: the model's change hides it first.
bool HostQt::TieneElTeclado(VentanaFormulario* v) const {
  return v->isActiveWindow() || !QApplication::activeWindow() ||
         (!orden_.empty() && orden_.back() == v);
}

void HostQt::Oculta(Formulario& f) {
  if (VentanaFormulario* v = Ventana(f)) {
    const bool activa = TieneElTeclado(v);
    v->hide();
    if (activa) DevuelveActivacion(v);
  }
}

void HostQt::Descarga(Formulario& f) {
  if (VentanaFormulario* v = Ventana(f)) {
    const bool activa = TieneElTeclado(v);
    v->Desconecta();
    v->hide();
    v->deleteLater();  // the unload may come from one of its own widgets' events
    if (activa) DevuelveActivacion(v);
  }
  ventanas_.erase(&f);
}

void HostQt::ProcesaEventos() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  DisparaTemporizadoresCargados(AhoraMs());
}

bool HostQt::TieneIcono(const std::string& nombre) {
  return !icono_programa::Icono(nombre).isNull();
}

int HostQt::AnchoPantalla() {
  QScreen* s = QGuiApplication::primaryScreen();
  return (s ? s->geometry().width() : 1024) * 15;
}

int HostQt::AltoPantalla() {
  QScreen* s = QGuiApplication::primaryScreen();
  return (s ? s->geometry().height() : 768) * 15;
}
