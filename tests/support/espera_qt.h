// Waiting under Qt without spinning: a test that needs Qt's events to run
// until something holds (a window shown, a box closed, the keyboard given
// back) or for a stretch of real time sleeps in the event dispatcher between
// events instead of calling processEvents in a loop. On a machine whose
// cores are shared with other tests a spinning wait takes the CPU the
// awaited work needs. The deadline is generous: it is only reached when the
// thing never happens. Header-only: the Qt test programs use it.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace prueba {

constexpr int kLimiteEsperaQtMs = 10000;

// Lets Qt's events run until `cumple` holds, asked after every batch of
// events and at least every 10 ms; false when `limiteMs` passed first.
inline bool HastaQue(const std::function<bool()>& cumple, int limiteMs = kLimiteEsperaQtMs) {
  QElapsedTimer reloj;
  reloj.start();
  // Wakes the dispatcher's sleep below when no other event comes.
  QTimer despertador;
  despertador.start(10);
  while (!cumple()) {
    if (reloj.elapsed() > limiteMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Lets Qt's events run for `ms` of real time (a timer of the screen's own
// that the test cannot drive), sleeping between them.
inline void CorreEventos(int ms) {
  QElapsedTimer reloj;
  reloj.start();
  HastaQue([&] { return reloj.elapsed() >= ms; }, ms + kLimiteEsperaQtMs);
}

}  // namespace prueba
