// The article form's three price figures kept consistent: the sales price
// from cost and margin (adding VAT when prices are typed with VAT), or the
// margin from sales price and cost (taking the VAT out first).
//
// Plain values in and out, so the rule is a table of cases; the price and
// the margin are rounded as every amount shown (ModGlobal::FmtMoneda). A
// figure that cannot be worked out (a cost of 0 for the margin, a value out
// of range) is left as it was.
#pragma once

#include <optional>
#include <string>

#include "platform/tipo_importe.h"

struct CifrasPrecio {
  std::string costo, precio, tasaIva, utilidad;  // the boxes' texts
  bool exento = false;                           // "Exento de IVA" ticked
};

struct AjustesPrecio {
  bool maestroConIva = false;  // setting MaestroArticuloConIva "SI"
  TipoImporte piva;            // setting PIVA, when the rate box holds none
  // The decimals the price and margin are rounded to, as ModGlobal::FmtMoneda
  // takes them: -1 the configured decimals of the session (gCantidadDecimales:
  // "CantidadDecimales", or the sales programs' "CantidadDecimalesTrakos" when
  // above 0), where 0 means the currency's own two.
  int decimales = -1;
};

struct CambioPrecio {
  std::optional<std::string> precio;     // new text of the price box
  std::optional<TipoImporte> mPrecio;    // the price with its four decimals
  std::optional<std::string> utilidad;   // new text of the margin box
  std::optional<TipoImporte> mUtilidad;  // the margin worked out
};

// `campo`: "Costo", "Precio" or "Utl_P1" (any case; "Utl_P1" counts as
// "Precio"); `desdeUtilidad`: the price from cost and margin whatever the field.
CambioPrecio RecalculaPrecio(std::string campo, bool desdeUtilidad, const CifrasPrecio& cifras,
                             const AjustesPrecio& ajustes);

// An amount with `decimales` decimals, half to even, regional separator, no
// thousands separator ("157,30").
std::string TextoImporte(TipoImporte valor, int decimales);
