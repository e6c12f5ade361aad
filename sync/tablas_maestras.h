// The master tables that travel in a package from the central server: their
// files, the local tables they replace, the tags of the load verdicts, the
// labels of the transmission records, and the foreign keys that refer to them.
#pragma once

#include <array>
#include <string_view>

namespace TablasMaestras {

// A table file of the package and the local table it replaces.
struct ArchivoTabla {
  std::string_view archivo;  // "ARTICULOS.TXT"
  std::string_view tabla;    // the local table, as the load script writes it
  std::string_view etiqueta; // tag of the verdict ("ARTICULOS", "UNEGOCIO")
};

// The twelve files in the order the load script loads them.
inline constexpr std::array<ArchivoTabla, 12> kOrdenCarga = {{
    {"RUBROS.TXT", "V_TA_RUBROS", "RUBROS"},
    {"FAMILIAS.TXT", "V_TA_FAMILIAS", "FAMILIAS"},
    {"MARCAS.TXT", "V_TA_TipoArticulo", "MARCAS"},
    {"UNIDADES.TXT", "V_TA_UNIDAD", "UNIDADES"},
    {"ARTICULOS.TXT", "V_MA_ARTICULOS", "ARTICULOS"},
    {"CAJAS.TXT", "V_TA_CAJAS", "CAJAS"},
    {"UNIDADESNEGOCIO.TXT", "V_TA_UnidadNegocio", "UNEGOCIO"},
    {"EJERCICIOS.TXT", "MV_EJERCICIOS", "EJERCICIOS"},
    {"PRECIOS.TXT", "V_MA_PRECIOS", "PRECIOS"},
    {"PRECIOSCAB.TXT", "V_MA_PRECIOSCAB", "PRECIOSCAB"},
    {"CUENTAS.TXT", "MA_CUENTAS", "CUENTAS"},
    {"CUENTASADIC.TXT", "MA_CUENTASADIC", "CUENTASADIC"},
}};

// The same files in the order they are cleaned up and recorded, with the
// table name the transmission record receives.
inline constexpr std::array<ArchivoTabla, 12> kOrdenRegistro = {{
    {"ARTICULOS.TXT", "V_MA_ARTICULOS", "ARTICULOS"},
    {"CUENTAS.TXT", "MA_CUENTAS", "CUENTAS"},
    {"CUENTASADIC.TXT", "MA_CUENTASADIC", "CUENTASADIC"},
    {"FAMILIAS.TXT", "V_TA_FAMILIAS", "FAMILIAS"},
    {"MARCAS.TXT", "V_TA_TIPOARTICULO", "MARCAS"},
    {"RUBROS.TXT", "V_TA_RUBROS", "RUBROS"},
    {"UNIDADES.TXT", "V_TA_UNIDAD", "UNIDADES"},
    {"PRECIOS.TXT", "V_MA_PRECIOS", "PRECIOS"},
    {"PRECIOSCAB.TXT", "V_MA_PRECIOSCAB", "PRECIOSCAB"},
    {"EJERCICIOS.TXT", "MV_EJERCICIOS", "EJERCICIOS"},
    {"CAJAS.TXT", "V_TA_CAJAS", "CAJAS"},
    {"UNIDADESNEGOCIO.TXT", "V_TA_UNIDADNEGOCIO", "UNEGOCIO"},
}};

// A foreign key that refers to a received table.
struct ClaveForanea {
  std::string_view tabla;
  std::string_view clave;
};

// The keys that refer to the units, the articles and the business units, in
// the order the reception handles them.
inline constexpr std::array<ClaveForanea, 16> kClavesForaneas = {{
    {"S_TA_EQUIV", "FK_S_TA_EQUIV_V_TA_Unidad"},
    {"S_TA_EQUIV", "FK_S_TA_EQUIV_V_TA_Unidad1"},
    {"V_MA_INSUMOS", "FK_V_MA_INSUMOS_V_TA_Unidad"},
    {"V_MV_CpteInsumos", "FK_V_MV_CpteInsumos_V_TA_Unidad"},
    {"V_MV_Stock", "FK_V_MV_Stock_V_TA_Unidad"},
    {"V_MV_STOCKHIS", "FK_V_MV_STOCKHIS_V_TA_Unidad"},
    {"V_MA_Precios", "FK_V_MA_Precios_V_MA_ARTICULOS"},
    {"S_TA_EQUIV", "FK_S_TA_EQUIV_V_MA_ARTICULOS"},
    {"V_MA_ArtCatRel", "FK_V_MA_ArtCatRel_V_MA_ARTICULOS"},
    {"V_MA_INSUMOS", "FK_V_MA_INSUMOS_V_MA_ARTICULOS"},
    {"V_MA_INSUMOS", "FK_V_MA_INSUMOS_V_MA_ARTICULOS1"},
    {"V_MA_Precios_Borrador", "FK_V_MA_Precios_Borrador_V_MA_ARTICULOS"},
    {"V_MV_CpteInsumos", "FK_V_MV_CpteInsumos_V_MA_ARTICULOS"},
    {"V_MV_Stock", "FK_V_MV_Stock_V_MA_ARTICULOS"},
    {"V_MV_STOCKHIS", "FK_V_MV_STOCKHIS_V_MA_ARTICULOS"},
    {"MV_ASIENTOS", "FK_MV_ASIENTOS_V_TA_UnidadNegocio"},
}};

// The label of a table in the transmission records ("Articulos" for
// V_MA_ARTICULOS, without regard to case); "" for a table outside the list.
std::string_view Etiqueta(std::string_view tabla);

// Lines of the synchronisation notice, by index, before any update.
inline constexpr std::array<std::string_view, 14> kLineasAviso = {
    "Articulos", "Precios", "Listas", "Cuentas", "CuentasAdic", "Rubros", "Cajas",
    "U. Negocio", "Ejercicios", "Unidades", "Marcas", "Familias", "Monedas", "Vendedores"};

}  // namespace TablasMaestras
