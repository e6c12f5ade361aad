// The cash-sale rule of the save command, as a table: a sale condition under
// one day is cash unless the voucher is one of the exceptions.
#include <gtest/gtest.h>

#include <string>

#include "sales/checks/regla_venta_contado.h"

namespace {

struct Caso {
  const char* nombre;
  ReglaVentaContado::Datos datos;
  bool contado;
};

ReglaVentaContado::Datos Factura(int dias = 0) {
  ReglaVentaContado::Datos d;
  d.Dias = dias;
  d.TC = "FC";
  d.CodigoPantalla = "FC";
  d.TipoMostrado = "FC";
  d.Moneda = 1;
  return d;
}

template <class F>
ReglaVentaContado::Datos Con(F cambia) {
  ReglaVentaContado::Datos d = Factura();
  cambia(d);
  return d;
}

using D = ReglaVentaContado::Datos;

TEST(ReglaVentaContado, ContadoSalvoLasExcepciones) {
  const Caso casos[] = {
      {"factura de contado", Factura(0), true},
      {"a un día", Factura(1), false},
      {"a treinta días", Factura(30), false},
      {"condición negativa", Factura(-1), true},
      {"pedido", Con([](D& d) { d.TC = d.CodigoPantalla = d.TipoMostrado = "NP"; }), false},
      {"pedido en minúsculas", Con([](D& d) { d.TC = " np "; }), false},
      {"proforma registrada", Con([](D& d) { d.TC = "FP"; }), true},
      {"proforma sin registración", Con([](D& d) {
         d.TC = "FP";
         d.ProformaSinRegistracion = true;
       }),
       false},
      {"cuenta y orden", Con([](D& d) { d.CuentaYOrden = true; }), false},
      {"remito", Con([](D& d) { d.TC = d.CodigoPantalla = d.TipoMostrado = "RM"; }), false},
      {"remito de contado", Con([](D& d) {
         d.TC = d.CodigoPantalla = d.TipoMostrado = "RM";
         d.UsaRemitoContado = true;
       }),
       true},
      {"remito de un pedido interno", Con([](D& d) {
         d.TC = d.CodigoPantalla = d.TipoMostrado = "RM";
         d.UsaRemitoContado = true;
         d.SucursalAplicada = "9999";
       }),
       false},
      {"remito con otra sucursal aplicada", Con([](D& d) {
         d.TC = d.CodigoPantalla = d.TipoMostrado = "RM";
         d.UsaRemitoContado = true;
         d.SucursalAplicada = "0001";
       }),
       true},
      {"factura y remito (RM-F)", Con([](D& d) {
         d.TC = "RM";
         d.CodigoPantalla = "RM-F";
       }),
       true},
      {"modificación", Con([](D& d) { d.Modificacion = true; }), false},
      {"moneda extranjera", Con([](D& d) { d.Moneda = 2; }), false},
      {"moneda sin cargar", Con([](D& d) { d.Moneda = 0; }), true},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(ReglaVentaContado::EsContado(c.datos), c.contado) << c.nombre;
}

// A voucher in another currency that would be a cash sale goes to the
// customer's account; a ticket, or the final consumer (its account, or
// none), has no account to carry it and is refused, unless it is a credit
// note applied to a stored invoice in its own currency. Local money, and a
// voucher not collected in cash anyway, are left alone.
TEST(ReglaVentaContado, UnComprobanteEnOtraMonedaVaALaCuentaOSeRechaza) {
  using O = ReglaVentaContado::OtraMoneda;
  const auto dolares = [](const char* tc, const char* cuenta, int dias = 0) {
    D d = Factura(dias);
    d.TC = d.CodigoPantalla = d.TipoMostrado = tc;
    d.Moneda = 2;
    d.Cuenta = cuenta;
    d.CuentaConsumidorFinal = "C0000";
    return d;
  };
  const struct {
    const char* nombre;
    D datos;
    O esperado;
  } casos[] = {
      {"factura en pesos", Con([](D& d) { d.Cuenta = "C0000"; }), O::NoAplica},
      {"factura de contado a un cliente", dolares("FC", "C0014"), O::ACuenta},
      {"factura de contado al consumidor final", dolares("FC", "C0000"), O::SinCuenta},
      {"consumidor final con blancos y minúsculas", dolares("FC", " c0000 "), O::SinCuenta},
      {"factura sin cuenta", dolares("FC", ""), O::SinCuenta},
      {"ticket", dolares("TK", "C0000"), O::SinCuenta},
      {"ticket a un día", dolares("TK", "C0000", 1), O::SinCuenta},
      {"factura a treinta días a un cliente", dolares("FC", "C0014", 30), O::NoAplica},
      {"pedido del consumidor final", dolares("NP", "C0000"), O::NoAplica},
      {"remito del consumidor final", dolares("RM", "C0000"), O::NoAplica},
      {"nota del consumidor final sin factura", dolares("NC", "C0000"), O::SinCuenta},
      {"nota del consumidor final a su factura en dólares",
       [&] {
         D d = dolares("NC", "C0000");
         d.NotaDeSuFactura = true;
         return d;
       }(),
       O::NoAplica},
      {"nota de un cliente a su factura en dólares",
       [&] {
         D d = dolares("NC", "C0014");
         d.NotaDeSuFactura = true;
         return d;
       }(),
       O::ACuenta},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ReglaVentaContado::EnOtraMoneda(c.datos), c.esperado) << c.nombre;
}

}  // namespace
