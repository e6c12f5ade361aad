// The rounding line of an accounting entry.
#include "data/texto_sql.h"
#include "save/escritores_venta.h"
#include "save/save_p.h"
#include "session/mod_global.h"

bool EscritoresVenta::CalculaAjusteRedondeo(TipoImporte TotalDebe, TipoImporte TotalHaber,
                                            std::string& CuentaRedondeo,
                                            TipoImporte& ImporteRedondeo, std::string& LadoRedondeo,
                                            bool InvierteLados) {
  const std::string compras = ModGlobal::Cfg("CompraCuentaRedondeo");
  const std::string descuentos = ModGlobal::Cfg("CuentaDesCuentosOtorgados");
  if (TotalDebe == TotalHaber) return false;
  const TipoImporte diferencia = TotalDebe - TotalHaber;
  CuentaRedondeo = Recorta(compras);
  if (CuentaRedondeo.empty()) CuentaRedondeo = Recorta(descuentos);
  // The line goes on the smaller side, so that the entry balances with it.
  const bool alHaber = diferencia > TipoImporte(0);
  LadoRedondeo = std::string(1, alHaber != InvierteLados ? 'H' : 'D');
  ImporteRedondeo = alHaber ? diferencia : -diferencia;
  return true;
}
