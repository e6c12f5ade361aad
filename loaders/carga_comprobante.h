// CargaComprobante: a stored voucher brought onto the sales screen. It reads
// the voucher through the one reader of stored vouchers (LectorComprobantes)
// and writes its lines into the screen's three detail grids, services
// (MSFlexGrid1), articles (MSFlexGrid2) and other concepts (MSFlexGrid3),
// by the named columns of voucher/columnas_grilla.h; the header it hands
// back to the caller, which fills the header boxes itself.
//
// One operation serves to show or modify a stored voucher again (the voucher
// itself is reloaded), and to start a new voucher from a pending one (a
// quotation, work order, delivery note or order): then each article line
// carries the quantity still pending (what was delivered, prepared or applied
// is not brought again), its price by the customer's letter and, on request,
// its amounts converted with the voucher's exchange rate.
//
// The order of the work (carga_comprobante.cpp):
//   1. settings, the printed-line limit of the destination type and letter;
//   2. the repair of an order stored under point of sale 9999 (missing
//      internal taxes, a final price stored without VAT), in one transaction;
//   3. the header and the three kinds of lines, read through the reader;
//   4. services, then articles (one row per line, each line through the
//      steps of carga_comprobante_linea.cpp, in their fixed order), then
//      other concepts; each grid whose voucher has lines ends with one empty
//      row for the next entry.
//
// Loading is all or nothing for the screen: bad input (the voucher is not
// there or is of another type, a Null quantity, a Null amount or a currency
// rate of 0 when the amounts are converted, more lines than the printed form
// allows) is told to the operator in a clear message and the grids are put
// back as they were before the load. Without a conversion a line's Null
// price loads empty and its Null VAT rate leaves the article's own. A failing statement goes to the
// data layer's error box under "AsignarDatosPresupuesto": retry loads again from the start, any
// other answer leaves the grids as they were.
//
// The program's variants (delivery-only, delivery-on-voucher,
// order-to-proforma) change a few steps; the sales program is none of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "session/contexto.h"
#include "voucher/comprobante.h"

class Grilla;

enum class VariantePrograma { Ventas, SoloEntrega, EntregaEnComprobante, PedidoAProforma };

// What a caller asks for. Texts are as the caller has them; the loader trims
// and quotes them.
struct ArgumentosCarga {
  std::string TC;           // type of the stored voucher ("FC", "RM", "NP" ...)
  std::string SucNroLetra;  // its key: point of sale 4, number 8, letter 1
  std::string IdComplemento = "0";
  bool Compras = false;   // the purchases tables ("C_"), selected by supplier
  std::string Proveedor;  // the supplier's account, with Compras
  // In: -98 loads the return of goods lent on loan (every line negative).
  // Out: the delivery round of the stored header (sales types).
  int16_t IdRepartoRM = 0;
  bool ConvertirMoneda = false;  // amounts times the stored rate
  std::string WhrTareas;         // extra SQL condition of the task lines (quoted by the caller)
  // Type of the voucher being made ("" none). An invoice or ticket loaded
  // into a credit note ("NC", "NCFP") brings each article line with what is
  // still to credit: its quantity less what the notes made from it before
  // (not annulled) returned; one they credited whole is refused.
  std::string CpteDestino;
  std::string LetraDestino;     // its letter; "A" comes back for an invoice without one
  bool esModificacion = false;  // the stored voucher is loaded to be modified
  // The voucher itself is reloaded (shown or modified), not a new one made
  // from it: every line comes back, whatever business unit its article has.
  bool MismoComprobante = false;
  // A copy of a pending voucher into the one being made (CopiaOrigen): each
  // line takes the stored VAT rate whatever it is, and the task lines only
  // their own columns.
  bool CopiaDeOrigen = false;
};

struct GrillasCarga {
  Grilla& Servicios;
  Grilla& Articulos;
  Grilla& OtrosConceptos;
};

class CargaComprobante {
 public:
  CargaComprobante(const Contexto& contexto, const Servicios& servicios,
                   VariantePrograma variante = VariantePrograma::Ventas);

  // Loads the stored voucher of `a` into the grids, which the caller has
  // laid out (InicializaGrids). Returns the stored header (lines included)
  // when it was loaded; nothing when it was not (the operator was told, the
  // grids are as they were). `a.IdRepartoRM` and `a.LetraDestino` come back
  // as described above.
  std::optional<Comprobante> AsignarDatosComprobante(ArgumentosCarga& a, GrillasCarga g);

  // An order too long for one printed invoice, being invoiced in parts: its
  // account and key (both empty otherwise).
  std::string NPP_Cliente, NPP_IDCpte;

 private:
  friend class CargaEnCurso;
  const Contexto& ctx_;
  const Servicios& srv_;
  VariantePrograma variante_;
  double alicIvaGeneral_ = 0;  // setting "PIVA"
};
