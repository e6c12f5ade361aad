// The payment check of the save command, as a table: which vouchers have
// their payment checked, and what ten cents short or over refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sales/checks/regla_control_pago.h"

namespace {

using D = ReglaControlPago::Datos;

const char* kFalta = "Total Cobrado incorrecto -Vuelva a intentarlo";
const char* kSupera = "Total Cobrado supera el Total Facturado - Vuelva a intentarlo";
// Follows kFalta when a ticket is short; a ticket collected in excess gets kSupera alone.
const char* kTicketContado =
    "Los comprobantes TK deben ser cancelados de Contado, cambie la condicion de venta a "
    "Contado y vuelva a grabar el comprobante, si no ingresa los medios de pago no puede "
    "grabarlo...";

// A cash voucher of type `tc` of 100,00 with `cobrado` collected (raw
// ten-thousandths) and no credits.
D Venta(const char* tc, int64_t cobrado, bool contado = true, bool facturaContado = false) {
  D d;
  d.TC = tc;
  d.Contado = contado;
  d.FacturaContado = facturaContado;
  d.Debitos = TipoImporte(100);
  // Raw units are ten-thousandths, so 1000000 is 100,00 and equals the debits set above.
  d.Cobrado = TipoImporte::FromRaw(cobrado);
  return d;
}

struct Caso {
  const char* nombre;
  D datos;
  // Kept apart from rechaza because an unchecked voucher passes whatever was collected: the RM row
  // with 0 and the NP row with 500,00 against debits of 100,00.
  bool controla;
  bool rechaza;
  std::vector<std::string> mensajes;
};

TEST(ReglaControlPago, CobradoContraFacturado) {
  // 40,00 collected plus 60,00 of credits makes the 100,00 of debits, so nothing is missing.
  D conCredito = Venta("TK", 400000);
  conCredito.Creditos = TipoImporte(60);
  // Already paid in full, so the 1,00 of credit brings it to 101,00, past the ten cents allowed.
  D creditoDeMas = Venta("NC", 1000000);
  creditoDeMas.Creditos = TipoImporte(1);
  // The tolerance includes its edge on both sides: 99,90 and 100,10 pass, 99,89 and 100,11 are
  // refused. An FC is checked only when both Contado and FacturaContado are true, an NC only when
  // Contado is, and a TK even when it is not.
  const Caso casos[] = {
      {"ticket pagado justo", Venta("TK", 1000000), true, false, {}},
      {"ticket diez centavos corto", Venta("TK", 999000), true, false, {}},
      {"ticket un centavo más corto", Venta("TK", 998900), true, true, {kFalta, kTicketContado}},
      {"ticket diez centavos de más", Venta("TK", 1001000), true, false, {}},
      {"ticket un centavo más de más", Venta("TK", 1001100), true, true, {kSupera}},
      {"ticket sin pagos en cuenta corriente",
       Venta("TK", 0, false),
       true,
       true,
       {kFalta, kTicketContado}},
      {"ticket en minúsculas con blancos", Venta(" tk ", 0), true, true, {kFalta, kTicketContado}},
      {"créditos cuentan como cobrado", conCredito, true, false, {}},
      {"créditos de más", creditoDeMas, true, true, {kSupera}},
      {"nota de crédito de contado corta", Venta("NC", 0), true, true, {kFalta}},
      {"nota de crédito de proforma corta", Venta("NCFP", 0), true, true, {kFalta}},
      {"nota de crédito en cuenta corriente", Venta("NC", 0, false), false, false, {}},
      {"factura de contado corta", Venta("FC", 0, true, true), true, true, {kFalta}},
      {"factura de contado en cuenta corriente", Venta("FC", 0, false, true), false, false, {}},
      {"factura que no es de contado", Venta("FC", 0, true, false), false, false, {}},
      {"remito", Venta("RM", 0), false, false, {}},
      {"pedido", Venta("NP", 5000000), false, false, {}},
  };
  for (const Caso& c : casos) {
    const ReglaControlPago::Decision d = ReglaControlPago::Decide(c.datos);
    EXPECT_EQ(d.Controla, c.controla) << c.nombre;
    EXPECT_EQ(d.Rechaza, c.rechaza) << c.nombre;
    // Order matters here too: a short ticket must give kFalta first and kTicketContado second.
    EXPECT_EQ(d.Mensajes, c.mensajes) << c.nombre;
  }
}

}  // namespace
