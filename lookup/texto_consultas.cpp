// Text and statement helpers of the look-ups; see texto_consultas_p.h.
#include "lookup/texto_consultas_p.h"

#include "data/db_dll.h"
#include "data/recordset.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/regional.h"
#include "session/globales.h"

namespace consultas {

size_t Busca(std::string_view texto, std::string_view buscado) {
  if (buscado.empty()) return 0;
  if (buscado.size() > texto.size()) return std::string_view::npos;
  const std::string t = MayusculasUtf8(texto), b = MayusculasUtf8(buscado);
  return t.find(b);
}

bool Contiene(std::string_view texto, std::string_view buscado) {
  return Busca(texto, buscado) != std::string_view::npos;
}

bool EsNumero(std::string_view s) {
  const std::string r = Recorta(s);
  return !r.empty() && Regional::LeeDoble(r).has_value();
}

std::string Q(std::string_view valor) { return DB_Dll::SQLValue(Variant(valor)); }

std::string QCodigo(std::string_view codigo, int ancho) {
  return Q(gUtil().CompletaCodigo(codigo, ancho));
}

bool Abre(std::string_view sql, Recordset& rs, bool soloLectura) {
  std::string s(sql);
  try {
    gDB().AbrirRecordset(s, rs, nullptr, soloLectura ? 0 : 2, soloLectura ? 1 : 3, -1, true);
    return rs.State() == ad::StateOpen && !rs.Bof();
  } catch (const ErrorEjecucion&) {
    return false;
  }
}

std::string Texto(Recordset& rs, std::string_view campo) {
  return Valor(rs, campo).ComoTexto();
}

Variant Valor(Recordset& rs, std::string_view campo) {
  try {
    if (rs.State() != ad::StateOpen || rs.Bof() || rs.Eof() || !rs.TieneCampo(campo)) return {};
    return rs.Fields(campo).Value();
  } catch (const ErrorEjecucion&) {
    return {};
  }
}

}  // namespace consultas
