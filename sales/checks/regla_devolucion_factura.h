// ReglaDevolucionFactura: what a credit note may take back of the invoice it
// names. A note whose applied-voucher boxes name its invoice (as
// ReglaNotaAplicada decides: a stored, not annulled invoice of the note's
// own account) credits each article at what that invoice charged for it and
// at most what it sold, less what its earlier credit notes took back. A note
// that names no invoice is not bound by it.
#pragma once

#include <optional>
#include <string>

#include "platform/tipo_importe.h"
#include "sales/checks/regla_nota_aplicada.h"
#include "session/contexto.h"

class ReglaDevolucionFactura {
 public:
  // The note: its applied-voucher data and its own key (left out of the
  // earlier notes, should it be stored already).
  struct Nota {
    ReglaNotaAplicada::Datos aplicada;
    std::string clavePropia;
  };
  // What the invoice sold of one article: the first line's price with and
  // without VAT (the sale's surcharge in it), discount, rate and exemption;
  // the quantity of all its lines and what its earlier notes took back.
  // `enFactura` false when the invoice holds no line of the article.
  struct Vendido {
    bool enFactura = false;
    std::string factura;  // the invoice's key
    TipoImporte precio, precioSinIva;
    double porcDto = 0, alicuota = 0;
    bool exento = false;
    double cantidad = 0, devuelto = 0;
  };

  explicit ReglaDevolucionFactura(const Contexto& ctx) : ctx_(ctx) {}

  // Nothing when the note names no invoice of its own.
  [[nodiscard]] std::optional<Vendido> VendidoDe(const Nota& nota,
                                                 const std::string& articulo) const;
  // The refusal of `enNota` of `articulo` on the note (all its lines of the
  // article) beyond what the invoice sold less what was taken back; empty
  // when it fits.
  [[nodiscard]] static std::string Exceso(const Vendido& v, const std::string& articulo,
                                          double enNota);
  // The refusal of an article the invoice does not hold.
  [[nodiscard]] static std::string NoVendido(const Vendido& v, const std::string& articulo);

 private:
  const Contexto& ctx_;
};
