#include "sales/checks/regla_nota_aplicada.h"

#include "data/db_dll.h"
#include "platform/encoding.h"
#include "platform/prompter.h"
#include "platform/texto_comun.h"
#include "voucher/comprobante.h"

namespace {

std::string Limpio(const std::string& t) { return Recorta(t, kEspacios); }

bool Igual(const std::string& a, const char* b) { return IgualesSinCaso(Limpio(a), b); }

}  // namespace

std::vector<std::string> ReglaNotaAplicada::TiposBuscados(const Datos& d) {
  if (!Igual(d.TC, "NC") && !Igual(d.TC, "NCFP")) return {};
  if (Limpio(d.Sucursal + d.Numero + d.Letra).empty()) return {};
  const std::string tipo = Limpio(d.TipoAplicado);
  // A note made from a delivery note finishes that note; it names no invoice.
  if (IgualesSinCaso(tipo, "RM")) return {};
  // Typed in the boxes, the type shows the placeholder ("...") or nothing.
  if (tipo.find_first_not_of('.') == std::string::npos) return {"FC", "TKFC", "TK"};
  return {tipo};
}

bool ReglaNotaAplicada::Existe(const std::vector<std::string>& tipos,
                               const std::string& clave) const {
  std::string lista;
  for (const std::string& t : tipos) lista += (lista.empty() ? "" : ", ") + DB_Dll::SQLValue(t);
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  for (const Comprobante& c : lector.Lee("SELECT * FROM V_MV_CPTE WHERE TC IN (" + lista +
                                         ") AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave)))
    if (!c.Anulada) return true;
  return false;
}

std::string ReglaNotaAplicada::TipoAplicado(const Datos& d) const {
  if (!Igual(d.TC, "NC")) return d.TipoAplicado;
  if (Limpio(d.TipoAplicado).find_first_not_of('.') != std::string::npos) return d.TipoAplicado;
  const std::string clave = Limpio(d.Sucursal) + Limpio(d.Numero) + Limpio(d.Letra);
  const std::string cuenta = Limpio(d.Cuenta);
  if (clave.empty() || cuenta.empty()) return d.TipoAplicado;
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  for (const Comprobante& c :
       lector.Lee("SELECT * FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPLEMENTO = 0 AND "
                  "IDCOMPROBANTE = " +
                  DB_Dll::SQLValue(clave) + " AND CUENTA = " + DB_Dll::SQLValue(cuenta)))
    if (!c.Anulada) return "FC";
  return d.TipoAplicado;
}

bool ReglaNotaAplicada::Continua(const Datos& d) const {
  const std::vector<std::string> tipos = TiposBuscados(d);
  if (tipos.empty()) return true;
  const std::string clave = Limpio(d.Sucursal) + Limpio(d.Numero) + Limpio(d.Letra);
  if (Existe(tipos, clave)) return true;
  const std::string nombre = Limpio(d.Sucursal) + "-" + Limpio(d.Numero) + " " + Limpio(d.Letra);
  return Servicios::Requiere(srv_.prompt, "prompt")
             .MsgBox("Atención!!!, el comprobante aplicado " + nombre +
                         " no existe o está anulado.\r\n¿Desea grabar la Nota de Crédito de "
                         "todos modos?",
                     msg::YesNo | msg::Question | msg::DefaultButton2,
                     "Aviso al Operador!!!") == msg::Yes;
}
