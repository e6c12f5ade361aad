// DialogosPago: the small dialogs the payment screen opens while it takes a
// payment line: the card instalments ("Cobranzas con Tarjetas de Crédito. "),
// the card account of a card read ("Tarjeta de Credito"), the card data of a
// line ("Datos Tarjeta de Crédito") and the quantity and rate of a foreign
// currency ("Ingrese Moneda y Cotización").
//
// The installed set is DialogosPagoFormularios: the payment dialogs as form
// models, which tests drive through the UI host without a screen. Another
// set replaces it with FijaDialogosPago.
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
  // (MA_CUENTAS.CODIGO), of which `percepciones` are charged on top of the
  // prices and bear no surcharge; nothing when the operator cancelled.
  virtual std::optional<Cuotas> PideCuotas(TipoImporte totalTjt, TipoImporte percepciones,
                                           const std::string& cuenta) = 0;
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

// The dialogs of the payment means as forms: the instalments (FrmCuotas),
// the card data (FrmDatosTarjeta) and the currency and rate (FrmCotiz),
// each made for the call with the session's context and prompter; the card
// account of an unknown card is still asked through an input box.
class DialogosPagoFormularios : public DialogosPago {
 public:
  std::optional<Cuotas> PideCuotas(TipoImporte totalTjt, TipoImporte percepciones,
                                   const std::string& cuenta) override;
  std::optional<std::string> EligeTarjeta(const std::string& codtarjeta) override;
  void PideDatosTarjetaCredito(const std::string& codigo, const std::string& descripcion,
                               std::string& socio, std::string& cupon, std::string& cuotas,
                               std::string& autorizacion, std::string& observaciones) override;
  void PideCotizacionMoneda(std::string& moneda, std::string& cotizacion, std::string& cantidad,
                            std::string& importe, const std::string& fecha) override;
};

// The dialogs in use (DialogosPagoFormularios until others are installed).
DialogosPago& Dialogos();
// Installs `d` (not owned; nullptr restores the default); returns the previous one.
DialogosPago* FijaDialogosPago(DialogosPago* d);
