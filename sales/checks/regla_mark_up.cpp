/*
 * Compares a line's real mark-up with its base and turns the result into a decision. Aplica tells
 * whether the voucher type is subject to the rule, MarkUpReal gives the figure, and Decide takes
 * it together with the blocked state so far.
 */
#include "sales/checks/regla_mark_up.h"

#include <string>

#include "platform/encoding.h"
#include "platform/regional.h"

namespace {

bool EsUno(std::string_view tc, std::initializer_list<std::string_view> tipos) {
  for (std::string_view t : tipos) {
    if (IgualesSinCaso(tc, t)) return true;
  }
  return false;
}

}  // namespace

bool ReglaMarkUp::Aplica(std::string_view tc, bool PideClaveMarkUpBase, bool UsaMarkUpBase) {
  return (PideClaveMarkUpBase && EsUno(tc, {"NP", "FC", "ND", "RM", "FP"})) || UsaMarkUpBase;
}

TipoImporte ReglaMarkUp::MarkUpReal(TipoImporte Costo, TipoImporte PrecioSinIva,
                                    TipoImporte Descuento) {
  // Also keeps the division below from meeting a zero cost.
  if (Costo <= 0 || PrecioSinIva <= 0) return TipoImporte(100);
  // Cost 80, price 110 and discount 10 give 25.
  const double real = ((PrecioSinIva - Descuento).ToDouble() / Costo.ToDouble() - 1.0) * 100.0;
  // As the figure is shown: its text read back as an amount.
  return TipoImporte::FromTexto(Regional::TextoDoble(real));
}

ReglaMarkUp::Decision ReglaMarkUp::Decide(std::string_view tc, bool PideClaveMarkUpBase,
                                          bool Bloqueado, TipoImporte Real, TipoImporte Base) {
  Decision d;
  d.Bloqueado = Bloqueado;
  if (Base <= 0 || Real >= Base) return d;
  if (EsUno(tc, {"FC", "RM"})) d.Rechaza = true;
  if (IgualesSinCaso(tc, "NP")) d.Bloqueado = true;
  // Blocking outranks the password: a blocked voucher gets the message even where the line would
  // otherwise only be marked.
  if (d.Bloqueado) {
    d.aviso = Aviso::MensajeBloqueo;
  } else if (PideClaveMarkUpBase) {
    d.Marca = true;
  } else {
    d.aviso = Aviso::Mensaje;
  }
  return d;
}
