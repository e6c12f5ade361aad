/*
 * Copies one stored voucher into the sales screen's grids and works out how much of it was taken
 * over. AsignarDatosPresupuesto notes where new rows will start, has CargaComprobante fill the
 * grids, totals the new article lines and only then folds equal ones together. That order matters,
 * because folding removes rows and may add a copied quantity to a line that was there before the
 * copy. Both totalling and folding end in the screen's line totaliser, so the shown amounts follow
 * the quantities now in the grid.
 */
#include "loaders/copia_origen.h"

#include <cmath>

#include "data/texto_sql.h"
#include "loaders/carga_comprobante.h"
#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "session/mod_global.h"
#include "stock/cls_cmn_cptes.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace A = ColArticulos;

namespace {

TipoImporte M(const std::string& t) { return gUtil().TextoAMoneda(t); }
std::string Dinero(double v) {
  return ModGlobal::FmtMoneda(gUtil().NuloATexto(Variant(v)), Variant(-1), false);
}
// Trims and uppercases, so " ab1" and "AB1" compare as the same code.
std::string Clave(const std::string& t) { return MayusculasUtf8(Recorta(t)); }

}  // namespace

// Both arguments are kept by reference and must outlive this object.
CopiaOrigen::CopiaOrigen(const Contexto& contexto, const Servicios& servicios)
    : ctx_(contexto), srv_(servicios) {}

std::optional<CopiaHecha> CopiaOrigen::AsignarDatosPresupuesto(FrmMvTrakos& f, OrigenCopia& o) {
  Grilla& art = f.Grid("MSFlexGrid2");
  Grilla& otros = f.Grid("MSFlexGrid3");
  // The rows this copy adds begin at the grid's last row when it is empty.
  const auto primeraNueva = [](Grilla& g, int col) {
    // With 4 rows (0 to 3) the result is 3 when row 3 has a blank key cell, else 4. Row 0 never
    // counts as free.
    const int ultima = g.Rows() - 1;
    return ultima >= 1 && Recorta(g.TextMatrix(ultima, col)).empty() ? ultima : g.Rows();
  };
  // Both starts are taken before the load, since afterwards copied rows can't be told from earlier
  // ones.
  const int desdeArt = primeraNueva(art, A::IdArticulo);
  const int desdeOtros = primeraNueva(otros, ColOtrosConceptos::Detalle);

  ArgumentosCarga a;
  a.TC = o.TC;
  a.SucNroLetra = o.IdComprobante;
  a.IdComplemento = o.IdComplemento.empty() ? "0" : o.IdComplemento;
  a.Compras = o.Compras;
  a.Proveedor = o.Proveedor;
  a.IdRepartoRM = o.IdRepartoRM;
  a.ConvertirMoneda = o.ConvertirMoneda;
  a.CpteDestino = o.CpteDestino;
  a.LetraDestino = o.LetraDestino;
  a.CopiaDeOrigen = true;
  CargaComprobante carga(ctx_, srv_);
  std::optional<Comprobante> c =
      carga.AsignarDatosComprobante(a, {f.Grid("MSFlexGrid1"), art, otros});
  // Leaves before `o` is written, so a refused copy returns the caller's origin unchanged.
  if (!c) return std::nullopt;
  o.IdRepartoRM = a.IdRepartoRM;
  o.LetraDestino = a.LetraDestino;

  // The amount is fixed here, before any merge, so it covers the copied lines alone and not the
  // earlier lines they may fold into.
  CopiaHecha hecha{std::move(*c), TotalizaLineasCopiadas(f, desdeArt)};
  for (int r = desdeOtros; r < otros.Rows(); ++r)
    hecha.ImporteCopiado += M(otros.TextMatrix(r, ColOtrosConceptos::Importe));

  if (o.AgrupaArticulos) {
    // Starts at row 2 at the earliest, as row 1 has no earlier row to fold into. After a merge `r`
    // stays put: with row 5 removed, the old row 6 is now row 5 and still has to be tried. Rows()
    // is read again on each pass because the grid shrinks.
    for (int r = std::max(desdeArt, 2); r < art.Rows();) {
      if (Recorta(art.TextMatrix(r, A::IdArticulo)).empty() || FusionaLineaIgual(f, art, r) < 0)
        ++r;
    }
  }
  art.SetRow(art.Rows() - 1);
  return hecha;
}

TipoImporte TotalizaLineasCopiadas(FrmMvTrakos& f, int desde) {
  Grilla& art = f.Grid("MSFlexGrid2");
  const std::string cond = Recorta(f.TextoCampo("CONDICIONIVA"));
  const bool exentos = f.Ctrl("ChkInsumosExentos").Value() == 1;
  TipoImporte total;
  for (int r = desde; r < art.Rows(); ++r) {
    if (Recorta(art.TextMatrix(r, A::IdArticulo)).empty()) continue;
    std::string letra = ast::ObtieneLetraComprobante(f.CondicionIvaEmpresa, cond);
    f.Totales().TotalizaLineaArticulos(art, r, letra, art.TextMatrix(r, A::IdArticulo), false,
                                       Variant(false), exentos, true);
    // Read after the totaliser has run on the row, so the sum uses the refreshed total and not the
    // one the loader left.
    total += M(art.TextMatrix(r, A::TotalMostrado));
  }
  return total;
}

int FusionaLineaIgual(FrmMvTrakos& f, Grilla& g, int L) {
  const std::string codigo = Clave(g.TextMatrix(L, A::IdArticulo));
  const std::string unidad = Clave(g.TextMatrix(L, A::IdUnidad));
  // Only lines sold alike fold: one article at two prices (a list rise
  // between two notes) or with another discount keeps each line at its own
  // price, so the lines add up to what each note is applied with.
  const auto mismoPrecio = [&](int i) {
    // Compared as amounts, not as cell text, so formatting alone doesn't keep two lines apart.
    for (int col : {A::Importe_S_IVA, A::PorcDto, A::DtoLinea1, A::DtoLinea2, A::DtoLinea3})
      if (M(g.TextMatrix(i, col)) != M(g.TextMatrix(L, col))) return false;
    return true;
  };
  int i = 1;
  for (; i < L; ++i)
    if (Clave(g.TextMatrix(i, A::IdArticulo)) == codigo &&
        Clave(g.TextMatrix(i, A::IdUnidad)) == unidad && mismoPrecio(i))
      break;
  // The search stopped at the first equal row above L; reaching L means there was none.
  if (i >= L) return -1;
  const double qi = M(g.TextMatrix(i, A::Cantidad)).ToDouble();
  const double qL = M(g.TextMatrix(L, A::Cantidad)).ToDouble();
  const double q = qi + qL;
  // Quantities such as 5 and -5 would make the averages divide by zero, so both lines stay, with
  // no cell written yet.
  if (q == 0) return -1;
  // Average weighted by quantity: 2 units with coefficient 1 and 3 units with coefficient 6 give
  // (2*1 + 3*6) / 5 = 4. The weights are qi and qL, read beforehand, so overwriting the Cantidad
  // cell later doesn't disturb them.
  const auto promedio = [&](int col) {
    return ((M(g.TextMatrix(i, col)) * TipoImporte::FromDouble(qi)) +
            (M(g.TextMatrix(L, col)) * TipoImporte::FromDouble(qL)))
               .ToDouble() /
           q;
  };
  const auto suma = [&](int col) {
    return (M(g.TextMatrix(i, col)) + M(g.TextMatrix(L, col))).Texto();
  };
  g.SetTextMatrix(i, A::CantidadUD, Dinero(promedio(A::CantidadUD)));
  g.SetTextMatrix(i, A::CantidadEquiv, suma(A::CantidadEquiv));
  const std::string precio = Dinero(promedio(A::Importe));
  const std::string sinIva = Dinero(promedio(A::Importe_S_IVA));
  const std::string conIva = Dinero(promedio(A::PrecioConIVA));
  g.SetTextMatrix(i, A::CantidadStock, suma(A::CantidadStock));
  g.SetTextMatrix(i, A::CantidadOrigen, suma(A::CantidadOrigen));
  g.SetTextMatrix(i, A::Cantidad, TipoImporte::FromDouble(q).Texto());
  g.SetTextMatrix(i, A::Importe, precio);
  g.SetTextMatrix(i, A::Importe_S_IVA, sinIva);
  g.SetTextMatrix(i, A::PrecioConIVA, conIva);
  g.SetTextMatrix(
      i, A::NroLote,
      ClsCmnCptes::UneSerieLote(g.TextMatrix(i, A::NroLote), g.TextMatrix(L, A::NroLote)));
  g.SetTextMatrix(
      i, A::NroSerie,
      ClsCmnCptes::UneSerieLote(g.TextMatrix(i, A::NroSerie), g.TextMatrix(L, A::NroSerie)));
  // Row L goes only after its last cell has been read. As i is less than L, index i still points
  // to the merged row.
  g.RemoveItem(L);
  // The merged line's totals follow its new quantity and prices.
  const std::string cond = Recorta(f.TextoCampo("CONDICIONIVA"));
  std::string letra = ast::ObtieneLetraComprobante(f.CondicionIvaEmpresa, cond);
  f.Totales().TotalizaLineaArticulos(g, i, letra, g.TextMatrix(i, A::IdArticulo), false,
                                     Variant(false), f.Ctrl("ChkInsumosExentos").Value() == 1,
                                     true);
  return i;
}

double CantRepartoPend(const std::string& TC, const std::string& SucNroLetra,
                       const std::string& IdArticulo) {
  // Receives a figure the call requires; only the returned pending quantity is used here.
  double entregado = 0;
  ClsCmnCptes cmn;
  return cmn.CantRepartoPend(TC, SucNroLetra, IdArticulo, entregado);
}
