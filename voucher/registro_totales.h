// RegistroTotales: the public variables of the totals and payment screen
// through which the totals class hands a voucher's totals to that screen and
// takes back what the operator accepted there. The screen holds one; only the
// totals class writes it before showing the screen and reads it afterwards.
//
// Kinds: amounts are TipoImporte, percents double, rates texts.
#pragma once

#include <string>

#include "platform/tipo_importe.h"
#include "platform/variant.h"

struct RegistroTotales {
  // Flags handed in.
  bool pNoHabilitarMediosDePago = false;
  bool pEsProveedores = false;
  bool pEsFacturaContado = false;
  bool pesModificacion = false;
  bool PEnControladorFiscal = false;
  bool pTotalManual = false;
  bool pTieneTasaIVADiferencial = false;
  bool YaPaso = false;

  // A credit note that names its invoice gives back the card surcharge the
  // invoice charged on what was left after its general discount: the net of
  // that surcharge (taxed at `pTasaRecargo`, and not taxed), which the note's
  // general discount, the invoice's, is not taken off again.
  TipoImporte pRecargoGravadoSinDto, pRecargoNoGravadoSinDto;
  double pTasaRecargo = 0;
  // What is left to credit of the invoice such a note names, when the note
  // returns its last goods: its total, its VAT per rate and its
  // perceptions (`hay` false: nothing). The note's VAT per rate,
  // perceptions and total take it where they differ from its own figures
  // by rounding only (at most `tope`).
  struct RestoFactura {
    bool hay = false;
    TipoImporte total;
    double tasa[3] = {0, 0, 0};
    TipoImporte iva[3];
    TipoImporte percepcionIva, percepcionIb;
    TipoImporte tope;
    // What taking the rest moved the note's net by, where no discount
    // stands between its net and its subtotals (the screen's last
    // working): its goods' subtotal follows it.
    TipoImporte ajusteNeto;
  };
  RestoFactura pRestoFactura;

  // Subtotals and discounts.
  TipoImporte pParcial;
  double pDescuento = 0, pDescuento1 = 0, pDescuento2 = 0, pDescuento3 = 0;
  TipoImporte pNetoGravado1CDto, pNetoGravado2CDto, pNetoGravado3CDto;
  TipoImporte pImporteFCAnticipo;
  TipoImporte pImporteDescuento, pImporteDescuento1, pImporteDescuento2, pImporteDescuento3;
  TipoImporte pSubtotal;

  // VAT.
  std::string pAlicIVA, pAlicIVARec, pAlicIVA1, pAlicIVA2, pAlicIVA3;
  TipoImporte pImporteIVA, pImporteIVARec, pImporteIVA2, pImporteIVA3;

  // Perceptions and taxes.
  TipoImporte pPercepcionIVA, pPercepcionIBrutos, pPercepcionGan, pPercepcionOTRAS;
  std::string pCtaPercepcionesOtras;
  std::string pIdPercepIVA, pIdPercepIB;
  // A perception the voucher's code charged on its taxed net: its percent
  // (0 when the code charged none), the net below which it is not charged
  // (`minimoAbsoluto`: the net's absolute value is compared with the
  // minimum's), the taxed net it was charged on, its amount to four
  // decimals and the one handed over, to the cent. A discount typed on the
  // totals screen lowers the net the perception is charged on, so the
  // screen works it again from these. Under final prices, whose net and
  // the perception are worked back together, also what its percent was
  // charged on (0 otherwise): the screen charges it again on what the
  // discount leaves of that, rounded once.
  struct PercepcionDelCodigo {
    double porcentaje = 0;
    TipoImporte minimo;
    bool minimoAbsoluto = false;
    TipoImporte neto, exacta, entregada;
    TipoImporte base;
  };
  PercepcionDelCodigo pPercepcionIVACodigo, pPercepcionIBCodigo;
  // The perceptions were worked out of final prices, inside them: a card's
  // surcharge is charged on the price that holds them. Charged on top of
  // the prices, they bear none.
  bool pPercepcionEnPrecio = false;
  // Under final prices, the perceptions charged on the internal taxes sit
  // inside the goods' price: that share worked back as net (four decimals;
  // 0 where none). The internal taxes are a fixed amount a unit and take no
  // discount, so a discount of the goods' price takes this share off the
  // net beside the net itself.
  TipoImporte pPercepcionInternosEnPrecio;
  TipoImporte pImpuestoInterno, pimpuestoITC;

  // Nets and total.
  TipoImporte pNetoGravado, pNetoGravado1, pNetoGravado2, pNetoGravado3, pNetoNoGravado;
  TipoImporte pTotal;
  TipoImporte pServiciosSinIVA, pRepuestosSinIVA, pOtrosSinIVA;
  TipoImporte pTotalCobrarComanda;
  TipoImporte pCotizacion;

  // Per-kind breakdown (not rounded).
  TipoImporte pImporteIvaServicios, pNetoGravadoServicios, pNetoNOGravadoServicios;
  TipoImporte pImporteIvaInsumos, pNetoGravadoInsumos, pNetoNOGravadoInsumos;
  TipoImporte pImporteIvaOtrosC, pNetoGravadoOtrosC, pNetoNOGravadoOtrosC;

  // Identity and context.
  std::string pCondicionIVA;
  // The date a cheque's due date may not precede; the totals class leaves
  // it empty, so a cheque already due is taken at the counter.
  std::string pFechaCpte;
  std::string TcCtrol;
  std::string apTC, apCpte;

  // Answers of the operator.
  bool pAcepto = false;
  bool pCargoMediosDePago = false;
  bool pImprimirRecibo = false;
  std::string MpNombreEfectivo;
  Variant MpNombreTarjeta;

  // Multiple discounts.
  double PorcMDescuento1 = 0, PorcMDescuento2 = 0, PorcMDescuento3 = 0, PorcMDescuento4 = 0,
         PorcMDescuento5 = 0;
  TipoImporte ImpMDescuento1, ImpMDescuento2, ImpMDescuento3, ImpMDescuento4, ImpMDescuento5;

  // Payment results of the screen (the class reads the screen's boxes instead
  // for the first five).
  TipoImporte mTotalDebitos, mTotalCobrado, mTotalCreditos, mTotalDescuentos, mTotalAnticipo;
  TipoImporte mTotalRetGan, mTotalRetIB, mTotalRetIVA, mTotalRetOTRAS;
};
