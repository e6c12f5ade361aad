// The look-up list model; see lista_consulta.h.
#include "lookup/lista_consulta.h"

#include <algorithm>

#include "platform/encoding.h"
#include "platform/error_info.h"

namespace {

// Holds the rows of a look-up list and answers prefix searches on them without walking the list.
// Agrega and FijaCelda have Claves store trimmed upper-case copies of the cells, on which both
// sorting and searching work. Changes to the rows go through Cambiaron, which drops the search
// indexes; Busca rebuilds the one it needs. Text written directly through Item bypasses both, so
// cells should be changed with FijaCelda.
std::string_view Recorta(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Celda and Clave return references, so a missing cell needs a string that outlives the call.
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

// Borrows the range check of the other overload, which itself changes nothing.
const FilaConsulta& ListaConsulta::Item(int indice) const {
  return const_cast<ListaConsulta*>(this)->Item(indice);
}

// claves[0] is the text and claves[k] sub-item k, so a sort key or search column indexes it
// directly.
void ListaConsulta::Claves(FilaConsulta& f) {
  f.claves.clear();
  f.claves.reserve(f.SubItems.size() + 1);
  f.claves.push_back(MayusculasUtf8(Recorta(f.Text)));
  for (const std::string& s : f.SubItems) f.claves.push_back(MayusculasUtf8(Recorta(s)));
}

// Missing cells compare as empty. Descending order swaps the operands instead of negating, since
// the sort needs equal keys to be unordered. Keys compare as text: "10" comes before "9".
bool ListaConsulta::Antes(const FilaConsulta& a, const FilaConsulta& b) const {
  const size_t k = static_cast<size_t>(clave_orden_);
  const std::string& x = k < a.claves.size() ? a.claves[k] : kVacio;
  const std::string& y = k < b.claves.size() ? b.claves[k] : kVacio;
  return orden_ == kAscendente ? x < y : y < x;
}

int ListaConsulta::Agrega(FilaConsulta fila) {
  Cambiaron();
  // Must precede the search for the position, which compares claves.
  Claves(fila);
  if (!ordenada_) {
    filas_.push_back(std::move(fila));
    return Count();
  }
  // Inserting after equal keys keeps their order of arrival, as the stable sort in Ordena does.
  auto pos = std::upper_bound(
      filas_.begin(), filas_.end(), fila,
      [this](const FilaConsulta& a, const FilaConsulta& b) { return Antes(a, b); });
  const int indice = static_cast<int>(pos - filas_.begin()) + 1;
  filas_.insert(pos, std::move(fila));
  // Keeps the same row selected: with row 3 selected, an insertion at 2 or 3 makes it row 4.
  if (seleccionado_ >= indice) ++seleccionado_;
  return indice;
}

void ListaConsulta::Limpia() {
  Cambiaron();
  filas_.clear();
  seleccionado_ = 0;
  primera_ = 1;
}

// Unlike Item, an index out of range gives an empty text and no error.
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
  Cambiaron();
}

void ListaConsulta::Selecciona(int indice) {
  seleccionado_ = indice >= 1 && indice <= Count() ? indice : 0;
}

void ListaConsulta::EnsureVisible(int indice) {
  if (indice < 1 || indice > Count()) return;
  if (indice < primera_) primera_ = indice;
  // With 20 visible rows from row 1, asking for row 25 makes 6 the first row, so 25 is the last
  // one shown.
  if (indice >= primera_ + visibles_) primera_ = indice - visibles_ + 1;
}

// Turning sorting off leaves the rows in their current order.
void ListaConsulta::FijaOrden(bool ordenada, int clave, int orden) {
  ordenada_ = ordenada;
  clave_orden_ = clave < 0 ? 0 : clave;
  orden_ = orden == kDescendente ? kDescendente : kAscendente;
  if (ordenada_) Ordena();
}

void ListaConsulta::Ordena() {
  Cambiaron();
  // Sorts positions, not rows, so that the old place of each row is known. With the order {2, 0,
  // 1} and row 1 selected, position 0 lands second and the selection becomes 2.
  std::vector<size_t> orden(filas_.size());
  for (size_t i = 0; i < orden.size(); ++i) orden[i] = i;
  std::stable_sort(orden.begin(), orden.end(),
                   [this](size_t a, size_t b) { return Antes(filas_[a], filas_[b]); });
  std::vector<FilaConsulta> nuevas;
  nuevas.reserve(filas_.size());
  int nuevoSeleccionado = 0;
  for (size_t i = 0; i < orden.size(); ++i) {
    if (static_cast<int>(orden[i]) + 1 == seleccionado_)
      nuevoSeleccionado = static_cast<int>(i) + 1;
    nuevas.push_back(std::move(filas_[orden[i]]));
  }
  filas_ = std::move(nuevas);
  seleccionado_ = nuevoSeleccionado;
}

const std::string& ListaConsulta::Clave(size_t fila, size_t columna) const {
  const std::vector<std::string>& c = filas_[fila].claves;
  return columna < c.size() ? c[columna] : kVacio;
}

// Built on first use and cached. The returned reference is good until the rows change or indexing
// a further column resizes indices_.
const ListaConsulta::IndiceBusqueda& ListaConsulta::Indice(size_t columna) const {
  if (indices_.size() <= columna) indices_.resize(columna + 1);
  IndiceBusqueda& ix = indices_[columna];
  if (ix.hecho) return ix;
  const size_t n = filas_.size();
  ix.orden.resize(n);
  for (size_t i = 0; i < n; ++i) ix.orden[i] = static_cast<uint32_t>(i);
  std::stable_sort(ix.orden.begin(), ix.orden.end(),
                   [&](uint32_t a, uint32_t b) { return Clave(a, columna) < Clave(b, columna); });
  ix.minimo.assign(2 * n, 0);
  for (size_t i = 0; i < n; ++i) ix.minimo[n + i] = ix.orden[i];
  // Fills parents from the leaves up; slot 0 is unused. For orden {2, 0, 1}, leaves 3 to 5 hold 2,
  // 0, 1, node 2 gets 0 and node 1 gets 0.
  for (size_t i = n; i-- > 1;) ix.minimo[i] = std::min(ix.minimo[2 * i], ix.minimo[2 * i + 1]);
  ix.hecho = true;
  return ix;
}

void ListaConsulta::PreparaBusqueda(int columna) const {
  Indice(columna <= 0 ? 0 : static_cast<size_t>(columna));
}

// Key order differs from list order, so the matching range is found first and then its smallest
// position. An empty text matches every row and gives 1.
int ListaConsulta::Busca(int columna, std::string_view valor) const {
  const std::string buscado = MayusculasUtf8(Recorta(valor));
  const size_t k = columna <= 0 ? 0 : static_cast<size_t>(columna);
  if (filas_.empty()) return 0;
  const IndiceBusqueda& ix = Indice(k);
  // The keys that begin with the text follow one another in key order,
  // from the first key not below it.
  const auto desde =
      std::lower_bound(ix.orden.begin(), ix.orden.end(), buscado,
                       [&](uint32_t fila, const std::string& b) { return Clave(fila, k) < b; });
  const auto hasta = std::partition_point(desde, ix.orden.end(), [&](uint32_t fila) {
    return Clave(fila, k).compare(0, buscado.size(), buscado) == 0;
  });
  if (desde == hasta) return 0;
  // The smallest position over [desde, hasta) of the order.
  const size_t n = ix.orden.size();
  size_t l = static_cast<size_t>(desde - ix.orden.begin()) + n;
  size_t r = static_cast<size_t>(hasta - ix.orden.begin()) + n;
  uint32_t menor = UINT32_MAX;
  // Climbs the tree with a half-open range, taking a node when it sticks out at either end. For
  // places 1 and 2 of {2, 0, 1}, l = 4 and r = 6 become 2 and 3; r is odd, so node 2 gives 0, and
  // the result is row 1.
  for (; l < r; l /= 2, r /= 2) {
    if (l & 1) menor = std::min(menor, ix.minimo[l++]);
    if (r & 1) menor = std::min(menor, ix.minimo[--r]);
  }
  return static_cast<int>(menor) + 1;
}
