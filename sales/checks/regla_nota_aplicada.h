// ReglaNotaAplicada: the invoice a credit note names in its applied-voucher
// boxes. A key typed in the boxes that names a stored, not annulled invoice
// of the note's own account is the note's invoice, as if the picker had
// chosen it: the note is applied to it, so the invoice does not stay open for
// goods that came back. A key that names no such invoice is stored as typed
// and asks nothing.
#pragma once

#include <string>

#include "session/contexto.h"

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
  // account; otherwise the type the header shows, unchanged.
  [[nodiscard]] std::string TipoAplicado(const Datos& d) const;

 private:
  const Contexto& ctx_;
};
