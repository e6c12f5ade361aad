// The one way the system asks the operator something: message boxes and
// input boxes. The program installs the Qt implementation; tests install a
// scripted one that answers from a queue and records every prompt shown.
//
// Buttons, icons and answers keep fixed numbers, because the
// routines store and compare them: buttons 0 OK, 1 OK/cancel, 2 abort/retry/
// ignore, 3 yes/no/cancel, 4 yes/no, 5 retry/cancel; icons 16 critical,
// 32 question, 48 exclamation, 64 information; 256/512 second/third button
// is the default. Answers: 1 OK, 2 cancel, 3 abort, 4 retry, 5 ignore,
// 6 yes, 7 no.
#pragma once

#include <string>

namespace msg {
constexpr int OKOnly = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
              RetryCancel = 5;
constexpr int Critical = 16, Question = 32, Exclamation = 48, Information = 64;
constexpr int DefaultButton2 = 256, DefaultButton3 = 512;
constexpr int OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
}  // namespace msg

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Shows a modal message box; returns the answer (msg::OK ...).
  virtual int MsgBox(const std::string& texto, int botones = msg::OKOnly,
                     const std::string& titulo = {}) = 0;
  // Shows a modal input box; returns the typed text, or "" when the operator
  // cancelled. `cancelado`, when given, tells the two apart.
  virtual std::string InputBox(const std::string& prompt, const std::string& titulo = {},
                               const std::string& defecto = {}, bool* cancelado = nullptr) = 0;
  // Shows the file dialog (to open a file with `abrir`, else to save one) with
  // the filter written "Description|*.ext;*.ext2" (more pairs separated by
  // "|"); returns the chosen path, "" when cancelled. Without a screen
  // nothing is chosen.
  virtual std::string EligeArchivo(const std::string& titulo, const std::string& filtro,
                                   bool abrir = true);
  // Shows the folder chooser (file-system folders only) with `titulo` above
  // it; returns the chosen folder's path, "" when cancelled. Without a
  // screen nothing is chosen.
  virtual std::string EligeCarpeta(const std::string& titulo);
};

// The answer a box gets when nobody is there to press a button: its first
// button (abort, yes or OK), except that a retry/cancel box is cancelled, so
// that a failing step is never repeated without an operator.
int RespuestaPorDefecto(int botones);

// The prompter in use. Until one is installed, a prompter that answers every
// box as RespuestaPorDefecto says and every input box with "" is used,
// so library code never blocks on a missing screen.
Prompter& Prompt();
// Installs `p` (not owned; nullptr restores the default) and returns the previous one.
Prompter* SetPrompter(Prompter* p);
