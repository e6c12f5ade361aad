// Card issuers; see rt_tarjetas.h.
#include "payment/rt_tarjetas.h"

#include <cctype>

#include "data/db_dll.h"
#include "data/recordset.h"
#include "session/globales.h"

namespace {

std::string Recorta(std::string_view t) {
  const size_t a = t.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  return std::string(t.substr(a, t.find_last_not_of(" \t\r\n") - a + 1));
}

bool EsDigito(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string Rt_Tarjetas::NumeroDeBanda(std::string_view banda) {
  std::string t = Recorta(banda);
  size_t i = 0;
  if (i < t.size() && (t[i] == '%' || t[i] == ';')) ++i;
  if (i < t.size() && (t[i] == 'B' || t[i] == 'b')) ++i;
  const size_t desde = i;
  while (i < t.size() && EsDigito(t[i])) ++i;
  if (i == desde) return {};
  const bool completa = i == t.size() ? desde == 0 : (t[i] == '^' || t[i] == '=');
  return completa ? t.substr(desde, i - desde) : std::string();
}

void Rt_Tarjetas::IdentificaTarjetaPorBanda(std::string& Banda, std::string& Numero,
                                            std::string& Cuenta, std::string& Codigo) {
  Banda = Recorta(Banda);
  const std::string numero = NumeroDeBanda(Banda);
  Numero = numero.substr(0, 7);
  Cuenta.clear();
  Codigo.clear();
  if (numero.empty()) return;
  Recordset rs;
  gDB().AbrirRecordset("SELECT EMISOR, CUENTA FROM TA_TARJETAS with(nolock) ", rs, nullptr, 0, 1);
  std::string emisor;
  for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext()) {
    std::string prefijo = Recorta(rs("EMISOR").Value().ComoTexto());
    if (prefijo.empty() || prefijo.size() <= emisor.size()) continue;
    if (numero.compare(0, prefijo.size(), prefijo) != 0) continue;
    emisor = prefijo;
    Cuenta = Recorta(rs("CUENTA").Value().ComoTexto());
  }
  gDB().CierraRecordset(rs);
  if (Cuenta.empty()) return;
  Codigo = Recorta(gDB().DatosTabla("MA_CUENTAS", Cuenta, "CODIGOOPCIONAL", "CODIGO").ComoTexto());
}

bool Rt_Tarjetas::RegistraEmisor(std::string_view Prefijo, std::string_view Cuenta) {
  const std::string prefijo = Recorta(Prefijo);
  if (prefijo.empty()) return false;
  const std::string p = DB_Dll::SQLValue(Variant(prefijo));
  const std::string c = DB_Dll::SQLValue(Variant(Recorta(Cuenta)));
  std::string sql = gDB().ExisteEnTabla("TA_TARJETAS", prefijo, "EMISOR")
                        ? "UPDATE TA_TARJETAS SET CUENTA = " + c + " WHERE EMISOR = " + p
                        : "INSERT INTO TA_TARJETAS (EMISOR, CUENTA) VALUES (" + p + ", " + c + ")";
  return gDB().EjecutaConsultaSQL(sql);
}
