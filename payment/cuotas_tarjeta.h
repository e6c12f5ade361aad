// The arithmetic of a card payment in instalments: the plan chosen for a
// number of instalments and the surcharge it adds.
//
// A card account's plans are rows of TA_MONEDAS_BILLETE (DENOMINACION the
// instalments, RECARGO the surcharge in percent), read in ascending
// instalments. A typed number takes the first plan with at least as many.
//
// The surcharge of the whole payment is worked on the total less the
// perceptions it holds, which bear none: 200 at 10 % gives 20 and an amount
// to pay of 220. An amount typed for part of the payment is taken as already
// including its surcharge: surcharge = amount x rate / (100 + rate), so 220
// gives 20 again and 210 gives 19,09.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/tipo_importe.h"

namespace cuotas_tarjeta {

struct Plan {
  int cuotas = 0;       // instalments (0 for an empty plan)
  TipoImporte recargo;  // percent
};

// Plans beyond this many are neither shown nor chosen.
constexpr size_t kMaxPlanes = 24;

// The instalments typed, read as an amount and rounded half to even to a
// whole number; nothing when the text is not a number or is out of the
// range of a small whole number.
std::optional<int> LeeCuotas(const std::string& texto);

// The index of the first of the first kMaxPlanes plans with at least
// `cuotas` instalments; nothing when none has (or `cuotas` is below 1).
std::optional<size_t> EligePlan(const std::vector<Plan>& planes, int cuotas);

// The surcharge of the whole payment: (total - perceptions) x percent / 100,
// rounded half to even to `decimales`.
TipoImporte RecargoTotal(TipoImporte total, TipoImporte percepciones, TipoImporte porcentaje,
                         int decimales);

// The surcharge held in an amount that includes it: amount x percent /
// (100 + percent), rounded half to even to `decimales`.
TipoImporte RecargoIncluido(TipoImporte importe, TipoImporte porcentaje, int decimales);

// The check of an amount to pay typed by the operator against the total and
// the surcharge of the whole payment: the operator's message ("" when good).
std::string ValidaImporte(TipoImporte importe, TipoImporte total, TipoImporte recargo);

}  // namespace cuotas_tarjeta
