// VidaComprobante: where one voucher stands in its life, and the moves
// allowed between the stages.
//
//   Nuevo ──Graba──> Grabado ──Autoriza──> Autorizado ──Imprime──> Impreso
//                       │  ├──ImprimeFiscal──> ImpresoFiscal ──Ajusta──> Ajustado
//                       │  └──FallaFiscal──> ErrorFiscal ──Anula──> Anulado
//                       ├──Imprime──> Impreso
//                       └──Anula──> Anulado   (also from Impreso and EnModificacion)
//   Grabado, Impreso ──Modifica──> EnModificacion ──Graba──> Grabado
//
// An authorised voucher (its CAE recorded) and a fiscally printed one are
// documents the tax authority already knows: they are not annulled by
// removing them (a credit note does that), nor changed in place, and an
// authorised one never goes to the fiscal printer. The save moves a voucher
// to Grabado and, for an electronic one, Autorizado; the fiscal printing to
// ImpresoFiscal (and Ajustado when the printer's totals were taken), or to
// ErrorFiscal when the printer could not print it; the annulment that
// follows to Anulado. A voucher whose annulment failed too stays in
// ErrorFiscal: stored but not issued, kept on the screen for correction.
// The sales screen decides on Guardado; Reinicia (a new voucher on the
// screen) is always allowed.
//
// Each move is a named function beside the table; a refused move changes
// nothing and says why in its Resultado.
#pragma once

#include <optional>
#include <string>

#include "data/resultado.h"

class VidaComprobante {
 public:
  enum class Etapa {
    Nuevo,
    Grabado,
    Autorizado,
    ImpresoFiscal,
    Impreso,
    Ajustado,
    Anulado,
    EnModificacion,
    ErrorFiscal,
  };
  enum class Paso { Graba, Autoriza, ImprimeFiscal, Imprime, Ajusta, Anula, Modifica, FallaFiscal };

  VidaComprobante() = default;
  explicit VidaComprobante(Etapa inicio) : etapa_(inicio) {}

  Etapa Actual() const { return etapa_; }
  // The stage a step leads to from a stage; nothing when it is not allowed.
  static std::optional<Etapa> Destino(Etapa desde, Paso paso);
  [[nodiscard]] bool Permite(Paso paso) const { return Destino(etapa_, paso).has_value(); }

  // The named moves. A refused one leaves the stage as it was.
  Resultado Graba() { return Mueve(Paso::Graba); }
  Resultado Autoriza() { return Mueve(Paso::Autoriza); }
  Resultado ImprimeFiscal() { return Mueve(Paso::ImprimeFiscal); }
  Resultado Imprime() { return Mueve(Paso::Imprime); }
  Resultado Ajusta() { return Mueve(Paso::Ajusta); }
  Resultado Anula() { return Mueve(Paso::Anula); }
  Resultado Modifica() { return Mueve(Paso::Modifica); }
  Resultado FallaFiscal() { return Mueve(Paso::FallaFiscal); }
  // A new voucher on the screen.
  void Reinicia() { etapa_ = Etapa::Nuevo; }

  // Whether the voucher stands stored and issued, so the screen may go on to
  // the next one: any stage but Nuevo, Anulado, a modification not yet saved
  // and ErrorFiscal (stored, but neither printed nor annulled: the voucher
  // stays on the screen for correction).
  bool Guardado() const;

  static const char* Nombre(Etapa e);
  static const char* Nombre(Paso p);

 private:
  Resultado Mueve(Paso paso);
  Etapa etapa_ = Etapa::Nuevo;
};
