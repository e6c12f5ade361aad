#include "data/sinonimos.h"

#include <algorithm>
#include <span>

#include "data/texto_sql.h"
#include "platform/encoding.h"

namespace {

struct TablaRestringida {
  std::string_view tabla;
  std::string_view sinonimo;
  std::span<const std::string_view> saltadaPor;  // programs that keep the base table
};

constexpr std::array<TablaRestringida, 7> kTablas{{
    {"MA_CUENTAS", "SS_MA_CUENTAS", {}},
    {"V_TA_DEPOSITO", "SS_V_TA_DEPOSITO", kProgramasSinSinonimoDeposito},
    {"MV_ASIENTOS", "SS_MV_ASIENTOS", {}},
    {"V_TA_FAMILIAS", "SS_V_TA_FAMILIAS", kProgramasSinSinonimoFamilias},
    {"V_TA_CAJAS", "SS_V_TA_CAJAS", {}},
    {"AC_CUENTASDIARIO", "SS_AC_CUENTASDIARIO", {}},
    // Its synonym is not "SS_" + the name: CUENTAS_DIARIO has an underscore.
    {"AC_CUENTASDIARIO_CCOSTO", "SS_AC_CUENTAS_DIARIO_CCOSTO", {}},
}};

// The (before, after) characters around a name that make a redirected reference.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kFormas{
    {{" ", " "}, {"(", " "}, {" ", "."}, {"(", "."}, {",", "."}}};

bool Saltada(const TablaRestringida& t, std::string_view programa) {
  return std::any_of(t.saltadaPor.begin(), t.saltadaPor.end(),
                     [&](std::string_view p) { return IgualesSinCaso(p, programa); });
}

}  // namespace

std::string QuitaMarcaAdmin(std::string_view sql) { return ReemplazaSinCaso(sql, "@Admin_", ""); }

std::string AplicaSinonimos(std::string_view sql, bool esAdmin, bool confidencialidad,
                            std::string_view programa) {
  std::string s(sql);
  bool redirige = !esAdmin && (confidencialidad || !ContieneSinCaso(s, "MV_ASIENTOS"));
  if (redirige) {
    for (const TablaRestringida& t : kTablas) {
      // Most statements name none of these tables: one search rules it out.
      if (!ContieneSinCaso(s, t.tabla) || Saltada(t, programa)) continue;
      auto forma = [&](std::string_view antes, std::string_view despues) {
        std::string de = std::string(antes) + std::string(t.tabla) + std::string(despues);
        std::string a = std::string(antes) + std::string(t.sinonimo) + std::string(despues);
        s = ReemplazaSinCaso(s, de, a);
      };
      for (const auto& [antes, despues] : kFormas) forma(antes, despues);
      if (t.tabla == "MA_CUENTAS") forma("{", ".");
    }
  }
  return QuitaMarcaAdmin(s);
}
