/*
 * Works out one of two linked figures from the form's box texts, and writes amounts as text.
 * RecalculaPrecio parses the texts, then takes one of two branches: cost and margin give the
 * price, or price and cost give the margin. Result members left unset mean there is nothing new
 * for that box.
 */
#include "articles/precio_articulo.h"

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/regional.h"
#include "platform/variant.h"
#include "session/mod_global.h"

namespace {
TipoImporte Lee(const std::string& t) {
  auto v = TipoImporte::TryFromTexto(t);
  return v ? *v : TipoImporte();
}
}  // namespace

std::string TextoImporte(TipoImporte valor, int decimales) {
  std::string mascara = "0";
  if (decimales > 0) mascara += "." + std::string(static_cast<size_t>(decimales), '0');
  // Rounded here, half to even, so the mask only writes the digits.
  return Regional::Formato(valor.Redondea(decimales), mascara);
}

CambioPrecio RecalculaPrecio(std::string campo, bool desdeUtilidad, const CifrasPrecio& cifras,
                             const AjustesPrecio& ajustes) {
  CambioPrecio r;
  if (IgualesSinCaso(campo, "UTL_P1")) campo = "Precio";
  try {
    const TipoImporte c = Lee(cifras.costo);
    TipoImporte p = Lee(cifras.precio);
    TipoImporte t = Lee(cifras.tasaIva);
    // A typed rate of 0 takes the PIVA setting too.
    if (t == 0) t = ajustes.piva;
    const bool iva = !cifras.exento && ajustes.maestroConIva;
    const double factor = t.ToDouble() / 100.0 + 1.0;

    if (desdeUtilidad || IgualesSinCaso(campo, "Costo")) {
      const TipoImporte m = Lee(cifras.utilidad);
      // A margin of 0 or less sets nothing, so the price stays.
      if (m <= 0) return r;
      p = c + TipoImporte::FromDouble((c * m).ToDouble() / 100.0);
      // Cost 100, margin 50 and VAT 21 give 150, then 181.50.
      if (iva) p = TipoImporte::FromDouble(p.ToDouble() * factor);
      r.precio = ModGlobal::FmtMoneda(p.Texto(), Variant(ajustes.decimales), false);
      r.mPrecio = p;
      return r;
    }
    if (!IgualesSinCaso(campo, "Precio")) return r;
    if (iva) p = TipoImporte::FromDouble(p.ToDouble() / factor);
    TipoImporte m;
    if (c != 0)
      m = TipoImporte::FromDouble((TipoImporte(100) * p).ToDouble() / c.ToDouble() - 100.0);
    m = gUtil().TextoAMoneda(ModGlobal::FmtMoneda(m.Texto(), Variant(ajustes.decimales), false));
    r.mUtilidad = m;
    // At or below cost the box shows "0", while mUtilidad keeps the negative figure: cost 100, net
    // price 80, margin -20.
    r.utilidad = c < p ? m.Texto() : std::string("0");
  } catch (const ErrorEjecucion&) {
    // A figure out of range is left as it was.
  }
  return r;
}
