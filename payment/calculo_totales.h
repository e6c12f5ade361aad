// CalculoTotales: the computation of the totals screen, apart from the
// screen. Given the totals record the totals class handed in and the values
// the screen kept when it loaded, it applies the discounts (five cascaded
// ones of purchases, one per kind of line, the general one), takes the
// advance applied off the nets, works out the VAT of the four rates where it
// must, and writes every total field and the voucher total.
//
// Every run starts from the values kept at load (EstadoTotales), so a
// discount is never applied twice however often the operator changes a
// field. The total is the sum of the ten amounts as the fields show them,
// each rounded to the configured decimals: what the operator sees adds up.
//
// Amounts worked out from a percentage are computed in double and rounded to
// four decimals half to even; fields show amounts through
// ModGlobal::FmtMoneda with the configured decimals ("formatted") and
// percentages and running subtotals as their plain text.
//
// Nothing here reads the database or the settings: the screen reads the one
// setting the computation needs ("UsaMultiplesDescuentosCompras") into the
// state before each run. Overflow of an amount throws ErrorEjecucion to the
// caller's error block; the fields written before it keep their texts.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "payment/campos_totales.h"
#include "platform/tipo_importe.h"
#include "platform/variant.h"
#include "voucher/registro_totales.h"

// What the screen keeps between runs of the computation.
struct EstadoTotales {
  // The VAT of the general rate, the surcharge, the second and the third
  // rate is to be worked out again from the nets; every run clears them.
  bool mRecalculaIVA = false, mRecalculaIVARec = false, mRecalculaIVA2 = false,
       mRecalculaIVA3 = false;
  bool mUsaMultiplesDescuentosCompras = false;
  // The record's values as loaded (the operator's typing replaces some).
  TipoImporte mParcialOriginal;
  TipoImporte mNetoGravadoOriginal, mNetoGravado2Original, mNetoGravado3Original,
      mNetoNoGravadoOriginal;
  TipoImporte mServiciosSinIVAOriginal, mRepuestosSinIVAOriginal, mOtrosSinIVAOriginal;

  void RecalculaTodo() {
    mRecalculaIVA = mRecalculaIVARec = mRecalculaIVA2 = mRecalculaIVA3 = true;
  }
};

// The texts one run writes; a field the run does not touch stays empty.
struct TextosTotales {
  std::array<std::optional<std::string>, campo_total::kCantidad> campos;
  std::optional<std::string> totalDescontado;  // label lblTotalDescontado
  std::optional<std::string> debitos;          // box TxtTot_Debitos ("Comprobantes")
  std::optional<std::string> notaAnticipo;     // label of the third rate's row
};

class CalculoTotales {
 public:
  // `decimales` as ModGlobal::FmtMoneda takes them (-1: the configured ones).
  explicit CalculoTotales(Variant decimales = Variant(-1));

  // One run: reads and writes `r` and `e`, fills `t`.
  void Calcula(RegistroTotales& r, EstadoTotales& e, bool calcularIVA, TextosTotales& t) const;

  // An amount as a field shows it, and the amount that text reads back as.
  std::string Formateado(TipoImporte importe) const;
  TipoImporte Mostrado(TipoImporte importe) const;

  // The discount of `PorcDto` percent on `Importe`, and the amount after it;
  // 0 (and the amount unchanged) when either is 0.
  static TipoImporte ImportePorcentajeDto(TipoImporte Importe, double PorcDto);
  static TipoImporte ImporteMenosPorcDto(TipoImporte Importe, double PorcDto);

 private:
  void DescuentosMultiples(RegistroTotales& r, EstadoTotales& e, TextosTotales& t) const;
  void DescuentosPorTipo(RegistroTotales& r, const EstadoTotales& e) const;
  // The last credit note of an invoice: its VAT per rate and total take what
  // the earlier notes left of the invoice's (see RegistroTotales).
  void TomaRestoFactura(RegistroTotales& r, TextosTotales& t) const;

  Variant decimales_;
};
