// FrmFiltrosCarga ("Filtros de Carga"): a small dialog in which the operator
// narrows a set of articles by lists of families, brands, suppliers,
// headings and (when the caller offers it) articles, typed as codes
// separated by commas or ticked in the shared look-up (F5, "&Consultar").
// "&Aceptar" turns the lists into one condition, Where, that begins with
// " where " and that the caller appends to its own query over the articles;
// "&Proponer Familias" does the same and tells it; "&Cancelar" builds nothing.
//
// Every typed value reaches the condition through the data layer's quoting
// routine (an apostrophe inside a code is doubled, never closes the text);
// the special box's values go in bare only when they are numbers. The loan
// condition is always in parentheses, so a caller's own "and" keeps its
// meaning, and the special and family conditions are joined, never one
// written over the other.
//
// The caller sets the public variables, shows the dialog modally, reads
// Cancelar, Where and FiltrosFamilias after it hides, and unloads it.
#pragma once

#include <string>

#include "platform/forms/formulario.h"

class FrmFiltrosCarga : public Formulario {
 public:
  FrmFiltrosCarga();

  std::string Where;
  bool FiltrosFamilias = false;
  bool FiltroEspecial = false;
  std::string EspecialName;
  bool Cancelar = false;
  bool SinComodato = false;
  bool FiltroArticulos = false;

  // Builds Where from the boxes (the article condition only with
  // `articulos` and FiltroArticulos) and resets Cancelar.
  void ArmaFiltroCarga(bool articulos);
  // The look-up of the box that last had the focus ("&Consultar", F5).
  void CmdConsultar_Click();
  // The filter box bound to `campo` ("Familias", "Marcas", "Proveedores",
  // "Rubros", "Especial", "Articulos").
  Control& Caja(const std::string& campo) const;

 private:
  void Construye();
  void Abre();
  Control* actual_ = nullptr;
  bool propuesta_ = false;
};
