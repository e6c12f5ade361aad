/*
 * Decides which step a voucher may take from its current stage by looking the pair up in one
 * table. Mueve asks Destino for the target, then either changes etapa_ or returns a failure whose
 * text is built with the Nombre overloads. Only the stage changes here; no step is carried out.
 */
#include "voucher/vida_comprobante.h"

namespace {

using E = VidaComprobante::Etapa;
using P = VidaComprobante::Paso;

// Destino takes the first match, so each pair of desde and paso needs a single row; a second would
// never be reached. Ajustado and Anulado start no row, so they are final.
struct Transicion {
  E desde;
  P paso;
  E hacia;
};

// Every allowed move; anything else is refused.
constexpr Transicion kTabla[] = {
    {E::Nuevo, P::Graba, E::Grabado},
    {E::EnModificacion, P::Graba, E::Grabado},
    {E::Grabado, P::Autoriza, E::Autorizado},
    {E::Grabado, P::ImprimeFiscal, E::ImpresoFiscal},
    {E::Grabado, P::Imprime, E::Impreso},
    {E::Autorizado, P::Imprime, E::Impreso},
    {E::Impreso, P::Imprime, E::Impreso},  // a copy
    {E::ImpresoFiscal, P::Ajusta, E::Ajustado},
    {E::Grabado, P::FallaFiscal, E::ErrorFiscal},
    {E::ErrorFiscal, P::Anula, E::Anulado},
    {E::Grabado, P::Anula, E::Anulado},
    {E::Impreso, P::Anula, E::Anulado},
    {E::EnModificacion, P::Anula, E::Anulado},
    {E::Grabado, P::Modifica, E::EnModificacion},
    {E::Impreso, P::Modifica, E::EnModificacion},
};

}  // namespace

std::optional<VidaComprobante::Etapa> VidaComprobante::Destino(Etapa desde, Paso paso) {
  for (const Transicion& t : kTabla)
    if (t.desde == desde && t.paso == paso) return t.hacia;
  return std::nullopt;
}

// A refused step leaves etapa_ as it was: Anula from Autorizado has no row and fails, while
// Imprime from Impreso succeeds and stays in Impreso.
Resultado VidaComprobante::Mueve(Paso paso) {
  const auto hacia = Destino(etapa_, paso);
  if (!hacia)
    return Resultado::Falla(std::string("VidaComprobante::") + Nombre(paso),
                            std::string("El comprobante ") + Nombre(etapa_) +
                                " no admite el paso " + Nombre(paso) + ".");
  etapa_ = *hacia;
  return Resultado::Ok();
}

bool VidaComprobante::Guardado() const {
  // Written as exclusions, so a stage added to the enum counts as saved unless it is listed here.
  return etapa_ != E::Nuevo && etapa_ != E::Anulado && etapa_ != E::EnModificacion &&
         etapa_ != E::ErrorFiscal;
}

const char* VidaComprobante::Nombre(Etapa e) {
  switch (e) {
    case E::Nuevo:
      return "nuevo";
    case E::Grabado:
      return "grabado";
    case E::Autorizado:
      return "autorizado";
    case E::ImpresoFiscal:
      return "impreso por el controlador fiscal";
    case E::Impreso:
      return "impreso";
    case E::Ajustado:
      return "ajustado";
    case E::Anulado:
      return "anulado";
    case E::EnModificacion:
      return "en modificación";
    case E::ErrorFiscal:
      return "sin imprimir por el controlador fiscal";
  }
  // Reached only by a value outside the cases above; callers append the result to a std::string,
  // so it must not be null.
  return "";
}

const char* VidaComprobante::Nombre(Paso p) {
  switch (p) {
    case P::Graba:
      return "grabar";
    case P::Autoriza:
      return "autorizar";
    case P::ImprimeFiscal:
      return "imprimir en el controlador fiscal";
    case P::Imprime:
      return "imprimir";
    case P::Ajusta:
      return "ajustar";
    case P::Anula:
      return "anular";
    case P::Modifica:
      return "modificar";
    case P::FallaFiscal:
      return "fallar en el controlador fiscal";
  }
  return "";
}
