// ReglaNotaAplicada: the invoice a credit note names in its applied-voucher
// boxes. A key typed in the boxes that names a stored, not annulled invoice
// of the note's own account is the note's invoice, as if the picker had
// chosen it: the note is applied to it, so the invoice does not stay open for
// goods that came back. A key that names no such invoice is stored as typed
// and asks nothing.
#pragma once

#include <optional>
#include <string>

#include "platform/tipo_importe.h"
#include "session/contexto.h"

// A quantity as the operator reads it in a note's messages: a decimal comma
// and no trailing zeros ("2", "0,536").
[[nodiscard]] std::string CantidadLegible(double cantidad);

class ReglaNotaAplicada {
 public:
  struct Datos {
    std::string TC;            // the stored type (FNTC): "NC", "NCFP"...
    std::string TipoAplicado;  // the applied voucher's type as the header shows it (lblTC)
    std::string Sucursal, Numero, Letra;  // the applied-voucher boxes
    std::string Cuenta;                   // the note's account (CUENTA)
  };

  explicit ReglaNotaAplicada(const Contexto& ctx) : ctx_(ctx) {}

  // The applied type of a credit note whose key was typed in the boxes:
  // "FC" when the key names a stored, not annulled invoice of the note's own
  // account, "TK" when it names such a ticket; otherwise the type the header
  // shows, unchanged.
  [[nodiscard]] std::string TipoAplicado(const Datos& d) const;

  // The currency of the invoice a credit note names, whichever road named it
  // (the typed key, F3, the picker): a note gives back what the invoice
  // charged, in the invoice's currency at the invoice's rate. Nothing when
  // the boxes name no stored, not annulled invoice of the note's account,
  // or the invoice keeps no currency.
  struct Moneda {
    std::string Codigo;  // trimmed: "2"
    TipoImporte Cotizacion;
  };
  [[nodiscard]] std::optional<Moneda> MonedaDeLaFactura(const Datos& d) const;

 private:
  const Contexto& ctx_;
};
