// The cents of a letter A document on the fiscal printer. The printer takes
// each item's net (quantity times price, to the cent) and works its VAT item
// by item, to the cent; a discount after an item is an item of its own, with
// its own VAT to the cent. The stored voucher works its VAT on each rate's
// net: a rate of several items, or an item and its discount, can print a
// cent of VAT away from the stored one, and a credit note that takes what
// its invoice left would be printed, and then stored, a cent or more away
// from that rest.
//
// The plan finds the smallest change of what is sent that makes the
// printer's VAT of every rate and its total the stored ones: the amount of a
// rate's discount, and, where that is not enough, one item's unit price at
// its fourth decimal (a few cents on the item), with the discount taking the
// item's change back so the net stays. Plain arithmetic, as the printer
// works it: no printer and no database.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/tipo_importe.h"

namespace plan_iva {

// One item as it goes to the printer, in its order.
struct Item {
  TipoImporte alicuota;  // 21.00
  TipoImporte cantidad;  // three decimals
  TipoImporte precio;    // four decimals, net plus internal taxes per unit
  // The internal-tax coefficient with eight decimals (1 without taxes).
  int64_t coeficiente = 100000000;
  // Whether its price may move: a line without internal taxes whose
  // quantity lets its amount move cent by cent.
  bool ajustable = false;
};

// A per-item discount after an item of its rate without internal taxes.
struct Descuento {
  TipoImporte alicuota;
  TipoImporte importe;
};

struct Plan {
  // Item (its index) to its new unit price.
  std::map<size_t, TipoImporte> precios;
  // Every discount, in the order given, with its amount.
  std::vector<TipoImporte> descuentos;
};

// The item's amount as the printer prints it: quantity times price, to the
// cent, half away from zero.
TipoImporte ImportePorItem(TipoImporte cantidad, TipoImporte precio);
// The VAT the printer works on an amount at a rate and coefficient, to the
// cent, half away from zero.
TipoImporte IvaDe(TipoImporte importe, TipoImporte alicuota, int64_t coeficiente);

// What the printer charges for `items` and `descuentos`: its VAT by rate
// and its total, with the plan's prices and discounts where one is given.
struct Impreso {
  std::map<TipoImporte, TipoImporte> iva;
  TipoImporte total;
};
[[nodiscard]] Impreso Simula(std::vector<Item> items, std::vector<Descuento> descuentos,
                             const Plan* plan = nullptr);

// The plan that makes the printer's VAT of each rate `iva` (by rate) and its
// total of items and discounts `total`; with `soloTotal`, its total alone,
// each rate keeping the VAT the printer works. With `netoFijo`, only when the
// stored net is the items' exact sum less the discounts, taken to the cent
// (the stored figures were worked on these lines, and only the printer's
// rounding of each item parts them). Nothing
// when what is sent already does, or when no small change does (the
// differences are then more than the printer's rounding, and are left to
// the printer's check).
[[nodiscard]] std::optional<Plan> Planea(const std::vector<Item>& items,
                                         const std::vector<Descuento>& descuentos,
                                         const std::map<TipoImporte, TipoImporte>& iva,
                                         TipoImporte total, TipoImporte tolerancia,
                                         bool soloTotal = false, bool netoFijo = false);

}  // namespace plan_iva
