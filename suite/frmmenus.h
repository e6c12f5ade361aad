// FrmMenus: the holder of the popup menus the suite's screens share. A
// screen shows one of its 37 popups at the pointer; the chosen item stores a
// reply word in PRespuesta (or, for the item arrays the screen fills at run
// time, the element's tag, or a technician's trimmed caption), and the
// screen does the work. Nothing else happens here: an item at most ticks
// itself ("Aprobar", "Contratar") or hides the form (every item of the first
// three popups; "Cancelar" of the second one only hides it).
//
// The popups are Menu controls named as the system names them
// (MENU_EMERGENTE_CONSULTA_SALDOS...), their items Menu controls inside them
// (named "<popup>_<position>" unless the system names them), submenus
// nested the same way. Choosing an item is its Click (Pulsa, or the
// renderer's menu). Items that have no action of their own (several
// "Cancelar", all of "EmergenteXXXI") leave PRespuesta as it was, like a
// popup closed without a choice.
#pragma once

#include <string>

#include "platform/forms/formulario.h"

class FrmMenus : public Formulario {
 public:
  FrmMenus();

  std::string PRespuesta;
  // Hides the form; it stays loaded and PRespuesta keeps its value.
  void Salir();

  // The item of `popup` (or of one of its submenus) captioned `caption`
  // (compared without the "&" marker); ErrorEjecucion 730 when there is none.
  Control& Item(const std::string& popup, const std::string& caption);
  // Adds element `indice` of an item array with its caption and tag (element
  // 0 exists from the start; setting it again changes its caption and tag).
  Control& AgregaElementoArreglo(const std::string& arreglo, int indice, const std::string& caption,
                                 const std::string& tag);
  // Names of the 37 popups, in the form's order.
  static const std::vector<std::string>& Popups();
};
