// The totals screen's computation; see calculo_totales.h.
#include "payment/calculo_totales.h"

#include <cmath>

#include "platform/cls_utiles.h"
#include "platform/regional.h"
#include "session/mod_global.h"

namespace {

TipoImporte DeDoble(double v) { return TipoImporte::FromDouble(v); }
// An amount times a percentage, rounded to four decimals.
TipoImporte Porcentaje(TipoImporte importe, double porcentaje) {
  return DeDoble(importe.ToDouble() * porcentaje / 100);
}
std::string Plano(double v) { return Regional::TextoDoble(v); }

// A net less the discounts per kind: each kind's net times its percentage
// (services, articles, other concepts), taken while the net is not 0.
TipoImporte MenosDescuentosPorTipo(TipoImporte neto, const RegistroTotales& r,
                                   TipoImporte servicios, TipoImporte articulos,
                                   TipoImporte otros) {
  const std::pair<TipoImporte, double> porTipo[3] = {
      {servicios, r.pDescuento1}, {articulos, r.pDescuento2}, {otros, r.pDescuento3}};
  for (const auto& [base, pct] : porTipo) {
    if (pct != 0 && neto != 0) neto -= Porcentaje(base, pct);
  }
  return neto;
}

// Takes what it can of the remaining advance off a net (never below 0).
void TomaAnticipo(TipoImporte& neto, TipoImporte& anticipo) {
  if (neto == 0 || anticipo == 0) return;
  if (neto >= anticipo) {
    neto -= anticipo;
    anticipo = TipoImporte();
  } else {
    anticipo -= neto;
    neto = TipoImporte();
  }
}

// A perception charged on the taxed net, once the discounts typed here
// lowered that net from `base` to `neto`: it is charged on what the buyer
// pays, never on what was taken off. Below the code's minimum it is not
// charged at all. A perception the operator typed stays as typed.
//
// What the discounts took off is a share of the net they were worked on,
// `base` (with `enPrecio`, the perceptions on the internal taxes a final
// price holds inside the goods' price, which the discount lowers too): the
// perception loses its percent of that share of the net it was charged on.
// A final price gives that net before the perceptions were rounded, a
// ten-thousandth or so from `base`, and what the percent was charged on:
// the perception is its percent of what the discount leaves of that,
// rounded once. Taken from the net after the rounding, or as the rounded
// perception less a rounded share, a perception on the half cent fell to
// the cent beside it (111,68 for 111,685; 159,93 for 159,9249).
TipoImporte PercepcionTrasDescuentos(TipoImporte tomada,
                                     const RegistroTotales::PercepcionDelCodigo& c,
                                     TipoImporte base, TipoImporte neto, TipoImporte enPrecio) {
  if (c.porcentaje == 0 || tomada != c.entregada || neto == base) return tomada;
  const auto abs = [](TipoImporte x) { return x < TipoImporte() ? -x : x; };
  if (!((c.minimoAbsoluto ? abs(c.minimo) : c.minimo) < abs(neto))) return TipoImporte();
  const double desde = (base + enPrecio).ToDouble();
  const double parte = desde != 0 ? (c.neto + enPrecio).ToDouble() / desde : 1;
  const double quitado = (base - neto).ToDouble() * parte;
  if (!c.base.EsCero()) return DeDoble((c.base.ToDouble() - quitado) * c.porcentaje / 100);
  return c.exacta - DeDoble(quitado * c.porcentaje / 100);
}

}  // namespace

CalculoTotales::CalculoTotales(Variant decimales) : decimales_(std::move(decimales)) {}

std::string CalculoTotales::Formateado(TipoImporte importe) const {
  // To the decimals shown, half away from zero: the fiscal printer and the
  // entries round so, and a half cent of VAT (412,965) rounded to even here
  // would collect a cent less than the printer charges.
  const std::string texto = ModGlobal::FmtMoneda(importe.Texto(), decimales_, false);
  const size_t separador = texto.find_last_of(".,");
  const size_t cifras = separador == std::string::npos ? 0 : texto.size() - separador - 1;
  if (cifras >= 4) return texto;
  int64_t unidad = 1;
  for (size_t i = cifras; i < 4; ++i) unidad *= 10;
  const int64_t raw = importe.Raw();
  const int64_t entero = ((raw < 0 ? -raw : raw) + unidad / 2) / unidad * unidad;
  return ModGlobal::FmtMoneda(TipoImporte::FromRaw(raw < 0 ? -entero : entero).Texto(), decimales_,
                              false);
}

TipoImporte CalculoTotales::Mostrado(TipoImporte importe) const {
  return gUtil().TextoAMoneda(Formateado(importe));
}

TipoImporte CalculoTotales::ImportePorcentajeDto(TipoImporte Importe, double PorcDto) {
  if (PorcDto == 0 || Importe == 0) return TipoImporte();
  return Porcentaje(Importe, PorcDto);
}

TipoImporte CalculoTotales::ImporteMenosPorcDto(TipoImporte Importe, double PorcDto) {
  if (PorcDto == 0 || Importe == 0) return Importe;
  return Importe - Porcentaje(Importe, PorcDto);
}

void CalculoTotales::DescuentosMultiples(RegistroTotales& r, EstadoTotales& e,
                                         TextosTotales& t) const {
  e.mRecalculaIVA = e.mRecalculaIVARec = e.mRecalculaIVA2 = true;
  const double porcentajes[5] = {r.PorcMDescuento1, r.PorcMDescuento2, r.PorcMDescuento3,
                                 r.PorcMDescuento4, r.PorcMDescuento5};
  TipoImporte* importes[5] = {&r.ImpMDescuento1, &r.ImpMDescuento2, &r.ImpMDescuento3,
                              &r.ImpMDescuento4, &r.ImpMDescuento5};
  for (int i = 0; i < 5; ++i) t.campos[campo_total::PorcMDescuento1 + i] = Plano(porcentajes[i]);
  r.pParcial = e.mParcialOriginal;
  r.pNetoGravado = e.mNetoGravadoOriginal;
  r.pNetoGravado2 = e.mNetoGravado2Original;
  r.pNetoGravado3 = e.mNetoGravado3Original;
  r.pNetoNoGravado = e.mNetoNoGravadoOriginal;
  // Each discount is taken on what the ones before it left; the field beside
  // it shows that running subtotal.
  TipoImporte descontado;
  for (int i = 0; i < 5; ++i) {
    *importes[i] = Mostrado(ImportePorcentajeDto(r.pParcial, porcentajes[i]));
    descontado += *importes[i];
    r.pParcial = e.mParcialOriginal - descontado;
    t.campos[campo_total::ImpMDescuento1 + i] = r.pParcial.Texto();
    r.pNetoGravado = ImporteMenosPorcDto(r.pNetoGravado, porcentajes[i]);
    r.pNetoNoGravado = ImporteMenosPorcDto(r.pNetoNoGravado, porcentajes[i]);
  }
  t.totalDescontado = descontado.Texto();
}

void CalculoTotales::DescuentosPorTipo(RegistroTotales& r, const EstadoTotales& e) const {
  // Each kind's percentage on that kind's own subtotal, never one after the
  // other, and always from the subtotals kept at load.
  r.pParcial = e.mParcialOriginal;
  r.pImporteDescuento1 = Porcentaje(e.mServiciosSinIVAOriginal, r.pDescuento1);
  r.pParcial -= r.pImporteDescuento1;
  r.pImporteDescuento2 = Porcentaje(e.mRepuestosSinIVAOriginal, r.pDescuento2);
  r.pParcial -= r.pImporteDescuento2;
  r.pImporteDescuento3 = Porcentaje(e.mOtrosSinIVAOriginal, r.pDescuento3);
  r.pParcial -= r.pImporteDescuento3;
  if (r.pTieneTasaIVADiferencial) {
    r.pImporteIVA = (r.pImporteIvaServicios - Porcentaje(r.pImporteIvaServicios, r.pDescuento1)) +
                    (r.pImporteIvaInsumos - Porcentaje(r.pImporteIvaInsumos, r.pDescuento2)) +
                    (r.pImporteIvaOtrosC - Porcentaje(r.pImporteIvaOtrosC, r.pDescuento3));
  }
}

void CalculoTotales::Calcula(RegistroTotales& r, EstadoTotales& e, bool calcularIVA,
                             TextosTotales& t) const {
  using namespace campo_total;
  TipoImporte anticipo = r.pImporteFCAnticipo;

  // ---- Discounts and subtotal.
  const bool multiples = r.pEsProveedores && e.mUsaMultiplesDescuentosCompras;
  if (multiples) {
    DescuentosMultiples(r, e, t);
    if (r.PorcMDescuento1 + r.PorcMDescuento2 + r.PorcMDescuento3 + r.PorcMDescuento4 +
            r.PorcMDescuento5 >
        0)
      e.RecalculaTodo();
  }
  DescuentosPorTipo(r, e);
  if (r.pDescuento1 != 0 || r.pDescuento2 != 0 || r.pDescuento3 != 0 || r.pTotalManual)
    e.RecalculaTodo();
  t.campos[Parcial] = Formateado(r.pParcial);
  t.campos[PorcentDescuento] = Formateado(DeDoble(r.pDescuento));
  // A credit note's surcharge given back was charged after the invoice's
  // general discount: the note's (the same) is not taken off it again.
  const TipoImporte recargoGravado = r.pRecargoGravadoSinDto;
  const TipoImporte recargoNoGravado = r.pRecargoNoGravadoSinDto;
  // A final price holds the perceptions on the internal taxes inside the
  // goods' price, and the discount of that price lowers them too: its share
  // comes off the net with the net's own (the internal taxes stay whole).
  const TipoImporte enPrecio = r.pPercepcionInternosEnPrecio;
  r.pImporteDescuento =
      Porcentaje(r.pParcial - recargoGravado - recargoNoGravado + enPrecio, r.pDescuento);
  if (r.pDescuento != 0 || r.pImporteFCAnticipo > 0) e.RecalculaTodo();
  t.campos[ImpDescuento] = Formateado(r.pImporteDescuento);
  t.campos[PorcentDescuento1] = Formateado(DeDoble(r.pDescuento1));
  t.campos[PorcentDescuento1 + 1] = Formateado(DeDoble(r.pDescuento2));
  t.campos[PorcentDescuento1 + 2] = Formateado(DeDoble(r.pDescuento3));
  t.campos[ImpDescuento1] = Formateado(r.pImporteDescuento1);
  t.campos[ImpDescuento1 + 1] = Formateado(r.pImporteDescuento2);
  t.campos[ImpDescuento1 + 2] = Formateado(r.pImporteDescuento3);
  t.campos[SubTOTAL] = Formateado(r.pParcial - r.pImporteDescuento - r.pImporteFCAnticipo);

  // ---- Net taxed after the discounts and the advance, in total and per rate.
  TipoImporte n = r.pNetoGravado;
  const TipoImporte netoBase = n;
  // The taxed net after the discounts (before the advance, which is paid
  // and not taken off): the perceptions are charged on it.
  TipoImporte netoDescontado = n;
  TipoImporte netos[3] = {r.pNetoGravado1, r.pNetoGravado2, r.pNetoGravado3};
  if (multiples) {
    // The cascaded discounts of a purchase lower the net of each rate as
    // they lower the net taxed, so the VAT is worked out on what is paid.
    for (TipoImporte& neto : netos) {
      for (double pct : {r.PorcMDescuento1, r.PorcMDescuento2, r.PorcMDescuento3, r.PorcMDescuento4,
                         r.PorcMDescuento5})
        neto = ImporteMenosPorcDto(neto, pct);
    }
  }
  if (!r.pTotalManual) {
    n = MenosDescuentosPorTipo(n, r, r.pNetoGravadoServicios, r.pNetoGravadoInsumos,
                               r.pNetoGravadoOtrosC);
    const TipoImporte bases[3] = {netos[0], netos[1], netos[2]};
    for (int k = 0; k < 3; ++k) {
      for (double pct : {r.pDescuento1, r.pDescuento2, r.pDescuento3}) {
        if (pct != 0 && netos[k] != 0) netos[k] -= Porcentaje(bases[k], pct);
      }
    }
    n -= Porcentaje(n - recargoGravado + enPrecio, r.pDescuento);
    // The surcharge's rate: the first of the voucher's rates it was put at.
    int tasaDelRecargo = -1;
    const std::string* tasas[3] = {&r.pAlicIVA, &r.pAlicIVA2, &r.pAlicIVA3};
    for (int k = 0; k < 3 && tasaDelRecargo < 0 && recargoGravado != 0; ++k)
      if (r.pTasaRecargo != 0 && netos[k] != 0 &&
          std::fabs(gUtil().TextoAMoneda(*tasas[k]).ToDouble() - r.pTasaRecargo) < 0.001)
        tasaDelRecargo = k;
    // The net worked back out of a final price is the one rate's.
    bool conEnPrecio = false;
    for (int k = 0; k < 3; ++k) {
      TipoImporte& neto = netos[k];
      if (neto == 0) continue;
      TipoImporte base = neto - (k == tasaDelRecargo ? recargoGravado : TipoImporte());
      if (!conEnPrecio) {
        base += enPrecio;
        conEnPrecio = true;
      }
      neto -= Porcentaje(base, r.pDescuento);
    }
    netoDescontado = n;
    TomaAnticipo(n, anticipo);
  }
  // Where the rates hold the whole taxed net, it is shown as their nets
  // each to the cent, as the VAT book and the authority take them: summed
  // first, nets of four decimals (445,2344 and 0,9324) gave 446,17 over
  // rates of 445,23 and 0,93, and a total a cent over what the prices
  // charge.
  TipoImporte sumaTasas, porTasas;
  for (const TipoImporte& neto : netos) {
    sumaTasas += neto;
    porTasas += Mostrado(neto);
  }
  const TipoImporte aparte = n - sumaTasas;
  const bool enTasas = !sumaTasas.EsCero() && aparte <= TipoImporte::FromRaw(3) &&
                       aparte >= TipoImporte::FromRaw(-3);
  t.campos[NetoGravado] = Formateado(enTasas ? porTasas : n);
  r.pNetoGravado1CDto = netos[0];
  r.pNetoGravado2CDto = netos[1];
  r.pNetoGravado3CDto = netos[2];

  // ---- Net not taxed; what the net taxed left of the advance comes off it.
  TipoImporte u = MenosDescuentosPorTipo(r.pNetoNoGravado, r, r.pNetoNOGravadoServicios,
                                         r.pNetoNOGravadoInsumos, r.pNetoNOGravadoOtrosC);
  u -= Porcentaje(u - recargoNoGravado, r.pDescuento);
  TomaAnticipo(u, anticipo);
  t.campos[NetoNoGravado] = Formateado(u);

  // ---- VAT of the four rates. For an ordinary sale it is always worked
  // out again; the VAT handed in for purchases or lines with their own rates
  // stays unless the caller asks for the computation.
  if (r.pTieneTasaIVADiferencial && !r.pEsProveedores)
    r.pImporteIVA -= Porcentaje(r.pImporteIVA, r.pDescuento);
  const bool permitido = (!r.pTieneTasaIVADiferencial && !r.pEsProveedores) || calcularIVA;
  auto iva = [&](const std::string& tasa, TipoImporte base) {
    return (base * gUtil().TextoAMoneda(tasa)) / 100.0;
  };
  t.campos[AlicIva] = Formateado(gUtil().TextoAMoneda(r.pAlicIVA));
  if (permitido && e.mRecalculaIVA) r.pImporteIVA = iva(r.pAlicIVA, netos[0] > 0 ? netos[0] : n);
  t.campos[ImporteIVA] = Formateado(r.pImporteIVA);
  t.campos[AlicIVARec] = r.pAlicIVARec;
  if (permitido && e.mRecalculaIVARec) r.pImporteIVARec = iva(r.pAlicIVARec, n);
  t.campos[ImpIVARec] = Formateado(r.pImporteIVARec);
  t.campos[AlicIVA2] = r.pAlicIVA2;
  if (permitido && e.mRecalculaIVA2)
    r.pImporteIVA2 = iva(r.pAlicIVA2, netos[1] != 0 ? netos[1] : n);
  t.campos[ImpIVA2] = Formateado(r.pImporteIVA2);
  t.campos[AlicIVA3] = r.pAlicIVA3;
  if (permitido && e.mRecalculaIVA3)
    r.pImporteIVA3 = iva(r.pAlicIVA3, netos[2] != 0 ? netos[2] : n);
  t.campos[ImpIVA3] = Formateado(r.pImporteIVA3);

  // ---- Taxes, subtotals per kind and the total of the amounts as shown.
  t.campos[PercepIVA] = Formateado(PercepcionTrasDescuentos(
      r.pPercepcionIVA, r.pPercepcionIVACodigo, netoBase, netoDescontado, enPrecio));
  t.campos[PercepIb] = Formateado(PercepcionTrasDescuentos(
      r.pPercepcionIBrutos, r.pPercepcionIBCodigo, netoBase, netoDescontado, enPrecio));
  t.campos[ImpuestoInt] = Formateado(r.pImpuestoInterno);
  t.campos[ITC] = Formateado(r.pimpuestoITC);
  t.campos[SubServicios] = Formateado(r.pServiciosSinIVA);
  t.campos[SubArticulos] = Formateado(r.pRepuestosSinIVA);
  t.campos[SubOtrosConceptos] = Formateado(r.pOtrosSinIVA);
  if (r.pRestoFactura.hay && !r.pTotalManual) TomaRestoFactura(r, t);
  r.pTotal = TipoImporte();
  for (int campo : {NetoGravado, NetoNoGravado, ImporteIVA, ImpIVARec, ImpIVA2, ImpIVA3,
                    ImpuestoInt, ITC, PercepIVA, PercepIb})
    r.pTotal += gUtil().TextoAMoneda(*t.campos[campo]);
  t.campos[TOTAL] = Formateado(r.pTotal);
  t.debitos = *t.campos[TOTAL];
  e.mRecalculaIVA = e.mRecalculaIVARec = e.mRecalculaIVA2 = e.mRecalculaIVA3 = false;
  if (r.pImporteFCAnticipo > 0)
    t.notaAnticipo = "(Incluye Anticipo: " + Formateado(r.pImporteFCAnticipo) + ")  SUBTOTAL: ";
}

void CalculoTotales::TomaRestoFactura(RegistroTotales& r, TextosTotales& t) const {
  // The credit note that returns an invoice's last goods credits what the
  // earlier notes left of the invoice's VAT at each rate, of its
  // perceptions and of its total (each note rounds its own figures, so the
  // invoice closes to nothing): its VAT per rate and its perceptions are
  // the rest's, and its net takes what the total then leaves. Only a difference of rounding: beyond
  // the rest's limit the note is not the invoice's rest (its lines were changed) and its own
  // figures stand.
  using namespace campo_total;
  r.pRestoFactura.ajusteNeto = TipoImporte();
  const RegistroTotales::RestoFactura& resto = r.pRestoFactura;
  const TipoImporte tope = resto.tope;
  const auto abs = [](TipoImporte x) { return x < TipoImporte() ? -x : x; };
  TipoImporte* ivas[3] = {&r.pImporteIVA, &r.pImporteIVA2, &r.pImporteIVA3};
  const std::string* tasas[3] = {&r.pAlicIVA, &r.pAlicIVA2, &r.pAlicIVA3};
  const int camposIva[3] = {ImporteIVA, ImpIVA2, ImpIVA3};
  TipoImporte nuevos[3];
  for (int k = 0; k < 3; ++k) {
    nuevos[k] = gUtil().TextoAMoneda(t.campos[camposIva[k]].value_or(""));
    const double tasa = gUtil().TextoAMoneda(*tasas[k]).ToDouble();
    if (tasa == 0 || nuevos[k].EsCero()) continue;
    int j = 0;
    while (j < 3 && std::fabs(resto.tasa[j] - tasa) > 0.001) ++j;
    if (j == 3 || abs(resto.iva[j] - nuevos[k]) > tope) return;
    nuevos[k] = resto.iva[j];
  }
  // Its perceptions are what the earlier notes left of the invoice's, so
  // the cents their perceptions rounded stay perceptions: taken into the
  // net, they would part it from the goods it credits.
  const int camposPercepcion[2] = {PercepIVA, PercepIb};
  const TipoImporte percepciones[2] = {resto.percepcionIva, resto.percepcionIb};
  for (int k = 0; k < 2; ++k)
    if (abs(percepciones[k] - gUtil().TextoAMoneda(t.campos[camposPercepcion[k]].value_or(""))) >
        tope)
      return;
  TipoImporte suma = nuevos[0] + nuevos[1] + nuevos[2] + percepciones[0] + percepciones[1];
  for (int campo : {NetoGravado, NetoNoGravado, ImpIVARec, ImpuestoInt, ITC})
    suma += gUtil().TextoAMoneda(t.campos[campo].value_or(""));
  const TipoImporte diferencia = resto.total - suma;
  if (abs(diferencia) > tope) return;
  for (int k = 0; k < 3; ++k) {
    *ivas[k] = nuevos[k];
    t.campos[camposIva[k]] = Formateado(nuevos[k]);
  }
  for (int k = 0; k < 2; ++k) t.campos[camposPercepcion[k]] = Formateado(percepciones[k]);
  if (diferencia.EsCero()) return;
  // The difference goes to the taxed net (and to its rate's net), or to
  // the net not taxed of a note without one. Without a discount, whose
  // amount stands between them, the goods' subtotal follows it, so the net
  // stays what its subtotals add up to.
  const bool descuentos =
      r.pDescuento != 0 || r.pDescuento1 != 0 || r.pDescuento2 != 0 || r.pDescuento3 != 0;
  if (!descuentos && !r.pRepuestosSinIVA.EsCero()) {
    r.pRestoFactura.ajusteNeto = diferencia;
    t.campos[SubArticulos] = Formateado(r.pRepuestosSinIVA + diferencia);
  }
  const TipoImporte gravado = gUtil().TextoAMoneda(t.campos[NetoGravado].value_or(""));
  if (!gravado.EsCero()) {
    t.campos[NetoGravado] = Formateado(gravado + diferencia);
    TipoImporte* netos[3] = {&r.pNetoGravado1CDto, &r.pNetoGravado2CDto, &r.pNetoGravado3CDto};
    for (TipoImporte* neto : netos)
      if (!neto->EsCero()) {
        *neto += diferencia;
        break;
      }
  } else {
    const TipoImporte noGravado = gUtil().TextoAMoneda(t.campos[NetoNoGravado].value_or(""));
    t.campos[NetoNoGravado] = Formateado(noGravado + diferencia);
  }
}
