// The loader of stored vouchers on the sales screen's grids: an invoice in
// another currency with tasks, lots and other concepts cell by cell; the
// pending and applied quantities of orders, delivery notes and quotations;
// the prices by letter, final prices and conversion; bad input that leaves
// the screen as it was; the repair of orders stored under 9999; timber lines
// merged.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/sqlite_backend.h"
#include "loaders/carga_comprobante.h"
#include "lookup/globales_consultas.h"
#include "platform/fecha.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "tests/loaders/carga_prueba.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;
namespace S = ColServicios;
namespace O = ColOtrosConceptos;

class Cargador : public CargaPrueba {};

TEST_F(Cargador, UnaFacturaEnOtraMonedaConTareasLotesYConceptosLlenaCadaCelda) {
  ArticuloMaestro("T1", {{"UsaLote", "1"},
                         {"Perecedero", "1"},
                         {"CodigoBarra", "'779001'"},
                         {"CuentaContable", "'4.1.1'"}});
  ArticuloMaestro("T2", {{"TasaIVA", "0"}});
  Cabecera("FC", "000100000042B", {{"Cotizacion", "40"}, {"IdReparto", "0"}});
  Articulo("FC", "000100000042B", "T1", 3, 12.1, 10,
           {{"Costo", "8"},
            {"Nro_Lote", "'|L1|L2|'"},
            {"Nro_Serie", "'|1|2|'"},
            {"IdOrigen", "'AR'"},
            {"Impuestos", "0.25"},
            {"ITC", "0"},
            {"IdLista", "'1'"},
            {"PorcDto", "' 5 '"},
            {"CantidadUD", "3"}});
  Articulo("FC", "000100000042B", "T2", 1, 5, 5, {{"AlicIVA", "10.5"}});
  Inserta("V_MV_CPTETAREAS", {{"TC", "'FC'"},
                              {"IdComprobante", "'000100000042B'"},
                              {"IdTarea", "'T01'"},
                              {"Descripcion", "'INSTALACION'"},
                              {"Horas", "90"},
                              {"ValorHora", "100"},
                              {"ValorHora_S_IVA", "82.6446"},
                              {"Total", "150"}});
  Inserta("V_MV_CPTE_OBSERV", {{"TC", "'FC'"},
                               {"IdComprobante", "'000100000042B'"},
                               {"Tipo_Obs", "'OC'"},
                               {"Observacion", "'1.1.1 FLETE'"},
                               {"Importe", "2.5"},
                               {"Importe_S_IVA", "2"}});
  Inserta("MA_CUENTAS", {{"CODIGO", "'1.1.1'"}, {"DESCRIPCION", "'CAJA'"}, {"TITULO", "0"}});
  Ajuste("PreciosFinales", "NO");

  FrmMvTrakos f;
  f.Show(false);
  ArgumentosCarga a = De("FC", "000100000042B");
  a.ConvertirMoneda = true;
  const auto c = Carga(f, a);
  ASSERT_TRUE(c.has_value()) << PrompterGuion::Describe(operador.Ultimo());
  EXPECT_EQ(ultimo.IdRepartoRM, 0);

  const Grilla& g = f.Grid("MSFlexGrid2");
  ASSERT_EQ(g.Rows(), 4) << "two lines and the empty row";
  EXPECT_EQ(g.TextMatrix(1, A::IdArticulo), "T1");
  EXPECT_EQ(g.TextMatrix(1, A::Descripcion), "ART T1");
  EXPECT_EQ(g.TextMatrix(1, A::IdUnidad), "UN");
  EXPECT_DOUBLE_EQ(N(g, 1, A::Cantidad), 3);
  EXPECT_DOUBLE_EQ(N(g, 1, A::Importe), 12.1 * 40);
  EXPECT_DOUBLE_EQ(N(g, 1, A::PrecioConIVA), 12.1 * 40) << "customer of letter B";
  EXPECT_DOUBLE_EQ(N(g, 1, A::Costo), 320);
  EXPECT_DOUBLE_EQ(N(g, 1, A::Importe_S_IVA), 400);
  EXPECT_DOUBLE_EQ(N(g, 1, A::Impuestos), 10);
  EXPECT_DOUBLE_EQ(N(g, 1, A::Total), 3 * 12.1 * 40);
  EXPECT_DOUBLE_EQ(N(g, 1, A::TotalMostrado), 3 * 12.1 * 40 + 3 * 10);
  // The amounts as the plain text of the numbers worked out.
  EXPECT_EQ(g.TextMatrix(1, A::Importe), "484");
  EXPECT_EQ(g.TextMatrix(1, A::TotalMostrado), "1482");
  EXPECT_EQ(g.TextMatrix(1, A::Impuestos), "10");
  EXPECT_EQ(g.TextMatrix(1, A::PorcDto), "5");
  EXPECT_EQ(g.TextMatrix(1, A::IdLista), "1");
  EXPECT_EQ(g.TextMatrix(1, A::ListaConIVA), "") << "no VAT-included step with conversion";
  EXPECT_EQ(g.TextMatrix(1, A::NroLote), "|L1|L2|");
  EXPECT_EQ(g.TextMatrix(1, A::NroSerie), "|1|2|");
  EXPECT_EQ(g.TextMatrix(1, A::IdOrigen), "AR");
  EXPECT_EQ(g.TextMatrix(1, A::PideLote), "-1");
  EXPECT_EQ(g.TextMatrix(1, A::Perecedero), "-1");
  EXPECT_EQ(g.TextMatrix(1, A::PideSerie), "0");
  EXPECT_EQ(g.TextMatrix(1, A::CodigoBarra), "779001");
  EXPECT_EQ(g.TextMatrix(1, A::CuentaContable), "4.1.1");
  EXPECT_EQ(g.TextMatrix(1, A::AlicIVA), "21");
  EXPECT_EQ(g.TextMatrix(1, A::Exento), "0");
  EXPECT_EQ(g.TextMatrix(1, A::TipoCoeficiente), "*");
  EXPECT_EQ(g.TextMatrix(1, A::CantidadUD), "1") << "same unit: the master's coefficient";
  EXPECT_EQ(g.TextMatrix(1, A::UnidadBaseArticulo), "UN");
  EXPECT_DOUBLE_EQ(N(g, 1, A::CantidadOrigen), 3);
  EXPECT_EQ(g.TextMatrix(1, A::Auxiliar69), "000100000042B");
  EXPECT_EQ(g.TextMatrix(1, A::EnComodato), "0");
  EXPECT_EQ(g.TextMatrix(1, A::SecuenciaOrigen), "1");
  // The stored rate of the line wins over the master's; a master rate of 0
  // gives the general rate, replaced by the line's own.
  EXPECT_EQ(g.TextMatrix(2, A::AlicIVA), "10,5");
  EXPECT_TRUE(g.TextMatrix(3, A::IdArticulo).empty());
  EXPECT_EQ(g.Row(), 2) << "the current row is the last loaded line";

  const Grilla& t = f.Grid("MSFlexGrid1");
  ASSERT_EQ(t.Rows(), 3);
  EXPECT_EQ(t.TextMatrix(1, S::IdTarea), "T01");
  EXPECT_EQ(t.TextMatrix(1, S::CodigoOriginal), "T01");
  EXPECT_EQ(t.TextMatrix(1, S::HorasEstimadas), "01:30");
  EXPECT_EQ(t.TextMatrix(1, S::ValorHora), ModGlobal::FmtMoneda("4000", Variant(-1), false));
  EXPECT_EQ(t.TextMatrix(1, S::Total), ModGlobal::FmtMoneda("6000", Variant(-1), false));
  EXPECT_EQ(t.TextMatrix(1, S::Prioridad), "0");

  const Grilla& o = f.Grid("MSFlexGrid3");
  ASSERT_EQ(o.Rows(), 3);
  EXPECT_EQ(o.TextMatrix(1, O::Detalle), "1.1.1 FLETE");
  EXPECT_EQ(o.TextMatrix(1, O::Importe), ModGlobal::FmtMoneda("100", Variant(-1), false));
  EXPECT_EQ(o.TextMatrix(1, O::ImporteSinIva), ModGlobal::FmtMoneda("80", Variant(-1), false));
  EXPECT_EQ(o.TextMatrix(1, O::Cuenta), "1.1.1");
}

// Pending and applied quantities: the line quantity (column 7) and what is
// left to apply (column 23) for each kind of source.
struct CasoCantidad {
  const char* nombre;
  const char* tc;
  const char* reparto;            // header IdReparto ("NULL" for none)
  std::vector<double> lineas;     // quantities of article P1, one line each
  double aplicado;                // applied by a later voucher (view)
  double entregado;               // delivered by stock rows (consolidated)
  std::vector<double> esperadas;  // column 7 of each loaded line
  VariantePrograma variante = VariantePrograma::Ventas;
};

class CantidadesPendientes : public CargaPrueba,
                             public ::testing::WithParamInterface<CasoCantidad> {};

TEST_P(CantidadesPendientes, LaCantidadDeCadaLineaEsLaQueQuedaPendiente) {
  const CasoCantidad& k = GetParam();
  ArticuloMaestro("P1");
  const std::string id = "000100000077X";
  Cabecera(k.tc, id, {{"IdReparto", k.reparto}});
  for (double q : k.lineas) Articulo(k.tc, id, "P1", q, 10, 10);
  if (k.aplicado != 0) {
    Cabecera("RM", "000100000078X",
             {{"TCORIGEN", L(std::string(k.tc))}, {"COMPROBANTEORIGEN", L(id)}});
    Articulo("RM", "000100000078X", "P1", k.aplicado, 10, 10);
  }
  if (k.entregado != 0)
    Inserta("V_MV_STOCK", {{"TC", "'RM'"},
                           {"IDCOMPROBANTE", "'000100000079X'"},
                           {"IDARTICULO", "'P1'"},
                           {"CANTIDAD", L(-k.entregado)},
                           {"TC_ORIGEN", L(std::string(k.tc))},
                           {"IDCOMPROBANTE_ORIGEN", L(id)}});
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_TRUE(Carga(f, De(k.tc, id), "FC", k.variante).has_value())
      << PrompterGuion::Describe(operador.Ultimo());
  const Grilla& g = f.Grid("MSFlexGrid2");
  ASSERT_EQ(g.Rows(), static_cast<int>(k.esperadas.size()) + 2);
  for (size_t i = 0; i < k.esperadas.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    EXPECT_DOUBLE_EQ(N(g, r, A::Cantidad), k.esperadas[i]) << "line " << r;
    EXPECT_DOUBLE_EQ(N(g, r, A::CantidadOrigen), k.esperadas[i]) << "line " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, CantidadesPendientes,
    ::testing::Values(
        CasoCantidad{"PedidoConEntregaParcial", "NP", "0", {10}, 4, 0, {6}},
        CasoCantidad{"PedidoSinNadaAplicado", "NP", "0", {10}, 0, 0, {10}},
        CasoCantidad{"PedidoEnDosLineasConservaAmbas", "NP", "0", {5, 5}, 4, 0, {1, 5}},
        CasoCantidad{"PedidoEntregadoDelTodo", "NP", "0", {10}, 10, 0, {0}},
        CasoCantidad{"RemitoConsolidado", "RM", "-1", {10}, 0, 4, {6}},
        CasoCantidad{"ConsolidadoEnDosLineasConservaAmbas", "NP", "-1", {6, 4}, 0, 3, {3, 4}},
        CasoCantidad{"Factura", "FC", "0", {7}, 0, 0, {7}},
        CasoCantidad{"FacturaConsolidadaEntregadaEnParte", "FC", "-1", {7}, 0, 2, {5}},
        CasoCantidad{"RemitoConsolidadoConMercaderiaDevuelta", "RM", "-1", {-3}, 0, 0, {-3}},
        CasoCantidad{"RemitoEnMinusculasConMercaderiaDevuelta", "rm", "-1", {-3}, 0, 0, {-3}},
        CasoCantidad{"DevueltaEnLaVarianteDeEntregaEnComprobante",
                     "RM",
                     "-1",
                     {-3},
                     0,
                     0,
                     {-3},
                     VariantePrograma::EntregaEnComprobante},
        CasoCantidad{"PedidoEnLaVarianteDeEntregaEnComprobante",
                     "NP",
                     "-1",
                     {5, 5},
                     0,
                     4,
                     {6},
                     VariantePrograma::EntregaEnComprobante}),
    [](const auto& i) { return std::string(i.param.nombre); });

// The unit and quantity of an order line: a line taken in boxes of an
// article kept in kilograms comes in kilograms (unless the order is being
// modified); without a kilogram unit configured, a line whose base unit is
// not stored keeps its own unit and quantity.
struct CasoUnidad {
  const char* nombre;
  const char* unidadKG;  // the configured kilogram unit
  const char* tc;        // the stored voucher's type
  const char* base;      // IdUnidadBase of the line ("NULL" for none)
  bool modificacion;
  const char* ud;                     // column 5
  double cantidad;                    // column 7
  double equivalente;                 // column 10
  const char* unidad = "'CJ'";        // IdUnidad of the line
  const char* coeficiente = nullptr;  // column 8, when checked
};

class UnidadDePedido : public CargaPrueba, public ::testing::WithParamInterface<CasoUnidad> {};

TEST_P(UnidadDePedido, LaLineaVieneEnSuUnidadOEnKilos) {
  const CasoUnidad& k = GetParam();
  ctx.unidadKG = k.unidadKG;
  ArticuloMaestro("K1");
  const std::string id = "000100000012X";
  Cabecera(k.tc, id);
  Articulo(
      k.tc, id, "K1", 2, 10, 10,
      {{"IdUnidad", k.unidad}, {"IdUnidadBase", k.base}, {"CANT_KG", "12.5"}, {"CantidadUD", "6"}});
  FrmMvTrakos f;
  f.Show(false);
  ArgumentosCarga a = De(k.tc, id);
  a.esModificacion = k.modificacion;
  ASSERT_TRUE(Carga(f, a).has_value()) << PrompterGuion::Describe(operador.Ultimo());
  const Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(g.TextMatrix(1, A::IdUnidad), k.ud);
  if (k.coeficiente) {
    EXPECT_EQ(g.TextMatrix(1, A::CantidadUD), k.coeficiente);
  }
  if (std::string(k.unidad) == "'CJ'") {
    EXPECT_EQ(g.TextMatrix(1, A::UnidadAnterior), "CJ");
  }
  EXPECT_DOUBLE_EQ(N(g, 1, A::Cantidad), k.cantidad);
  EXPECT_DOUBLE_EQ(N(g, 1, A::CantidadEquiv), k.equivalente);
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, UnidadDePedido,
    ::testing::Values(
        CasoUnidad{"PedidoEnCajasDeArticuloEnKilos", "KG", "NP", "'KG'", false, "KG", 12.5, 12.5},
        CasoUnidad{"PedidoQueSeModifica", "KG", "NP", "'KG'", true, "CJ", 2, 6},
        CasoUnidad{"FacturaEnCajas", "KG", "FC", "'KG'", false, "CJ", 2, 6},
        CasoUnidad{"SinUnidadDeKilosNiUnidadBase", "", "NP", "NULL", false, "CJ", 2, 6},
        // A line with no unit of its own keeps the master's
        // coefficient.
        CasoUnidad{"LineaSinUnidad", "KG", "FC", "'KG'", false, "", 2, 6, "NULL", "1"}),
    [](const auto& i) { return std::string(i.param.nombre); });

// The stored coefficient is taken when the line's units differ as stored
// (case aside, a blank counting); with equal units the article's "1" stays.
TEST_F(Cargador, ElCoeficienteSeTomaCuandoLasUnidadesDifierenTalComoEstan) {
  ArticuloMaestro("K2");
  const std::pair<const char*, const char*> casos[] = {
      {"'CJ '", "6"},
      {"'cj'", "1"},
  };
  int n = 0;
  for (const auto& [base, coeficiente] : casos) {
    SCOPED_TRACE(base);
    const std::string id = "00010000007" + std::to_string(n++) + "X";
    Cabecera("FC", id);
    Articulo("FC", id, "K2", 2, 10, 10,
             {{"IdUnidad", "'CJ'"}, {"IdUnidadBase", base}, {"CantidadUD", "6"}});
    FrmMvTrakos f;
    f.Show(false);
    ASSERT_TRUE(Carga(f, De("FC", id)).has_value()) << PrompterGuion::Describe(operador.Ultimo());
    EXPECT_EQ(f.Grid("MSFlexGrid2").TextMatrix(1, A::CantidadUD), coeficiente);
  }
}

// Prices by the customer's letter, final prices and conversion.
struct CasoPrecio {
  const char* nombre;
  const char* condicion;  // customer's VAT condition
  bool finales;           // "PreciosFinales"
  bool convierte;         // with the header's rate of 350
  double importe, sinIva, impuestos;
  const char* lista;  // "NULL" or a list
  double total, totalFinal, cantidad;
  double col14;  // unit price shown
  double col27;  // price with VAT (-1: not written)
  double col15;  // line amount
  double porcDto = 0;
  const char* totalGuardado = nullptr;  // the stored Total as SQL ("NULL"); else `total`
};

class Precios : public CargaPrueba, public ::testing::WithParamInterface<CasoPrecio> {};

TEST_P(Precios, ElPrecioDeLaLineaSigueLaLetraYLosPreciosFinales) {
  const CasoPrecio& k = GetParam();
  Ajuste("PreciosFinales", k.finales ? "SI" : "NO");
  ArticuloMaestro("Q1");
  Cabecera("PR", "000100000090A",
           {{"CondicionIva", L(std::string(k.condicion))}, {"Cotizacion", "350"}});
  Articulo("PR", "000100000090A", "Q1", k.cantidad, k.importe, k.sinIva,
           {{"Impuestos", L(k.impuestos)},
            {"IdLista", k.lista},
            {"PorcDto", L(k.porcDto)},
            {"Total", k.totalGuardado ? std::string(k.totalGuardado) : L(k.total)},
            {"TotalFinal", L(k.totalFinal)}});
  FrmMvTrakos f;
  f.Show(false);
  ArgumentosCarga a = De("PR", "000100000090A");
  a.ConvertirMoneda = k.convierte;
  ASSERT_TRUE(Carga(f, a).has_value()) << PrompterGuion::Describe(operador.Ultimo());
  const Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_DOUBLE_EQ(N(g, 1, A::Importe), k.col14);
  if (k.col27 < 0) {
    EXPECT_EQ(g.TextMatrix(1, A::PrecioConIVA), "");
  } else {
    EXPECT_DOUBLE_EQ(N(g, 1, A::PrecioConIVA), k.col27);
  }
  EXPECT_DOUBLE_EQ(N(g, 1, A::Total), k.col15);
  // Under final prices the unit price and the total shown agree (VAT in
  // both), so a later change of the line keeps the VAT; a discounted line
  // keeps its price before the discount.
  if (k.finales && !k.convierte && k.porcDto == 0 && !k.totalGuardado) {
    EXPECT_DOUBLE_EQ(N(g, 1, A::Importe) * k.cantidad, N(g, 1, A::Total))
        << "under final prices the price and the total agree";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, Precios,
    ::testing::Values(CasoPrecio{"InscriptoSinVolverAPonerIva", "1", false, false, 121, 100, 0,
                                 "NULL", 121, 121, 1, 100, -1, 121},
                      CasoPrecio{"InscriptoConPreciosFinales", "1", true, false, 121, 100, 0,
                                 "NULL", 121, 121, 1, 121, -1, 121},
                      CasoPrecio{"ConsumidorFinalLetraB", "4", false, false, 121, 100, 0, "NULL",
                                 121, 121, 1, 121, 121, 121},
                      CasoPrecio{"LetraBConImpuestosInternos", "4", true, false, 121, 100, 5,
                                 "NULL", 121, 121, 1, 121, 116, 121},
                      CasoPrecio{"ConversionDeMoneda", "4", false, true, 2, 2, 0, "NULL", 2, 2, 1,
                                 700, 700, 700},
                      // Without a list the unit price comes from the final
                      // total, as with a list; a discounted line keeps the
                      // price before its discount.
                      CasoPrecio{"FinalesSinListaPrecioDelTotalFinal", "4", true, false, 100, 100,
                                 0, "NULL", 200, 242, 2, 121, 100, 242},
                      CasoPrecio{"FinalesSinListaTotalCero", "4", true, false, 100, 100, 0, "NULL",
                                 0, 242, 2, 121, 100, 242},
                      CasoPrecio{"FinalesSinListaConDescuento", "4", true, false, 121, 100, 0,
                                 "NULL", 217.8, 218, 2, 121, 121, 218, 10},
                      // A line of quantity 0 keeps its price: no division by 0.
                      CasoPrecio{"FinalesCantidadCero", "4", true, false, 100, 100, 0, "NULL", 0, 0,
                                 0, 100, 100, 0},
                      // With a list, a Null stored Total rewrites nothing.
                      CasoPrecio{"FinalesConListaTotalNulo", "4", true, false, 100, 100, 0, "'1'",
                                 0, 242, 2, 100, 100, 0, 0, "NULL"},
                      CasoPrecio{"FinalesConListaSinIva", "4", true, false, 100, 100, 0, "'1'", 200,
                                 242, 2, 121, 100, 242}),
    [](const auto& i) { return std::string(i.param.nombre); });

// Bad input: a clear message and the screen as it was. A line with a Null
// quantity, or with a Null amount when the amounts are converted by the
// rate, is an error of the load: the error box, and skipping it leaves the
// screen as it was too.
struct CasoMalo {
  const char* nombre;
  const char* fragmento;  // of the message shown
  int respuesta = msg::OK;
};

class EntradaMala : public CargaPrueba, public ::testing::WithParamInterface<CasoMalo> {};

TEST_P(EntradaMala, DejaLaPantallaComoEstabaYLoDice) {
  const CasoMalo& k = GetParam();
  const std::string n = k.nombre;
  ArticuloMaestro("B1");
  const std::string id = "000100000055B";
  Cabecera("FC", id, {{"Cotizacion", n == "CotizacionCero" ? "0" : "1"}});
  Articulo("FC", id, "B1", 2, 10, 10);
  if (n == "CantidadNula") Articulo("FC", id, "B1", 1, 10, 10, {{"Cantidad", "NULL"}});
  if (n == "PrecioNuloConvertido") Articulo("FC", id, "B1", 1, 10, 10, {{"Importe", "NULL"}});
  if (n == "CostoNuloConvertido") Articulo("FC", id, "B1", 1, 10, 10, {{"Costo", "NULL"}});
  if (n == "MasLineasQueElFormulario") {
    Articulo("FC", id, "B1", 1, 10, 10);
    Inserta("TA_CONFIG_IMP_CPTE", {{"TC", "'FC'"}, {"LETRA", "'B'"}, {"CANTLINEAS", "1"}});
  }
  Inserta("V_MV_CPTETAREAS", {{"TC", "'FC'"},
                              {"IdComprobante", L(id)},
                              {"IdTarea", "'T1'"},
                              {"Horas", "60"},
                              {"ValorHora", "1"},
                              {"ValorHora_S_IVA", "1"},
                              {"Total", "1"}});

  FrmMvTrakos f;
  f.Show(false);
  f.InicializaGrids("FC");
  Grilla& g = f.Grid("MSFlexGrid2");
  g.SetTextMatrix(1, A::IdArticulo, "TIPEADO");
  g.SetTextMatrix(1, A::Cantidad, "3");
  const int filasAntes = g.Rows(), tareasAntes = f.Grid("MSFlexGrid1").Rows();

  ArgumentosCarga a = De(n == "OtroTipo" ? "RM" : "FC", id);
  a.ConvertirMoneda = n == "CotizacionCero" || n.find("Convertido") != std::string::npos;
  if (n == "MasLineasQueElFormulario") {
    a.CpteDestino = "FC";
    a.LetraDestino = "B";
  }
  operador.Responde(k.respuesta, k.fragmento);
  CargaComprobante carga(ctx, srv);
  EXPECT_FALSE(carga.AsignarDatosComprobante(a, {f.Grid("MSFlexGrid1"), g, f.Grid("MSFlexGrid3")})
                   .has_value());
  EXPECT_NE(operador.Ultimo().texto.find(k.fragmento), std::string::npos)
      << PrompterGuion::Describe(operador.Ultimo());
  EXPECT_EQ(g.Rows(), filasAntes);
  EXPECT_EQ(g.TextMatrix(1, A::IdArticulo), "TIPEADO");
  EXPECT_EQ(g.TextMatrix(1, A::Cantidad), "3");
  EXPECT_EQ(f.Grid("MSFlexGrid1").Rows(), tareasAntes);
  EXPECT_TRUE(f.Grid("MSFlexGrid1").TextMatrix(1, S::IdTarea).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tabla, EntradaMala,
    ::testing::Values(CasoMalo{"CantidadNula", "Uso no válido de Null", msg::Ignore},
                      CasoMalo{"PrecioNuloConvertido", "Uso no válido de Null", msg::Ignore},
                      CasoMalo{"CostoNuloConvertido", "Uso no válido de Null", msg::Abort},
                      CasoMalo{"CotizacionCero", "no tiene cotización"},
                      CasoMalo{"MasLineasQueElFormulario", "admite 1"},
                      CasoMalo{"OtroTipo", "es de tipo FC, no RM"}),
    [](const auto& i) { return std::string(i.param.nombre); });

// A stored line whose price or VAT rate is Null loads without a conversion:
// a Null price is shown empty, a price compared with a Null one is not
// taken as carrying VAT, and a Null rate leaves the article's own, on a
// reload and on a copy of the voucher alike.
struct CasoNulo {
  const char* nombre;
  const char* condicion;  // customer's VAT condition
  bool finales;           // "PreciosFinales"
  bool copia;             // a copy into the voucher being made
  const char* columna;    // the stored column that is Null
  const char* col14;      // unit price shown
  const char* col17;      // price without VAT
  const char* col27;      // price with VAT
  const char* col33;      // VAT rate
};

class LineaConNulos : public CargaPrueba, public ::testing::WithParamInterface<CasoNulo> {};

TEST_P(LineaConNulos, SeCargaConLaCeldaVaciaOLaAlicuotaDelArticulo) {
  const CasoNulo& k = GetParam();
  Ajuste("PreciosFinales", k.finales ? "SI" : "NO");
  ArticuloMaestro("N1", {{"TasaIVA", "10.5"}});
  const std::string id = "000100000056B";
  Cabecera("FC", id, {{"CondicionIva", L(std::string(k.condicion))}});
  Articulo("FC", id, "N1", 2, 121, 100,
           {{"AlicIVA", "21"}, {"IdLista", "'1'"}, {k.columna, "NULL"}});
  FrmMvTrakos f;
  f.Show(false);
  ArgumentosCarga a = De("FC", id);
  a.CopiaDeOrigen = k.copia;
  ASSERT_TRUE(Carga(f, a).has_value()) << PrompterGuion::Describe(operador.Ultimo());
  const Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(g.TextMatrix(1, A::IdArticulo), "N1");
  EXPECT_EQ(g.TextMatrix(1, A::Cantidad), "2");
  // An expected "" is an empty cell; any other text, the number it reads.
  const auto celda = [&](int c, const char* esperado) {
    if (*esperado == '\0') {
      EXPECT_EQ(g.TextMatrix(1, c), "") << "column " << c;
    } else {
      EXPECT_DOUBLE_EQ(N(g, 1, c), std::strtod(esperado, nullptr)) << "column " << c;
    }
  };
  celda(A::Importe, k.col14);
  celda(A::Importe_S_IVA, k.col17);
  celda(A::PrecioConIVA, k.col27);
  celda(A::AlicIVA, k.col33);
}

INSTANTIATE_TEST_SUITE_P(Tabla, LineaConNulos,
                         ::testing::Values(CasoNulo{"PrecioNuloLetraB", "4", false, false,
                                                    "Importe", "", "100", "", "21"},
                                           CasoNulo{"PrecioNuloConPreciosFinales", "4", true, false,
                                                    "Importe", "", "100", "", "21"},
                                           CasoNulo{"PrecioSinIvaNuloInscripto", "1", false, false,
                                                    "Importe_S_IVA", "121", "", "", "21"},
                                           CasoNulo{"AlicuotaNulaRecargada", "4", false, false,
                                                    "AlicIVA", "121", "100", "121", "10.5"},
                                           CasoNulo{"AlicuotaNulaCopiada", "1", false, true,
                                                    "AlicIVA", "100", "100", "", "10.5"}),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST_F(Cargador, LaLetraDelPrecioConIvaSigueLaFechaDelServidor) {
  Ajuste("PreciosFinales", "NO");
  ArticuloMaestro("F1");
  // A customer of condition 5: letter B before July 2021, A from then on,
  // by the database server's date, whatever the operating date says.
  Cabecera("PR", "000100000005A", {{"CondicionIva", "'5'"}});
  Articulo("PR", "000100000005A", "F1", 1, 121, 100);
  ASSERT_FALSE(ModGlobal::FechaHoraServidor() < Fecha(2021, 7, 1));
  for (const char* fecha : {"30/06/2021", "01/07/2021"}) {
    ctx.fechaOperativa = Variant(fecha);
    FrmMvTrakos f;
    f.Show(false);
    ASSERT_TRUE(Carga(f, De("PR", "000100000005A")).has_value());
    EXPECT_TRUE(f.Grid("MSFlexGrid2").TextMatrix(1, A::PrecioConIVA).empty()) << fecha;
  }
}

// A line whose article belongs to another business unit than the user's:
// a new voucher made from the stored one leaves it out without a message
// (the next line takes its row); the voucher itself reloaded keeps every
// line.
TEST_F(Cargador, UnaLineaDeOtraUnidadDeNegocioSeDejaSinAvisoYLaRecargaPropiaLaConserva) {
  FijaRolPrograma(RolConsultas::VentasHermano);
  gRazonSocialPorUneg = true;
  ArticuloMaestro("U1", {{"idTipo", L(gUnidadNegocio)}});
  ArticuloMaestro("U2", {{"idTipo", "'  99'"}});
  Cabecera("PR", "000100000044A");
  Articulo("PR", "000100000044A", "U2", 1, 10, 10);
  Articulo("PR", "000100000044A", "U1", 2, 10, 10);
  FrmMvTrakos f;
  f.Show(false);
  const bool nuevo = Carga(f, De("PR", "000100000044A")).has_value();
  const std::string primera = f.Grid("MSFlexGrid2").TextMatrix(1, A::IdArticulo);
  const int filas = f.Grid("MSFlexGrid2").Rows();
  ArgumentosCarga propio = De("PR", "000100000044A");
  propio.MismoComprobante = true;
  const bool mismo = Carga(f, propio).has_value();
  gRazonSocialPorUneg = false;
  LiberaRolPrograma();
  ASSERT_TRUE(nuevo);
  EXPECT_EQ(primera, "U1");
  EXPECT_EQ(filas, 3);
  ASSERT_TRUE(mismo);
  EXPECT_EQ(f.Grid("MSFlexGrid2").TextMatrix(1, A::IdArticulo), "U2");
  EXPECT_EQ(f.Grid("MSFlexGrid2").TextMatrix(2, A::IdArticulo), "U1");
  EXPECT_TRUE(operador.SinPendientes());
}

// A line whose article has since been removed from the master loads with
// its stored code and description, without a word, whether the voucher is
// shown again, modified or made into a new one (the save's checks are where
// a new voucher may refuse it).
TEST_F(Cargador, UnaLineaDeArticuloBorradoSeCargaConSuCodigoYDescripcion) {
  ArticuloMaestro("B1");
  const std::string id = "000100000056B";
  Cabecera("FC", id);
  Articulo("FC", id, "B1", 2, 10, 10);
  Articulo("FC", id, "BORRADO", 1, 7, 7, {{"Descripcion", "'  YERBA QUE YA NO SE VENDE '"}});
  for (const int vez : {0, 1, 2}) {
    SCOPED_TRACE(vez);
    FrmMvTrakos f;
    f.Show(false);
    ArgumentosCarga a = De("FC", id);
    a.MismoComprobante = vez == 1;
    a.esModificacion = vez == 1;
    if (vez == 2) a.CpteDestino = "NC";
    ASSERT_TRUE(Carga(f, a).has_value()) << PrompterGuion::Describe(operador.Ultimo());
    const Grilla& g = f.Grid("MSFlexGrid2");
    ASSERT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(1, A::IdArticulo), "B1");
    EXPECT_EQ(g.TextMatrix(2, A::IdArticulo), "BORRADO");
    EXPECT_EQ(g.TextMatrix(2, A::Descripcion), "YERBA QUE YA NO SE VENDE");
    EXPECT_DOUBLE_EQ(N(g, 2, A::Cantidad), 1);
  }
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_TRUE(operador.Mostrados().empty());
}

TEST_F(Cargador, UnComprobanteSinLineasDejaLasGrillasComoEstaban) {
  Cabecera("PR", "000100000001A");
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_TRUE(Carga(f, De("PR", "000100000001A")).has_value());
  for (const char* g : {"MSFlexGrid1", "MSFlexGrid2", "MSFlexGrid3"})
    EXPECT_EQ(f.Grid(g).Rows(), 2) << g;
}

TEST_F(Cargador, UnPedidoLargoAFacturarAvisaLasHojasYCargaLoQueAdmiteUna) {
  ArticuloMaestro("H1");
  Cabecera("NP", "000100000066X", {{"IdReparto", "0"}});
  for (int i = 0; i < 5; ++i) Articulo("NP", "000100000066X", "H1", 1, 10, 10);
  Inserta("TA_CONFIG_IMP_CPTE", {{"TC", "'FC'"}, {"LETRA", "'A'"}, {"CANTLINEAS", "2"}});
  operador.Responde(msg::OK, "necesita 3 Hojas (El sistema tiene configurado 2 por hoja)");
  operador.Responde(msg::OK, "primeras 2");
  FrmMvTrakos f;
  f.Show(false);
  ArgumentosCarga a = De("NP", "000100000066X");
  a.CpteDestino = "FC";
  a.LetraDestino = "A";
  ASSERT_TRUE(Carga(f, a).has_value());
  EXPECT_EQ(ultimo.LetraDestino, "A");
  EXPECT_EQ(npp, "C0001");
  const Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(g.TextMatrix(2, A::IdArticulo), "H1");
  EXPECT_TRUE(g.TextMatrix(3, A::IdArticulo).empty());
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Cargador, ElPedidoGuardadoEn9999SeCorrigeConSuDescuento) {
  Ajuste("PreciosFinales", "SI");
  ArticuloMaestro("R1", {{"Impuestos", "5"}});
  ArticuloMaestro("R2");
  Cabecera("NP", "999900000001X", {{"CondicionIva", "'1'"}});
  Articulo("NP", "999900000001X", "R1", 3, 100, 100, {{"Impuestos", "0"}});
  Articulo("NP", "999900000001X", "R2", 2, 100, 100, {{"PorcDto", "10"}});
  Articulo("NP", "999900000001X", "R2", 1, 121, 100);
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_TRUE(Carga(f, De("NP", "999900000001X")).has_value());
  const auto fila = [&](int sec, const char* col) {
    return Valor(std::string("SELECT ") + col +
                 " FROM V_MV_CPTEINSUMOS WHERE Secuencia = " + std::to_string(sec))
        .ComoDoble();
  };
  EXPECT_DOUBLE_EQ(fila(1, "Impuestos"), 5);
  EXPECT_DOUBLE_EQ(fila(1, "Importe"), 121);
  EXPECT_DOUBLE_EQ(fila(1, "Total"), 363);
  EXPECT_DOUBLE_EQ(fila(2, "Importe"), 121);
  EXPECT_DOUBLE_EQ(fila(2, "Total"), 242 - 24.2) << "the discount taken off with its VAT";
  EXPECT_DOUBLE_EQ(fila(3, "Importe"), 121) << "already with VAT: untouched";
  EXPECT_DOUBLE_EQ(fila(3, "Total"), 121);
  // A second load repairs nothing more.
  ASSERT_TRUE(Carga(f, De("NP", "999900000001X")).has_value());
  EXPECT_DOUBLE_EQ(fila(2, "Total"), 242 - 24.2);
}

// An article the master no longer holds is loaded without its master data:
// the cells taken from the master stay as the fresh row had them, the former
// price included, while an article still there gets them.
TEST_F(Cargador, UnArticuloQueYaNoEstaEnElMaestroNoEscribeSusDatosDeMaestro) {
  ArticuloMaestro("P1", {{"UsaLote", "1"}, {"CodigoBarra", "'779001'"}});
  Cabecera("FC", "000100000061B");
  Articulo("FC", "000100000061B", "P1", 1, 12.1, 10);
  Articulo("FC", "000100000061B", "BORRADO", 2, 12.1, 10);
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_TRUE(Carga(f, De("FC", "000100000061B")).has_value())
      << PrompterGuion::Describe(operador.Ultimo());
  const Grilla& g = f.Grid("MSFlexGrid2");
  ASSERT_EQ(g.TextMatrix(2, A::IdArticulo), "BORRADO");
  EXPECT_EQ(g.TextMatrix(1, A::PideLote), "-1");
  EXPECT_EQ(g.TextMatrix(1, A::CodigoBarra), "779001");
  EXPECT_EQ(g.TextMatrix(1, A::PrecioOld), "10");
  for (int c : {A::DescripcionTipo, A::PideSerie, A::PideLote, A::Perecedero, A::TipoCoeficiente,
                A::UsaTalle, A::PideEquivalencia, A::Pesable, A::CodigoBarra, A::CuentaContable,
                A::CodProveedor, A::PrecioOld})
    EXPECT_EQ(g.TextMatrix(2, c), "") << "column " << c;
}

// The repair looks at the key as it is handed in; an order under 9999 whose
// header is not there is an error of the load.
TEST_F(Cargador, LaCorreccionMiraLaClaveTalComoLlegaYSinCabeceraEsUnError) {
  Ajuste("PreciosFinales", "SI");
  ArticuloMaestro("R2");
  Cabecera("NP", "999900000003X", {{"CondicionIva", "'1'"}});
  Articulo("NP", "999900000003X", "R2", 1, 100, 100);
  const auto importe = [&] {
    return Valor("SELECT Importe FROM V_MV_CPTEINSUMOS WHERE IdComprobante = '999900000003X'")
        .ComoDoble();
  };
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_TRUE(Carga(f, De("NP", " 999900000003X")).has_value());
  EXPECT_DOUBLE_EQ(importe(), 100) << "a key that does not begin with 9999";
  ASSERT_TRUE(Carga(f, De("NP", "999900000003X")).has_value());
  EXPECT_DOUBLE_EQ(importe(), 121);

  operador.Responde(msg::Abort, "Ha ocurrido el Siguiente Error (3021)");
  EXPECT_FALSE(Carga(f, De("NP", "999900000004X")).has_value());
  EXPECT_TRUE(operador.SinPendientes()) << PrompterGuion::Describe(operador.Ultimo());
}

// A repair statement that fails is shown with the database's own text; the
// other lines are repaired all the same and the order is loaded.
TEST_F(Cargador, UnaCorreccionQueFallaSeMuestraYLasDemasSeHacen) {
  Ajuste("PreciosFinales", "SI");
  ArticuloMaestro("R1", {{"Impuestos", "5"}});
  ArticuloMaestro("R2");
  Cabecera("NP", "999900000002X", {{"CondicionIva", "'1'"}});
  Articulo("NP", "999900000002X", "R1", 3, 100, 100, {{"Impuestos", "0"}});
  Articulo("NP", "999900000002X", "R2", 2, 100, 100);
  Articulo("NP", "999900000002X", "R2", 1, 100, 100);
  // The engine itself refuses the second line's price (the program's SQL
  // layer creates no triggers).
  auto* motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
  ASSERT_NE(motor, nullptr);
  ASSERT_EQ(sqlite3_exec(motor->Manejador(),
                         "CREATE TRIGGER LINEA_TRABADA BEFORE UPDATE OF IMPORTE ON "
                         "V_MV_CPTEINSUMOS WHEN OLD.Secuencia = 2 BEGIN SELECT RAISE(ABORT, "
                         "'linea trabada'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  operador.Responde(msg::OK, "linea trabada");
  FrmMvTrakos f;
  f.Show(false);
  ASSERT_TRUE(Carga(f, De("NP", "999900000002X")).has_value())
      << PrompterGuion::Describe(operador.Ultimo());
  EXPECT_TRUE(operador.SinPendientes());
  const auto fila = [&](int sec, const char* col) {
    return Valor(std::string("SELECT ") + col +
                 " FROM V_MV_CPTEINSUMOS WHERE Secuencia = " + std::to_string(sec))
        .ComoDoble();
  };
  EXPECT_DOUBLE_EQ(fila(1, "Impuestos"), 5);
  EXPECT_DOUBLE_EQ(fila(1, "Importe"), 121);
  EXPECT_DOUBLE_EQ(fila(2, "Importe"), 100) << "its statement failed";
  EXPECT_DOUBLE_EQ(fila(3, "Importe"), 121) << "the walk went on";
  EXPECT_EQ(f.Grid("MSFlexGrid2").TextMatrix(3, A::IdArticulo), "R2");
}

TEST_F(Cargador, LasLineasDeMaderaIgualesSeJuntanSumandoTotalesYLotes) {
  gMaderera = ctx.maderera = true;
  ArticuloMaestro("M1", {{"PIDEMEDIDAS", "'SI'"}});
  Cabecera("RM", "000100000031R");
  Articulo("RM", "000100000031R", "M1", 3, 10, 10,
           {{"Nro_Lote", "'|A|'"},
            {"Espesor", "2"},
            {"Ancho", "4"},
            {"UD_PR", "'P2'"},
            {"IMPORTE_UD", "1.5"},
            {"Total", "30"}});
  Articulo("RM", "000100000031R", "M1", 1, 14, 14,
           {{"Nro_Lote", "'|B|'"},
            {"Espesor", "2"},
            {"Ancho", "4"},
            {"UD_PR", "'P2'"},
            {"IMPORTE_UD", "1.5"},
            {"Total", "14"}});
  // Quantities that cancel out stay apart.
  Articulo("RM", "000100000031R", "M1", -4, 11, 11,
           {{"Espesor", "2"},
            {"Ancho", "4"},
            {"UD_PR", "'P2'"},
            {"IMPORTE_UD", "1.5"},
            {"Total", "-44"}});
  FrmMvTrakos f;
  f.Show(false);
  const bool cargado = Carga(f, De("RM", "000100000031R")).has_value();
  gMaderera = false;
  ASSERT_TRUE(cargado) << PrompterGuion::Describe(operador.Ultimo());
  const Grilla& g = f.Grid("MSFlexGrid2");
  ASSERT_EQ(g.Rows(), 4) << "the first two merged, the third apart, the empty row";
  EXPECT_DOUBLE_EQ(N(g, 1, A::Cantidad), 4);
  EXPECT_DOUBLE_EQ(N(g, 1, A::Importe), 11);
  EXPECT_DOUBLE_EQ(N(g, 1, A::Importe_S_IVA), 11);
  EXPECT_DOUBLE_EQ(N(g, 1, A::Total), 44);
  EXPECT_EQ(g.TextMatrix(1, A::NroLote), "|A|B|");
  EXPECT_DOUBLE_EQ(N(g, 1, A::CantidadOrigen), 4) << "what is left to apply of both lines";
  EXPECT_EQ(g.TextMatrix(1, A::PideMedidas), "1");
  EXPECT_DOUBLE_EQ(N(g, 2, A::Cantidad), -4);
}

}  // namespace
}  // namespace prueba
