// Failures handled without asking the operator, written down all the same.
// Some steps have a fallback the routine takes on its own (the computer's
// clock for the server's, a default letter, a setting left as it was, an
// audit row that cannot be written while the sale goes on); when such a
// step changes what is stored, printed, sent or allowed, its failure is
// never silent: the error goes to the error log, as if the operator had
// answered "ignore" in the error box.
#pragma once

#include <string>

#include "platform/error_info.h"
#include "platform/pasos.h"

// Appends the error log line of `error` in `rutina` to `archivoLog`, with
// the answer "Ignorar" and no box. An empty `archivoLog` writes nothing.
void AnotaFallo(const ErrorInfo& error, const std::string& rutina, const std::string& archivoLog);

// A routine's error block that skips each failing step (the next one runs)
// and writes the failure to `archivoLog` instead of asking.
Pasos PasosAnotados(std::string rutina, std::string archivoLog);
