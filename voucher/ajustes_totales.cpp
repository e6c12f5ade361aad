/*
 * Builds an AjustesTotales from a key-to-text reader and, for a running session, from the session
 * globals. AjustesDeSesion first runs CargaAjustesTotales over ModGlobal::Cfg, then adds session
 * values, the program's role and a reader to the result. The VAT rates stay as raw text here; no
 * number is parsed from them.
 */
#include "voucher/ajustes_totales.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/rutas.h"
#include "session/globales.h"
#include "session/mod_global.h"

namespace {
std::string Mayusculas(const std::string& s) { return MayusculasUtf8(s); }
}  // namespace

AjustesTotales CargaAjustesTotales(const std::function<std::string(const std::string&)>& cfg) {
  AjustesTotales a;
  a.ClasePrecioOferta = gUtil().TextoAEntero(cfg("ClasePrecioOferta"));
  a.PIVA = cfg("PIVA");
  a.PIVARec = cfg("PIVARec");
  a.CondIvaEmpresa = cfg("CONDIVAEMPRESA");
  // Yes/no settings: true only for "SI".
  const std::pair<const char*, bool AjustesTotales::*> siNo[] = {
      {"UsaMultiplesDescuentosCompras", &AjustesTotales::UsaMultiplesDescuentosCompras},
      {"Clase2ConIVA", &AjustesTotales::Clase2ConIVA},
      {"MaestroArticuloConIVA", &AjustesTotales::MaestroArticuloConIVA},
      {"CompraSoloLoDeLista", &AjustesTotales::CompraSoloLoDeLista},
      {"PreciosFinales", &AjustesTotales::PreciosFinales},
      {"PreciosFinalesPerc", &AjustesTotales::PreciosFinalesPerc},
      {"PreciosFinalesNeto", &AjustesTotales::PreciosFinalesNeto},
      {"CompraImporteListaBruto", &AjustesTotales::CompraImporteListaBruto}};
  // The comparison is exact after upper-casing: "si" gives true, while "S", "SI " with a trailing
  // blank and the lone blank of a missing key give false.
  for (const auto& [clave, miembro] : siNo) a.*miembro = Mayusculas(cfg(clave)) == "SI";
  a.CtaRecargo = cfg("CtaRecargo");
  a.PuntoVentaRentas = cfg("PuntoVentaRentas");
  return a;
}

RolPrograma RolDeEjecutable(const std::string& ruta) {
  std::string nombre = ruta;
  size_t barra = nombre.find_last_of("/\\");
  // The folder goes first, so that a dot in it is not taken for the extension: "/v1.2/pdv" leaves
  // "pdv", then "PDV", PuntoDeVenta.
  if (barra != std::string::npos) nombre = nombre.substr(barra + 1);
  size_t punto = nombre.rfind('.');
  // Only the last extension is cut, and a name whose only dot comes first stays whole: "pdv.1.exe"
  // becomes "PDV.1", which is Otro.
  if (punto != std::string::npos && punto > 0) nombre = nombre.substr(0, punto);
  nombre = Mayusculas(nombre);
  if (nombre == "QKCOMPRAS" || nombre == "COMPRAS") return RolPrograma::Compras;
  if (nombre == "QKPDV" || nombre == "PDV") return RolPrograma::PuntoDeVenta;
  return RolPrograma::Otro;
}

AjustesTotales AjustesDeSesion() {
  AjustesTotales a =
      CargaAjustesTotales([](const std::string& clave) { return ModGlobal::Cfg(clave); });
  a.UnidadM3 = gUnidadM3;
  a.UnidadBL = gUnidadBL;
  a.UnidadKG = gUnidadKG;
  a.Maderera = gMaderera;
  a.UsaMultiplesMonedas = gUsaMultiplesMonedas;
  a.UsuarioActual = gUsuarioActual;
  a.Rol = RolDeEjecutable(NombrePrograma());
  // Captures nothing, so copies of the settings can outlive this call.
  a.Lee = [](const std::string& clave) { return ModGlobal::Cfg(clave); };
  return a;
}
