// What a counter voucher of the demo shop should charge, worked out apart from
// the program: from the demo's stored prices, rates, internal taxes, card
// plans and dollar rate, with the shop's arithmetic written down here in
// plain words. The money matrix compares every stored voucher with it, so a
// fault the stored rows, the printer and the authority all share still fails.
//
// Figures are integer ten-thousandths of the voucher's currency (the money
// type's four decimals). A figure is taken to the cent, half away from zero,
// only where the shop's rules take it there: each rate's net and VAT, the
// untaxed net, the internal taxes, the card's surcharge and the total.
// Nothing here calls the program's voucher, payment, save or fiscal code.
//
// The rules it follows are the shop's, as docs/RULES-KEPT-APART.md keeps
// them where they depart from the letter: the totals screen rounds its
// amounts half away from zero; a voucher's VAT in cents takes the cent its
// parts rounded apart would leave (the largest VAT); a price in another
// currency is the price at the rate, and a dollar line whose net to the
// cent does not give what the price shown says takes its net from that
// price, and a line of whole units without a discount of its own charges
// its price shown with VAT, to the cent, times its quantity (its net is
// what that leaves without its VAT); the card's instalment surcharge is
// charged on what the general discount left and given back by a note in
// proportion to its goods; a note naming its invoice credits each unit at
// the invoice line it comes from, and the perceptions the invoice charged,
// as it charged them (the code's minimum the invoice's test; inside the
// price or on top as the invoice's rates had them), and the note that
// returns the last goods what the others left;
// with final prices and perceptions the net, the VAT and the perceptions
// come out of the typed price together.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace referencia_dinero {

using Diezmil = long long;  // ten-thousandths

// Half away from zero: `v` ten-thousandths to the multiple of `paso`.
[[nodiscard]] Diezmil Redondea(Diezmil v, Diezmil paso);
[[nodiscard]] inline Diezmil AlCentavo(Diezmil v) { return Redondea(v, 100); }
// `a` × `b` / `c`, each in ten-thousandths or a plain factor, to the
// ten-thousandth (half away from zero), in exact integer arithmetic.
[[nodiscard]] Diezmil MulDiv(Diezmil a, Diezmil b, Diezmil c);
// From a decimal text ("1075.5", "-0,735") to ten-thousandths.
[[nodiscard]] Diezmil DeTexto(const std::string& t);
// "12345.67" (two decimals) for messages.
[[nodiscard]] std::string Texto(Diezmil v);

// An article of the demo as the counter sells it from the general list.
struct Articulo {
  std::string codigo;
  Diezmil neto = 0;      // the unit price without VAT, in pesos
  int alicuota = 0;      // the VAT rate in tenths of a percent: 210, 105, 0
  bool exento = false;   // sold without VAT (the untaxed net)
  Diezmil internos = 0;  // internal taxes a unit, in pesos
};
// The demo's article `codigo` ("1001", "A1003"...); throws when unknown.
[[nodiscard]] const Articulo& ArticuloDemo(const std::string& codigo);

// The dollar's rate the demo holds on the days the tests run (its latest).
[[nodiscard]] Diezmil CotizacionDolar();
// The card's surcharge percent of a plan of `cuotas` instalments.
[[nodiscard]] Diezmil RecargoPlan(int cuotas);

// A line of a voucher: an article, and its quantity in thousandths of the
// unit (a label by weight: 735 for 0,735 kg), or a scale label by amount (the
// amount it prints, with VAT, in pesos).
struct Renglon {
  std::string articulo;
  long long milesimas = 0;
  Diezmil importeEtiqueta = 0;  // a label by amount, else 0
  Diezmil porcDto = 0;          // the line's discount, ten-thousandths of a percent
};

struct Venta {
  char letra = 'A';        // 'A' prices without VAT, 'B' with it
  Diezmil cotizacion = 0;  // the voucher's currency in pesos; 0 = pesos
  std::vector<Renglon> renglones;
  Diezmil porcDescuento = 0;  // the general discount, ten-thousandths of a percent
  Diezmil porcRecargo = 0;    // the card plan's surcharge, likewise
  // The buyer's VAT condition (TA_CONDIVA): 1 registered, 2 registered
  // not enrolled, 3 final consumer, 5 small taxpayer, 6 not categorised.
  int condicionIva = 1;
  // The perception codes of the voucher (V_Ta_Percepcion), "" for none:
  // VAT ("1") and gross income ("2", "3").
  std::string percepcionIva, percepcionIb;
  // Final prices: the prices typed hold the VAT and the perceptions.
  bool preciosFinales = false;
};

// A perception of the demo: its percent (ten-thousandths of a percent) and
// the taxed net it needs to pass before it applies.
struct Percepcion {
  Diezmil porcentaje = 0, minimo = 0;
};
// The demo's perception `codigo` ("1", "2", "3"); nothing for "" or unknown.
[[nodiscard]] std::optional<Percepcion> PercepcionDemo(const std::string& codigo);

// What a voucher charges, in its own currency, to the cent.
struct Importes {
  Diezmil total = 0;
  Diezmil netoGravado = 0, netoNoGravado = 0, internos = 0;
  std::map<int, Diezmil> neto;  // taxed net per rate (tenths of a percent)
  std::map<int, Diezmil> iva;   // VAT per rate
  Diezmil recargo = 0;          // the card's surcharge with its VAT
  Diezmil ivaRecargo = 0;       // the surcharge VAT of a buyer not enrolled
  Diezmil percepcionIva = 0, percepcionIb = 0;
  [[nodiscard]] Diezmil Iva() const;
  [[nodiscard]] std::string Describe() const;
};

// The voucher's amounts before any of them is taken to the cent: each line
// worked to the ten-thousandth, per rate. What a note of some of its goods
// credits is worked from it too.
struct Exactos {
  std::map<int, Diezmil> neto, iva;
  Diezmil noGravado = 0, internos = 0;
};

// The voucher `v` charges.
[[nodiscard]] Importes Calcula(const Venta& v);

// What a credit note of `devueltos` (lines of the invoice `factura`, the same
// articles, quantities and labels) credits, the earlier notes having taken
// back `antes`: the goods at what the invoice charged for them, after its
// line and general discounts, with their share of the card's surcharge and
// the perceptions the invoice charged on them.
[[nodiscard]] Importes CalculaNota(const Venta& factura, const std::vector<Renglon>& devueltos,
                                   const std::vector<Renglon>& antes);

// The last note credits what the invoice left: its total and each rate's VAT
// less what the earlier notes credited; the nets then what the total leaves.
[[nodiscard]] Importes Resto(const Importes& factura, const std::vector<Importes>& anteriores);

}  // namespace referencia_dinero
