// DialogosPago: the small dialogs the payment screen opens while it takes a
// payment line: the card instalments ("Cobranzas con Tarjetas de Crédito. "),
// the card account of a card read ("Tarjeta de Credito"), the card data of a
// line and the quantity and rate of a foreign currency.
//
// The installed set is DialogosPagoPrompter, which asks each through the one
// prompter (platform/prompter.h): an input box per value, so tests script
// the operator's answers. Fuller dialogs replace it with FijaDialogosPago.
//
// Instalment plans are the rows of TA_MONEDAS_BILLETE of the card account
// (DENOMINACION the instalments, RECARGO the surcharge percentage); the
// instalments typed take the first plan with at least as many.
#pragma once

#include <optional>
#include <string>

#include "platform/tipo_importe.h"

class DialogosPago {
 public:
  virtual ~DialogosPago() = default;

  struct Cuotas {
    int cuotas = 0;
    TipoImporte importe;  // to charge to the card, surcharge included
    TipoImporte recargo;
  };
  // The instalments of a payment of `totalTjt` with card account `cuenta`
  // (MA_CUENTAS.CODIGO); nothing when the operator cancelled.
  virtual std::optional<Cuotas> PideCuotas(TipoImporte totalTjt, const std::string& cuenta) = 0;
  // The card account (its short code) for the text of a card; the card's
  // issuer prefix is recorded for that account. Nothing when cancelled.
  virtual std::optional<std::string> EligeTarjeta(const std::string& codtarjeta) = 0;
  // The card data of a line, shown with the given values and given back as
  // the operator confirmed them (unchanged where cancelled).
  virtual void PideDatosTarjetaCredito(const std::string& codigo, const std::string& descripcion,
                                       std::string& socio, std::string& cupon, std::string& cuotas,
                                       std::string& autorizacion, std::string& observaciones) = 0;
  // The quantity of currency `moneda` the operator gives, at its rate on
  // `fecha`: the rate, the quantity and the amount (quantity times rate) in
  // the voucher's money; quantity and amount empty when cancelled.
  virtual void PideCotizacionMoneda(std::string& moneda, std::string& cotizacion,
                                    std::string& cantidad, std::string& importe,
                                    const std::string& fecha) = 0;
};

// Each dialog as input and message boxes of Prompt(), on gDB().
class DialogosPagoPrompter : public DialogosPago {
 public:
  std::optional<Cuotas> PideCuotas(TipoImporte totalTjt, const std::string& cuenta) override;
  std::optional<std::string> EligeTarjeta(const std::string& codtarjeta) override;
  void PideDatosTarjetaCredito(const std::string& codigo, const std::string& descripcion,
                               std::string& socio, std::string& cupon, std::string& cuotas,
                               std::string& autorizacion, std::string& observaciones) override;
  void PideCotizacionMoneda(std::string& moneda, std::string& cotizacion, std::string& cantidad,
                            std::string& importe, const std::string& fecha) override;
};

// The dialogs in use (DialogosPagoPrompter until others are installed).
DialogosPago& Dialogos();
// Installs `d` (not owned; nullptr restores the default); returns the previous one.
DialogosPago* FijaDialogosPago(DialogosPago* d);
