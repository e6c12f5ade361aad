// FrmCuotas: the instalments of a card payment ("Cobranzas con Tarjetas de
// Crédito. "). It shows the card account's plans (at most 24), takes the
// number of instalments, picks the first plan with at least as many, works
// out the surcharge and the amount to pay, and lets the operator lower the
// amount when only part of the payment goes on the card (the surcharge is
// then the part the amount holds; see payment/cuotas_tarjeta.h).
//
// F2, Escape or "Aceptar" accepts with what the boxes hold (no check runs);
// only a click on "[ESC] Cancelar" cancels, so nothing is surcharged. An
// amount raised back to the whole payment takes the whole surcharge again.
// The caller sets pCuenta, pTotalTjt (and pTotalPer), shows the form modally
// and reads pAceptar, pRecargoTjt (the surcharge amount), Importe() and
// Cuotas().
#pragma once

#include <string>
#include <vector>

#include "payment/cuotas_tarjeta.h"
#include "platform/forms/formulario.h"
#include "platform/tipo_importe.h"
#include "session/contexto.h"

class FrmCuotas : public Formulario {
 public:
  FrmCuotas(const Contexto& ctx, const Servicios& srv);

  // Input.
  std::string pCuenta;
  TipoImporte pTotalTjt;
  TipoImporte pTotalPer;
  // While open, the chosen plan's percent; after acceptance, the surcharge
  // amount; after a cancel, 0.
  TipoImporte pRecargoTjt;
  bool pAceptar = false;

  // The box of a bound field ("TOTAL", "PERCEPCIONES", "CUOTAS", "IMPORTE", "RECARGO").
  Control& Campo(const std::string& campo) const;
  // The amount to pay and the instalments as the boxes hold them.
  TipoImporte Importe() const;
  int Cuotas() const;
  // The plans read for the account.
  const std::vector<cuotas_tarjeta::Plan>& Planes() const { return planes_; }

  // The procedures of the form.
  void CargarCuotas();
  bool CuotaValida();
  void CalculaRecargo();
  // The field check of a box; true when it found no error.
  bool CampoValida(Control& caja);

 private:
  int Decimales() const;
  void Aviso(const std::string& texto);

  const Contexto& ctx_;
  const Servicios& srv_;
  std::vector<cuotas_tarjeta::Plan> planes_;
  TipoImporte porcentaje_;  // of the chosen plan
  bool error_ = false;
};
