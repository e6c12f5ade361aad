/*
 * Rewrites the price, tax and discount cells of the rows in MSFlexGrid2 with those of the voucher
 * given by tc and clave. Each article is looked up through ReglaDevolucionFactura, and its rows
 * take, in grid order, the sold lines that still have quantity to return. A row with no article,
 * or with no such line left, keeps its prices.
 */
#include "loaders/precios_nota_factura.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/cls_utiles.h"
#include "platform/encoding.h"
#include "platform/forms/grilla.h"
#include "platform/regional.h"
#include "platform/texto_comun.h"
#include "sales/checks/regla_devolucion_factura.h"
#include "sales/frmmvtrakos.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

void PreciosDeFactura(FrmMvTrakos& f, const Contexto& ctx, const std::string& tc,
                      const std::string& clave) {
  // The key is branch, number and letter, 4 + 8 + 1 characters: "000100001234A" splits into
  // "0001", "00001234" and "A". Any other length leaves the grid untouched.
  if (clave.size() != 13) return;
  ReglaDevolucionFactura::Nota nota;
  nota.aplicada.TC = "NC";
  nota.aplicada.TipoAplicado = tc;
  nota.aplicada.Sucursal = clave.substr(0, 4);
  nota.aplicada.Numero = clave.substr(4, 8);
  nota.aplicada.Letra = clave.substr(12, 1);
  nota.aplicada.Cuenta = f.TextoCampo("CUENTA");
  nota.clavePropia = f.TextoCampo("SUCURSAL") + f.TextoCampo("NUMERO") + f.TextoCampo("LETRA");
  const ReglaDevolucionFactura regla(ctx);
  Grilla& g = f.Grid("MSFlexGrid2");
  const std::string letra = ast::ObtieneLetraComprobante(
      f.CondicionIvaEmpresa, Recorta(f.TextoCampo("CONDICIONIVA"), " \t"));
  // Keeps, for each article found, its sold lines and the index of the next one to hand out.
  std::map<std::string, std::pair<ReglaDevolucionFactura::Vendido, size_t>> vendidos;
  for (int r = 1; r < g.Rows(); ++r) {
    const std::string articulo = Recorta(g.TextMatrix(r, ColArticulos::IdArticulo), " \t");
    if (articulo.empty()) continue;
    auto it = vendidos.find(articulo);
    if (it == vendidos.end()) {
      const auto v = regla.VendidoDe(nota, articulo);
      if (!v || !v->enFactura) continue;
      it = vendidos.emplace(articulo, std::make_pair(*v, size_t{0})).first;
    }
    const std::vector<ReglaDevolucionFactura::LineaVendida>& lineas = it->second.first.lineas;
    // A reference, so the advance lasts to the article's next row. With lines sold 5 and returned
    // 5, then sold 3 and returned 1, the first row takes the second line.
    size_t& k = it->second.second;
    while (k < lineas.size() && lineas[k].cantidad - lineas[k].devuelto <= 1e-9) ++k;
    if (k >= lineas.size()) continue;
    const ReglaDevolucionFactura::LineaVendida& l = lineas[k++];
    // The sold price stands only for letter B or C or final prices, and only without other taxes;
    // otherwise it is worked out from the net price.
    TipoImporte conIva = l.precio;
    if ((!IgualesSinCaso(letra, "B") && !IgualesSinCaso(letra, "C") &&
         !f.Totales().PreciosFinales()) ||
        !l.impuestos.EsCero())
      conIva = l.exento ? l.precioSinIva : f.Totales().ImporteConIva(l.precioSinIva, l.alicuota);
    const std::pair<int, std::string> celdas[] = {
        {ColArticulos::Importe_S_IVA, l.precioSinIva.Texto()},
        {ColArticulos::PrecioOld, l.precioSinIva.Texto()},
        {ColArticulos::PrecioConIVA, conIva.Texto()},
        {ColArticulos::ListaConIVA, "-1"},
        {ColArticulos::AlicIVA, Regional::TextoDoble(l.alicuota)},
        {ColArticulos::Exento, l.exento ? "1" : "0"},
        {ColArticulos::Impuestos, l.impuestos.Texto()},
        {ColArticulos::PorcDto, Regional::TextoDoble(l.porcDto)}};
    for (const auto& [c, v] : celdas) g.SetTextMatrix(r, c, v);
  }
}
