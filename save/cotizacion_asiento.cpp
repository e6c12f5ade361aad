// The revaluation script of an entry; see cotizacion_asiento.h.
#include "save/cotizacion_asiento.h"

#include <vector>

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/regional.h"

std::string ActualizaCotizacionAsiento(std::string_view tc, std::string_view sucursal,
                                       std::string_view numero, std::string_view letra, int mes,
                                       int32_t nroAsiento, std::string_view tipoReg,
                                       std::string_view periodo, std::string_view moneda,
                                       TipoImporte cotizacion) {
  const auto codigo = Regional::LeeEntero(gUtil().QuitaCaracteres(std::string(moneda), " "));
  if (!codigo || *codigo < 2) return {};
  const auto q = [](std::string_view v) { return DB_Dll::SQLValue(Variant(std::string(v))); };
  const std::string r = DB_Dll::SQLValue(Variant(cotizacion), "@");
  std::vector<std::string> piezas;
  piezas.push_back("update mv_asientos set importe = importe * " + r + ", Moneda = " +
                   q(gUtil().CompletaCodigo(moneda, 4)) + ", COTIZACION =  " + r);
  for (const char* c : {"CabImporte", "LIVA_ImpNetoGrav", "LIVA_ImpNetoNGrav", "LIVA_EXENTO",
                        "LIVA_ImpIVA", "LIVA_ImpIVARec", "LIVA_Ret_Perc", "LIVA_Ret_IBtos",
                        "LIVA_Ret_Ganancias", "LIVA_TOTAL", "LIVA_ImpIva2", "LIVA_ImpIva3",
                        "LIVA_ImpIva4"})
    piezas.push_back(std::string(",") + c + " = " + c + " * " + r);
  piezas.push_back(" WHERE (MES_OPERATIVO = " + std::to_string(mes) +
                   " AND [NUMERO ASIENTO] = " + std::to_string(nroAsiento) +
                   " AND TIPO_REG = " + q(tipoReg) + " AND PERIODO = " + q(periodo) +
                   " AND (TC = " + q(tc) + " AND SUCURSAL = " + q(sucursal) +
                   " AND NUMERO = " + q(numero) + " AND LETRA = " + q(letra) + "))");
  std::string script;
  for (const std::string& p : piezas) script += "\r" + p;
  return script + "\r";
}
