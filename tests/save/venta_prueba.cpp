// A sales voucher ready to save, from the demo data; see venta_prueba.h.
#include "tests/save/venta_prueba.h"

#include "session/globales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {

namespace A = ColArticulos;

// Pads the code with spaces on the left to 25 characters: "1001" gets 21 spaces before it. The
// code must not be longer than 25, as the subtraction is unsigned and would wrap to a huge count.
std::string Articulo(const std::string& codigo) {
  return std::string(25 - codigo.size(), ' ') + codigo;
}

// Writes process-wide globals, so a test that needs another value sets it after this call: the
// driver in test_grabacion_procesos.cpp replaces the user only then, because a later call would
// put "DEMO" back.
void PreparaSesionVenta() {
  gUnidadNegocio = "   1";
  gUsuarioActual = "DEMO";
  gCaja = "1";
  gPeriodo = 2026;
  gCondIvaEmpresa = 1;
  gLenDescripcion = 100;
}

// The sign of the amount is kept, so a negative one makes the line that hands change back, as the
// receipt test does with -8.
LineaPago PagoEfectivo(TipoImporte importe) {
  LineaPago l;
  l[columna_pago::MP_Cuenta] = "EF";
  l[columna_pago::MP_Descripcion] = "CAJA EFECTIVO";
  l[columna_pago::MP_Importe] = importe.Texto();
  l[columna_pago::AuxMedioDePago] = "EF";
  return l;
}

// Builds the voucher in memory only: storing it is left to the caller. The header is the same on
// every call; the lines and totals follow from `lineas`, and `pagada` decides whether a payment
// covers them.
std::unique_ptr<VentaPrueba> VentaContado(int lineas, bool pagada, const std::string& tc) {
  auto v = std::make_unique<VentaPrueba>();
  EstadoVenta& e = v->estado;
  const char* campos[][2] = {{"FECHA", "15/03/2026"},
                             {"CUENTA", "C0000"},
                             {"SucursalCuenta", "0"},
                             {"NOMBRE", "CONSUMIDOR FINAL"},
                             {"DOMICILIO", "MORENO 2273"},
                             {"LOCALIDAD", "NEUQUEN"},
                             {"CODIGOPOSTAL", "8300"},
                             {"IDPROVINCIA", "15"},
                             {"CONCEPTO", ""},
                             {"TELEFONO", ""},
                             {"DOCUMENTOTIPO", "96"},
                             {"DOCUMENTONUMERO", ""},
                             {"CONDICIONIVA", "5"},
                             {"IDCOND_CPRA_VTA", "1"},
                             {"CLASEPR", "1"},
                             {"IdMotivoVta", "1"},
                             {"IdVendedor", "3"},
                             {"IdDeposito", "1"},
                             {"IdLista", "1"},
                             {"Devoluciones", "0"},
                             {"NroComprobanteAsociado", ""},
                             {"CodigoImputacion", ""},
                             {"SUCURSAL", "0001"},
                             {"NUMERO", "00000001"},
                             {"LETRA", "B"},
                             {"AP_Sucursal", ""},
                             {"AP_Numero", ""},
                             {"AP_Letra", ""}};
  for (const auto& c : campos) e.FijaCampo(c[0], c[1]);
  e.TipoComprobante = tc;
  // The type code goes last, after 30 spaces; any type but TK reads "Factura".
  e.TextoTipo = std::string(tc == "TK" ? "Ticket" : "Factura") + std::string(30, ' ') + tc;
  e.lblTC = "...";
  e.lblDescVencimiento = "15/03/2026";
  e.AlicIvaGeneral = 21;
  e.ImprimeActivo = false;

  static const char* kArticulos[] = {"1001", "1002", "1003", "1004",
                                     "1005", "1006", "1007", "1008"};
  TipoImporte neto, iva;
  for (int i = 1; i <= lineas; ++i) {
    // Quantities cycle 1, 2, 3 and net prices run 101, 102, 103, so neighbouring lines differ in
    // both.
    const int cantidad = (i - 1) % 3 + 1;
    const TipoImporte precio = TipoImporte(100 + i);
    const TipoImporte ivaUnitario = precio * TipoImporte::FromRaw(2100);  // 21 %
    const TipoImporte conIva = precio + ivaUnitario;
    // The ninth line starts again at article 1001, so a long voucher repeats articles. Importe
    // carries the tax and Importe_S_IVA does not: 122.21 and 101 on the first line.
    v->articulos.AgregaLinea({{A::IdArticulo, Articulo(kArticulos[(i - 1) % 8])},
                              {A::Descripcion, "ARTICULO " + std::to_string(i)},
                              {A::IdUnidad, "UN"},
                              {A::UnidadBaseArticulo, "UN"},
                              {A::IdDeposito, "   1"},
                              {A::Cantidad, std::to_string(cantidad)},
                              {A::CantidadStock, std::to_string(cantidad)},
                              {A::CantidadUD, "1"},
                              {A::Costo, "50"},
                              {A::Importe, conIva.Texto()},
                              {A::Importe_S_IVA, precio.Texto()},
                              {A::AlicIVA, "21"},
                              {A::Exento, "0"},
                              {A::Total, (conIva * TipoImporte(cantidad)).Texto()}});
    // Summed from the same unit values as each line's Total, so header and lines agree. Three
    // lines give net 101 + 204 + 309 = 614, tax 128.94 and total 742.94.
    neto += precio * TipoImporte(cantidad);
    iva += ivaUnitario * TipoImporte(cantidad);
  }
  clsTotales& t = v->totales;
  t.mRepuestosSinIVA = neto;
  t.mNetoGravado = neto;
  t.mNetoGravado1CDto = neto;
  t.mImporteIVA = iva;
  t.mAlicIVA = "21";
  t.mAlicIVARec = "10,5";
  t.mAlicIVA2 = "0";
  t.mAlicIVA3 = "0";
  t.mTotal = neto + iva;
  t.mTotalDebitos = t.mTotal;
  // One cash line pays the exact total. A caller that replaces the payments must keep their sum
  // equal to it, or mTotalCobrado no longer matches them.
  if (pagada) {
    v->pagos.push_back(PagoEfectivo(t.mTotal));
    t.mTienePagos = true;
    t.mTotalCobrado = t.mTotal;
  }
  return v;
}

}  // namespace prueba
