// The look-up list model; see lista_consulta.h.
#include "lookup/lista_consulta.h"

#include <algorithm>

#include "platform/encoding.h"
#include "platform/error_info.h"

namespace {

std::string_view Recorta(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

const std::string kVacio;

}  // namespace

void ListaConsulta::AgregaColumna(std::string texto, int ancho) {
  columnas_.push_back({std::move(texto), ancho});
}

FilaConsulta& ListaConsulta::Item(int indice) {
  if (indice < 1 || indice > Count())
    throw ErrorEjecucion(35600, "El índice está fuera de los límites", "ListView");
  return filas_[static_cast<size_t>(indice - 1)];
}

const FilaConsulta& ListaConsulta::Item(int indice) const {
  return const_cast<ListaConsulta*>(this)->Item(indice);
}

void ListaConsulta::Claves(FilaConsulta& f) {
  f.claves.clear();
  f.claves.reserve(f.SubItems.size() + 1);
  f.claves.push_back(MayusculasUtf8(Recorta(f.Text)));
  for (const std::string& s : f.SubItems) f.claves.push_back(MayusculasUtf8(Recorta(s)));
}

bool ListaConsulta::Antes(const FilaConsulta& a, const FilaConsulta& b) const {
  const size_t k = static_cast<size_t>(clave_orden_);
  const std::string& x = k < a.claves.size() ? a.claves[k] : kVacio;
  const std::string& y = k < b.claves.size() ? b.claves[k] : kVacio;
  return orden_ == kAscendente ? x < y : y < x;
}

int ListaConsulta::Agrega(FilaConsulta fila) {
  Claves(fila);
  if (!ordenada_) {
    filas_.push_back(std::move(fila));
    return Count();
  }
  auto pos = std::upper_bound(filas_.begin(), filas_.end(), fila,
                              [this](const FilaConsulta& a, const FilaConsulta& b) { return Antes(a, b); });
  const int indice = static_cast<int>(pos - filas_.begin()) + 1;
  filas_.insert(pos, std::move(fila));
  if (seleccionado_ >= indice) ++seleccionado_;
  return indice;
}

void ListaConsulta::Limpia() {
  filas_.clear();
  seleccionado_ = 0;
  primera_ = 1;
}

const std::string& ListaConsulta::Celda(int indice, int columna) const {
  if (indice < 1 || indice > Count()) return kVacio;
  const FilaConsulta& f = filas_[static_cast<size_t>(indice - 1)];
  if (columna <= 1) return f.Text;
  const size_t s = static_cast<size_t>(columna - 2);
  return s < f.SubItems.size() ? f.SubItems[s] : kVacio;
}

void ListaConsulta::FijaCelda(int indice, int columna, const std::string& texto) {
  FilaConsulta& f = Item(indice);
  if (columna <= 1) {
    f.Text = texto;
  } else {
    const size_t s = static_cast<size_t>(columna - 2);
    if (f.SubItems.size() <= s) f.SubItems.resize(s + 1);
    f.SubItems[s] = texto;
  }
  Claves(f);
}

void ListaConsulta::Selecciona(int indice) {
  seleccionado_ = indice >= 1 && indice <= Count() ? indice : 0;
}

void ListaConsulta::EnsureVisible(int indice) {
  if (indice < 1 || indice > Count()) return;
  if (indice < primera_) primera_ = indice;
  if (indice >= primera_ + visibles_) primera_ = indice - visibles_ + 1;
}

void ListaConsulta::FijaOrden(bool ordenada, int clave, int orden) {
  ordenada_ = ordenada;
  clave_orden_ = clave < 0 ? 0 : clave;
  orden_ = orden == kDescendente ? kDescendente : kAscendente;
  if (ordenada_) Ordena();
}

void ListaConsulta::Ordena() {
  std::vector<size_t> orden(filas_.size());
  for (size_t i = 0; i < orden.size(); ++i) orden[i] = i;
  std::stable_sort(orden.begin(), orden.end(),
                   [this](size_t a, size_t b) { return Antes(filas_[a], filas_[b]); });
  std::vector<FilaConsulta> nuevas;
  nuevas.reserve(filas_.size());
  int nuevoSeleccionado = 0;
  for (size_t i = 0; i < orden.size(); ++i) {
    if (static_cast<int>(orden[i]) + 1 == seleccionado_) nuevoSeleccionado = static_cast<int>(i) + 1;
    nuevas.push_back(std::move(filas_[orden[i]]));
  }
  filas_ = std::move(nuevas);
  seleccionado_ = nuevoSeleccionado;
}

int ListaConsulta::Busca(int columna, std::string_view valor) const {
  const std::string buscado = MayusculasUtf8(Recorta(valor));
  const size_t k = columna <= 0 ? 0 : static_cast<size_t>(columna);
  for (size_t i = 0; i < filas_.size(); ++i) {
    const std::vector<std::string>& c = filas_[i].claves;
    const std::string& celda = k < c.size() ? c[k] : kVacio;
    if (celda.compare(0, buscado.size(), buscado) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}
