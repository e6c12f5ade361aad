// clsTotales::Totalizar: the voucher-level totalling. One call walks the
// services, articles and other-concepts grids, builds the running totals
// (partial subtotal, nets, VAT in up to three rate slots, surcharge VAT,
// internal taxes, fuel tax, perceptions, card surcharge), applies the
// perceptions and, with final prices, works the net back out of the typed
// total; then it ends in one of three modes:
//   - only-total: the voucher total and a few subtotals are left in the
//     class and nothing else happens;
//   - screen: the totals record of the totals screen is filled, the screen is
//     shown modally and what the operator accepted is read back;
//   - card re-total: the screen, already open, is refreshed and read back at
//     once without being shown again.
// Amounts added during the passes keep four decimals; rounding to the
// configured decimals happens only at the hand-over, the read-back and in the
// only-total result.
#include <cmath>

#include "platform/regional.h"
#include "platform/tabla_celdas.h"
#include "session/mod_global.h"
#include "voucher/cls_totales.h"
#include "voucher/cls_totales_p.h"
#include "voucher/columnas_grilla.h"

using namespace totales_p;

// Running totals of one call.
struct clsTotales::Acumulados {
  TipoImporte parcial, netoGravado, netoNoGravado, iva, ivaRec, impuestoInterno, itc;
  TipoImporte percepcionIB, percepcionIVA, recargoTarjeta;
  TipoImporte serviciosSinIva, articulosSinIva, otrosSinIva;
  TipoImporte ivaServicios, gravadoServicios, noGravadoServicios;
  TipoImporte ivaArticulos, gravadoArticulos, noGravadoArticulos;
  TipoImporte ivaOtros, gravadoOtros, noGravadoOtros;
  TipoImporte redondeoArticulos;
  // What each perception code charged on the taxed net, for the totals
  // screen to work again on what a discount leaves of it.
  RegistroTotales::PercepcionDelCodigo percepcionIVACodigo, percepcionIBCodigo;
  // The card surcharge lines' own share: VAT, surcharge VAT, untaxed net
  // and the rate their VAT went to (0 = none).
  TipoImporte ivaRecargo, ivaRecRecargo, noGravadoRecargo;
  double tasaRecargo = 0;
  // The perceptions were worked out of a final price (the net worked back).
  bool percepcionEnPrecio = false;
  // The gross-income perception worked out of a final price was charged on
  // the net and the internal taxes (else on the net alone).
  bool ibConImpuestos = false;
  // Under a final price, the perceptions charged on the internal taxes
  // (which stay whole) are inside the goods' price: that share, worked back
  // at the net's divisor, is what a discount of the price takes off the net
  // beside the net itself.
  TipoImporte percepcionInternosEnPrecio;
  // Rate slots: rate (single precision, 0 = free), VAT and net.
  float tasa[3] = {0, 0, 0};
  TipoImporte ivaTasa[3], netoTasa[3];

  // Books a line's VAT and net in the slot of rate `c`, claiming one first.
  void Alicuota(double c_, TipoImporte ivaLinea, TipoImporte netoLinea) {
    float c = static_cast<float>(c_);
    if (tasa[0] == 0 && c != 0) {
      tasa[0] = c;
    } else if (tasa[1] == 0 && c != 0) {
      if (c != tasa[0]) tasa[1] = c;
    } else if (tasa[2] == 0 && c != 0 && c != tasa[0]) {
      if (c != tasa[1]) tasa[2] = c;
    }
    for (int i = 0; i < 3; ++i) {
      if (c == tasa[i]) {
        ivaTasa[i] += ivaLinea;
        netoTasa[i] += netoLinea;
        return;
      }
    }
  }
  bool VariasTasas() const {
    int n = 0;
    for (float t : tasa)
      if (t > 0) ++n;
    return n >= 2;
  }
};

void clsTotales::PasadaServicios(TablaCeldas& g, bool exentoTodo, Acumulados& a, Pasos& p) {
  for (int i = 1; i < g.Rows() && p; ++i) {
    servicios_.DoEvents();
    p([&] {
      if (Recorta(g.TextMatrix(i, ColServicios::IdTarea)).empty()) return;
      double tasaLinea = Doble(g.TextMatrix(i, ColServicios::TasaIVA));
      double tasa = tasaLinea != 0 ? tasaLinea : gAlicIVA;
      TipoImporte hora = Moneda(g.TextMatrix(i, ColServicios::ImporteSinIVA));
      double minutos = MinutosDeHoras(g.TextMatrix(i, ColServicios::HorasEstimadas));
      TipoImporte importe = DeDoble(hora.ToDouble() * minutos / 60);
      bool exento = Recorta(g.TextMatrix(i, ColServicios::Exento)) == "1" || exentoTodo;
      TipoImporte ivaLinea, netoLinea, recLinea;
      if (!exento) {
        netoLinea = importe;
        // VAT of the hours worked: the VAT of one hour scaled by the time, so
        // that a line with no time (or a negative one) carries the VAT of its
        // own amount and never that of a whole hour.
        if (hora > 0 && minutos != 0) {
          ivaLinea = DeDoble(ImporteIVA(hora, tasa) / 60 * minutos);
          recLinea = DeDoble(ImporteIVAREC(hora, DeDoble(tasa / 2)).ToDouble() / 60 * minutos);
        }
      }
      a.parcial += importe;
      a.serviciosSinIva += importe;
      if (exento) {
        a.netoNoGravado += importe;
        a.noGravadoServicios += importe;
      } else {
        a.netoGravado += importe;
        a.gravadoServicios += importe;
        a.iva += ivaLinea;
        a.ivaServicios += ivaLinea;
        a.ivaRec += recLinea;
      }
      if (tasaLinea != 0) {
        if (!exento) a.Alicuota(tasaLinea, ivaLinea, netoLinea);
      } else if (ivaLinea > 0 && !exento) {
        a.Alicuota(gAlicIVA, ivaLinea, netoLinea);
      }
    });
  }
}

void clsTotales::CalculaLineaArticulos(const TablaCeldas& g, int i, const ReglasArticulos& r,
                                       LineaArticulos& l) {
  auto celda = [&](int col) -> const std::string& { return g.TextMatrix(i, col); };
  bool exento = Doble(Recorta(celda(ColArticulos::Exento))) != 0 || r.exentoTodo;
  if (Recorta(celda(ColArticulos::IdArticulo)).empty()) return;
  l.linea = true;
  if (!ajustes_.UnidadM3.empty()) l.m3 = Moneda(Recorta(celda(ColArticulos::VolumenM3)));
  if (!ajustes_.UnidadBL.empty())
    l.bultos = Moneda(Recorta(celda(ColArticulos::Bultos)));
  else
    l.bultos = Moneda(celda(ColArticulos::Cantidad));
  if (!ajustes_.UnidadKG.empty()) l.kg = Moneda(Recorta(celda(ColArticulos::PesoKG)));

  TipoImporte mostrado = Moneda(celda(ColArticulos::Importe));
  TipoImporte neto = Moneda(celda(ColArticulos::Importe_S_IVA));
  double q = Moneda(celda(ColArticulos::Cantidad)).ToDouble();
  double dto = Doble(celda(ColArticulos::PorcDto));
  neto = ImporteMenosPorcDto(neto, dto);
  TipoImporte impuesto = Moneda(celda(ColArticulos::Impuestos));
  TipoImporte itcUnitario = Moneda(celda(ColArticulos::ITC));
  // With final prices the price shown holds the internal taxes and the
  // fuel tax of the unit; both are totalled apart, so neither may stay in
  // the net worked out of the price shown.
  if (r.preciosFinales) mostrado -= impuesto + itcUnitario;

  TipoImporte ivaLinea, netoLinea;
  double tasa = Doble(celda(ColArticulos::AlicIVA));
  if (!exento) {
    ivaLinea = DeDoble(ImporteIVA(neto, tasa) * q);
    l.iva = ivaLinea;
    l.ivaRec = DeDoble(ImporteIVAREC(neto, DeDoble(tasa / 2)).ToDouble() * q);
  }
  TipoImporte ajuste = Moneda(celda(ColArticulos::RedondeoLinea));
  TipoImporte netoCantidad = DeDoble(neto.ToDouble() * q);
  l.redondeo = ajuste;
  l.parcial = netoCantidad + ajuste;
  l.interno = DeDoble(impuesto.ToDouble() * q);
  l.itc = DeDoble(itcUnitario.ToDouble() * q);
  l.ivaInsumos = ivaLinea;
  if (exento) {
    l.noGravado = netoCantidad;
  } else {
    netoLinea = netoCantidad;
    // Prices shown with VAT: net and VAT add up to the shown price.
    if (!r.preciosFinalesNeto && (r.letraB || r.preciosFinales) && !r.tcSinAjuste && !(dto > 0))
      netoLinea = DeDoble(mostrado.ToDouble() * q) - ivaLinea;
    l.netoGravado = netoLinea;
    l.gravado = netoCantidad;
  }
  if (ivaLinea != 0 && tasa != 0) {
    l.alicuota = !exento;
    l.tasa = tasa;
  } else if (ivaLinea > 0 && !exento) {
    l.alicuota = true;
    l.tasa = r.alicIVA;
  }
  l.ivaAlicuota = ivaLinea;
  l.netoAlicuota = netoLinea;
}

void clsTotales::SumaLineaArticulos(const LineaArticulos& l, Acumulados& a) {
  if (!l.linea) return;
  // In the order the line's amounts are worked out: a sum that leaves the
  // range stops the line where working it out would have.
  mTotalM3 += l.m3;
  mTotalBL += l.bultos;
  mTotalKG += l.kg;
  a.iva += l.iva;
  a.ivaArticulos += l.iva;
  a.ivaRec += l.ivaRec;
  a.redondeoArticulos += l.redondeo;
  a.parcial += l.parcial;
  a.articulosSinIva += l.parcial;
  a.impuestoInterno += l.interno;
  a.itc += l.itc;
  mImporteIVAInsumos += l.ivaInsumos;
  a.netoNoGravado += l.noGravado;
  a.noGravadoArticulos += l.noGravado;
  a.netoGravado += l.netoGravado;
  a.gravadoArticulos += l.gravado;
  if (l.alicuota) a.Alicuota(l.tasa, l.ivaAlicuota, l.netoAlicuota);
}

void clsTotales::PasadaArticulos(TablaCeldas& g, const std::string& letra, bool exentoTodo,
                                 Acumulados& a, Pasos& p) {
  mTotalBL = mTotalM3 = mTotalKG = TipoImporte();
  a.redondeoArticulos = TipoImporte();
  ReglasArticulos r;
  r.exentoTodo = exentoTodo;
  r.letraB = Mayus(Recorta(letra)) == "B";
  const std::string tc = Mayus(Recorta(mTc));
  r.tcSinAjuste = tc == "FP" || tc == "NCFP" || tc == "NP";
  r.preciosFinales = mPreciosFinales;
  r.preciosFinalesNeto = mPreciosFinalesNeto;
  r.alicIVA = gAlicIVA;
  r.alicIvaRec = gAlicIvaRec;
  // The lines kept from the last pass hold only while every rule they were
  // worked out under still holds.
  bool memoria = true;
  try {
    const std::string cond = Recorta(Pantalla().Registro().pCondicionIVA);
    r.ivaRecargo = cond == "6" || cond == "2";
  } catch (...) {
    memoria = false;
  }
  if (!memoria || !(r == reglasMemoria_)) memoriaArticulos_.Olvida();
  if (memoria) reglasMemoria_ = r;
  for (int i = 1; i < g.Rows() && p; ++i) {
    p([&] {
      if (!memoria) {
        LineaArticulos l;
        try {
          CalculaLineaArticulos(g, i, r, l);
        } catch (...) {
          SumaLineaArticulos(l, a);
          throw;
        }
        SumaLineaArticulos(l, a);
        return;
      }
      // A line whose working out fails is not kept: its amounts up to the
      // failure are added, as the pass adds them, and the failure reported.
      LineaArticulos parte;
      const LineaArticulos* l = nullptr;
      try {
        l = &memoriaArticulos_.Valor(g, i, [&] {
          LineaArticulos nueva;
          try {
            CalculaLineaArticulos(g, i, r, nueva);
          } catch (...) {
            parte = nueva;
            throw;
          }
          return nueva;
        });
      } catch (...) {
        SumaLineaArticulos(parte, a);
        throw;
      }
      SumaLineaArticulos(*l, a);
    });
  }
  if (a.redondeoArticulos > 0) {
    if (a.netoGravado > 0)
      a.netoGravado += a.redondeoArticulos;
    else
      a.netoNoGravado += a.redondeoArticulos;
  }
}

void clsTotales::PasadaOtrosConceptos(TablaCeldas& g, bool exentoTodo, Acumulados& a, Pasos& p) {
  a.recargoTarjeta = TipoImporte();
  // The account as the setting reads, not trimmed: a line is the card
  // surcharge here exactly when the surcharge removal would clear it.
  const std::string cuentaRecargo = CuentaRecargo();
  for (int i = 1; i < g.Rows() && p; ++i) {
    p([&] {
      auto celda = [&](int col) -> const std::string& { return g.TextMatrix(i, col); };
      if (IgualSinCaso(Recorta(celda(ColOtrosConceptos::Cuenta)), cuentaRecargo))
        a.recargoTarjeta += Moneda(celda(ColOtrosConceptos::ImporteSinIva));
      if (Recorta(celda(ColOtrosConceptos::Detalle)).empty()) return;
      std::string clase = Mayus(Recorta(celda(ColOtrosConceptos::IdTipoBono)));
      if (clase == "RB") {
        a.percepcionIB += Moneda(celda(ColOtrosConceptos::ImporteSinIva));
        return;
      }
      if (clase == "RI") {
        a.percepcionIVA += Moneda(celda(ColOtrosConceptos::ImporteSinIva));
        return;
      }
      const bool recargo = IgualSinCaso(Recorta(celda(ColOtrosConceptos::Cuenta)), cuentaRecargo);
      TipoImporte importe = Moneda(celda(ColOtrosConceptos::ImporteSinIva));
      a.otrosSinIva += importe;
      a.parcial += importe;
      TipoImporte ivaLinea, netoLinea;
      if (exentoTodo || Recorta(celda(ColOtrosConceptos::Exento)) == "-1") {
        a.netoNoGravado += importe;
        a.noGravadoOtros += importe;
        if (recargo) a.noGravadoRecargo += importe;
      } else {
        netoLinea = importe;
        a.netoGravado += importe;
        a.gravadoOtros += importe;
        ivaLinea = DeDoble(ImporteIVA(importe, 0));
        a.iva += ivaLinea;
        a.ivaOtros += ivaLinea;
        const TipoImporte recLinea = ImporteIVAREC(importe, TipoImporte());
        a.ivaRec += recLinea;
        mImporteIVAOtros += ivaLinea;
        if (recargo) {
          a.ivaRecargo += ivaLinea;
          a.ivaRecRecargo += recLinea;
        }
      }
      double tasa = Doble(celda(ColOtrosConceptos::Exento));
      if (ivaLinea != 0 && tasa != 0) {
        if (!exentoTodo) a.Alicuota(tasa, ivaLinea, netoLinea);
        if (recargo && !exentoTodo) a.tasaRecargo = tasa;
      } else if (!exentoTodo && ivaLinea != 0) {
        a.Alicuota(gAlicIVA, ivaLinea, netoLinea);
        if (recargo) a.tasaRecargo = gAlicIVA;
      }
    });
  }
}

namespace {
// A point of sale formatted "0000": a number padded to four digits, any
// other text unchanged.
std::string Formato0000(const std::string& t) {
  auto v = Regional::LeeDoble(t);
  if (!v || Recorta(t).empty()) return t;
  return Regional::Formato(*v, "0000");
}
TipoImporte Absoluto(TipoImporte v) { return v < 0 ? -v : v; }
// An amount to the configured decimals half away from zero, as the shop
// rounds what it charges: a tie that rounding to even takes towards zero
// (843,525) goes to 843,53.
TipoImporte AlCentavoLejos(TipoImporte x) {
  const auto redondea = [](TipoImporte v) {
    return Moneda(ModGlobal::FmtMoneda(v.Texto(), Variant(-1), false));
  };
  const TipoImporte r = redondea(x);
  const TipoImporte otro = x + x - r;
  return redondea(otro) == otro && Absoluto(otro) > Absoluto(r) ? otro : r;
}
}  // namespace

void clsTotales::Percepciones(Acumulados& a, const std::string& IDPercIB,
                              const std::string& IdPercIVA, const std::string& sucursal) {
  const TipoImporte base = a.netoGravado + a.impuestoInterno + a.itc - a.recargoTarjeta;
  const TipoImporte impuestos = a.impuestoInterno + a.itc;
  // A credit note of an invoice takes its perceptions as the invoice did:
  // the ones it charged, inside its price or on top of it as the invoice's
  // rates had them (see mPercepcionesFactura).
  const PercepcionesFactura* deFactura = mPercepcionesFactura ? &*mPercepcionesFactura : nullptr;
  const bool varias = deFactura ? deFactura->variasTasas : a.VariasTasas();
  const double t = gAlicIVA / 100;
  TipoImporte minimo;
  // The VAT perception share that the final-price back-computation took out
  // of the typed total (0 when it did not run).
  double pFinal = 0;
  // A perception was taken out of a final price: the net and the VAT are
  // worked again from what the rounded perceptions leave of it.
  bool deFinal = false;
  // Of the final price's divisor, the perception rates charged on the
  // internal taxes too (the VAT's; the gross income's in the variant on the
  // net and the taxes).
  double divisorFinal = 1, sobreInternos = 0;
  // The net the perceptions were charged on, as the final price gave it
  // before their rounding: what a discount's share of them is worked from.
  TipoImporte netoDePercepcion;

  // What the voucher sells untaxed (an exempt article) is no part of the
  // price the perceptions are inside of: it stays as it is, beside the net
  // worked back.
  const TipoImporte sinGravar = a.netoNoGravado;
  // Works the net back from the typed total so that net, VAT, taxes and the
  // perceptions add up to it; `divisor` is 1 + t plus the perception rates.
  auto netoDesde = [&](TipoImporte f, double divisor) {
    TipoImporte neto = DeDoble((f - sinGravar).ToDouble() / divisor);
    a.netoGravado = neto;
    a.parcial = neto + sinGravar;
    // The price worked back is the whole voucher's: the services and the
    // other concepts (a card surcharge among them) keep their subtotals and
    // the articles take the rest, so the three add up to the net once.
    a.articulosSinIva = a.parcial - a.serviciosSinIva - a.otrosSinIva;
    a.iva = a.ivaTasa[0] = DeDoble(neto.ToDouble() * (1 + t)) - neto;
    a.netoTasa[0] = neto;
    return neto;
  };

  if (!Recorta(IdPercIVA).empty()) {
    auto fila = LeeFila("Select * from V_Ta_Percepcion  with(nolock)  where IdPercepcion = " +
                        SQLTexto(gUtil().CompletaCodigo(Recorta(IdPercIVA), 4)));
    double perc = 0;
    if (fila) {
      perc = (*fila)["Percepcion"].ComoDoble();
      if (perc > 0) {
        minimo = Moneda(gUtil().NuloATexto((*fila)["MinimoNoImponible"]));
        a.percepcionIVA += DeDoble(base.ToDouble() * perc / 100);
      }
    }
    if (deFactura ? deFactura->iva : Absoluto(minimo) < Absoluto(a.netoGravado)) {
      if (fila) {
        mPorcentajeRetIVA = DeDoble(perc);
        if (perc > 0)
          a.percepcionIVACodigo = {perc, deFactura ? TipoImporte() : minimo, true, {}, {}, {}, {}};
        if (mPreciosFinales && !varias) {
          double p = perc / 100;
          TipoImporte f = mTotal - DeDoble(impuestos.ToDouble() * (1 + p));
          TipoImporte neto = netoDesde(f, 1 + p + t);
          netoDePercepcion = neto;
          a.percepcionIVA = DeDoble((neto + impuestos).ToDouble() * perc / 100);
          a.percepcionIVACodigo.base = neto + impuestos;
          pFinal = p;
          deFinal = true;
          divisorFinal = 1 + p + t;
          sobreInternos = p;
        }
      }
    } else {
      a.percepcionIVA = TipoImporte();
    }
  }

  if (!Recorta(IDPercIB).empty()) {
    auto fila = LeeFila("Select * from V_Ta_Percepcion  with(nolock)  where IdPercepcion = " +
                        SQLTexto(gUtil().CompletaCodigo(Recorta(IDPercIB), 4)));
    TipoImporte tasa;
    if (fila) {
      tasa = !ajustes_.PercepcionIIBBPadron.empty() ? Moneda(ajustes_.PercepcionIIBBPadron)
                                                    : DeDoble((*fila)["Percepcion"].ComoDoble());
      if (tasa > 0) {
        minimo = Moneda(gUtil().NuloATexto((*fila)["MinimoNoImponible"]));
        a.percepcionIB += DeDoble((base * tasa).ToDouble() / 100);
      }
    }
    if (deFactura ? deFactura->ib : minimo < Absoluto(a.netoGravado)) {
      if (fila) {
        mPorcentajeRetIB = tasa;
        if (tasa > 0)
          a.percepcionIBCodigo = {
              tasa.ToDouble(), deFactura ? TipoImporte() : minimo, false, {}, {}, {}, {}};
        if ((mPreciosFinales || mPreciosFinalesPerc) && !varias) {
          double g = tasa.ToDouble() / 100;
          // When the VAT perception was also taken out of the typed total, the
          // two are worked out together: the net carries both rates, and the
          // VAT perception is computed again on the new net.
          if (Formato0000(sucursal) != Formato0000(ajustes_.PuntoVentaRentas)) {
            TipoImporte f = pFinal == 0 ? mTotal - impuestos
                                        : mTotal - DeDoble(impuestos.ToDouble() * (1 + pFinal));
            TipoImporte neto = netoDesde(f, g + 1 + t + pFinal);
            netoDePercepcion = neto;
            a.percepcionIB = DeDoble(neto.ToDouble() * tasa.ToDouble() / 100);
            a.percepcionIBCodigo.base = neto;
            if (pFinal != 0) {
              a.percepcionIVA = DeDoble((neto + impuestos).ToDouble() * pFinal);
              a.percepcionIVACodigo.base = neto + impuestos;
            }
            deFinal = true;
            divisorFinal = g + 1 + t + pFinal;
          } else if (!mPreciosFinalesPerc) {
            TipoImporte f = DeDoble(mTotal.ToDouble() - (g + 1 + pFinal) * impuestos.ToDouble());
            TipoImporte neto = netoDesde(f, g + 1 + t + pFinal);
            netoDePercepcion = neto;
            a.percepcionIB = DeDoble((neto + impuestos).ToDouble() * tasa.ToDouble() / 100);
            a.ibConImpuestos = true;
            a.percepcionIBCodigo.base = neto + impuestos;
            if (pFinal != 0) {
              a.percepcionIVA = DeDoble((neto + impuestos).ToDouble() * pFinal);
              a.percepcionIVACodigo.base = neto + impuestos;
            }
            deFinal = true;
            divisorFinal = g + 1 + t + pFinal;
            sobreInternos = pFinal + g;
          }
        }
      }
    } else {
      a.percepcionIB = TipoImporte();
    }
  }

  a.percepcionIBCodigo.exacta = a.percepcionIB;
  a.percepcionIVACodigo.exacta = a.percepcionIVA;
  // A code's perception half away from zero; the sum of the perception
  // lines the operator typed, alone, as the totals round it.
  a.percepcionIB = a.percepcionIBCodigo.porcentaje > 0 ? AlCentavoLejos(a.percepcionIB)
                                                       : Redondea(a.percepcionIB, -1);
  a.percepcionIVA = a.percepcionIVACodigo.porcentaje > 0 ? AlCentavoLejos(a.percepcionIVA)
                                                         : Redondea(a.percepcionIVA, -1);
  // With a perception taken out of a final price, the net and the VAT take
  // up what rounding the perceptions left, so that the voucher total is the
  // typed total (8.179,60 with a VAT perception of 3 %: 197,89 + 6.596,45 +
  // 1.385,26, where each taken to the cent apart gave 8.179,59).
  if (deFinal) netoDesde(mTotal - impuestos - a.percepcionIB - a.percepcionIVA, 1 + t);
  a.percepcionEnPrecio = deFinal;
  if (deFinal && sobreInternos != 0)
    a.percepcionInternosEnPrecio = DeDoble(impuestos.ToDouble() * sobreInternos / divisorFinal);
  a.percepcionIBCodigo.entregada = a.percepcionIB;
  a.percepcionIVACodigo.entregada = a.percepcionIVA;
  a.percepcionIBCodigo.neto = a.percepcionIVACodigo.neto =
      deFinal ? netoDePercepcion : a.netoGravado;
}

void clsTotales::RecargoSobreLoDescontado(RegistroTotales& r, const RegistroTotales& abierto,
                                          const Acumulados& a) {
  // The surcharge was worked out on what the open screen collects, after its
  // discounts: those figures stand, and the surcharge lines are added to them
  // undiscounted. Worked out again from the grids, the discount would be
  // lost (the voucher charged at its price before it) or, taken as a
  // percentage, taken off the surcharge too.
  const TipoImporte recargoGravado = a.recargoTarjeta - a.noGravadoRecargo;
  r.pDescuento = abierto.pDescuento;
  r.pDescuento1 = abierto.pDescuento1;
  r.pDescuento2 = abierto.pDescuento2;
  r.pDescuento3 = abierto.pDescuento3;
  r.pImporteDescuento = abierto.pImporteDescuento;
  r.pImporteDescuento1 = abierto.pImporteDescuento1;
  r.pImporteDescuento2 = abierto.pImporteDescuento2;
  r.pImporteDescuento3 = abierto.pImporteDescuento3;
  r.pSubtotal = abierto.pSubtotal + a.recargoTarjeta;
  // So do the tabs' subtotals, the surcharge beside the other concepts: a net
  // worked back again from a final price with the surcharge inside it would
  // give the articles another share than the nets above.
  r.pServiciosSinIVA = abierto.pServiciosSinIVA;
  r.pRepuestosSinIVA = abierto.pRepuestosSinIVA;
  r.pOtrosSinIVA = abierto.pOtrosSinIVA + a.recargoTarjeta;
  r.pNetoGravado = abierto.pNetoGravado + recargoGravado;
  r.pNetoNoGravado = abierto.pNetoNoGravado + a.noGravadoRecargo;
  TipoImporte* iva[3] = {&r.pImporteIVA, &r.pImporteIVA2, &r.pImporteIVA3};
  TipoImporte* netos[3] = {&r.pNetoGravado1CDto, &r.pNetoGravado2CDto, &r.pNetoGravado3CDto};
  const TipoImporte ivaAbierto[3] = {abierto.pImporteIVA, abierto.pImporteIVA2,
                                     abierto.pImporteIVA3};
  const TipoImporte netosAbierto[3] = {abierto.pNetoGravado1CDto, abierto.pNetoGravado2CDto,
                                       abierto.pNetoGravado3CDto};
  bool puesto = false;
  for (int k = 0; k < 3; ++k) {
    *iva[k] = ivaAbierto[k];
    *netos[k] = netosAbierto[k];
    if (!puesto && a.tasaRecargo != 0 && a.tasa[k] == static_cast<float>(a.tasaRecargo)) {
      *iva[k] += a.ivaRecargo;
      *netos[k] += recargoGravado;
      puesto = true;
    }
  }
  if (!puesto) r.pImporteIVA += a.ivaRecargo;
  r.pImporteIVARec = abierto.pImporteIVARec + a.ivaRecRecargo;
  r.pImpuestoInterno = abierto.pImpuestoInterno;
  r.pimpuestoITC = abierto.pimpuestoITC;
  r.pPercepcionIVA = abierto.pPercepcionIVA;
  r.pPercepcionIBrutos = abierto.pPercepcionIBrutos;
  // The open screen already charged them on what its discounts left.
  r.pPercepcionIVACodigo = r.pPercepcionIBCodigo = {};
  r.pTotal = abierto.pTotal + a.recargoTarjeta + a.ivaRecargo + a.ivaRecRecargo;
  if (a.percepcionEnPrecio && a.tasa[1] == 0) PercepcionesConRecargo(r, abierto, a);
  r.pTotalCobrarComanda = r.pTotal;
  mTotalCobrarComanda = r.pTotal;
}

void clsTotales::PercepcionesConRecargo(RegistroTotales& r, const RegistroTotales& abierto,
                                        const Acumulados& a) {
  // The final price holds the perceptions, and the surcharge, worked on it,
  // is part of the price: they are worked again out of the whole price the
  // card was charged, and the net and VAT from what they leave. The
  // articles' subtotal takes the net's change. Kept as the open screen
  // charged them, the surcharge bore none (3 % of 48.520,40 with its VAT:
  // 1.173,88 of perception in the net).
  const double t = gAlicIVA / 100;
  const double pIva = abierto.pPercepcionIVA.EsCero() ? 0 : a.percepcionIVACodigo.porcentaje / 100;
  const double pIb =
      abierto.pPercepcionIBrutos.EsCero() ? 0 : a.percepcionIBCodigo.porcentaje / 100;
  if (pIva == 0 && pIb == 0) return;
  const TipoImporte impuestos = r.pImpuestoInterno + r.pimpuestoITC;
  const TipoImporte precio = r.pTotal - r.pNetoNoGravado - r.pImporteIVARec;
  const double conImpuestos = 1 + pIva + (a.ibConImpuestos ? pIb : 0);
  const TipoImporte n =
      DeDoble((precio.ToDouble() - impuestos.ToDouble() * conImpuestos) / (1 + t + pIva + pIb));
  r.pPercepcionIVA = AlCentavoLejos(DeDoble((n + impuestos).ToDouble() * pIva));
  r.pPercepcionIBrutos =
      AlCentavoLejos(DeDoble((a.ibConImpuestos ? n + impuestos : n).ToDouble() * pIb));
  const TipoImporte neto =
      DeDoble((precio - impuestos - r.pPercepcionIVA - r.pPercepcionIBrutos).ToDouble() / (1 + t));
  const TipoImporte articulos = AlCentavoLejos(r.pRepuestosSinIVA + neto - r.pNetoGravado);
  r.pNetoGravado = neto;
  r.pNetoGravado1CDto = neto;
  r.pImporteIVA = DeDoble(neto.ToDouble() * (1 + t)) - neto;
  r.pSubtotal += articulos - r.pRepuestosSinIVA;
  r.pRepuestosSinIVA = articulos;
}

void clsTotales::Totalizar(TablaCeldas* MSFlexGrid1, TablaCeldas* MSFlexGrid2,
                           TablaCeldas* MSFlexGrid3, const std::string& CondivaCliente,
                           const std::string& letra, bool ExIvaServicios, bool ExIvaArticulos,
                           bool ExIvaOtros, bool MuestraFormTotales, const std::string& Proveedor,
                           const std::string& CondicionCpra, bool SoloTotalizar,
                           const std::string& IDPercIB, const std::string& IdPercIVA,
                           bool& Totalmanual, const std::string& TcCtrol,
                           const std::string& sucursal, bool TotalizaTarjeta) {
  // Error 402 (a modal form must be closed first) is passed over silently.
  Reportador informa = [](const ErrorInfo& e, int botones, const std::string& rutina) {
    if (e.Number == 402) return msg::Ignore;
    return gUtil().TratamientoError(e, rutina, botones);
  };
  Pasos p("Totalizar", informa);
  Acumulados a;
  // The screen is held for the whole call: a card re-total started from it
  // may drop the class's reference while it is still showing.
  std::shared_ptr<PantallaTotales> pantalla;
  // In card re-total mode: the open screen's record as the operator left it
  // (the discounts typed there and the totals worked out from them).
  RegistroTotales abierto;

  p([&] {
    mTotalM3 = mTotalBL = mTotalKG = TipoImporte();
    mPorcentajeRetGan = mPorcentajeRetIB = mPorcentajeRetIVA = TipoImporte();
    mImporteIVAInsumos = mImporteIVAOtros = TipoImporte();
    mImprimirRecibo = false;
    if (MuestraFormTotales) mTienePagos = false;
    Pantalla();
    pantalla = FrmMvVTotales;
    RegistroTotales& r = pantalla->Registro();
    if (TotalizaTarjeta) {
      abierto = r;
      // The discounts typed on the open screen are the voucher's: they are
      // read back only at acceptance, and the hand-over would otherwise give
      // the screen the class's own (none) in their place.
      mDescuento = abierto.pDescuento;
      mDescuento1 = abierto.pDescuento1;
      mDescuento2 = abierto.pDescuento2;
      mDescuento3 = abierto.pDescuento3;
    }
    r.apTC = apTC;
    r.apCpte = apCpte;
    r.pCondicionIVA = CondivaCliente;
  });
  if (!p) return;

  if (MSFlexGrid1) PasadaServicios(*MSFlexGrid1, ExIvaServicios, a, p);
  if (MSFlexGrid2 && p) PasadaArticulos(*MSFlexGrid2, letra, ExIvaArticulos, a, p);
  if (MSFlexGrid3 && p) PasadaOtrosConceptos(*MSFlexGrid3, ExIvaOtros, a, p);
  if (!p) return;

  p([&] {
    mTotal = a.iva + a.ivaRec + a.netoGravado + a.netoNoGravado + a.impuestoInterno + a.itc;
  });
  if (!mEsProveedores) p([&] { Percepciones(a, IDPercIB, IdPercIVA, sucursal); });
  if (!p) return;

  auto totalesSinPantalla = [&] {
    mTotal = Redondea(a.netoGravado + a.netoNoGravado + a.iva + a.ivaRec + a.impuestoInterno +
                          a.itc + a.percepcionIB + a.percepcionIVA,
                      -1);
    mServiciosSinIVA = Redondea(a.serviciosSinIva, -1);
    mRepuestosSinIVA = Redondea(a.articulosSinIva, -1);
    mOtrosSinIVA = Redondea(a.otrosSinIva, -1);
    mAlicIVA = FmtMoneda(DeDoble(a.tasa[0]).Texto(), -1);
    mTotalDebitos = mTotal;
  };
  if (SoloTotalizar) {
    p(totalesSinPantalla);
    return;
  }
  if (TotalizaTarjeta) {
    p([&] {
      totalesSinPantalla();
      mTotalCobrarComanda = mTotal;
    });
  }
  // Letter B keeps four decimals until the total. So does a voucher in
  // another currency whose lines are priced with VAT, an invoice or a note
  // of one: its lines hold their nets at four decimals (the price shown
  // less its VAT), and a dollar cent of net taken before the discount and
  // the VAT is ten pesos on the total. A note's few units' net taken to the
  // cent parts from its share by a whole cent (one unit at 4,3636 less 10 %
  // is 3,9272, not 4,36 less 0,44; 5,9917 less 5 % has a VAT of 1,1953, not
  // 1,19 on 5,69); an invoice of twenty 1003 at 7,25 charged 144,99 (VAT
  // 25,16 on 119,83) and one of a hundred yerba at 5,28 less 10 % 475,19.
  const bool cuatroDecimales =
      Mayus(Recorta(letra)) == "B" || (enOtraMoneda_ && mPreciosFinales && !mPreciosFinalesNeto);
  const int d = cuatroDecimales ? 4 : -1;
  auto rd = [&](TipoImporte v) { return Redondea(v, d); };
  auto rc = [&](TipoImporte v) { return Redondea(v, -1); };
  const bool desdeLibro = mTotal == 0 && mEsProveedores && mEsModificacion;

  // Purchase VAT book of a stored purchase being modified.
  p([&] {
    if (!desdeLibro) return;
    auto fila =
        LeeFila("select top 1 * from libroivacompras where cuenta = " + SQLTexto(mProveedor) +
                " and tc = " + SQLTexto(mTc) + " and sucursal = " + SQLTexto(mSucursal) +
                " and numero = " + SQLTexto(mNumero) + " and letra = " + SQLTexto(mLetra));
    if (!fila) return;
    const FilaDatos& f = *fila;
    Totalmanual = f["LIVA_TOTAL"].ComoImporte() != 0;
    a.netoGravado = f["liva_impnetograv"].ComoImporte();
    a.netoNoGravado = f["LIVA_ImpNetoNGrav"].ComoImporte();
    mAlicIVA = gUtil().NuloATexto(f["Liva_AlicIva"]);
    a.tasa[0] = static_cast<float>(f["Liva_AlicIva"].ComoDoble());
    mAlicIVA2 = gUtil().NuloATexto(f["Liva_AlicIva2"]);
    mAlicIVA3 = gUtil().NuloATexto(f["Liva_AlicIva3"]);
    a.ivaTasa[0] = f["Liva_ImpIva"].ComoImporte();
    a.ivaTasa[1] = f["Liva_ImpIva2"].ComoImporte();
    a.ivaTasa[2] = f["Liva_ImpIva3"].ComoImporte();
    mAlicIVARec = gUtil().NuloATexto(f["Liva_AlicIvaRec"]);
    a.ivaRec = f["Liva_ImpIvaRec"].ComoImporte();
    a.impuestoInterno = f["Liva_Exento"].ComoImporte();
    a.percepcionIB = f["Liva_Ret_IBtos"].ComoImporte();
    a.percepcionIVA = f["Liva_Ret_Perc"].ComoImporte();
  });

  // Hand-over to the screen's record.
  p([&] {
    RegistroTotales& r = pantalla->Registro();
    r.pIdPercepIVA = IdPercIVA;
    r.pIdPercepIB = IDPercIB;
    r.pesModificacion = mEsModificacion;
    r.pTotalManual = Totalmanual;
    r.pParcial = rd(a.parcial);
    r.pImpuestoInterno = rd(a.impuestoInterno);
    r.pimpuestoITC = rd(a.itc);
    r.pNetoGravado = rd(a.netoGravado);
    r.pNetoGravado1 = rd(a.netoTasa[0]);
    r.pNetoGravado2 = rd(a.netoTasa[1]);
    r.pNetoGravado3 = rd(a.netoTasa[2]);
    r.pNetoNoGravado = rd(a.netoNoGravado);
    r.pCondicionIVA = CondivaCliente;
    if (desdeLibro) {
      r.pAlicIVA = mAlicIVA;
      r.pAlicIVA2 = mAlicIVA2;
      r.pAlicIVA3 = mAlicIVA3;
    } else {
      r.pAlicIVA = FmtMoneda(DeDoble(a.tasa[0]).Texto(), -1);
      r.pAlicIVA2 = FmtMoneda(DeDoble(a.tasa[1]).Texto(), -1);
      r.pAlicIVA3 = FmtMoneda(DeDoble(a.tasa[2]).Texto(), -1);
    }
    r.pImporteIVA = rd(a.ivaTasa[0]);
    r.pImporteIVARec = rd(a.ivaRec);
    r.pImporteIVA2 = rd(a.ivaTasa[1]);
    r.pImporteIVA3 = rd(a.ivaTasa[2]);
    r.pImporteFCAnticipo = rc(mImporteFCAnticipo);
    auto rdDoble = [&](double v) { return Doble(FmtMoneda(TextoDoble(v), d)); };
    r.pDescuento = rdDoble(mDescuento);
    r.pDescuento1 = rdDoble(mDescuento1);
    r.pDescuento2 = rdDoble(mDescuento2);
    r.pDescuento3 = rdDoble(mDescuento3);
    r.pServiciosSinIVA = rc(a.serviciosSinIva);
    r.pRepuestosSinIVA = rc(a.articulosSinIva);
    r.pOtrosSinIVA = rc(a.otrosSinIva);
    r.pNoHabilitarMediosDePago = mNoMostrarMediosDePago;
    r.pEsProveedores = mEsProveedores;
    r.pEsFacturaContado = mEsFacturaContado;
    r.pTieneTasaIVADiferencial = false;
    // A credit note that names its invoice: the surcharge it gives back
    // stays out of its general discount, and the last note takes the rest.
    r.pRecargoGravadoSinDto =
        mDescuentosFijos ? a.recargoTarjeta - a.noGravadoRecargo : TipoImporte();
    r.pRecargoNoGravadoSinDto = mDescuentosFijos ? a.noGravadoRecargo : TipoImporte();
    r.pTasaRecargo = a.tasaRecargo;
    r.pRestoFactura = {};
    if (mRestoFactura) {
      r.pRestoFactura.hay = true;
      r.pRestoFactura.total = mRestoFactura->total;
      r.pRestoFactura.tope = mRestoFactura->tope;
      r.pRestoFactura.percepcionIva = mRestoFactura->percepcionIva;
      r.pRestoFactura.percepcionIb = mRestoFactura->percepcionIb;
      for (int i = 0; i < 3; ++i) {
        r.pRestoFactura.tasa[i] = mRestoFactura->tasa[i];
        r.pRestoFactura.iva[i] = mRestoFactura->iva[i];
      }
    }
    r.pImporteIvaServicios = a.ivaServicios;
    r.pNetoGravadoServicios = a.gravadoServicios;
    r.pNetoNOGravadoServicios = a.noGravadoServicios;
    r.pImporteIvaInsumos = a.ivaArticulos;
    r.pNetoGravadoInsumos = a.gravadoArticulos;
    r.pNetoNOGravadoInsumos = a.noGravadoArticulos;
    mNetoNOGravadoInsumos = a.noGravadoArticulos;
    r.pImporteIvaOtrosC = a.ivaOtros;
    r.pNetoGravadoOtrosC = a.gravadoOtros;
    r.pNetoNOGravadoOtrosC = a.noGravadoOtros;
    r.pTotalCobrarComanda = mTotalCobrarComanda > 0 ? mTotalCobrarComanda : TipoImporte();
    r.pCotizacion = mCotizacion;
    r.pPercepcionIVA = a.percepcionIVA;
    r.pPercepcionIBrutos = a.percepcionIB;
    r.pPercepcionIVACodigo = a.percepcionIVACodigo;
    r.pPercepcionIBCodigo = a.percepcionIBCodigo;
    r.pPercepcionEnPrecio = a.percepcionEnPrecio;
    r.pPercepcionInternosEnPrecio = a.percepcionInternosEnPrecio;
  });

  // The supplier's multiple discounts from its purchase conditions.
  p([&] {
    if (!(mEsProveedores && mUsaMultiplesDescuentosCompras && !Recorta(CondicionCpra).empty() &&
          Proveedor != "NOENVIADO"))
      return;
    auto fila = LeeFila("SELECT * FROM C_PROVEEDORES_CCOMPRA  with(nolock)  WHERE IDPROVEEDOR = " +
                        SQLTexto(Proveedor) + " AND IDCOND_CPRA_VTA = " +
                        SQLTexto(gUtil().CompletaCodigo(CondicionCpra, 4)));
    if (fila) {
      auto pct = [&](const char* col) {
        return Doble(Moneda(gUtil().NuloATexto((*fila)[col])).Texto());
      };
      MPorcMDescuento1 = pct("PorDto1");
      MPorcMDescuento2 = pct("PorDto2");
      MPorcMDescuento3 = pct("PorDto3");
      MPorcMDescuento4 = pct("PorDto4");
      MPorcMDescuento5 = pct("PorDto5");
    }
    RegistroTotales& r = pantalla->Registro();
    r.PorcMDescuento1 = MPorcMDescuento1;
    r.PorcMDescuento2 = MPorcMDescuento2;
    r.PorcMDescuento3 = MPorcMDescuento3;
    r.PorcMDescuento4 = MPorcMDescuento4;
    r.PorcMDescuento5 = MPorcMDescuento5;
  });
  if (!p) return;

  if (MuestraFormTotales) {
    p([&] {
      if (ajustes_.UsuarioActual.empty() || mEsProveedores) return;
      auto fila =
          LeeFila("SELECT TOP 1  * FROM TA_Usuarios with(nolock)  WHERE LTRIM(RTRIM(Nombre)) =" +
                  SQLTexto(ajustes_.UsuarioActual));
      if (!fila || !fila->Tiene("V_Descuentos") || (*fila)["V_Descuentos"].IsNull()) return;
      bool derecho = (*fila)["V_Descuentos"].ComoBooleano();
      for (const char* campo :
           {"PorcentDescuento", "ImpDescuento", "AlicIva", "AlicIvaRec", "AlicIva2"})
        pantalla->HabilitaCampoTotal(campo, derecho);
    });
    p([&] {
      if (!mDescuentosFijos) return;
      for (const char* campo : {"PorcentDescuento", "ImpDescuento", "PorcentDescuento1",
                                "PorcentDescuento2", "PorcentDescuento3"})
        pantalla->HabilitaCampoTotal(campo, false);
    });
    p([&] {
      if (!mEsProveedores) return;
      std::string tasa = DeDoble(a.tasa[0]).Texto();
      pantalla->Registro().pAlicIVA = tasa;
      pantalla->PonTextoCampoTotal("AlicIVA", tasa);
    });
    p([&] {
      if (!mOcultarTotales) return;
      pantalla->SolapaTotalesVisible(false);
      pantalla->CalcularTotales(true, true);
      pantalla->InicializaGrids();
      pantalla->MediosPagoDefault();
      pantalla->SolapaTotalesVisible(false);
    });
    p([&] {
      RegistroTotales& r = pantalla->Registro();
      r.pTotalCobrarComanda = mTotalCobrarComanda;
      r.pTotal = mTotalCobrarComanda;
      r.YaPaso = true;
      r.TcCtrol = TcCtrol;
      r.PEnControladorFiscal = PEnControladorFiscal;
    });
    p([&] {
      if (TotalizaTarjeta) {
        // Only a screen that read its boxes back holds figures to keep. The
        // card was charged the open screen's total and its surcharge: that
        // is the voucher's total, with or without a discount (a final price
        // holding its perceptions has them worked again out of it, the
        // surcharge in it). Re-totalled from the grids, the price's cents
        // each rounded apart stood a cent from what the card collected.
        RegistroTotales& r = pantalla->Registro();
        if (!abierto.pTotal.EsCero()) RecargoSobreLoDescontado(r, abierto, a);
        Aceptar = true;
      } else {
        if (pantalla == pantallaProvisional_.lock())
          throw ErrorEjecucion(errnum::ObjectClosed,
                               "Este programa no tiene pantalla de totales: el comprobante no se "
                               "puede totalizar",
                               "clsTotales");
        pantalla->MuestraModal();
        Aceptar = pantalla->Registro().pAcepto;
      }
    });
  } else {
    p([&] {
      bool error = false;
      pantalla->ObtieneTotales(error);
      Aceptar = true;
    });
  }
  if (!p) return;

  if (Aceptar) {
    p([&] {
      RegistroTotales& r = pantalla->Registro();
      mDescuento = r.pDescuento;
      mDescuento1 = r.pDescuento1;
      mDescuento2 = r.pDescuento2;
      mDescuento3 = r.pDescuento3;
      mNoTrasladarDtoACosto =
          ModGlobal::TextoABooleano(std::to_string(pantalla->ValorNoPasarACosto()), true);
      mImporteFCAnticipo = rd(r.pImporteFCAnticipo);
      mImporteDescuento = rd(r.pImporteDescuento);
      mImporteDescuento1 = rd(r.pImporteDescuento1);
      mImporteDescuento2 = rd(r.pImporteDescuento2);
      mImporteDescuento3 = rd(r.pImporteDescuento3);
      mSubtotal = rd(r.pSubtotal);
      mAlicIVA = r.pAlicIVA;
      mAlicIVARec = r.pAlicIVARec;
      mAlicIVA2 = r.pAlicIVA2;
      mAlicIVA3 = r.pAlicIVA3;
      mImporteIVA = rd(r.pImporteIVA);
      mImporteIVARec = rd(r.pImporteIVARec);
      mImporteIVA2 = rd(r.pImporteIVA2);
      mImporteIVA3 = rd(r.pImporteIVA3);
      mImporteNetoDelIVA = rd(r.pNetoGravado);
      mImporteNetoDelIVA1 = rd(r.pNetoGravado1);
      mImporteNetoDelIVA2 = rd(r.pNetoGravado2);
      mImporteNetoDelIVA3 = rd(r.pNetoGravado3);
      mNetoGravado1CDto = rd(r.pNetoGravado1CDto);
      mNetoGravado2CDto = rd(r.pNetoGravado2CDto);
      mNetoGravado3CDto = rd(r.pNetoGravado3CDto);
      mCtaPercepcionesOTRAS = r.pCtaPercepcionesOtras;
      mPercepcionIVA = rd(r.pPercepcionIVA);
      mPercepcionOTRAS = rd(r.pPercepcionOTRAS);
      mPercepcionIBrutos = rd(rc(r.pPercepcionIBrutos));
      mPercepcionGanancias = rd(rc(r.pPercepcionGan));
      mImpuestoInterno = rd(r.pImpuestoInterno);
      mImpuestoITC = rd(r.pimpuestoITC);
      mNetoGravado = rd(r.pNetoGravado);
      mNetoNoGravado = rd(r.pNetoNoGravado);
      mTotal = rc(r.pTotal);
      mServiciosSinIVA = rc(r.pServiciosSinIVA);
      mRepuestosSinIVA = rc(r.pRepuestosSinIVA);
      mOtrosSinIVA = rc(r.pOtrosSinIVA);
      // The note that took its invoice's rest moved its net by the cents
      // the earlier notes rounded: its goods' subtotal follows.
      if (r.pRestoFactura.hay && !mRepuestosSinIVA.EsCero())
        mRepuestosSinIVA += rc(r.pRestoFactura.ajusteNeto);
      DescuentoDeLosNetos();
      auto caja = [&](const char* nombre) {
        return Moneda(FmtMoneda(pantalla->TextoCaja(nombre), -1));
      };
      mTotalDebitos = caja("TxtTot_Debitos");
      mTotalCobrado = caja("TxtTot_Cobrado");
      mTotalCreditos = caja("TxtTot_Creditos");
      if (pantalla->TextoCaja("TxtTot_Descuentos").empty())
        pantalla->PonTextoCaja("TxtTot_Descuentos", "0");
      mTotalDescuentos = caja("TxtTot_Descuentos");
      mTotalRetGan = rc(r.mTotalRetGan);
      mTotalRetIB = rc(r.mTotalRetIB);
      mTotalRetIVA = rc(r.mTotalRetIVA);
      mTotalRetOTRAS = rc(r.mTotalRetOTRAS);
      mTotalAnticipo = caja("TxtAnticipo");
      mTienePagos = r.pCargoMediosDePago;
      mImprimirRecibo = r.pImprimirRecibo;
      MPorcMDescuento1 = r.PorcMDescuento1;
      MPorcMDescuento2 = r.PorcMDescuento2;
      MPorcMDescuento3 = r.PorcMDescuento3;
      MPorcMDescuento4 = r.PorcMDescuento4;
      MPorcMDescuento5 = r.PorcMDescuento5;
      MImpMDescuento1 = r.ImpMDescuento1;
      MImpMDescuento2 = r.ImpMDescuento2;
      MImpMDescuento3 = r.ImpMDescuento3;
      MImpMDescuento4 = r.ImpMDescuento4;
      MImpMDescuento5 = r.ImpMDescuento5;
      MpNombreEfectivo = r.MpNombreEfectivo;
      MpNombreTarjeta = r.MpNombreTarjeta.ComoTexto();
    });
    if (!p) return;
  }

  p([&] {
    if (MuestraFormTotales) {
      pantalla->Oculta();
      if (!mTienePagos) {
        pantalla->Descarga();
        if (FrmMvVTotales == pantalla) FrmMvVTotales.reset();
      }
    } else if (FrmMvVTotales == pantalla) {
      FrmMvVTotales.reset();
    }
  });
}

void clsTotales::DescuentoDeLosNetos() {
  // The general discount is a percentage of the subtotal, taken to the cent
  // on the whole, while each rate's net is discounted and taken to the cent
  // apart: 10 % of 13.543,35 is 1.354,34, the nets 11.289,02 and 900,00
  // leave 1.354,33 off. The voucher is charged on its nets, so the discount
  // stored, booked and sent to the printer is what they took off; otherwise
  // its entry does not balance by that cent and the rounding account takes
  // it. The other discounts, and a difference beyond rounding, stand.
  if (mImporteDescuento.EsCero() || !mImporteDescuento1.EsCero() || !mImporteDescuento2.EsCero() ||
      !mImporteDescuento3.EsCero())
    return;
  const auto centavos = [](TipoImporte v) {
    const int64_t r = v.Raw(), c = TipoImporte::kEscala / 100;
    const int64_t m = ((r < 0 ? -r : r) + c / 2) / c * c;
    return TipoImporte::FromRaw(r < 0 ? -m : m);
  };
  const TipoImporte netos = centavos(mNetoGravado) + centavos(mNetoNoGravado);
  const TipoImporte diferencia =
      mServiciosSinIVA + mRepuestosSinIVA + mOtrosSinIVA - netos - mImporteDescuento;
  const TipoImporte tope = TipoImporte::FromRaw(500);  // five cents
  if (netos.EsCero() || diferencia.EsCero() || diferencia > tope || diferencia < -tope) return;
  mImporteDescuento += diferencia;
}
