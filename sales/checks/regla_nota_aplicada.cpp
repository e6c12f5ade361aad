/*
 * Finds out from the typed key which stored voucher a credit note applies to, and which currency
 * and rate that voucher carries. A voucher matches by key, account and complement 0, and annulled
 * ones are passed over. MonedaDeLaFactura goes through TipoAplicado first, so a typed key and a
 * picked invoice lead to the same lookup. CantidadLegible stands apart and only formats
 * quantities.
 */
#include "sales/checks/regla_nota_aplicada.h"

#include <cstdio>

#include "data/db_dll.h"
#include "platform/encoding.h"
#include "platform/texto_comun.h"
#include "voucher/comprobante.h"

namespace {

std::string Limpio(const std::string& t) { return Recorta(t, kEspacios); }

bool Igual(const std::string& a, const char* b) { return IgualesSinCaso(Limpio(a), b); }

}  // namespace

std::string ReglaNotaAplicada::TipoAplicado(const Datos& d) const {
  if (!Igual(d.TC, "NC")) return d.TipoAplicado;
  // A type that is empty or only dots, such as "...", counts as none named; any other is kept
  // without a lookup.
  if (Limpio(d.TipoAplicado).find_first_not_of('.') != std::string::npos) return d.TipoAplicado;
  const std::string clave = Limpio(d.Sucursal) + Limpio(d.Numero) + Limpio(d.Letra);
  const std::string cuenta = Limpio(d.Cuenta);
  if (clave.empty() || cuenta.empty()) return d.TipoAplicado;
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  // Invoices are tried before tickets, so the invoice wins when both carry the key.
  for (const Comprobante& c :
       lector.Lee("SELECT * FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPLEMENTO = 0 AND "
                  "IDCOMPROBANTE = " +
                  DB_Dll::SQLValue(clave) + " AND CUENTA = " + DB_Dll::SQLValue(cuenta)))
    if (!c.Anulada) return "FC";
  // A ticket of the note's own account is named as a ticket, so the note is
  // stored against the voucher it credits.
  for (const Comprobante& c :
       lector.Lee("SELECT * FROM V_MV_CPTE WHERE TC = 'TK' AND IDCOMPLEMENTO = 0 AND "
                  "IDCOMPROBANTE = " +
                  DB_Dll::SQLValue(clave) + " AND CUENTA = " + DB_Dll::SQLValue(cuenta)))
    if (!c.Anulada) return "TK";
  return d.TipoAplicado;
}

std::optional<ReglaNotaAplicada::Moneda> ReglaNotaAplicada::MonedaDeLaFactura(
    const Datos& d) const {
  if (!Igual(d.TC, "NC") && !Igual(d.TC, "NCFP")) return std::nullopt;
  // For an NCFP the type is the header's own, as the lookup by key is made for NC only.
  if (!Igual(TipoAplicado(d), "FC")) return std::nullopt;
  const std::string clave = Limpio(d.Sucursal) + Limpio(d.Numero) + Limpio(d.Letra);
  const std::string cuenta = Limpio(d.Cuenta);
  if (clave.empty() || cuenta.empty()) return std::nullopt;
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  for (const Comprobante& c :
       lector.Lee("SELECT * FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPLEMENTO = 0 AND "
                  "IDCOMPROBANTE = " +
                  DB_Dll::SQLValue(clave) + " AND CUENTA = " + DB_Dll::SQLValue(cuenta))) {
    // A row without a currency is passed over rather than ending the search.
    if (c.Anulada || Limpio(c.Moneda).empty()) continue;
    return Moneda{Limpio(c.Moneda), c.Cotizacion};
  }
  return std::nullopt;
}

std::string CantidadLegible(double cantidad) {
  char t[32];
  // Four decimals are always written, so stripping zeros stops at the point at the latest: 10 goes
  // from "10.0000" to "10." to "10" and keeps its own zero.
  std::snprintf(t, sizeof t, "%.4f", cantidad);
  std::string s = t;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  for (char& ch : s)
    if (ch == '.') ch = ',';
  return s;
}
