// ClsControles: the maker's helpers for controls of the form runtime
// (gControles): finding a control by its bound field, the key
// handling shared by every data-entry box (confirming keys, moving on,
// filtering typed characters), filling controls from a row, resetting a form,
// binding boxes to a table, and the common look of a form.
//
// Key rules of this system:
//   - confirming keys: Enter, Tab, Escape, Up and Down;
//   - PasaFoco moves to the previous control of the tab order for Up, to the
//     next one for Enter, Tab and Down, and does nothing for other keys;
//   - FiltraTecla keeps control characters (Backspace, Enter...) and, by what
//     the control holds (its own TipoContenido, else the kind recorded for its
//     DataField): numbers take digits, a leading minus and one decimal
//     separator ("." and "," both become the regional one); whole numbers
//     take digits and a leading minus; dates take digits and "/" ("-" and "."
//     become "/"); free text takes everything.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/forms/formulario.h"
#include "platform/variant.h"

class ClsControles {
 public:
  // What binding a box to a table column tells about it.
  struct InfoCampo {
    Control::Contenido contenido = Control::Contenido::Libre;
    int largo = 0;  // characters a text column holds; 0 when unlimited or not text
  };
  // Describes a column of a table (the data layer installs one); nullopt when unknown.
  using ProveedorCampos =
      std::function<std::optional<InfoCampo>(const std::string& tabla, const std::string& campo)>;
  // Reads a column of the current row by name; nullopt when the row has no such column.
  using LectorCampos = std::function<std::optional<Variant>(const std::string& campo)>;

  // Index of the element of `controles` whose DataField is `campo` (no case,
  // blanks around ignored); -1 when none is.
  int IndiceDataField(std::string_view campo, const ArregloControles& controles) const;
  // The same with the index out, as callers write it.
  void IndiceDataField(std::string_view campo, const ArregloControles& controles,
                       int& indice) const;

  bool EsTeclaConfirma(int keyCode) const;
  // Moves the focus of the active form (or of `form`) for a confirming key.
  void PasaFoco(int keyCode) const;
  void PasaFoco(int keyCode, Formulario& form) const;
  // Filters a typed character for `control`: may change it or set it to 0.
  void FiltraTecla(Control& control, int& keyAscii) const;
  void FiltraTecla(int& keyAscii, Control& control) const { FiltraTecla(control, keyAscii); }
  // The regional decimal separator as a one-character text.
  std::string SeparadorDecimal() const;
  // Selects the whole text, so that the next key or scan replaces it.
  void SeleccionaTexto(Control& control, bool seleccionar = true) const;

  // Every element whose DataField names a column of the row gets its value:
  // boxes and combos its text, check boxes 1 for a true value and 0 otherwise.
  // Elements whose DataField names no column keep what they hold.
  void CargaControles(const ArregloControles& controles, const LectorCampos& lector) const;
  // The form's data controls back to empty: text boxes "", combo and list
  // boxes without selection, check boxes unticked.
  void InicializaControles(Formulario& form) const;
  // Binds the boxes to `tabla`: each remembers the table and, where the
  // installed provider knows the column, what it holds and its length
  // (MaxLength). The connection text is not kept (it may carry a password).
  void EnlazaControl(const ArregloControles& controles, const std::string& tabla,
                     const std::string& conexion) const;

  // Whether the control is an element of a control array.
  bool EsArregloControles(const Control& control) const { return control.EsElementoDeArreglo(); }
  // The common look: data boxes (text, combo and list boxes) on white with
  // black text, locked text boxes on the button grey; with `opcion` true
  // labels, frames, check boxes and option buttons also take the form's
  // background colour.
  void AplicaEstiloFormulario(Formulario& form, bool opcion) const;

  // What a DataField holds, for controls that do not say it themselves.
  void DefineContenidoCampo(const std::string& campo, Control::Contenido contenido);
  Control::Contenido ContenidoCampo(const std::string& campo) const;
  void SetProveedorCampos(ProveedorCampos proveedor) { proveedor_ = std::move(proveedor); }

 private:
  std::vector<std::pair<std::string, Control::Contenido>> contenidos_;
  ProveedorCampos proveedor_;
};

// The shared instance (gControles, as callers name it).
ClsControles& gControles();

// The same operations as ClsUtiles offers them (gUtil().EsArregloControles...).
bool EsArregloControlesDe(const Control& control);
void AplicaEstiloFormularioDe(Formulario& form, bool opcion);
