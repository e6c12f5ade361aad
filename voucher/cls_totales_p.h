// Helpers shared by the source files of clsTotales.
#pragma once

#include <string>
#include <string_view>

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/error_info.h"
#include "platform/pasos.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"

namespace totales_p {

std::string Recorta(std::string_view s);
std::string Mayus(std::string_view s);
bool IgualSinCaso(std::string_view a, std::string_view b);
// A text value as an SQL literal (the data layer's quoting).
inline std::string SQLTexto(std::string_view valor) {
  return DB_Dll::SQLValue(Variant(valor), "'");
}
// The reporter of the class's routines: the utility library's error box.
Reportador ReportaUtiles();
inline TipoImporte Moneda(std::string_view t) { return gUtil().TextoAMoneda(t); }
inline double Doble(std::string_view t) { return gUtil().TextoADoble(t); }
inline TipoImporte DeDoble(double v) { return TipoImporte::FromDouble(v); }
// The text of a double (up to 15 significant digits).
std::string TextoDoble(double v);
// Minutes of a worked time "h:mm" (or whole hours).
double MinutosDeHoras(std::string_view texto);

}  // namespace totales_p
