// Helpers shared by the files of the module ast; see ast_p.h.
#include <cmath>

#include "data/texto_sql.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/regional.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "voucher/ast_p.h"

namespace ast_p {

// Gives the module short calls for reaching the session's database and settings, shaping values
// for SQL and running statements. The conversions build on one another: Texto takes a Variant to
// text, TextoRecortado trims it, and SiNo tests the result. Failures leave by two routes: Ejecuta
// throws, while AbreFila works through the caller's Pasos.
DB_Dll& Db() { return gDB(); }

std::string Cfg(std::string_view clave) { return ModGlobal::Cfg(clave); }

std::string CfgRecortado(std::string_view clave) { return Recorta(Cfg(clave)); }

Reportador ReportaDatos() {
  return [](const ErrorInfo& e, int botones, const std::string& rutina) {
    return static_cast<int>(Db().TratamientoErrores(e, botones, rutina));
  };
}

bool Iguales(std::string_view a, std::string_view b) { return IgualesSinCaso(a, b); }

std::string Ajusta(std::string_view codigo, int ancho) {
  return gUtil().CompletaCodigo(Recorta(codigo), ancho);
}

std::string Q(std::string_view texto) { return DB_Dll::SQLValue(Variant(texto)); }

std::string Texto(const Variant& v) { return gUtil().NuloATexto(v); }

std::string TextoRecortado(const Variant& v) { return Recorta(Texto(v)); }

double Numero(std::string_view texto) { return ValorNumerico(texto); }

std::string NumeroSql(double valor) { return TextoNumeroSql(valor); }

// Zero-pads by building a mask of that many zeros: 7 with 4 digits uses "0000" and gives "0007".
std::string Ceros(int64_t valor, int digitos) {
  return Regional::Formato(valor, std::string(static_cast<size_t>(digitos), '0'));
}

// Trims and upper-cases first, so " b " gives "B"; a blank, a longer text or a letter outside the
// list, such as "D", gives an empty string.
std::string LetraColumna(std::string_view letra) {
  const std::string l = MayusculasAscii(Recorta(letra));
  if (l.size() != 1) return {};
  return std::string_view("ABCERXM").find(l[0]) == std::string_view::npos ? std::string() : l;
}

double NumeroDe(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return 0;
  if (v.EsNumero()) return v.ComoDoble();
  return ValorNumerico(Texto(v));
}

bool SiNo(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return false;
  const std::string t = TextoRecortado(v);
  return !t.empty() && ModGlobal::TextoABooleano(t, true);
}

bool TipoExterno(std::string_view tc) {
  const Variant v =
      Db().DatosTabla("V_TA_CPTE", Recorta(tc), "EXTERNO", "CODIGO", DB_Dll::kTexto, {}, true);
  return SiNo(v);
}

void Ejecuta(const std::string& sql) {
  std::string texto = sql;
  if (!Db().EjecutaConsultaSQL(texto)) throw ErrorEjecucion(Db().ErrorUltimaEjecucion());
}

// False means either no row or a failed read; a caller that must tell them apart tests the Pasos
// afterwards, as CuentasRetencionesCobroPago does.
bool AbreFila(Pasos& p, Recordset& rs, const std::string& sql) {
  bool fila = false;
  p([&] { Db().AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly); });
  p([&] { fila = !rs.Eof(); });
  return fila;
}

bool EnTransaccion() {
  const Connection& cnn = Db().gCnn;
  return cnn.State() == ad::StateOpen && cnn.NivelTransaccion() > 0;
}

// An empty search text counts as contained, whatever the comparison itself answers.
bool Contiene(std::string_view texto, std::string_view buscado) {
  return ContieneSinCaso(texto, buscado) || buscado.empty();
}

}  // namespace ast_p
