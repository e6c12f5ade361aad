// Array and grid helpers of the global module: membership and search by
// text (without regard to case, as the program compares texts), the line
// counter's table, and blanking or testing the lines of grids.
#include <optional>

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/regional.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

namespace {

// The number a value stands for: a number, or a text that reads as one.
std::optional<double> ComoNumero(const Variant& v) {
  if (v.EsNumero()) return v.ComoDoble();
  if (v.Tipo() == Variant::Text) return Regional::LeeDoble(v.ComoTexto());
  return std::nullopt;
}

// Equality of the program's comparison: numbers by value when both sides
// are numbers (or one is a number and the other reads as one), texts
// without regard to case. Null equals nothing.
bool IgualesEnComparacion(const Variant& a, const Variant& b) {
  if (a.IsNull() || b.IsNull()) return false;
  if (a.EsNumero() || b.EsNumero()) {
    auto x = ComoNumero(a), y = ComoNumero(b);
    return x && y && *x == *y;
  }
  if (a.Tipo() == Variant::Date || b.Tipo() == Variant::Date) {
    return a.ComoFecha() == b.ComoFecha();
  }
  return IgualesSinCaso(a.ComoTexto(), b.ComoTexto());
}

}  // namespace

bool ModGlobal::EstaEnArreglo(const Variant& Valor, const std::vector<Variant>& Lista) {
  try {
    for (const Variant& elemento : Lista)
      if (IgualesEnComparacion(Valor, elemento)) return true;
  } catch (const std::exception&) {
    // An element that cannot be compared with the value: not found.
  }
  return false;
}

int16_t ModGlobal::BuscaEnArreglo(const std::vector<std::string>& Arreglo, std::string_view Texto,
                                  int16_t Inicio) {
  for (size_t i = Inicio < 0 ? 0 : static_cast<size_t>(Inicio); i < Arreglo.size() && i <= 32767;
       ++i)
    if (IgualesSinCaso(Arreglo[i], Texto)) return static_cast<int16_t>(i);
  return -1;
}

int16_t ModGlobal::BuscaIndiceTabla(std::string_view Texto) {
  static const std::string kCaracter0(1, '\0');
  static const std::string kCaracter255 = "\xC3\xBF";  // character 255 (ÿ) in UTF-8
  const std::string buscado = texto_sesion::Recorta(Texto);
  for (size_t i = 0; i < gTablaTotalizador.size() && i <= 32767; ++i) {
    const std::string limpio =
        gUtil().QuitaCaracteres(gTablaTotalizador[i].Descripcion, kCaracter255, kCaracter0);
    if (IgualesSinCaso(texto_sesion::Recorta(limpio), buscado)) return static_cast<int16_t>(i);
  }
  return -1;
}

void ModGlobal::LimpiaColumnaGrilla(Grilla& Flex, int32_t Fila, int32_t PrimeraColumna) {
  for (int c = PrimeraColumna; c < Flex.Cols(); ++c) Flex.SetTextMatrix(Fila, c, "");
}

bool ModGlobal::GrillasConDatos(const Grilla* Grilla1, const Grilla* Grilla2,
                                const Grilla* Grilla3) {
  for (const Grilla* g : {Grilla1, Grilla2, Grilla3}) {
    if (!g) continue;
    for (int fila = 1; fila < g->Rows(); ++fila)
      if (!texto_sesion::Recorta(g->TextMatrix(fila, 0)).empty()) return true;
  }
  return false;
}
