// Helpers shared by the files of the stock folder; see stock_p.h.
#include "stock/stock_p.h"

#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace stock_p {

// Thin wrappers that tie stock code to the main connection, the settings and the shared text
// utilities. SQL literals go through DB_Dll::SQLValue or TextoNumeroSql, and reads go through
// Abre, which turns a recordset that did not open into an exception, so its callers only have to
// tell rows from no rows.
DB_Dll& Db() { return gDB(); }

Reportador ReportaDatos() {
  return [](const ErrorInfo& e, int botones, const std::string& rutina) {
    return static_cast<int>(Db().TratamientoErrores(e, botones, rutina));
  };
}

std::string Cfg(std::string_view clave) { return Recorta(ModGlobal::Cfg(clave)); }

bool CfgSi(std::string_view clave) { return IgualesSinCaso(ModGlobal::Cfg(clave), "SI"); }

bool Iguales(std::string_view a, std::string_view b) { return IgualesSinCaso(a, b); }

std::string Ajusta(std::string_view codigo, int ancho) {
  return gUtil().CompletaCodigo(Recorta(codigo), ancho);
}

std::string Q(std::string_view texto) { return DB_Dll::SQLValue(Variant(texto)); }

std::string N(double valor) { return TextoNumeroSql(valor); }

std::string N(TipoImporte valor) { return DB_Dll::SQLValue(Variant(valor), "@"); }

std::string Texto(const Variant& v) { return gUtil().NuloATexto(v); }

std::string TextoRecortado(const Variant& v) { return Recorta(Texto(v)); }

double NumeroDe(const Variant& v) {
  // Null and empty are settled first; numbers and booleans convert directly, so only the rest is
  // parsed as text.
  if (v.IsNull() || v.IsEmpty()) return 0;
  if (v.EsNumero() || v.Tipo() == Variant::Boolean) return v.ComoDoble();
  return gUtil().TextoADoble(Texto(v));
}

bool Abre(Recordset& rs, const std::string& sql) {
  Db().AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true);
  if (rs.State() != ad::StateOpen) {
    // The data layer has shown its box; the caller's error block decides.
    throw ErrorEjecucion(ado::ObjetoCerrado, "No se pudo leer la base de datos: " + sql);
  }
  return !rs.Eof();
}

std::string LimpiaCadenaFija(std::string_view texto) {
  std::string s(texto);
  // C3 BF is character 255 in UTF-8. The zero character needs the counted constructor, because a
  // plain "\0" literal would convert to an empty text.
  s = gUtil().QuitaCaracteres(s, std::string(1, '\0'), "\xC3\xBF", "\n");
  return Recorta(s);
}

}  // namespace stock_p
