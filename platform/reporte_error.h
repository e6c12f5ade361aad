// The error box and the error log line shared by the system's two error
// reporters (the data layer's and the global module's). Both show the same
// box and append the same line to a "QKERR.LOG"; they differ only in the
// title's suffix, in where their log lies and in when they open it. Those
// differences are arguments of ReportaError, so each reporter is one call.
//
// The box: text "Ha ocurrido el Siguiente Error (<number>) <description>",
// title "<source>[ - <routine>]<suffix>", buttons abort/retry/ignore with the
// critical icon unless the caller passes others. The answer goes back to the
// caller, whose error block repeats the failing step on 4 (retry), goes on
// with the next on 5 (ignore) and leaves with its neutral result on anything
// else (see platform/pasos.h).
//
// The log line, appended in Windows-1252 and ended by CR LF:
//   "12-31-2024 23:59:58 Rutina: - Rutina Mensaje <box text> Respondió : Reintentar"
//
// Nothing inside a report reaches the caller: a log file that cannot be
// opened or written leaves no line and changes nothing else.
#pragma once

#include <ctime>
#include <string>

#include "platform/error_info.h"
#include "platform/prompter.h"

// Buttons of the error box when the caller passes none: abort, retry, ignore, critical icon.
inline constexpr int kBotonesErrorDefecto = msg::AbortRetryIgnore | msg::Critical;
// Title suffixes of the data layer's reporter and of the global module's.
inline constexpr const char* kSufijoErrorDatos = " Aviso al operador!!! - 5 ";
inline constexpr const char* kSufijoErrorGlobal = " Aviso al operador!!! - 2 ";
// File name of the error logs.
inline constexpr const char* kArchivoLogErrores = "QKERR.LOG";

// Shows the error box for `error` and appends its line to `archivoLog`.
//   botones      buttons and icon of the box (kBotonesErrorDefecto normally);
//   rutina       the failing routine's name, empty when none is given;
//   sufijoTitulo kSufijoErrorDatos or kSufijoErrorGlobal;
//   archivoLog   full path of the log; empty writes no line;
//   abreLogAntes open (and so create) the log before anything else, even when
//                the error number is 0, as the global module's reporter does.
// Returns the button pressed (msg::Retry, msg::Ignore, ...). An error number
// of 0 shows nothing, logs nothing and returns 0. Never throws, except that a
// scripted prompter's PromptInesperado passes through.
int ReportaError(const ErrorInfo& error, int botones, const std::string& rutina,
                 const std::string& sufijoTitulo, const std::string& archivoLog, bool abreLogAntes);

// The error reports (of either reporter, or the utility library's error box)
// answered with anything but retry since the program started: each one left
// a step undone. A stretch of work that must not go on after an undone step
// (the voucher save before its commit) reads the count before and after.
long ErroresSinReintento();
// Counts one answered report; the reporters call it.
void AnotaRespuestaError(int respuesta);

// The box's text: "Ha ocurrido el Siguiente Error (" number ") " description (trimmed).
std::string TextoCajaError(const ErrorInfo& error);
// The box's title: source, " - " routine when there is one, then the suffix.
std::string TituloCajaError(const ErrorInfo& error, const std::string& rutina,
                            const std::string& sufijoTitulo);
// The word the log writes for an answer: "Reintentar", "Ignorar", "Abortar",
// "Cancelar", "Sí", "No"; empty for any other answer.
std::string PalabraRespuesta(int respuesta);
// The log line for a report made at `momento` (local time), in UTF-8, with CR LF.
std::string LineaLogError(const std::tm& momento, const std::string& rutina,
                          const std::string& textoCaja, int respuesta);
