// FrmCotiz: a payment in a foreign currency ("Ingrese Moneda y Cotización"):
// the currency (locked by the caller), the rate, the quantity of foreign
// money, and the amount in local money, always quantity times rate.
//
// "&Aceptar" refuses a rate that is not a number ("El campo cotización debe
// ser numérico") or is zero ("La cotización no puede ser un Cero (0)") and
// otherwise records Moneda (list position plus one) and Cotizacion;
// "&Cancelar" (or Escape) sets Cancelar and the caller hands nothing back.
//
// The numeric keypad at the right (UCTecladoNum1) writes into the box of the
// three that last had the focus: its text is copied there on every change
// and the amount worked out again (so a value put into the amount box is
// replaced at once by quantity times rate); its "OK" moves on to the next
// box. What is typed in the rate or quantity box is copied to the keypad.
#pragma once

#include <memory>
#include <string>

#include "devices/uctecladonum.h"
#include "platform/fecha.h"
#include "platform/forms/formulario.h"
#include "platform/tipo_importe.h"
#include "session/contexto.h"

class FrmCotiz : public Formulario {
 public:
  FrmCotiz(const Contexto& ctx, const Servicios& srv);

  std::string Moneda;
  TipoImporte Cotizacion;
  Fecha FechaAsiento;
  bool Cancelar = false;

  void CargarMonedas();
  UCTecladoNum& Teclado() { return *teclado_; }
  void ObtieneTxtImporte();

 private:
  void Acepta();
  void Aviso(const std::string& texto);

  const Contexto& ctx_;
  const Servicios& srv_;
  std::unique_ptr<UCTecladoNum> teclado_;
  Control* destino_ = nullptr;  // the box the keypad writes to
};
