// A voucher in pesos whose final prices hold a perception goes to the
// printer with each line at its share of what the perceptions leave; the
// internal taxes, a fixed amount a unit, are no share of a price and go as
// stored, so the printer books them whole and the voucher keeps them.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/fiscal/impresora/fiscal_prueba.h"

namespace {

using prueba::kKiosco;

class InternosEnPrecioFinal : public prueba::PruebaImpresion {};

// Two aperitifs of 2.420,00 with VAT (2.000,00 net) and 150,00 of internal
// taxes each, 5.140,00 in all, to a registered buyer with the VAT
// perception of 3 % (on the net and the internal taxes), worked by hand:
//   without a card: (5.140,00 - 300,00 x 1,03) / 1,24 = 3.895,9677 net,
//   perception (3.895,97 + 300,00) x 3 % = 125,88; the net and VAT are what
//   5.140,00 - 300,00 - 125,88 = 4.714,12 leaves: 3.895,97 + 818,15;
//   with the card's 10 % (514,00 with its VAT, 424,7934 net) the price of
//   5.654,00 holds the perception: (5.654,00 - 309,00) / 1,24 = 4.310,4839,
//   perception (4.310,48 + 300,00) x 3 % = 138,31; 5.654,00 - 300,00 -
//   138,31 = 5.215,69 = 4.310,49 + 905,20.
TEST_F(InternosEnPrecioFinal, LosImpuestosInternosVanComoSeGuardaron) {
  struct Caso {
    const char* nombre;
    double total, neto, iva, percepcion, recargo, recargoNeto;
  };
  const Caso casos[] = {
      {"sin tarjeta", 5140.00, 3895.97, 818.15, 125.88, 0, 0},
      {"con el recargo de la tarjeta", 5654.00, 4310.49, 905.20, 138.31, 514.00, 424.7934},
  };
  int numero = 30;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string clave = "0001000000" + std::to_string(numero++) + "A";
    Cabecera("FC", clave, c.total, kKiosco,
             {{"NetoGravado", c.neto},
              {"ImporteIVA", c.iva},
              {"importeImpuestosInternos", 300.0},
              {"RetIVA_importe", c.percepcion}});
    Articulo("FC", clave, "Aperitivo", 2, 2570, 2000, 21, 0, 150);
    if (c.recargo != 0) Observacion("FC", clave, "Recargo", c.recargo, c.recargoNeto);
    auto p = Pedido("FC", clave);
    p.ImporteTarjeta = TipoImporte::FromDouble(c.total);
    const TipoImporte internosAntes = sim->Dia().impuestosInternos;
    Imprime(p);
    EXPECT_FALSE(p.Error);
    ASSERT_FALSE(sim->Documentos().empty());
    EXPECT_FALSE(sim->Documentos().back().cancelado);
    // The printer booked the internal taxes whole, and charged the total.
    EXPECT_EQ(sim->Dia().impuestosInternos - internosAntes, TipoImporte(300));
    EXPECT_NEAR(sim->Documentos().back().total.ToDouble(), c.total, 0.011);
    // The voucher keeps them, and its net and VAT stay what its price leaves.
    EXPECT_DOUBLE_EQ(Guardado("FC", clave, "importeImpuestosInternos").ComoDoble(), 300.0);
    EXPECT_NEAR(Guardado("FC", clave, "NetoGravado").ComoDoble(), c.neto, 0.015);
    EXPECT_NEAR(Guardado("FC", clave, "ImporteIVA").ComoDoble(), c.iva, 0.015);
  }
}

}  // namespace
