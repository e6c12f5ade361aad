// What the synchronisation tells its notice (the form FrmSplashDatos on
// screen, a recording one in tests): place it, update a table's line, title it.
#pragma once

#include <string>

class AvisoSincronizacion {
 public:
  virtual ~AvisoSincronizacion() = default;
  // Places the notice beside the task bar and shows it (the first table of a package).
  virtual void Ubica() = 0;
  // Line `indice` (0 to 13) shows `dato` with the state picture `estado`
  // ("1" recording, "2" complete, "3" short); a non-empty `titulo` becomes
  // the heading. Index 0 hides the other lines first.
  virtual void ActualizarInfo(int indice, const std::string& dato, const std::string& titulo,
                              const std::string& estado) = 0;
  // Sets the heading.
  virtual void Titulo(const std::string& titulo) = 0;
};
