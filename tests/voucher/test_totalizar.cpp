// Voucher totalling without the totals screen: the three passes, the rate
// slots, the letters, rounding to the configured decimals, perceptions,
// discounts, surcharges and final prices. Every expected amount is worked
// out by hand from the totalling rules.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "voucher_prueba.h"

using prueba::AjustesBase;
using prueba::Imp;
using prueba::Lineas;

namespace {

// One voucher: a services line of 1:30 at 100 (21 %), articles 2 x 100 at
// 21 % and 1 x 50 at 10.5 %, and a freight of 200 (general rate).
//   services: amount 150, VAT 31.5;  articles: nets 200 and 50, VAT 42 and 5.25;
//   freight: net 200, VAT 42. Net taxed 600, VAT 120.75, total 720.75.
void CargaComprobante(Lineas& g, bool letraB) {
  g.Servicio("1", "1:30", "100");
  g.Articulo("1001", letraB ? "121" : "100", "100", "2", "21");
  g.Articulo("1002", letraB ? "55,25" : "50", "50", "1", "10,5");
  g.Otro("Flete", "200");
}

struct CasoLetra {
  const char* letra;
  bool exento;  // every grid exempt (exports)
  const char* total;
  const char* alicuota;
};

class TotalPorLetra : public ::testing::TestWithParam<CasoLetra> {};

TEST_P(TotalPorLetra, SoloTotal) {
  const CasoLetra& c = GetParam();
  prueba::BaseDemo base;
  clsTotales t(AjustesBase(), prueba::Servicios(base.cnn));
  Lineas g;
  CargaComprobante(g, std::string(c.letra) == "B");
  TipoImporte total = t.ObtieneImporte(&g.servicios, &g.articulos, &g.otros, "1", c.letra, "", "",
                                       c.exento, c.exento, c.exento);
  EXPECT_EQ(total, Imp(c.total));
  EXPECT_EQ(t.mTotal, Imp(c.total));
  EXPECT_EQ(t.mTotalDebitos, Imp(c.total));
  EXPECT_EQ(t.mServiciosSinIVA, Imp("150"));
  EXPECT_EQ(t.mRepuestosSinIVA, Imp("250"));
  EXPECT_EQ(t.mOtrosSinIVA, Imp("200"));
  EXPECT_EQ(t.mAlicIVA, c.alicuota);
  EXPECT_EQ(t.mImporteIVAInsumos, Imp(c.exento ? "0" : "47,25"));
  EXPECT_EQ(t.mImporteIVAOtros, Imp(c.exento ? "0" : "42"));
}

INSTANTIATE_TEST_SUITE_P(Letras, TotalPorLetra,
                         ::testing::Values(CasoLetra{"A", false, "720,75", "21,00"},
                                           CasoLetra{"B", false, "720,75", "21,00"},
                                           CasoLetra{"C", false, "720,75", "21,00"},
                                           CasoLetra{"M", false, "720,75", "21,00"},
                                           CasoLetra{"E", true, "600", "0,00"}));

// The totals screen's record shows the passes' running totals (fed without
// showing the screen).
class Pasadas : public ::testing::Test {
 protected:
  Pasadas() : t(AjustesBase(), prueba::Servicios(base.cnn)) {}
  RegistroTotales& Totaliza(const std::string& letra, bool exArticulos = false) {
    t.FrmMvVTotales = pantalla;
    bool manual = false;
    t.Totalizar(&g.servicios, &g.articulos, &g.otros, "1", letra, false, exArticulos, false, false,
                "NOENVIADO", "", false, "", "", manual, "", "", false);
    return pantalla->Registro();
  }
  void SetUp() override {
    pantalla = std::make_shared<PantallaTotalesSinVentana>();
    t.FrmMvVTotales = pantalla;
  }
  prueba::BaseDemo base;
  clsTotales t;
  Lineas g;
  std::shared_ptr<PantallaTotalesSinVentana> pantalla;
};

TEST_F(Pasadas, RatesSlotsYDesgloses) {
  CargaComprobante(g, false);
  RegistroTotales& r = Totaliza("A");
  EXPECT_EQ(r.pAlicIVA, "21,00");
  EXPECT_EQ(r.pAlicIVA2, "10,50");
  EXPECT_EQ(r.pAlicIVA3, "0,00");
  EXPECT_EQ(r.pImporteIVA, Imp("115,5"));
  EXPECT_EQ(r.pNetoGravado1, Imp("550"));
  EXPECT_EQ(r.pImporteIVA2, Imp("5,25"));
  EXPECT_EQ(r.pNetoGravado2, Imp("50"));
  EXPECT_EQ(r.pNetoGravado, Imp("600"));
  EXPECT_EQ(r.pNetoNoGravado, Imp("0"));
  EXPECT_EQ(r.pParcial, Imp("600"));
  EXPECT_EQ(r.pImporteIvaServicios, Imp("31,5"));
  EXPECT_EQ(r.pImporteIvaInsumos, Imp("47,25"));
  EXPECT_EQ(r.pImporteIvaOtrosC, Imp("42"));
  EXPECT_EQ(r.pNetoGravadoInsumos, Imp("250"));
  EXPECT_EQ(r.pImporteIVARec, Imp("0"));  // customer not in condition 2 or 6
  EXPECT_TRUE(t.Aceptar);
  // Fed without showing: the class dropped its reference, the screen is not unloaded.
  EXPECT_EQ(t.FrmMvVTotales, nullptr);
  EXPECT_FALSE(pantalla->Descargada());
}

TEST_F(Pasadas, LetraBNetoDesdeElPrecioMostrado) {
  g.Articulo("1001", "121,01", "100", "1", "21");
  RegistroTotales& r = Totaliza("b");
  // Net = shown price x quantity - VAT, kept with four decimals for letter B.
  EXPECT_EQ(r.pNetoGravado, Imp("100,01"));
  EXPECT_EQ(r.pImporteIVA, Imp("21"));
  // With a discount the net stays the discounted price without VAT times the quantity.
  g.articulos.SetTextMatrix(1, ColArticulos::PorcDto, "10");
  RegistroTotales& r2 = Totaliza("B");
  EXPECT_EQ(r2.pNetoGravado, Imp("90"));
  EXPECT_EQ(r2.pImporteIVA, Imp("18,9"));
}

TEST_F(Pasadas, CuatroTasasSoloTresEnLosSlots) {
  g.Servicio("1", "1:00", "100", "21");
  g.Articulo("1001", "100", "100", "1", "10,5");
  g.Articulo("1001", "100", "100", "1", "27");
  g.Otro("Flete", "100", "", "", "2,5");  // VAT at the general rate, slot of 2.5
  RegistroTotales& r = Totaliza("A");
  EXPECT_EQ(r.pAlicIVA, "21,00");
  EXPECT_EQ(r.pAlicIVA2, "10,50");
  EXPECT_EQ(r.pAlicIVA3, "27,00");
  EXPECT_EQ(r.pImporteIVA + r.pImporteIVA2 + r.pImporteIVA3, Imp("58,5"));
  t.ObtieneImporte(&g.servicios, &g.articulos, &g.otros, "1", "A", "", "", false, false, false);
  EXPECT_EQ(t.mTotal, Imp("479,5"));  // 400 + 21 + 10.5 + 27 + 21
}

TEST_F(Pasadas, ExentosRedondeosYRecargoDeIva) {
  g.Articulo("1004", "100", "100", "1", "21", {{ColArticulos::Exento, "-1"}});
  g.Articulo("1001", "100", "100", "1", "21", {{ColArticulos::RedondeoLinea, "-0,02"}});
  g.Otro("Sellado", "10", "", "", "-1");
  g.Otro("", "30", "43101");  // no description: counts for the card surcharge only
  RegistroTotales& r = Totaliza("A");
  EXPECT_EQ(r.pNetoNoGravado, Imp("110"));
  EXPECT_EQ(r.pNetoGravado, Imp("100"));
  EXPECT_EQ(r.pParcial, Imp("209,98"));
  EXPECT_EQ(r.pRepuestosSinIVA, Imp("199,98"));

  // A positive rounding with no taxed net goes to the untaxed net.
  Lineas g2;
  g2.Articulo("1004", "100", "100", "1", "21",
              {{ColArticulos::Exento, "-1"}, {ColArticulos::RedondeoLinea, "0,02"}});
  bool manual = false;
  t.FrmMvVTotales = pantalla;
  t.Totalizar(nullptr, &g2.articulos, nullptr, "2", "A", false, false, false, false, "NOENVIADO",
              "", false, "", "", manual, "", "", false);
  EXPECT_EQ(pantalla->Registro().pNetoNoGravado, Imp("100,02"));

  // Customer in condition 2: surcharge VAT at half each article line's rate,
  // and at the surcharge rate for other concepts.
  Lineas g3;
  g3.Articulo("1001", "100", "100", "2", "21");
  g3.Otro("Flete", "100");
  t.FrmMvVTotales = pantalla;
  t.Totalizar(nullptr, &g3.articulos, &g3.otros, "2", "A", false, false, false, false, "NOENVIADO",
              "", false, "", "", manual, "", "", false);
  // Articles: 100 x 10.5 % x 2 = 21; freight: 100 x 10.5 % (the surcharge rate) = 10.5.
  EXPECT_EQ(pantalla->Registro().pImporteIVARec, Imp("31,5"));
}

TEST_F(Pasadas, ServiciosSinTiempoNoLlevanIva) {
  g.Servicio("1", "0", "100", "21");
  g.Servicio("1", "", "100", "21");
  RegistroTotales& r = Totaliza("A");
  EXPECT_EQ(r.pNetoGravado, Imp("0"));
  EXPECT_EQ(r.pImporteIvaServicios, Imp("0"));
  EXPECT_EQ(r.pImporteIVA, Imp("0"));
}

// The object a screen keeps totals after every change of a line: each
// time its totals are those a new object works out of the same lines, under
// the same letter, customer, exemption and rate, whatever changed since the
// last time (a line added, edited, cleared, moved or removed; the rules).
TEST_F(Pasadas, CadaCambioTotalizaComoUnaClaseNueva) {
  std::string letra = "A", cond = "1";
  bool exento = false;
  struct Paso {
    const char* que;
    std::function<void()> hace;
  };
  LineasComprobante& a = g.articulos;
  const Paso pasos[] = {
      {"lineas", [&] { CargaComprobante(g, false); }},
      {"otra linea", [&] { g.Articulo("1003", "80", "80", "3", "27"); }},
      {"cantidad", [&] { a.SetTextMatrix(1, ColArticulos::Cantidad, "5"); }},
      {"tasa", [&] { a.SetTextMatrix(2, ColArticulos::AlicIVA, "21"); }},
      {"descuento", [&] { a.SetTextMatrix(3, ColArticulos::PorcDto, "10"); }},
      {"exenta", [&] { a.SetTextMatrix(1, ColArticulos::Exento, "-1"); }},
      {"redondeo", [&] { a.SetTextMatrix(2, ColArticulos::RedondeoLinea, "0,03"); }},
      {"sin codigo", [&] { a.SetTextMatrix(2, ColArticulos::IdArticulo, ""); }},
      {"con codigo", [&] { a.SetTextMatrix(2, ColArticulos::IdArticulo, "1002"); }},
      {"letra B", [&] { letra = "B"; }},
      {"precio mostrado", [&] { a.SetTextMatrix(3, ColArticulos::Importe, "99,99"); }},
      {"cliente 2", [&] { cond = "2"; }},
      {"todo exento", [&] { exento = true; }},
      {"no exento", [&] { exento = false; }},
      {"tasa general", [&] { t.gAlicIVA = 10.5; }},
      {"tasa de recargo", [&] { t.gAlicIvaRec = 5; }},
      {"tipo de comprobante", [&] { t.mTc = "NP"; }},
      {"copia", [&] { a = LineasComprobante::Copia(a); }},
      {"filas cambiadas",
       [&] {
         LineasComprobante otra = LineasComprobante::Articulos();
         for (int f = a.Rows() - 1; f >= 1; --f) {
           const int n = otra.AgregaLinea();
           for (int c = 0; c < a.Cols(); ++c) otra.SetTextMatrix(n, c, a.TextMatrix(f, c));
         }
         a = otra;
       }},
  };
  for (const Paso& paso : pasos) {
    paso.hace();
    bool manual = false;
    t.FrmMvVTotales = pantalla;
    t.Totalizar(&g.servicios, &a, &g.otros, cond, letra, false, exento, false, false, "NOENVIADO",
                "", false, "", "", manual, "", "", false);
    const RegistroTotales r = pantalla->Registro();
    const TipoImporte bultos = t.mTotalBL, insumos = t.mImporteIVAInsumos;

    clsTotales nueva(AjustesBase(), prueba::Servicios(base.cnn));
    nueva.gAlicIVA = t.gAlicIVA;
    nueva.gAlicIvaRec = t.gAlicIvaRec;
    nueva.mTc = t.mTc;
    auto otraPantalla = std::make_shared<PantallaTotalesSinVentana>();
    nueva.FrmMvVTotales = otraPantalla;
    nueva.Totalizar(&g.servicios, &a, &g.otros, cond, letra, false, exento, false, false,
                    "NOENVIADO", "", false, "", "", manual, "", "", false);
    const RegistroTotales& e = otraPantalla->Registro();
    EXPECT_EQ(r.pNetoGravado, e.pNetoGravado) << paso.que;
    EXPECT_EQ(r.pNetoNoGravado, e.pNetoNoGravado) << paso.que;
    EXPECT_EQ(r.pParcial, e.pParcial) << paso.que;
    EXPECT_EQ(r.pRepuestosSinIVA, e.pRepuestosSinIVA) << paso.que;
    EXPECT_EQ(r.pImporteIVA, e.pImporteIVA) << paso.que;
    EXPECT_EQ(r.pImporteIVA2, e.pImporteIVA2) << paso.que;
    EXPECT_EQ(r.pImporteIVA3, e.pImporteIVA3) << paso.que;
    EXPECT_EQ(r.pAlicIVA, e.pAlicIVA) << paso.que;
    EXPECT_EQ(r.pAlicIVA2, e.pAlicIVA2) << paso.que;
    EXPECT_EQ(r.pNetoGravado1, e.pNetoGravado1) << paso.que;
    EXPECT_EQ(r.pNetoGravado2, e.pNetoGravado2) << paso.que;
    EXPECT_EQ(r.pImporteIvaInsumos, e.pImporteIvaInsumos) << paso.que;
    EXPECT_EQ(r.pNetoGravadoInsumos, e.pNetoGravadoInsumos) << paso.que;
    EXPECT_EQ(r.pImporteIVARec, e.pImporteIVARec) << paso.que;
    EXPECT_EQ(r.pTotal, e.pTotal) << paso.que;
    EXPECT_EQ(bultos, nueva.mTotalBL) << paso.que;
    EXPECT_EQ(insumos, nueva.mImporteIVAInsumos) << paso.que;
    EXPECT_NE(r.pParcial, TipoImporte()) << paso.que;
  }
}

TEST(Redondeo, MedioCentavoAlParEnElTotal) {
  struct Caso {
    const char* neto;
    const char* total;
  } casos[] = {{"10,125", "10,12"},  {"10,135", "10,14"},   {"10,145", "10,14"},
               {"10,1251", "10,13"}, {"-10,125", "-10,12"}, {"0,005", "0"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.neto);
    clsTotales t(AjustesBase());
    Lineas g;
    g.Articulo("1004", c.neto, c.neto, "1", "21", {{ColArticulos::Exento, "-1"}});
    EXPECT_EQ(
        t.ObtieneImporte(nullptr, &g.articulos, nullptr, "1", "A", "", "", false, false, false),
        Imp(c.total));
  }
}

TEST(Totalizar, SinLineasYConGrillaDeArticulosAusente) {
  clsTotales t(AjustesBase());
  t.mTotalM3 = Imp("5");
  Lineas g;
  EXPECT_EQ(
      t.ObtieneImporte(&g.servicios, nullptr, &g.otros, "1", "A", "", "", false, false, false),
      Imp("0"));
  EXPECT_EQ(t.mAlicIVA, "0,00");
  EXPECT_EQ(t.mTotalM3, Imp("0"));
}

TEST(Totalizar, CantidadesPorUnidad) {
  AjustesTotales a = AjustesBase();
  a.UnidadM3 = "M3";
  a.UnidadKG = "KG";
  clsTotales t(a);
  Lineas g;
  g.Articulo("1001", "100", "100", "2", "21",
             {{ColArticulos::VolumenM3, "0,5"},
              {ColArticulos::Bultos, "3"},
              {ColArticulos::PesoKG, " 1,25 "}});
  g.Articulo("1001", "100", "100", "3", "21", {{ColArticulos::VolumenM3, "0,25"}});
  t.ObtieneImporte(nullptr, &g.articulos, nullptr, "1", "A", "", "", false, false, false);
  EXPECT_EQ(t.mTotalM3, Imp("0,75"));
  EXPECT_EQ(t.mTotalBL, Imp("5"));  // no packages unit: the quantities
  EXPECT_EQ(t.mTotalKG, Imp("1,25"));
}

// ---------------------------------------------------------------- perceptions

struct CasoPercepcion {
  const char* nombre;
  const char* codIva;
  const char* codIB;
  const char* lineaRI;  // amount of an "RI" line, or ""
  const char* lineaRB;  // amount of an "RB" line, or ""
  const char* neto;     // the freight (taxed, general rate)
  const char* recargo;  // card surcharge line, or ""
  const char* percIVA;
  const char* percIB;
  const char* total;
  const char* porcIVA;
};

class Percepciones : public ::testing::TestWithParam<CasoPercepcion> {};

TEST_P(Percepciones, SobreLaBaseGravada) {
  const CasoPercepcion& c = GetParam();
  prueba::BaseDemo base;
  base.Ejecuta(
      "INSERT INTO V_Ta_Percepcion (IdPercepcion, Percepcion, MinimoNoImponible) VALUES "
      "('   4', 3, 5000), ('   5', 0, 0), ('   6', 2.5, 500)");
  clsTotales t(AjustesBase(), prueba::Servicios(base.cnn));
  Lineas g;
  g.Otro("Flete", c.neto);
  if (*c.recargo) g.Otro("Recargo tarjeta", c.recargo, "43101");
  if (*c.lineaRI) g.Otro("Percepción IVA", c.lineaRI, "", "RI");
  if (*c.lineaRB) g.Otro("Percepción IIBB", c.lineaRB, "", "rb");
  t.ObtieneImporte(nullptr, nullptr, &g.otros, "1", "A", c.codIB, c.codIva, false, false, false);
  EXPECT_EQ(t.mTotal, Imp(c.total));
  EXPECT_EQ(t.mPorcentajeRetIVA, Imp(c.porcIVA));
  // The perceptions reach the screen's record as computed.
  auto pantalla = std::make_shared<PantallaTotalesSinVentana>();
  t.FrmMvVTotales = pantalla;
  bool manual = false;
  t.Totalizar(nullptr, nullptr, &g.otros, "1", "A", false, false, false, false, "NOENVIADO", "",
              false, c.codIB, c.codIva, manual, "", "", false);
  EXPECT_EQ(pantalla->Registro().pPercepcionIVA, Imp(c.percIVA));
  EXPECT_EQ(pantalla->Registro().pPercepcionIBrutos, Imp(c.percIB));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Percepciones,
    ::testing::Values(
        // No codes: the sums of the perception lines, rounded.
        CasoPercepcion{"SoloLineas", "", "", "12,345", "7,555", "1000", "", "12,34", "7,56",
                       "1229,9", "0"},
        // 3 % on a taxed net of 1000, plus the "RI" line.
        CasoPercepcion{"Iva3", "1", "", "5", "", "1000", "", "35", "0", "1245", "3"},
        // A minimum of 5000 drops the perception and the "RI" line.
        CasoPercepcion{"MinimoIva", "4", "", "5", "", "1000", "", "0", "0", "1210", "0"},
        // The card surcharge is taken out of the base: (950 + 50 - 50) x 3 %.
        CasoPercepcion{"Recargo", "1", "", "", "", "950", "50", "28,5", "0", "1238,5", "3"},
        // A credit voucher: absolute values are compared with the minimum.
        CasoPercepcion{"Credito", "6", "", "", "", "-1000", "", "-25", "0", "-1235", "2,5"},
        CasoPercepcion{"IIBB", "", "2", "", "1", "1000", "", "0", "31", "1241", "0"},
        // Gross income with a minimum of 5000 above the net: none, "RB" lines dropped.
        CasoPercepcion{"MinimoIIBB", "", "3", "", "1", "1000", "", "0", "0", "1210", "0"},
        // A gross-income code of rate 0 after a VAT code whose minimum is 5000:
        // the VAT code's minimum is the one compared.
        CasoPercepcion{"MinimoHeredado", "4", "5", "", "2", "1000", "", "0", "0", "1210", "0"},
        CasoPercepcion{"Ambas", "1", "2", "", "", "1000", "", "30", "30", "1270", "3"},
        // A code's perception half away from zero: 2,5 % of 501,80 is
        // 12,545, charged 12,55 (12,54 by rounding to even); the total
        // 501,80 + 105,378 + 12,55 = 619,728.
        CasoPercepcion{"MedioCentavo", "6", "", "", "", "501,8", "", "12,55", "0", "619,73", "2,5"},
        // A net of 0 is never above a minimum of 0.
        CasoPercepcion{"NetoCero", "1", "2", "", "", "0", "", "0", "0", "0", "0"}),
    [](const ::testing::TestParamInfo<CasoPercepcion>& p) { return std::string(p.param.nombre); });

// Final prices: the typed total already holds VAT and perceptions.
class PreciosFinales : public ::testing::Test {
 protected:
  PreciosFinales() {
    AjustesTotales a = AjustesBase();
    a.Rol = RolPrograma::PuntoDeVenta;
    t = std::make_unique<clsTotales>(a, prueba::Servicios(base.cnn));
    pantalla = std::make_shared<PantallaTotalesSinVentana>();
  }
  RegistroTotales& Totaliza(const char* codIB, const char* codIVA) {
    t->FrmMvVTotales = pantalla;
    bool manual = false;
    t->Totalizar(nullptr, &g.articulos, nullptr, "1", "B", false, false, false, false, "NOENVIADO",
                 "", false, codIB, codIVA, manual, "", "", false);
    return pantalla->Registro();
  }
  prueba::BaseDemo base;
  std::unique_ptr<clsTotales> t;
  std::shared_ptr<PantallaTotalesSinVentana> pantalla;
  Lineas g;
};

TEST_F(PreciosFinales, IngresosBrutosSobreElNeto) {
  g.Articulo("1001", "1210", "1000", "1", "21");
  RegistroTotales& r = Totaliza("2", "");
  // The perception is 3 % of 1210 / 1.24 = 975.8065, 29.27; the net and
  // the VAT are worked from what it leaves: 1180.73 / 1.21 = 975.8099, and
  // 1180.73 less it.
  EXPECT_EQ(r.pNetoGravado, Imp("975,8099"));
  EXPECT_EQ(r.pImporteIVA, Imp("204,9201"));
  EXPECT_EQ(r.pPercepcionIBrutos, Imp("29,27"));
  EXPECT_EQ(
      t->ObtieneImporte(nullptr, &g.articulos, nullptr, "1", "B", "2", "", false, false, false),
      Imp("1210"));
}

TEST_F(PreciosFinales, IvaEIngresosBrutosJuntosDanElPrecioTipeado) {
  g.Articulo("1001", "1210", "1000", "1", "21");
  RegistroTotales& r = Totaliza("2", "1");
  // Both perceptions come out of the typed total together: net x (1.21 + 0.03
  // + 0.03) = 1210, each perception 3 % of the net rounded to 28.58, and the
  // net and VAT take what that rounding left: (1210 - 57.16) / 1.21.
  EXPECT_EQ(r.pPercepcionIVA, Imp("28,58"));
  EXPECT_EQ(r.pPercepcionIBrutos, Imp("28,58"));
  EXPECT_EQ(r.pNetoGravado, Imp("952,7603"));
  EXPECT_EQ(r.pImporteIVA, Imp("200,0797"));
  EXPECT_EQ(r.pNetoGravado + r.pImporteIVA + r.pPercepcionIVA + r.pPercepcionIBrutos, Imp("1210"));
  EXPECT_EQ(
      t->ObtieneImporte(nullptr, &g.articulos, nullptr, "1", "B", "2", "1", false, false, false),
      Imp("1210"));
}

TEST_F(PreciosFinales, SoloIva) {
  g.Articulo("1001", "1210", "1000", "1", "21");
  RegistroTotales& r = Totaliza("", "1");
  // The perception first: 3 % of 1210 / 1.24 = 975.8065 is 29.27; the net
  // and VAT are what it leaves: 1180.73 / 1.21 = 975.8099 and 204.9201.
  EXPECT_EQ(r.pPercepcionIVA, Imp("29,27"));
  EXPECT_EQ(r.pNetoGravado, Imp("975,8099"));
  EXPECT_EQ(r.pImporteIVA, Imp("204,9201"));
  EXPECT_EQ(r.pNetoGravado + r.pImporteIVA + r.pPercepcionIVA, Imp("1210"));
}

// One perception code alone, on the demo's yerba and coffee (2.504,70 and
// 5.674,90 with VAT, 8.179,60): the total is the goods' final price to the
// cent, the net and the VAT worked from what the rounded perception leaves.
// Figures worked by hand:
//   VAT 3 % (code 1): 8179.60 / 1.24 = 6596.4516, perception 197.89;
//     7981.71 / 1.21 = 6596.4545, VAT 7981.7099 (net x 1.21 to four decimals) less
//     it, 1385.2554 (6.596,45 + 1.385,26);
//   gross income 2 % (code 3, on the net alone): 8179.60 / 1.23 =
//     6650.0813, perception 133.00; 8046.60 / 1.21 = 6650.0826, VAT
//     8046.5999 less it, 1396.5173 (6.650,08 + 1.396,52).
// Each taken to the cent apart, the VAT perception's voucher came to
// 8.179,59.
TEST_F(PreciosFinales, UnaPercepcionDeIvaDaElPrecioDeLosBienesAlCentavo) {
  g.Articulo("1001", "2504,70", "2070", "1", "21");
  g.Articulo("1002", "5674,90", "4690", "1", "21");
  RegistroTotales& r = Totaliza("", "1");
  EXPECT_EQ(r.pPercepcionIVA, Imp("197,89"));
  EXPECT_EQ(r.pNetoGravado, Imp("6596,4545"));
  EXPECT_EQ(r.pImporteIVA, Imp("1385,2554"));
  EXPECT_EQ(r.pNetoGravado.Redondea(2) + r.pImporteIVA.Redondea(2) + r.pPercepcionIVA,
            Imp("8179,60"))
      << "the stored figures, each to the cent";
}

TEST_F(PreciosFinales, UnaPercepcionDeIngresosBrutosDaElPrecioDeLosBienesAlCentavo) {
  g.Articulo("1001", "2504,70", "2070", "1", "21");
  g.Articulo("1002", "5674,90", "4690", "1", "21");
  RegistroTotales& r = Totaliza("3", "");
  EXPECT_EQ(r.pPercepcionIBrutos, Imp("133"));
  EXPECT_EQ(r.pNetoGravado, Imp("6650,0826"));
  EXPECT_EQ(r.pImporteIVA, Imp("1396,5173"));
  EXPECT_EQ(r.pNetoGravado.Redondea(2) + r.pImporteIVA.Redondea(2) + r.pPercepcionIBrutos,
            Imp("8179,60"))
      << "the stored figures, each to the cent";
}

TEST_F(PreciosFinales, VariasTasasNoRecalculanElNeto) {
  g.Articulo("1001", "121", "100", "1", "21");
  g.Articulo("1002", "110,5", "100", "1", "10,5");
  RegistroTotales& r = Totaliza("2", "");
  EXPECT_EQ(r.pNetoGravado, Imp("200"));
  EXPECT_EQ(r.pPercepcionIBrutos, Imp("6"));
}

// An exempt article beside goods of one rate: the perception is inside the
// price of the taxed goods alone, the exempt amount stays untaxed as it is.
// Worked by hand: 1210 / 1.24 = 975.8065, VAT perception 29.27; 1180.73 /
// 1.21 = 975.8099 net, 204.9201 VAT; the exempt 9000 apart; total 10210.
TEST_F(PreciosFinales, ElExentoQuedaFueraDelNetoDespejado) {
  g.Articulo("1001", "1210", "1000", "1", "21");
  g.Articulo("A1004", "9000", "9000", "1", "21", {{ColArticulos::Exento, "-1"}});
  RegistroTotales& r = Totaliza("", "1");
  EXPECT_EQ(r.pPercepcionIVA, Imp("29,27"));
  EXPECT_EQ(r.pNetoGravado, Imp("975,8099"));
  EXPECT_EQ(r.pImporteIVA, Imp("204,9201"));
  EXPECT_EQ(r.pNetoNoGravado, Imp("9000"));
  EXPECT_EQ(r.pNetoGravado + r.pNetoNoGravado + r.pImporteIVA + r.pPercepcionIVA, Imp("10210"));
}

// A card surcharge under final prices with a perception: the tabs'
// subtotals add up to the net once (the surcharge was counted in the
// articles' share of the net worked back and again as its own concept, and
// the save's entry did not balance). Goods shown at 1210 (net 1000) and a
// surcharge line of 100 net, VAT perception 3 %, worked by hand:
//   the open screen, goods alone: 1210 / 1.24 = 975.8065, perception 29.27,
//   (1210 - 29.27) / 1.21 = 975.8099 net;
//   with a discount on the open screen (collecting 1200) the card's
//   re-total keeps its discounts and adds the surcharge, and the price of
//   1200 + 121 holds the perception: 1321 / 1.24 = 1065.3226, perception
//   31.96; (1321 - 31.96) / 1.21 = 1065.3223 net; the goods take the net's
//   change, 975.81 - 10.4876 = 965.32, beside the surcharge's 100;
//   without one the price with the surcharge holds the perception:
//   1331 / 1.24 = 1073.3871, perception 32.20; (1331 - 32.20) / 1.21 =
//   1073.3884 net, of which 100 is the surcharge and 973.3884 the goods;
//   the total is what the card was charged, the open screen's with the
//   surcharge: where that screen collects 1209.99 (its parts each to the
//   cent), 1330.99 / 1.24 = 1073.3790, perception 32.20, (1330.99 -
//   32.20) / 1.21 = 1073.3802 net, the goods 973.38.
TEST_F(PreciosFinales, RecargoDeTarjetaUnaSolaVezEnLosSubtotales) {
  g.Articulo("1001", "1210", "1000", "1", "21");
  RegistroTotales& r = pantalla->Registro();
  // The same screen each time: the card's re-total runs while it is open.
  const auto totaliza = [&](bool tarjeta) {
    t->FrmMvVTotales = pantalla;
    bool manual = false;
    t->Totalizar(nullptr, &g.articulos, &g.otros, "1", "B", false, false, false, true, "NOENVIADO",
                 "", false, "", "1", manual, "FC", "", tarjeta);
  };
  totaliza(false);
  ASSERT_EQ(r.pRepuestosSinIVA, Imp("975,81"));
  ASSERT_EQ(r.pPercepcionIVA, Imp("29,27"));
  g.Otro("Recargo", "100", "43101");
  struct Caso {
    const char* descuento;  // typed on the open screen
    const char* total;      // what the open screen collects
    const char* articulos;
    const char* neto;
    const char* percepcion;
    const char* guardado;  // the voucher's total
  };
  for (const Caso& c : {Caso{"10", "1200", "965,32", "1065,3223", "31,96", "1321"},
                        Caso{"0", "1210", "973,39", "1073,3884", "32,2", "1331"},
                        Caso{"0", "1209,99", "973,38", "1073,3802", "32,2", "1330,99"}}) {
    SCOPED_TRACE(std::string("descuento ") + c.descuento + ", cobra " + c.total);
    // The open screen's figures, the goods alone.
    r.pImporteDescuento = Imp(c.descuento);
    r.pTotal = Imp(c.total);
    r.pPercepcionIVA = Imp("29,27");
    r.pRepuestosSinIVA = Imp("975,81");
    r.pOtrosSinIVA = TipoImporte();
    r.pNetoGravado = r.pNetoGravado1CDto = Imp("975,8099");
    totaliza(true);
    EXPECT_EQ(r.pRepuestosSinIVA, Imp(c.articulos));
    EXPECT_EQ(r.pOtrosSinIVA, Imp("100"));
    EXPECT_EQ(r.pNetoGravado, Imp(c.neto));
    EXPECT_EQ(r.pPercepcionIVA, Imp(c.percepcion));
    EXPECT_EQ(r.pTotal, Imp(c.guardado));
    // Without a discount the rate's net after it is the whole net.
    if (Imp(c.descuento).EsCero()) EXPECT_EQ(r.pNetoGravado1CDto, Imp(c.neto));
    EXPECT_EQ(r.pServiciosSinIVA + r.pRepuestosSinIVA + r.pOtrosSinIVA, r.pNetoGravado.Redondea(2));
  }
}

TEST_F(PreciosFinales, ImpuestosInternosFueraDelNeto) {
  // Shown price 1360 with internal taxes of 150: shown less taxes is 1210.
  g.Articulo("1003", "1360", "1000", "1", "21", {{ColArticulos::Impuestos, "150"}});
  RegistroTotales& r = Totaliza("2", "");
  // Variant on the net alone: F = 1360 - 150 = 1210, 1210 / 1.24 = 975.8065
  // gives the perception 29.27; the net is what it leaves: 1180.73 / 1.21.
  EXPECT_EQ(r.pImpuestoInterno, Imp("150"));
  EXPECT_EQ(r.pPercepcionIBrutos, Imp("29,27"));
  EXPECT_EQ(r.pNetoGravado, Imp("975,8099"));
}

TEST_F(PreciosFinales, ImpuestoAlCombustibleUnaSolaVez) {
  // Net 100 at 21 %, internal taxes 5 and fuel tax 2 per unit, quantity 3:
  // the line shows the final unit price 121 + 5 + 2 = 128 and totals 384.
  int f = g.Articulo(
      "1001", "", "100", "3", "21",
      {{ColArticulos::ListaConIVA, "0"}, {ColArticulos::Impuestos, "5"}, {ColArticulos::ITC, "2"}});
  g.articulos.SetRow(f);
  std::string letra = "A";
  t->TotalizaLineaArticulos(g.articulos, f, letra, "1001", false, Variant(false), false, true);
  ASSERT_EQ(g.articulos.TextMatrix(f, ColArticulos::Importe), "128,00");
  ASSERT_EQ(g.articulos.TextMatrix(f, ColArticulos::TotalMostrado), "384");
  // The voucher: net 300, VAT 63, internal taxes 15, fuel tax 6; the fuel tax
  // in the price shown is not counted again in the net.
  RegistroTotales& r = Totaliza("", "");
  EXPECT_EQ(r.pNetoGravado, Imp("300"));
  EXPECT_EQ(r.pImporteIVA, Imp("63"));
  EXPECT_EQ(r.pImpuestoInterno, Imp("15"));
  EXPECT_EQ(r.pimpuestoITC, Imp("6"));
  EXPECT_EQ(
      t->ObtieneImporte(nullptr, &g.articulos, nullptr, "1", "B", "", "", false, false, false),
      Imp("384"));
}

}  // namespace
