// A list view of a form model (a report list of rows under column headers):
// a control whose rows can be added at the end while the operator looks at
// the list, and which tells its form how far the operator has scrolled, so
// a long list can be read as it is looked through.
#pragma once

#include <string>

#include "platform/forms/control.h"

class ListaVista : public Control {
 public:
  ListaVista(Formulario* form, std::string nombre, int indice);

  // Tells the renderer that rows were only added at the end of ListItems()
  // since it last showed them: it adds those, and keeps the rows in sight,
  // the current row and the selection. Any other change needs Refresh().
  void RefreshAgregados();
  // Whether the change being shown is only rows added (for the renderer).
  bool SoloAgregados() const { return solo_agregados_; }

  // The operator scrolled the list: the index (from 0) of the last row in sight.
  Evento<int> Desplazada;

 private:
  bool solo_agregados_ = false;
};
