// The lots a credit note may take back of its invoice, as tables: the lots
// a line's lists name (grouped with quantities, typed one per unit, series
// alone, series joined to their lot), the proposal over the invoice's lots
// in its order, and the refusal that names the lot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "sales/checks/regla_lotes_factura.h"
#include "stock/cls_cmn_cptes.h"

namespace {

std::string Texto(const ReglaLotesFactura::Nombrados& n) {
  std::string r;
  for (const auto& [nombre, q] : n) r += nombre + "=" + std::to_string(static_cast<int>(q)) + ";";
  return r;
}

TEST(ReglaLotesFactura, LosLotesQueNombraUnaLinea) {
  const std::string m(kMarcaSerie);
  const struct {
    std::string lotes, cantidades, nombrados;
  } casos[] = {
      {"|L-100" + m + "|L-200" + m + "|" + m + "|", "|10|2|0|", "L-100=10;L-200=2;"},
      {"|L-100|L-200|", "|3|1|", "L-100=3;L-200=1;"},
      {"|L-100|L-100|-|", "", "L-100=1;L-100=1;"},
      {"", "|TP-0001|TP-0002|", "TP-0001=1;TP-0002=1;"},
      {"|" + m + "TP-0001|" + m + "TP-0002|", "|1|0|", "TP-0001=1;"},
      {"", "", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Texto(ReglaLotesFactura::DeLaLinea(c.lotes, c.cantidades)), c.nombrados)
        << c.lotes << " " << c.cantidades;
}

TEST(ReglaLotesFactura, PropuestaYRechazo) {
  ReglaLotesFactura::Lotes vendidos;
  vendidos.factura = "000100000078B";
  vendidos.lotes = {{"L-100", 2}, {"L-200", 1}, {"L-300", 0}};
  const struct {
    double cantidad;
    const char* propuesta;
  } propuestas[] = {{1, "|L-100|"}, {3, "|L-100|L-100|L-200|"}, {5, "|L-100|L-100|L-200|"}};
  for (const auto& p : propuestas)
    EXPECT_EQ(ReglaLotesFactura::Propuesta(vendidos, p.cantidad), p.propuesta) << p.cantidad;

  const struct {
    ReglaLotesFactura::Nombrados enNota;
    const char* rechazo;  // "" when it fits
  } casos[] = {
      {{{"L-100", 2}, {"l-200", 1}}, ""},
      {{{"L-100", 1}, {"L-100", 2}}, "devuelve al Lote/Serie L-100 del Artículo 9001"},
      {{{"L-300", 1}}, "Lote/Serie L-300 del Artículo 9001"},
      {{{"L-999", 1}},
       "El Lote/Serie L-999 del Artículo 9001 no fue vendido en la Factura "
       "000100000078B"},
  };
  for (const auto& c : casos) {
    const std::string r = ReglaLotesFactura::Rechazo(vendidos, "9001", c.enNota);
    if (*c.rechazo == '\0')
      EXPECT_EQ(r, "");
    else
      EXPECT_NE(r.find(c.rechazo), std::string::npos) << r;
  }
}

// The positions an invoice took the goods from, proposed in its order for
// the quantity a note takes back, each up to what is free of it.
TEST(ReglaLotesFactura, PropuestaDePosiciones) {
  ReglaLotesFactura::Lotes vendidas;
  vendidas.factura = "000100000090B";
  vendidas.lotes = {{"B-02-01", 1}, {"A-01-01", 2.5}, {"A-01-02", 0}, {"C-01-01", -1}};
  const struct {
    double cantidad;
    const char* propuesta;
  } casos[] = {{1, "|B-02-01*1|"},
               {-2, "|B-02-01*1|A-01-01*1|"},
               {3.5, "|B-02-01*1|A-01-01*2,5|"},
               {9, "|B-02-01*1|A-01-01*2,5|"},
               {0, ""}};
  for (const auto& c : casos) {
    const std::string p = ReglaLotesFactura::PropuestaDePosiciones(vendidas, c.cantidad);
    EXPECT_EQ(p, c.propuesta) << c.cantidad;
    // What a proposal names reads back as the same positions.
    double suma = 0;
    for (const auto& [n, q] : ReglaLotesFactura::DeLaListaDePosiciones(p)) suma += q;
    EXPECT_DOUBLE_EQ(suma, std::min(std::abs(c.cantidad), 3.5)) << c.cantidad;
  }
  EXPECT_EQ(Texto(ReglaLotesFactura::DeLaListaDePosiciones("|A-01-01*2| *1|B-02-01*0|")),
            "A-01-01=2;");
}

}  // namespace
