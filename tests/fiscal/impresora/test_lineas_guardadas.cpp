// What the fiscal memory receives and what the books hold: every line goes
// to the printer as it was stored (its price with its decimals, its
// quantity), and after the close the stored voucher takes the printer's
// total and VAT of each rate, read back through the printer's VAT queries,
// whenever they part from the stored ones, equal totals included. The last
// payment sent is what the printer's total leaves; a cent is rounded half
// away from zero; each return goes after goods of its own rate.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/fiscal/impresora/fiscal_prueba.h"

namespace {

using prueba::kConsumidor;
using prueba::kKiosco;

TipoImporte M(const char* t) { return TipoImporte::FromTexto(t); }

class LineasGuardadas : public prueba::PruebaImpresion {
 protected:
  // The printer's VAT of each rate in the last document it closed, through
  // its VAT queries.
  std::map<TipoImporte, TipoImporte> IvaDelControlador() {
    std::map<TipoImporte, TipoImporte> r;
    for (const GrupoIva& g : GruposIva())
      if (!g.iva.EsCero()) r[M(g.alicuota.c_str())] += g.iva;
    return r;
  }
  // The VAT of each rate the stored header holds.
  std::map<TipoImporte, TipoImporte> IvaGuardado(const std::string& tc, const std::string& clave) {
    std::map<TipoImporte, TipoImporte> r;
    const std::pair<const char*, const char*> tasas[] = {
        {"AlicIVA", "ImporteIVA"}, {"AlicIva2", "ImporteIVA2"}, {"AlicIva3", "ImporteIVA3"}};
    for (const auto& [alicuota, importe] : tasas) {
      const Variant a = Guardado(tc, clave, alicuota), v = Guardado(tc, clave, importe);
      if (a.IsNull() || v.IsNull() || v.ComoImporte().EsCero()) continue;
      r[a.ComoImporte()] += v.ComoImporte();
    }
    return r;
  }
  static std::vector<std::string> Items(const std::vector<std::string>& ordenes) {
    std::vector<std::string> r;
    for (const std::string& o : ordenes)
      if (o.rfind("ImprimeItem(", 0) == 0 || o.rfind("ImprimeDescuentoItem(", 0) == 0)
        r.push_back(o);
    return r;
  }
  bool Muestra(const std::string& texto) {
    for (const std::string& l : sim->Documentos().back().lineas)
      if (l.find(texto) != std::string::npos) return true;
    return false;
  }
};

struct Linea {
  const char* descripcion;
  double cantidad, importe, sinIva, alicuota;
};

// A voucher stored as the save leaves it, its lines, what the printer must
// receive for them and what it charges, worked by hand.
struct CasoLineas {
  const char* nombre;
  const char* tc;
  char letra;
  std::vector<Linea> lineas;
  double total, neto, iva21, iva105, descuento;
  std::vector<std::string> items;  // what the printer receives, in order
  const char* impreso;             // its total
  std::map<TipoImporte, TipoImporte> ivaImpreso;
  bool ajusta;
};

class CadaLinea : public LineasGuardadas, public ::testing::WithParamInterface<CasoLineas> {};

TEST_P(CadaLinea, VaComoSeGuardoYElLibroTomaLaMemoriaFiscal) {
  const CasoLineas& c = GetParam();
  const std::string clave = std::string("000100000140") + c.letra;
  Cabecera(c.tc, clave, c.total, c.letra == 'A' ? kKiosco : kConsumidor,
           {{"NetoGravado", c.neto},
            {"Importe_S_IVA", c.neto},
            {"ImporteIVA", c.iva21},
            {"AlicIva2", c.iva105 > 0 ? 10.5 : 0.0},
            {"ImporteIVA2", c.iva105},
            {"PorcDescuento1", c.descuento > 0 ? 10.0 : 0.0},
            {"ImpDescuento1", c.descuento}});
  for (const Linea& l : c.lineas)
    Articulo(c.tc, clave, l.descripcion, l.cantidad, l.importe, l.sinIva, l.alicuota);
  auto p = Pedido(c.tc, clave);
  p.ImporteDescuento = TipoImporte::FromDouble(c.descuento);
  if (std::string(c.tc) == "NC") p.CpteAsociado = "0001-00000001";
  const auto ordenes = Imprime(p);
  ASSERT_FALSE(p.Error);
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_FALSE(sim->Documentos().back().cancelado);
  // The fiscal memory receives the stored lines, no price moved.
  std::vector<std::string> articulos;
  for (const std::string& o : Items(ordenes))
    if (o.find(" Descuento ") == std::string::npos) articulos.push_back(o);
  EXPECT_EQ(articulos, c.items);
  EXPECT_EQ(sim->Documentos().back().total, M(c.impreso));
  // The printer's VAT by rate is the one worked by hand, and the stored
  // header (the VAT book's source) holds it and the printed total.
  const auto ivaControlador = IvaDelControlador();
  EXPECT_EQ(ivaControlador, c.ivaImpreso);
  EXPECT_EQ(IvaGuardado(c.tc, clave), ivaControlador);
  EXPECT_EQ(Guardado(c.tc, clave, "IMPORTE").ComoImporte(), M(c.impreso));
  EXPECT_EQ(p.ImportesAjustados(), c.ajusta);
  EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES", "IdComprobante = '" + clave + "'"), c.ajusta ? 1 : 0);
}

const double k21 = 21, k105 = 10.5;

INSTANTIATE_TEST_SUITE_P(
    Casos, CadaLinea,
    ::testing::Values(
        // Three lines of 101,01 without VAT: 63,64 of VAT on the rate's net
        // (303,03 × 21 % = 63,6363), 21,21 a line on the printer, 366,66.
        CasoLineas{"TresLineasDeUnNetoFacturaA",
                   "FC",
                   'A',
                   {{"Aceite", 1, 122.22, 101.01, k21},
                    {"Aceite", 1, 122.22, 101.01, k21},
                    {"Aceite", 1, 122.22, 101.01, k21}},
                   366.67,
                   303.03,
                   63.64,
                   0,
                   0,
                   {"ImprimeItem(\"ACEITE\", 1, 101.01, 21, 0)",
                    "ImprimeItem(\"ACEITE\", 1, 101.01, 21, 0)",
                    "ImprimeItem(\"ACEITE\", 1, 101.01, 21, 0)"},
                   "366,66",
                   {{M("21"), M("63,63")}},
                   true},
        // The same on a credit note: it credits what the printer credits.
        CasoLineas{"TresLineasDeUnNetoNotaA",
                   "NC",
                   'A',
                   {{"Aceite", 1, 122.22, 101.01, k21},
                    {"Aceite", 1, 122.22, 101.01, k21},
                    {"Aceite", 1, 122.22, 101.01, k21}},
                   366.67,
                   303.03,
                   63.64,
                   0,
                   0,
                   {"ImprimeItem(\"ACEITE\", 1, 101.01, 21, 0)",
                    "ImprimeItem(\"ACEITE\", 1, 101.01, 21, 0)",
                    "ImprimeItem(\"ACEITE\", 1, 101.01, 21, 0)"},
                   "366,66",
                   {{M("21"), M("63,63")}},
                   true},
        // Three units of 5.391,155 with VAT: 16.173,465, which the printer
        // takes to 16.173,47; the rates had left the voucher at ,46. Its
        // VAT: 16.173,47 less its net 13.366,50 (16.173,47 / 1,21 =
        // 13.366,504) is 2.806,97.
        CasoLineas{"UnidadesDeMedioCentavoFacturaB",
                   "FC",
                   'B',
                   {{"Queso", 3, 5391.155, 4455.5, k21}},
                   16173.46,
                   13366.50,
                   2806.96,
                   0,
                   0,
                   {"ImprimeItem(\"QUESO\", 3, 5391.155, 21, 0)"},
                   "16173,47",
                   {{M("21"), M("2806,97")}},
                   true},
        // 670 at 10,5 % and 1.500 at 21 %, 10 % off: 63,32 of VAT on 603
        // (63,315) where the printer works 70,35 - 7,04 = 63,31 item by
        // item; 283,50 at 21 %. 666,31 + 1.633,50 = 2.299,81.
        CasoLineas{
            "DosAlicuotasConDescuentoFacturaA",
            "FC",
            'A',
            {{"Harina", 1, 740.35, 670, k105}, {"Aceite", 1, 1815, 1500, k21}},
            2299.82,
            1953.0,
            283.5,
            63.32,
            217,
            {"ImprimeItem(\"HARINA\", 1, 670, 10.5, 0)", "ImprimeItem(\"ACEITE\", 1, 1500, 21, 0)"},
            "2299,81",
            {{M("10,5"), M("63,31")}, {M("21"), M("283,5")}},
            true},
        CasoLineas{
            "DosAlicuotasConDescuentoNotaA",
            "NC",
            'A',
            {{"Harina", 1, 740.35, 670, k105}, {"Aceite", 1, 1815, 1500, k21}},
            2299.82,
            1953.0,
            283.5,
            63.32,
            217,
            {"ImprimeItem(\"HARINA\", 1, 670, 10.5, 0)", "ImprimeItem(\"ACEITE\", 1, 1500, 21, 0)"},
            "2299,81",
            {{M("10,5"), M("63,31")}, {M("21"), M("283,5")}},
            true},
        // At the printer's own total and VAT nothing is written.
        CasoLineas{"ComoElControladorFacturaB",
                   "FC",
                   'B',
                   {{"Aceite", 1, 121, 100, k21}, {"Harina", 1, 110.5, 100, k105}},
                   231.5,
                   200,
                   21,
                   10.5,
                   0,
                   {"ImprimeItem(\"ACEITE\", 1, 121, 21, 0)",
                    "ImprimeItem(\"HARINA\", 1, 110.5, 10.5, 0)"},
                   "231,5",
                   {{M("21"), M("21")}, {M("10,5"), M("10,5")}},
                   false},
        // The same total with the cent of VAT on the other rate (21,01 and
        // 10,49, as a voucher whose largest VAT took a cent): the printer
        // charges 231,50 with 21,00 and 10,50, and the VAT book follows it
        // although the totals are equal.
        CasoLineas{"IgualTotalOtroIvaPorAlicuotaFacturaB",
                   "FC",
                   'B',
                   {{"Aceite", 1, 121, 100, k21}, {"Harina", 1, 110.5, 100, k105}},
                   231.5,
                   200,
                   21.01,
                   10.49,
                   0,
                   {"ImprimeItem(\"ACEITE\", 1, 121, 21, 0)",
                    "ImprimeItem(\"HARINA\", 1, 110.5, 10.5, 0)"},
                   "231,5",
                   {{M("21"), M("21")}, {M("10,5"), M("10,5")}},
                   true}),
    [](const ::testing::TestParamInfo<CasoLineas>& i) { return std::string(i.param.nombre); });

// The payments hold what was collected for the stored total (cash tendered
// over it with its change): the last one sent moves by what the printer's
// total stands from the stored one, so a card sale shows no change of a
// cent and cash shows the change the cashier gave. The voucher of three
// lines of 101,01 stored at 366,67 and printed at 366,66.
struct CasoPagos {
  const char* nombre;
  double efectivo, tarjeta;
  std::vector<std::string> pagos;  // as sent
  const char* vuelto;              // the change printed, or none
};

class UltimoPago : public LineasGuardadas, public ::testing::WithParamInterface<CasoPagos> {};

TEST_P(UltimoPago, EsLoQueDejaElTotalDelControlador) {
  const CasoPagos& c = GetParam();
  const std::string clave = "000100000141A";
  Cabecera("FC", clave, 366.67, kKiosco,
           {{"NetoGravado", 303.03}, {"Importe_S_IVA", 303.03}, {"ImporteIVA", 63.64}});
  for (int i = 0; i < 3; ++i) Articulo("FC", clave, "Aceite", 1, 122.22, 101.01);
  auto p = Pedido("FC", clave);
  p.ImporteEfectivo = TipoImporte::FromDouble(c.efectivo);
  p.ImporteTarjeta = TipoImporte::FromDouble(c.tarjeta);
  const auto ordenes = Imprime(p);
  ASSERT_FALSE(p.Error);
  std::vector<std::string> pagos;
  for (const std::string& o : ordenes)
    if (o.rfind("ImprimePago(", 0) == 0) pagos.push_back(o);
  EXPECT_EQ(pagos, c.pagos);
  EXPECT_EQ(sim->Documentos().back().total, M("366,66"));
  if (c.vuelto)
    EXPECT_TRUE(Muestra(std::string("SU VUELTO ") + c.vuelto));
  else
    EXPECT_FALSE(Muestra("SU VUELTO"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, UltimoPago,
    ::testing::Values(
        CasoPagos{"Tarjeta", 0, 366.67, {"ImprimePago(\"Tarjeta \", 366.66)"}, nullptr},
        CasoPagos{"EfectivoJusto", 366.67, 0, {"ImprimePago(\"Efectivo \", 366.66)"}, nullptr},
        // 400 tendered, 33,33 given back.
        CasoPagos{"EfectivoConVuelto", 400, 0, {"ImprimePago(\"Efectivo \", 399.99)"}, "33.33"},
        CasoPagos{"EfectivoYTarjeta",
                  100,
                  266.67,
                  {"ImprimePago(\"Efectivo \", 100)", "ImprimePago(\"Tarjeta \", 266.66)"},
                  nullptr},
        // Paid in part, the rest on account: sent as collected.
        CasoPagos{"EnParte", 200, 0, {"ImprimePago(\"Efectivo \", 200)"}, nullptr}),
    [](const ::testing::TestParamInfo<CasoPagos>& i) { return std::string(i.param.nombre); });

// A dollar invoice A of 0,036 kg of ham at USD 10,6726 the kg (0,3842 net
// at 21 %) and a book of 8,37 (exempt), 10 % off (0,87 stored), at
// 1.075,50: the discount goes in pesos (0,87 at the lines' rate, 934,88)
// in each rate's share of the nets, 0,3842 and 8,37 with their decimals:
// 4,389 % is 41,03 after the ham and 893,85 after the book. The printer
// charges the stored USD 7,95 at the rate, 8.550,225, within half a cent
// for each item, each share and the ham's VAT. (The nets taken to the
// dollar cent, 0,38 and 8,37, gave the ham 40,60, and the printer
// 8.550,30.)
TEST_F(LineasGuardadas, ElDescuentoEnDolaresSeRepartePorLosNetosConSusDecimales) {
  const std::string clave = "000100000144A";
  Cabecera("FC", clave, 7.95, kKiosco,
           {{"NetoGravado", 0.35},
            {"NetoNoGravado", 7.53},
            {"Importe_S_IVA", 7.88},
            {"ImporteIVA", 0.07},
            {"PorcDescuento1", 10.0},
            {"ImpDescuento1", 0.87},
            {"Moneda", "   2"},
            {"Cotizacion", 1075.5}});
  Articulo("FC", clave, "Jamon", 0.036, 12.9138, 10.6726, k21);
  Articulo("FC", clave, "Libro", 1, 8.37, 8.37, 0, 0, 0, "1");
  auto p = Pedido("FC", clave);
  p.ImporteDescuento = M("0,87");
  const auto ordenes = Imprime(p);
  ASSERT_FALSE(p.Error);
  std::vector<std::string> descuentos;
  for (const std::string& o : Items(ordenes))
    if (o.find(" Descuento ") != std::string::npos) descuentos.push_back(o);
  EXPECT_EQ(descuentos,
            (std::vector<std::string>{"ImprimeDescuentoItem(\" Descuento \", 41.03, True)",
                                      "ImprimeDescuentoItem(\" Descuento \", 893.85, True)"}));
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_NEAR(sim->Documentos().back().total.ToDouble(), 8550.225, 0.025 + 1e-6);
}

// A cent is rounded half away from zero on its way to the printer, as the
// printer and the entries' SQL take it: a surcharge whose net is 262,785
// goes at 262,79; a perception of USD 1,07 at 1.075,50 (1.150,785 pesos) at
// 1.150,79. Half to even would send 262,78 and 1.150,78.
TEST_F(LineasGuardadas, UnMedioCentavoSeRedondeaAlejandoseDelCero) {
  struct Caso {
    const char* nombre;
    std::string tc, clave;
    std::function<void()> guarda;
    std::string orden;
  };
  const Caso casos[] = {
      {"RecargoFacturaA", "FC", "000100000142A",
       [&] {
         Cabecera("FC", "000100000142A", 3618.58, kKiosco,
                  {{"NetoGravado", 2990.56}, {"Importe_S_IVA", 2990.56}, {"ImporteIVA", 628.02}});
         Articulo("FC", "000100000142A", "Yerba", 1, 3300.61, 2727.7769);
         Observacion("FC", "000100000142A", "Recargo tarjeta", 317.97, 262.785);
       },
       "ImprimeItem(\"RECARGO TARJETA\", 1, 262.79, 21, 0)"},
      {"PercepcionEnDolares", "FC", "000100000143B",
       [&] {
         Cabecera("FC", "000100000143B", 3.49, kConsumidor,
                  {{"NetoGravado", 2.0},
                   {"Importe_S_IVA", 2.0},
                   {"ImporteIVA", 0.42},
                   {"RETIBR_Importe", 1.07},
                   {"Moneda", "   2"},
                   {"Cotizacion", 1075.5}});
         Articulo("FC", "000100000143B", "Yerba", 1, 2.42, 2.00);
       },
       "ImprimePercepcion(\"Perc.IB: \", 1150.79)"},
  };
  operador.FallaSiInesperado(false);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    c.guarda();
    auto p = Pedido(c.tc, c.clave);
    const auto ordenes = Imprime(p);
    EXPECT_FALSE(p.Error);
    bool enviado = false;
    for (const std::string& o : ordenes) enviado = enviado || o == c.orden;
    EXPECT_TRUE(enviado) << ::testing::PrintToString(ordenes);
  }
}

// Each return goes to the printer after goods of its own VAT rate, which
// the printer books it against; the stored order stays. A ticket of yerba
// returned first (-1 × 1.815,00 at 21 %), half a kilo of ham (0,5 ×
// 12.100,00 at 21 %), flour (2 × 1.105,00 at 10,5 %) and a flour returned
// (-1 × 1.105,00): 6.050,00 - 1.815,00 = 4.235,00 at 21 % (VAT 735,00) and
// 1.105,00 at 10,5 % (VAT 105,00), 5.340,00.
TEST_F(LineasGuardadas, CadaDevolucionVaTrasMercaderiaDeSuAlicuota) {
  const std::string clave = "000100000144B";
  Cabecera("TK", clave, 5340, kConsumidor,
           {{"NetoGravado", 4500.0},
            {"Importe_S_IVA", 4500.0},
            {"ImporteIVA", 735.0},
            {"AlicIva2", 10.5},
            {"ImporteIVA2", 105.0}});
  Articulo("TK", clave, "Yerba", -1, 1815, 1500);
  Articulo("TK", clave, "Jamon", 0.5, 12100, 10000);
  Articulo("TK", clave, "Harina", 2, 1105, 1000, 10.5);
  Articulo("TK", clave, "Harina", -1, 1105, 1000, 10.5);
  auto p = Pedido("TK", clave);
  p.ImporteEfectivo = M("5340");
  const auto ordenes = Imprime(p);
  ASSERT_FALSE(p.Error);
  EXPECT_EQ(Items(ordenes), (std::vector<std::string>{
                                "ImprimeItem(\"JAMON\", 0.5, 12100, 21, 0)",
                                "ImprimeDescuentoItem(\"YERBA\", 1815, True)",
                                "ImprimeItem(\"HARINA\", 2, 1105, 10.5, 0)",
                                "ImprimeDescuentoItem(\"HARINA\", 1105, True)",
                            }));
  EXPECT_EQ(sim->Documentos().back().total, M("5340"));
  const std::map<TipoImporte, TipoImporte> iva{{M("21"), M("735")}, {M("10,5"), M("105")}};
  EXPECT_EQ(IvaDelControlador(), iva);
  EXPECT_EQ(IvaGuardado("TK", clave), iva);
  EXPECT_FALSE(p.ImportesAjustados());
  // Stored as typed.
  EXPECT_EQ(Valor("SELECT Descripcion FROM V_MV_CPTEINSUMOS WHERE IdComprobante = '" + clave +
                  "' ORDER BY ID LIMIT 1")
                .ComoTexto(),
            "Yerba");
}

// A return with no goods of its rate on the voucher cannot go as the
// printer's discount of an item of its own rate: the document is cancelled
// before any payment and the run ends in error, so the voucher is annulled,
// and the operator reads which line.
TEST_F(LineasGuardadas, UnaDevolucionSinMercaderiaDeSuAlicuotaNoSeImprime) {
  const std::string clave = "000100000145B";
  Cabecera("TK", clave, 4235, kConsumidor,
           {{"NetoGravado", 3500.0},
            {"Importe_S_IVA", 3500.0},
            {"ImporteIVA", 840.0},
            {"AlicIva2", 10.5},
            {"ImporteIVA2", -105.0}});
  Articulo("TK", clave, "Jamon", 0.5, 12100, 10000);
  Articulo("TK", clave, "Harina", -1, 1105, 1000, 10.5);
  auto p = Pedido("TK", clave);
  p.ImporteEfectivo = M("4235");
  operador.FallaSiInesperado(false);
  const auto ordenes = Imprime(p);
  EXPECT_TRUE(p.Error);
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_TRUE(sim->Documentos().back().cancelado);
  for (const std::string& o : ordenes) EXPECT_EQ(o.find("ImprimePago"), std::string::npos) << o;
  std::string mostrado;
  for (const auto& m : operador.Mostrados()) mostrado += m.texto + "\n";
  EXPECT_NE(mostrado.find("No se puede imprimir la devolución de Harina"), std::string::npos)
      << mostrado;
}

// A delivery note takes no discounts: its lines, a returned one among them,
// go as stored, and nothing is refused for want of goods of a rate.
TEST_F(LineasGuardadas, UnRemitoListaSusLineasComoSeGuardaron) {
  const std::string clave = "000100000146R";
  Cabecera("RM", clave, 0, kConsumidor);
  Articulo("RM", clave, "Harina", -1, 1105, 1000, 10.5);
  Articulo("RM", clave, "Jamon", 0.5, 12100, 10000);
  auto p = Pedido("RM", clave);
  const auto ordenes = Imprime(p);
  EXPECT_FALSE(p.Error);
  std::vector<std::string> items;
  for (const std::string& o : ordenes)
    if (o.rfind("ImprimeItemRemito(", 0) == 0) items.push_back(o);
  EXPECT_EQ(items, (std::vector<std::string>{"ImprimeItemRemito(\"HARINA\", 1)",
                                             "ImprimeItemRemito(\"JAMON\", 0.5)"}));
}

}  // namespace
