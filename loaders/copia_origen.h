// The copy of one stored origin voucher (a delivery note, an order, a
// quotation, a work order) into the sales screen's three detail grids,
// appended after what the grids already hold, so that several origins can be
// gathered into one voucher: AsignarDatosPresupuesto. The lines come through
// the one loader of stored vouchers (loaders/carga_comprobante.h), with the
// quantity still to apply; with AgrupaArticulos a copied article line of the
// same article and unit as an earlier line of the grid is merged into it.
//
// A copy is whole or absent: a refused or failing copy leaves the grids as
// they were (the loader tells the operator why).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/tipo_importe.h"
#include "session/contexto.h"
#include "voucher/comprobante.h"

class FrmMvTrakos;
class Grilla;

struct OrigenCopia {
  std::string TC;             // type of the origin ("RM", "NP", "PR", "OT")
  std::string IdComprobante;  // its key: point of sale 4, number 8, letter 1
  std::string IdComplemento = "0";
  bool AgrupaArticulos = false;  // merge equal article lines
  bool Compras = false;          // the purchases tables, by supplier
  std::string Proveedor;
  // In: -98 copies the article quantities negated. Out: the origin's
  // delivery round.
  int16_t IdRepartoRM = 0;
  bool ConvertirMoneda = false;           // amounts times the origin's exchange rate
  std::string CpteDestino, LetraDestino;  // the voucher being made
};

struct CopiaHecha {
  Comprobante Cabecera;
  // What the copied lines amount to, with taxes: the part of the origin the
  // new voucher takes over (a delivery note partly invoiced before is
  // applied with this, not with its whole amount).
  TipoImporte ImporteCopiado;
};

class CopiaOrigen {
 public:
  CopiaOrigen(const Contexto& contexto, const Servicios& servicios);

  [[nodiscard]] std::optional<CopiaHecha> AsignarDatosPresupuesto(FrmMvTrakos& f, OrigenCopia& o);

 private:
  const Contexto& ctx_;
  const Servicios& srv_;
};

// Totals again each article line of the screen from row `desde` on for the
// quantity it carries (what is still to apply, not what the origin stored),
// as the line totaliser does for the screen's letter; returns what they come
// to with taxes.
[[nodiscard]] TipoImporte TotalizaLineasCopiadas(FrmMvTrakos& f, int desde);

// Merges article row `fila` into the first earlier row (from row 1) of the
// same article code and unit (no case, no surrounding blanks): quantities,
// stock quantities and quantities still to apply summed, the unit
// coefficient and both unit prices averaged by quantity, lots and series
// joined; then removes row `fila` and totals the merged row again. Returns
// the row merged into, or -1 when no earlier row is equal (nothing changes).
// Quantities that add up to 0 are not merged.
int FusionaLineaIgual(FrmMvTrakos& f, Grilla& articulos, int fila);

// The quantity of article `IdArticulo` that the stored voucher `TC` +
// `SucNroLetra` still has to deliver: its quantity on the voucher's lines
// less what all its stock rows moved, never below 0.
double CantRepartoPend(const std::string& TC, const std::string& SucNroLetra,
                       const std::string& IdArticulo);
