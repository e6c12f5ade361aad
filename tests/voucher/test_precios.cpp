// Prices by list and price class, offers, currencies, the supplier's
// discounts and surcharges, and the conversion of amounts with a day's rate.
#include <gtest/gtest.h>

#include "platform/avisos/dll_display.h"
#include "platform/forms/host_sin_pantalla.h"
#include "voucher_prueba.h"

using prueba::AjustesBase;
using prueba::Imp;
using prueba::Lineas;

namespace {

class Precios : public ::testing::Test {
 protected:
  Precios() {}
  clsTotales& Totales(AjustesTotales a = AjustesBase()) {
    t = std::make_unique<clsTotales>(a, prueba::Servicios(base.cnn));
    return *t;
  }
  // Prices one article; the by-reference results are kept in the fixture.
  TipoImporte Precio(const std::string& lista, int16_t clase, const std::string& articulo,
                     std::string fecha = "14/12/2026", double cantidad = 0, double recargo = 0,
                     const std::string& moneda = "1") {
    codigo_ = articulo;
    clase_ = clase;
    return t->ImporteLista(lista, clase_, codigo_, tieneIva, precioConIva, "V", 21, fecha, recargo,
                           moneda, codProveedor, precioLista, false, nullptr, false, cantidad);
  }
  prueba::BaseDemo base;
  std::unique_ptr<clsTotales> t;
  int16_t clase_ = 1;
  std::string codigo_;  // the article code as the last call left it
  bool tieneIva = false;
  TipoImporte precioConIva, precioLista;
  std::string codProveedor;
};

TEST_F(Precios, MaestroDeArticulos) {
  AjustesTotales a = AjustesBase();
  a.MaestroArticuloConIVA = true;
  Totales(a);
  EXPECT_EQ(Precio("", 1, "A1001"), Imp("3000"));
  EXPECT_TRUE(tieneIva);
  EXPECT_EQ(precioConIva, Imp("3630"));
  // Class 0 (the cost) keeps the caller's flag and price with VAT.
  tieneIva = false;
  precioConIva = Imp("5");
  EXPECT_EQ(Precio("", 0, "A1001"), Imp("2500"));
  EXPECT_FALSE(tieneIva);
  EXPECT_EQ(precioConIva, Imp("5"));
  // An exempt article keeps its price, without VAT.
  EXPECT_EQ(Precio("", 1, "A1004"), Imp("9000"));
  EXPECT_FALSE(tieneIva);
  EXPECT_EQ(precioConIva, Imp("0"));

  Totales();  // prices of the master without VAT
  tieneIva = true;
  precioConIva = Imp("5");
  EXPECT_EQ(Precio("", 1, "A1001"), Imp("3630"));
  EXPECT_FALSE(tieneIva);
  EXPECT_EQ(precioConIva, Imp("0"));
  // Any code the look-ups understand prices its article, and comes back as
  // the article's key: a bar code, a quantity before "*".
  EXPECT_EQ(Precio("", 1, "7790001000064"), Imp("2070"));
  EXPECT_EQ(codigo_, "                     1001");
  EXPECT_EQ(Precio("", 1, "3*A1002"), Imp("1105"));
  EXPECT_EQ(codigo_, "A1002");

  a = AjustesBase();
  a.ClasePrecioOferta = 2;
  Totales(a);
  EXPECT_EQ(Precio("", 1, "A1001"), Imp("3400"));
  EXPECT_EQ(clase_, 2);
}

TEST_F(Precios, ListaConYSinIva) {
  Totales();
  EXPECT_EQ(Precio("1", 1, "A1001"), Imp("3000"));
  EXPECT_TRUE(tieneIva);
  EXPECT_EQ(precioConIva, Imp("3630"));
  tieneIva = false;
  precioConIva = Imp("7");
  EXPECT_EQ(Precio("2", 1, "A1001"), Imp("3300"));
  EXPECT_FALSE(tieneIva);
  EXPECT_EQ(precioConIva, Imp("7"));
  // The voucher's surcharge raises the price and the price with VAT.
  precioConIva = Imp("0");
  EXPECT_EQ(Precio("1", 1, "A1001", "14/12/2026", 0, 10), Imp("3300"));
  EXPECT_EQ(precioConIva, Imp("3993"));
}

TEST_F(Precios, OfertaPorFechaYPorCantidad) {
  AjustesTotales a = AjustesBase();
  a.ClasePrecioOferta = 2;
  Totales(a);
  // Offer window 01/12/2026 to 31/12/2026.
  EXPECT_EQ(Precio("1", 1, "A1003", "02/12/2026"), Imp("1900,8264"));
  EXPECT_EQ(clase_, 2);
  EXPECT_EQ(Precio("1", 1, "A1003", "30/11/2026"), Imp("2000"));
  EXPECT_EQ(clase_, 1);
  // Inside the window without a usable offer class (none configured, or one
  // whose price column is empty for the row) the list's own price stands:
  // 2420 with VAT is 2000 net, never the cost (1400) nor 0.
  for (int16_t oferta : {0, 3}) {
    SCOPED_TRACE(oferta);
    a.ClasePrecioOferta = oferta;
    Totales(a);
    EXPECT_EQ(Precio("1", 1, "A1003", "02/12/2026"), Imp("2000"));
    EXPECT_EQ(clase_, 1);
  }

  // Packs of 3 (pack price 2850) and of 6 (5400).
  struct Caso {
    double cantidad;
    const char* precio;
    int clase;
  } casos[] = {{6, "900", 10}, {3, "950", 9}, {4.5, "1000", 1}, {1, "1000", 1}, {12, "900", 10}};
  Totales();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cantidad);
    EXPECT_EQ(Precio("1", 1, "A1002", "14/12/2026", c.cantidad), Imp(c.precio));
    EXPECT_EQ(clase_, c.clase);
  }
}

TEST_F(Precios, MensajesDeCarga) {
  Totales();
  PrompterGuion op;
  op.Responde(msg::OK, "La Clase de Precio");
  EXPECT_EQ(Precio("1", 9, "A1001"), Imp("0"));
  EXPECT_EQ(op.Ultimo().texto,
            "La Clase de Precio informada no es válida!!! (Debe ser de 1 a 8) y 0 para el costo");
  EXPECT_EQ(op.Ultimo().titulo, "Error de Carga!!!");
  EXPECT_EQ(op.Ultimo().botones, msg::OKOnly | msg::Critical);

  op.Limpia();
  EXPECT_EQ(Precio("1", 1, "   "), Imp("0"));
  EXPECT_TRUE(op.Mostrados().empty());

  // Not in the list: the master's price, with a notice.
  op.Responde(msg::OK, "se tomaran los precios de la lista base");
  EXPECT_EQ(Precio("1", 1, "A1004"), Imp("9000"));
  EXPECT_EQ(op.Ultimo().titulo, "Aviso al operador");
  EXPECT_EQ(op.Ultimo().botones, msg::OKOnly | msg::Question);

  op.Responde(msg::OK, "El Artículo informado no existe!!!");
  EXPECT_EQ(Precio("1", 1, "ZZZ"), Imp("0"));
  op.Responde(msg::OK, "El Artículo informado no existe!!!");
  EXPECT_EQ(Precio("", 1, "ZZZ"), Imp("0"));
  op.Responde(msg::OK, "El Artículo informado no existe!!!");
  EXPECT_EQ(Precio("    ", 1, "A1001"), Imp("0"));
  EXPECT_TRUE(op.SinPendientes());

  // Without messages: price 0 and nothing shown.
  op.Limpia();
  std::string codigo = "A1004", fecha = "14/12/2026", prov;
  int16_t clase = 1;
  TipoImporte pci, lista;
  bool iva = false;
  EXPECT_EQ(t->ImporteLista("1", clase, codigo, iva, pci, "V", 21, fecha, 0, "1", prov, lista,
                            false, nullptr, true, 0),
            Imp("0"));
  EXPECT_TRUE(op.Mostrados().empty());
}

TEST_F(Precios, FechaVaciaTomaLaDelServidor) {
  Totales();
  t->Servicios().FechaHoraServidor = [] { return std::string("05/12/2026 10:30:00"); };
  std::string codigo = "A1001", fecha, prov;
  int16_t clase = 1;
  TipoImporte pci, lista;
  bool iva = false;
  t->ImporteLista("1", clase, codigo, iva, pci, "V", 21, fecha, 0, "1", prov, lista, false, nullptr,
                  false, 0);
  EXPECT_EQ(fecha, "05/12/2026 10:30:00");
}

TEST_F(Precios, MonedaDelArticulo) {
  AjustesTotales a = AjustesBase();
  a.UsaMultiplesMonedas = true;
  Totales(a);
  // A3001 costs 700 in currency 2: the rate of the day, else the latest before it.
  EXPECT_EQ(Precio("", 1, "A3001"), Imp("752850"));
  EXPECT_EQ(Precio("", 1, "A3001", "10/12/2026"), Imp("735000"));
  // A voucher in a foreign currency takes the stored price unconverted.
  EXPECT_EQ(Precio("", 1, "A3001", "14/12/2026", 0, 0, "2"), Imp("700"));
  // A rate of 0 leaves the price unconverted.
  base.Ejecuta("UPDATE TA_COTIZACION SET MONEDA2 = 0");
  EXPECT_EQ(Precio("", 1, "A3001"), Imp("700"));
  // Not in the list: the master's price in its currency, converted.
  base.Ejecuta("UPDATE TA_COTIZACION SET MONEDA2 = 1000");
  PrompterGuion op;
  op.Responde(msg::OK, "se tomaran los precios de la lista base");
  EXPECT_EQ(Precio("1", 1, "A3001"), Imp("700000"));
}

// A price goes from the article's currency into the voucher's, whichever the
// two are: into pesos at the article currency's rate of the voucher date,
// then out of them at the voucher currency's (14/12: dollar 1.075,50, euro
// 1.150). Master and list alike; a rate of 0 leaves that half out.
TEST_F(Precios, ElPrecioPasaDeLaMonedaDelArticuloALaDelComprobante) {
  AjustesTotales a = AjustesBase();
  a.UsaMultiplesMonedas = true;
  Totales(a);
  struct Caso {
    const char* lista;
    const char* articulo;
    const char* moneda;  // the voucher's
    const char* precio;
  } casos[] = {
      {"", "A1001", "1", "3630"},      // pesos on pesos
      {"", "A1001", "2", "3,3752"},    // 3.630 / 1.075,50
      {"", "A1001", "3", "3,1565"},    // 3.630 / 1.150
      {"", "A3001", "1", "752850"},    // 700 x 1.075,50
      {"", "A3001", "2", "700"},       // dollars on dollars
      {"", "A3001", "3", "654,6522"},  // 700 x 1.075,50 / 1.150
      {"", "A3001", "", "752850"},     // no currency chosen: pesos
      {"2", "A1001", "2", "3,0683"},   // list 2 (3.300 without VAT) / 1.075,50
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.lista) + " " + c.articulo + " en moneda " + c.moneda);
    EXPECT_EQ(Precio(c.lista, 1, c.articulo, "14/12/2026", 0, 0, c.moneda), Imp(c.precio));
  }
  // A dollar voucher on a day without a dollar rate keeps the peso price.
  base.Ejecuta("UPDATE TA_COTIZACION SET MONEDA2 = 0");
  EXPECT_EQ(Precio("", 1, "A1001", "14/12/2026", 0, 0, "2"), Imp("3630"));
}

// Rates that cannot be read are an error of ImporteLista, never a rate of 1:
// going on keeps the price unconverted, leaving gives 0. Both price sources
// (the article master and the master behind a list without the article).
TEST_F(Precios, CotizacionQueNoSePuedeLeer) {
  AjustesTotales a = AjustesBase();
  a.UsaMultiplesMonedas = true;
  Totales(a);
  base.Ejecuta("DROP TABLE TA_COTIZACION");
  struct Caso {
    const char* lista;
    int respuesta;
    const char* precio;
  } casos[] = {{"", msg::Ignore, "700"},
               {"", msg::Abort, "0"},
               {"1", msg::Ignore, "700"},
               {"1", msg::Abort, "0"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.lista) + " " + std::to_string(c.respuesta));
    PrompterGuion op;
    if (*c.lista) op.Responde(msg::OK, "se tomaran los precios de la lista base");
    op.Responde(msg::OK, "ta_cotizacion");  // the data layer's own box
    op.Responde(c.respuesta, "No se pudo leer la cotización de la moneda 2");
    EXPECT_EQ(Precio(c.lista, 1, "A3001"), Imp(c.precio));
    EXPECT_TRUE(op.SinPendientes());
    EXPECT_NE(op.Ultimo().titulo.find("ImporteLista"), std::string::npos) << op.Ultimo().titulo;
  }
}

// The please-wait notice the program shows is closed before the list-base
// message: the program installs the closing as a default service.
TEST_F(Precios, CierraElCartelAntesDelAviso) {
  HostSinPantalla host;
  PrompterGuion op;
  size_t avisosAlCerrar = 99;
  ServiciosTotales defecto;
  defecto.CartelCerrar = [&] {
    avisosAlCerrar = op.Mostrados().size();
    gDisplay().CartelCerrar();
  };
  clsTotales::FijaServiciosPorDefecto(defecto);
  Totales();
  clsTotales::FijaServiciosPorDefecto({});
  gDisplay().CartelInicio("Actualizando precios", false);
  ASSERT_NE(gDisplay().Cartel(), nullptr);
  op.Responde(msg::OK, "se tomaran los precios de la lista base");
  EXPECT_EQ(Precio("1", 1, "A1004"), Imp("9000"));
  EXPECT_EQ(gDisplay().Cartel(), nullptr);
  EXPECT_EQ(avisosAlCerrar, 0u);
  EXPECT_TRUE(op.SinPendientes());
}

TEST_F(Precios, DescuentosYRecargosDelProveedor) {
  base.Ejecuta(
      "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, PRECIO1, "
      "IDARTICULOPROVEEDOR, Dto4, Dto5, Dto7, Rec1) VALUES ('   7', 'C', 'A2001', 100, 'T-61', "
      "10, 10, 5, 10)");
  Totales();
  Lineas g;
  int f = Lineas::Linea(g.articulos, {{ColArticulos::DtoLinea1, "0"}});
  g.articulos.SetRow(f);
  auto compra = [&](TipoImporte& pci) {
    std::string codigo = "A2001", fecha = "14/12/2026";
    int16_t clase = 1;
    bool iva = false;
    pci = TipoImporte();
    return t->ImporteLista("7", clase, codigo, iva, pci, "C", 0, fecha, 0, "1", codProveedor,
                           precioLista, true, &g.articulos, false, 0);
  };
  TipoImporte pci;
  // 100 - 10 % = 90, - 10 % = 81, - 5 % = 76.95, + 10 % = 84.645.
  EXPECT_EQ(compra(pci), Imp("84,645"));
  EXPECT_EQ(precioLista, Imp("100"));
  EXPECT_EQ(pci, Imp("84,645"));
  EXPECT_EQ(codProveedor, "T-61");
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Dto4), "10");
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Dto7), "5");
  EXPECT_EQ(g.articulos.TextMatrix(f, ColArticulos::Rec1), "10");

  // A line discount of the grid applies first.
  g.articulos.SetTextMatrix(f, ColArticulos::DtoLinea1, "50");
  EXPECT_EQ(compra(pci), Imp("42,3225"));

  // A window with one date only: Dto4 to Dto6 do not apply.
  g.articulos.SetTextMatrix(f, ColArticulos::DtoLinea1, "0");
  base.Ejecuta(
      "UPDATE VT_MA_PRECIOS_ARTICULOS SET FhDtoDesde = '2026-01-01' WHERE IDLISTA = '   7'");
  EXPECT_EQ(compra(pci), Imp("104,5"));

  AjustesTotales a = AjustesBase();
  a.CompraImporteListaBruto = true;
  Totales(a);
  EXPECT_EQ(compra(pci), Imp("100"));
  EXPECT_EQ(precioLista, Imp("100"));
}

TEST_F(Precios, ImporteMoneda) {
  Totales();
  bool error = false;
  int32_t id = 77;
  TipoImporte cot = Imp("5");
  std::string fecha = "14/12/2026";
  EXPECT_EQ(t->ImporteMoneda(Imp("100"), error, "1", cot, id, fecha), Imp("100"));
  EXPECT_EQ(cot, Imp("1"));
  cot = Imp("1200");
  EXPECT_EQ(t->ImporteMoneda(Imp("100"), error, "2", cot, id, fecha), Imp("120000"));
  EXPECT_EQ(id, 77);
  cot = Imp("-1");
  EXPECT_EQ(t->ImporteMoneda(Imp("100"), error, "2", cot, id, fecha), Imp("107550"));
  EXPECT_EQ(cot, Imp("1075,5"));
  EXPECT_EQ(id, 2);
  EXPECT_FALSE(error);

  // A rate of 0 counts as 1.
  base.Ejecuta("UPDATE TA_COTIZACION SET MONEDA3 = 0 WHERE id = 2");
  cot = Imp("-1");
  EXPECT_EQ(t->ImporteMoneda(Imp("100"), error, "3", cot, id, fecha), Imp("100"));
  EXPECT_EQ(cot, Imp("1"));

  // No rate for the day: a message, 0, and the error flag.
  PrompterGuion op;
  op.Responde(msg::OK);
  cot = Imp("-1");
  fecha = "13/12/2026";
  EXPECT_EQ(t->ImporteMoneda(Imp("100"), error, "2", cot, id, fecha), Imp("0"));
  EXPECT_TRUE(error);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(cot, Imp("-1"));
  EXPECT_EQ(op.Ultimo().texto,
            "No se ha informado la cotización de Dólares, para el dia 13/12/2026 por favor "
            "carguelo y vuelvalo a intentar!!!");
  EXPECT_EQ(op.Ultimo().titulo, "Aviso al operador!!!");
}

}  // namespace
