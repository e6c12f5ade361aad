#include "app/pdv/cierre_ordenado.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include "data/db_dll.h"
#include "platform/prompter.h"

CierreOrdenado::CierreOrdenado(Formulario& pantalla, volatile std::sig_atomic_t& pedido,
                               std::function<void()> sinPantalla)
    : pantalla_(pantalla), pedido_(pedido), sinPantalla_(std::move(sinPantalla)) {
  // Ending the process inside the handler that asked would tear its windows
  // down under it: the "No" is only noted here.
  DB_Dll::FijaSalidaAplicacion([&pedido] { pedido = SIGTERM; });
  QObject::connect(&reloj_, &QTimer::timeout, [this] { Atiende(); });
  reloj_.start(200);
}

CierreOrdenado::~CierreOrdenado() { DB_Dll::FijaSalidaAplicacion(nullptr); }

void CierreOrdenado::Atiende() {
  if (pedido_ == 0) return;
  if (!pantalla_.Cargado()) {
    if (sinPantalla_) sinPantalla_();
    return;
  }
  if (!lista_) return;
  // A window the operator was answering is closed first, the way that
  // changes nothing, and the screen closes on a later tick: the code that
  // opened it returns while the session it works on is still there.
  if (QWidget* modal = QApplication::activeModalWidget()) {
    CierraSinCambios(modal);
    return;
  }
  pedido_ = 0;
  if (!pantalla_.Descarga(modo_descarga::Sistema)) QCoreApplication::exit(0);
}

void CierreOrdenado::CierraSinCambios(QWidget* modal) {
  if (auto* caja = qobject_cast<QMessageBox*>(modal)) {
    for (int respuesta : {msg::Cancel, msg::No}) {
      if (auto* boton = caja->findChild<QAbstractButton*>(QString::number(respuesta))) {
        boton->click();
        return;
      }
    }
    caja->reject();
    return;
  }
  if (auto* dialogo = qobject_cast<QDialog*>(modal)) {
    dialogo->reject();
    return;
  }
  modal->close();
}
