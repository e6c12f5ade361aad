#include "sales/checks/regla_devolucion_factura.h"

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

// A quantity as the operator reads it: no trailing zeros.
std::string Cantidad(double c) {
  char t[32];
  std::snprintf(t, sizeof t, "%.4f", c);
  std::string s = t;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  for (char& ch : s)
    if (ch == '.') ch = ',';
  return s;
}

}  // namespace

std::optional<ReglaDevolucionFactura::Vendido> ReglaDevolucionFactura::VendidoDe(
    const Nota& nota, const std::string& articulo) const {
  if (ReglaNotaAplicada(ctx_).TipoAplicado(nota.aplicada) != "FC") return std::nullopt;
  const ReglaNotaAplicada::Datos& d = nota.aplicada;
  const std::string clave = Limpio(d.Sucursal) + Limpio(d.Numero) + Limpio(d.Letra);
  const LectorComprobantes lector(FilasDeConexion(ctx_.Db().gCnn));
  const std::optional<Comprobante> factura =
      lector.Busca("FC", clave, 0, LectorComprobantes::Lineas);
  if (!factura || factura->Anulada) return std::nullopt;
  Vendido v;
  v.factura = clave;
  for (const LineaArticuloComprobante& l : factura->Articulos) {
    if (!MismoArticulo(l.IdArticulo, articulo)) continue;
    if (!v.enFactura) {
      v.enFactura = true;
      v.precio = l.Precio;
      v.precioSinIva = l.PrecioSinIva;
      v.porcDto = l.PorcDto;
      v.alicuota = l.AlicIva.ToDouble();
      v.exento = l.Exento;
    }
    v.cantidad += std::fabs(l.Cantidad);
  }
  if (!v.enFactura) return v;
  for (Comprobante& anterior :
       lector.Lee("SELECT * FROM V_MV_CPTE WHERE TCORIGEN = 'FC' AND COMPROBANTEORIGEN = " +
                  DB_Dll::SQLValue(clave) + " AND TC = 'NC'")) {
    if (anterior.Anulada ||
        IgualesSinCaso(anterior.Clave.IdComprobante(), Limpio(nota.clavePropia)))
      continue;
    lector.LeeLineas(anterior);
    for (const LineaArticuloComprobante& l : anterior.Articulos)
      if (MismoArticulo(l.IdArticulo, articulo)) v.devuelto += std::fabs(l.Cantidad);
  }
  return v;
}

std::string ReglaDevolucionFactura::Exceso(const Vendido& v, const std::string& articulo,
                                           double enNota) {
  if (!v.enFactura || std::fabs(enNota) <= v.cantidad - v.devuelto + 1e-9) return {};
  return "La Nota de Crédito devuelve más de lo vendido del Artículo " + Limpio(articulo) +
         " en la Factura " + v.factura + ": vendido " + Cantidad(v.cantidad) + ", devuelto antes " +
         Cantidad(v.devuelto) + ", en esta nota " + Cantidad(std::fabs(enNota));
}

std::string ReglaDevolucionFactura::NoVendido(const Vendido& v, const std::string& articulo) {
  if (v.enFactura) return {};
  return "El Artículo " + Limpio(articulo) + " no figura en la Factura " + v.factura +
         " a la que se aplica la Nota de Crédito: no se puede devolver";
}
