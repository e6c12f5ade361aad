// ClsDialogoArchivo: the file dialog of the maker's print library, as the
// screens use it: set the filter ("Description|*.ext;"), the title, the
// filter index and whether a file is opened, show it, and read the chosen
// path (empty when the operator cancelled). It asks through the prompter
// (platform/prompter.h), so tests script the chosen file.
#pragma once

#include <string>

class ClsDialogoArchivo {
 public:
  std::string Filtro;
  std::string Titulo;
  int IndiceFiltro = 1;
  bool OpcionApertura = true;  // true: open an existing file; false: save one
  std::string NombreArchivo;   // the chosen path after MuestraAbrir ("" when cancelled)

  // Shows the dialog to open a file and leaves the choice in NombreArchivo.
  void MuestraAbrir();
};
