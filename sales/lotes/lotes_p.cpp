// Helpers of the lot dialogs; see lotes_p.h.
#include "sales/lotes/lotes_p.h"

#include <algorithm>
#include <cmath>

#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "stock/cls_cmn_cptes.h"

namespace lotes_p {

// Text, key and layout helpers that let grid rows and list elements be compared in one common
// form, lot, marker, series.
const std::string kMarca(kMarcaSerie);

std::string SinBarras(std::string_view t) { return Recorta(gUtil().QuitaCaracteres(t, "|")); }

std::string NombrePropio(std::string_view t) { return NombrePropioUtf8(t); }

// The tolerance hides rounding from sums of decimals: 2,99996 equals 3, while 2,9999 does not.
bool MismaCantidad(double a, double b) { return std::fabs(a - b) < 0.00005; }

// Cuts at the first marker; without one the whole text is the lot and the series is empty.
std::pair<std::string, std::string> PartesElemento(std::string_view e) {
  const size_t m = e.find(kMarcaSerie);
  if (m == std::string_view::npos) return {Recorta(e), {}};
  return {Recorta(e.substr(0, m)), Recorta(e.substr(m + kMarcaSerie.size()))};
}

std::string ClaveFila(const Grilla& g, int f) {
  return Recorta(g.TextMatrix(f, 0)) + kMarca + Recorta(g.TextMatrix(f, 1));
}

int FilaDeClave(const Grilla& g, std::string_view elemento) {
  const auto [lote, serie] = PartesElemento(elemento);
  // Rebuilding the key adds the marker to a plain lot, so it matches a row whose series is blank.
  // Row 0 is the header, hence free to mean not found.
  const std::string buscada = MayusculasUtf8(lote + kMarca + serie);
  for (int f = 1; f < g.Rows(); ++f)
    if (MayusculasUtf8(ClaveFila(g, f)) == buscada) return f;
  return 0;
}

void AjustaAnchos(Grilla& g) {
  for (int c = 0; c < g.Cols(); ++c) {
    size_t largo = 0;
    for (int f = 0; f < g.Rows(); ++f) largo = std::max(largo, Utf8Largo(g.TextMatrix(f, c)));
    // Eight characters give 8 * 135 + 90 = 1170. Skipping empty columns keeps those set to width 0
    // hidden.
    if (largo > 0) g.SetColWidth(c, static_cast<int>(largo) * 135 + 90);
  }
}

std::string MotivoValorEntrada(std::string_view texto) {
  if (texto.find('|') != std::string_view::npos || texto.find(kMarcaSerie) != std::string_view::npos)
    return "El valor informado no puede contener los caracteres \"|\" ni \"" + kMarca + "\"";
  return {};
}

void Ejecuta(const std::string& rutina, const std::function<void()>& paso) {
  Pasos p(rutina);
  p(paso);
}

}  // namespace lotes_p
