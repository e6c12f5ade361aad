// The lot and series lists that voucher lines keep ("L1|L2|L3|" with the
// quantity of each lot at the same position of "5|0|2|"), split and paired
// for the print rows.
#include <string>
#include <string_view>
#include <vector>

#include "platform/cls_utiles.h"
#include "print/impresion_p.h"
#include "print/mod_global_impresion.h"
#include "stock/cls_cmn_cptes.h"

using impresion_p::Recorta;

namespace {}  // namespace

void ModGlobalImpresion::Cuenta_Series_Y_Lotes(std::string_view Texto,
                                               std::vector<std::string>& Lista) {
  Lista = ClsCmnCptes::DescomponeSerieLote(Texto);
}

std::string ModGlobalImpresion::Cuenta_Series_Lotes(std::string& Lotes,
                                                    std::string_view Cantidades) {
  // Marker characters (255) go, in UTF-8 and as a stray Windows-1252 byte.
  Lotes = impresion_p::QuitaMarcas(Lotes);
  std::vector<std::string> cantidades, lotes;
  Cuenta_Series_Y_Lotes(Cantidades, cantidades);
  Cuenta_Series_Y_Lotes(Lotes, lotes);
  if (Recorta(Cantidades).empty() && !Recorta(Lotes).empty())
    cantidades.assign(lotes.size(), std::string());
  std::string r;
  for (size_t i = 0; i < lotes.size(); ++i)
    if (i < cantidades.size() && gUtil().TextoAMoneda(cantidades[i]) > 0) r += lotes[i] + " ";
  return r;
}
