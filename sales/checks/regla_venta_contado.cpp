#include "sales/checks/regla_venta_contado.h"

#include "data/texto_sql.h"
#include "platform/encoding.h"

namespace {

bool Es(const std::string& t, const char* tipo) { return IgualesSinCaso(Recorta(t), tipo); }

}  // namespace

bool ReglaVentaContado::EsContado(const Datos& d) {
  if (d.Dias >= 1) return false;
  if (Es(d.TC, "NP")) return false;
  if (Es(d.TC, "FP") && d.ProformaSinRegistracion) return false;
  if (d.CuentaYOrden) return false;
  if (Es(d.CodigoPantalla, "RM") && !d.UsaRemitoContado) return false;
  if (d.Modificacion) return false;
  if (Es(d.TipoMostrado, "RM") && Recorta(d.SucursalAplicada) == "9999") return false;
  return d.Moneda <= 1;
}

ReglaVentaContado::OtraMoneda ReglaVentaContado::EnOtraMoneda(const Datos& d) {
  if (d.Moneda <= 1) return OtraMoneda::NoAplica;
  Datos enLocal = d;
  enLocal.Moneda = 1;
  // A ticket is collected in cash always; another voucher only where its
  // condition and type would make it a cash sale in local money.
  const bool ticket = Es(d.TC, "TK");
  if (!ticket && !EsContado(enLocal)) return OtraMoneda::NoAplica;
  const std::string cuenta = Recorta(d.Cuenta);
  const bool sinCuenta =
      ticket || cuenta.empty() || IgualesSinCaso(cuenta, Recorta(d.CuentaConsumidorFinal));
  if (sinCuenta) return d.NotaDeSuFactura ? OtraMoneda::NoAplica : OtraMoneda::SinCuenta;
  return OtraMoneda::ACuenta;
}
