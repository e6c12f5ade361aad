// ReglaNotaAplicada: the invoice a credit note names in its applied-voucher
// boxes, checked before the note is stored. The note names it by key; it is
// looked up as the save associates it (a typed key is an invoice, a ticket
// invoice or a ticket, in that order; a key the picker or a load brought
// keeps its own type), and an annulled voucher counts as missing. A note
// naming a voucher that is not there is stored only when the operator says
// so ("No" is the default answer): a real note may name an invoice of
// another file, so it is never refused outright. A note made from a delivery
// note, or with no applied voucher, asks nothing.
// A key typed in the boxes that names a stored, not annulled invoice of the
// note's own account is the note's invoice, as if the picker had chosen it:
// the note is applied to it, so the invoice does not stay open for goods
// that came back.
#pragma once

#include <string>
#include <vector>

#include "session/contexto.h"

class ReglaNotaAplicada {
 public:
  struct Datos {
    std::string TC;            // the stored type (FNTC): "NC", "NCFP"...
    std::string TipoAplicado;  // the applied voucher's type as the header shows it (lblTC)
    std::string Sucursal, Numero, Letra;  // the applied-voucher boxes
    std::string Cuenta;                   // the note's account (CUENTA)
  };

  ReglaNotaAplicada(const Contexto& ctx, const Servicios& srv) : ctx_(ctx), srv_(srv) {}

  // The types the applied voucher is looked up under, in order; none when
  // the voucher is not a credit note, names nothing, or comes from a
  // delivery note.
  static std::vector<std::string> TiposBuscados(const Datos& d);
  // Whether the voucher may be stored: the applied voucher is stored and not
  // annulled, nothing needs looking up, or the operator answered "Sí".
  [[nodiscard]] bool Continua(const Datos& d) const;
  // The applied type of a credit note whose key was typed in the boxes:
  // "FC" when the key names a stored, not annulled invoice of the note's own
  // account; otherwise the type the header shows, unchanged.
  [[nodiscard]] std::string TipoAplicado(const Datos& d) const;

 private:
  bool Existe(const std::vector<std::string>& tipos, const std::string& clave) const;

  const Contexto& ctx_;
  const Servicios& srv_;
};
