// The article on a line of the articles grid: its record into the line, the
// quantity a code carried, the netting of a negative quantity, the line's
// information labels and the copy of a repeated article's measures.
#include <cmath>
#include <optional>
#include <string>

#include "data/recordset.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/error_info.h"
#include "platform/forms/grilla.h"
#include "platform/pasos.h"
#include "platform/regional.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;

namespace {

// A column of the row as text, "" for Null. A missing column throws.
std::string Columna(Recordset& rs, const char* nombre) {
  return gUtil().NuloATexto(rs(nombre).Value());
}

// A yes/no column as the grid keeps it: "-1" yes, "0" no (also Null or empty).
std::string Bandera(Recordset& rs, const char* nombre) {
  // Null and empty text are caught before ComoBooleano, so the conversion only runs on a column
  // that holds something.
  const Variant v = rs(nombre).Value();
  if (v.IsNull() || v.IsEmpty() || gUtil().NuloATexto(v).empty()) return "0";
  return v.ComoBooleano() ? "-1" : "0";
}

// A quantity as a cell holds it (regional text; never "-0").
std::string TextoCantidad(double v) { return Regional::TextoDoble(v == 0 ? 0.0 : v); }

}  // namespace

// Every write goes to the grid's current row, so the caller must select the line first and have
// its deposit in place. The values come from the article record, except for the deposit and the
// comodato mark, and a second pass then converts cost and internal tax into the voucher's
// currency. A missing column or rate throws midway and leaves the cells already written.
void FrmMvTrakos::AsignaRSArtic(Recordset& LrcsTemp) {
  Grilla& g = Grid("MSFlexGrid2");
  auto pon = [&](int col, const std::string& v) { g.SetTextMatrix(g.Row(), col, v); };
  pon(ColArticulos::CantidadUD, "1");
  pon(ColArticulos::TipoCoeficiente, "*");
  pon(ColArticulos::Impuestos, Columna(LrcsTemp, "Impuestos"));
  pon(ColArticulos::Exento, Bandera(LrcsTemp, "Exento"));
  ExentoPorLey(g.Row(), Columna(LrcsTemp, "procedencia"), TextoCampo("CONDICIONIVA"));
  pon(ColArticulos::PideSerie, Bandera(LrcsTemp, "UsaSerie"));
  pon(ColArticulos::PideLote, Bandera(LrcsTemp, "UsaLote"));
  pon(ColArticulos::Perecedero, Bandera(LrcsTemp, "Perecedero"));
  pon(ColArticulos::UsaTalle, Bandera(LrcsTemp, "UsaTalle"));
  pon(ColArticulos::RubroArticulo, Recorta(Columna(LrcsTemp, "idRubro")));
  pon(ColArticulos::TipoArticulo, Recorta(Columna(LrcsTemp, "idTipo")));
  pon(ColArticulos::CuentaContable, Recorta(Columna(LrcsTemp, "CuentaContable")));
  pon(ColArticulos::CodigoBarra, Recorta(Columna(LrcsTemp, "codigobarra")));
  // Going through a number and back gives the cell regional text, whatever format the column's own
  // text has.
  pon(ColArticulos::PuntoMaximo,
      TextoCantidad(gUtil().TextoADoble(Columna(LrcsTemp, "PuntoMaximo"))));
  pon(ColArticulos::PuntoPedido,
      TextoCantidad(gUtil().TextoADoble(Columna(LrcsTemp, "PuntoPedido"))));
  // Takes the deposit the line has at this moment; a later change to IdDeposito does not reach
  // this cell.
  pon(ColArticulos::DepositoInicial, g.TextMatrix(g.Row(), ColArticulos::IdDeposito));
  pon(ColArticulos::IdFamilia, Recorta(Columna(LrcsTemp, "IdFamilia")));
  pon(ColArticulos::EnComodato, EsComodato ? "1" : "0");
  const std::string monedaArticulo = Columna(LrcsTemp, "Moneda");
  pon(ColArticulos::Moneda, monedaArticulo);
  // The default rate is 1. The cost step below reads this cell back, so an article that needs no
  // conversion keeps its cost.
  pon(ColArticulos::Cotizacion, "1");
  const std::string costo = Recorta(Columna(LrcsTemp, "Costo"));
  pon(ColArticulos::Costo, costo);
  pon(ColArticulos::Pesable, Bandera(LrcsTemp, "pesable"));

  // The cost of an article priced in another currency, on a voucher in the
  // local one, goes into the line converted at the voucher date's rate.
  const std::optional<double> numeroMoneda = Regional::LeeDoble(monedaArticulo);
  // A currency that does not read as a number counts as 0, not as 1. On a local voucher it is
  // therefore looked up like a foreign one, and the line fails if no rate comes back.
  if (numeroMoneda.value_or(0) != 1 && Recorta(MonedaCpte) == "1") {
    std::string moneda = monedaArticulo;
    std::string fecha = TextoCampo("Fecha");
    const std::optional<TipoImporte> cotizacion =
        ModGlobalConsultas::ObtieneCotizacionMoneda(moneda, fecha);
    if (!cotizacion)
      throw ErrorEjecucion(5, "No se pudo leer la cotización de la moneda " + Recorta(moneda),
                           "AsignaRSArtic");
    pon(ColArticulos::Cotizacion, cotizacion->Texto());
  }
  // Read from the cell so that both cases share one formula: a cost of 20 stays 20 at the default
  // rate of 1 and becomes 20.000 at a looked-up rate of 1.000.
  const TipoImporte cotizacion =
      gUtil().TextoAMoneda(g.TextMatrix(g.Row(), ColArticulos::Cotizacion));
  // Replaces the unconverted cost written above. The product uses the text kept in costo, not the
  // cell, so the rate is applied once.
  pon(ColArticulos::Costo, (cotizacion * gUtil().TextoADoble(costo)).Texto());
  // The internal tax is a fixed amount a unit in the article's currency: on
  // a voucher in another it goes into the line in the voucher's, as the
  // price does (150 pesos of tax are USD 0,1395 at 1.075,50, never USD 150).
  const std::string monedaVoucher = Recorta(MonedaCpte).empty() ? "1" : Recorta(MonedaCpte);
  std::string monedaImpuesto = Recorta(monedaArticulo);
  if (monedaImpuesto.empty() || monedaImpuesto == "0") monedaImpuesto = "1";
  const TipoImporte impuestos = gUtil().TextoAMoneda(Columna(LrcsTemp, "Impuestos"));
  // The tax cell already holds the column's own text, which stays when there is no tax, the
  // voucher is local or both currencies match. The test on CotizacionCpte also keeps the division
  // below from dividing by zero.
  if (!impuestos.EsCero() && monedaVoucher != "1" && monedaImpuesto != monedaVoucher &&
      CotizacionCpte > 0) {
    // Rate from the tax's currency to the local one, 1 when it is already local. The amount goes
    // to local money and then to the voucher's: a tax of 2 at 1.200 on a voucher at 1.000 gives 2
    // * 1.200 / 1.000 = 2,4.
    std::optional<TipoImporte> desde = TipoImporte(1);
    if (monedaImpuesto != "1") {
      std::string fecha = TextoCampo("Fecha");
      desde = ModGlobalConsultas::ObtieneCotizacionMoneda(monedaImpuesto, fecha);
    }
    if (desde && *desde > 0)
      pon(ColArticulos::Impuestos,
          (impuestos * *desde / CotizacionCpte.ToDouble()).Redondea(4).Texto());
  }
  // Runs last because it takes no arguments and the family and the other cells of the line must
  // already be in place.
  ValidaFamilia();
}

// Zero means the code carried no quantity, so the box and the cell keep what they had. Any other
// value, negative ones included, goes into both so that they agree.
void FrmMvTrakos::EspecialPDV(double CantidadEsp) {
  if (CantidadEsp == 0) return;
  Ctrl("TxtAux2").SetText(TextoCantidad(CantidadEsp));
  Grilla& g = Grid("MSFlexGrid2");
  g.SetTextMatrix(g.Row(), ColArticulos::Cantidad, TextoCantidad(CantidadEsp));
}

// Uses up a negative quantity against the positive lines of the same article, from the top down.
// With -5 in Fila and lines of 3 and 4, the first drops to 0 and leaves -2, the second drops to 2,
// and Fila ends at 0. No line is removed, even at zero.
void FrmMvTrakos::RestaNegativo(int Fila) {
  Grilla& g = Grid("MSFlexGrid2");
  const std::string codigo = Recorta(g.TextMatrix(Fila, ColArticulos::IdArticulo));
  double resto = gUtil().TextoADoble(g.TextMatrix(Fila, ColArticulos::Cantidad));
  // Netting would leave the other line's lots naming more than it keeps.
  if (resto >= 0 || LineaPorElementos(Fila)) return;
  for (int i = 1; i < g.Rows(); ++i) {
    if (i == Fila || !IgualesSinCaso(Recorta(g.TextMatrix(i, ColArticulos::IdArticulo)), codigo))
      continue;
    const double tiene = gUtil().TextoADoble(g.TextMatrix(i, ColArticulos::Cantidad));
    // A line without a positive quantity has nothing to give, and once resto reaches 0 the
    // remaining lines must stay untouched.
    if (tiene <= 0 || resto == 0) continue;
    const double queda = std::max(tiene + resto, 0.0);
    const double cedido = gUtil().TextoAMoneda(g.TextMatrix(i, ColArticulos::Cantidad)).ToDouble();
    // resto never turns positive: a line that has more than needed ends it at 0. An exact match, 5
    // against -5, yields a negative zero, which TextoCantidad writes as plain 0.
    resto = cedido > std::fabs(resto) ? 0 : -(std::fabs(resto) - cedido);
    g.SetTextMatrix(i, ColArticulos::Cantidad, TextoCantidad(queda));
  }
  // What no other line could cover stays negative here: -5 against a single line of 3 leaves -2.
  g.SetTextMatrix(Fila, ColArticulos::Cantidad, TextoCantidad(resto));
}

// The steps share only the grid and the row number, so none needs the result of an earlier one.
// The last step does more than display: it also updates the line's stock quantity.
void FrmMvTrakos::MuestraMarca() {
  Pasos p = Pasos::SaltandoFallos("MuestraMarca");
  Grilla& g = Grid("MSFlexGrid2");
  const int fila = g.Row();
  p([&] {
    // A line with no description yet shows that of the line above. Row 1 has no article line above
    // it, hence the test for row 2 onwards.
    const bool tomaAnterior =
        fila >= 2 && Recorta(g.TextMatrix(fila, ColArticulos::Descripcion)).empty();
    Control& detalle = Ctrl("lblDetalle");
    detalle.SetCaption(
        Recorta(g.TextMatrix(tomaAnterior ? fila - 1 : fila, ColArticulos::Descripcion)));
    detalle.Refresh();
  });
  p([&] {
    Ctrl("lblStockInfo", 0).SetCaption(Recorta(g.TextMatrix(fila, ColArticulos::CodigoBarra)));
  });
  p([&] {
    Ctrl("lblStockInfo", 1).SetCaption(Recorta(g.TextMatrix(fila, ColArticulos::DescripcionTipo)));
  });
  p([&] {
    Ctrl("lblStockInfo", 2).SetCaption(Recorta(g.TextMatrix(fila, ColArticulos::Presentacion)));
  });
  p([&] {
    const std::string base = Recorta(g.TextMatrix(fila, ColArticulos::UnidadBaseArticulo));
    const std::string unidad = Recorta(g.TextMatrix(fila, ColArticulos::IdUnidad));
    Control& equivalencia = Ctrl("lblStockInfo", 3);
    // With no base unit, or the same one, there is nothing to convert: the label shows the plain
    // unit and CantidadStock is left alone. The return leaves this step only.
    if (base.empty() || IgualesSinCaso(base, unidad)) {
      equivalencia.SetCaption(unidad);
      return;
    }
    // Stops a zero coefficient from reaching the division below. The label and the stock quantity
    // then keep their earlier values.
    if (gUtil().TextoAMoneda(g.TextMatrix(fila, ColArticulos::CantidadUD)) <= 0) return;
    const double cantidad = gUtil().TextoADoble(g.TextMatrix(fila, ColArticulos::Cantidad));
    const double coeficiente = gUtil().TextoADoble(g.TextMatrix(fila, ColArticulos::CantidadUD));
    const bool multiplica = g.TextMatrix(fila, ColArticulos::TipoCoeficiente) == "*";
    // With "*", 3 boxes at a coefficient of 12 are 36 base units; with any other type the quantity
    // is divided, so 36 at 12 gives 3.
    g.SetTextMatrix(fila, ColArticulos::CantidadStock,
                    TextoCantidad(multiplica ? cantidad * coeficiente : cantidad / coeficiente));
    equivalencia.SetCaption(
        "Equiv. " + gUtil().TextoAMoneda(g.TextMatrix(fila, ColArticulos::CantidadStock)).Texto() +
        " " + base);
  });
}

// The first other line with the same code, ignoring case, is the source, and the search stops
// there. If there is none, Fila keeps its own values.
void FrmMvTrakos::CopiaDatosLineaIgual(std::string_view IdArticulo, int Fila) {
  Grilla& g = Grid("MSFlexGrid2");
  const std::string codigo = Recorta(IdArticulo);
  for (int i = 1; i < g.Rows(); ++i) {
    if (i == Fila || !IgualesSinCaso(Recorta(g.TextMatrix(i, ColArticulos::IdArticulo)), codigo))
      continue;
    // Unit, coefficient and price cells are copied as text, overwriting those of Fila; its
    // quantity is not touched.
    for (int col : {ColArticulos::CantidadUD, ColArticulos::IdUnidad, ColArticulos::Importe,
                    ColArticulos::UD_PR, ColArticulos::IMPORTE_UD})
      g.SetTextMatrix(Fila, col, g.TextMatrix(i, col));
    return;
  }
}
