// The plan of a letter A document's cents, as plain arithmetic: what it sends
// makes the printer (each item's net and VAT to the cent) charge the stored
// VAT of every rate and the stored total, or it plans nothing.
#include <gtest/gtest.h>

#include <vector>

#include "fiscal/plan_iva_items.h"

namespace {

TipoImporte M(const char* t) { return TipoImporte::FromTexto(t); }

plan_iva::Item Linea(const char* cantidad, const char* precio, const char* alicuota = "21",
                     bool ajustable = true) {
  plan_iva::Item i;
  i.cantidad = M(cantidad);
  i.precio = M(precio);
  i.alicuota = M(alicuota);
  i.ajustable = ajustable;
  return i;
}

struct Caso {
  const char* nombre;
  std::vector<plan_iva::Item> items;
  std::vector<plan_iva::Descuento> descuentos;
  std::map<TipoImporte, TipoImporte> iva;
  const char* total;
  bool soloTotal, netoFijo;
  bool planea;  // a plan that reaches the figures
};

TEST(PlanIva, ElControladorCobraLoGuardadoONadaSePlanea) {
  const Caso casos[] = {
      // Three lines of 101,01: 21,21 of VAT each item by item, 63,64 on the
      // rate's net: two lines move, the net stays.
      {"TresLineasDelMismoNeto",
       {Linea("1", "101.01"), Linea("1", "101.01"), Linea("1", "101.01")},
       {},
       {{M("21"), M("63,64")}},
       "366,67",
       false,
       true,
       true},
      // Two lines of 10,005: their exact net, 20,01, is the stored one; the
      // printer takes each to 10,01. One line moves back the cent.
      {"ElRedondeoDeCadaItem",
       {Linea("1", "10,005"), Linea("1", "10,005")},
       {},
       {{M("21"), M("4,20")}},
       "24,21",
       false,
       true,
       true},
      // A stored net a cent over the line's was not worked on it: with the
      // net fixed, nothing.
      {"NetoQueNoEsElDeLaLinea",
       {Linea("1", "826.44")},
       {},
       {{M("21"), M("173,55")}},
       "1000",
       false,
       true,
       false},
      // The same figures on a note, which may move its line's net.
      {"NotaQueTomaElResto",
       {Linea("1", "826.44")},
       {},
       {{M("21"), M("173,55")}},
       "1000",
       false,
       false,
       true},
      // 670 at 10,5 % less 67 and 1.500 at 21 % less 150: 63,32 on the rate's
      // net, 70,35 - 7,04 item by item.
      {"DescuentoQueTomaElMovimiento",
       {Linea("1", "670", "10.5"), Linea("1", "1500")},
       {{M("10.5"), M("67")}, {M("21"), M("150")}},
       {{M("10.5"), M("63,32")}, {M("21"), M("283,5")}},
       "2299,82",
       false,
       false,
       true},
      // Its total alone, five cents under with its lines fixed: one rate's
      // discount skips that cent (4 or 6), two rates' together take it.
      {"DosDescuentosTomanElTotal",
       {Linea("1", "4455.5", "21", false), Linea("1", "1000", "10.5", false),
        Linea("1", "1940", "21", false)},
       {{M("21"), M("639,55")}, {M("10.5"), M("100")}},
       {},
       "7959,15",
       true,
       false,
       true},
      // Beyond the printer's rounding: nothing.
      {"LejosDeLoGuardado",
       {Linea("1", "1000")},
       {},
       {{M("21"), M("210")}},
       "1250",
       false,
       false,
       false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto plan = plan_iva::Planea(c.items, c.descuentos, c.iva, M(c.total), M("0,20"),
                                       c.soloTotal, c.netoFijo);
    ASSERT_EQ(plan.has_value(), c.planea);
    if (!plan) continue;
    const plan_iva::Impreso impreso = plan_iva::Simula(c.items, c.descuentos, &*plan);
    EXPECT_EQ(impreso.total, M(c.total));
    if (!c.soloTotal)
      for (const auto& [alicuota, v] : c.iva) EXPECT_EQ(impreso.iva.at(alicuota), v);
    // No line moves by more than a few cents.
    for (const auto& [i, precio] : plan->precios) {
      const TipoImporte d = plan_iva::ImportePorItem(c.items[i].cantidad, precio) -
                            plan_iva::ImportePorItem(c.items[i].cantidad, c.items[i].precio);
      EXPECT_LE((d < TipoImporte() ? -d : d), M("0,1"));
    }
  }
}

// A long voucher plans as a short one does: 500 lines, the stored VAT a
// cent over what the items add up to.
TEST(PlanIva, UnComprobanteLargoPlanea) {
  std::vector<plan_iva::Item> items;
  for (int i = 0; i < 500; ++i) items.push_back(Linea("1", "101.01"));
  const plan_iva::Impreso natural = plan_iva::Simula(items, {});
  const TipoImporte iva = natural.iva.at(M("21")) + M("0,01");
  const auto plan = plan_iva::Planea(items, {}, {{M("21"), iva}}, natural.total + M("0,01"),
                                     M("0,20"), false, true);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan_iva::Simula(items, {}, &*plan).iva.at(M("21")), iva);
}

}  // namespace
