// GrillasVenta: the procedures of the sales form that bring its detail grids
// up to date: re-pricing and re-totalling the three grids after a header
// change, the unit conversion of an articles line and the refresh of its
// derived prices, the line quantity from timber measures, and the grouping of
// a line's lots for the save.
//
// It works on the sales form's model by control name: the grids
// "MSFlexGrid1" (services), "MSFlexGrid2" (articles), "MSFlexGrid3" (other
// concepts), the cell editors "txtEdit2" and "TxtEdit", the header boxes of
// the control array "txtfields" (found by their bound field), the check boxes
// "ChkServiciosExentos", "ChkInsumosExentos", "ChkOtrosExentos", the status
// bar "StatB" and the label "LblTotal". All arithmetic is done by the form's
// clsTotales; what else the form knows (its settings, its flags, its field
// validation, the voucher letter) comes in through the public members below.
//
// Procedures that work on "the current line" use the articles grid's Row.
// Failures are not handled here: they reach the caller's error block (the
// field validation or the save), with the cells written so far kept.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/tipo_importe.h"

class Control;
class Formulario;
class Grilla;
class TablaCeldas;
class clsTotales;

class GrillasVenta {
 public:
  // `totales` gives the form's totals object, creating it on first use.
  GrillasVenta(Formulario& form, std::function<clsTotales&()> totales);

  // ---- What the sales form knows, set by it.
  std::string CondIvaEmpresa;    // the company's VAT condition (setting "CONDIVA")
  double AlicIvaGeneral = 0;     // the form's general VAT rate ("PIVA"; 0 for conditions 5, 7)
  std::string TipoLista = "V";   // "C" for an invoice on behalf of a third party
  std::string MonedaCpte = "1";  // the voucher's currency
  std::string TipoComprobante;   // the voucher's stored type ("FC", "NC"...)
  bool CampoConError = false;    // the form's error flag
  bool Silencioso = false;       // the form's quiet flag
  // Timber trade (session values from "MADERERA" and the "MAD_*" settings;
  // CargaDeSesion takes them from the session globals).
  bool Maderera = false;
  std::string MadTiras, MadHojas, MadP2, MadML, MadM2;
  TipoImporte MadML_P2, MadM2_P2, MadML_M2;
  void CargaDeSesion();

  // The form's field validation of a cell editor (clears and sets CampoConError).
  std::function<void(Control& editor)> CampoValida;
  // The voucher letter of a company and a customer VAT condition. Default:
  // the numbering module's, ast::ObtieneLetraComprobante.
  std::function<std::string(const std::string& condEmpresa, const std::string& condCliente)>
      ObtieneLetraComprobante;
  // The unit equivalence of an article: `base` (the article's base unit when
  // empty, written back) and `unidad`; answers whether a row exists and gives
  // its operator ("/" stored from base to unit, "*" the other way) and
  // coefficient. Default: the table S_TA_EQUIV through the totals' reader.
  std::function<bool(const std::string& articulo, const std::string& unidad, std::string& base,
                     std::string& operador, double& coeficiente)>
      IdArticuloTieneEquivalencias;

  // ---- Grid totalling after a header change.
  // Walks the articles grid: with `Calcular` re-prices every line from its
  // price list and class, re-validates every line's article, and shows the
  // voucher total. Stops at a line whose validation fails.
  void TotalizarDetalleArticulos(bool Calcular, int16_t& ClasePrecio, const std::string& IdLista);
  // Re-validates every services line and shows the voucher total.
  void TotalizarDetalleTareas();
  // Recomputes every other-concepts amount with VAT and shows the voucher total.
  void TotalizarDetalleOtrosConceptos(const std::string& CondivaEmpresa,
                                      const std::string& CondivaCliente);

  // ---- The current articles line.
  // Quantity from thickness, width and length in timber installations.
  void CalculaCantidadMedidas(bool UsaLargoAnterior);
  // Converts the line's price into its unit (equivalences or timber measures)
  // and refreshes its prices and the voucher total.
  void RecalculaUnidadesLinea(bool UsaLargoAnterior);
  void RefrescaImportesLinea();
  void RefrescaImportesUnidadBase();

  // One entry per distinct lot of line `Linea`, with the summed quantities,
  // as "|" lists (both empty for a line whose article uses no lots).
  void AgrupaLotesLinea(const TablaCeldas& Grilla, std::string& Lotes, std::string& Cantidades,
                        int Linea);

  // Shows a voucher total: in the last panel of the status bar `StatB`
  // (the panels keyed "M3", "BL" and "KG" get the volume, packages and
  // weight the last totalling summed) and in the label `LblBlack` with two
  // decimals and thousands, its point size lowered so that the whole figure
  // fits (never above kTamanoTotal). Either may be absent.
  static void MuestraImporte(const clsTotales& totales, const std::string& Importe, Control* StatB,
                             Control* LblBlack);
  // The point size of the total label when its figure fits.
  static constexpr double kTamanoTotal = 14;

  // Applies an equivalence coefficient to an amount: "*" multiplies, "/"
  // divides (rounded to four decimals); a coefficient or amount of 0 leaves it.
  static TipoImporte AplicaCoeficienteImporte(TipoImporte importe, const std::string& operador,
                                              double coeficiente);

 private:
  Grilla& Articulos() const;
  std::string Cabecera(const std::string& campo) const;
  int Marca(const std::string& check) const;
  std::string Letra();
  void MuestraTotal();
  // Converts the current line's price and cost from unit `desde` to `hasta`;
  // false (and the failure shown) when no equivalence exists.
  bool ConvierteUnidad(const std::string& articulo, const std::string& desde,
                       const std::string& hasta);
  bool EquivalenciaPorDefecto(const std::string& articulo, const std::string& unidad,
                              std::string& base, std::string& operador, double& coeficiente);

  Formulario& form_;
  std::function<clsTotales&()> totales_;
  // While the articles walk runs, the voucher total of each line's refresh
  // is left for the walk's closing total, which replaces it anyway.
  bool difiere_total_ = false;
  // Controls found by name or bound field, kept: the form's controls live as
  // long as the form.
  mutable std::map<std::string, Control*> controles_;
  Control& Busca(const std::string& clave, const std::function<Control&()>& halla) const;
};
