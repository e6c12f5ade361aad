// Lib_FrmCons3Tree: the look-up window that shows the rows of a query as a
// tree of hierarchical codes. Two ways of building it:
//   - the family tree, for a query naming "v_ta_familias": a fixed query
//     over V_TA_FAMILIAS in which the database finds each family's parent
//     (the greatest shorter code that sorts before it);
//   - the automatic tree, for any other query whose first column is a
//     hierarchical code and second its description: each row hangs under
//     the longest code already in the tree that begins its own code.
// The root is "Consulta..." (key "A"); a node's key is "A" + its code.
//
// The look-up class sets sql, CampoDevuelto and CheckBoxes, shows it
// modally and reads ValorDevuelto (single choice, resolved against
// V_TA_FAMILIAS, MA_POSICIONES or TA_CCOSTO/MA_CUENTAS by CampoDevuelto)
// or Valores (the ticked codes). The tree is shown on the tree view
// "TreeV", whose check boxes the operator ticks (a tick passes to the
// node's children). Errors of the builds are reported
// under "FORM_LOAD", "ArmarTreeVAutomatico" and "ArmarTreeVFamilias".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/forms/formulario.h"
#include "platform/variant.h"

class ArbolVista;

struct NodoArbol {
  std::string Key;   // "A" + code
  std::string Text;  // code + " - " + description
  int Parent = -1;   // index of the parent node (-1 for the root)
  bool Checked = false;
  bool Expanded = false;
  std::string Codigo() const { return Key.size() > 1 ? Key.substr(1) : std::string(); }
};

class Lib_FrmCons3Tree : public Formulario {
 public:
  Lib_FrmCons3Tree();

  // ---- Public variables.
  std::string sql;
  std::string CampoDevuelto;  // "IDFAMILIA", "IDPOSICION" or "CODIGO"
  std::optional<std::vector<std::string>> CmpsDevueltos;
  bool CheckBoxes = false;
  std::string gConnString, FiltroInicial, CampoBusqueda;
  Variant ValorDevuelto;
  bool OrdenarPorLwv = false, UsaCantidades = false;
  std::optional<std::vector<Variant>> Valores;
  std::optional<std::vector<Variant>> Cantidades;

  // Builds the family tree.
  void ArmarTreeVFamilias();

  // ---- What the operator does.
  void Acepta();                         // CmdAceptar, double click
  void Cancela();                        // cmdCancelar, Escape
  void NuevaBusqueda();                  // CmdNueva: rebuilds from the current sql
  void Busca(const std::string& texto);  // typing in the search box
  void NuevaBusquedaF5();                // F5 in the search box
  void Marca(int nodo, bool marcado);    // ticks or clears a node (and its children)
  void Selecciona(int nodo);

  // ---- Model access.
  const std::vector<NodoArbol>& Nodos() const { return nodos_; }
  int Seleccionado() const { return seleccionado_; }
  // Index of the node with this key (-1 when none).
  int IndiceDe(const std::string& key) const;
  ArbolVista& TreeV();

 private:
  void AlCargar();
  void ArmarTreeVAutomatico();
  void Raiz();
  // Adds a node under `relativo` (a key); throws 35602 when the key exists.
  void AgregaNodo(const std::string& relativo, const std::string& key, const std::string& texto);
  void Muestra();

  std::vector<NodoArbol> nodos_;
  int seleccionado_ = -1;
  std::string cabeza_, cola_;
};
