// The totals of a prepared voucher as the tax authority wants them printed
// ("TT" rows: Columna1 the kind, Columna2 the caption, Columna6 the amount).
//
// Letters A and M: the net (taxed, and untaxed or exempt), one VAT line per
// rate present, the surcharge VAT, internal taxes and perceptions, so that
// what is printed adds up to the voucher's total. The VAT of each rate comes
// from the nets of the voucher's article lines at that rate, spread over the
// stored net (a general discount lowers every rate alike); the cents that
// rounding leaves go to the rate of the largest VAT, so the lines always add
// up to the stored total.
//
// A voucher to a final consumer (any other letter): the consumer-transparency
// legend with the VAT contained and the other national indirect taxes
// contained.
//
// Any letter, a voucher with a general discount: one negative row per
// discount level stored, so that the printed lines, the other concepts and
// the discount add up to the total. On letters A and M it goes at its net,
// as stored, before the net; elsewhere the lines are printed with their VAT
// and so is the discount, as the fiscal printer prints it: what the printed
// lines add up to over the voucher's total (less the perceptions the
// printer adds after it).
//
// Any letter, a voucher in a foreign currency: a last row with the currency
// and its rate to the peso.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/regional.h"
#include "print/impresion_p.h"
#include "print/preparacion_impresion.h"
#include "session/mod_global.h"

using namespace impresion_p;

namespace {

constexpr const char* kLeyendaTransparencia =
    "Régimen de Transparencia Fiscal al Consumidor (Ley 27.743)";

TipoImporte Centavos(TipoImporte v) { return v.Redondea(2); }

}  // namespace

// A line's amount without VAT: its total in the proportion of its unit price
// without VAT to its unit price (prices may be stored with or without VAT).
TipoImporte PreparacionImpresion::NetoLinea(const std::map<std::string, Variant>& l) {
  const TipoImporte precio = ValorDe(l, "Importe").ComoImporte();
  const TipoImporte sinIva = ValorDe(l, "Importe_S_IVA").ComoImporte();
  const TipoImporte total = ValorDe(l, "Total").ComoImporte();
  if (precio.EsCero())
    return Centavos(TipoImporte::FromDouble(sinIva.ToDouble() *
                                            ValorDe(l, "Cantidad").ComoImporte().ToDouble()));
  return Centavos(
      TipoImporte::FromDouble(total.ToDouble() * sinIva.ToDouble() / precio.ToDouble()));
}

std::map<TipoImporte, TipoImporte, std::greater<>> PreparacionImpresion::IvaPorAlicuota(
    TipoImporte netoGravado, TipoImporte ivaTotal) {
  // The nets of the article lines by rate (exempt lines and rate 0 aside).
  std::map<TipoImporte, TipoImporte, std::greater<>> netos;
  const auto lineas = FilasDe("SELECT * FROM V_MV_CPTEINSUMOS " + filtro_ + " ORDER BY ID");
  for (const auto& l : lineas) {
    const TipoImporte alicuota = ValorDe(l, "AlicIVA").ComoImporte();
    const std::string exento = Recorta(T(ValorDe(l, "Exento")));
    if (alicuota <= TipoImporte() || (!exento.empty() && exento != "0")) continue;
    netos[alicuota] += NetoLinea(l);
  }
  // The header's rates when no line says any.
  if (netos.empty()) {
    const auto cabecera = [&](const char* alic, const char* importe) {
      const TipoImporte a = Campo(alic).ComoImporte();
      const TipoImporte i = Campo(importe).ComoImporte();
      if (a > TipoImporte() && !i.EsCero())
        netos[a] += TipoImporte::FromDouble(i.ToDouble() * 100 / a.ToDouble());
    };
    cabecera("AlicIva", "ImporteIVA");
    cabecera("AlicIva2", "ImporteIVA2");
  }
  std::map<TipoImporte, TipoImporte, std::greater<>> iva;
  if (netos.empty()) {
    if (!ivaTotal.EsCero()) iva[Campo("AlicIva").ComoImporte()] = ivaTotal;
    return iva;
  }
  TipoImporte suma;
  for (const auto& [a, n] : netos) suma += n;
  const double escala = suma.EsCero() ? 1.0 : netoGravado.ToDouble() / suma.ToDouble();
  TipoImporte repartido;
  for (const auto& [a, n] : netos) {
    const TipoImporte v =
        Centavos(TipoImporte::FromDouble(n.ToDouble() * escala * a.ToDouble() / 100));
    iva[a] = v;
    repartido += v;
  }
  if (repartido != ivaTotal) {
    auto mayor = std::max_element(iva.begin(), iva.end(),
                                  [](const auto& x, const auto& y) { return x.second < y.second; });
    mayor->second += ivaTotal - repartido;
  }
  return iva;
}

std::vector<PreparacionImpresion::NivelDescuento> PreparacionImpresion::DescuentosGuardados() {
  std::vector<NivelDescuento> niveles;
  for (int i = 1; i <= 4; ++i) {
    const std::string n = std::to_string(i);
    const TipoImporte importe = Campo(("ImpDescuento" + n).c_str()).ComoImporte();
    if (importe.EsCero()) continue;
    niveles.push_back({Campo(("PorcDescuento" + n).c_str()).ComoImporte(), importe, importe});
  }
  return niveles;
}

TipoImporte PreparacionImpresion::ImporteImpresoConIva() {
  // Each amount as the forms print it: to the cent.
  TipoImporte impreso;
  const auto suma = [&](const std::string& sql, const char* columna) {
    for (const auto& f : FilasDe(sql)) impreso += Centavos(ValorDe(f, columna).ComoImporte());
  };
  suma("SELECT Total FROM V_MV_CPTEINSUMOS " + filtro_, "Total");
  suma("SELECT Total FROM V_MV_CPTETAREAS " + filtro_, "Total");
  suma("SELECT Importe FROM V_MV_CPTE_Observ " + filtro_ + " AND Tipo_Obs = 'OC'", "Importe");
  return impreso;
}

void PreparacionImpresion::ArmaTotales() {
  if (!Recorta(p_.IdTarea).empty()) return;
  const bool discrimina = IgualesSinCaso(letra_, "A") || IgualesSinCaso(letra_, "M");
  const bool consumidorFinal =
      Recorta(T(Campo("CondicionIva"))) == "3" && !IgualesSinCaso(letra_, "C");
  std::vector<NivelDescuento> descuentos = DescuentosGuardados();
  if (!discrimina && !consumidorFinal && !monedaExtranjera_ && descuentos.empty()) return;

  const auto c = [&](const char* columna) { return Campo(columna).ComoImporte(); };
  const TipoImporte total = c("IMPORTE"), netoGravado = c("NetoGravado"),
                    netoNoGravado = c("NetoNoGravado"), internos = c("importeImpuestosInternos"),
                    percepcionIva = c("RETIVA_Importe"), percepcionIb = c("RETIBR_Importe"),
                    ivaRecargo = c("ImporteIVARec");
  const TipoImporte ivaTotal =
      total - netoGravado - netoNoGravado - internos - percepcionIva - percepcionIb - ivaRecargo;

  int orden = 0;
  const auto fila = [&](const char* clase, const std::string& titulo,
                        std::optional<TipoImporte> importe) {
    Fila f = Clave();
    f.Texto("Tipo", "TT").Texto("Columna1", clase).Texto("Columna2", titulo);
    f.Texto("Columna3", std::to_string(++orden));
    if (importe)
      f.Texto("Columna6", ModGlobal::FmtMoneda(importe->Texto(), -1, false));
    else
      f.Texto("Columna6", "");
    Ejecuta(f.Insert("AUX_MV_CPTE"), "ArmaTotales");
  };
  // A rate as it is named: "21", "10,5", "2,5".
  const auto tasa = [](TipoImporte a) {
    const int64_t centesimos = a.Redondea(2).Raw() / 100;
    std::string t = std::to_string(centesimos / 100);
    const int64_t resto = centesimos % 100;
    if (resto != 0) {
      t += ',' + std::to_string(resto / 10);
      if (resto % 10 != 0) t += std::to_string(resto % 10);
    }
    return t;
  };

  // The discount with its VAT where the lines carry theirs: what the
  // printed lines exceed the total by, shared among the levels by their
  // nets (the largest takes the cents the others leave).
  if (!discrimina && !descuentos.empty()) {
    const TipoImporte conIva = ImporteImpresoConIva() - (total - percepcionIva - percepcionIb);
    TipoImporte netos;
    size_t mayor = 0;
    for (size_t i = 0; i < descuentos.size(); ++i) {
      netos += descuentos[i].neto;
      if (descuentos[i].neto > descuentos[mayor].neto) mayor = i;
    }
    // A voucher whose lines do not exceed its total keeps the stored nets.
    if (conIva > TipoImporte() && !netos.EsCero()) {
      TipoImporte repartido;
      for (size_t i = 0; i < descuentos.size(); ++i) {
        if (i == mayor) continue;
        descuentos[i].impreso = Centavos(TipoImporte::FromDouble(
            conIva.ToDouble() * descuentos[i].neto.ToDouble() / netos.ToDouble()));
        repartido += descuentos[i].impreso;
      }
      descuentos[mayor].impreso = conIva - repartido;
    }
  }
  for (const NivelDescuento& d : descuentos) {
    std::string titulo = "Descuento";
    if (d.porcentaje > TipoImporte()) titulo += " " + tasa(d.porcentaje) + "%";
    fila("D", titulo, TipoImporte() - Centavos(d.impreso));
  }

  if (discrimina) {
    fila("N", "Neto Gravado", netoGravado);
    if (!netoNoGravado.EsCero()) fila("E", "No Gravado / Exento", netoNoGravado);
    for (const auto& [alicuota, importe] : IvaPorAlicuota(netoGravado, ivaTotal))
      fila("I", "IVA " + tasa(alicuota) + "%", importe);
    if (!ivaRecargo.EsCero()) fila("I", "IVA Recargo " + tasa(c("AlicIvaRec")) + "%", ivaRecargo);
    if (!internos.EsCero()) fila("O", "Impuestos Internos", internos);
    if (!percepcionIva.EsCero()) fila("O", "Percepción IVA", percepcionIva);
    if (!percepcionIb.EsCero()) fila("O", "Percepción IIBB", percepcionIb);
  } else if (consumidorFinal) {
    fila("L", kLeyendaTransparencia, std::nullopt);
    fila("C", "IVA Contenido", ivaTotal + ivaRecargo);
    if (!internos.EsCero()) fila("C", "Otros Impuestos Nacionales Indirectos", internos);
  }
  // A voucher in a foreign currency says which one its amounts are in and
  // at what rate to the peso it was authorised (the stored rate).
  if (monedaExtranjera_) fila("L", LeyendaMoneda(nombreMoneda_, c("Cotizacion")), std::nullopt);
}

std::string PreparacionImpresion::LeyendaMoneda(const std::string& nombre, TipoImporte cotizacion) {
  std::string t = "Moneda: " + (nombre.empty() ? std::string("extranjera") : nombre);
  if (cotizacion > TipoImporte())
    t += " - Tipo de cambio: " + Regional::Formato(cotizacion, "#,##0.00##");
  return t;
}
