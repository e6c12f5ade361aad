// What the fiscal printer charges against what the voucher stored: lines with
// internal taxes on letters A and B, amounts kept with four decimals, and the
// check of the printer's running total before the payments. Each case is read
// on the printer's journal (the document's lines and its VAT groups) and on
// the stored header row.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>

#include "tests/fiscal/impresora/fiscal_prueba.h"

namespace {

using prueba::kConsumidor;
using prueba::kKiosco;

TipoImporte Monto(const char* t) { return TipoImporte::FromTexto(t); }
TipoImporte AlCentavo(double d) { return TipoImporte::FromDouble(d).Redondea(2); }

class TotalesImpresos : public prueba::PruebaImpresion {
 protected:
  // The VAT groups of the last document the printer closed: net, VAT and
  // internal taxes summed over the groups.
  struct Grupos {
    TipoImporte neto, iva, internos;
  };
  Grupos GruposUltimo() {
    Grupos g;
    for (const GrupoIva& grupo : GruposIva()) {
      g.iva += grupo.iva;
      g.internos += grupo.internos;
      g.neto += grupo.neto;
    }
    return g;
  }
  // Whether the last document printed shows `texto` on one of its lines.
  bool Muestra(const std::string& texto) {
    for (const std::string& l : sim->Documentos().back().lineas)
      if (l.find(texto) != std::string::npos) return true;
    return false;
  }
  TipoImporte Col(const std::string& tc, const std::string& clave, const char* columna) {
    return Guardado(tc, clave, columna).ComoImporte();
  }
  // Stores a voucher of `cantidad` units of one article with internal taxes
  // at a final price, as the save stores it: the unit's price with VAT and
  // taxes, its net with four decimals and its taxes; the header with the
  // net, the VAT worked out on the net, and the taxes. Gives its total.
  struct Guardado3 {
    TipoImporte neto, iva, internos, total;
  };
  Guardado3 ConInternos(const std::string& tc, const std::string& clave, char letra, double precio,
                        double internosUnidad, double cantidad) {
    const double netoUnitario = std::round((precio - internosUnidad) / 1.21 * 10000) / 10000;
    Guardado3 g;
    g.neto = AlCentavo(netoUnitario * cantidad);
    g.iva = AlCentavo(netoUnitario * 0.21 * cantidad);
    g.internos = AlCentavo(internosUnidad * cantidad);
    g.total = g.neto + g.iva + g.internos;
    Cabecera(tc, clave, g.total.ToDouble(), letra == 'A' ? prueba::kKiosco : prueba::kConsumidor,
             {{"NetoGravado", g.neto.ToDouble()},
              {"Importe_S_IVA", g.neto.ToDouble()},
              {"ImporteIVA", g.iva.ToDouble()},
              {"importeImpuestosInternos", g.internos.ToDouble()}});
    Articulo(tc, clave, "Gaseosa cola 2,25 l", cantidad, precio, netoUnitario, 21, 0,
             internosUnidad);
    return g;
  }
  // The voucher with 10 % off of DescuentoPorAlicuota below.
  void ConDescuento(const std::string& tc, const std::string& clave, char letra) {
    Cabecera(tc, clave, 23584.25, letra == 'A' ? prueba::kKiosco : prueba::kConsumidor,
             {{"NetoGravado", 12672.93},
              {"NetoNoGravado", 8100.0},
              {"Importe_S_IVA", 20772.93},
              {"ImporteIVA", 2661.32},
              {"importeImpuestosInternos", 150.0},
              {"PorcDescuento1", 10.0}});
    Articulo(tc, clave, "Aceite", 1, 12100, 10000);
    Articulo(tc, clave, "Libro", 1, 9000, 9000, 0, 0, 0, "1");
    Articulo(tc, clave, "Gaseosa", 1, 2420, 1876.0331, 21, 0, 150);
    Articulo(tc, clave, "Queso", 0.735, 3630, 3000);
  }
  // The letter A card sale of LoQueVaConDosDecimalesSeRedondeaAlCentavo.
  void ConRecargo(const std::string& clave) {
    Cabecera("FC", clave, 3618.57, prueba::kKiosco,
             {{"NetoGravado", 2990.56}, {"Importe_S_IVA", 2990.56}, {"ImporteIVA", 628.01}});
    Articulo("FC", clave, "Yerba", 1, 3300.61, 2727.7769);
    Observacion("FC", clave, "Recargo tarjeta", 317.96, 262.7769);
  }
  static std::string Numero2(TipoImporte v) {
    std::string t = v.Redondea(2).Texto();
    for (char& c : t)
      if (c == ',') c = '.';
    const size_t punto = t.find('.');
    if (punto == std::string::npos) return t + ".00";
    return t + std::string(2 - (t.size() - punto - 1), '0');
  }
};

// One article with internal taxes, at a final price, as the save stores it:
// its unit price with VAT and taxes, its net (the price less the taxes, less
// the VAT) with four decimals and its taxes per unit; the header with the net,
// the VAT worked out on the net and the taxes.
// Every price goes to the printer with the four decimals the line was
// stored with, so several units of a letter A net close at the stored total
// and nothing is adjusted; the taxes stay whole either way. (`ajusta`: the
// printer's figures may part from the stored ones by a cent or two, which
// the adjustment takes up.)
struct CasoInternos {
  const char* nombre;
  const char* tc;
  char letra;
  double precio, internos, cantidad;
  bool ajusta = false;
};

class ImpuestosInternos : public TotalesImpresos,
                          public ::testing::WithParamInterface<CasoInternos> {};

TEST_P(ImpuestosInternos, ElControladorCobraYDesglosaLoGuardado) {
  const CasoInternos& c = GetParam();
  const std::string clave = std::string("000100000070") + c.letra;
  const bool nota = std::string(c.tc) == "NC";
  const Guardado3 guardado = ConInternos(c.tc, clave, c.letra, c.precio, c.internos, c.cantidad);
  const TipoImporte neto = guardado.neto, iva = guardado.iva, internos = guardado.internos,
                    total = guardado.total;
  auto p = Pedido(c.tc, clave);
  if (nota)
    p.CpteAsociado = "0001-00000001";
  else if (!c.ajusta)
    p.ImporteEfectivo = total;
  Imprime(p);
  EXPECT_FALSE(p.Error);
  ASSERT_FALSE(sim->Documentos().empty());
  const auto& doc = sim->Documentos().back();
  EXPECT_FALSE(doc.cancelado);
  const Grupos g = GruposUltimo();
  // The taxes are whole in the printer's memory and, on letter A, on the
  // paper, whatever the VAT's cents.
  EXPECT_EQ(g.internos, internos);
  if (c.letra == 'A') EXPECT_TRUE(Muestra("IMPUESTOS INTERNOS " + Numero2(internos)));
  if (c.ajusta) {
    // The stored header takes the printed figures, a cent or two away.
    EXPECT_TRUE(p.ImportesAjustados());
    const TipoImporte d = doc.total - total;
    EXPECT_LE((d < 0 ? -d : d), Monto("0,02"));
    EXPECT_EQ(Col(c.tc, clave, "IMPORTE"), doc.total);
    EXPECT_EQ(Col(c.tc, clave, "ImporteIVA"), g.iva);
    EXPECT_EQ(Col(c.tc, clave, "NetoGravado"), g.neto);
    EXPECT_EQ(Col(c.tc, clave, "importeImpuestosInternos"), internos);
    return;
  }
  // The journal: the total, the taxes and the VAT the voucher stored; no
  // change given on a sale paid at its total.
  EXPECT_EQ(doc.total, total);
  EXPECT_TRUE(Muestra("TOTAL " + Numero2(total)));
  EXPECT_FALSE(Muestra("SU VUELTO"));
  if (c.letra == 'A') EXPECT_TRUE(Muestra("IVA 21.00% " + Numero2(iva)));
  EXPECT_EQ(g.neto, neto);
  EXPECT_EQ(g.iva, iva);
  // Nothing to adjust: the stored header stands as the save wrote it.
  EXPECT_FALSE(p.ImportesAjustados());
  EXPECT_EQ(Col(c.tc, clave, "IMPORTE"), total);
  EXPECT_EQ(Col(c.tc, clave, "ImporteIVA"), iva);
  EXPECT_EQ(Col(c.tc, clave, "importeImpuestosInternos"), internos);
  EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES", "IdComprobante = '" + clave + "'"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ImpuestosInternos,
    ::testing::Values(CasoInternos{"FacturaA", "FC", 'A', 2420, 150, 1},
                      CasoInternos{"FacturaADosUnidades", "FC", 'A', 2420, 150, 2},
                      CasoInternos{"NotaDeCreditoA", "NC", 'A', 2420, 150, 1},
                      CasoInternos{"FacturaB", "FC", 'B', 2420, 150, 1},
                      CasoInternos{"NotaDeCreditoB", "NC", 'B', 2420, 150, 1},
                      CasoInternos{"FacturaBTresUnidades", "FC", 'B', 2420, 150, 3},
                      CasoInternos{"FernetA", "FC", 'A', 12100, 1815.5, 1},
                      CasoInternos{"FernetB", "FC", 'B', 12100, 1815.5, 2},
                      CasoInternos{"CervezaA", "FC", 'A', 1850.75, 87.35, 4},
                      CasoInternos{"CervezaB", "FC", 'B', 1850.75, 87.35, 4}),
    [](const ::testing::TestParamInfo<CasoInternos>& i) { return std::string(i.param.nombre); });

// The internal-tax coefficient reaches the printer with eight decimals:
// 1876.0331 / 2026.0331, never 0.926.
TEST_F(TotalesImpresos, ElCoeficienteVaConOchoDecimales) {
  const std::string clave = "000100000071A";
  Cabecera("FC", clave, 2420, kKiosco);
  Articulo("FC", clave, "Gaseosa", 1, 2420, 1876.0331, 21, 0, 150);
  auto p = Pedido("FC", clave);
  const auto ordenes = Imprime(p);
  bool enviado = false;
  for (const std::string& o : ordenes)
    enviado = enviado || o == "ImprimeItem(\"GASEOSA\", 1, 2026.0331, 21, 0.9259637)";
  EXPECT_TRUE(enviado) << ::testing::PrintToString(ordenes);
}

// A printer whose running total is not the voucher's, beyond the cents of
// its rounding by item, does not take the payments: its document is
// cancelled and the run ends in error, so the save annuls the voucher; the
// operator reads both totals.
struct CasoSubtotal {
  const char* nombre;
  const char* tc;
  char letra;
  double guardado;  // the stored total of a line that prints 2420
  bool cancela;
};

class SubtotalDistinto : public TotalesImpresos,
                         public ::testing::WithParamInterface<CasoSubtotal> {};

TEST_P(SubtotalDistinto, CancelaElDocumentoAntesDeLosPagos) {
  const CasoSubtotal& c = GetParam();
  const std::string clave = std::string("000100000072") + c.letra;
  Cabecera(c.tc, clave, c.guardado, c.letra == 'A' ? kKiosco : kConsumidor);
  Articulo(c.tc, clave, "Gaseosa", 1, 2420, 1876.0331, 21, 0, 150);
  auto p = Pedido(c.tc, clave);
  if (std::string(c.tc) == "NC")
    p.CpteAsociado = "0001-00000001";
  else
    p.ImporteEfectivo = TipoImporte::FromDouble(c.guardado);
  operador.FallaSiInesperado(false);
  const auto ordenes = Imprime(p);
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_EQ(sim->DocumentoAbierto(), nullptr);
  if (!c.cancela) {
    EXPECT_FALSE(p.Error);
    EXPECT_FALSE(sim->Documentos().back().cancelado);
    EXPECT_EQ(Col(c.tc, clave, "IMPORTE"), Monto("2420")) << "adjusted to the printed total";
    return;
  }
  EXPECT_TRUE(p.Error);
  EXPECT_TRUE(sim->Documentos().back().cancelado);
  for (const std::string& o : ordenes) {
    EXPECT_EQ(o.find("ImprimePago"), std::string::npos) << o;
    EXPECT_NE(o, "CierraComprobanteFiscal");
    EXPECT_NE(o, "CierraDocumentoNoFiscal");
  }
  // The stored voucher is not rewritten to what the printer would charge.
  EXPECT_EQ(Col(c.tc, clave, "IMPORTE"), TipoImporte::FromDouble(c.guardado));
  std::string mostrado;
  for (const auto& m : operador.Mostrados()) mostrado += m.texto + "\n";
  EXPECT_NE(mostrado.find("en 2420, pero el comprobante grabado suma " +
                          TipoImporte::FromDouble(c.guardado).Texto()),
            std::string::npos)
      << mostrado;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SubtotalDistinto,
    ::testing::Values(CasoSubtotal{"FacturaA", "FC", 'A', 2500, true},
                      CasoSubtotal{"NotaDeCreditoA", "NC", 'A', 2600.5, true},
                      CasoSubtotal{"FacturaB", "FC", 'B', 2419, true},
                      CasoSubtotal{"NotaDeCreditoB", "NC", 'B', 2420.5, true},
                      CasoSubtotal{"CentavosDeRedondeo", "FC", 'B', 2420.01, false}),
    [](const ::testing::TestParamInfo<CasoSubtotal>& i) { return std::string(i.param.nombre); });

// Amounts sent with two decimals are the stored ones to the cent: a card
// surcharge whose net is kept with four decimals (262.7769) prints 262.78, not
// cut to 262.77, and the letter A price goes with its four decimals, so the
// printer charges what was collected and gives no change.
TEST_F(TotalesImpresos, LoQueVaConDosDecimalesSeRedondeaAlCentavo) {
  const std::string clave = "000100000073A";
  // 2727.78 of the line and 262.78 of surcharge, each with its 21 % of VAT
  // (572.83 and 55.18): 3618.57.
  ConRecargo(clave);
  auto p = Pedido("FC", clave);
  p.ImporteEfectivo = Monto("3618,57");
  const auto ordenes = Imprime(p);
  bool item = false, recargo = false;
  for (const std::string& o : ordenes) {
    item = item || o == "ImprimeItem(\"YERBA\", 1, 2727.7769, 21, 0)";
    recargo = recargo || o == "ImprimeItem(\"RECARGO TARJETA\", 1, 262.78, 21, 0)";
  }
  EXPECT_TRUE(item) << ::testing::PrintToString(ordenes);
  EXPECT_TRUE(recargo) << ::testing::PrintToString(ordenes);
  EXPECT_FALSE(p.Error);
  EXPECT_EQ(sim->Documentos().back().total, Monto("3618,57"));
  EXPECT_FALSE(Muestra("SU VUELTO"));
  EXPECT_FALSE(p.ImportesAjustados());
  EXPECT_EQ(Col("FC", clave, "IMPORTE"), Monto("3618,57"));
}

// A card surcharge whose stored net has three decimals, as a note that gives
// back the surcharge of a weighed line in proportion stores it (853,337 of
// 1032,54 with VAT): the net is read as the number it is, never as a text
// whose point could be taken for a thousands separator, so the letter A
// surcharge prints at 853.34 and the printer charges the stored total.
struct CasoRecargoTresDecimales {
  const char* nombre;
  const char* tc;
};

class RecargoTresDecimales : public TotalesImpresos,
                             public ::testing::WithParamInterface<CasoRecargoTresDecimales> {};

TEST_P(RecargoTresDecimales, ElNetoSeLeeComoNumero) {
  const CasoRecargoTresDecimales& c = GetParam();
  const std::string clave = "000100000075A";
  // 0,735 kg at 14048,10 the kg with VAT (8533,35 net) and the surcharge:
  // 10325,35 + 1032,54.
  Cabecera(c.tc, clave, 11357.89, kKiosco,
           {{"NetoGravado", 9386.69}, {"Importe_S_IVA", 9386.69}, {"ImporteIVA", 1971.20}});
  Articulo(c.tc, clave, "Jamon", 0.735, 14048.10, 11610);
  Observacion(c.tc, clave, "Recargo", 1032.54, 853.337);
  auto p = Pedido(c.tc, clave);
  if (std::string(c.tc) == "NC")
    p.CpteAsociado = "0001-00000001";
  else
    p.ImporteEfectivo = Monto("11357,89");
  operador.FallaSiInesperado(false);
  const auto ordenes = Imprime(p);
  bool recargo = false;
  for (const std::string& o : ordenes)
    recargo = recargo || o == "ImprimeItem(\"RECARGO\", 1, 853.34, 21, 0)";
  EXPECT_TRUE(recargo) << ::testing::PrintToString(ordenes);
  EXPECT_FALSE(p.Error);
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_FALSE(sim->Documentos().back().cancelado);
  const TipoImporte diferencia = sim->Documentos().back().total - Monto("11357,89");
  EXPECT_LE(std::abs(diferencia.ToDouble()), 0.01) << sim->Documentos().back().total.Texto();
}

INSTANTIATE_TEST_SUITE_P(Casos, RecargoTresDecimales,
                         ::testing::Values(CasoRecargoTresDecimales{"FacturaA", "FC"},
                                           CasoRecargoTresDecimales{"NotaDeCreditoA", "NC"}),
                         [](const ::testing::TestParamInfo<CasoRecargoTresDecimales>& i) {
                           return std::string(i.param.nombre);
                         });

// A discounted or weighed line keeps its four decimals.
TEST_F(TotalesImpresos, LoDescontadoYLoPesadoConservanCuatroDecimales) {
  const std::string clave = "000100000074A";
  Cabecera("FC", clave, 800.78, kKiosco);
  Articulo("FC", clave, "Queso", 0.735, 1210.55, 1000.4545, 21, 10);
  auto p = Pedido("FC", clave);
  const auto ordenes = Imprime(p);
  bool item = false;
  for (const std::string& o : ordenes)
    item = item || o == "ImprimeItem(\"QUESO\", 0.735, 900.409, 21, 0)";
  EXPECT_TRUE(item) << ::testing::PrintToString(ordenes);
}

// On prices with VAT the printer charges its items, each to the cent half
// away from zero, and the voucher was charged on its rates' net and VAT:
// 3 units of 5.674,90 with 5 % off are 16.173,465, which the printer takes
// to 16.173,47; with 20 × 7.792,40 it charges 172.021,47 (VAT 2.806,97 and
// 27.048,00). Every line goes as stored, whatever the stored total: a
// voucher stored at ,46 or ,48 takes the printer's total and VAT, a credit
// note too; one stored as the printer charges is left as it is.
TEST_F(TotalesImpresos, CadaLineaVaComoSeGuardoYElComprobanteTomaLoImpreso) {
  struct Caso {
    const char* nombre;
    const char* tc;
    const char* total;  // stored
    bool ajusta;
  };
  const Caso casos[] = {
      {"UnCentavoMenos", "FC", "172021,46", true},
      {"ComoLoImprime", "FC", "172021,47", false},
      {"UnCentavoMas", "FC", "172021,48", true},
      {"NotaDeCredito", "NC", "172021,48", true},
  };
  int n = 80;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string clave = "0001000000" + std::to_string(n++) + "B";
    Cabecera(c.tc, clave, Monto(c.total).ToDouble(), kConsumidor,
             {{"NetoGravado", 142166.5},
              {"Importe_S_IVA", 142166.5},
              {"ImporteIVA", (Monto(c.total) - Monto("142166,5")).ToDouble()}});
    Articulo(c.tc, clave, "Yerba", 3, 5674.9, 4690, 21, 5);
    Articulo(c.tc, clave, "Aceite", 20, 7792.4, 6440);
    auto p = Pedido(c.tc, clave);
    if (std::string(c.tc) == "NC")
      p.CpteAsociado = "0001-00000001";
    else
      p.ImporteEfectivo = Monto(c.total);
    const auto ordenes = Imprime(p);
    std::vector<std::string> items;
    for (const std::string& o : ordenes)
      if (o.rfind("ImprimeItem(", 0) == 0) items.push_back(o);
    EXPECT_EQ(items, (std::vector<std::string>{"ImprimeItem(\"YERBA\", 3, 5391.155, 21, 0)",
                                               "ImprimeItem(\"ACEITE\", 20, 7792.4, 21, 0)"}));
    EXPECT_FALSE(p.Error);
    EXPECT_EQ(sim->Documentos().back().total, Monto("172021,47"));
    EXPECT_EQ(p.ImportesAjustados(), c.ajusta);
    EXPECT_EQ(Col(c.tc, clave, "IMPORTE"), Monto("172021,47"));
    EXPECT_EQ(Col(c.tc, clave, "ImporteIVA"), Monto("29854,97"));
    EXPECT_EQ(Col(c.tc, clave, "NetoGravado"), Monto("142166,5"));
  }
}

// A voucher with 10 % off on the totals tab: four lines (21 %, exempt, one
// with internal taxes, a weighed one), whose stored discount comes off each
// rate's net and leaves the internal taxes whole: net at 21 % 14081.03 less
// 10 % is 12672.93 with 2661.32 of VAT, exempt 9000 less 10 % is 8100, the
// taxes 150, total 23584.25. The printer's fiscal memory must hold the same
// net and VAT by rate as the stored voucher, which the VAT book reads.
struct CasoDescuento {
  const char* nombre;
  const char* tc;
  char letra;
  const char* descuento;  // as the save passes it: with VAT but on letter A
};

class DescuentoPorAlicuota : public TotalesImpresos,
                             public ::testing::WithParamInterface<CasoDescuento> {};

TEST_P(DescuentoPorAlicuota, LaMemoriaFiscalGuardaLoDelLibroDeIva) {
  const CasoDescuento& c = GetParam();
  const std::string clave = std::string("000100000080") + c.letra;
  ConDescuento(c.tc, clave, c.letra);
  auto p = Pedido(c.tc, clave);
  p.ImporteDescuento = Monto(c.descuento);
  p.ImporteEfectivo = Monto("23584,25");
  const auto ordenes = Imprime(p);
  EXPECT_FALSE(p.Error);
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_FALSE(sim->Documentos().back().cancelado);
  EXPECT_EQ(sim->Documentos().back().total, Monto("23584,25"));
  EXPECT_TRUE(Muestra("TOTAL 23584.25"));
  EXPECT_FALSE(Muestra("SU VUELTO"));
  // No general discount: a per-item discount after the exempt line and after
  // the weighed one, the last line at 21 % without internal taxes.
  for (const std::string& o : ordenes)
    EXPECT_EQ(o.find("ImprimeDescuentoGeneral"), std::string::npos) << o;
  // Each rate's net and VAT on the printer are the stored ones.
  std::map<std::string, std::pair<TipoImporte, TipoImporte>> grupos;
  TipoImporte internos;
  for (const GrupoIva& g : GruposIva()) {
    grupos[g.alicuota] = {g.neto, g.iva};
    internos += g.internos;
  }
  EXPECT_EQ(grupos["21.00"].first, Monto("12672,93"));
  EXPECT_EQ(grupos["21.00"].second, Monto("2661,32"));
  EXPECT_EQ(grupos["0.00"].first, Monto("8100"));
  EXPECT_EQ(grupos["0.00"].second, Monto("0"));
  EXPECT_EQ(internos, Monto("150"));
  // The stored voucher stands as saved.
  EXPECT_FALSE(p.ImportesAjustados());
  EXPECT_EQ(Col(c.tc, clave, "IMPORTE"), Monto("23584,25"));
  EXPECT_EQ(Col(c.tc, clave, "ImporteIVA"), Monto("2661,32"));
  EXPECT_EQ(Col(c.tc, clave, "NetoNoGravado"), Monto("8100"));
}

INSTANTIATE_TEST_SUITE_P(Casos, DescuentoPorAlicuota,
                         ::testing::Values(CasoDescuento{"Ticket", "TK", 'B', "2603,80"},
                                           CasoDescuento{"FacturaB", "FC", 'B', "2603,80"},
                                           CasoDescuento{"FacturaA", "FC", 'A', "2308,10"}),
                         [](const ::testing::TestParamInfo<CasoDescuento>& i) {
                           return std::string(i.param.nombre);
                         });

// A book sold exempt at 9.000,00 less 5 % on its line and two bottles with
// internal taxes (2.000,00 net and 150,00 of taxes a unit), 10 % off the
// voucher: the discount comes off the nets, 855,00 off the book's 8.550,00
// and 400,00 off the bottles' 4.000,00, never off the taxes. Stored: exempt
// 7.695,00, net at 21 % 3.600,00 with 756,00 of VAT, taxes 300,00, in all
// 12.351,00. No item at 21 % is free of internal taxes to carry that rate's
// share after it, so it goes in the printer's general discount, which the
// printer spreads over the exempt book too: the printer must still hold
// each rate's net and VAT and the taxes as stored.
struct CasoSinPortador {
  const char* nombre;
  const char* tc;
  char letra;
  const char* descuento;  // as the save passes it: with VAT but on letter A
};

void PrintTo(const CasoSinPortador& c, std::ostream* os) { *os << c.nombre; }

class DescuentoSinPortador : public TotalesImpresos,
                             public ::testing::WithParamInterface<CasoSinPortador> {};

TEST_P(DescuentoSinPortador, CadaAlicuotaGuardaLoDelLibroDeIva) {
  const CasoSinPortador& c = GetParam();
  const std::string clave = std::string("000100000085") + c.letra;
  Cabecera(c.tc, clave, 12351, c.letra == 'A' ? prueba::kKiosco : prueba::kConsumidor,
           {{"NetoGravado", 3600.0},
            {"NetoNoGravado", 7695.0},
            {"Importe_S_IVA", 11295.0},
            {"ImporteIVA", 756.0},
            {"importeImpuestosInternos", 300.0},
            {"PorcDescuento1", 10.0}});
  Articulo(c.tc, clave, "Libro", 1, 9000, 9000, 0, 5, 0, "1");
  Articulo(c.tc, clave, "Gaseosa", 2, 2570, 2000, 21, 0, 150);
  auto p = Pedido(c.tc, clave);
  p.ImporteDescuento = Monto(c.descuento);
  p.DescuentoAlTotalGuardado = c.letra != 'A';
  p.ImporteEfectivo = Monto("12351");
  Imprime(p);
  EXPECT_FALSE(p.Error) << ::testing::PrintToString(Textos());
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_FALSE(sim->Documentos().back().cancelado);
  EXPECT_EQ(sim->Documentos().back().total, Monto("12351"));
  std::map<std::string, std::pair<TipoImporte, TipoImporte>> grupos;
  TipoImporte internos;
  for (const GrupoIva& g : GruposIva()) {
    grupos[g.alicuota] = {g.neto, g.iva};
    internos += g.internos;
  }
  EXPECT_EQ(grupos["21.00"].first, Monto("3600"));
  EXPECT_EQ(grupos["21.00"].second, Monto("756"));
  EXPECT_EQ(grupos["0.00"].first, Monto("7695"));
  EXPECT_EQ(internos, Monto("300"));
  EXPECT_FALSE(p.ImportesAjustados());
  EXPECT_EQ(Col(c.tc, clave, "IMPORTE"), Monto("12351"));
  EXPECT_EQ(Col(c.tc, clave, "NetoNoGravado"), Monto("7695"));
}

// On letter A the nets' 1.255,00; with VAT 855,00 + 400,00 × 1,21 = 1.339,00.
INSTANTIATE_TEST_SUITE_P(Casos, DescuentoSinPortador,
                         ::testing::Values(CasoSinPortador{"FacturaA", "FC", 'A', "1255"},
                                           CasoSinPortador{"FacturaB", "FC", 'B', "1339"}),
                         [](const ::testing::TestParamInfo<CasoSinPortador>& i) {
                           return std::string(i.param.nombre);
                         });

// A day of such vouchers: invoices A and B and credit notes A and B with
// internal taxes, a ticket and an invoice A with a discount, a card sale A
// with its surcharge, several units of a letter A line that the printer
// closes a cent away (and the stored voucher follows). The Z closing's
// figures by rate, its VAT, internal taxes, sales and credit notes are the
// stored vouchers' to the cent.
TEST_F(TotalesImpresos, ElCierreZDelDiaEsLoGuardado) {
  struct Cpte {
    std::string tc, clave;
    TipoImporte efectivo, descuento;
  };
  std::vector<Cpte> dia;
  const auto internos = [&](const char* tc, const std::string& clave, double cantidad) {
    const Guardado3 g = ConInternos(tc, clave, clave.back(), 2420, 150, cantidad);
    dia.push_back({tc, clave, std::string(tc) == "NC" ? TipoImporte() : g.total, {}});
  };
  internos("FC", "000100000101A", 1);
  internos("FC", "000100000102B", 3);
  internos("NC", "000100000103A", 1);
  internos("NC", "000100000104B", 1);
  internos("FC", "000100000105A", 2);
  ConDescuento("TK", "000100000106B", 'B');
  dia.push_back({"TK", "000100000106B", Monto("23584,25"), Monto("2603,80")});
  ConDescuento("FC", "000100000107A", 'A');
  dia.push_back({"FC", "000100000107A", Monto("23584,25"), Monto("2308,10")});
  ConRecargo("000100000108A");
  dia.push_back({"FC", "000100000108A", Monto("3618,57"), {}});
  for (const Cpte& c : dia) {
    auto p = Pedido(c.tc, c.clave);
    p.ImporteEfectivo = c.efectivo;
    p.ImporteDescuento = c.descuento;
    if (c.tc == "NC") p.CpteAsociado = "0001-00000001";
    Imprime(p);
    ASSERT_FALSE(p.Error) << c.tc << c.clave;
    ASSERT_FALSE(sim->Documentos().back().cancelado) << c.tc << c.clave;
  }
  const ImpresoraFiscalSimulada::TotalesDia z = sim->Dia();
  sim->CierreDiario('Z');
  const auto suma = [&](const std::string& expresion, const std::string& tipos) {
    return Valor("SELECT SUM(" + expresion + ") FROM V_MV_CPTE WHERE TC IN (" + tipos + ")")
        .ComoImporte();
  };
  const std::string ventas = "'FC', 'TK'", notas = "'NC'";
  EXPECT_EQ(z.documentos, 6);
  EXPECT_EQ(z.notasCredito, 2);
  EXPECT_EQ(z.ventas, suma("IMPORTE", ventas));
  EXPECT_EQ(z.iva, suma("ImporteIVA", ventas));
  EXPECT_EQ(z.impuestosInternos, suma("importeImpuestosInternos", ventas));
  EXPECT_EQ(z.porAlicuota.at(Monto("21")).first, suma("NetoGravado", ventas));
  EXPECT_EQ(z.porAlicuota.at(Monto("21")).second, suma("ImporteIVA", ventas));
  EXPECT_EQ(z.porAlicuota.at(Monto("0")).first, suma("NetoNoGravado", ventas));
  EXPECT_EQ(z.notasCreditoTotal, suma("IMPORTE", notas));
  EXPECT_EQ(z.notasCreditoIva, suma("ImporteIVA", notas));
  // The Z as printed.
  const auto& lineas = sim->Documentos().back().lineas;
  const auto impreso = [&](const std::string& texto) {
    for (const std::string& l : lineas)
      if (l == texto) return true;
    return false;
  };
  EXPECT_TRUE(impreso("TOTAL VENTAS " + Numero2(suma("IMPORTE", ventas))));
  EXPECT_TRUE(impreso("IMPUESTOS INTERNOS " + Numero2(suma("importeImpuestosInternos", ventas))));
  EXPECT_TRUE(impreso("TOTAL NOTAS DE CREDITO " + Numero2(suma("IMPORTE", notas)) + " IVA " +
                      Numero2(suma("ImporteIVA", notas))));
}

}  // namespace

namespace {

// A voucher in dollars goes to the printer in pesos at its rate, as its
// ledger and VAT book hold it: lines, payment and total are the stored
// dollars times the rate, and the printed total is the stored total in
// pesos, so nothing is cancelled or adjusted and the voucher keeps its
// dollars.
struct CasoDolares {
  const char* nombre;
  const char* tc;
  char letra;
  double cantidad;
  bool efectivo;  // paid in cash at its total
  const char* totalPesos;
};

class EnDolares : public TotalesImpresos, public ::testing::WithParamInterface<CasoDolares> {};

TEST_P(EnDolares, ImprimePesosALaCotizacion) {
  const CasoDolares& c = GetParam();
  const std::string clave = std::string("000100000090") + c.letra;
  // USD 2,00 net the unit, 2,42 with VAT, at 1.075,50 pesos the dollar.
  const TipoImporte neto = AlCentavo(2.00 * c.cantidad), iva = AlCentavo(0.42 * c.cantidad);
  const TipoImporte total = neto + iva;
  Cabecera(c.tc, clave, total.ToDouble(), c.letra == 'A' ? kKiosco : kConsumidor,
           {{"NetoGravado", neto.ToDouble()},
            {"Importe_S_IVA", neto.ToDouble()},
            {"ImporteIVA", iva.ToDouble()},
            {"Moneda", "   2"},
            {"Cotizacion", 1075.5}});
  Articulo(c.tc, clave, "Yerba 1kg", c.cantidad, 2.42, 2.00);
  auto p = Pedido(c.tc, clave);
  if (std::string(c.tc) == "NC") p.CpteAsociado = "0001-00000001";
  if (c.efectivo) p.ImporteEfectivo = total;
  Imprime(p);
  EXPECT_FALSE(p.Error);
  ASSERT_FALSE(sim->Documentos().empty());
  const auto& doc = sim->Documentos().back();
  EXPECT_FALSE(doc.cancelado);
  EXPECT_EQ(doc.total, Monto(c.totalPesos));
  EXPECT_EQ(doc.total, (total * 1075.5).Redondea(2));
  EXPECT_TRUE(Muestra("TOTAL " + Numero2(Monto(c.totalPesos))));
  EXPECT_FALSE(Muestra("SU VUELTO"));
  if (c.letra == 'A') EXPECT_TRUE(Muestra("IVA 21.00% " + Numero2((iva * 1075.5).Redondea(2))));
  // The voucher keeps its dollars: nothing adjusted.
  EXPECT_FALSE(p.ImportesAjustados());
  EXPECT_EQ(Col(c.tc, clave, "IMPORTE"), total);
  EXPECT_EQ(Col(c.tc, clave, "ImporteIVA"), iva);
  EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES", "IdComprobante = '" + clave + "'"), 0);
}

// A hundred units of a dollar line at 5 % off (USD 4,3636 less 5 % is
// 4,14542 the unit): what the printer charges is worked from the discounted
// price in full, as the printer gets it at the rate. Taken to its fourth
// decimal in dollars first (4,1454), it stood 2,41 pesos under the lines,
// the printer totalled 2,41 over the stored total and the invoice was
// cancelled and annulled.
TEST_F(TotalesImpresos, CienUnidadesEnDolaresConDescuentoCobranSuTotal) {
  const std::string clave = "000100000125A";
  Cabecera("FC", clave, 501.59, kKiosco,
           {{"NetoGravado", 414.54},
            {"Importe_S_IVA", 414.54},
            {"ImporteIVA", 87.05},
            {"Moneda", "   2"},
            {"Cotizacion", 1000.0}});
  Articulo("FC", clave, "Yerba", 100, 5.28, 4.3636, 21, 5);
  auto p = Pedido("FC", clave);
  Imprime(p);
  EXPECT_FALSE(p.Error);
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_FALSE(sim->Documentos().back().cancelado);
  EXPECT_EQ(sim->Documentos().back().total, Monto("501590"));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EnDolares,
    ::testing::Values(CasoDolares{"FacturaA", "FC", 'A', 1, false, "2602,71"},
                      CasoDolares{"FacturaADosUnidades", "FC", 'A', 2, false, "5205,42"},
                      CasoDolares{"FacturaBEnEfectivo", "FC", 'B', 3, true, "7808,13"},
                      CasoDolares{"NotaDeCreditoA", "NC", 'A', 1, false, "2602,71"},
                      CasoDolares{"NotaDeCreditoB", "NC", 'B', 2, false, "5205,42"}),
    [](const ::testing::TestParamInfo<CasoDolares>& i) { return std::string(i.param.nombre); });

}  // namespace

namespace {

// On letter A the printer works the VAT of each item, and of each per-item
// discount, to the cent; the voucher stores each rate's VAT worked on the
// rate's net. 670,00 at 10,5 % and 1.500,00 at 21 %, 10 % off: 603,00 with
// 63,32 of VAT (63,315) and 1.350,00 with 283,50, 2.299,82. Item by item the
// printer works 70,35 - 7,04 = 63,31 at 10,5 %. The lines go as stored,
// and the invoice or note takes the printer's VAT and total (2.299,81), the
// fiscal memory's figures.
struct CasoIvaPorItem {
  const char* nombre;
  const char* tc;
  const char* impreso;  // the printer's total
  const char* iva105;   // its VAT at 10,5 %
  bool ajusta;
};

class IvaPorItem : public TotalesImpresos, public ::testing::WithParamInterface<CasoIvaPorItem> {
 protected:
  std::map<std::string, TipoImporte> IvaImpreso() {
    std::map<std::string, TipoImporte> r;
    for (const GrupoIva& g : GruposIva()) r[g.alicuota] = g.iva;
    return r;
  }
};

TEST_P(IvaPorItem, ElControladorCobraElIvaGuardadoDeCadaAlicuota) {
  const CasoIvaPorItem& c = GetParam();
  const std::string clave = "000100000120A";
  Cabecera(c.tc, clave, 2299.82, kKiosco,
           {{"NetoGravado", 1953.0},
            {"Importe_S_IVA", 1953.0},
            {"ImporteIVA", 283.5},
            {"AlicIva2", 10.5},
            {"ImporteIVA2", 63.32},
            {"PorcDescuento1", 10.0},
            {"ImpDescuento1", 217.0}});
  Articulo(c.tc, clave, "Harina", 1, 740.35, 670, 10.5);
  Articulo(c.tc, clave, "Aceite", 1, 1815, 1500);
  auto p = Pedido(c.tc, clave);
  p.ImporteDescuento = Monto("217");
  if (std::string(c.tc) == "NC")
    p.CpteAsociado = "0001-00000001";
  else
    p.ImporteEfectivo = Monto("2299,82");
  const auto ordenes = Imprime(p);
  EXPECT_FALSE(p.Error);
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_FALSE(sim->Documentos().back().cancelado);
  EXPECT_EQ(sim->Documentos().back().total, Monto(c.impreso)) << ::testing::PrintToString(ordenes);
  const auto iva = IvaImpreso();
  EXPECT_EQ(iva.at("10.50"), Monto(c.iva105));
  EXPECT_EQ(iva.at("21.00"), Monto("283,5"));
  EXPECT_EQ(p.ImportesAjustados(), c.ajusta);
  EXPECT_EQ(Col(c.tc, clave, "IMPORTE"), Monto(c.impreso));
  // No line's price moves.
  for (const std::string& o : ordenes)
    if (o.rfind("ImprimeItem(\"HARINA\"", 0) == 0)
      EXPECT_EQ(o, "ImprimeItem(\"HARINA\", 1, 670, 10.5, 0)");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, IvaPorItem,
    ::testing::Values(CasoIvaPorItem{"NotaDeCredito", "NC", "2299,81", "63,31", true},
                      CasoIvaPorItem{"Factura", "FC", "2299,81", "63,31", true}),
    [](const ::testing::TestParamInfo<CasoIvaPorItem>& i) { return std::string(i.param.nombre); });

// The last of many notes of an invoice takes what the earlier ones left:
// its total, and each rate's VAT, which after many notes can stand cents
// away from any VAT the printer can work on its lines (210,14 on a line of
// 1.000,00 at 21 %). The printer credits the stored total with its own VAT,
// and the note takes the printer's breakdown at the same total: its money
// is the invoice's rest, its printed and stored VAT one figure.
TEST_F(TotalesImpresos, UnaNotaConIvaQueNingunaLineaDaTomaElDelControlador) {
  const std::string clave = "000100000121A";
  Cabecera("NC", clave, 1210, kKiosco,
           {{"NetoGravado", 999.86}, {"Importe_S_IVA", 999.86}, {"ImporteIVA", 210.14}});
  Articulo("NC", clave, "Aceite", 1, 1210, 1000);
  auto p = Pedido("NC", clave);
  p.CpteAsociado = "0001-00000001";
  Imprime(p);
  EXPECT_FALSE(p.Error);
  EXPECT_EQ(sim->Documentos().back().total, Monto("1210"));
  EXPECT_TRUE(p.ImportesAjustados());
  EXPECT_EQ(Col("NC", clave, "IMPORTE"), Monto("1210"));
  EXPECT_EQ(Col("NC", clave, "ImporteIVA"), Monto("210"));
  EXPECT_EQ(Col("NC", clave, "NetoGravado"), Monto("1000"));
}

// The card's surcharge is worked on the discounted total: the general
// discount never comes off it. An exempt book of 9.000,00 with 10 % off
// (8.100,00) and the surcharge of 10 % on it, 669,42 and 140,58 of VAT:
// 8.910,00. Spread over the surcharge too, the discount had left the
// printer 13,09 under, and the invoice could not be issued.
TEST_F(TotalesImpresos, ElDescuentoGeneralNoTocaElRecargoDeTarjeta) {
  const std::string clave = "000100000123A";
  Cabecera("FC", clave, 8910, kKiosco,
           {{"NetoGravado", 669.42},
            {"NetoNoGravado", 8100.0},
            {"Importe_S_IVA", 8769.42},
            {"ImporteIVA", 140.58},
            {"PorcDescuento1", 10.0},
            {"ImpDescuento1", 900.0}});
  Articulo("FC", clave, "Libro", 1, 9000, 9000, 0, 0, 0, "1");
  Observacion("FC", clave, "Recargo", 810, 669.42);
  auto p = Pedido("FC", clave);
  p.ImporteDescuento = Monto("900");
  p.ImporteEfectivo = Monto("8910");
  Imprime(p);
  EXPECT_FALSE(p.Error);
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_FALSE(sim->Documentos().back().cancelado);
  EXPECT_EQ(sim->Documentos().back().total, Monto("8910"));
  const Grupos g = GruposUltimo();
  EXPECT_EQ(g.neto, Monto("8769,42"));
  EXPECT_EQ(g.iva, Monto("140,58"));
  EXPECT_FALSE(p.ImportesAjustados());
}

// A surcharge goes at the rate its amounts hold, among the voucher's: a
// note of flour at 10,5 % (its first rate) and yerba at 21 % gives back a
// card's surcharge of 285,32 at 21 % (59,92 of VAT). At the voucher's first
// rate the printer credited 29,97 less, and cancelled the note.
TEST_F(TotalesImpresos, ElRecargoVaALaAlicuotaDeSusImportes) {
  const std::string clave = "000100000124A";
  Cabecera("NC", clave, 3797.64, kKiosco,
           {{"NetoGravado", 3225.32},
            {"Importe_S_IVA", 3225.32},
            {"AlicIva", 10.5},
            {"ImporteIVA", 105.0},
            {"AlicIva2", 21.0},
            {"ImporteIVA2", 467.32}});
  Articulo("NC", clave, "Harina", 1, 1105, 1000, 10.5);
  Articulo("NC", clave, "Yerba", 1, 2347.4, 1940);
  Observacion("NC", clave, "Recargo", 345.24, 285.32);
  auto p = Pedido("NC", clave);
  p.CpteAsociado = "0001-00000001";
  const auto ordenes = Imprime(p);
  bool recargo = false;
  for (const std::string& o : ordenes)
    recargo = recargo || o == "ImprimeItem(\"RECARGO\", 1, 285.32, 21, 0)";
  EXPECT_TRUE(recargo) << ::testing::PrintToString(ordenes);
  EXPECT_FALSE(p.Error);
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_FALSE(sim->Documentos().back().cancelado);
  EXPECT_EQ(sim->Documentos().back().total, Monto("3797,64"));
}

// A letter A voucher in dollars: the printer works pesos, each item to the
// cent; the lines go at the rate (scaled so that, in full decimals, they
// come to the stored total at the rate), none moved to chase a cent. USD
// 0,93 at 10,5 % and 1,80 at 21 %: 2,73 net, VAT 0,10 and 0,38, 3,21, that
// is 3.452,36 at 1.075,50. The header keeps its dollars; what the printer
// charged in pesos, total and VAT of each rate as its VAT queries give them,
// goes back for the entry in pesos.
TEST_F(TotalesImpresos, UnaFacturaAEnDolaresDevuelveLoQueCobroElControlador) {
  for (const char* tc : {"FC", "NC"}) {
    SCOPED_TRACE(tc);
    const std::string clave = "000100000122A";
    Cabecera(tc, clave, 3.21, kKiosco,
             {{"NetoGravado", 2.73},
              {"Importe_S_IVA", 2.73},
              {"ImporteIVA", 0.38},
              {"AlicIva2", 10.5},
              {"ImporteIVA2", 0.10},
              {"Moneda", "   2"},
              {"Cotizacion", 1075.5}});
    Articulo(tc, clave, "Harina", 1, 1.0277, 0.93, 10.5);
    Articulo(tc, clave, "Aceite", 1, 2.178, 1.80);
    auto p = Pedido(tc, clave);
    if (std::string(tc) == "NC") p.CpteAsociado = "0001-00000001";
    Imprime(p);
    EXPECT_FALSE(p.Error);
    ASSERT_FALSE(sim->Documentos().empty());
    EXPECT_FALSE(sim->Documentos().back().cancelado);
    const TipoImporte d = sim->Documentos().back().total - Monto("3452,36");
    EXPECT_LE((d < 0 ? -d : d), Monto("0,01"));
    EXPECT_FALSE(p.ImportesAjustados());
    EXPECT_EQ(Col(tc, clave, "IMPORTE"), Monto("3,21"));
    EXPECT_EQ(Col(tc, clave, "ImporteIVA"), Monto("0,38"));
    // At the rate the stored VAT is 107,55 at 10,5 %, which no VAT the
    // printer works on these pesos reaches: its figures come back.
    ASSERT_TRUE(p.EnPesos.has_value());
    EXPECT_EQ(p.EnPesos->Total, sim->Documentos().back().total);
    std::map<std::string, TipoImporte> iva;
    for (const GrupoIva& g : GruposIva()) iva[g.alicuota] = g.iva;
    std::map<std::string, TipoImporte> devuelto;
    for (int i = 0; i < 3; ++i)
      if (p.EnPesos->Alicuota[i] > 0)
        devuelto[p.EnPesos->Alicuota[i].Redondea(2).Texto() == "21" ? "21.00" : "10.50"] =
            p.EnPesos->Iva[i];
    EXPECT_EQ(devuelto, iva);
    EXPECT_EQ(p.EnPesos->NetoGravado + iva["21.00"] + iva["10.50"], p.EnPesos->Total);
  }
}

}  // namespace
