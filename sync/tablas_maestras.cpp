/*
 * Finds the transmission-record label of a local table by a linear search through a fixed list,
 * giving an empty view when nothing matches.
 */
#include "sync/tablas_maestras.h"

#include "platform/encoding.h"

namespace TablasMaestras {

std::string_view Etiqueta(std::string_view tabla) {
  static constexpr std::pair<std::string_view, std::string_view> kEtiquetas[] = {
      {"V_MA_ARTICULOS", "Articulos"},  {"V_MA_PRECIOS", "Precios"},
      {"V_MA_PRECIOSCAB", "Listas"},    {"MA_CUENTAS", "Cuentas"},
      {"MA_CUENTASADIC", "CuentasAdic"}, {"V_TA_RUBROS", "Rubros"},
      {"V_TA_FAMILIAS", "Familias"},    {"V_TA_TIPOARTICULO", "Marcas"},
      {"V_TA_UNIDAD", "Unidades"},      {"V_TA_CAJAS", "Cajas"},
      {"V_TA_UNIDADNEGOCIO", "Unegocio"}, {"MV_EJERCICIOS", "Ejercicios"},
      {"TA_MONEDAS_BILLETE", "Monedas"}, {"V_TA_VENDEDORES", "Vendedores"},
  };
  // Case must not count: kOrdenCarga writes V_TA_TipoArticulo where this list has
  // V_TA_TIPOARTICULO, and both have to give "Marcas".
  for (const auto& [t, e] : kEtiquetas)
    if (IgualesSinCaso(t, tabla)) return e;
  return {};
}

}  // namespace TablasMaestras
