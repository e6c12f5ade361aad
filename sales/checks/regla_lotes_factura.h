// ReglaLotesFactura: the lots and series a credit note that names its
// invoice may take back of an article. Goods come back into the lots the
// invoice took them from: each lot (or series) the invoice sold of the
// article, in the invoice's order, less what its earlier credit notes (not
// annulled) returned to it. A note that names no invoice is not bound by it.
// The storage positions the invoice took the goods from are known the same
// way, from its stock rows, and proposed to the goods the note takes back.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sales/checks/regla_devolucion_factura.h"
#include "session/contexto.h"
#include "voucher/comprobante.h"

class ReglaLotesFactura {
 public:
  // One lot or series and what is still free to take back of it.
  struct Lote {
    std::string nombre;
    double libre = 0;
  };
  struct Lotes {
    std::string factura;  // the invoice's key
    std::vector<Lote> lotes;
  };
  // Lots or series named by a line, each with its quantity.
  using Nombrados = std::vector<std::pair<std::string, double>>;

  explicit ReglaLotesFactura(const Contexto& ctx) : ctx_(ctx) {}

  // Nothing when the note names no invoice of its own, or the invoice sold
  // the article under no lot or series.
  [[nodiscard]] std::optional<Lotes> DeLaFactura(const ReglaDevolucionFactura::Nota& nota,
                                                 const std::string& articulo) const;
  // The storage positions of deposit `deposito` the invoice took the
  // article from, as its stock rows keep them, in the invoice's order, each
  // less what its earlier credit notes (not annulled) put back on it.
  // Nothing when the note names no invoice of its own, or the invoice's
  // rows of the article name no position.
  [[nodiscard]] std::optional<Lotes> PosicionesDeLaFactura(const ReglaDevolucionFactura::Nota& nota,
                                                           const std::string& articulo,
                                                           const std::string& deposito) const;
  // The positions of a position list ("|A-01-01*2|B-02-01*1|"), each with
  // its quantity.
  [[nodiscard]] static Nombrados DeLaListaDePosiciones(const std::string& posiciones);
  // `cantidad` over the positions in their order, each up to what is still
  // free of it, as a position list; empty when none is free.
  [[nodiscard]] static std::string PropuestaDePosiciones(const Lotes& l, double cantidad);
  // The lots or series of a line's lists: a lot list paired with its
  // quantities, or one unit per element when it has none (lots typed for
  // goods coming in); a series list alone counts one per unit.
  [[nodiscard]] static Nombrados DeLaLinea(const std::string& lotes, const std::string& cantidades);
  // One element per unit of `cantidad`, the invoice's lots in its order,
  // each up to what is still free of it: "|L-100|L-100|L-200|".
  [[nodiscard]] static std::string Propuesta(const Lotes& l, double cantidad);
  // The refusal of what the note names (all its lines of the article), one
  // lot or series at a time, naming it; empty when every one fits.
  [[nodiscard]] static std::string Rechazo(const Lotes& l, const std::string& articulo,
                                           const Nombrados& enNota);

 private:
  // The invoice the note names, not annulled; nothing when it names none.
  [[nodiscard]] std::optional<Comprobante> Factura(const ReglaDevolucionFactura::Nota& nota,
                                                   unsigned partes) const;
  // The invoice's earlier credit notes, not annulled, but the note itself.
  [[nodiscard]] std::vector<Comprobante> NotasAnteriores(const ReglaDevolucionFactura::Nota& nota,
                                                         const std::string& factura) const;

  const Contexto& ctx_;
};
