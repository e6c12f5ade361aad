// Stock: the stock module of the system. It numbers the stock vouchers the
// stock writer generates, spreads a quantity over the lots of an article in
// stock, lists an article's recipe, converts quantities and amounts between
// the units of an article (S_TA_EQUIV), tells the stock of an article in a
// unit, and recomputes the measure quantities of an articles-grid line.
//
// Units. S_TA_EQUIV relates two units of an article: a row (article, X, Y, c)
// says that a quantity in X times c is the quantity in Y, and a quantity in Y
// divided by c is the quantity in X. The operator "*" or "/" returned by
// IdArticuloTieneEquivalencias is the operation that turns a quantity in the
// first unit asked about into the second.
//
// Errors. AsignarNumeroComprobante, ArticuloTieneLotes, IdArticuloTieneInsumos,
// IdArticuloTieneEquivalencias and ControlStock report through the data
// layer's error box under their own names (4 repeats the failing step, 5
// goes on, anything else leaves with what was found so far). The others
// throw ErrorEjecucion to the caller's error block: an article that does
// not exist, a division by a coefficient of 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tabla_celdas.h"
#include "platform/tipo_importe.h"

// One entry of a lot list or of a recipe: the lot or the input article, the
// unit of the input (blank in a lot list) and the quantity.
struct RegCodigoCantidad {
  std::string Codigo;
  std::string Unidad;
  double Cantidad = 0;
};

class Stock {
 public:
  // The identity (point of sale 4, number 8, letter 1) of a new stock
  // voucher of `TC`: the next number of its number range (stored numbers
  // skipped, the session's business unit), and when a stock row already
  // holds that identity the highest stored number of the type, point of
  // sale and letter plus one. `Sucursal` and `Letra` may come back as those
  // of the range chosen. Inside an open transaction the number is taken
  // there (the range advanced at once), so two terminals never share it.
  // "" when the operator left after an error.
  static std::string AsignarNumeroComprobante(std::string_view TC, std::string& Sucursal,
                                              std::string& Letra);
  // Spreads `Cantidad` over the lots of the article in stock in `Deposito`
  // (the deposit code, or its SQL literal), in lot order: each lot gives
  // what it holds until the quantity is covered. True when the article has
  // lots in stock there. The list (reset first) ends with an empty entry
  // when every lot was used, followed by an entry without lot for the part
  // no lot covered. The deposit "ELDELGRID" gives false without reading.
  static bool ArticuloTieneLotes(std::string IdArticulo, std::string_view Deposito,
                                 std::vector<RegCodigoCantidad>& Lotes, double Cantidad);
  // True when the article has a recipe (V_MA_INSUMOS). Unless `SoloPrueba`,
  // the list (reset first) holds its inputs in stored order followed by one
  // empty entry.
  static bool IdArticuloTieneInsumos(std::string IdArticulo,
                                     std::vector<RegCodigoCantidad>& Insumos, bool SoloPrueba);

  // The article's own unit, trimmed ("" when it has none). Throws when the
  // article does not exist.
  static std::string UnidadDelArticulo(std::string_view IdArticulo);
  // Whether units `Unidad1` and `Unidad2` of the article are related. An
  // empty `Unidad2` stands for the article's unit and comes back filled
  // with it; an article without unit sets `SinUnidad`. A row (article,
  // Unidad2, Unidad1) gives "/" and its coefficient, else a row (article,
  // Unidad1, Unidad2) gives "*". `Coeficiente` starts at 0; `Operador`
  // keeps what it held when nothing is found.
  static bool IdArticuloTieneEquivalencias(std::string_view IdArticulo, std::string_view Unidad1,
                                           std::string& Operador, std::string& Unidad2,
                                           double& Coeficiente, bool& SinUnidad);
  // `Cantidad` in `UnidadCantidad` (empty: the article's unit, filled in)
  // expressed in `UnidadDestino`, rounded to four decimals; the quantity
  // itself when both units are the same; 0 when they are not related.
  static double CantidadAUnidadBase(std::string_view IdArticulo, std::string& UnidadCantidad,
                                    double Cantidad, std::string_view UnidadDestino);
  // The reverse conversion, not rounded: `Cantidad` in `UnidadCantidad`
  // expressed in `UnidadDestino` (empty: the article's unit, filled in); the
  // quantity unchanged when the units are not related.
  static double CantidadEnUnidadEquivalente(std::string_view IdArticulo, std::string& UnidadDestino,
                                            double Cantidad, std::string_view UnidadCantidad);
  // An amount through a coefficient: "*" multiplies, "/" divides, any other
  // operator gives 0; a coefficient or amount of 0 leaves the amount.
  static TipoImporte AplicaCoeficienteImporte(TipoImporte Importe, std::string_view Operador,
                                              double Coeficiente);
  // The stock of the article in the unit and deposit (all deposits when the
  // deposit is blank), from the unit balances; with the setting
  // "USA_STK_STOCK_UDKG" on, from STK_STOCK_UDKG. 0 for a blank article.
  static double ControlStock(std::string_view Deposito, std::string_view IdArticulo,
                             std::string_view Unidad);
  // Recomputes the packages, cubic metres and kilograms of the grid's
  // current line (Row()) from its quantity and unit.
  static void ActualizaCantidadesEquivalentesFila(TablaCeldas& Grilla);
};
