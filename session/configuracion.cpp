// Settings access: the one road to the settings table (TA_CONFIGURACION,
// one row per key) of the main database and of the statistics database,
// and the shared reading of yes/no texts.
//
// On the embedded file a key is asked of the settings table once in the
// session: later reads come from the connection's memory of the settings
// (data/memoria_configuracion.h), dropped whenever the table may have
// changed; elsewhere each read is one query. Each write is one recordset
// round trip. Keys go into the statements through DB_Dll::SQLValue, so a key
// with an apostrophe is looked up, never spliced into the SQL text.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "data/db_dll.h"
#include "data/sqlite_backend.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/pasos.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

using texto_sesion::Recorta;

namespace {

// The settings table's name, "TA_CONFIGURACION" when none is set.
const std::string& TablaConfiguracion() {
  if (Recorta(gTablaConfiguracion).empty()) gTablaConfiguracion = "TA_CONFIGURACION";
  return gTablaConfiguracion;
}

// The memory of the settings of `db`'s connection, when it has one.
MemoriaConfiguracion* Memoria(DB_Dll& db) {
  auto* s = dynamic_cast<SqliteBackend*>(db.gCnn.Motor());
  return s ? &s->Configuraciones() : nullptr;
}

// Reading a setting on `db`. The error block offers no retry: ignore goes
// on with the next step, any other answer leaves with an empty text.
std::string LeeConfiguracion(DB_Dll& db, std::string_view Clave, std::string& ValorAux,
                             const char* rutina, bool* leida = nullptr) {
  if (leida) *leida = false;
  Pasos p(rutina, [](const ErrorInfo& e, int botones, const std::string& r) {
    const int respuesta = ModGlobal::InformaError(e, botones, r);
    return respuesta == msg::Retry ? static_cast<int>(msg::Abort) : respuesta;
  });
  Recordset rs;
  std::string valor;
  const std::string clave = Recorta(Clave);
  MemoriaConfiguracion* memoria = Memoria(db);
  const std::string llave = MayusculasUtf8(clave);
  const bool recuerda =
      memoria && memoria->Vigente(static_cast<SqliteBackend*>(db.gCnn.Motor())->Manejador(),
                                  TablaConfiguracion());
  const auto termina = [&](std::string v) {
    if (IgualesSinCaso(Clave, "THEME") && Recorta(v).empty()) v = "1";
    return v;
  };
  if (recuerda) {
    if (const MemoriaConfiguracion::Entrada* e = memoria->Busca(llave)) {
      ValorAux = e->aux;
      if (leida) *leida = true;
      return termina(e->valor);
    }
  }
  std::string sql;
  p([&] {
    sql = "SELECT VALOR, valoraux FROM " + TablaConfiguracion() +
          " with(nolock)  WHERE CLAVE = " + DB_Dll::SQLValue(clave);
    if (IgualesSinCaso(clave, "[FECHA DESDE]") || IgualesSinCaso(clave, "[FECHA HASTA]"))
      sql = MayusculasUtf8(sql);
  });
  p([&] { db.AbrirRecordset(sql, rs, nullptr, ad::OpenForwardOnly, ad::LockReadOnly, -1, true); });
  // A recordset that did not open was told by the data layer already; the
  // read of the closed recordset then fails in this reader's own box, where
  // ignore goes on (an empty value; "THEME" still becomes "1") and any other
  // answer leaves with an empty value.
  const bool leyo = p([&] {
    if (rs.Eof()) {
      valor = " ";
      ValorAux.clear();
    } else {
      valor = gUtil().NuloATexto(rs("Valor").Value());
      ValorAux = gUtil().NuloATexto(rs("ValorAux").Value());
    }
  });
  db.CierraRecordset(rs);
  if (leida) *leida = leyo;
  if (p.Abandonada()) return {};
  if (recuerda && leyo && !p.HuboError()) memoria->Guarda(llave, {valor, ValorAux});
  return termina(valor);
}

// Writing a setting on `db`. A failure is reported (retry, ignore, leave)
// and makes the result false.
bool GrabaConfiguracion(DB_Dll& db, std::string_view Clave, const Variant& Valor,
                        std::string_view ValorAux, bool PoliticaNegocio, std::string_view Grupo,
                        bool RecortaValor, const char* rutina) {
  Pasos p(rutina, &ModGlobal::InformaError);
  MemoriaConfiguracion* memoria = Memoria(db);
  if (memoria) memoria->Olvida();
  Recordset rs;
  const std::string sql = "SELECT * FROM " + TablaConfiguracion() +
                          " with(nolock)  WHERE CLAVE = " + DB_Dll::SQLValue(std::string(Clave));
  db.AbrirRecordset(sql, rs, &db.gCnn, ad::OpenDynamic, ad::LockOptimistic, -1, true);
  // A recordset that did not open was already reported by AbrirRecordset.
  if (rs.State() == ad::StateClosed) return false;
  p([&] {
    if (rs.Eof()) {
      rs.AddNew();
    } else {
      rs.MoveFirst();
    }
  });
  p([&] {
    std::string valor = gUtil().NuloATexto(Valor);
    if (RecortaValor) valor = Recorta(valor);
    rs("Grupo") = std::string(Grupo);
    rs("Clave") = MayusculasUtf8(Recorta(Clave));
    rs("Valor") = valor;
    rs("PoliticaNegocio") = PoliticaNegocio;
    if (!ValorAux.empty()) rs("ValorAux") = Recorta(ValorAux);
  });
  p([&] { rs.Update(); });
  db.CierraRecordset(rs);
  if (memoria) memoria->Olvida();
  return !p.HuboError();
}

}  // namespace

std::string ModGlobal::Cfg(std::string_view Clave, std::string& ValorAux) {
  if (!gDB().gOpenFlag) return {};
  return LeeConfiguracion(gDB(), Clave, ValorAux, "Cfg");
}

std::string ModGlobal::CfgLeida(std::string_view Clave, bool& Leida) {
  Leida = false;
  if (!gDB().gOpenFlag) return {};
  std::string aux;
  return LeeConfiguracion(gDB(), Clave, aux, "Cfg", &Leida);
}

std::string ModGlobal::Cfg(std::string_view Clave) {
  std::string aux;
  return Cfg(Clave, aux);
}

int16_t ModGlobal::LargoDescripcion() {
  std::string s = Recorta(Cfg("LenDescripcion"));
  std::replace(s.begin(), s.end(), ',', '.');
  if (s.empty()) return 100;
  char* fin = nullptr;
  const double v = std::strtod(s.c_str(), &fin);
  if (fin == nullptr || *fin != '\0' || !std::isfinite(v)) return 100;
  const double largo = std::round(v);
  return largo <= 0 || largo > 32767 ? int16_t{100} : static_cast<int16_t>(largo);
}

std::string ModGlobal::CfgQK(std::string_view Clave, std::string& ValorAux) {
  return LeeConfiguracion(gDBEstadisticas(), Clave, ValorAux, "CfgQK");
}

std::string ModGlobal::CfgQK(std::string_view Clave) {
  std::string aux;
  return CfgQK(Clave, aux);
}

bool ModGlobal::GrabaCfg(std::string_view Clave, const Variant& Valor, std::string_view ValorAux,
                         bool PoliticaNegocio, std::string_view Grupo, bool Recorta) {
  return GrabaConfiguracion(gDB(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo, Recorta,
                            "GrabaCfg");
}

bool ModGlobal::GrabaCfgQK(std::string_view Clave, const Variant& Valor, std::string_view ValorAux,
                           bool PoliticaNegocio, std::string_view Grupo, bool Recorta) {
  return GrabaConfiguracion(gDBEstadisticas(), Clave, Valor, ValorAux, PoliticaNegocio, Grupo,
                            Recorta, "GrabaCfgQK");
}

bool ModGlobal::TextoABooleano(std::string_view Texto, bool Defecto) {
  const std::string t = MayusculasUtf8(Texto);
  if (Defecto) {
    for (const char* no : {"FALSE", "FALSO", "0", "NO", "N"})
      if (t == no) return false;
    return true;
  }
  for (const char* si : {"TRUE", "VERDADERO", "1", "SI", "S"})
    if (t == si) return true;
  return false;
}
