// A list view of a form model; see lista_vista.h.
#include "platform/forms/lista_vista.h"

#include <utility>

ListaVista::ListaVista(Formulario* form, std::string nombre, int indice)
    : Control(form, TipoControl::ListView, std::move(nombre), indice) {}

void ListaVista::RefreshAgregados() {
  solo_agregados_ = true;
  Refresh();
  solo_agregados_ = false;
}
