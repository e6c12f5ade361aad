// The total fields of the totals screen; see campos_totales.h.
#include "payment/campos_totales.h"

#include "platform/encoding.h"

namespace {

// Ties each total field's index to its bound name and its designed lock through one constant
// table. Lookups by index read the row at that position, and the lookup by name scans the rows and
// returns the position that matches.
struct Campo {
  const char* nombre;
  bool bloqueado;
};

// Row order must follow the enum in the header, since position alone links them: a swapped row
// gives a field another's name and lock. A row too few still compiles and leaves a null name at
// the end.
constexpr Campo kCampos[campo_total::kCantidad] = {
    {"Parcial", true},
    {"PorcentDescuento", false},
    {"ImpDescuento", false},
    {"AlicIva", false},
    {"ImporteIVA", true},
    {"AlicIVARec", false},
    {"ImpIVARec", true},
    {"PercepIVA", true},
    {"PercepIb", true},
    {"ImpuestoInt", true},
    {"NetoGravado", true},
    {"NetoNoGravado", true},
    {"TOTAL", true},
    {"SubTOTAL", true},
    {"SubServicios", true},
    {"SubArticulos", true},
    {"SubOtrosConceptos", true},
    {"ImpMDescuento1", true},
    {"ImpMDescuento2", true},
    {"ImpMDescuento3", true},
    {"ImpMDescuento4", true},
    {"ImpMDescuento5", true},
    {"PorcMDescuento1", false},
    {"PorcMDescuento2", false},
    {"PorcMDescuento3", false},
    {"PorcMDescuento4", false},
    {"PorcMDescuento5", false},
    {"AlicIVA2", false},
    {"ImpIVA2", true},
    {"PorcentDescuento1", false},
    {"PorcentDescuento2", false},
    {"PorcentDescuento3", false},
    {"ImpDescuento1", true},
    {"ImpDescuento2", true},
    {"ImpDescuento3", true},
    {"AlicIVA3", false},
    {"ImpIVA3", true},
    {"ITC", true},
};

// Strips spaces only, not tabs; the result is a view into the caller's text.
std::string_view Recorta(std::string_view t) {
  const size_t a = t.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return t.substr(a, t.find_last_not_of(' ') - a + 1);
}

}  // namespace

const char* campo_total::DataField(int indice) {
  return indice >= 0 && indice < kCantidad ? kCampos[indice].nombre : "";
}

int campo_total::Indice(std::string_view campo) {
  campo = Recorta(campo);
  for (int i = 0; i < kCantidad; ++i) {
    if (IgualesSinCaso(campo, kCampos[i].nombre)) return i;
  }
  return -1;
}

// An index outside the table counts as unlocked.
bool campo_total::BloqueadoDeDiseno(int indice) {
  return indice >= 0 && indice < kCantidad && kCampos[indice].bloqueado;
}
