// The operator prompts of the program: message boxes with the numbered
// buttons (captions in Spanish), icon and default button, and input boxes.
// Needs a QApplication. InstalaInterfazQt installs it together with the Qt
// UI host.
#pragma once

#include "platform/prompter.h"

class PrompterQt final : public Prompter {
 public:
  // Title used when a box is given none: the program's.
  explicit PrompterQt(std::string tituloPrograma = "PDV") : titulo_(std::move(tituloPrograma)) {}

  int MsgBox(const std::string& texto, int botones, const std::string& titulo) override;
  std::string InputBox(const std::string& prompt, const std::string& titulo,
                       const std::string& defecto, bool* cancelado) override;
  std::string EligeArchivo(const std::string& titulo, const std::string& filtro,
                           bool abrir) override;
  std::string EligeCarpeta(const std::string& titulo) override;

 private:
  std::string titulo_;
};

// Installs the Qt prompter and the Qt UI host for the rest of the run (the
// program calls it once, after creating its QApplication).
void InstalaInterfazQt(const std::string& tituloPrograma = "PDV");
