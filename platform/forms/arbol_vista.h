// A tree view of a form model: keyed nodes, each under a parent node, with
// check boxes the operator can tick when the control shows them
// (Control::Checkboxes), nodes that open and close, and one selected node.
// The renderer shows it as a tree; the operator's clicks, ticks and keys
// come back here.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/control.h"

struct NodoArbolVista {
  std::string Key;
  std::string Text;
  int Parent = -1;  // index of the parent node; -1 at the top
  bool Checked = false;
  bool Expanded = false;
};

class ArbolVista : public Control {
 public:
  ArbolVista(Formulario* form, std::string nombre, int indice);

  // The nodes, parents before their children. After changing them directly,
  // Refresh() tells the renderer.
  std::vector<NodoArbolVista>& Nodes() { return nodos_; }
  const std::vector<NodoArbolVista>& Nodes() const { return nodos_; }
  Control& Clear() override;

  // The selected node (-1 when none). Selecting a node the operator cannot
  // see opens its parents (as scrolling it into view does).
  int SelectedNode() const { return seleccionado_; }
  ArbolVista& SetSelectedNode(int i);

  // The operator ticked or cleared node `i` (its Checked already changed),
  // clicked it, or opened or closed it.
  void MarcaOperador(int i, bool marcado);
  void SeleccionaOperador(int i);
  void ExpandeOperador(int i, bool abierto);

  // The nodes in the order the tree shows them (each node's children after
  // it, in the order they were added), only those whose parents are open.
  std::vector<int> Visibles() const;

  // Keys of the focused tree: Up and Down move among the nodes in sight,
  // Right opens the selected node and Left closes it, Space ticks it when
  // the tree shows check boxes.
  void AplicaTecla(int keyCode, int shift) override;

  // The operator ticked or cleared node i (from 0).
  Evento<int> NodeCheck;
  // The operator selected node i (from 0).
  Evento<int> NodeClick;

 private:
  std::vector<NodoArbolVista> nodos_;
  int seleccionado_ = -1;
};
