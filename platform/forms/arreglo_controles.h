// A control array of a form: the controls sharing one name, told apart by
// Index (txtfields(0), txtfields(1)...). A light view over the form: elements
// added later are seen too.
#pragma once

#include <string>
#include <vector>

class Control;
class Formulario;

class ArregloControles {
 public:
  ArregloControles(Formulario& form, std::string nombre);

  // The element of that index; ErrorEjecucion 340 when there is none.
  Control& operator()(int indice) const;
  Control* Busca(int indice) const;
  // The elements in index order (indexes may have gaps).
  std::vector<Control*> Elementos() const;
  int Count() const;
  int LBound() const;  // -1 when empty
  int UBound() const;  // -1 when empty
  const std::string& Name() const { return nombre_; }
  Formulario& Form() const { return *form_; }

 private:
  Formulario* form_;
  std::string nombre_;
};
