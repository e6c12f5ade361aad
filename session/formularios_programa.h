// FormulariosPrograma: the report forms of a program folder of its own.
// The build puts the report forms (and the tax authority's logo they print)
// beside the executable, which is the program folder by default. When the
// program folder is another one ($PDV_HOME), the start-up copies into it the
// forms it lacks; a form it already has, a shop's own edited one, is kept
// (names compared without regard to case). Nothing but forms is taken: the
// executable's folder may be another run's program folder, with its
// settings, logs and database.
#pragma once

#include <string>
#include <vector>

class FormulariosPrograma {
 public:
  struct Resultado {
    std::vector<std::string> copiados;  // names copied, in name order
    std::vector<std::string> fallidos;  // names that could not be copied
  };

  // Copies into `carpetaPrograma` the forms of `carpetaEjecutable` it lacks;
  // nothing when both name the same folder.
  [[nodiscard]] static Resultado Completa(const std::string& carpetaEjecutable,
                                          const std::string& carpetaPrograma);
  // A file the build ships beside the executable: a report form (".rpt" in
  // any case) or the logo "AFIP.PNG".
  static bool EsFormulario(const std::string& nombre);
};
