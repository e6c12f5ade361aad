// A trace of the windows the program waits on, for whoever drives the
// program from outside (its own tests, an operator's script): when the
// environment variable PDV_TRAZA_VENTANAS names a file, each modal form and
// each message or input box appends one line to it as it starts waiting for
// the operator: "form <name>", "msgbox <title>|<text>" or "inputbox <title>".
// Without the variable nothing is written.
#pragma once

#include <string>

void AnotaEsperaVentana(const std::string& linea);
