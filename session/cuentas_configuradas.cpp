// The configured accounts checked against the chart; see cuentas_configuradas.h.
#include "session/cuentas_configuradas.h"

#include <algorithm>

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/prompter.h"
#include "session/mod_global.h"
#include "session/texto_sesion_p.h"

using texto_sesion::Recorta;

namespace {

// Whether the chart holds `codigo` in its column `columna`, both trimmed.
bool EnElPlan(DB_Dll& db, const char* columna, const std::string& codigo) {
  // The column name enters the statement as it stands, so it must be a literal of this file; only
  // the code goes through SQLValue. The trimming here is for the column, as callers pass the code
  // already trimmed.
  Recordset rs = db.gCnn.Execute(std::string("SELECT COUNT(*) FROM MA_CUENTAS WHERE LTRIM(RTRIM(") +
                                 columna + ")) = " + DB_Dll::SQLValue(Variant(codigo)));
  // An unreadable count must not pass for zero, which would report the account as missing;
  // Faltantes catches this error.
  if (rs.State() != ad::StateOpen || rs.Eof())
    throw ErrorEjecucion(3021, "No se pudo leer el plan de cuentas", "CuentasConfiguradas");
  return rs(0L).Value().ComoEntero() > 0;
}

}  // namespace

CuentasConfiguradas::CuentasConfiguradas(const Contexto& ctx, const Servicios& srv)
    : ctx_(ctx), srv_(srv) {}

// Works in two passes: first it collects every configured code with the setting or column that
// names it, then it looks each one up in the chart. The order of collection is the order of the
// result.
std::vector<CuentasConfiguradas::Faltante> CuentasConfiguradas::Faltantes() const {
  struct Pedido {
    std::string origen, codigo;
    bool corto;  // by the chart's short code (CodigoOpcional)
  };
  std::vector<Pedido> pedidos;
  const auto ajuste = [](const char* clave) { return Recorta(ModGlobal::Cfg(clave)); };
  std::vector<Faltante> faltan;
  try {
    std::string recargo = ajuste("CtaRecargo");
    pedidos.push_back({"CtaRecargo", recargo.empty() ? "43101" : recargo, false});
    const std::string redondeo = ajuste("CompraCuentaRedondeo");
    // The second setting is read only when the first is empty, so at most one of the two is
    // checked.
    if (!redondeo.empty())
      pedidos.push_back({"CompraCuentaRedondeo", redondeo, false});
    else if (const std::string d = ajuste("CuentaDesCuentosOtorgados"); !d.empty())
      pedidos.push_back({"CuentaDesCuentosOtorgados", d, false});

    DB_Dll& db = ctx_.Db();
    Recordset iva = db.gCnn.Execute("SELECT * FROM Ta_CuentasIVA");
    for (; iva.State() == ad::StateOpen && !iva.Eof(); iva.MoveNext()) {
      for (long i = 0; i < iva.FieldCount(); ++i) {
        Field& campo = iva(i);
        // Every column but ID is taken as holding an account code, so a column added to the table
        // is checked too; blank ones are dropped below.
        if (Recorta(campo.Name()) == "ID") continue;
        const std::string codigo = Recorta(gUtil().NuloATexto(campo.Value()));
        if (!codigo.empty()) pedidos.push_back({"Ta_CuentasIVA." + campo.Name(), codigo, false});
      }
    }
    if (const std::string m = ajuste("MedioDePagoContado"); !m.empty())
      pedidos.push_back({"MedioDePagoContado", m, true});
    for (int i = 0; i < 10; ++i) {
      const std::string clave = "MpMasUtilizados" + std::to_string(i);
      if (const std::string m = ajuste(clave.c_str()); !m.empty())
        pedidos.push_back({clave, m, true});
    }

    for (const Pedido& p : pedidos) {
      // Compares origin and code together: the same missing code in one column of two VAT rows
      // gives one entry, but under two different settings it gives two.
      const bool repetido = std::any_of(faltan.begin(), faltan.end(), [&](const Faltante& f) {
        return f.origen == p.origen && f.codigo == p.codigo;
      });
      // A repeated entry is skipped before the chart is queried again.
      if (repetido || EnElPlan(db, p.corto ? "CODIGOOPCIONAL" : "CODIGO", p.codigo)) continue;
      faltan.push_back({p.origen, p.codigo});
    }
  } catch (const ErrorEjecucion&) {
    // Accounts already found missing are dropped as well, so a partial check is never shown as a
    // complete one.
    return {};
  }
  return faltan;
}

bool CuentasConfiguradas::AvisaFaltantes() const {
  const std::vector<Faltante> faltan = Faltantes();
  if (faltan.empty()) return false;
  std::string lista;
  for (const Faltante& f : faltan) lista += "\r" + f.origen + ": " + f.codigo;
  // The prompt service is required only here, once there is something to tell; with no account
  // missing, its absence goes unnoticed.
  Servicios::Requiere(srv_.prompt, "prompt")
      .MsgBox("Las siguientes cuentas de la configuración no existen en el Plan de Cuentas:\r" +
                  lista +
                  "\r\rLos asientos que las usen quedarán con cuentas inexistentes, corrija esto "
                  "desde configuración.",
              msg::Exclamation, "Aviso al Operador");
  return true;
}
