// The load toolbar on the sales screen, pressed with its keys: the pending
// voucher is chosen in a scripted picker, checked, copied, completed, and
// the voucher made from it is saved and read back (applications, stock,
// entries, what stays pending afterwards). Refused choices leave the screen
// exactly as it was, and the command bar is on again however a press ends.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTableWidget>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/schema_builder.h"
#include "data/sqlite_backend.h"
#include "data/texto_sql.h"
#include "loaders/carga_ventas.h"
#include "loaders/consulta_cptes.h"
#include "loaders/copia_origen.h"
#include "loaders/foto_pantalla.h"
#include "loaders/tbr_carga_cpte.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "save/escritores_venta.h"
#include "save/estado_venta.h"
#include "session/globales.h"
#include "support/planes_consulta.h"
#include "tests/loaders/carga_prueba.h"
#include "tests/support/valores_ajuste.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;
namespace O = ColOtrosConceptos;
namespace S = ColServicios;

class BarraCarga : public CargaPrueba {
 protected:
  void SetUp() override {
    CargaPrueba::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    el.Comprobante = [this](const std::string& tipo, const std::string& filtro,
                            std::string& respuesta, std::string& complemento) {
      pedidos.push_back(tipo + "|" + filtro);
      respuesta = elegido;
      complemento = "0";
    };
    el.Varios = [this](const std::string& sql, const std::string& campo,
                       const std::string& donde) -> std::optional<std::vector<std::string>> {
      pedidos.push_back(sql + "|" + campo + "|" + donde);
      return tildados;
    };
    el.Chequeras = [this](const std::string& cuenta) {
      pedidos.push_back("BONOS|" + cuenta);
      return chequeras;
    };
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    CargaPrueba::TearDown();
  }
  void AceptaTotales() {
    host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
  }
  std::string Describe() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
  // A screen with the toolbar wired to the scripted choices, on type `tipo`.
  void Abre(FrmMvTrakos& f, const std::string& tipo) {
    ConectaCargaComprobantes(
        f, [] { return ContextoDeLaSesion(); }, srv, el);
    f.Show(false);
    ASSERT_TRUE(EligeTipo(f, tipo)) << tipo;
    f.Campo("Fecha").SetText("15/03/2026");
    f.Campo("IdMotivoVta").SetText("1");
  }
  static void Tecla(FrmMvTrakos& f, int tecla) {
    int k = tecla;
    f.Form_KeyDown(k, 0);
  }
  // A line as the line entry leaves it.
  static void Linea(Grilla& g, const std::string& codigo, double cantidad,
                    const std::string& precio, const std::string& neto) {
    int fila = -1;
    for (int r = 1; r < g.Rows() && fila < 0; ++r)
      if (g.TextMatrix(r, A::IdArticulo).empty()) fila = r;
    if (fila < 0) {
      g.AddItem("");
      fila = g.Rows() - 1;
    }
    const std::string q = Recorta(gUtil().NuloATexto(Variant(cantidad)));
    const std::pair<int, std::string> celdas[] = {
        {A::IdArticulo, codigo},  {A::Descripcion, "ARTICULO " + codigo},
        {A::IdUnidad, "UN"},      {A::UnidadBaseArticulo, "UN"},
        {A::IdDeposito, "1"},     {A::Cantidad, q},
        {A::CantidadStock, q},    {A::CantidadUD, "1"},
        {A::Costo, "50"},         {A::Importe, precio},
        {A::Importe_S_IVA, neto}, {A::AlicIVA, "21"},
        {A::Exento, "0"}};
    for (const auto& [c, v] : celdas) g.SetTextMatrix(fila, c, v);
  }
  // A stored voucher of customer C0001 (`tipo`, lines of article, quantity,
  // price with VAT and without): its key.
  std::string Guarda(
      const std::string& tipo,
      const std::vector<std::tuple<std::string, double, std::string, std::string>>& lineas,
      std::initializer_list<Col> extra = {}) {
    ++numero;
    const std::string orden = std::to_string(numero);
    const std::string clave =
        "0001" + std::string(7 - orden.size(), '0') + orden + "0" + (tipo == "RM" ? "R" : "X");
    double total = 0, neto = 0;
    for (const auto& [c, q, p, n] : lineas) {
      total += q * gUtil().TextoADoble(p);
      neto += q * gUtil().TextoADoble(n);
      Articulo(tipo, clave, gUtil().CompletaCodigo(c, 25), q, gUtil().TextoADoble(p),
               gUtil().TextoADoble(n));
    }
    std::vector<Col> cols{{"SUCURSAL", "'0001'"},
                          {"NUMERO", L(clave.substr(4, 8))},
                          {"LETRA", L(clave.substr(12, 1))},
                          {"FECHA", "'2026-03-10 00:00:00'"},
                          {"DOMICILIO", "'PELLEGRINI 4066'"},
                          {"LOCALIDAD", "'CORRIENTES'"},
                          {"IMPORTE", L(total)},
                          {"Importe_S_IVA", L(neto)},
                          {"APROBADO", "1"},
                          {"ANULADA", "0"},
                          {"FINALIZADA", "0"}};
    for (const Col& e : extra) cols.push_back(e);
    std::string nombres, valores;
    Inserta("V_MV_CPTE", Junta({{"TC", L(tipo)},
                                {"IDCOMPROBANTE", L(clave)},
                                {"IDCOMPLEMENTO", "0"},
                                {"CUENTA", "'C0001'"},
                                {"NOMBRE", "'CLIENTE DE PRUEBA'"},
                                {"CondicionIva", "'4'"},
                                {"Cotizacion", "1"}},
                               {}));
    for (const Col& c : cols)
      Ejecutar("UPDATE V_MV_CPTE SET " + c.first + " = " + c.second +
               " WHERE IDCOMPROBANTE = " + L(clave));
    return clave;
  }
  // The customers of these tests buy under the counter sales motive.
  void Motivos() {
    Ejecutar(
        "INSERT INTO V_TA_MotivoCpra (IdMotivoCpra, Descripcion) SELECT '   1', 'COMPRAS' "
        "WHERE NOT EXISTS (SELECT 1 FROM V_TA_MotivoCpra WHERE IdMotivoCpra = '   1')");
    Ejecutar(
        "INSERT INTO MA_CUENTASADIC (CODIGO, IDMOTIVOVTA) SELECT c.CODIGO, '   1' FROM "
        "MA_CUENTAS c WHERE c.TIPOCUENTA = 'C' AND NOT EXISTS (SELECT 1 FROM MA_CUENTASADIC "
        "a WHERE a.CODIGO = c.CODIGO)");
    Ejecutar("UPDATE MA_CUENTASADIC SET IDMOTIVOVTA = '   1'");
  }
  int numero = 0;
  std::string Cuenta1() const { return cuenta; }
  Variant V(const std::string& sql) { return Valor(sql); }

  ElectoresCarga el;
  std::string elegido;
  std::optional<std::vector<std::string>> tildados;
  std::string chequeras;
  std::vector<std::string> pedidos;
  std::string cuenta;
};

// A year of credit notes made from other invoices, each returning one of
// every article the demo sells.
std::string HistoriaDeNotas() {
  const std::string k =
      "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 1000) ";
  return k +
         "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TCORIGEN, COMPROBANTEORIGEN, "
         "ANULADA) SELECT 'NC', printf('0009%08dB', n), 0, 'FC', printf('0009%08dR', n), 0 FROM "
         "k; " +
         k +
         "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad) "
         "SELECT 'NC', printf('0009%08dB', n), 0, a.IdArticulo, 1 FROM k, (SELECT DISTINCT "
         "IdArticulo FROM V_MV_CPTEINSUMOS) a";
}

// The articles grid as "code*quantity" of its lines.
std::string Lineas(const Grilla& g) {
  std::string r;
  for (int i = 1; i < g.Rows(); ++i) {
    const std::string c = Recorta(g.TextMatrix(i, A::IdArticulo));
    if (c.empty()) continue;
    r += (r.empty() ? "" : ",") + c + "*" +
         Recorta(gUtil().NuloATexto(Variant(gUtil().TextoADoble(g.TextMatrix(i, A::Cantidad)))));
  }
  return r;
}

TEST_F(BarraCarga, F8FacturaUnRemitoYLaFacturaQuedaAplicadaAlRemito) {
  const std::string remito = Guarda("RM", {{"1001", 2, "121", "100"}, {"1002", 1, "242", "200"}});
  ASSERT_EQ(remito.size(), 13u);

  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = remito;
  Tecla(f, tecla::F8);
  ASSERT_EQ(pedidos.size(), 1u) << Describe();
  EXPECT_EQ(pedidos[0].substr(0, 14), "RM/PENDIENTES|");
  EXPECT_TRUE(f.Kivbar1.Listo);
  EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), "1001*2,1002*1") << Describe();
  EXPECT_EQ(f.Ctrl("lblTC").Caption(), "RM");
  EXPECT_EQ(f.TextoCampo("AP_SUCURSAL") + f.TextoCampo("AP_NUMERO") + f.TextoCampo("AP_LETRA"),
            remito);

  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string k = L(f.UltimaGrabacion.Clave());
  EXPECT_EQ(V("SELECT TRIM(TCORIGEN) || '|' || COMPROBANTEORIGEN FROM V_MV_CPTE WHERE TC = 'FC' "
              "AND IDCOMPROBANTE = " +
              k)
                .ComoTexto(),
            "RM|" + remito);
  EXPECT_EQ(V("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'FC' AND IDCOMPROBANTE = " + k +
              " AND TRIM(TCO_ORIGEN) = 'RM' AND IDCOMPROBANTE_ORIGEN = " + L(remito))
                .ComoEntero(),
            1);
  // Nothing of the delivery note is left to invoice.
  EXPECT_DOUBLE_EQ(V("SELECT SUM(CantidadAplicada) FROM VT_V_MV_INSUMOS_APLICACION WHERE "
                     "IDCOMPROBANTEORIGEN = " +
                     L(remito))
                       .ComoDoble(),
                   3);
}

// A copied line takes the VAT rate its origin stored, 0 included (a reload
// keeps the article's rate for a line stored with none).
TEST_F(BarraCarga, UnaLineaCopiadaTomaLaAlicuotaGuardadaAunqueSeaCero) {
  const std::string remito = Guarda("RM", {{"1001", 2, "121", "100"}});
  Ejecutar("UPDATE V_MV_CPTEINSUMOS SET AlicIVA = 0 WHERE IdComprobante = " + L(remito));
  Ejecutar("UPDATE V_MA_ARTICULOS SET TasaIVA = 10.5 WHERE TRIM(IdArticulo) = '1001'");
  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = remito;
  Tecla(f, tecla::F8);
  const Grilla& g = f.Grid("MSFlexGrid2");
  ASSERT_EQ(Lineas(g), "1001*2") << Describe();
  EXPECT_EQ(g.TextMatrix(1, A::AlicIVA), "0");
}

// The delivery note's stored header reaches the screen as stored: its
// discounts with every decimal the column keeps, and its telephone.
TEST_F(BarraCarga, LaCabeceraDelRemitoLlegaConSuDescuentoComoEstaGuardado) {
  const std::string remito = Guarda(
      "RM", {{"1001", 2, "121", "100"}},
      {{"PorcDescuento1", "12.3456"}, {"PorcDescuento4", "1.25"}, {"TELEFONO", "'0343-4221100'"}});
  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = remito;
  Tecla(f, tecla::F8);
  ASSERT_EQ(Lineas(f.Grid("MSFlexGrid2")), "1001*2") << Describe();
  EXPECT_EQ(f.PorcDescuento1, 12.3456);
  EXPECT_EQ(f.PorcDescuento4, 1.25);
  EXPECT_EQ(Recorta(f.TextoCampo("TELEFONO")), "0343-4221100");
  EXPECT_EQ(Recorta(f.TextoCampo("DOMICILIO")), "PELLEGRINI 4066");
}

// The demo's pending delivery note of ALMACEN DON TITO, loaded into an
// invoice, leaves the customer's address in the header, and the invoice
// is stored (the stored header wins over the account's, so it has to hold
// what the save would have written).
TEST_F(BarraCarga, ElRemitoPendienteDeLaDemoSeFacturaConElDomicilioDelCliente) {
  std::string error;
  ASSERT_TRUE(SchemaBuilder().AplicarTerminal(archivo, error)) << error;

  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = "000100000201R";
  Tecla(f, tecla::F8);
  ASSERT_EQ(Lineas(f.Grid("MSFlexGrid2")), "1001*4,1134*6") << Describe();
  EXPECT_EQ(Recorta(f.TextoCampo("CUENTA")), "C0002");
  EXPECT_EQ(Recorta(f.TextoCampo("Nombre")), "ALMACEN DON TITO");
  EXPECT_EQ(Recorta(f.TextoCampo("DOMICILIO")), "MORENO 2796");
  EXPECT_EQ(Recorta(f.TextoCampo("LOCALIDAD")), "CORRIENTES");
  EXPECT_EQ(Recorta(f.TextoCampo("TELEFONO")), "0341-4453451");
  EXPECT_EQ(gUtil().TextoALargo(f.TextoCampo("CLASEPR")), 1) << "the price class it was sold at";

  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(V("SELECT DOMICILIO || '|' || Localidad FROM V_MV_CPTE WHERE TC = 'FC' AND "
              "IDCOMPROBANTE = " +
              L(f.UltimaGrabacion.Clave()))
                .ComoTexto(),
            "MORENO 2796|CORRIENTES");
}

TEST_F(BarraCarga, UnaEleccionRechazadaDejaLaPantallaComoEstabaYLaBarraEncendida) {
  const std::string remito = Guarda("RM", {{"1001", 2, "121", "100"}});
  Ejecutar("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = 'RM'");

  FrmMvTrakos f;
  Abre(f, "FC");
  Linea(f.Grid("MSFlexGrid2"), "1003", 5, "60,5", "50");
  const std::string antes = Lineas(f.Grid("MSFlexGrid2"));
  const std::string ap = f.TextoCampo("AP_NUMERO");
  f.CuentaCentroDistribucion.clear();
  elegido = remito;
  operador.Responde(msg::OK, "El Comprobante seleccionado fue anulado previamente!!!!");
  Tecla(f, tecla::F8);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), antes);
  EXPECT_EQ(f.TextoCampo("AP_NUMERO"), ap);
  EXPECT_FALSE(f.DetalleBloqueado);
  EXPECT_TRUE(f.Kivbar1.Listo);

  // A cancelled picker changes nothing either.
  elegido.clear();
  Tecla(f, tecla::F8);
  EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), antes);
  EXPECT_TRUE(f.Kivbar1.Listo);

  // An order typed: no delivery note may be its origin.
  FrmMvTrakos p;
  Abre(p, "NP");
  operador.Responde(msg::OK, "NO PUEDE GENERAR UN PEDIDO BASADO EN UN REMITO!!!");
  Tecla(p, tecla::F8);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_TRUE(p.Kivbar1.Listo);
}

// A load refused after it set the currency box (an order converted to pesos
// sets it before its copy) puts the screen back with its lines as they were:
// the box comes back under the lines' own currency and prices nothing again,
// so a price typed by hand stays.
TEST_F(BarraCarga, LaPantallaVuelveEnSuMonedaSinPreciarDeNuevoSusLineas) {
  Ajuste("UsaMultilesMonedas", "SI");
  gUsaMultiplesMonedas = true;
  FrmMvTrakos f;
  Abre(f, "FC");
  Control& monedas = f.Ctrl("CmbMoneda");
  monedas.SetListIndex(1);
  ASSERT_EQ(f.MonedaCpte, "2");
  Grilla& g = f.Grid("MSFlexGrid2");
  Linea(g, "1003", 5, "60,5", "50");
  FotoPantalla foto(f);
  monedas.SetListIndex(0);
  ASSERT_NE(g.TextMatrix(1, A::Importe), "60,5") << "priced again in pesos";
  foto.Restaura();
  EXPECT_EQ(monedas.ListIndex(), 1);
  EXPECT_EQ(f.MonedaCpte, "2");
  EXPECT_EQ(Lineas(g), "1003*5");
  EXPECT_EQ(g.TextMatrix(1, A::Importe), "60,5");
  EXPECT_EQ(g.TextMatrix(1, A::Importe_S_IVA), "50");
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
}

TEST_F(BarraCarga, UnaNotaDeCreditoSaleDeUnRemitoNegativoYUnaFacturaNo) {
  const std::string remito = Guarda("RM", {{"1001", -2, "121", "100"}});
  EXPECT_LT(V("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'RM'").ComoDoble(), 0);

  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = remito;
  operador.Responde(
      msg::OK, "Para procesar un Remito con total en negativo debe generar una Nota de Credito");
  Tecla(f, tecla::F8);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), "");

  FrmMvTrakos n;
  Abre(n, "NC");
  Tecla(n, tecla::F8);
  EXPECT_TRUE(n.DetalleBloqueado);
  EXPECT_TRUE(n.LineasFijas);
  // The returned line comes in as the quantity credited: kept at -2, the
  // line would be refused ("El parcial no puede ser inferior a cero") and
  // the credit note could never be saved.
  EXPECT_EQ(Lineas(n.Grid("MSFlexGrid2")), "1001*2") << Describe();
  AceptaTotales();
  n.Comando("GRABAR");
  ASSERT_TRUE(n.UltimaGrabacion.Guardado) << Describe();
  const std::string k = L(n.UltimaGrabacion.Clave());
  EXPECT_EQ(V("SELECT TRIM(TCORIGEN) || '|' || COMPROBANTEORIGEN FROM V_MV_CPTE WHERE TC = 'NC' "
              "AND IDCOMPROBANTE = " +
              k)
                .ComoTexto(),
            "RM|" + remito);
  // The returned delivery note is finished by its credit note.
  EXPECT_NE(V("SELECT FINALIZADA FROM V_MV_CPTE WHERE TC = 'RM'").ComoEntero(), 0);
}

// The lines of an invoice loaded into a credit note: what earlier notes
// (not annulled) returned of each article is not credited again. Through
// the command line (the stored invoice named for the credit note's screen)
// a partial note credits what is left and is stored so, to the cent; after
// it nothing is left, and a second whole note is refused with nothing on
// the screen. The copy into the voucher being made brings the same.
TEST_F(BarraCarga, UnaFacturaEnUnaNotaDeCreditoTraeLoQueFaltaAcreditar) {
  const std::string factura = Guarda("FC", {{"1001", 2, "121", "100"}, {"1002", 3, "242", "200"}});
  const auto nota = [&](std::vector<std::tuple<std::string, double, std::string, std::string>> l,
                        const char* anulada) {
    Guarda("NC", l,
           {{"TCORIGEN", "'FC'"}, {"COMPROBANTEORIGEN", L(factura)}, {"ANULADA", anulada}});
  };
  // A whole note annulled since counts for nothing; one of 1001 credited it.
  nota({{"1001", 2, "121", "100"}, {"1002", 3, "242", "200"}}, "1");
  nota({{"1001", 1, "121", "100"}}, "0");
  // The command line's road: the invoice loaded through the screen's service
  // into the credit note's screen, its type and key then named as applied.
  const auto porLineaDeComandos = [&](FrmMvTrakos& f) {
    const bool cargado = f.Servicios.AsignarDatosComprobante(f, "FC", factura);
    f.Ctrl("lblTC").SetCaption("FC");
    f.Campo("AP_SUCURSAL").SetText(factura.substr(0, 4));
    f.Campo("AP_NUMERO").SetText(factura.substr(4, 8));
    f.Campo("AP_LETRA").SetText(factura.substr(12));
    return cargado;
  };
  // The copy road: what is left of each line, and its total for that much.
  {
    FrmMvTrakos f;
    Abre(f, "NC");
    f.InicializaGrids("NC");
    OrigenCopia o;
    o.TC = "FC";
    o.IdComprobante = factura;
    o.CpteDestino = "NC";
    RegistroSentencias registro(dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor())->Manejador());
    const std::optional<CopiaHecha> hecha = CopiaOrigen(ctx, srv).AsignarDatosPresupuesto(f, o);
    ASSERT_TRUE(hecha.has_value()) << Describe();
    EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), "1001*1,1002*3");
    EXPECT_NEAR(hecha->ImporteCopiado.ToDouble(), 121 + 3 * 242, 0.005);
    // What earlier notes returned is read through the notes made from this
    // invoice: a year of notes of other invoices, with the same articles,
    // adds no steps.
    EXPECT_EQ(registro.PasosQueCrecenCon(HistoriaDeNotas(), 1000), "");
  }
  {
    FrmMvTrakos f;
    Abre(f, "NC");
    ASSERT_TRUE(porLineaDeComandos(f)) << Describe();
    const Grilla& g = f.Grid("MSFlexGrid2");
    EXPECT_EQ(Lineas(g), "1001*1,1002*3") << Describe();
    EXPECT_NEAR(gUtil().TextoADoble(g.TextMatrix(1, A::CantidadOrigen)), 1, 1e-9);
    AceptaTotales();
    // The invoice was stored without its payment: the note settles it first.
    operador.Responde(msg::OK, "se aplica primero a ella");
    f.Comando("GRABAR");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    const std::string k = L(f.UltimaGrabacion.Clave());
    const auto cantidad = [&](const char* articulo) {
      return V("SELECT SUM(Cantidad) FROM V_MV_CPTEINSUMOS WHERE TC = 'NC' AND IdComprobante = " +
               k + " AND TRIM(IdArticulo) = '" + articulo + "'")
          .ComoDoble();
    };
    EXPECT_DOUBLE_EQ(cantidad("1001"), 1);
    EXPECT_DOUBLE_EQ(cantidad("1002"), 3);
    EXPECT_NEAR(std::abs(V("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'NC' AND IDCOMPROBANTE = " + k)
                             .ComoDoble()),
                121 + 3 * 242, 0.005);
  }
  // Credited whole: neither road brings anything, and the operator is told.
  {
    FrmMvTrakos f;
    Abre(f, "NC");
    operador.Responde(msg::OK, "ya fue acreditado por completo");
    EXPECT_FALSE(porLineaDeComandos(f));
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), "");

    f.InicializaGrids("NC");
    OrigenCopia o;
    o.TC = "FC";
    o.IdComprobante = factura;
    o.CpteDestino = "NC";
    operador.Responde(msg::OK, "no queda nada por acreditar");
    EXPECT_FALSE(CopiaOrigen(ctx, srv).AsignarDatosPresupuesto(f, o).has_value());
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), "");
  }
}

// An exchange: the delivery note took back two of 1001 and delivered one of
// another article. Its credit note credits what the note took back less
// what it delivered: every line comes in turned (1001 +2, the delivered one
// -1), the note credits 181,50, and the stock moves the goods back and out
// unless the delivery note already moved them (DescargaStockRemitos "SI"),
// for a plain article and for one kept by lot alike.
TEST_F(BarraCarga, UnaNotaDeCreditoDeUnCambioAcreditaLoDevueltoMenosLoEntregado) {
  const struct {
    const char* entregado;
    const char* lote;
    const char* descarga;
  } casos[] = {
      {"1003", "", "NO"}, {"1003", "", "SI"}, {"9001", "L-100", "NO"}, {"9001", "L-100", "SI"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.entregado) + " DescargaStockRemitos " + c.descarga);
    Ajuste("DescargaStockRemitos", c.descarga);
    const std::string remito =
        Guarda("RM", {{"1001", -2, "121", "100"}, {c.entregado, 1, "60,5", "50"}});
    const std::string delRemito = "IDCOMPROBANTE = " + L(remito) + " AND TRIM(IdArticulo) = ";
    if (*c.lote)
      Ejecutar(
          "UPDATE V_MV_CPTEINSUMOS SET Nro_Lote = '|L-100|', Nro_Serie = '|1|' WHERE TC = "
          "'RM' AND " +
          delRemito + L(c.entregado));
    const bool movio = std::string(c.descarga) == "SI";
    // The delivery note that moved stock: the goods came back and left then.
    if (movio) {
      Ejecutar(
          "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, SECUENCIA, IdDeposito, IDARTICULO, "
          "IdUnidad, CANTIDAD, NroLote, ANULADO) VALUES ('RM', " +
          L(remito) + ", 1, '   1', " + L(gUtil().CompletaCodigo("1001", 25)) +
          ", 'UN', 2, NULL, 0), ('RM', " + L(remito) + ", 2, '   1', " +
          L(gUtil().CompletaCodigo(c.entregado, 25)) + ", 'UN', -1, " +
          (*c.lote ? L(c.lote) : std::string("NULL")) + ", 0)");
    }
    FrmMvTrakos n;
    Abre(n, "NC");
    elegido = remito;
    Tecla(n, tecla::F8);
    EXPECT_EQ(Lineas(n.Grid("MSFlexGrid2")), "1001*2," + std::string(c.entregado) + "*-1")
        << Describe();
    EXPECT_TRUE(n.DetalleBloqueado);
    AceptaTotales();
    n.Comando("GRABAR");
    ASSERT_TRUE(n.UltimaGrabacion.Guardado) << Describe();
    const std::string k = L(n.UltimaGrabacion.Clave());
    const std::string nota = "TC = 'NC' AND IDCOMPROBANTE = " + k;
    const auto guardada = [&](const char* articulo) {
      return V("SELECT SUM(Cantidad) FROM V_MV_CPTEINSUMOS WHERE " + nota +
               " AND TRIM(IdArticulo) = '" + articulo + "'")
          .ComoDoble();
    };
    EXPECT_DOUBLE_EQ(guardada("1001"), 2);
    EXPECT_DOUBLE_EQ(guardada(c.entregado), -1);
    EXPECT_NEAR(V("SELECT IMPORTE FROM V_MV_CPTE WHERE " + nota).ComoDoble(), 181.5, 0.005);
    EXPECT_EQ(V("SELECT TRIM(TCORIGEN) || '|' || COMPROBANTEORIGEN FROM V_MV_CPTE WHERE " + nota)
                  .ComoTexto(),
              "RM|" + remito);
    // The stock rows of the note: 1001 in 2, the delivered article out 1
    // (from its lot), or nothing when the delivery note moved them.
    const std::string movido =
        V("SELECT COALESCE(GROUP_CONCAT(f, ','), '') FROM (SELECT TRIM(IdArticulo) || '/' || "
          "COALESCE(TRIM(NroLote), '') || '/' || CAST(SUM(CANTIDAD) AS INTEGER) AS f FROM "
          "V_MV_STOCK WHERE " +
          nota + " GROUP BY IdArticulo, NroLote ORDER BY TRIM(IdArticulo))")
            .ComoTexto();
    EXPECT_EQ(movido,
              movio ? std::string() : "1001//2," + std::string(c.entregado) + "/" + c.lote + "/-1");
    // The delivery note is finished by its credit note, which writes no
    // application row: the note names it as its origin, and credited whole
    // the delivery note keeps nothing open.
    const std::string delRm = "TC = 'RM' AND IDCOMPROBANTE = " + L(remito);
    const auto saldoRemito = [&] {
      return V("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'RM' AND "
               "IDCOMPROBANTE_ORIGEN = " +
               L(remito))
          .ComoDoble();
    };
    EXPECT_NE(V("SELECT FINALIZADA FROM V_MV_CPTE WHERE " + delRm).ComoEntero(), 0);
    EXPECT_EQ(V("SELECT COUNT(*) FROM MV_APLICACION WHERE TCO_ORIGEN = 'RM' AND "
                "IDCOMPROBANTE_ORIGEN = " +
                L(remito))
                  .ComoEntero(),
              0);
    EXPECT_NEAR(saldoRemito(), 0, 0.005);

    // The credit note annulled: the delivery note is pending again, open by
    // its whole total.
    EstadoVenta estado;
    estado.FijaCampo("Nombre", "CLIENTE DE PRUEBA");
    clsTotales totales;
    EscritoresVenta w(estado, totales);
    ASSERT_TRUE(w.AnulaComprobanteGrabado("NC", n.UltimaGrabacion.Clave(), false));
    EXPECT_EQ(V("SELECT FINALIZADA FROM V_MV_CPTE WHERE " + delRm).ComoEntero(), 0);
    EXPECT_NEAR(saldoRemito(), -181.5, 0.005);
  }
}

// A swap whose nets per VAT rate would come out of different signs cannot
// go to the authority or the fiscal printer: the credit note is refused
// before anything is stored, naming the rate. A delivery note that nets to
// nothing, or that delivered more than it took back, is not credited.
TEST_F(BarraCarga, UnCambioQueNoSePuedeAcreditarNoGuardaNada) {
  // Two of 1001 at 121 (net 100 at 21 %) back against one of 1003 at 110,50
  // (net 100 at 10,5 %): the note's net at 10,5 % would be -100 while it
  // credits 131,50.
  Ejecutar("UPDATE V_MA_ARTICULOS SET TasaIVA = 10.5 WHERE TRIM(IDARTICULO) = '1003'");
  const std::string remito =
      Guarda("RM", {{"1001", -2, "121", "100"}, {"1003", 1, "110,5", "100"}});
  Ejecutar("UPDATE V_MV_CPTEINSUMOS SET AlicIVA = 10.5 WHERE TC = 'RM' AND IDCOMPROBANTE = " +
           L(remito) + " AND TRIM(IdArticulo) = '1003'");
  FrmMvTrakos n;
  Abre(n, "NC");
  elegido = remito;
  Tecla(n, tecla::F8);
  EXPECT_EQ(Lineas(n.Grid("MSFlexGrid2")), "1001*2,1003*-1") << Describe();
  AceptaTotales();
  operador.Responde(msg::OK, "el neto de la alícuota 10,5% queda con el signo contrario");
  n.Comando("GRABAR");
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_FALSE(n.UltimaGrabacion.Guardado);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NC'"), 0);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'NC'"), 0);
  EXPECT_EQ(V("SELECT FINALIZADA FROM V_MV_CPTE WHERE TC = 'RM' AND IDCOMPROBANTE = " + L(remito))
                .ComoEntero(),
            0);

  // Nothing to credit: the load itself refuses, and the screen stays empty.
  const struct {
    const char* nombre;
    double devuelto, entregado;
    const char* mensaje;
  } casos[] = {
      {"lo devuelto y lo entregado se compensan", -1, 2, "Remito con total en cero"},
      {"entrego mas de lo que devolvio", -1, 3,
       "Solamente puede hacer Nota de Credito por Remitos generados por Devolucion"},
  };
  Ejecutar("UPDATE V_MA_ARTICULOS SET TasaIVA = 21 WHERE TRIM(IDARTICULO) = '1003'");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const std::string r =
        Guarda("RM", {{"1001", c.devuelto, "121", "100"}, {"1003", c.entregado, "60,5", "50"}});
    FrmMvTrakos m;
    Abre(m, "NC");
    elegido = r;
    operador.Responde(msg::OK, c.mensaje);
    Tecla(m, tecla::F8);
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    EXPECT_EQ(Lineas(m.Grid("MSFlexGrid2")), "");
  }
}

TEST_F(BarraCarga, DosRemitosConsolidadosSeFacturanJuntosConLoQueCadaUnoAporta) {
  Ajuste("FacRMConsDefault", "SI");
  const std::string r1 = Guarda("RM", {{"1001", 2, "121", "100"}, {"1002", 1, "242", "200"}});
  const std::string r2 = Guarda("RM", {{"1001", 3, "121", "100"}});
  ASSERT_NE(r1, r2);

  FrmMvTrakos f;
  Abre(f, "FC");
  f.RemitosConsolidadosDefecto = true;
  tildados = std::vector<std::string>{r1, r2};
  Tecla(f, tecla::F8);
  EXPECT_TRUE(f.Kivbar1.Listo);
  // The same article of both notes is one line.
  EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), "1001*5,1002*1") << Describe();
  EXPECT_EQ(f.Ctrl("lblTC").Caption(), "RMS");
  const Grilla& o = f.Grid("MSFlexGrid3");
  int fila = -1;
  for (int r = 1; r < o.Rows(); ++r)
    if (o.TextMatrix(r, O::IdTipoBono) == "RMS") fila = r;
  ASSERT_GT(fila, 0);
  EXPECT_EQ(o.TextMatrix(fila, O::Detalle), r1 + "," + r2);

  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string k = L(f.UltimaGrabacion.Clave());
  const auto aplicado = [&](const std::string& r) {
    return V("SELECT IMPORTE FROM MV_APLICACION WHERE TC = 'FC' AND IDCOMPROBANTE = " + k +
             " AND IDCOMPROBANTE_ORIGEN = " + L(r))
        .ComoDoble();
  };
  EXPECT_NEAR(
      aplicado(r1),
      V("SELECT IMPORTE FROM V_MV_CPTE WHERE TC='RM' AND IDCOMPROBANTE=" + L(r1)).ComoDoble(),
      0.01);
  EXPECT_NEAR(
      aplicado(r2),
      V("SELECT IMPORTE FROM V_MV_CPTE WHERE TC='RM' AND IDCOMPROBANTE=" + L(r2)).ComoDoble(),
      0.01);
}

// A delivery note with a discounted line, invoiced whole by F8 (picked
// alone, or ticked among the consolidated ones): every copied line is
// totalled with its own discount, so the line shown, the invoice, its
// application and the note's open amount agree, and the note closes to 0.
TEST_F(BarraCarga, UnRemitoConDescuentoEnUnaLineaSeFacturaYQuedaCerrado) {
  const struct {
    const char* nombre;
    bool consolidados;
  } casos[] = {{"elegido", false}, {"consolidados", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Ajuste("FacRMConsDefault", c.consolidados ? "SI" : "NO");
    // 2 x 1001 at 121 with 5 % off (229,90) and 1 x 1002 at 242: 471,90.
    const std::string remito = Guarda("RM", {{"1001", 2, "121", "100"}, {"1002", 1, "242", "200"}},
                                      {{"IMPORTE", "471.9"}, {"Importe_S_IVA", "390"}});
    Ejecutar(
        "UPDATE V_MV_CPTEINSUMOS SET PorcDto = 5, ImporteDto = 10, Total = 229.9, TotalFinal = "
        "229.9 WHERE TC = 'RM' AND IDCOMPROBANTE = " +
        L(remito) + " AND TRIM(IdArticulo) = '1001'");
    FrmMvTrakos f;
    Abre(f, "FC");
    if (c.consolidados) {
      f.RemitosConsolidadosDefecto = true;
      tildados = std::vector<std::string>{remito};
    } else {
      elegido = remito;
    }
    Tecla(f, tecla::F8);
    const Grilla& g = f.Grid("MSFlexGrid2");
    ASSERT_EQ(Lineas(g), "1001*2,1002*1") << Describe();
    // The discounted line shows its total after its discount.
    EXPECT_NEAR(gUtil().TextoADoble(g.TextMatrix(1, A::TotalMostrado)), 229.9, 0.005);
    EXPECT_NEAR(gUtil().TextoADoble(g.TextMatrix(2, A::TotalMostrado)), 242, 0.005);
    AceptaTotales();
    f.Comando("GRABAR");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    const std::string k = L(f.UltimaGrabacion.Clave());
    EXPECT_NEAR(
        V("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoDoble(),
        471.9, 0.005);
    // The note is applied once and, invoiced whole, keeps nothing open.
    EXPECT_EQ(V("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'FC' AND IDCOMPROBANTE = " + k +
                " AND IDCOMPROBANTE_ORIGEN = " + L(remito))
                  .ComoEntero(),
              1);
    EXPECT_NEAR(V("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'RM' AND "
                  "IDCOMPROBANTE_ORIGEN = " +
                  L(remito))
                    .ComoDoble(),
                0, 0.005);
  }
}

// Two delivery notes of one article at two prices (a list rise between
// them) invoiced together keep a line each at its own price: the invoice is
// what the notes add up to, and each note is applied with its own total.
TEST_F(BarraCarga, DosRemitosDeUnArticuloADosPreciosNoSeJuntanEnUnaLinea) {
  Ajuste("FacRMConsDefault", "SI");
  const std::string r1 = Guarda("RM", {{"1001", 2, "121", "100"}});
  const std::string r2 = Guarda("RM", {{"1001", 1, "145.2", "120"}});
  FrmMvTrakos f;
  Abre(f, "FC");
  f.RemitosConsolidadosDefecto = true;
  tildados = std::vector<std::string>{r1, r2};
  Tecla(f, tecla::F8);
  const Grilla& g = f.Grid("MSFlexGrid2");
  ASSERT_EQ(Lineas(g), "1001*2,1001*1") << Describe();
  EXPECT_DOUBLE_EQ(gUtil().TextoADoble(g.TextMatrix(1, A::Importe_S_IVA)), 100);
  EXPECT_DOUBLE_EQ(gUtil().TextoADoble(g.TextMatrix(2, A::Importe_S_IVA)), 120);
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string k = L(f.UltimaGrabacion.Clave());
  EXPECT_NEAR(
      V("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoDoble(),
      387.2, 0.005);
  EXPECT_NEAR(
      V("SELECT Importe_S_IVA FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoDoble(),
      320, 0.005);
  EXPECT_NEAR(V("SELECT SUM(IMPORTE) FROM MV_APLICACION WHERE TC = 'FC' AND IDCOMPROBANTE = " + k)
                  .ComoDoble(),
              387.2, 0.005);
  for (const std::string& r : {r1, r2})
    EXPECT_NEAR(V("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'RM' AND "
                  "IDCOMPROBANTE_ORIGEN = " +
                  L(r))
                    .ComoDoble(),
                0, 0.005)
        << r;
}

// A delivery note of the list with no amount to apply is a type error of
// the save, told by its error handling: nothing is stored.
TEST_F(BarraCarga, UnRemitoSinImporteAAplicarEsUnErrorDeTipoDeLaGrabacion) {
  const std::string r1 = Guarda("RM", {{"1001", 2, "121", "100"}});
  const std::string r2 = Guarda("RM", {{"1001", 3, "121", "100"}});
  FrmMvTrakos f;
  Abre(f, "FC");
  f.RemitosConsolidadosDefecto = true;
  tildados = std::vector<std::string>{r1, r2};
  Tecla(f, tecla::F8);
  ASSERT_EQ(f.Ctrl("lblTC").Caption(), "RMS") << Describe();
  Grilla& o = f.Grid("MSFlexGrid3");
  for (int r = 1; r < o.Rows(); ++r)
    if (o.TextMatrix(r, O::IdTipoBono) == "RMS") o.SetTextMatrix(r, O::IdBono, "");
  Ejecutar("UPDATE V_MV_CPTE SET TC = 'RX' WHERE TC = 'RM' AND IDCOMPROBANTE = " + L(r2));
  const long facturas = V("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'").ComoEntero();

  AceptaTotales();
  operador.Responde(msg::OK, "No coinciden los tipos");
  f.Comando("GRABAR");
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_FALSE(f.UltimaGrabacion.Guardado);
  EXPECT_EQ(operador.Mostrados().back().titulo, "Grabacion abortada");
  EXPECT_EQ(V("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'").ComoEntero(), facturas);
}

TEST_F(BarraCarga, UnRemitoQueNoSePuedeCargarNoDejaCargadoNingunoDeLosTildados) {
  const std::string r1 = Guarda("RM", {{"1001", 2, "121", "100"}});
  FrmMvTrakos f;
  Abre(f, "FC");
  f.RemitosConsolidadosDefecto = true;
  Linea(f.Grid("MSFlexGrid2"), "1003", 5, "60,5", "50");
  const std::string antes = Lineas(f.Grid("MSFlexGrid2"));
  // 41 notes ticked, the last of which is not there.
  std::vector<std::string> claves(40, r1);
  claves.push_back("000199999999X");
  tildados = claves;
  operador.Responde(msg::OK, "000199999999X");
  Tecla(f, tecla::F8);
  EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), antes) << Describe();
  EXPECT_FALSE(f.DetalleBloqueado);
  EXPECT_FALSE(f.CargaRemitosSeleccionados);
  EXPECT_NE(f.Ctrl("lblTC").Caption(), "RMS");
  EXPECT_TRUE(f.Kivbar1.Listo);
}

// A key-list row is closed once its list passes 549 characters (40 keys),
// and the list left is written after the last key, whatever it holds.
TEST_F(BarraCarga, LasFilasDeClavesSeCierranAlPasarLos549Caracteres) {
  const std::string r1 = Guarda("RM", {{"1001", 1, "121", "100"}});
  const std::vector<std::pair<size_t, std::string>> casos = {{41, r1}, {40, ""}};
  for (const auto& [notas, segunda] : casos) {
    FrmMvTrakos f;
    Abre(f, "FC");
    f.RemitosConsolidadosDefecto = true;
    tildados = std::vector<std::string>(notas, r1);
    Tecla(f, tecla::F8);
    const Grilla& o = f.Grid("MSFlexGrid3");
    std::vector<int> filas;
    for (int r = 1; r < o.Rows(); ++r)
      if (o.TextMatrix(r, O::IdTipoBono) == "RMS") filas.push_back(r);
    ASSERT_EQ(filas.size(), 2u) << notas << "\n" << Describe();
    EXPECT_EQ(o.TextMatrix(filas[0], O::Detalle).size(), 40u * 14 - 1) << notas;
    EXPECT_EQ(o.TextMatrix(filas[1], O::Detalle), segunda) << notas;
    EXPECT_EQ(o.TextMatrix(filas[1], O::ImporteSinIva), "0") << notas;
    EXPECT_EQ(o.TextMatrix(filas[1], O::Importe), "0") << notas;
  }
}

TEST_F(BarraCarga, UnPedidoPreparadoSeFacturaPorLoQueFaltaFacturarDeCadaLinea) {
  Ajuste("FacturaNPPreparadas", "SI");
  const std::string pedido = Guarda(
      "NP", {{"1001", 4, "121", "100"}, {"1002", 2, "242", "200"}, {"1001", 3, "121", "100"}});
  // The first line of 1001 prepared and invoiced in part, the second not
  // yet (a Null counts as nothing to invoice), 1002 whole.
  Ejecutar(
      "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = Cantidad, CANTIDADAFACTURAR = 1 "
      "WHERE TC = 'NP' AND Secuencia = (SELECT MIN(Secuencia) FROM V_MV_CPTEINSUMOS WHERE "
      "TC = 'NP')");
  Ejecutar(
      "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = Cantidad, CANTIDADAFACTURAR = 2 "
      "WHERE TC = 'NP' AND TRIM(IdArticulo) = '1002'");
  Ejecutar(
      "UPDATE V_MV_CPTEINSUMOS SET CANTIDADPREPARADA = Cantidad, CANTIDADAFACTURAR = NULL "
      "WHERE TC = 'NP' AND Secuencia = (SELECT MAX(Secuencia) FROM V_MV_CPTEINSUMOS WHERE "
      "TC = 'NP')");
  Ejecutar(
      "INSERT INTO MV_PREPARACION (TC, IDCOMPROBANTE, FECHA, FECHA_FINALIZACION) VALUES "
      "('NP', " +
      L(pedido) + ", '2026-03-14 00:00:00', '2026-03-14 10:00:00')");
  for (const char* art : {"1001", "1002"})
    Ejecutar(std::string("INSERT INTO MV_PREPARACION_DETALLES (IDPREPARACION, TC, IDCOMPROBANTE, "
                         "IDARTICULO, NROLOTE) VALUES ((SELECT MAX(IDPREPARACION) FROM "
                         "MV_PREPARACION), 'NP', ") +
             L(pedido) + ", " + L(gUtil().CompletaCodigo(art, 25)) + ", '|L" + art + "|')");

  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = pedido;
  Tecla(f, tecla::F9);
  ASSERT_EQ(pedidos.size(), 1u) << Describe();
  EXPECT_EQ(pedidos[0].substr(0, 14), "NP/PENDIENTES|");
  EXPECT_TRUE(f.LineasFijas);
  EXPECT_TRUE(f.Kivbar1.Listo);
  const Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(Lineas(g), "1001*1,1002*2") << Describe();
  // The prepared lots go with their lines.
  EXPECT_EQ(g.TextMatrix(1, A::NroLote), "|L1001|");

  operador.Responde(msg::No, "quedará con artículos pendientes");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string k = L(f.UltimaGrabacion.Clave());
  EXPECT_EQ(V("SELECT GROUP_CONCAT(TRIM(IdArticulo) || '*' || CAST(Cantidad AS INT), ',') FROM "
              "(SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = " +
              k + " AND Cantidad <> 0 ORDER BY Secuencia)")
                .ComoTexto(),
            "1001*1,1002*2");
  EXPECT_EQ(V("SELECT COUNT(*) FROM MV_APLICACION WHERE TC = 'FC' AND IDCOMPROBANTE = " + k +
              " AND IDCOMPROBANTE_ORIGEN = " + L(pedido))
                .ComoEntero(),
            1);
}

// An order line that replaced another article is entered again when the
// order is loaded: its article's description and price are today's, while
// the other lines keep what the order stored; quantities stay.
TEST_F(BarraCarga, LaLineaSustitutaDeUnPedidoSeIngresaDeNuevo) {
  const std::string pedido = Guarda("NP", {{"1001", 4, "121", "100"}, {"1002", 2, "242", "200"}});
  Ejecutar("UPDATE V_MV_CPTEINSUMOS SET SUSTITUTO_DE = " + L(gUtil().CompletaCodigo("1009", 25)) +
           " WHERE TC = 'NP' AND TRIM(IdArticulo) = '1002'");
  // The substitute's price and name changed after the order was taken.
  Ejecutar(
      "UPDATE V_MA_ARTICULOS SET DESCRIPCION = 'YERBA NUEVA 1 KG', PRECIO1 = 5000 WHERE "
      "TRIM(IDARTICULO) IN ('1001', '1002')");
  Ejecutar(
      "UPDATE VT_MA_PRECIOS_ARTICULOS SET PRECIO1 = 5000, PRECIO2 = 5000, PRECIO3 = 5000 "
      "WHERE TRIM(IDARTICULO) IN ('1001', '1002')");

  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = pedido;
  Tecla(f, tecla::F9);
  EXPECT_TRUE(f.Kivbar1.Listo) << Describe();
  const Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(Lineas(g), "1001*4,1002*2") << Describe();
  struct Caso {
    int fila;
    std::string articulo, descripcion;
    bool precioDeHoy;
  };
  const Caso casos[] = {
      {1, "1001", "ART                      1001", false},
      {2, "1002", "YERBA NUEVA 1 KG", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.articulo);
    EXPECT_EQ(Recorta(g.TextMatrix(c.fila, A::IdArticulo)), c.articulo);
    EXPECT_EQ(Recorta(g.TextMatrix(c.fila, A::Descripcion)), c.descripcion);
    const double precio = gUtil().TextoADoble(g.TextMatrix(c.fila, A::Importe));
    if (c.precioDeHoy)
      EXPECT_GT(precio, 1000) << g.TextMatrix(c.fila, A::Importe);
    else
      EXPECT_LT(precio, 1000) << g.TextMatrix(c.fila, A::Importe);
  }
}

// Current account chosen in the sale condition list while F9 loads a cash
// order: the condition chosen, not the order's, is in the box with its due
// date, and the invoice is stored on account without a receipt.
TEST_F(BarraCarga, LaCuentaCorrienteElegidaAlCargarUnPedidoSeGuarda) {
  const std::string pedido =
      Guarda("NP", {{"1001", 2, "121", "100"}}, {{"IDCOND_CPRA_VTA", "'   1'"}});
  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = pedido;
  // The second entry, "C U E N T A   C O R R I E N T E ", by keys: from the
  // search box down to the list, one row down, Enter.
  host.AlMostrarModal("Lib_FrmCons3", [](Formulario& p) {
    EXPECT_EQ(p.Caption(), "CONDICION DE VENTA");
    p.PulsaTecla(tecla::Down);
    p.PulsaTecla(tecla::Down);
    p.PulsaTecla(tecla::Enter);
  });
  Tecla(f, tecla::F9);
  EXPECT_EQ(host.AccionesPendientes(), 0u) << "the list was offered";
  EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), "1001*2") << Describe();
  EXPECT_EQ(Recorta(f.Campo("IDCOND_CPRA_VTA").Text()), "2");
  EXPECT_EQ(f.Ctrl("lblDescVencimiento").Caption(), "14/04/2026");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string cpte =
      " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + L(f.UltimaGrabacion.Clave());
  EXPECT_EQ(Recorta(V("SELECT IDCOND_CPRA_VTA" + cpte).ComoTexto()), "2");
  EXPECT_EQ(V("SELECT strftime('%d/%m/%Y', FechaEstFin)" + cpte).ComoTexto(), "14/04/2026");
  EXPECT_TRUE(f.UltimaGrabacion.ClaveCobranza.empty()) << "nothing collected at the counter";
}

TEST_F(BarraCarga, UnPedidoSinPrepararNoSeFacturaCuandoSeExigenPreparaciones) {
  Ajuste("FacturaNPPreparadas", "SI");
  const std::string pedido = Guarda("NP", {{"1001", 4, "121", "100"}});
  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = pedido;
  operador.Responde(msg::OK,
                    "No puede Facturar esta nota de Pedido\r\nDebe ser preparada previamente");
  Tecla(f, tecla::F9);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), "");
  EXPECT_FALSE(f.LineasFijas);
  EXPECT_TRUE(f.Kivbar1.Listo);
}

// An order invoiced in two parts: the first invoice takes part of it and the
// operator keeps it open; the second takes the rest, after which nothing of
// it is left to invoice, so it leaves the pending list and cannot be loaded
// into a third invoice.
TEST_F(BarraCarga, UnPedidoFacturadoEnDosPartesSaleDeLosPendientes) {
  const std::string pedido = Guarda("NP", {{"1001", 4, "121", "100"}, {"1002", 2, "242", "200"}});
  const auto listado = [&] {
    std::string filtro;
    const std::string sql = SentenciaConsultaCptes(ResuelveVista("NP/PENDIENTES"), filtro, "",
                                                   AjustesConsultaCptes::Leidos());
    Recordset rs;
    gDB().AbrirRecordset(sql, rs);
    bool esta = false;
    for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext())
      esta = esta || Recorta(rs("IDCOMPROBANTE").Value().ComoTexto()) == pedido;
    return esta;
  };
  ASSERT_TRUE(listado());
  struct Paso {
    const char* cargadas;  // what the loader brings of the order
    const char* tomada;    // the quantity of the first line the invoice takes
    bool quedaPendiente;
  };
  const Paso pasos[] = {{"1001*4,1002*2", "3", true}, {"1001*1,1002*0", "1", false}};
  for (const Paso& p : pasos) {
    SCOPED_TRACE(p.cargadas);
    operador.Limpia();
    FrmMvTrakos f;
    Abre(f, "FC");
    elegido = pedido;
    Tecla(f, tecla::F9);
    Grilla& g = f.Grid("MSFlexGrid2");
    ASSERT_EQ(Lineas(g), p.cargadas) << Describe();
    g.SetTextMatrix(1, A::Cantidad, p.tomada);
    g.SetTextMatrix(1, A::CantidadStock, p.tomada);
    // Asked only while something of the order stays pending; kept open.
    if (p.quedaPendiente) operador.Responde(msg::No, "quedará con artículos pendientes");
    AceptaTotales();
    f.Comando("GRABAR");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    EXPECT_EQ(Describe().find("quedará con artículos pendientes") != std::string::npos,
              p.quedaPendiente)
        << Describe();
    EXPECT_EQ(listado(), p.quedaPendiente);
    EXPECT_EQ(V("SELECT FINALIZADA FROM V_MV_CPTE WHERE TC = 'NP' AND IDCOMPROBANTE = " + L(pedido))
                      .ComoEntero() != 0,
              !p.quedaPendiente);
  }
}

TEST_F(BarraCarga, FusionaLineaIgualSumaYPromediaPorCantidad) {
  FrmMvTrakos f;
  Abre(f, "FC");
  Grilla& g = f.Grid("MSFlexGrid2");
  Linea(g, "1001", 2, "10", "10");
  Linea(g, "1001", 3, "10", "10");
  Linea(g, "1002", 1, "5", "5");
  // Each line with one lot, written without bars; the second lot list with
  // a trailing blank.
  g.SetTextMatrix(1, A::NroLote, "L1");
  g.SetTextMatrix(1, A::NroSerie, "2");
  g.SetTextMatrix(2, A::NroLote, "L2 ");
  g.SetTextMatrix(2, A::NroSerie, "3");
  g.SetTextMatrix(1, A::CantidadOrigen, "2");
  g.SetTextMatrix(2, A::CantidadOrigen, "3");
  EXPECT_EQ(FusionaLineaIgual(f, g, 3), -1);
  EXPECT_EQ(FusionaLineaIgual(f, g, 2), 1);
  EXPECT_EQ(Lineas(g), "1001*5,1002*1");
  EXPECT_DOUBLE_EQ(gUtil().TextoADoble(g.TextMatrix(1, A::Importe_S_IVA)), 10);
  // The lots and their quantities still pair by position.
  EXPECT_EQ(g.TextMatrix(1, A::NroLote), "|L1|L2|");
  EXPECT_EQ(g.TextMatrix(1, A::NroSerie), "|2|3|");
  // What is still to apply of each adds up.
  EXPECT_DOUBLE_EQ(gUtil().TextoADoble(g.TextMatrix(1, A::CantidadOrigen)), 5);
  EXPECT_DOUBLE_EQ(gUtil().TextoADoble(g.TextMatrix(1, A::CantidadStock)), 5);
  // Another unit is another line.
  Linea(g, "1002", 1, "5", "5");
  g.SetTextMatrix(3, A::IdUnidad, "CJ");
  EXPECT_EQ(FusionaLineaIgual(f, g, 3), -1);
  // Quantities that cancel out stay two lines.
  Linea(g, "1004", 2, "5", "5");
  Linea(g, "1004", -2, "5", "5");
  EXPECT_EQ(FusionaLineaIgual(f, g, 5), -1);
  EXPECT_EQ(Lineas(g), "1001*5,1002*1,1002*1,1004*2,1004*-2");
  // One article sold otherwise stays a line of its own: at another price,
  // with another discount; sold alike it folds into the line sold alike.
  const struct {
    const char* nombre;
    const char* precio;
    const char* dto;
    int fila;  // the line it folds into, -1 none
  } casos[] = {
      {"otro precio", "12", "", -1}, {"otro descuento", "10", "5", -1}, {"igual", "10", "", 1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    Linea(g, "1001", 1, c.precio, c.precio);
    const int ultima = g.Rows() - 1;
    g.SetTextMatrix(ultima, A::PorcDto, c.dto);
    const int filas = g.Rows();
    EXPECT_EQ(FusionaLineaIgual(f, g, ultima), c.fila);
    if (c.fila < 0) g.RemoveItem(ultima);
    EXPECT_EQ(g.Rows(), filas - 1);
  }
  EXPECT_EQ(Lineas(g), "1001*6,1002*1,1002*1,1004*2,1004*-2");
  EXPECT_DOUBLE_EQ(gUtil().TextoADoble(g.TextMatrix(1, A::Importe_S_IVA)), 10);
}

TEST_F(BarraCarga, LaNotaDeCreditoDeBonosTieneUnaFilaPorFechaYCuentaYSellaSoloLoFacturado) {
  // Two cheque books credited to two accounts; items back on two dates.
  Ejecutar(
      "INSERT INTO V_MV_BONOS (IDTIPOBONO, IDBONO, CUENTA, UNITARIO, CUENTACREDITO, DESDE, "
      "HASTA, TOTAL) VALUES ('   1', '10', 'C0001', 121, 'C0002', 1, 10, 1210), ('   1', "
      "'11', 'C0001', 242, 'C0003', 11, 20, 2420), ('   2', '12', 'C0001', 121, 'C0002', 21, "
      "30, 1210)");
  const auto item = [&](const char* bono, const char* dia, const char* tipo = "   1") {
    Ejecutar(std::string("INSERT INTO V_MV_BONOS_DETALLE (IDTIPOBONO, IDBONO, IMPORTE, "
                         "FECHARECEPCION) VALUES ('") +
             tipo + "', '" + bono + "', 0, '" + dia + "')");
  };
  item("12", "2026-03-01 00:00:00", "   2");
  item("10", "2026-03-01 00:00:00");
  item("10", "2026-03-01 00:00:00");
  item("11", "2026-03-01 00:00:00");
  item("10", "2026-03-02 00:00:00");
  // The look-up gives the dates as it shows them.
  tildados = std::vector<std::string>{"01/03/2026"};

  FrmMvTrakos f;
  ConectaCargaComprobantes(
      f, [] { return ContextoDeLaSesion(); }, srv, el);
  f.Show(false);
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  f.Servicios.CargaNotaCreditoBonos(f);
  ASSERT_TRUE(f.NotaCreditoBonos) << Describe();
  EXPECT_EQ(f.FNTC(), "NC");
  const Grilla& o = f.Grid("MSFlexGrid3");
  std::vector<std::string> filas;
  for (int r = 1; r < o.Rows(); ++r) {
    if (o.TextMatrix(r, O::Detalle).empty()) continue;
    const std::string bono = o.TextMatrix(r, O::IdBono);
    filas.push_back(o.TextMatrix(r, O::Cuenta) + bono.substr(bono.find('|')));
    // The row names one bond of its credit account, with that bond's own type.
    EXPECT_EQ(
        V("SELECT COUNT(*) FROM V_MV_BONOS WHERE IDBONO = " + L(bono.substr(0, bono.find('|'))) +
          " AND IDTIPOBONO = " + L(o.TextMatrix(r, O::IdTipoBono)) +
          " AND CUENTACREDITO = " + L(o.TextMatrix(r, O::Cuenta)))
            .ComoEntero(),
        1)
        << bono << " " << o.TextMatrix(r, O::IdTipoBono);
  }
  std::string vista;
  for (int r = 0; r < o.Rows(); ++r) {
    for (int c = 0; c < o.Cols(); ++c) vista += o.TextMatrix(r, c) + "|";
    vista += "\n";
  }
  ASSERT_EQ(filas.size(), 2u) << Describe() << vista;
  EXPECT_EQ(filas[0], "C0002|01/03/2026");
  EXPECT_EQ(filas[1], "C0003|01/03/2026");

  // The save prepares the next credit note: the date still pending is ticked.
  tildados = std::vector<std::string>{"02/03/2026"};
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string nota = f.UltimaGrabacion.Clave();
  EXPECT_EQ(f.UltimaGrabacion.TC, "NC");
  EXPECT_EQ(V("SELECT COUNT(*) FROM V_MV_BONOS_DETALLE WHERE IDNC = " + L(nota)).ComoEntero(), 4);
  EXPECT_EQ(V("SELECT COUNT(*) FROM V_MV_BONOS_DETALLE WHERE IDNC IS NULL AND FECHARECEPCION = "
              "'02/03/2026'")
                .ComoEntero(),
            1);
  EXPECT_EQ(
      V("SELECT COUNT(*) FROM V_MV_CPTE_OBSERV WHERE TC = 'NC' AND IDCOMPROBANTE = " + L(nota))
          .ComoEntero(),
      2);
}

// A reception date settled by another credit note after it was listed is
// an error of the load: ignored, its row stays empty and the next date goes
// on; any other answer leaves the grid as far as it got.
TEST_F(BarraCarga, UnaFechaDeBonosYaSaldadaEsUnErrorDeLaCarga) {
  Ejecutar(
      "INSERT INTO V_MV_BONOS (IDTIPOBONO, IDBONO, CUENTA, UNITARIO, CUENTACREDITO, DESDE, "
      "HASTA, TOTAL) VALUES ('   1', '10', 'C0001', 121, 'C0002', 1, 10, 1210)");
  for (const char* dia : {"2026-03-01 00:00:00", "2026-03-03 00:00:00"})
    Ejecutar(std::string("INSERT INTO V_MV_BONOS_DETALLE (IDTIPOBONO, IDBONO, IMPORTE, "
                         "FECHARECEPCION) VALUES ('   1', '10', 0, '") +
             dia + "')");
  Ejecutar(
      "INSERT INTO V_MV_BONOS_DETALLE (IDTIPOBONO, IDBONO, IMPORTE, FECHARECEPCION, IDNC) "
      "VALUES ('   1', '10', 0, '2026-03-02 00:00:00', '000100000001A')");
  struct Caso {
    int respuesta;
    std::vector<std::string> detalles;  // column 0 of rows 1 on
  };
  const std::string uno = "Bonos Recepcionados para la Cuenta C0002 en la Fecha: 01/03/2026";
  const std::string tres = "Bonos Recepcionados para la Cuenta C0002 en la Fecha: 03/03/2026";
  const Caso casos[] = {
      {msg::Ignore, {uno, "", tres, ""}},
      {msg::Abort, {uno, ""}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.respuesta);
    tildados = std::vector<std::string>{"01/03/2026", "02/03/2026", "03/03/2026"};
    operador.Responde(c.respuesta, "Ha ocurrido el Siguiente Error (3021)");
    FrmMvTrakos f;
    ConectaCargaComprobantes(
        f, [] { return ContextoDeLaSesion(); }, srv, el);
    f.Show(false);
    f.Servicios.CargaNotaCreditoBonos(f);
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    const Grilla& o = f.Grid("MSFlexGrid3");
    std::vector<std::string> detalles;
    for (int r = 1; r < o.Rows(); ++r) detalles.push_back(o.TextMatrix(r, O::Detalle));
    EXPECT_EQ(detalles, c.detalles) << Describe();
  }
}

#ifdef PDV_FALLAS_PRUEBA  // the backend's fault switches (CMake option)
// A statement of the bond credit note fails, at each statement in turn (the
// second account's bond query among them, after the first account's row was
// written). Answered "Reintentar", the date comes out with one row per
// account, each with its bond; answered "Ignorar", no row is left without
// its bond: the date is whole or left out.
TEST_F(BarraCarga, UnaSentenciaQueFallaEnLaNotaDeBonosNoDuplicaNiDejaFilasSinBono) {
  Ejecutar(
      "INSERT INTO V_MV_BONOS (IDTIPOBONO, IDBONO, CUENTA, UNITARIO, CUENTACREDITO, DESDE, "
      "HASTA, TOTAL) VALUES ('   1', '10', 'C0001', 121, 'C0002', 1, 10, 1210), ('   1', "
      "'11', 'C0001', 242, 'C0003', 11, 20, 2420)");
  for (const char* bono : {"10", "10", "11"})
    Ejecutar(std::string("INSERT INTO V_MV_BONOS_DETALLE (IDTIPOBONO, IDBONO, IMPORTE, "
                         "FECHARECEPCION) VALUES ('   1', '") +
             bono + "', 0, '2026-03-01 00:00:00')");
  auto& motor = *dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
  // The fault is armed once the dates are ticked: the n-th statement after.
  long n = 0;
  el.Varios = [&](const std::string&, const std::string&,
                  const std::string&) -> std::optional<std::vector<std::string>> {
    motor.FallarSentencia(n, 50000);
    return std::vector<std::string>{"01/03/2026"};
  };
  const std::vector<std::string> entera{"C0002|1|10|01/03/2026", "C0003|1|11|01/03/2026"};
  int fallas = 0;
  for (const int respuesta : {msg::Retry, msg::Ignore}) {
    for (n = 1; n <= 40; ++n) {
      SCOPED_TRACE((respuesta == msg::Retry ? "Reintentar, sentencia " : "Ignorar, sentencia ") +
                   std::to_string(n));
      operador.Limpia();
      operador.Responde(respuesta, "Falla provocada por la prueba");
      FrmMvTrakos f;
      ConectaCargaComprobantes(
          f, [] { return ContextoDeLaSesion(); }, srv, el);
      f.Show(false);
      operador.FallaSiInesperado(false);
      f.Servicios.CargaNotaCreditoBonos(f);
      operador.FallaSiInesperado(true);
      motor.FallarSentencia(0);
      // A settings read that fails goes on to its reader's own box and reads
      // blank: that road has its own tests, this one is about the load's rows.
      const auto& mostrados = operador.Mostrados();
      if (std::any_of(mostrados.begin(), mostrados.end(),
                      [](const auto& p) { return p.titulo.find(" - Cfg ") != std::string::npos; }))
        continue;
      EXPECT_TRUE(operador.Inesperados().empty()) << Describe();
      if (operador.SinPendientes()) ++fallas;
      const Grilla& o = f.Grid("MSFlexGrid3");
      std::vector<std::string> filas;
      for (int r = 1; r < o.Rows(); ++r) {
        if (Recorta(o.TextMatrix(r, O::Detalle)).empty() &&
            Recorta(o.TextMatrix(r, O::Cuenta)).empty())
          continue;
        filas.push_back(o.TextMatrix(r, O::Cuenta) + "|" + Recorta(o.TextMatrix(r, O::IdTipoBono)) +
                        "|" + o.TextMatrix(r, O::IdBono));
      }
      if (respuesta == msg::Retry)
        EXPECT_EQ(filas, entera) << Describe();
      else
        EXPECT_TRUE(filas == entera || filas.empty()) << ::testing::PrintToString(filas);
    }
  }
  operador.Limpia();
  // The fault reached the load's statements, not only statements after it.
  EXPECT_GE(fallas, 6);
}
#endif

TEST_F(BarraCarga, LasChequerasDeBonosSeFacturanUnaVezYLasAnuladasSeRechazan) {
  Ejecutar(
      "INSERT INTO V_MV_BONOS (IDTIPOBONO, IDBONO, CUENTA, UNITARIO, CUENTACREDITO, DESDE, "
      "HASTA, TOTAL, FECHACARGA, ANULADO) VALUES ('   1', '20', 'C0000', 121, 'C0002', 1, 10, "
      "1210, '2026-03-01 00:00:00', 0), ('   1', '21', 'C0000', 121, 'C0002', 11, 20, 1210, "
      "'2026-03-01 00:00:00', 1)");
  FrmMvTrakos f;
  Abre(f, "FC");
  chequeras = "20, 21";
  operador.Responde(msg::OK, "anulada");
  f.TbrCargaCpte_ButtonClick(5);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_TRUE(f.Kivbar1.Listo);

  chequeras = "20";
  f.TbrCargaCpte_ButtonClick(5);
  const Grilla& o = f.Grid("MSFlexGrid3");
  ASSERT_GE(o.Rows(), 3) << Describe();
  EXPECT_EQ(o.TextMatrix(1, O::IdBono), "20");
  EXPECT_EQ(o.TextMatrix(1, O::Cuenta), "C0002");
  EXPECT_NEAR(gUtil().TextoADoble(o.TextMatrix(1, O::ImporteSinIva)), 1000, 0.01);
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(V("SELECT IDCOMPROBANTE FROM V_MV_BONOS WHERE IDBONO = '20'").ComoTexto(),
            f.UltimaGrabacion.Clave());

  // Billed: offered again, it is refused.
  FrmMvTrakos g;
  Abre(g, "FC");
  operador.Responde(msg::OK, "ya fue facturada");
  g.TbrCargaCpte_ButtonClick(5);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
}

TEST_F(BarraCarga, UnaNotaDeCreditoPendienteSeConciliaConLaGrabacionYNoSeCargaDosVeces) {
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA, CUENTA, "
      "\"DEBE-HABER\", IMPORTE, DETALLE, CONCILIADO, FECHA) VALUES "
      "('NCPE', '0001', '00000007', 'A', 1, 'C0001', 'D', 300, 'DEVOLUCION DE MERCADERIA', 0, "
      "'2026-03-01 00:00:00'), "
      "('NCPE', '0001', '00000007', 'A', 2, 'C0002', 'H', 300, '', 0, '2026-03-01 00:00:00')");
  Motivos();
  FrmMvTrakos f;
  Abre(f, "FC");
  f.EsCuentaYOrden = true;
  elegido = "000100000007A";
  f.TbrCargaCpte_ButtonClick(5);
  ASSERT_FALSE(pedidos.empty());
  EXPECT_EQ(pedidos[0].substr(0, 5), "NCPE|");
  EXPECT_EQ(f.Ctrl("lblTC").Caption(), "NCPE") << Describe();
  const Grilla& o = f.Grid("MSFlexGrid3");
  EXPECT_EQ(o.TextMatrix(1, O::Cuenta), "C0002");
  EXPECT_NEAR(gUtil().TextoADoble(o.TextMatrix(1, O::ImporteSinIva)), 300, 0.01);
  EXPECT_EQ(o.TextMatrix(2, O::Detalle), "DEVOLUCION DE MERCADERIA");

  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(V("SELECT MIN(CONCILIADO) FROM MV_ASIENTOS WHERE TC = 'NCPE'").ComoEntero(), 1);

  FrmMvTrakos g;
  Abre(g, "FC");
  g.EsCuentaYOrden = true;
  operador.Responde(msg::OK, "ya fue conciliada");
  g.TbrCargaCpte_ButtonClick(5);
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_NE(g.Ctrl("lblTC").Caption(), "NCPE");
}

TEST_F(BarraCarga, UnaFacturaDeAnticipoSeOfreceAlClienteYSeAplicaAlGrabar) {
  Motivos();
  // The motive whose accounts take the advance applied.
  Ajuste("MotivoTrakosAnticipo", "1");
  Cabecera("FC", "000100000050A",
           {{"Anticipo", "1"}, {"Importe", "121"}, {"Importe_S_IVA", "100"}, {"ANULADA", "0"}});
  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = "000100000050A";
  operador.Responde(msg::OK, "El cliente tiene Facturas de Anticipos sin Aplicar");
  f.Campo("CUENTA").SetText("C0001");
  f.CampoValida(f.Campo("CUENTA"));
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  EXPECT_EQ(f.IdFCAnticipo, "000100000050A");
  EXPECT_NEAR(gUtil().TextoADoble(f.ImporteFCAnticipo), 100, 0.01);
  Linea(f.Grid("MSFlexGrid2"), "1001", 2, "121", "100");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string k = L(f.UltimaGrabacion.Clave());
  EXPECT_EQ(
      V("SELECT NroAnticipo FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoTexto(),
      "000100000050A");
  EXPECT_EQ(V("SELECT Anticipo FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000100000050A'").ComoEntero(),
            2);
}

TEST_F(BarraCarga, EnLaVentanaF8CargaElRemitoYLaGrillaLoMuestra) {
  QApplication& app = AplicacionQt();
  (void)app;
  const std::string remito = Guarda("RM", {{"1001", 2, "121", "100"}, {"1002", 1, "242", "200"}});
  HostQt qt;
  FrmMvTrakos f;
  Abre(f, "FC");
  VentanaFormulario* v = qt.Ventana(f);
  ASSERT_NE(v, nullptr);
  elegido = remito;
  QKeyEvent e(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
  QApplication::sendEvent(v->Widget("TxtAux1"), &e);
  auto* grilla = qobject_cast<QTableWidget*>(v->Widget("MSFlexGrid2"));
  ASSERT_NE(grilla, nullptr);
  ASSERT_NE(grilla->item(1, 0), nullptr) << Describe();
  EXPECT_EQ(grilla->item(1, 0)->text().trimmed(), "1001");
  ASSERT_NE(grilla->item(2, 0), nullptr);
  EXPECT_EQ(grilla->item(2, 0)->text().trimmed(), "1002");
  EXPECT_TRUE(f.Kivbar1.Listo);
  if (const char* captura = std::getenv("PDV_CAPTURA_CARGA")) v->grab().save(captura);
}

TEST_F(BarraCarga, DosRemitosDeRepartoSeFacturanPorLoQueFaltaEntregarYSeAplicanPorEso) {
  Ajuste("FacRMConsDefault", "SI");
  // Two delivery notes of a delivery round; of the first, 7 of 10 have
  // already left in two deliveries (two stock rows).
  const std::string r1 = Guarda("RM", {{"1001", 10, "121", "100"}}, {{"IdReparto", "-1"}});
  const std::string r2 = Guarda("RM", {{"1002", 2, "242", "200"}}, {{"IdReparto", "-1"}});
  for (const char* q : {"-3", "-4"})
    Ejecutar(
        std::string("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, "
                    "TC_ORIGEN, IDCOMPROBANTE_ORIGEN, ANULADO) VALUES ('VJ', '000100000077X', ") +
        L(gUtil().CompletaCodigo("1001", 25)) + ", " + q + ", 'RM', " + L(r1) + ", 0)");
  EXPECT_DOUBLE_EQ(CantRepartoPend("RM", r1, "1001"), 3);

  FrmMvTrakos f;
  Abre(f, "FC");
  f.RemitosConsolidadosDefecto = true;
  tildados = std::vector<std::string>{r1, r2};
  Tecla(f, tecla::F8);
  EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), "1001*3,1002*2") << Describe();
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string k = L(f.UltimaGrabacion.Clave());
  const auto aplicado = [&](const std::string& r) {
    return V("SELECT IMPORTE FROM MV_APLICACION WHERE TC = 'FC' AND IDCOMPROBANTE = " + k +
             " AND IDCOMPROBANTE_ORIGEN = " + L(r))
        .ComoDoble();
  };
  // Each note applied with what the invoice took of it, not its whole amount.
  EXPECT_NEAR(aplicado(r1), 3 * 121, 0.01);
  EXPECT_NEAR(aplicado(r2), 2 * 242, 0.01);
  EXPECT_NEAR(
      V("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoDoble(),
      3 * 121 + 2 * 242, 0.01);
}

TEST_F(BarraCarga, LosPreciosDelViajeSalenDeSuPrimeraCompraConSuProveedor) {
  // A trip with two purchase vouchers of two suppliers: the first one
  // applied prices the lines; a voucher under the first one's key that
  // belongs to another supplier is not the trip's.
  const auto aplica = [&](const char* tco, const char* clave, const char* proveedor) {
    Ejecutar(std::string("INSERT INTO MV_APLICACION (CUENTA, TC, SUCURSAL, NUMERO, LETRA, "
                         "TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, "
                         "IDCOMPROBANTE_ORIGEN, IMPORTE) VALUES ('") +
             proveedor + "', 'VJ', '0001', '00000009', 'V', '" + tco + "', '" +
             std::string(clave).substr(0, 4) + "', '" + std::string(clave).substr(4, 8) + "', '" +
             std::string(clave).substr(12, 1) + "', '" + clave + "', 0)");
  };
  const auto compra = [&](const char* tc, const char* clave, const char* proveedor, const char* art,
                          double precio, double impuestos) {
    Ejecutar(std::string("INSERT INTO C_MV_CPTEINSUMOS (TC, IdComprobante, Cuenta, IDARTICULO, "
                         "Cantidad, Importe, Impuestos, AlicIVA) VALUES ('") +
             tc + "', '" + clave + "', '" + proveedor + "', " + L(gUtil().CompletaCodigo(art, 25)) +
             ", 1, " + L(precio) + ", " + L(impuestos) + ", 21)");
  };
  aplica("RMC", "000200000001A", "P0001");
  aplica("FCC", "000300000002A", "P0002");
  compra("RMC", "000200000001A", "P0001", "1001", 80, 1);
  compra("RMC", "000200000001A", "P0009", "1003", 5, 0);
  compra("FCC", "000300000002A", "P0002", "1002", 90, 2);

  FrmMvTrakos f;
  Abre(f, "FC");
  Grilla& g = f.Grid("MSFlexGrid2");
  Linea(g, "1001", 1, "121", "100");
  Linea(g, "1002", 1, "242", "200");
  Linea(g, "1003", 1, "60,5", "50");
  f.Ctrl("txtReparto").SetText("000100000009V");
  f.AsignaIvaDesdeViaje();
  EXPECT_DOUBLE_EQ(gUtil().TextoADoble(g.TextMatrix(1, A::Impuestos)), 1) << Describe();
  EXPECT_NE(gUtil().TextoADoble(g.TextMatrix(1, A::Importe)), 121);
  // Bought on the trip's second purchase, or not on the trip: the order's
  // price and taxes stay.
  EXPECT_DOUBLE_EQ(gUtil().TextoADoble(g.TextMatrix(2, A::Importe)), 242);
  EXPECT_DOUBLE_EQ(gUtil().TextoADoble(g.TextMatrix(2, A::Impuestos)), 0);
  EXPECT_DOUBLE_EQ(gUtil().TextoADoble(g.TextMatrix(3, A::Importe)), 60.5);
}

TEST_F(BarraCarga, UnRemitoQueNoSeModificaBloqueaElDetalleYSinAjusteSeEdita) {
  const std::string remito = Guarda("RM", {{"1001", 2, "121", "100"}, {"1002", 1, "242", "200"}});
  Ajuste("HabilitaGridTPV", "SI");
  Ajuste("ModificaFaturaDeRemito", "NO");
  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = remito;
  Tecla(f, tecla::F8);
  ASSERT_TRUE(f.DetalleBloqueado) << Describe();
  EXPECT_TRUE(f.EncabezadoBloqueado);
  Grilla& g = f.Grid("MSFlexGrid2");
  g.SetRow(1);
  g.SetCol(A::Cantidad);
  EXPECT_FALSE(f.CeldaEditable(g));
  int borrar = tecla::Delete;
  f.MsflexKey(g, borrar);
  EXPECT_EQ(Lineas(g), "1001*2,1002*1");

  Ajuste("ModificaFaturaDeRemito", "SI");
  FrmMvTrakos e;
  Abre(e, "FC");
  Tecla(e, tecla::F8);
  EXPECT_FALSE(e.DetalleBloqueado);
  Grilla& h = e.Grid("MSFlexGrid2");
  h.SetRow(1);
  h.SetCol(A::Cantidad);
  EXPECT_TRUE(e.CeldaEditable(h)) << Describe();
}

// The setting is read as stored: a blank around NO makes another value.
TEST_F(BarraCarga, ElAjusteQueBloqueaElRemitoSeLeeComoEstaGuardado) {
  const std::string remito = Guarda("RM", {{"1001", 2, "121", "100"}});
  Ajuste("HabilitaGridTPV", "SI");
  for (const ValorGuardado& c : kValoresNo) {
    SCOPED_TRACE(std::string("'") + c.valor + "'");
    Ajuste("ModificaFaturaDeRemito", c.valor);
    FrmMvTrakos f;
    Abre(f, "FC");
    elegido = remito;
    Tecla(f, tecla::F8);
    EXPECT_EQ(f.DetalleBloqueado, c.si) << Describe();
  }
}

TEST_F(BarraCarga, LosItemsDeMutualSeFacturanYLaFacturaLosSella) {
  Ajuste("CuentaMutuales", "C0002");
  Ejecutar(
      "INSERT INTO V_MV_MUTUALES (CUENTA, IMPORTE, IDMUTUAL, OBSERVACIONES) VALUES "
      "('C0000', 121, 'M-1', ' ORDEN 1 '), ('C0000', 242, 'M-2', NULL), "
      "('C0000', 50, 'M-3', 'OTRA')");
  const std::string id1 = V("SELECT ID FROM V_MV_MUTUALES WHERE IDMUTUAL = 'M-1'").ComoTexto();
  const std::string id2 = V("SELECT ID FROM V_MV_MUTUALES WHERE IDMUTUAL = 'M-2'").ComoTexto();
  // Listed while pending, billed by another invoice before the load: left out.
  Ejecutar(
      "INSERT INTO V_MV_MUTUALES (CUENTA, IMPORTE, IDMUTUAL, OBSERVACIONES, FACTURA) VALUES "
      "('C0000', 70, 'M-4', 'YA', '000100000077A')");
  const std::string id4 = V("SELECT ID FROM V_MV_MUTUALES WHERE IDMUTUAL = 'M-4'").ComoTexto();
  FrmMvTrakos f;
  Abre(f, "FC");
  tildados = std::vector<std::string>{id1, id2, id4};
  f.TbrCargaCpte_ButtonClick(6);
  EXPECT_TRUE(f.Kivbar1.Listo);
  const Grilla& o = f.Grid("MSFlexGrid3");
  std::vector<std::string> filas;
  for (int r = 1; r < o.Rows(); ++r)
    if (o.TextMatrix(r, O::IdTipoBono) == "Mutual") filas.push_back(o.TextMatrix(r, O::Detalle));
  ASSERT_EQ(filas.size(), 2u) << Describe();
  // The item's texts as stored.
  EXPECT_EQ(filas[0], "(C0002) M-1  ORDEN 1 ");
  EXPECT_EQ(filas[1], "(C0002) M-2 ");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(V("SELECT COUNT(*) FROM V_MV_MUTUALES WHERE FACTURA = " + L(f.UltimaGrabacion.Clave()))
                .ComoEntero(),
            2);
  EXPECT_EQ(V("SELECT COUNT(*) FROM V_MV_MUTUALES WHERE FACTURA IS NULL").ComoEntero(), 1);
  EXPECT_EQ(V("SELECT FACTURA FROM V_MV_MUTUALES WHERE ID = " + id4).ComoTexto(), "000100000077A");
}

// A ticked item without its id (the look-up's configuration lacks the
// column) stops the load where it stands; an id that is not a number loads
// nothing.
TEST_F(BarraCarga, UnItemDeMutualSinIdDetieneLaCarga) {
  Ajuste("CuentaMutuales", "C0002");
  Ejecutar(
      "INSERT INTO V_MV_MUTUALES (CUENTA, IMPORTE, IDMUTUAL, OBSERVACIONES) VALUES "
      "('C0000', 121, 'M-1', 'A'), ('C0000', 242, 'M-2', 'B')");
  const std::string id1 = V("SELECT ID FROM V_MV_MUTUALES WHERE IDMUTUAL = 'M-1'").ComoTexto();
  const std::string id2 = V("SELECT ID FROM V_MV_MUTUALES WHERE IDMUTUAL = 'M-2'").ComoTexto();
  struct Caso {
    std::vector<std::string> tildados;
    std::vector<std::string> filas;
  };
  const Caso casos[] = {
      {{id1, " ", id2}, {"(C0002) M-1 A"}},
      {{id1, id2 + " OR 1=1"}, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tildados.back());
    FrmMvTrakos f;
    Abre(f, "FC");
    tildados = c.tildados;
    operador.Responde(msg::OK, "Debe incluir en la configuración de consultas el campo Id");
    f.TbrCargaCpte_ButtonClick(6);
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    const Grilla& o = f.Grid("MSFlexGrid3");
    std::vector<std::string> filas;
    for (int r = 1; r < o.Rows(); ++r)
      if (o.TextMatrix(r, O::IdTipoBono) == "Mutual") filas.push_back(o.TextMatrix(r, O::Detalle));
    EXPECT_EQ(filas, c.filas) << Describe();
  }
}

// The condition each button hands to the picker, by what the account box
// holds (the picker closed without a choice). The delivery-note button looks
// at the box as it stands: blanks alone count as an account.
TEST_F(BarraCarga, CadaBotonFiltraLaConsultaPorLaCuentaDelEncabezado) {
  struct Caso {
    int tecla;
    std::string cuenta, filtro;
  };
  const std::string comodato = "  (ENCOMODATO = 0 OR ENCOMODATO IS NULL)";
  const std::string prefijo = ContextoDeLaSesion().tituloClientes;
  const std::vector<Caso> casos = {
      {tecla::F8, "C0001", " CUENTA = 'C0001' and " + comodato},
      {tecla::F8, "", " " + comodato},
      {tecla::F8, "   ", " CUENTA = '' and " + comodato},
      {tecla::F8, prefijo, " " + comodato},
      {tecla::F12, "C0001", " CUENTA = 'C0001'"},
      {tecla::F12, "   ", ""},
      {tecla::F9, "   ", " CUENTA <> ''"},
      {tecla::F9, "C0001", " CUENTA = 'C0001' AND  CUENTA <> ''"},
  };
  for (const Caso& c : casos) {
    FrmMvTrakos f;
    Abre(f, "FC");
    f.CuentaCentroDistribucion.clear();
    f.Campo("CUENTA").SetText(c.cuenta);
    pedidos.clear();
    elegido.clear();
    Tecla(f, c.tecla);
    ASSERT_EQ(pedidos.size(), 1u) << c.tecla << " [" << c.cuenta << "] " << Describe();
    EXPECT_EQ(pedidos[0].substr(pedidos[0].find('|') + 1), c.filtro)
        << c.tecla << " [" << c.cuenta << "]";
    EXPECT_TRUE(f.Kivbar1.Listo);
  }
}

// A chosen voucher that is not stored (gone since the picker listed it, or a
// key that names none) loads nothing and says nothing.
TEST_F(BarraCarga, UnComprobanteElegidoQueNoEstaGuardadoNoCargaNadaNiAvisa) {
  FrmMvTrakos f;
  Abre(f, "FC");
  Linea(f.Grid("MSFlexGrid2"), "1003", 5, "60,5", "50");
  const std::string antes = Lineas(f.Grid("MSFlexGrid2"));
  for (const std::string& clave : {std::string("000199999999R"), std::string("0001")}) {
    elegido = clave;
    Tecla(f, tecla::F8);
    EXPECT_TRUE(operador.Mostrados().empty()) << clave << "\n" << Describe();
    EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), antes) << clave;
    EXPECT_TRUE(Recorta(f.TextoCampo("AP_NUMERO")).empty()) << clave;
    EXPECT_TRUE(f.Kivbar1.Listo);
  }
}

// A quotation that a work order took over: answering Yes loads the work
// order, and the locks stay as earlier loads left them, whatever
// "ModificaFaturaDeOT" says (they are the work-order button's, not this one's).
TEST_F(BarraCarga, LaOrdenDeTrabajoDeUnPresupuestoSeCargaSinTocarLosBloqueos) {
  Ajuste("ModificaFaturaDeOT", "NO");
  const std::string presupuesto = Guarda("PR", {{"1001", 2, "121", "100"}});
  const std::string ot = Guarda("OT", {{"1001", 3, "121", "100"}},
                                {{"TCORIGEN", "'PR'"}, {"COMPROBANTEORIGEN", L(presupuesto)}});
  for (const bool antes : {true, false}) {
    FrmMvTrakos f;
    Abre(f, "FC");
    f.DetalleBloqueado = f.EncabezadoBloqueado = antes;
    elegido = presupuesto;
    operador.Responde(msg::Yes, "está incluido en la Orden de Trabajo ( " + ot + ")");
    Tecla(f, tecla::F12);
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    EXPECT_EQ(Lineas(f.Grid("MSFlexGrid2")), "1001*3") << Describe();
    EXPECT_EQ(f.Ctrl("lblTC").Caption(), "OT");
    EXPECT_EQ(f.DetalleBloqueado, antes);
    EXPECT_EQ(f.EncabezadoBloqueado, antes);
  }
}

// A finished work order of two tasks, taxed labour (1 h at 10.000) and the
// exempt training (1,5 h at 8.000, exempt on the order and in its master),
// made from a quotation, invoiced with F7 or with its quotation's F12 ("Sí"):
// the invoice keeps the training exempt (its lines, net, exempt, VAT and
// total to the cent), and the work order, once invoiced, leaves F7's list
// and is refused by either road.
TEST_F(BarraCarga, UnaOrdenDeTrabajoConTareaExentaSeFacturaUnaVezPorF7OPorSuPresupuesto) {
  struct Camino {
    const char* nombre;
    int tecla;
  };
  for (const Camino& c : {Camino{"F7", tecla::F7}, Camino{"F12 Si", tecla::F12}}) {
    SCOPED_TRACE(c.nombre);
    const std::string presupuesto = Guarda("PR", {});
    const std::string ot = Guarda("OT", {},
                                  {{"FINALIZADA", "1"},
                                   {"TCORIGEN", "'PR'"},
                                   {"COMPROBANTEORIGEN", L(presupuesto)},
                                   {"IMPORTE", "24100"},
                                   {"Importe_S_IVA", "22000"}});
    Ejecutar(
        "INSERT INTO V_MV_CPTETAREAS (TC, IdComprobante, IdComplemento, IdTarea, Descripcion, "
        "Horas, ValorHora, ValorHora_S_IVA, Total, Exento, AlicIVA, Secuencia) VALUES ('OT', " +
        L(ot) + ", 0, '   1', 'Mano de obra', 60, 10000, 10000, 10000, 0, 21, 1), ('OT', " + L(ot) +
        ", 0, '   2', 'Capacitación', 90, 8000, 8000, 12000, 1, 21, 2)");
    // The road's key pressed; `luego` the answer after the work order's question.
    const auto pulsa = [&](FrmMvTrakos& f, const char* luego) {
      Abre(f, "FC");
      elegido = c.tecla == tecla::F7 ? ot : presupuesto;
      if (c.tecla == tecla::F12) operador.Responde(msg::Yes, "( " + ot + ")");
      if (*luego) operador.Responde(msg::OK, luego);
      Tecla(f, c.tecla);
    };
    {
      FrmMvTrakos f;
      pulsa(f, "");
      ASSERT_EQ(f.Ctrl("lblTC").Caption(), "OT") << Describe();
      const Grilla& t = f.Grid("MSFlexGrid1");
      ASSERT_GE(t.Rows(), 3);
      EXPECT_EQ(Recorta(t.TextMatrix(2, S::IdTarea)), "2");
      EXPECT_EQ(t.TextMatrix(2, S::Exento), "1");
      EXPECT_EQ(t.TextMatrix(1, S::Exento), "0");
      AceptaTotales();
      f.Comando("GRABAR");
      ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
      const std::string k = L(f.UltimaGrabacion.Clave());
      const auto tarea = [&](const char* id, const char* col) {
        return V(std::string("SELECT ") + col +
                 " FROM V_MV_CPTETAREAS WHERE TC = 'FC' AND IdComprobante = " + k +
                 " AND TRIM(IdTarea) = '" + id + "'")
            .ComoDoble();
      };
      EXPECT_EQ(tarea("1", "Exento"), 0);
      EXPECT_DOUBLE_EQ(tarea("1", "AlicIVA"), 21);
      EXPECT_NEAR(tarea("1", "Total"), 10000, 0.005);
      EXPECT_NE(tarea("2", "Exento"), 0);
      EXPECT_NEAR(tarea("2", "Total"), 12000, 0.005);
      const auto cabecera = [&](const char* col) {
        return V(std::string("SELECT ") + col +
                 " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k)
            .ComoDoble();
      };
      EXPECT_NEAR(cabecera("NetoGravado"), 10000, 0.005);
      EXPECT_NEAR(cabecera("NetoNoGravado"), 12000, 0.005);
      EXPECT_NEAR(cabecera("ImporteIVA"), 2100, 0.005);
      EXPECT_NEAR(cabecera("IMPORTE"), 24100, 0.005);
    }
    // Invoiced: F7's own list leaves it out, and neither road loads it again.
    std::string filtro = " (FINALIZADA = 1) AND (IDCOMPLEMENTO = 0)";
    Recordset rs;
    gDB().AbrirRecordset(SentenciaConsultaCptes(ResuelveVista("OT/PENDIENTES"), filtro, "",
                                                AjustesConsultaCptes::Leidos()),
                         rs);
    for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext())
      EXPECT_NE(Recorta(rs("IDCOMPROBANTE").Value().ComoTexto()), ot);
    gDB().CierraRecordset(rs);
    FrmMvTrakos g;
    RegistroSentencias registro(dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor())->Manejador());
    pulsa(g, "ya fue facturada");
    // Whether it was invoiced is read through the vouchers made from it, not
    // from a year of vouchers made from other work orders.
    EXPECT_EQ(registro.PasosQueCrecenCon(
                  "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 1000) "
                  "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TCORIGEN, "
                  "COMPROBANTEORIGEN, ANULADA) SELECT 'FC', printf('0009%08dB', n), 0, 'OT', "
                  "printf('0009%08dX', n), 0 FROM k",
                  1000),
              "");
    EXPECT_TRUE(operador.SinPendientes()) << Describe();
    EXPECT_TRUE(Recorta(g.Grid("MSFlexGrid1").TextMatrix(1, S::IdTarea)).empty());
    EXPECT_TRUE(Recorta(g.TextoCampo("AP_NUMERO")).empty());
    EXPECT_TRUE(g.Kivbar1.Listo);
    EXPECT_EQ(V("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC' AND COMPROBANTEORIGEN = " + L(ot))
                  .ComoEntero(),
              1);
  }
}

// The origin's carrier reaches the invoice as it was stored: its name and
// its address each in their own column.
TEST_F(BarraCarga, ElTransporteDelRemitoLlegaALaFacturaConNombreYDomicilio) {
  const std::string remito =
      Guarda("RM", {{"1001", 2, "121", "100"}},
             {{"TRANSPORTE_NOMBRE", "'EXPRESO SUR'"}, {"TRANSPORTE_DOMICILIO", "'RUTA 12 KM 4'"}});
  FrmMvTrakos f;
  Abre(f, "FC");
  elegido = remito;
  Tecla(f, tecla::F8);
  ASSERT_EQ(Lineas(f.Grid("MSFlexGrid2")), "1001*2") << Describe();
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string k = L(f.UltimaGrabacion.Clave());
  EXPECT_EQ(V("SELECT TRIM(TRANSPORTE_NOMBRE) || '|' || TRIM(TRANSPORTE_DOMICILIO) FROM V_MV_CPTE "
              "WHERE TC = 'FC' AND IDCOMPROBANTE = " +
              k)
                .ComoTexto(),
            "EXPRESO SUR|RUTA 12 KM 4");
}

// An account box that holds nothing but the customer prefix, in any letter
// case, counts as unset: the final consumer's account goes in.
TEST_F(BarraCarga, ElPrefijoDeClientesEnCualquierCajaCuentaComoCuentaSinDar) {
  Ajuste("CuentaConsunmidorFinal", "C0002");
  const std::string prefijo = gTituloClientes;
  gTituloClientes = "CL";
  const std::pair<std::string, std::string> casos[] = {
      {"", "C0002"}, {"CL", "C0002"}, {"cl", "C0002"}, {"C0001", "C0001"}};
  for (const auto& [caja, queda] : casos) {
    FrmMvTrakos f;
    Abre(f, "NC");
    f.Campo("CUENTA").SetText(caja);
    f.DetalleAplicacion();
    EXPECT_EQ(f.TextoCampo("CUENTA"), queda) << "[" << caja << "]";
  }
  gTituloClientes = prefijo;
}

}  // namespace
}  // namespace prueba
