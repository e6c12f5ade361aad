// The operator's hands in the end-to-end tests: keys sent to the window the
// operator is looking at, the customer's account typed into the sales screen,
// codes scanned into its entry strip, and F2 with the payment taken on the
// totals screen. Shared by the whole sales and the shop's day.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>

#include "platform/cls_ini.h"
#include "platform/cls_sistema.h"
#include "platform/qt/host_qt.h"
#include "rutas_compilacion.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "tests/support/espera_ventana.h"

namespace prueba::e2e {

// The window the keys go to: the widget of its model's active control (the
// offscreen platform activates no window, so Qt's focus may lag behind).
inline VentanaFormulario* gVentana = nullptr;

inline QWidget* Enfocado() {
  if (gVentana && gVentana->Modelo() && gVentana->Modelo()->ActiveControl())
    if (QWidget* w = gVentana->Widget(*gVentana->Modelo()->ActiveControl())) return w;
  return QApplication::focusWidget();
}

inline void Pulsa(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier,
                  const QString& texto = {}) {
  QWidget* w = Enfocado();
  ASSERT_NE(w, nullptr) << "no widget has the focus";
  QKeyEvent abajo(QEvent::KeyPress, tecla, mod, texto);
  QApplication::sendEvent(w, &abajo);
  QKeyEvent arriba(QEvent::KeyRelease, tecla, mod, texto);
  if (QWidget* ahora = Enfocado()) QApplication::sendEvent(ahora, &arriba);
}

inline void Escribe(const QString& texto) {
  for (QChar ch : texto) Pulsa(Qt::Key(ch.toUpper().unicode()), Qt::NoModifier, QString(ch));
}

inline void Enter() { Pulsa(Qt::Key_Return, Qt::NoModifier, "\r"); }

inline std::string Lee(const std::filesystem::path& archivo) {
  std::ifstream f(archivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The customer's account typed into its box and left with Tab; the sale
// condition is taken as the list the account offers shows it.
inline void Cliente(FrmMvTrakos& f, VentanaFormulario* v, const char* cuenta) {
  QTimer condiciones;
  condiciones.setInterval(10);
  QObject::connect(&condiciones, &QTimer::timeout, [v] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w == v || !w->isVisible() || !dynamic_cast<VentanaFormulario*>(w)) continue;
      if (auto* aceptar = w->findChild<QAbstractButton*>("CmdAceptar")) aceptar->click();
    }
  });
  condiciones.start();
  Control& caja = f.Campo("CUENTA");
  f.SetFocus(caja);
  caja.SetText("");
  Escribe(cuenta);
  Pulsa(Qt::Key_Tab);
  condiciones.stop();
  f.SetFocus(f.Ctrl("TxtAux1"));
  gVentana = v;
}

// Scans each code into the entry strip (typed, then Enter).
inline void Escanea(std::initializer_list<const char*> codigos) {
  for (const char* c : codigos) {
    Escribe(c);
    Enter();
  }
}

// F2 on the sales screen; `paga` runs on the totals screen once it is up
// (with the keys going to it), and the save goes on after it.
inline void Graba(VentanaFormulario* ventas, const std::function<void(VentanaFormulario*)>& paga) {
  prueba::EsperaVentana espera("FrmMvTrakosTotales", [&](VentanaFormulario* t) {
    gVentana = t;
    paga(t);
  });
  gVentana = ventas;
  Pulsa(Qt::Key_F2);
  gVentana = ventas;
  EXPECT_TRUE(espera.Hecha()) << "the totals screen did not show";
}

// The program folder as the demo has it: the shipped report forms of each
// source folder named, invoices and notes printed, and this computer's fiscal
// printer recorded as the simulator.
inline void CarpetaDeDemostracion(const std::filesystem::path& carpeta,
                                  std::initializer_list<const char*> formularios) {
  namespace fs = std::filesystem;
  for (const char* origen : formularios)
    for (const auto& e : fs::directory_iterator(fs::path(PDV_SOURCE_DIR) / origen / "reportes"))
      fs::copy_file(e.path(), carpeta / e.path().filename(), fs::copy_options::overwrite_existing);
  for (const char* tc : {"FC", "NC", "ND"})
    ASSERT_TRUE(
        gIni().GrabaValor(ModGlobal::kArchivoIni, gClavePCUsuario + "ImpresionTrakos", tc, "1"));
  RegImpresoraFiscal r = RegImpresoraFiscal::DesdeBytes({});
  const ClsSistema sistema;
  r.Clave = sistema.NombrePC() + "|" + sistema.NombreUsuario();
  r.Modelo = "SIMULADOR";
  std::ofstream(carpeta / "Printers.Fis", std::ios::binary) << r.Bytes();
}

}  // namespace prueba::e2e
