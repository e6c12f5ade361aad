// A sales voucher ready to save, built from the demo data without a screen:
// the header of an invoice (or ticket) B to the final consumer, article
// lines of demo articles, their totals, and a cash payment. Used by the save
// tests, the kill driver and the benchmark (no GoogleTest here).
//
//   prueba::PreparaSesionVenta();            // session globals of a demo sale
//   auto v = prueba::VentaContado(3);        // three lines, paid in cash
//   GrabacionVenta g(v->estado, v->totales, v->servicios, v->articulos, v->otros, v->pagos);
//   ResultadoGrabacion r = g.ActualizarDatos();
#pragma once

#include <memory>
#include <string>

#include "platform/tipo_importe.h"
#include "save/estado_venta.h"
#include "voucher/cls_totales.h"
#include "voucher/lineas_comprobante.h"
#include "voucher/lineas_pago.h"

namespace prueba {

struct VentaPrueba {
  EstadoVenta estado;
  clsTotales totales{AjustesTotales{}};
  LineasComprobante servicios = LineasComprobante::Servicios();
  LineasComprobante articulos = LineasComprobante::Articulos();
  LineasComprobante otros = LineasComprobante::OtrosConceptos();
  LineasPago pagos;
};

// The session values a sale on the demo database reads (user, till,
// business unit, period, VAT condition of the company).
void PreparaSesionVenta();

// An invoice ("FC") B of the demo's final consumer C0000 with `lineas`
// article lines (demo articles 1001 to 1008 in turn, quantities 1 to 3,
// unit prices without VAT of 100 plus the line number, VAT 21 %), dated
// 15/03/2026, totalled, and paid with one cash line of its total when
// `pagada`. The number in the header is a proposal: the save takes the
// number range's next one.
std::unique_ptr<VentaPrueba> VentaContado(int lineas, bool pagada = true,
                                          const std::string& tc = "FC");

// One cash payment line ("EF") of `importe`.
LineaPago PagoEfectivo(TipoImporte importe);

// An article code as stored (right-aligned to 25).
std::string Articulo(const std::string& codigo);

}  // namespace prueba
