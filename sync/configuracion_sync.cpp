#include "sync/configuracion_sync.h"

#include "data/db_dll.h"
#include "session/contexto.h"

namespace ConfiguracionSync {

std::string Recorta(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

std::string Valor(DB_Dll* db, const std::string& clave) {
  if (db == nullptr || db->gCnn.State() != ad::StateOpen) return {};
  try {
    Recordset rs = db->gCnn.Execute("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = " +
                                    DB_Dll::SQLValue(clave));
    if (rs.State() != ad::StateOpen || rs.Eof()) return {};
    return rs(0L).Value().ComoTexto();
  } catch (const ErrorEjecucion&) {
    return {};
  }
}

DB_Dll* BaseDeAjustesFtp(const Contexto& ctx) {
  if (ctx.dbEstadisticas != nullptr && ctx.dbEstadisticas->gCnn.State() == ad::StateOpen)
    return ctx.dbEstadisticas;
  return ctx.db;
}

std::string Recortado(DB_Dll* db, const std::string& clave) { return Recorta(Valor(db, clave)); }

}  // namespace ConfiguracionSync
