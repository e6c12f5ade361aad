// ReglaDevolucionFactura: what a credit note may take back of the invoice it
// names. A note whose applied-voucher boxes name its invoice (as
// ReglaNotaAplicada decides: a stored, not annulled invoice of the note's
// own account) credits each article at what that invoice charged for it and
// at most what it sold, less what its earlier credit notes took back. A
// ticket the boxes name (a stored, not annulled ticket of the note's own
// account) binds its notes the same way. A note that names neither is not
// bound by it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/tipo_importe.h"
#include "sales/checks/regla_nota_aplicada.h"
#include "session/contexto.h"
#include "voucher/comprobante.h"

class ReglaDevolucionFactura {
 public:
  // The note: its applied-voucher data and its own key (left out of the
  // earlier notes, should it be stored already).
  struct Nota {
    ReglaNotaAplicada::Datos aplicada;
    std::string clavePropia;
  };
  // One invoice line of the article: what it charged for each unit (the
  // price with and without VAT, the sale's surcharge in it and the internal
  // taxes out of it; the discount, rate, exemption and internal taxes per
  // unit), what it sold and what the earlier notes took back of it (their
  // quantities of the article shared over its lines in the invoice's order).
  struct LineaVendida {
    TipoImporte precio, precioSinIva, impuestos;
    double porcDto = 0, alicuota = 0;
    bool exento = false;
    double cantidad = 0, devuelto = 0;
  };
  // A piece of a note line: `cantidad` units credited at invoice line `linea`.
  struct Tramo {
    size_t linea = 0;
    double cantidad = 0;
  };
  // What the invoice sold of one article: its lines in order, the quantity of
  // all of them and what its earlier notes took back; the first line's
  // charges besides. `enFactura` false when the invoice holds no line of the
  // article.
  struct Vendido {
    bool enFactura = false;
    std::string factura;  // the invoice's key
    TipoImporte precio, precioSinIva;
    double porcDto = 0, alicuota = 0;
    bool exento = false;
    double cantidad = 0, devuelto = 0;
    std::vector<LineaVendida> lineas;
    // The invoice lines that `cantidad` units of the note fall on when the
    // note's other lines of the article take `antes` units: each line gives
    // what is left of it after the earlier notes and those units, in order
    // (what passes the last line stays on it; the quantity check refuses it).
    [[nodiscard]] std::vector<Tramo> Tramos(double antes, double cantidad) const;
  };
  // The general discounts of the invoice (general, on services, on articles,
  // on other concepts) as percents: an amount discount stored without its
  // percent is taken as its percent of the net it was taken off.
  struct Descuentos {
    double porcentaje[4] = {0, 0, 0, 0};
  };

  // What a note gives back of the invoice's card instalment surcharge (its
  // "Recargo" other-concept lines), with and without VAT.
  struct Recargo {
    TipoImporte importe, sinIva;
  };
  // A note line: an article and its quantity.
  struct LineaNota {
    std::string articulo;
    double cantidad = 0;
  };

  explicit ReglaDevolucionFactura(const Contexto& ctx) : ctx_(ctx) {}

  // Nothing when the note names no invoice of its own.
  [[nodiscard]] std::optional<Vendido> VendidoDe(const Nota& nota,
                                                 const std::string& articulo) const;
  // The invoice's general discounts; nothing when the note names no invoice
  // of its own.
  [[nodiscard]] std::optional<Descuentos> DescuentosDe(const Nota& nota) const;
  // The invoice's card surcharge given back by a note of `lineas`: in
  // proportion to the goods returned (each unit at what the invoice line it
  // falls on charged for it, the article's lines taken in their order past
  // what the earlier notes took back); the note that, with the earlier ones,
  // returns all the goods takes what they left of it. Nothing when the note
  // names no invoice of its own or the invoice has no surcharge.
  [[nodiscard]] std::optional<Recargo> RecargoDe(const Nota& nota,
                                                 const std::vector<LineaNota>& lineas) const;
  // What is left to credit of the invoice after its earlier notes: its
  // total, its VAT per rate (the invoice's rates) and its perceptions.
  struct Resto {
    TipoImporte total;
    TotalIva iva[3];
    TipoImporte percepcionIva, percepcionIb;
    int anteriores = 0;  // the earlier notes, each of which rounded its own
  };
  // What is left of the invoice, when a note of `lineas` returns, with the
  // earlier notes, all the goods it sold; nothing when the note names no
  // invoice of its own or leaves goods of it unreturned.
  [[nodiscard]] std::optional<Resto> RestoDe(const Nota& nota,
                                             const std::vector<LineaNota>& lineas) const;
  // How the invoice charged the perceptions of its buyer's codes: which it
  // charged (the code's minimum is the invoice's test: a note credits the
  // perception its invoice charged on its goods whatever the note's own
  // size, and none its invoice did not charge), and whether its goods were
  // of several VAT rates, which decides, under final prices, whether the
  // perceptions were inside the price or on top of it: a note's goods take
  // them as their invoice did, whatever rates the note itself holds.
  struct Percepciones {
    bool iva = false, ib = false;
    bool variasTasas = false;
  };
  // Nothing when the note names no invoice of its own.
  [[nodiscard]] std::optional<Percepciones> PercepcionesDe(const Nota& nota) const;
  // The refusal of `enNota` of `articulo` on the note (all its lines of the
  // article) beyond what the invoice sold less what was taken back; empty
  // when it fits.
  [[nodiscard]] static std::string Exceso(const Vendido& v, const std::string& articulo,
                                          double enNota);
  // The refusal of an article the invoice does not hold.
  [[nodiscard]] static std::string NoVendido(const Vendido& v, const std::string& articulo);

 private:
  [[nodiscard]] std::optional<Comprobante> FacturaDe(const Nota& nota, bool conLineas) const;

  const Contexto& ctx_;
};
