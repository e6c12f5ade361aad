// Instalments and surcharge; see cuotas_tarjeta.h.
#include "payment/cuotas_tarjeta.h"

#include "platform/error_info.h"
#include "platform/regional.h"

namespace cuotas_tarjeta {

// Reads the typed instalments, picks the plan that covers them, works out the surcharge and checks
// the amount; unreadable input gives no value instead of an error.
std::optional<int> LeeCuotas(const std::string& texto) {
  std::optional<TipoImporte> v;
  try {
    v = Regional::LeeImporte(texto);
  } catch (const ErrorEjecucion&) {
    return std::nullopt;
  }
  if (!v) return std::nullopt;
  const TipoImporte r = v->Redondea(0);
  // Keeps to the signed 16-bit range; zero and negatives pass here and EligePlan turns them down.
  if (r > 32767 || r < -32768) return std::nullopt;
  return static_cast<int>(r.Raw() / TipoImporte::kEscala);
}

std::optional<size_t> EligePlan(const std::vector<Plan>& planes, int cuotas) {
  if (cuotas < 1) return std::nullopt;
  // The first plan in list order wins, not the closest: for 3 instalments, plans of 12 and 6 give
  // index 0.
  for (size_t i = 0; i < planes.size() && i < kMaxPlanes; ++i)
    if (planes[i].cuotas >= cuotas) return i;
  return std::nullopt;
}

TipoImporte RecargoTotal(TipoImporte total, TipoImporte percepciones, TipoImporte porcentaje,
                         int decimales) {
  return ((total - percepciones) * porcentaje / 100.0).Redondea(decimales);
}

// Extracts the surcharge already inside an amount: 110 at 10% gives 110 * 10 / 110 = 10.
TipoImporte RecargoIncluido(TipoImporte importe, TipoImporte porcentaje, int decimales) {
  const double divisor = 100.0 + porcentaje.ToDouble();
  if (divisor == 0) return TipoImporte();
  return (importe * porcentaje / divisor).Redondea(decimales);
}

std::string ValidaImporte(TipoImporte importe, TipoImporte total, TipoImporte recargo) {
  if (importe <= 0) return "Debe ingresar un valor mayor a cero!!!";
  if (importe > recargo + total) return "Importe Incorrecto, no puede superar el total mas recargos";
  return {};
}

}  // namespace cuotas_tarjeta
