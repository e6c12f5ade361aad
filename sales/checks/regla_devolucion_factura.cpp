#include "sales/checks/regla_devolucion_factura.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/db_dll.h"
#include "platform/encoding.h"
#include "platform/texto_comun.h"
#include "voucher/comprobante.h"

namespace {

std::string Limpio(const std::string& t) { return Recorta(t, kEspacios); }

bool MismoArticulo(const std::string& a, const std::string& b) {
  return IgualesSinCaso(Limpio(a), Limpio(b));
}

// What an invoice line charged for its goods, its internal taxes included
// and the perceptions apart: its total (after its discount, with its VAT)
// and the taxes, which its total leaves out. The stored final total holds
// besides a share of the voucher's perceptions, which a price that already
// held them (final prices) would count twice.
// A line stored without its total (written before it was kept) has only
// its final total to tell.
double CobradoPorLinea(const LineaArticuloComprobante& l) {
  if (l.Total.EsCero()) return std::fabs(l.TotalFinal.ToDouble());
  return std::fabs(l.Total.ToDouble()) + std::fabs(l.Impuestos.ToDouble() * l.Cantidad);
}

// The unit net of an invoice line without its internal taxes. A line with
// internal taxes may hold them in its stored net: the net is the one of the
// two (the stored net, or it less the taxes) that, less the line's discount,
// with its VAT and the taxes once, gives what the line charged for each
// unit. The note works its VAT on that net alone and counts the taxes apart.
TipoImporte NetoSinImpuestos(const LineaArticuloComprobante& l,
                             const ReglaDevolucionFactura::LineaVendida& v) {
  if (v.impuestos.EsCero() || v.cantidad == 0 || CobradoPorLinea(l) == 0) return l.PrecioSinIva;
  const double cobrado = CobradoPorLinea(l) / v.cantidad;
  const auto unidad = [&](TipoImporte neto) {
    const double conDto = std::round(neto.ToDouble() * (100 - v.porcDto)) / 100;
    const double iva = v.exento ? 0 : std::round(conDto * v.alicuota) / 100;
    return conDto + iva + v.impuestos.ToDouble();
  };
  const TipoImporte conImpuestos = l.PrecioSinIva, sinImpuestos = l.PrecioSinIva - v.impuestos;
  return std::fabs(unidad(sinImpuestos) - cobrado) < std::fabs(unidad(conImpuestos) - cobrado)
             ? sinImpuestos
             : conImpuestos;
}

// The earlier credit notes of the invoice or ticket `v`: those stored
// against it.
std::string NotasAnteriores(const Comprobante& v) {
  return "SELECT * FROM V_MV_CPTE WHERE TC = 'NC' AND TCORIGEN = " + DB_Dll::SQLValue(v.Clave.TC) +
         " AND COMPROBANTEORIGEN = " + DB_Dll::SQLValue(v.Clave.IdComprobante());
}

}  // namespace

std::optional<Comprobante> ReglaDevolucionFactura::FacturaDe(const Nota& nota,
                                                             bool conLineas) const {
  const ReglaNotaAplicada::Datos& d = nota.aplicada;
  const std::string clave = Limpio(d.Sucursal) + Limpio(d.Numero) + Limpio(d.Letra);
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  const unsigned partes = conLineas ? LectorComprobantes::Lineas : 0U;
  // Its invoice, or a ticket of its own account: a ticket's goods come
  // back as an invoice's do, at what it charged and no more than it sold.
  const std::string tipo = ReglaNotaAplicada(ctx_).TipoAplicado(d);
  if (tipo != "FC" && tipo != "TK") return std::nullopt;
  std::optional<Comprobante> factura = lector.Busca(tipo, clave, 0, partes);
  if (!factura || factura->Anulada) return std::nullopt;
  return factura;
}

std::optional<ReglaDevolucionFactura::Vendido> ReglaDevolucionFactura::VendidoDe(
    const Nota& nota, const std::string& articulo) const {
  const std::optional<Comprobante> factura = FacturaDe(nota, true);
  if (!factura) return std::nullopt;
  const std::string clave = factura->Clave.IdComprobante();
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  Vendido v;
  v.factura = clave;
  for (const LineaArticuloComprobante& l : factura->Articulos) {
    if (!MismoArticulo(l.IdArticulo, articulo)) continue;
    LineaVendida lv;
    lv.impuestos = l.Impuestos;
    lv.precio = l.Precio;
    lv.porcDto = l.PorcDto;
    lv.alicuota = l.AlicIva.ToDouble();
    lv.exento = l.Exento;
    lv.cantidad = std::fabs(l.Cantidad);
    lv.precioSinIva = NetoSinImpuestos(l, lv);
    if (!v.enFactura) {
      v.enFactura = true;
      v.precio = lv.precio;
      v.precioSinIva = lv.precioSinIva;
      v.porcDto = lv.porcDto;
      v.alicuota = lv.alicuota;
      v.exento = lv.exento;
    }
    v.cantidad += lv.cantidad;
    v.lineas.push_back(lv);
  }
  if (!v.enFactura) return v;
  for (Comprobante& anterior : lector.Lee(NotasAnteriores(*factura))) {
    if (anterior.Anulada ||
        IgualesSinCaso(anterior.Clave.IdComprobante(), Limpio(nota.clavePropia)))
      continue;
    lector.LeeLineas(anterior);
    for (const LineaArticuloComprobante& l : anterior.Articulos)
      if (MismoArticulo(l.IdArticulo, articulo)) v.devuelto += std::fabs(l.Cantidad);
  }
  // What the earlier notes took back is shared over the invoice's lines in
  // their order, as the load of an invoice into a note shares it.
  double resto = v.devuelto;
  for (LineaVendida& l : v.lineas) {
    l.devuelto = std::min(l.cantidad, resto);
    resto -= l.devuelto;
  }
  return v;
}

std::vector<ReglaDevolucionFactura::Tramo> ReglaDevolucionFactura::Vendido::Tramos(
    double antes, double cantidad) const {
  std::vector<Tramo> r;
  if (lineas.empty()) return r;
  double saltar = std::fabs(antes), falta = std::fabs(cantidad);
  for (size_t i = 0; i < lineas.size() && falta > 1e-9; ++i) {
    double queda = lineas[i].cantidad - lineas[i].devuelto;
    const double salta = std::min(queda, saltar);
    queda -= salta;
    saltar -= salta;
    if (queda <= 1e-9) continue;
    const double toma = std::min(queda, falta);
    r.push_back({i, toma});
    falta -= toma;
  }
  if (falta > 1e-9) {
    if (!r.empty() && r.back().linea == lineas.size() - 1)
      r.back().cantidad += falta;
    else
      r.push_back({lineas.size() - 1, falta});
  }
  return r;
}

std::optional<ReglaDevolucionFactura::Descuentos> ReglaDevolucionFactura::DescuentosDe(
    const Nota& nota) const {
  const std::optional<Comprobante> factura = FacturaDe(nota, false);
  if (!factura) return std::nullopt;
  Descuentos d;
  for (int i = 0; i < 4; ++i) d.porcentaje[i] = factura->PorcDescuento[i];
  const double importe = std::fabs(factura->Descuento.ToDouble());
  if (d.porcentaje[0] == 0 && importe > 0) {
    const double base = std::fabs(factura->NetoGravado.ToDouble()) +
                        std::fabs(factura->NetoNoGravado.ToDouble()) + importe;
    if (base > 0) d.porcentaje[0] = 100 * importe / base;
  }
  return d;
}

std::optional<ReglaDevolucionFactura::Recargo> ReglaDevolucionFactura::RecargoDe(
    const Nota& nota, const std::vector<LineaNota>& lineas) const {
  const std::optional<Comprobante> factura = FacturaDe(nota, true);
  if (!factura) return std::nullopt;
  const auto esRecargo = [](const LineaOtroConceptoComprobante& o) {
    return IgualesSinCaso(Limpio(o.Descripcion), "Recargo");
  };
  const auto abs = [](TipoImporte x) { return x < TipoImporte() ? -x : x; };
  Recargo total, devuelto;
  for (const LineaOtroConceptoComprobante& o : factura->OtrosConceptos) {
    if (!esRecargo(o)) continue;
    total.importe += abs(o.Importe);
    total.sinIva += abs(o.ImporteSinIva);
  }
  if (total.importe.EsCero()) return std::nullopt;
  // What the invoice charged for each unit of each line: the surcharge was
  // worked out on what the invoice collected after its general discounts,
  // which leave the internal taxes whole, so each line weighs its goods
  // after those discounts plus its taxes. A unit given back weighs what its
  // own line charged (an article sold on two lines at two discounts is not
  // given back at their average): the article's lines are taken in their
  // order, past what the earlier notes took back of them, as the note's
  // lines are priced.
  double queda = 1;
  if (const std::optional<Descuentos> d = DescuentosDe(nota))
    for (const int i : {2, 0}) queda *= 1 - d->porcentaje[i] / 100;
  struct Cobrado {
    std::string articulo;
    double porUnidad = 0, cantidad = 0;
  };
  std::vector<Cobrado> cobrados;
  double mercaderia = 0;
  for (const LineaArticuloComprobante& l : factura->Articulos) {
    const double cantidad = std::fabs(l.Cantidad);
    const double impuestos = std::fabs(l.Impuestos.ToDouble() * l.Cantidad);
    const double cobrado = (CobradoPorLinea(l) - impuestos) * queda + impuestos;
    cobrados.push_back({l.IdArticulo, cantidad > 0 ? cobrado / cantidad : 0.0, cantidad});
    mercaderia += cobrado;
  }
  // What `cantidad` units of `articulo` weigh, taken off the lines they
  // fall on (what passes the invoice's lines, which the quantity check
  // refuses, at its last line's).
  const auto toma = [&](const std::string& articulo, double cantidad) {
    double falta = std::fabs(cantidad), valor = 0;
    const Cobrado* ultima = nullptr;
    for (Cobrado& c : cobrados) {
      if (!MismoArticulo(c.articulo, articulo)) continue;
      ultima = &c;
      const double parte = std::min(falta, c.cantidad);
      if (parte <= 0) continue;
      c.cantidad -= parte;
      falta -= parte;
      valor += parte * c.porUnidad;
    }
    if (falta > 1e-9 && ultima) valor += falta * ultima->porUnidad;
    return valor;
  };
  double antes = 0;
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  for (Comprobante& anterior : lector.Lee(NotasAnteriores(*factura))) {
    if (anterior.Anulada ||
        IgualesSinCaso(anterior.Clave.IdComprobante(), Limpio(nota.clavePropia)))
      continue;
    lector.LeeLineas(anterior);
    for (const LineaArticuloComprobante& l : anterior.Articulos)
      antes += toma(l.IdArticulo, l.Cantidad);
    for (const LineaOtroConceptoComprobante& o : anterior.OtrosConceptos) {
      if (!esRecargo(o)) continue;
      devuelto.importe += abs(o.Importe);
      devuelto.sinIva += abs(o.ImporteSinIva);
    }
  }
  double ahora = 0;
  for (const LineaNota& l : lineas) ahora += toma(l.articulo, l.cantidad);
  Recargo r;
  if (mercaderia <= 0 || ahora <= 0) return r;
  if (antes + ahora >= mercaderia - 0.005) {
    r.importe = total.importe - devuelto.importe;
    r.sinIva = total.sinIva - devuelto.sinIva;
  } else {
    const double parte = ahora / mercaderia;
    r.importe = TipoImporte::FromDouble(std::round(total.importe.ToDouble() * parte * 100) / 100);
    r.sinIva = TipoImporte::FromDouble(std::round(total.sinIva.ToDouble() * parte * 10000) / 10000);
  }
  if (r.importe < TipoImporte()) r.importe = TipoImporte();
  if (r.sinIva < TipoImporte()) r.sinIva = TipoImporte();
  return r;
}

std::optional<ReglaDevolucionFactura::Resto> ReglaDevolucionFactura::RestoDe(
    const Nota& nota, const std::vector<LineaNota>& lineas) const {
  const std::optional<Comprobante> factura = FacturaDe(nota, true);
  if (!factura) return std::nullopt;
  const auto abs = [](TipoImporte x) { return x < TipoImporte() ? -x : x; };
  // Each article: what the invoice sold less what the notes return.
  std::vector<std::pair<std::string, double>> falta;
  const auto de = [&](const std::string& articulo) -> double* {
    for (auto& [a, c] : falta)
      if (MismoArticulo(a, articulo)) return &c;
    return nullptr;
  };
  for (const LineaArticuloComprobante& l : factura->Articulos) {
    double* c = de(l.IdArticulo);
    if (!c) c = &falta.emplace_back(l.IdArticulo, 0.0).second;
    *c += std::fabs(l.Cantidad);
  }
  if (falta.empty()) return std::nullopt;
  const auto devuelve = [&](const std::string& articulo, double cantidad) {
    if (double* c = de(articulo)) *c -= std::fabs(cantidad);
  };
  Resto r;
  r.total = abs(factura->Importe);
  for (int i = 0; i < 3; ++i) r.iva[i] = {factura->Iva[i].Alicuota, abs(factura->Iva[i].Importe)};
  r.percepcionIva = abs(factura->RetIva);
  r.percepcionIb = abs(factura->RetIbr);
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  for (Comprobante& anterior : lector.Lee(NotasAnteriores(*factura))) {
    if (anterior.Anulada ||
        IgualesSinCaso(anterior.Clave.IdComprobante(), Limpio(nota.clavePropia)))
      continue;
    lector.LeeLineas(anterior);
    for (const LineaArticuloComprobante& l : anterior.Articulos) devuelve(l.IdArticulo, l.Cantidad);
    ++r.anteriores;
    r.total -= abs(anterior.Importe);
    r.percepcionIva -= abs(anterior.RetIva);
    r.percepcionIb -= abs(anterior.RetIbr);
    for (const TotalIva& t : anterior.Iva)
      for (TotalIva& f : r.iva)
        if (!t.Importe.EsCero() && f.Alicuota == t.Alicuota) f.Importe -= abs(t.Importe);
  }
  for (const LineaNota& l : lineas) devuelve(l.articulo, l.cantidad);
  for (const auto& [articulo, queda] : falta)
    if (queda > 1e-9) return std::nullopt;
  return r;
}

std::optional<ReglaDevolucionFactura::Percepciones> ReglaDevolucionFactura::PercepcionesDe(
    const Nota& nota) const {
  const std::optional<Comprobante> factura = FacturaDe(nota, false);
  if (!factura) return std::nullopt;
  Percepciones p;
  p.iva = !factura->RetIva.EsCero();
  p.ib = !factura->RetIbr.EsCero();
  // The rate slots the invoice's totals claimed, as stored with it.
  int tasas = 0;
  for (const TotalIva& t : factura->Iva)
    if (t.Alicuota > TipoImporte()) ++tasas;
  p.variasTasas = tasas >= 2;
  return p;
}

std::string ReglaDevolucionFactura::Exceso(const Vendido& v, const std::string& articulo,
                                           double enNota) {
  if (!v.enFactura || std::fabs(enNota) <= v.cantidad - v.devuelto + 1e-9) return {};
  return "La Nota de Crédito devuelve más de lo vendido del Artículo " + Limpio(articulo) +
         " en la Factura " + v.factura + ": vendido " + CantidadLegible(v.cantidad) +
         ", devuelto antes " + CantidadLegible(v.devuelto) + ", en esta nota " +
         CantidadLegible(std::fabs(enNota));
}

std::string ReglaDevolucionFactura::NoVendido(const Vendido& v, const std::string& articulo) {
  if (v.enFactura) return {};
  return "El Artículo " + Limpio(articulo) + " no figura en la Factura " + v.factura +
         " a la que se aplica la Nota de Crédito: no se puede devolver";
}
