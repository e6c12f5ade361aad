// FrmDatosTarjeta: the card data of a card payment ("Datos Tarjeta de
// Crédito"): card number, coupon, instalments, authorisation and remarks.
//
// A card reader types the stripe into the card number box as a keyboard
// does; confirming it puts the number in the box and the cardholder's name
// in the remarks, and moves on to the coupon. A text typed by hand, once
// confirmed: up to 10 characters it stays as typed (a member number, the
// card's last digits); a whole card number (13 to 19 digits) is kept whole
// while the dialog is open and the caller receives it masked (first six and
// last four digits), as every stored or printed card number is
// (payment/datos_tarjeta.h); any other text is cleaned of control
// characters and quotes and cut to its first 10 characters.
//
// The caller sets the public values, shows the form modally and reads them
// back: accepted, the trimmed boxes; cancelled (Escape, "[ESC] &Cancelar" or
// closing the window), the five card values empty and the account unchanged.
#pragma once

#include <string>

#include "platform/forms/formulario.h"
#include "session/contexto.h"

class FrmDatosTarjeta : public Formulario {
 public:
  FrmDatosTarjeta(const Contexto& ctx, const Servicios& srv);

  std::string pCodigoCta;
  std::string pDescripcionCta;
  std::string SocioNro;
  std::string CuponNro;
  std::string Cuotas;
  std::string Autorizacion;
  std::string Observaciones;
  bool Acepto = false;

  // The box of a bound field ("SOCIO", "OBSERVACIONES", "CUPONNRO", "CUOTAS", "AUTORIZACION").
  Control& Campo(const std::string& campo) const;

  void AsignarDatos();
  void TomarDatos();
  void InicializaDatos();

 private:
  // The card number box judged: a stripe read split into number and name, a
  // typed text kept, taken as a card number or cut. False (after telling the
  // operator) when a stripe cannot be read.
  bool RevisaNumero();
  void Acepta();
  void Aviso(const std::string& texto);

  const Servicios& srv_;
};
