// Under final prices a customer's perception is inside the price of the taxed
// goods: the printer, which adds the perception to the items, must receive
// each taxed line at the share of its price the perceptions leave (the net
// and VAT worked back out of it), the exempt lines as they were sold (no
// perception is inside what is sold exempt), and the voucher's general
// discount as stored (it came off the nets worked back). Each voucher is
// stored as the save leaves it; the figures are worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fiscal/impresora/fiscal_prueba.h"

namespace percepciones_dentro {
namespace {

using prueba::Cliente;
using prueba::kConsumidor;
using prueba::kKiosco;

TipoImporte M(const char* t) { return TipoImporte::FromTexto(t); }

class PercepcionDentro : public prueba::PruebaImpresion {
 protected:
  // One item as the printer received it.
  struct Item {
    std::string texto;
    double cantidad = 0, precio = 0;
  };
  static std::vector<Item> Items(const std::vector<std::string>& ordenes) {
    std::vector<Item> r;
    for (const std::string& o : ordenes) {
      if (o.rfind("ImprimeItem(\"", 0) != 0) continue;
      const size_t fin = o.rfind('"');
      Item it;
      it.texto = o.substr(13, fin - 13);
      std::istringstream in(o.substr(fin + 2));
      char coma = 0;
      in >> it.cantidad >> coma >> it.precio;
      r.push_back(it);
    }
    return r;
  }
  static std::vector<std::string> Descuentos(const std::vector<std::string>& ordenes) {
    std::vector<std::string> r;
    for (const std::string& o : ordenes)
      if (o.find(" Descuento ") != std::string::npos) r.push_back(o);
    return r;
  }
  // The printer's net of the rate-zero group (what it sold exempt) and of
  // the taxed groups, through its VAT queries.
  std::pair<TipoImporte, TipoImporte> NetosDelControlador() {
    TipoImporte exento, gravado;
    for (const GrupoIva& g : GruposIva())
      (M(g.alicuota.c_str()).EsCero() ? exento : gravado) += g.neto;
    return {exento, gravado};
  }
};

// A voucher with the yerba at its final price of 2.504,70 (2.070,00 net at
// 21 %) to a customer with a VAT perception of 3 % inside the price.
struct CasoDentro {
  const char* nombre;
  char letra;
  bool exento;  // beside it, a book of 9.000,00 sold exempt
  double total, neto, iva, noGravado, percepcion;
  // The voucher's general discount as the save hands it to the printing
  // (of the nets on letter A, with VAT on the others), and the discount
  // the printer must take, in its form.
  double descuento;
  const char* descuentoImpreso;
  // The yerba's price as the printer must take it, worked by hand: the net
  // out of the price the perception is inside of, 2.504,70 / 1,24 =
  // 2.019,92, on letter A; with its VAT, 2.019,92 × 1,21 = 2.444,10, on the
  // others.
  double precioYerba;
};

void PrintTo(const CasoDentro& c, std::ostream* os) { *os << c.nombre; }

class CadaPercepcionDentro : public PercepcionDentro,
                             public ::testing::WithParamInterface<CasoDentro> {};

TEST_P(CadaPercepcionDentro, ElControladorRecibeLoVendido) {
  const CasoDentro& c = GetParam();
  const std::string clave = std::string("000100000150") + c.letra;
  const Cliente& cliente = c.letra == 'A' ? kKiosco : kConsumidor;
  Cabecera("FC", clave, c.total, cliente,
           {{"NetoGravado", c.neto},
            {"NetoNoGravado", c.noGravado},
            {"Importe_S_IVA", c.neto + c.noGravado},
            {"ImporteIVA", c.iva},
            {"RetIVA_importe", c.percepcion},
            {"PorcDescuento1", c.descuento > 0 ? 10.0 : 0.0},
            {"ImpDescuento1", c.descuento}});
  Articulo("FC", clave, "Yerba", 1, 2504.70, 2070);
  if (c.exento) Articulo("FC", clave, "Libro", 1, 9000, 9000, 0, 0, 0, "1");
  auto p = Pedido("FC", clave);
  p.ImporteDescuento = TipoImporte::FromDouble(c.descuento);
  p.DescuentoAlTotalGuardado = c.letra != 'A' && c.descuento > 0;
  p.ImporteEfectivo = TipoImporte::FromDouble(c.total);
  const auto ordenes = Imprime(p);
  ASSERT_FALSE(p.Error) << ::testing::PrintToString(Textos());
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_FALSE(sim->Documentos().back().cancelado);
  const std::vector<Item> items = Items(ordenes);
  ASSERT_EQ(items.size(), c.exento ? 2u : 1u) << ::testing::PrintToString(ordenes);
  EXPECT_EQ(items[0].texto, "YERBA");
  EXPECT_NEAR(items[0].precio, c.precioYerba, 0.005) << ::testing::PrintToString(ordenes);
  if (c.exento) {
    // The book goes at what it was sold for, and the printer's exempt
    // group, which the books take, is the stored one.
    EXPECT_EQ(items[1].texto, "LIBRO");
    EXPECT_DOUBLE_EQ(items[1].precio, 9000);
    EXPECT_EQ(NetosDelControlador().first, M("9000"));
    EXPECT_EQ(Guardado("FC", clave, "NetoNoGravado").ComoImporte(), M("9000"));
  }
  if (c.descuentoImpreso)
    EXPECT_EQ(Descuentos(ordenes),
              (std::vector<std::string>{std::string("ImprimeDescuentoItem(\" Descuento \", ") +
                                        c.descuentoImpreso + ", True)"}));
  else
    EXPECT_TRUE(Descuentos(ordenes).empty()) << ::testing::PrintToString(ordenes);
  // The perception printed once, as stored, and the printer charges the
  // stored total within the cent its own VAT may round.
  EXPECT_NEAR(sim->Documentos().back().total.ToDouble(), c.total, 0.01 + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Casos, CadaPercepcionDentro,
                         ::testing::Values(
                             // 10 % off the price: 2.254,23, which holds 1.817,93 of net
                             // (2.254,23 / 1,24), 381,77 of VAT and 54,54 of perception; the
                             // discount off the net worked back, 2.019,92 - 1.817,93 = 201,99.
                             CasoDentro{"DescuentoFacturaA", 'A', false, 2254.23, 1817.93, 381.76,
                                        0, 54.54, 201.99, "201.99", 2019.92},
                             // The same with VAT: 201,99 × 1,21 = 244,41, which takes the
                             // printer's 2.444,10 to 2.199,69, the stored total less its
                             // perception.
                             CasoDentro{"DescuentoFacturaB", 'B', false, 2254.23, 1817.93, 381.76,
                                        0, 54.54, 244.41, "244.41", 2444.10},
                             // The save may hand the discount over as 10 % of
                             // the price the perception is inside of, 250,47:
                             // the voucher's 10 % still says the yerba's share,
                             // and the discount printed is the 244,41 that takes
                             // 2.444,10 to the stored 2.199,69.
                             CasoDentro{"DescuentoDeLaListaFacturaB", 'B', false, 2254.23, 1817.93,
                                        381.76, 0, 54.54, 250.47, "244.41", 2444.10},
                             // Beside a book of 9.000,00 sold exempt: 2.019,92 of net, 424,18 of
                             // VAT and 60,60 of perception (3 % of 2.019,92) out of the yerba's
                             // price alone; 11.504,70 in all.
                             CasoDentro{"ExentoFacturaA", 'A', true, 11504.70, 2019.92, 424.18,
                                        9000, 60.60, 0, nullptr, 2019.92},
                             CasoDentro{"ExentoFacturaB", 'B', true, 11504.70, 2019.92, 424.18,
                                        9000, 60.60, 0, nullptr, 2444.10}),
                         [](const ::testing::TestParamInfo<CasoDentro>& i) {
                           return std::string(i.param.nombre);
                         });

}  // namespace
}  // namespace percepciones_dentro
