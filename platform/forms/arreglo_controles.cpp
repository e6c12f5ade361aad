// Control arrays: the elements of one name, by index.
#include "platform/forms/arreglo_controles.h"

#include <algorithm>

#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/formulario.h"
#include "platform/forms/texto_p.h"

// Gives indexed access to the controls of a form that share a name. It stores just the form and
// the name and asks the form on each call, so the form must outlive it.
ArregloControles::ArregloControles(Formulario& form, std::string nombre)
    : form_(&form), nombre_(std::move(nombre)) {}

Control* ArregloControles::Busca(int indice) const {
  return indice < 0 ? nullptr : form_->Busca(nombre_, indice);
}

Control& ArregloControles::operator()(int indice) const {
  Control* c = Busca(indice);
  if (!c) {
    throw ErrorEjecucion(340,
                         "El elemento '" + std::to_string(indice) +
                             "' de la matriz de controles '" + nombre_ + "' no existe",
                         form_->Name());
  }
  return *c;
}

std::vector<Control*> ArregloControles::Elementos() const { return form_->Elementos(nombre_); }

int ArregloControles::Count() const { return static_cast<int>(form_->Elementos(nombre_).size()); }

int ArregloControles::LBound() const {
  // Relies on index order, so the first element holds the lowest index. With indexes 0, 2 and 5,
  // Count is 3 and UBound is 5.
  const auto& e = form_->Elementos(nombre_);
  return e.empty() ? -1 : e.front()->Index();
}

int ArregloControles::UBound() const {
  const auto& e = form_->Elementos(nombre_);
  return e.empty() ? -1 : e.back()->Index();
}
