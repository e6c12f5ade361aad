// Price checks of an article line: a price typed under the list price
// against the maximum discount, the article in the header's price list, the
// exemption by law and the mark of a line over the available stock.
#include <string>

#include "data/db_dll.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "sales/frmmvtrakos_p.h"
#include "session/globales.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

using namespace frmmvtrakos_p;

namespace {

// A number as the system's number-to-text writes it: a blank in place of
// the sign of a number that is not negative, "." as the decimal point.
std::string ConSigno(TipoImporte v) {
  std::string t = v.Texto();
  for (char& c : t) {
    if (c == ',') c = '.';
  }
  return v < 0 ? t : " " + t;
}

}  // namespace

void FrmMvTrakos::AnalizaPrecioForzado(std::string& Mensaje) {
  Mensaje.clear();
  if (SinTopeDescuento) return;
  const std::string tc = FNTC();
  const bool proforma = IgualesSinCaso(tc, "FP");
  if (!proforma && !IgualesSinCaso(tc, "FC") && !IgualesSinCaso(tc, "TK") &&
      !IgualesSinCaso(tc, "TKFC"))
    return;
  const TipoImporte maximo = proforma ? gMaxDtoProforma : gMaxDto;
  if (maximo == 0) {
    SinTopeDescuento = true;
    return;
  }
  const Grilla& g = Grid("MSFlexGrid2");
  const int fila = g.Row();
  const TipoImporte lista = gUtil().TextoAMoneda(g.TextMatrix(fila, ColArticulos::PrecioOld));
  TipoImporte ingresado = gUtil().TextoAMoneda(g.TextMatrix(fila, ColArticulos::Importe_S_IVA));
  // A line sold in another unit than the article's: its price brought to
  // the article's unit, where the list price is.
  const double coeficiente = gUtil().TextoADoble(g.TextMatrix(fila, ColArticulos::CantidadUD));
  if (!IgualesSinCaso(g.TextMatrix(fila, ColArticulos::UnidadBaseArticulo),
                      Recorta(g.TextMatrix(fila, ColArticulos::IdUnidad))) &&
      coeficiente > 0) {
    if (Recorta(g.TextMatrix(fila, ColArticulos::TipoCoeficiente)) == "*") {
      ingresado = ingresado / coeficiente;
    } else {
      ingresado = ingresado * coeficiente;
    }
  }
  // No discount to measure: the price is not under the list's, or the list
  // gives no price to measure it against.
  if (lista <= ingresado || lista <= 0) return;
  TipoImporte descuento =
      TipoImporte::FromDouble((lista - ingresado).ToDouble() * 100.0 / lista.ToDouble());
  if (Revalidando) {
    // The whole voucher: the line's discount and the voucher's together.
    const clsTotales& t = Totales();
    for (double d : {t.mDescuento, t.MPorcMDescuento1, t.MPorcMDescuento2, t.MPorcMDescuento3,
                     t.MPorcMDescuento4, t.MPorcMDescuento5})
      descuento += TipoImporte::FromDouble(d);
  }
  if (descuento <= maximo) return;
  Mensaje = "No se puede ingresar un descuento mayor al " + ConSigno(maximo) + " %\r\n" +
            "Precio de Lista: " + lista.Texto() + " precio ingresado: " + ingresado.Texto() +
            " dto calculado: " + descuento.Texto();
}

bool FrmMvTrakos::ValidaArticuloEnLista(std::string_view IdArticulo, bool& lHayError,
                                        std::string& Mensaje) {
  const std::string tc = FNTC();
  if (PuedeModificarLista && !IgualesSinCaso(tc, "FC") && !IgualesSinCaso(tc, "NC") &&
      !IgualesSinCaso(tc, "ND"))
    return true;
  const std::string lista = Recorta(TextoCampo("IDLISTA"));
  if (lista.empty()) return true;
  // Always a sales list ("V"), also for an invoice on behalf of a supplier.
  const std::string condicion =
      "IDARTICULO=" + DB_Dll::SQLValue(gUtil().CompletaCodigo(IdArticulo, 25)) +
      " AND IDLISTA=" + DB_Dll::SQLValue(gUtil().CompletaCodigo(TextoCampo("IDLISTA"), 4)) +
      " AND TIPOLISTA='V'";
  if (gDB().ExisteEnTabla("V_MA_PRECIOS", "", "", nullptr, DB_Dll::kTexto, condicion, true))
    return true;
  Ctrl("txtEdit2").SetText("");
  Mensaje = "El Artículo informado no existe en la lista de precios especificada";
  lHayError = true;
  return false;
}

void FrmMvTrakos::ExentoPorLey(int Linea, std::string_view leyenda, std::string_view CondicionIva) {
  if (IgualesSinCaso(Recorta(CondicionIva), "3") && IgualesSinCaso(Recorta(leyenda), "EXENTO LEY"))
    Grid("MSFlexGrid2").SetTextMatrix(Linea, ColArticulos::Exento, "1");
}

void FrmMvTrakos::MarcaLineaSinStock(std::string_view Cantidad, double StockDisponible) {
  const double cantidad = gUtil().TextoADoble(Cantidad);
  if (cantidad > 0 && gPideClaveStockNeg && cantidad > StockDisponible) {
    Grilla& g = Grid("MSFlexGrid2");
    g.SetTextMatrix(g.Row(), ColArticulos::CodError, "00");
  }
}
