// The 38 total fields of the totals screen (the control array TxtFields):
// their indexes, the field each is bound to (its DataField), and whether it
// starts locked. The indexes are fixed: the whole-screen check validates the
// fields in index order and the highlighting chooses its label by index.
#pragma once

#include <string_view>

namespace campo_total {
enum : int {
  Parcial = 0,
  PorcentDescuento = 1,
  ImpDescuento = 2,
  AlicIva = 3,
  ImporteIVA = 4,
  AlicIVARec = 5,
  ImpIVARec = 6,
  PercepIVA = 7,
  PercepIb = 8,
  ImpuestoInt = 9,
  NetoGravado = 10,
  NetoNoGravado = 11,
  TOTAL = 12,
  SubTOTAL = 13,
  SubServicios = 14,
  SubArticulos = 15,
  SubOtrosConceptos = 16,
  ImpMDescuento1 = 17,   // to ImpMDescuento5 = 21
  PorcMDescuento1 = 22,  // to PorcMDescuento5 = 26
  AlicIVA2 = 27,
  ImpIVA2 = 28,
  PorcentDescuento1 = 29,  // 30, 31: articles, other concepts
  ImpDescuento1 = 32,      // 33, 34
  AlicIVA3 = 35,
  ImpIVA3 = 36,
  ITC = 37,
};
constexpr int kCantidad = 38;

// The DataField of field `indice` ("" outside 0..37).
const char* DataField(int indice);
// The index of the field bound to `campo` (no case, blanks around ignored); -1 when none.
int Indice(std::string_view campo);
// Whether the field is locked as the screen is designed.
bool BloqueadoDeDiseno(int indice);
}  // namespace campo_total
