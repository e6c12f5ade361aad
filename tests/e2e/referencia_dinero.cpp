#include "tests/e2e/referencia_dinero.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace referencia_dinero {

Diezmil Redondea(Diezmil v, Diezmil paso) {
  const Diezmil m = v < 0 ? -v : v;
  const Diezmil r = (m + paso / 2) / paso * paso;
  return v < 0 ? -r : r;
}

Diezmil MulDiv(Diezmil a, Diezmil b, Diezmil c) {
  const __int128 p = static_cast<__int128>(a) * b;
  const bool negativo = (p < 0) != (c < 0);
  const __int128 m = p < 0 ? -p : p, d = c < 0 ? -c : c;
  const __int128 q = (2 * m + d) / (2 * d);
  return static_cast<Diezmil>(negativo ? -q : q);
}

Diezmil DeTexto(const std::string& t) {
  bool negativo = false;
  Diezmil entero = 0, fraccion = 0;
  int decimales = -1;
  for (char ch : t) {
    if (ch == '-') negativo = true;
    if (ch == '.' || ch == ',') decimales = 0;
    if (ch < '0' || ch > '9') continue;
    if (decimales < 0) {
      entero = entero * 10 + (ch - '0');
    } else if (decimales < 4) {
      fraccion = fraccion * 10 + (ch - '0');
      ++decimales;
    }
  }
  for (int i = decimales < 0 ? 0 : decimales; i < 4; ++i) fraccion *= 10;
  const Diezmil v = entero * 10000 + fraccion;
  return negativo ? -v : v;
}

std::string Texto(Diezmil v) {
  const Diezmil c = AlCentavo(v) / 100;
  const Diezmil m = c < 0 ? -c : c;
  char t[48];
  std::snprintf(t, sizeof t, "%s%lld.%02lld", c < 0 ? "-" : "", m / 100, m % 100);
  return t;
}

namespace {

constexpr Diezmil kUno = 10000;     // 1 in ten-thousandths
constexpr Diezmil kCien = 1000000;  // 100 % in ten-thousandths of a percent

// The demo's articles (schema/demo: 03_lookup.sql, 05_voucher.sql,
// 06_stock.sql) at the price the counter takes for them: the general list's
// price where the list holds the article, else the article's own first
// price; a list price stored with VAT is the price the customer pays, and
// its net is what remains of it without the VAT.
const std::vector<Articulo>& Catalogo() {
  static const std::vector<Articulo> c = {
      {"1001", 2070 * kUno, 210, false, 0},
      {"1002", 4690 * kUno, 210, false, 0},
      {"1003", 6440 * kUno, 210, false, 0},
      {"1004", 1940 * kUno, 210, false, 0},
      {"10001", 11610 * kUno, 210, false, 0},  // the ham, by the kg
      {"A1002", 1000 * kUno, 105, false, 0},   // the list's price, without VAT
      // The list's 2.420,00 with VAT, the internal taxes (150,00 a unit)
      // apart: its net is what remains of the price without its VAT.
      {"A1003", MulDiv(2420 * kUno, 1000, 1210), 210, false, 150 * kUno},
      // The book: exempt, 9.000,00 (the matrix's shop lists it in the
      // general list, with VAT stored and the exemption marked).
      {"A1004", 9000 * kUno, 0, true, 0},
      {"9001", 4000 * kUno, 210, false, 0},  // the wine kept by lot
  };
  return c;
}

// The amount of one line in the voucher's currency: a price in pesos at the
// voucher's rate, to the ten-thousandth (the money type's four decimals).
Diezmil EnMoneda(Diezmil pesos, Diezmil cotizacion) {
  return cotizacion == 0 ? pesos : MulDiv(pesos, kUno, cotizacion);
}

// The unit net of an article in the voucher's currency. In pesos, the
// price as it is. In another currency the price at the rate, its net to the
// cent (the yerba's 4.690,00 pesos are USD 4,36 at 1.075,50); and where that
// net with its VAT, times the quantity, does not give the line's amount at
// the price shown with VAT to the cent (100 at 4,36 are 527,56 with VAT,
// at 5,28 shown 528,00), the net is that price shown less its VAT, to four
// decimals (4,3636): the line charges what the price shown says.
Diezmil NetoEnMoneda(const Articulo& a, Diezmil cotizacion, long long milesimas) {
  if (cotizacion == 0) return a.neto;
  const Diezmil neto = AlCentavo(MulDiv(a.neto, kUno, cotizacion));
  if (a.exento) return neto;
  const Diezmil conIva = neto + MulDiv(neto, a.alicuota, 1000);
  const Diezmil mostrado = AlCentavo(conIva);
  if (AlCentavo(MulDiv(conIva, milesimas, 1000)) == AlCentavo(MulDiv(mostrado, milesimas, 1000)))
    return neto;
  return MulDiv(mostrado, 1000, 1000 + a.alicuota);
}

// Each line before the voucher's general discount, to the ten-thousandth:
// the unit net less the line's discount, times the quantity; its VAT the
// rate's share of that net; the internal taxes a fixed amount a unit,
// which no discount touches. A scale label by amount prints what the
// customer pays for the ham with VAT: its net is that amount without VAT.
struct Linea {
  int alicuota = 0;
  bool exento = false;
  Diezmil neto = 0, iva = 0, internos = 0;
};
Linea DeRenglon(const Renglon& r, Diezmil cotizacion) {
  const Articulo& a = ArticuloDemo(r.articulo);
  Linea l;
  l.alicuota = a.exento ? 0 : a.alicuota;
  l.exento = a.exento;
  if (r.importeEtiqueta != 0) {
    // The label's net, less the line's discount like any line's.
    const Diezmil importe = EnMoneda(r.importeEtiqueta, cotizacion);
    const Diezmil neto = MulDiv(importe, 1000, 1000 + l.alicuota);
    l.neto = neto - MulDiv(neto, r.porcDto, kCien);
    l.iva = r.porcDto == 0 ? importe - neto : MulDiv(l.neto, l.alicuota, 1000);
    return l;
  }
  const Diezmil unidad = NetoEnMoneda(a, cotizacion, r.milesimas);
  const Diezmil conDto = unidad - MulDiv(unidad, r.porcDto, kCien);
  l.neto = MulDiv(conDto, r.milesimas, 1000);
  l.iva = MulDiv(conDto, static_cast<Diezmil>(l.alicuota) * r.milesimas, 1000 * 1000);
  // The counter shows prices with VAT: a line of whole units without a
  // discount of its own charges its price shown, to the cent, times the
  // quantity, and its net is what that leaves without its VAT. In pesos
  // the demo's prices with VAT are whole cents and nothing moves; in
  // dollars the yerba's 4,3636 shows 5,28, and a hundred charge 528,00
  // with a net of 436,3644 (436,36 at 4,3636 a unit).
  if (r.porcDto == 0 && !a.exento && r.milesimas % 1000 == 0) {
    const Diezmil mostrado = AlCentavo(unidad + MulDiv(unidad, l.alicuota, 1000));
    l.neto = MulDiv(mostrado, r.milesimas, 1000) - l.iva;
  }
  l.internos = MulDiv(EnMoneda(a.internos, cotizacion), r.milesimas, 1000);
  return l;
}

// The goods of some lines, after the voucher's general discount: taken off
// each rate's net and the untaxed net alike (never off the internal taxes),
// and each rate's VAT then worked on what its net keeps.
Exactos Bienes(const std::vector<Renglon>& renglones, Diezmil cotizacion, Diezmil descuento) {
  Exactos e;
  std::map<int, Diezmil> neto, iva;
  for (const Renglon& r : renglones) {
    const Linea l = DeRenglon(r, cotizacion);
    e.internos += l.internos;
    if (l.exento) {
      e.noGravado += l.neto;
    } else {
      neto[l.alicuota] += l.neto;
      iva[l.alicuota] += l.iva;
    }
  }
  if (descuento != 0) {
    e.noGravado -= MulDiv(e.noGravado, descuento, kCien);
    for (auto& [tasa, n] : neto) {
      n -= MulDiv(n, descuento, kCien);
      iva[tasa] = MulDiv(n, tasa, 1000);
    }
  }
  e.neto = neto;
  e.iva = iva;
  return e;
}

Diezmil Suma(const Exactos& e) {
  Diezmil t = e.noGravado + e.internos;
  for (const auto& [tasa, n] : e.neto) t += n + e.iva.at(tasa);
  return t;
}

// The card's surcharge, with its VAT at the general rate (21 %), on what
// the goods charge after the general discount, its net what remains
// without the VAT. The totals screen works it as it works its amounts: to
// the cent on letter A, to four decimals on letter B (and on a ticket),
// whose amounts it keeps with their VAT.
Diezmil RecargoDe(Diezmil importe, char letra) {
  return letra == 'A' ? AlCentavo(importe) : importe;
}
void AgregaRecargo(Exactos& e, Diezmil recargo) {
  const Diezmil neto = MulDiv(recargo, 1000, 1210);
  e.neto[210] += neto;
  e.iva[210] += recargo - neto;
}

// What a voucher charges besides its goods' VAT: the surcharge VAT of a
// buyer not enrolled, and the perceptions.
struct Otros {
  Diezmil ivaRecargo = 0, percepcionIva = 0, percepcionIb = 0;
};

// Each figure to the cent: each rate's net and VAT, the untaxed net, the
// internal taxes; the total is the exact sum to the cent, and where the
// parts each rounded apart stand a cent from it the largest VAT takes that
// cent, so the parts add up to the total.
Importes ACentavos(const Exactos& e, Diezmil recargo, const Otros& o = {}) {
  Importes r;
  r.recargo = recargo;
  r.ivaRecargo = AlCentavo(o.ivaRecargo);
  r.percepcionIva = AlCentavo(o.percepcionIva);
  r.percepcionIb = AlCentavo(o.percepcionIb);
  r.total = AlCentavo(Suma(e) + o.ivaRecargo) + r.percepcionIva + r.percepcionIb;
  r.netoNoGravado = AlCentavo(e.noGravado);
  r.internos = AlCentavo(e.internos);
  Diezmil partes = r.netoNoGravado + r.internos + r.ivaRecargo + r.percepcionIva + r.percepcionIb;
  int mayor = -1;
  for (const auto& [tasa, n] : e.neto) {
    r.neto[tasa] = AlCentavo(n);
    r.iva[tasa] = AlCentavo(e.iva.at(tasa));
    r.netoGravado += r.neto[tasa];
    partes += r.neto[tasa] + r.iva[tasa];
    if (mayor < 0 || (r.iva[tasa] < 0 ? -r.iva[tasa] : r.iva[tasa]) >
                         (r.iva[mayor] < 0 ? -r.iva[mayor] : r.iva[mayor]))
      mayor = tasa;
  }
  if (mayor >= 0) r.iva[mayor] += r.total - partes;
  return r;
}

}  // namespace

const Articulo& ArticuloDemo(const std::string& codigo) {
  for (const Articulo& a : Catalogo())
    if (a.codigo == codigo) return a;
  throw std::invalid_argument("no demo article " + codigo);
}

// The demo's latest rate (TA_COTIZACION of 2026-12-14): 1.075,50 pesos.
Diezmil CotizacionDolar() { return DeTexto("1075.5"); }

// The demo's credit card plans (TA_MONEDAS_BILLETE of the card's account):
// one payment at no surcharge, three instalments at 10 %, six at 20 %.
Diezmil RecargoPlan(int cuotas) {
  switch (cuotas) {
    case 3:
      return 10 * 10000;
    case 6:
      return 20 * 10000;
    default:
      return 0;
  }
}

Diezmil Importes::Iva() const {
  Diezmil t = 0;
  for (const auto& [tasa, i] : iva) t += i;
  return t;
}

std::string Importes::Describe() const {
  std::string d = "total " + Texto(total) + ", neto gravado " + Texto(netoGravado) +
                  ", no gravado " + Texto(netoNoGravado) + ", internos " + Texto(internos);
  for (const auto& [tasa, i] : iva)
    d += ", IVA " + std::to_string(tasa / 10) + "," + std::to_string(tasa % 10) + " % " + Texto(i) +
         " sobre " + Texto(neto.count(tasa) ? neto.at(tasa) : 0);
  if (recargo != 0) d += ", recargo " + Texto(recargo);
  if (ivaRecargo != 0) d += ", IVA recargo " + Texto(ivaRecargo);
  if (percepcionIva != 0) d += ", percepcion IVA " + Texto(percepcionIva);
  if (percepcionIb != 0) d += ", percepcion IIBB " + Texto(percepcionIb);
  return d;
}

std::optional<Percepcion> PercepcionDemo(const std::string& codigo) {
  // The demo's perceptions (V_Ta_Percepcion): VAT 3 % from the first peso,
  // gross income of Buenos Aires 3 % likewise, of the city 2 % once the
  // taxed net passes 5.000,00.
  if (codigo == "1" || codigo == "2") return Percepcion{3 * 10000, 0};
  if (codigo == "3") return Percepcion{2 * 10000, 5000 * kUno};
  return std::nullopt;
}

namespace {

// The surcharge VAT a buyer not enrolled (condition 2) or not categorised
// (6) pays: half of each rate on that rate's net; nothing for the others.
Diezmil IvaRecargo(const Exactos& e, int condicion) {
  if (condicion != 2 && condicion != 6) return 0;
  Diezmil r = 0;
  for (const auto& [tasa, n] : e.neto) r += MulDiv(n, tasa, 2000);
  return r;
}

// Which perceptions a voucher charges, and how: each code's percent once
// the taxed net passes the code's minimum (0 where it does not), and
// whether the price typed holds them (final prices on goods of one rate).
struct Reglas {
  Diezmil pIva = 0, pIb = 0;
  bool dentro = false;
};
Reglas ReglasDe(const Exactos& e, const Venta& v) {
  Reglas r;
  Diezmil neto = 0;
  for (const auto& [tasa, n] : e.neto) neto += n;
  const auto aplica = [&](const std::string& codigo) -> Diezmil {
    const std::optional<Percepcion> p = PercepcionDemo(codigo);
    if (!p || p->porcentaje == 0) return 0;
    return p->minimo < (neto < 0 ? -neto : neto) ? p->porcentaje : 0;
  };
  r.pIva = aplica(v.percepcionIva);
  r.pIb = aplica(v.percepcionIb);
  r.dentro = v.preciosFinales && e.neto.size() == 1;
  return r;
}

// The perceptions. Each is its percent of the taxed net and the internal
// taxes, less the card's surcharge net (no perception is charged on the
// surcharge), where the rules charge it; taken to the cent. Where the
// price holds them the perceptions are worked first, together, and the
// net and its VAT from what remains of the price, so the voucher charges
// what was typed.
Otros Percepciones(Exactos& e, const Reglas& r, Diezmil recargoNeto) {
  Otros o;
  const Diezmil pIva = r.pIva, pIb = r.pIb;
  if (pIva == 0 && pIb == 0) return o;
  if (r.dentro && e.neto.size() == 1) {
    const int tasa = e.neto.begin()->first;
    const Diezmil precio = e.neto.begin()->second + e.iva.at(tasa) + e.internos;
    // The VAT perception is on the net and the internal taxes, the
    // gross-income one on the net alone: price = net × (1 + rate +
    // perceptions) + internal taxes × (1 + VAT perception).
    const Diezmil p = pIva + pIb;
    const Diezmil resto = precio - e.internos - MulDiv(e.internos, pIva, kCien);
    const Diezmil n = MulDiv(resto, kCien, kCien + static_cast<Diezmil>(tasa) * 1000 + p);
    e.neto[tasa] = n;
    e.iva[tasa] = MulDiv(n, tasa, 1000);
    o.percepcionIva = MulDiv(n + e.internos, pIva, kCien);
    o.percepcionIb = MulDiv(n, pIb, kCien);
    return o;
  }
  Diezmil neto = 0;
  for (const auto& [tasa, n] : e.neto) neto += n;
  const Diezmil base = neto + e.internos - recargoNeto;
  o.percepcionIva = MulDiv(base, pIva, kCien);
  o.percepcionIb = MulDiv(base, pIb, kCien);
  return o;
}

// A voucher's goods after its general discount, with the card's surcharge
// on them (`recargo` with its VAT, `recargoNeto` without), before the
// perceptions.
Exactos ConRecargo(const Venta& v, Diezmil& recargo, Diezmil& recargoNeto) {
  Exactos e = Bienes(v.renglones, v.cotizacion, v.porcDescuento);
  recargo = recargoNeto = 0;
  if (v.porcRecargo != 0) {
    recargo = RecargoDe(MulDiv(Suma(e), v.porcRecargo, kCien), v.letra);
    AgregaRecargo(e, recargo);
    recargoNeto = MulDiv(recargo, 1000, 1210);
  }
  return e;
}

}  // namespace

Importes Calcula(const Venta& v) {
  Diezmil recargo = 0, recargoNeto = 0;
  Exactos e = ConRecargo(v, recargo, recargoNeto);
  Otros o = Percepciones(e, ReglasDe(e, v), recargoNeto);
  o.ivaRecargo = IvaRecargo(e, v.condicionIva);
  return ACentavos(e, recargo, o);
}

Importes CalculaNota(const Venta& factura, const std::vector<Renglon>& devueltos,
                     const std::vector<Renglon>& antes) {
  // A note gives back what the invoice charged for those goods: each unit
  // at the price and discount of the invoice line it comes from, the
  // invoice's lines of an article taken in their order, past what the
  // earlier notes took back of them; a scale label comes back whole.
  std::vector<long long> queda;
  for (const Renglon& f : factura.renglones) queda.push_back(f.milesimas);
  const auto toma = [&](const Renglon& d, std::vector<Renglon>* lineas) {
    if (d.importeEtiqueta != 0) {
      // A label comes back whole, at its own line's discount.
      Renglon r = d;
      for (const Renglon& f : factura.renglones)
        if (f.articulo == d.articulo && f.importeEtiqueta == d.importeEtiqueta)
          r.porcDto = f.porcDto;
      if (lineas) lineas->push_back(r);
      return;
    }
    long long falta = d.milesimas;
    for (size_t i = 0; i < factura.renglones.size() && falta > 0; ++i) {
      const Renglon& f = factura.renglones[i];
      if (f.articulo != d.articulo || f.importeEtiqueta != 0 || queda[i] == 0) continue;
      const long long parte = std::min(falta, queda[i]);
      queda[i] -= parte;
      falta -= parte;
      if (lineas) {
        Renglon r = f;
        r.milesimas = parte;
        lineas->push_back(r);
      }
    }
  };
  for (const Renglon& d : antes) toma(d, nullptr);
  std::vector<Renglon> lineas;
  for (const Renglon& d : devueltos) toma(d, &lineas);
  Exactos e = Bienes(lineas, factura.cotizacion, factura.porcDescuento);
  Diezmil recargo = 0, recargoNeto = 0;
  if (factura.porcRecargo != 0) {
    // The surcharge comes back in proportion to the goods: the invoice's,
    // times what these goods charged over what all its goods charged.
    const Importes f = Calcula(factura);
    const Diezmil bienes =
        Suma(Bienes(factura.renglones, factura.cotizacion, factura.porcDescuento));
    recargo = RecargoDe(MulDiv(f.recargo, Suma(e), bienes), factura.letra);
    AgregaRecargo(e, recargo);
    recargoNeto = MulDiv(recargo, 1000, 1210);
  }
  // The note gives back what the invoice charged of its perceptions for
  // those goods: the ones the invoice charged (the code's minimum is the
  // invoice's test, not the note's), inside the note's price where the
  // invoice had them inside its own (its goods of one rate, under final
  // prices), on top of it where the invoice had them on top (its goods of
  // several rates), whatever rates the note's own goods are of.
  Diezmil recargoFactura = 0, recargoNetoFactura = 0;
  const Reglas reglas = ReglasDe(ConRecargo(factura, recargoFactura, recargoNetoFactura), factura);
  const Otros o = Percepciones(e, reglas, recargoNeto);
  return ACentavos(e, recargo, o);
}

Importes Resto(const Importes& factura, const std::vector<Importes>& anteriores) {
  Importes r = factura;
  for (const Importes& n : anteriores) {
    r.total -= n.total;
    r.netoGravado -= n.netoGravado;
    r.netoNoGravado -= n.netoNoGravado;
    r.internos -= n.internos;
    r.recargo -= n.recargo;
    r.ivaRecargo -= n.ivaRecargo;
    r.percepcionIva -= n.percepcionIva;
    r.percepcionIb -= n.percepcionIb;
    for (const auto& [tasa, i] : n.iva) r.iva[tasa] -= i;
    for (const auto& [tasa, x] : n.neto) r.neto[tasa] -= x;
  }
  return r;
}

}  // namespace referencia_dinero
