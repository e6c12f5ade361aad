// A tree view of a form model; see arbol_vista.h.
#include "platform/forms/arbol_vista.h"

#include <algorithm>
#include <utility>

// Keeps the nodes in one flat vector linked by parent index, together with the index of the
// selected node. Changes made by code go through Clear and SetSelectedNode, which raise no node
// event; the operator's go through the Operador methods, which raise NodeCheck or NodeClick when
// something really changed. AplicaTecla turns keys into those same operator calls and uses
// Visibles to know which node lies above or below.
ArbolVista::ArbolVista(Formulario* form, std::string nombre, int indice)
    : Control(form, TipoControl::TreeView, std::move(nombre), indice) {}

Control& ArbolVista::Clear() {
  nodos_.clear();
  seleccionado_ = -1;
  Refresh();
  return *this;
}

ArbolVista& ArbolVista::SetSelectedNode(int i) {
  if (i < -1 || i >= static_cast<int>(nodos_.size())) i = -1;
  seleccionado_ = i;
  // Walks up from the parent, not the node itself, so the selected node keeps its own open or
  // closed state.
  for (int p = i >= 0 ? nodos_[static_cast<size_t>(i)].Parent : -1; p >= 0;
       p = nodos_[static_cast<size_t>(p)].Parent)
    nodos_[static_cast<size_t>(p)].Expanded = true;
  Refresh();
  return *this;
}

void ArbolVista::MarcaOperador(int i, bool marcado) {
  if (!Checkboxes() || i < 0 || i >= static_cast<int>(nodos_.size())) return;
  if (nodos_[static_cast<size_t>(i)].Checked == marcado) return;
  nodos_[static_cast<size_t>(i)].Checked = marcado;
  NodeCheck(i);
}

void ArbolVista::SeleccionaOperador(int i) {
  if (i < 0 || i >= static_cast<int>(nodos_.size()) || i == seleccionado_) return;
  seleccionado_ = i;
  NodeClick(i);
}

void ArbolVista::ExpandeOperador(int i, bool abierto) {
  if (i < 0 || i >= static_cast<int>(nodos_.size())) return;
  nodos_[static_cast<size_t>(i)].Expanded = abierto;
}

std::vector<int> ArbolVista::Visibles() const {
  std::vector<std::vector<int>> hijos(nodos_.size());
  std::vector<int> raices;
  for (size_t i = 0; i < nodos_.size(); ++i) {
    const int p = nodos_[i].Parent;
    if (p >= 0 && p < static_cast<int>(nodos_.size()))
      hijos[static_cast<size_t>(p)].push_back(static_cast<int>(i));
    else
      raices.push_back(static_cast<int>(i));
  }
  std::vector<int> orden;
  // The stack is filled in reverse so that the first root, and later the first child, is popped
  // first.
  std::vector<int> pila(raices.rbegin(), raices.rend());
  while (!pila.empty()) {
    const int n = pila.back();
    pila.pop_back();
    orden.push_back(n);
    if (!nodos_[static_cast<size_t>(n)].Expanded) continue;
    const auto& h = hijos[static_cast<size_t>(n)];
    pila.insert(pila.end(), h.rbegin(), h.rend());
  }
  return orden;
}

void ArbolVista::AplicaTecla(int keyCode, int shift) {
  (void)shift;
  if (nodos_.empty()) return;
  if (keyCode == tecla::Space) {
    if (seleccionado_ >= 0)
      MarcaOperador(seleccionado_, !nodos_[static_cast<size_t>(seleccionado_)].Checked);
    Refresh();
    return;
  }
  if (keyCode == tecla::Right || keyCode == tecla::Left) {
    if (seleccionado_ >= 0) ExpandeOperador(seleccionado_, keyCode == tecla::Right);
    Refresh();
    return;
  }
  if (keyCode != tecla::Up && keyCode != tecla::Down) return;
  const std::vector<int> orden = Visibles();
  const auto it = std::find(orden.begin(), orden.end(), seleccionado_);
  // With no selection, or one hidden under a closed parent, either arrow goes to the first node.
  // At the ends destino stays on the selected node, and SeleccionaOperador then raises nothing.
  int destino = orden.front();
  if (it != orden.end()) {
    const auto pos = it - orden.begin();
    if (keyCode == tecla::Down && pos + 1 < static_cast<long>(orden.size()))
      destino = orden[static_cast<size_t>(pos + 1)];
    else if (keyCode == tecla::Up && pos > 0)
      destino = orden[static_cast<size_t>(pos - 1)];
    else
      destino = seleccionado_;
  }
  SeleccionaOperador(destino);
  Refresh();
}
