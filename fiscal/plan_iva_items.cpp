#include "fiscal/plan_iva_items.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace plan_iva {

namespace {

constexpr int64_t kCentavo = TipoImporte::kEscala / 100;  // raw units of a cent
// How many cents an item's amount may move to carry a cent of VAT: at the
// lowest rate a few cents of net turn its VAT's rounding.
constexpr int64_t kMovimientoItem = 9;
// How many lines of a rate are tried two by two.
constexpr size_t kParesHasta = 16;

int64_t Redondeo(__int128 num, __int128 den) {
  const __int128 q = ((num < 0 ? -num : num) * 2 + den) / (den * 2);
  return static_cast<int64_t>(num < 0 ? -q : q);
}

int64_t Centavos(TipoImporte x) { return Redondeo(x.Raw(), kCentavo); }

int64_t IvaCentavos(int64_t centavos, TipoImporte alicuota, int64_t coeficiente) {
  if (coeficiente <= 0) coeficiente = 100000000;
  const __int128 kr = static_cast<__int128>(coeficiente) * (alicuota.Raw() / 100);
  return Redondeo(static_cast<__int128>(centavos) * kr, static_cast<__int128>(1000000000000LL));
}

// The unit price, with four decimals, nearest the amount over the quantity
// that gives `centavos` over `cantidad` units; nothing when none does.
std::optional<TipoImporte> PrecioPara(TipoImporte cantidad, int64_t centavos) {
  if (cantidad <= TipoImporte() || centavos <= 0) return std::nullopt;
  const double estimado =
      static_cast<double>(centavos) * kCentavo * TipoImporte::kEscala / cantidad.Raw();
  const int64_t base = std::llround(estimado);
  const int64_t paso = TipoImporte::kEscala * kCentavo / std::max<int64_t>(cantidad.Raw(), 1) + 3;
  std::optional<TipoImporte> mejor;
  for (int64_t k = 0; k <= paso; ++k)
    for (const int64_t raw : {base - k, base + k}) {
      if (raw <= 0 || mejor) continue;
      const TipoImporte p = TipoImporte::FromRaw(raw);
      if (Centavos(ImportePorItem(cantidad, p)) == centavos) mejor = p;
    }
  return mejor;
}

struct Cambio {
  std::map<size_t, int64_t> items;       // item to cents moved
  std::map<size_t, int64_t> descuentos;  // discount to cents moved
  int64_t costo = 0;
};

}  // namespace

TipoImporte ImportePorItem(TipoImporte cantidad, TipoImporte precio) {
  const __int128 producto = static_cast<__int128>(cantidad.Raw()) * precio.Raw();
  const __int128 escala = static_cast<__int128>(TipoImporte::kEscala) * kCentavo;
  return TipoImporte::FromRaw(Redondeo(producto, escala) * kCentavo);
}

TipoImporte IvaDe(TipoImporte importe, TipoImporte alicuota, int64_t coeficiente) {
  return TipoImporte::FromRaw(IvaCentavos(Centavos(importe), alicuota, coeficiente) * kCentavo);
}

Impreso Simula(std::vector<Item> items, std::vector<Descuento> descuentos, const Plan* plan) {
  if (plan) {
    for (const auto& [i, precio] : plan->precios) items[i].precio = precio;
    for (size_t j = 0; j < descuentos.size() && j < plan->descuentos.size(); ++j)
      descuentos[j].importe = plan->descuentos[j];
  }
  Impreso r;
  for (const Item& i : items) {
    const TipoImporte a = ImportePorItem(i.cantidad, i.precio);
    const TipoImporte v = IvaDe(a, i.alicuota, i.coeficiente);
    r.iva[i.alicuota] += v;
    r.total += a + v;
  }
  for (const Descuento& d : descuentos) {
    const TipoImporte v = IvaDe(d.importe.Redondea(2), d.alicuota, 0);
    r.iva[d.alicuota] -= v;
    r.total -= d.importe.Redondea(2) + v;
  }
  return r;
}

std::optional<Plan> Planea(const std::vector<Item>& items, const std::vector<Descuento>& descuentos,
                           const std::map<TipoImporte, TipoImporte>& iva, TipoImporte total,
                           TipoImporte tolerancia, bool soloTotal, bool netoFijo) {
  // Each item's and discount's amount and VAT in cents, and what the
  // printer would total and charge as VAT by rate.
  std::vector<int64_t> importe(items.size()), ivaItem(items.size());
  std::vector<int64_t> descuento(descuentos.size());
  std::map<TipoImporte, int64_t> impresoIva;
  int64_t impreso = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    importe[i] = Centavos(ImportePorItem(items[i].cantidad, items[i].precio));
    ivaItem[i] = IvaCentavos(importe[i], items[i].alicuota, items[i].coeficiente);
    impresoIva[items[i].alicuota] += ivaItem[i];
    impreso += importe[i] + ivaItem[i];
  }
  for (size_t j = 0; j < descuentos.size(); ++j) {
    descuento[j] = Centavos(descuentos[j].importe);
    const int64_t v = IvaCentavos(descuento[j], descuentos[j].alicuota, 0);
    impresoIva[descuentos[j].alicuota] -= v;
    impreso -= descuento[j] + v;
  }
  // The VAT each rate must move, and the net the document must move.
  const int64_t tope = Centavos(tolerancia);
  std::map<TipoImporte, int64_t> faltaIva;
  int64_t faltaTotal = Centavos(total) - impreso, sumaIva = 0;
  for (const auto& [alicuota, v] : impresoIva) {
    const auto it = iva.find(alicuota);
    if (!soloTotal && it == iva.end() && alicuota > TipoImporte()) return std::nullopt;
    const int64_t objetivo = it == iva.end() ? 0 : Centavos(it->second);
    faltaIva[alicuota] = objetivo - v;
    sumaIva += objetivo - v;
    if (!soloTotal && std::llabs(objetivo - v) > tope) return std::nullopt;
  }
  for (const auto& [alicuota, v] : iva)
    if (!impresoIva.count(alicuota) && !v.EsCero()) return std::nullopt;
  // Only the total: the VAT each rate gets is the printer's own.
  if (soloTotal) {
    for (auto& [alicuota, f] : faltaIva) f = 0;
    sumaIva = 0;
  }
  const int64_t faltaNeto = faltaTotal - sumaIva;
  if (std::llabs(faltaNeto) > tope) return std::nullopt;
  if (netoFijo) {
    // The stored net (total less the stored VAT) is the items' exact sum,
    // less the discounts, taken to the cent rate by rate: less than a cent
    // a rate away from it. The printer's own rounding of each item may then
    // be moved; a net a cent or more away was not worked on these lines.
    __int128 exacto = 0;
    for (const Item& i : items) exacto += static_cast<__int128>(i.cantidad.Raw()) * i.precio.Raw();
    for (const Descuento& d : descuentos)
      exacto -= static_cast<__int128>(Centavos(d.importe)) * kCentavo * TipoImporte::kEscala;
    int64_t objetivoIva = 0;
    for (const auto& [alicuota, v] : iva) objetivoIva += Centavos(v);
    const __int128 guardado =
        static_cast<__int128>(Centavos(total) - objetivoIva) * kCentavo * TipoImporte::kEscala;
    const __int128 aparte = guardado > exacto ? guardado - exacto : exacto - guardado;
    const __int128 centavo = static_cast<__int128>(kCentavo) * TipoImporte::kEscala;
    if (aparte >= centavo * static_cast<__int128>(std::max<size_t>(impresoIva.size(), 1)))
      return std::nullopt;
  }
  if (faltaNeto == 0 &&
      std::all_of(faltaIva.begin(), faltaIva.end(), [](const auto& f) { return f.second == 0; }))
    return std::nullopt;

  // The cheapest change of one rate's items and discounts that moves its
  // net by `neto` and its VAT by `dIva`.
  const auto resuelve = [&](TipoImporte alicuota, int64_t neto,
                            int64_t dIva) -> std::optional<Cambio> {
    if (neto == 0 && dIva == 0) return Cambio{};
    std::vector<size_t> moviles, rebajas;
    // Only the total: any rate's item or discount may carry it.
    for (size_t i = 0; i < items.size(); ++i)
      if ((soloTotal || items[i].alicuota == alicuota) && items[i].ajustable) moviles.push_back(i);
    for (size_t j = 0; j < descuentos.size(); ++j)
      if (soloTotal || descuentos[j].alicuota == alicuota) rebajas.push_back(j);
    const auto ivaMovido = [&](size_t i, int64_t e) {
      if (importe[i] + e <= 0) return INT64_MIN;
      return IvaCentavos(importe[i] + e, items[i].alicuota, items[i].coeficiente) - ivaItem[i];
    };
    const auto ivaRebajado = [&](size_t j, int64_t d) {
      if (descuento[j] + d <= 0) return INT64_MIN;
      const TipoImporte a = descuentos[j].alicuota;
      return -(IvaCentavos(descuento[j] + d, a, 0) - IvaCentavos(descuento[j], a, 0));
    };
    const auto posible = [&](size_t i, int64_t e) {
      return PrecioPara(items[i].cantidad, importe[i] + e).has_value();
    };
    std::optional<Cambio> mejor;
    const auto propone = [&](Cambio c) {
      if (!mejor || c.costo < mejor->costo) mejor = std::move(c);
    };
    // The discount alone.
    for (size_t j : rebajas) {
      if (!soloTotal) {
        const int64_t d = -neto;
        if (ivaRebajado(j, d) == dIva) propone({{}, {{j, d}}, std::llabs(d)});
        continue;
      }
      // Only the total: the discount that, less its own VAT, takes it; or
      // two rates' discounts together, where one alone skips that cent.
      for (int64_t d = -std::llabs(neto) - 3; d <= std::llabs(neto) + 3; ++d) {
        const int64_t vd = ivaRebajado(j, d);
        if (d == 0 || vd == INT64_MIN) continue;
        if (-d + vd == neto) propone({{}, {{j, d}}, std::llabs(d)});
        for (size_t k : rebajas) {
          if (k <= j) continue;
          for (int64_t f = -std::llabs(neto) - 3; f <= std::llabs(neto) + 3; ++f) {
            const int64_t vf = f == 0 ? INT64_MIN : ivaRebajado(k, f);
            if (vf != INT64_MIN && -d + vd - f + vf == neto)
              propone({{}, {{j, d}, {k, f}}, std::llabs(d) + std::llabs(f)});
          }
        }
      }
    }
    for (size_t i : moviles) {
      for (int64_t e = -kMovimientoItem - std::llabs(neto); e <= kMovimientoItem + std::llabs(neto);
           ++e) {
        if (e == 0) continue;
        const int64_t costo = std::llabs(e) * 1000;
        if (mejor && costo >= mejor->costo) continue;
        const int64_t vi = ivaMovido(i, e);
        if (vi == INT64_MIN) continue;
        // One item alone.
        if ((soloTotal ? e + vi == neto : e == neto && vi == dIva) && posible(i, e))
          propone({{{i, e}}, {}, costo});
        // Only the total: an item's move and a discount's, each with its VAT.
        if (soloTotal)
          for (size_t j : rebajas)
            for (int64_t d = -kMovimientoItem; d <= kMovimientoItem; ++d) {
              const int64_t vd = d == 0 ? INT64_MIN : ivaRebajado(j, d);
              if (vd != INT64_MIN && e + vi - d + vd == neto && posible(i, e))
                propone({{{i, e}}, {{j, d}}, costo + std::llabs(d)});
            }
        // An item and a discount that takes its move back.
        for (size_t j : soloTotal ? std::vector<size_t>{} : rebajas) {
          const int64_t d = e - neto;
          const int64_t vd = ivaRebajado(j, d);
          if (vd != INT64_MIN && vi + vd == dIva && posible(i, e))
            propone({{{i, e}}, {{j, d}}, costo + std::llabs(d)});
        }
        // Two items.
        // Pairs among the first lines only: a long voucher's search stays
        // short, and any two lines carry a cent as well as others.
        for (size_t n = 0; n < moviles.size() && n < kParesHasta; ++n) {
          const size_t k = moviles[n];
          if (k <= i) continue;
          if (soloTotal) {
            // Only the total: each item's move with its own VAT's.
            for (int64_t f = -kMovimientoItem; f <= kMovimientoItem; ++f) {
              const int64_t vk = f == 0 ? INT64_MIN : ivaMovido(k, f);
              if (vk != INT64_MIN && e + vi + f + vk == neto && posible(i, e) && posible(k, f))
                propone({{{i, e}, {k, f}}, {}, costo + std::llabs(f) * 1000});
            }
            continue;
          }
          const int64_t f = neto - e;
          if (f == 0 || std::llabs(f) > kMovimientoItem + std::llabs(neto)) continue;
          const int64_t vk = ivaMovido(k, f);
          if (vk != INT64_MIN && vi + vk == dIva && posible(i, e) && posible(k, f))
            propone({{{i, e}, {k, f}}, {}, costo + std::llabs(f) * 1000});
        }
      }
    }
    return mejor;
  };

  // The net goes to one rate: the first, in the order of those with a
  // discount and then the heaviest, that can take it with its VAT.
  std::vector<TipoImporte> alicuotas;
  std::map<TipoImporte, int64_t> peso;
  std::set<TipoImporte> conDescuento;
  for (size_t i = 0; i < items.size(); ++i) peso[items[i].alicuota] += importe[i];
  for (const Descuento& d : descuentos) conDescuento.insert(d.alicuota);
  for (const auto& [alicuota, p] : peso) alicuotas.push_back(alicuota);
  std::stable_sort(alicuotas.begin(), alicuotas.end(), [&](TipoImporte a, TipoImporte b) {
    if (conDescuento.count(a) != conDescuento.count(b)) return conDescuento.count(a) > 0;
    return peso[a] > peso[b];
  });
  for (const TipoImporte absorbe : alicuotas) {
    Cambio todo;
    bool resuelto = true;
    for (const TipoImporte alicuota : alicuotas) {
      const auto c = resuelve(alicuota, alicuota == absorbe ? faltaNeto : 0, faltaIva.at(alicuota));
      if (!c) {
        resuelto = false;
        break;
      }
      todo.items.insert(c->items.begin(), c->items.end());
      todo.descuentos.insert(c->descuentos.begin(), c->descuentos.end());
    }
    if (!resuelto) continue;
    Plan plan;
    for (const auto& [i, e] : todo.items)
      plan.precios[i] = *PrecioPara(items[i].cantidad, importe[i] + e);
    for (size_t j = 0; j < descuentos.size(); ++j) {
      const auto it = todo.descuentos.find(j);
      plan.descuentos.push_back(TipoImporte::FromRaw(
          (descuento[j] + (it == todo.descuentos.end() ? 0 : it->second)) * kCentavo));
    }
    return plan;
  }
  return std::nullopt;
}

}  // namespace plan_iva
