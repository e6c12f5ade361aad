// Look-up comparisons; see busqueda_sql.h.
#include "data/busqueda_sql.h"

#include "data/db_dll.h"
#include "data/texto_sql.h"
#include "platform/regional.h"

// The code may come as a number or as text, so 8 and "8" both match a list holding 8. Empty, Null
// and unreadable text match nothing.
bool EsCodigoTipo(const Variant& tipo, std::initializer_list<int> codigos) {
  double codigo = 0;
  if (tipo.EsNumero()) {
    codigo = tipo.ComoDoble();
  } else if (tipo.Tipo() != Variant::Text) {
    return false;
  } else if (auto d = Regional::LeeDoble(tipo.ComoTexto())) {
    codigo = *d;
  } else {
    return false;
  }
  for (int c : codigos)
    if (codigo == c) return true;
  return false;
}

// A text value " 1 " with both trims on gives LTRIM(RTRIM(col)) ='1'.
std::string ComparacionBusqueda(std::string_view campo, std::string_view valor, const Variant& tipo,
                                const FormaComparacion& forma) {
  const std::string col(campo);
  if (EsCodigoTipo(tipo, {DB_Dll::kTexto})) {
    std::string v = forma.recortaValor ? Recorta(valor) : std::string(valor);
    return (forma.recortaColumna ? "LTRIM(RTRIM(" + col + "))" : col) + " =" + DB_Dll::SQLValue(v) +
           std::string(forma.trasTexto);
  }
  if (EsCodigoTipo(tipo, {DB_Dll::kFecha}))
    return col + " = " + std::string(forma.antesFecha) + Recorta(valor) +
           std::string(forma.trasFecha);
  if (EsCodigoTipo(tipo, {DB_Dll::kEntero, DB_Dll::kDoble, DB_Dll::kSimple}))
    return col + " = " + TextoNumeroSql(ValorNumerico(valor));
  // The value is joined without quotes, so it has to be complete SQL already.
  return col + " = " + std::string(valor);
}

// The blanks count: a condition that brings its own WHERE needs one before the word too.
std::string EnlaceCondicion(std::string_view condicion) {
  return ContieneSinCaso(condicion, " WHERE ") ? " " : " WHERE ";
}
