// Deferred error reports: a stretch of work that stops at its first undone
// step and then tells the operator itself holds a ReportesDiferidos, so that
// one failure is told once, with the engine's reason, instead of a box per
// routine it went through. The reporters of platform/reporte_error.h (and
// the data layer's look-up box) read it.
#pragma once

#include <string>

#include "platform/error_info.h"

// The box of a report that writes no log line (the data layer's look-ups:
// description, "Aviso al Operador"): shown, or, while a ReportesDiferidos
// lives, deferred and counted as ReportaError defers and counts its own.
int CajaErrorSinLog(const std::string& texto, int botones, const std::string& titulo);

// While one lives, the error reports show no box: each is written to its log
// as answered "Abortar", counted as a step left undone (ErroresSinReintento)
// and answered with the box's leaving button, and the first one's box text
// is kept. The voucher save holds one between the number taking and its
// batch. Nested guards share the outermost's record. One thread's work: the
// reporters are not shared.
class ReportesDiferidos {
 public:
  ReportesDiferidos();
  ~ReportesDiferidos();
  ReportesDiferidos(const ReportesDiferidos&) = delete;
  ReportesDiferidos& operator=(const ReportesDiferidos&) = delete;
  // The box text of the first report made while this guard (or the
  // outermost one around it) lived; empty when none was made.
  const std::string& Primero() const;

 private:
  friend int ReportaError(const ErrorInfo&, int, const std::string&, const std::string&,
                          const std::string&, bool);
  friend int CajaErrorSinLog(const std::string&, int, const std::string&);
  ReportesDiferidos* anterior_;
  std::string primero_;
};
