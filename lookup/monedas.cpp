// Currencies, exchange rates and tax accounts of ModGlobalConsultas.
#include "data/db_dll.h"
#include "data/recordset.h"
#include "lookup/mod_global_consultas.h"
#include "lookup/texto_consultas_p.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/fecha.h"
#include "platform/forms/control.h"
#include "session/globales.h"
#include "session/mod_global.h"

using consultas::Q;
using consultas::Recorta;

namespace {

// The rate in column `columna` of the current row: 0 for Null.
TipoImporte Tasa(Recordset& rs, const char* columna) {
  // Null gives a zero amount rather than nullopt, so callers can tell an unfilled rate from a
  // failed read.
  const Variant v = rs(columna).Value();
  return v.IsNull() ? TipoImporte() : v.ComoImporte();
}

}  // namespace

// Tries the row stamped at exactly FechaHora, then the latest earlier one. An empty currency
// returns before the date is filled in or the database is asked; otherwise both arguments may come
// back changed.
std::optional<TipoImporte> ModGlobalConsultas::ObtieneCotizacionMoneda(std::string& Moneda,
                                                                       std::string& FechaHora) {
  Moneda = Recorta(Moneda);
  if (Moneda.empty()) return TipoImporte(1);
  if (Recorta(FechaHora).empty()) FechaHora = Fecha::Hoy().Texto();
  Recordset rs;
  std::optional<TipoImporte> tasa;
  try {
    const bool exacta = consultas::Abre(
        "select * from ta_cotizacion  with(nolock)  where fecha_hora = " + Q(FechaHora), rs);
    // Abre returns false both for no rows and for a refused statement, since it swallows the
    // exception; only the recordset's state separates them. Without this test a failed read would
    // pass as "no row" and end in a rate of 1.
    if (rs.State() != ad::StateOpen) return std::nullopt;
    if (exacta) {
      static constexpr const char* kColumnas[] = {"moneda2", "moneda3", "moneda4", "moneda5"};
      // The 1 stays for any text other than "2" to "5"; the currency is compared here as text, so
      // "3" reads moneda3 while "03" keeps 1.
      tasa = TipoImporte(1);
      for (int i = 0; i < 4; ++i)
        if (Moneda == std::to_string(i + 2)) tasa = Tasa(rs, kColumnas[i]);
    } else {
      const bool anterior = consultas::Abre("select top 1 * from ta_cotizacion  with(nolock)  where "
                                            "fecha_hora < " +
                                                Q(FechaHora) + " order by fecha_hora desc",
                                            rs);
      if (rs.State() != ad::StateOpen) return std::nullopt;
      if (!anterior) {
        tasa = TipoImporte(1);
      } else {
        static constexpr const char* kColumnas[] = {"Moneda1", "moneda2", "moneda3", "moneda4",
                                                    "moneda5"};
        const double n = gUtil().TextoADoble(Moneda);
        // Here the currency is compared as a number and the start value is 0, unlike the exact
        // case: "1" reads the Moneda1 column, and a number outside 1 to 5, such as 7, gives 0.
        tasa = TipoImporte();
        for (int i = 0; i < 5; ++i)
          if (n == i + 1) tasa = Tasa(rs, kColumnas[i]);
      }
    }
  } catch (const ErrorEjecucion&) {
    // A column read can throw after tasa was already set to 1 or 0; the reset keeps that start
    // value from being returned as a rate.
    tasa.reset();
  }
  gDB().CierraRecordset(rs);
  return tasa;
}

void ModGlobalConsultas::CargaComboMonedas(Control& Combo) {
  Combo.SetVisible(gUsaMultiplesMonedas);
  // Emptied before the early return, so a hidden combo keeps no currencies from an earlier load.
  Combo.Clear();
  if (!gUsaMultiplesMonedas) return;
  Recordset rs;
  if (consultas::Abre("SELECT * FROM TA_MONEDAS  with(nolock)  ORDER BY CODIGO", rs)) {
    for (; !rs.Eof(); rs.MoveNext())
      Combo.AddItem(MayusculasUtf8(Recorta(gUtil().NuloATexto(rs("Descripcion").Value()))));
    // Reached only when the table has a row, so item 0 exists.
    Combo.SetListIndex(0);
    Combo.SetText(Combo.List(0));
  } else if (rs.State() != ad::StateOpen) {
    // An empty TA_MONEDAS is no error and leaves the combo visible without items; only a recordset
    // that did not open throws.
    throw ErrorEjecucion(errnum::ObjectClosed, "No se pudo leer TA_MONEDAS", "ModGlobal");
  }
  Combo.SetVisible(gUsaMultiplesMonedas);
}

bool ModGlobalConsultas::EsAlicuotaIvaValida(float Alicuota) {
  // Each setting is compared without tolerance; 21 and 10.5 are exact in both float and double, so
  // widening Alicuota does not alter them.
  for (const char* clave : {"PIVA", "PIVAREC", "PIVADIF", "PIVADIF1", "PIVADIF2"})
    if (gUtil().TextoAMoneda(ModGlobal::Cfg(clave)).ToDouble() == static_cast<double>(Alicuota))
      return true;
  return false;
}

std::string ModGlobalConsultas::ListaCuentasImpositivas() {
  std::string lista;
  auto agrega = [&](const std::string& codigo) {
    // Each code goes in front with its own comma, so just one comma is left over at the end: A
    // then B gives "'B','A',", trimmed before returning. Blank settings and columns are skipped,
    // repeated codes are kept.
    if (!codigo.empty()) lista = Q(codigo) + "," + lista;
  };
  for (const char* clave : {"CuentaDesCuentosOtorgados", "CuentaDesCuentosRecibidos",
                            "CuentaPercepcionIVA", "CuentaPercepcionIB", "CuentaImpuestoInterno"})
    agrega(Recorta(ModGlobal::Cfg(clave)));
  Recordset rs;
  const bool fila = consultas::Abre("Select * from Ta_CuentasIVA with(nolock)  ", rs);
  // Throwing matters here: a list cut short by a failed read would let tax accounts through the
  // exclusion built from it.
  if (rs.State() != ad::StateOpen)
    throw ErrorEjecucion(errnum::ObjectClosed, "No se pudo leer Ta_CuentasIVA", "ModGlobal");
  // Only the first row is read; an empty table leaves just the accounts of the settings.
  if (fila) {
    for (const char* c : {"CFI_IVARI", "CFI_IVARI1", "CFI_IVARI2", "CFI_IVARI3", "CFI_IVARI4",
                          "CFI_IVARI5", "CFI_RETPERC", "CFI_RETIGAN", "CFI_RETIBTOS", "DFI_IVARI",
                          "DFI_IVARNI", "DFI_IVAREC", "DFI_RETPERC", "DFI_RETIBTOS", "DFI_IVARM",
                          "DFI_IVACF"})
      agrega(Recorta(gUtil().NuloATexto(rs(c).Value())));
  }
  if (!lista.empty() && lista.back() == ',') lista.pop_back();
  return lista;
}

std::string ModGlobalConsultas::ExcluyeCuentasImpositivas(std::string_view Campo) {
  const std::string lista = ListaCuentasImpositivas();
  // Callers get "" here, so they must add their AND only when there is a condition; with accounts
  // A and B it reads "not codigo in('B','A')".
  if (lista.empty()) return {};
  return "not " + std::string(Campo) + " in(" + lista + ")";
}
