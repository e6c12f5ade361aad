// Returns typed at the counter on the demo database, as a shop makes them:
// a return typed before the goods it is netted with, on each road a line
// takes (the strip's quantity box, a quantity before "*", the grid's cell),
// goods typed while the total is still below zero, a return larger than the
// goods refused at the save, and a returned article kept by lots or on
// storage positions, whose lot or position is asked in the direction the
// line moves, and a credit note's goods taken back onto positions (those its
// invoice took them from proposed). Each voucher is read back from
// the database: its lines, its total and the stock per lot.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/db_dll.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "platform/tipo_importe.h"
#include "sales/frmmvtrakos.h"
#include "sales/lotes/frmcargalotesyseries.h"
#include "sales/lotes/frmloteyposicion.h"
#include "session/globales.h"
#include "stock/cls_cmn_cptes.h"
#include "support/chequeos_contables.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"
#include "voucher/eleccion_comprobante.h"

namespace prueba {
namespace {

namespace A = ColArticulos;

// Bar codes of the demo's articles: the yerba 1001 (2.504,70 with VAT),
// 1002 (5.674,90) and the wine 9001, kept by lot.
constexpr const char* kYerba = "7790001000064";
constexpr const char* kDevuelto = "7790001000125";
constexpr const char* kVino = "7799001000014";
// The cement 9003, kept on the storage positions A-01-01, A-01-02 and
// B-02-01 of deposit 1.
constexpr const char* kCemento = "7799001000038";
constexpr const char* kParcial = "El parcial no puede ser inferior a cero";

class DevolucionMostrador : public PantallaVentas {
 public:
  // The operator types `texto` in the strip's code box and presses Enter,
  // with `cantidad` (when given) left in the quantity box before.
  void Teclea(FrmMvTrakos& f, const std::string& texto, const std::string& cantidad = "") {
    if (!cantidad.empty()) f.Ctrl("TxtAux2").SetText(cantidad);
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetText("");
    f.Escribe(texto);
    f.PulsaTecla(tecla::Enter);
  }
  // The operator on the articles grid's cell, typing `texto` and Enter.
  void TecleaEnCelda(FrmMvTrakos& f, int fila, int col, const std::string& texto) {
    Grilla& g = f.Grid("MSFlexGrid2");
    f.SetFocus(g);
    g.SetRow(fila);
    g.SetCol(col);
    f.Escribe(texto);
    f.PulsaTecla(tecla::Enter);
  }

 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    // The notices are read back from what was shown.
    operador.FallaSiInesperado(false);
  }
  void TearDown() override {
    f_.reset();
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  // A cash invoice B to the final consumer, ready for lines.
  FrmMvTrakos& Pantalla() {
    f_ = std::make_unique<FrmMvTrakos>();
    FrmMvTrakos& f = *f_;
    f.Show(false);
    f.Campo("Fecha").SetText("15/03/2026");
    f.Campo("IdMotivoVta").SetText("1");
    f.PuedeCantidadNegativa = true;
    return f;
  }
  double Importe(FrmMvTrakos& f, int fila, int col) {
    return gUtil().TextoAMoneda(f.Grid("MSFlexGrid2").TextMatrix(fila, col)).ToDouble();
  }
  bool Mostro(const std::string& texto) const {
    for (const PromptMostrado& p : operador.Mostrados())
      if (PrompterGuion::Describe(p).find(texto) != std::string::npos) return true;
    return false;
  }
  std::string Mostrado() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
  // F2: the totals screen accepted as it comes (cash for the whole total).
  void Graba(FrmMvTrakos& f) {
    host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
    f.Comando("GRABAR");
  }
  double Numero(const std::string& sql) { return Valor(sql).ComoDoble(); }
  // What the stored invoice holds of `articulo`: in its lines, in its stock
  // rows (of lot `lote` when given).
  double Vendido(FrmMvTrakos& f, const std::string& articulo) {
    return Numero("SELECT SUM(CANTIDAD) FROM V_MV_CPTEINSUMOS" + De(f) +
                  " AND TRIM(IDARTICULO) = " + DB_Dll::SQLValue(articulo));
  }
  double Movido(FrmMvTrakos& f, const std::string& articulo, const char* lote = nullptr) {
    return Numero("SELECT SUM(CANTIDAD) FROM V_MV_STOCK" + De(f) +
                  " AND TRIM(IDARTICULO) = " + DB_Dll::SQLValue(articulo) +
                  (lote ? " AND TRIM(NroLote) = " + DB_Dll::SQLValue(lote) : std::string()));
  }
  std::string De(FrmMvTrakos& f) {
    return " WHERE TC = 'FC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  }
  double StockDelLote(const char* lote) {
    return Numero(
        "SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE TRIM(IDARTICULO) = '9001' AND "
        "TRIM(IFNULL(NroLote, '')) = " +
        DB_Dll::SQLValue(lote));
  }
  // How a credit note names its invoice: typed in its "Aplicacion" boxes,
  // or chosen in the voucher picker that F3 or the look-up command opens.
  enum class Camino { Tecleada, F3, Consulta };
  void NombraFactura(FrmMvTrakos& f, const std::string& factura, Camino camino) {
    if (camino == Camino::Tecleada) {
      f.Campo("AP_SUCURSAL").SetText(factura.substr(0, 4));
      f.Campo("AP_NUMERO").SetText(factura.substr(4, 8));
      f.Campo("AP_LETRA").SetText(factura.substr(12, 1));
      return;
    }
    f.Servicios.ConsultaComprobante = [factura](const std::string& tc, const std::string&) {
      EXPECT_EQ(tc, "FC");
      return EleccionComprobante{factura, "", ""};
    };
    Control& numero = f.Campo("AP_NUMERO");
    f.SetFocus(numero);
    ASSERT_EQ(f.ControlActivo, &numero);
    if (camino == Camino::F3)
      f.PulsaTecla(tecla::F3);
    else
      f.Comando("CONSULTAR");
    EXPECT_EQ(f.Campo("AP_SUCURSAL").Text() + numero.Text() + f.Campo("AP_LETRA").Text(), factura);
  }
  void DevuelveALosLotesDeSuFactura(Camino camino);
  // The cement's stock on `posicion` (without a position when null).
  double StockDePosicion(const char* posicion) {
    return Numero(std::string("SELECT COALESCE(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE "
                              "TRIM(IDARTICULO) = '9003' AND IdDeposito = '   1' AND ") +
                  (posicion ? "IdPosicion = " + DB_Dll::SQLValue(posicion) : "IdPosicion IS NULL"));
  }
  // The operator on the position dialog's quantity of row `fila`.
  static void Coloca(FrmLoteyPosicion& d, int fila, const std::string& cantidad) {
    Grilla& g = d.Grid1();
    g.SetRow(fila);
    g.SetCol(4);
    d.SetFocus(g);
    d.Escribe(cantidad);
    d.PulsaTecla(tecla::Enter);
  }
  // The accountant's checks on the shop's database after a voucher.
  void SinFallasContables() {
    const CifrasContables c = ChequeosContables(gDB().gCnn).Todos();
    EXPECT_EQ(c.Fallas(), 0) << c.Tabla();
  }
  std::unique_ptr<FrmMvTrakos> f_;
};

// One return of 1002 typed before any goods, on each road; then two yerbas
// typed while the total is still below zero (-665,50) and one more: the
// invoice is the 1002 given back and the three yerbas sold, 1.839,20, and
// the 1002 comes back into stock.
TEST_F(DevolucionMostrador, LaDevolucionTecleadaAntesDeLaMercaderiaQuedaEnCadaCamino) {
  const struct {
    const char* camino;
    bool grillas;
    std::function<void(DevolucionMostrador&, FrmMvTrakos&)> devuelve;
  } casos[] = {
      {"caja de cantidad", false,
       [](DevolucionMostrador& t, FrmMvTrakos& f) { t.Teclea(f, kDevuelto, "-1"); }},
      {"cantidad antes del asterisco", false,
       [](DevolucionMostrador& t, FrmMvTrakos& f) { t.Teclea(f, std::string("-1*") + kDevuelto); }},
      {"celda de la grilla", true,
       [](DevolucionMostrador& t, FrmMvTrakos& f) {
         t.Teclea(f, kDevuelto);
         t.TecleaEnCelda(f, 1, A::Cantidad, "-1");
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.camino);
    Ajuste("HabilitaGridTPV", c.grillas ? "SI" : "NO");
    FrmMvTrakos& f = Pantalla();
    operador.Limpia();
    c.devuelve(*this, f);
    EXPECT_TRUE(Mostro(kParcial)) << Mostrado();
    Grilla& g = f.Grid("MSFlexGrid2");
    EXPECT_EQ(g.TextMatrix(1, A::IdArticulo), CodigoGuardado("1002"));
    EXPECT_DOUBLE_EQ(Importe(f, 1, A::Cantidad), -1);
    EXPECT_DOUBLE_EQ(Importe(f, 1, A::Total), -5674.90);
    // Two yerbas while the total is still below zero: told, and kept at 2.
    operador.Limpia();
    Teclea(f, kYerba, "2");
    EXPECT_TRUE(Mostro(kParcial)) << Mostrado();
    EXPECT_EQ(g.TextMatrix(2, A::IdArticulo), CodigoGuardado("1001"));
    EXPECT_DOUBLE_EQ(Importe(f, 2, A::Cantidad), 2);
    operador.Limpia();
    Teclea(f, kYerba);
    EXPECT_FALSE(Mostro(kParcial)) << Mostrado();
    EXPECT_DOUBLE_EQ(Importe(f, 1, A::Cantidad), -1) << "the return is still there";
    Graba(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
    EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(f)), 1839.20, 0.005);
    EXPECT_DOUBLE_EQ(Vendido(f, "1002"), -1);
    EXPECT_DOUBLE_EQ(Vendido(f, "1001"), 3);
    EXPECT_DOUBLE_EQ(Movido(f, "1002"), 1) << "the returned article comes back into stock";
    EXPECT_DOUBLE_EQ(Movido(f, "1001"), -3);
  }
}

// A return netted against goods of the same article keeps, when the total
// goes below zero, what the netting left: the goods line at 0, the return
// at the rest. A voucher whose total is still below zero at the save is
// refused and nothing is stored.
TEST_F(DevolucionMostrador, ElTotalBajoCeroSeRechazaAlGrabarSinGuardarNada) {
  FrmMvTrakos& f = Pantalla();
  Teclea(f, kYerba);
  operador.Limpia();
  Teclea(f, std::string("-3*") + kYerba);
  EXPECT_TRUE(Mostro(kParcial)) << Mostrado();
  EXPECT_DOUBLE_EQ(Importe(f, 1, A::Cantidad), 0) << "taken by the netting";
  EXPECT_DOUBLE_EQ(Importe(f, 2, A::Cantidad), -2) << "what the netting left";
  EXPECT_DOUBLE_EQ(Importe(f, 2, A::Total), -5009.40);

  const std::string cuenta = "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'";
  const long long antes = Cuenta(cuenta);
  const long long stock = Cuenta("SELECT COUNT(*) FROM V_MV_STOCK");
  operador.Limpia();
  Graba(f);
  EXPECT_FALSE(f.UltimaGrabacion.Guardado);
  EXPECT_TRUE(Mostro("inferior a")) << Mostrado();
  EXPECT_EQ(Cuenta(cuenta), antes);
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_STOCK"), stock);
}

// A bottle of the wine given back before the goods: its lot is asked as
// goods coming in, one row per unit, a row left empty is refused, and a
// prompt closed without acceptance leaves the line waiting in the quantity
// box. Accepted, the bottle goes back into the lot named.
TEST_F(DevolucionMostrador, ElArticuloPorLoteDevueltoPideElLoteQueEntra) {
  FrmMvTrakos& f = Pantalla();
  const double l100 = StockDelLote("L-100"), l200 = StockDelLote("L-200");
  int aperturas = 0;
  host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& p) {
    auto& d = dynamic_cast<FrmCargaLotesySeries&>(p);
    ++aperturas;
    EXPECT_FALSE(d.EsConsultaDeSerieLote) << "typed, as goods coming in";
    EXPECT_EQ(d.Grid1().Rows(), 2) << "one row for the one bottle";
    d.PulsaTecla(tecla::F2);
    EXPECT_TRUE(Mostro("Debe informar el Lote de cada unidad (fila 1)")) << Mostrado();
    d.PulsaTecla(tecla::Escape);  // closed without acceptance
  });
  Teclea(f, kVino, "-1");
  EXPECT_EQ(aperturas, 1);
  Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(g.Rows(), 2) << "the line is not committed";
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux2"));
  EXPECT_EQ(g.TextMatrix(1, A::NroLote), "");

  // Enter in the quantity box asks again, closed again; the next code asks
  // once more before it is taken: L-200 typed and accepted.
  host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& p) {
    ++aperturas;
    p.Hide();
  });
  f.SetFocus(f.Ctrl("TxtAux2"));
  f.PulsaTecla(tecla::Enter);
  EXPECT_EQ(aperturas, 2);
  EXPECT_EQ(g.Rows(), 2) << "still not committed";
  host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& p) {
    auto& d = dynamic_cast<FrmCargaLotesySeries&>(p);
    ++aperturas;
    Grilla& lotes = d.Grid1();
    lotes.SetRow(1);
    lotes.SetCol(1);
    d.SetFocus(lotes);
    d.Escribe("L-200");
    d.PulsaTecla(tecla::Enter);
    d.PulsaTecla(tecla::F2);
  });
  Teclea(f, kDevuelto, "3");
  EXPECT_EQ(aperturas, 3);
  EXPECT_DOUBLE_EQ(Importe(f, 1, A::Cantidad), -1) << "the line keeps its sign";
  EXPECT_EQ(g.TextMatrix(1, A::NroLote), "|L-200|");
  EXPECT_EQ(g.TextMatrix(2, A::IdArticulo), CodigoGuardado("1002")) << "then the code is taken";
  EXPECT_DOUBLE_EQ(Importe(f, 2, A::Cantidad), 3);
  Graba(f);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
  EXPECT_DOUBLE_EQ(Vendido(f, "9001"), -1);
  EXPECT_DOUBLE_EQ(Movido(f, "9001", "L-200"), 1);
  EXPECT_DOUBLE_EQ(Movido(f, "9001"), 1) << "all of it under the lot named";
  EXPECT_DOUBLE_EQ(StockDelLote("L-200"), l200 + 1);
  EXPECT_DOUBLE_EQ(StockDelLote("L-100"), l100);
  EXPECT_DOUBLE_EQ(StockDelLote(""), 0) << "no stock under an empty lot";
}

// On a credit note a negative line gives goods out: the wine's lots in
// stock are offered (the outgoing prompt), the line keeps its sign, and the
// bottle leaves the lot chosen.
TEST_F(DevolucionMostrador, EnLaNotaDeCreditoLaLineaNegativaSacaDeLosLotesEnStock) {
  FrmMvTrakos& f = Pantalla();
  ASSERT_TRUE(EligeTipo(f, "NC"));
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  f.PuedeCantidadNegativa = true;
  const double l100 = StockDelLote("L-100");
  Teclea(f, kDevuelto);
  bool salida = false;
  host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& p) {
    auto& d = dynamic_cast<FrmCargaLotesySeries&>(p);
    salida = d.EsConsultaDeSerieLote;
    d.PulsaTecla(tecla::F2);  // the proposal: the first lot in stock
  });
  Teclea(f, std::string("-1*") + kVino);
  EXPECT_TRUE(salida) << "the lots in stock are offered";
  Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(g.Rows(), 4) << "committed";
  EXPECT_DOUBLE_EQ(Importe(f, 2, A::Cantidad), -1);
  EXPECT_EQ(g.TextMatrix(2, A::NroLote).rfind("|L-100", 0), 0u) << g.TextMatrix(2, A::NroLote);
  Graba(f);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
  const std::string de =
      " WHERE TC = 'NC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  EXPECT_DOUBLE_EQ(Numero("SELECT SUM(CANTIDAD) FROM V_MV_STOCK" + de +
                          " AND TRIM(IDARTICULO) = '9001' AND TRIM(NroLote) = 'L-100'"),
                   -1);
  EXPECT_DOUBLE_EQ(StockDelLote("L-100"), l100 - 1);
}

// A credit note naming its invoice (sold at 1.210 each) takes the wine and the drill back into
// the lots and series the invoice sold them from: 10 from L-100 and 2 from
// L-200, TP-0001 and TP-0002; an earlier note took one bottle back into
// L-200 and TP-0001. The lot rows are proposed in the invoice's order less
// what was returned; a lot or series the invoice did not sell, or more than
// is left of one, is refused naming it, at the line and at the save. The
// same whichever road names the invoice: typed in the "Aplicacion" boxes,
// or chosen in the picker that F3 or the look-up command opens.
TEST_F(DevolucionMostrador, LaNotaDeCreditoDevuelveALosLotesDeSuFactura) {
  for (const Camino camino : {Camino::Tecleada, Camino::F3, Camino::Consulta}) {
    SCOPED_TRACE(static_cast<int>(camino));
    DevuelveALosLotesDeSuFactura(camino);
  }
}

void DevolucionMostrador::DevuelveALosLotesDeSuFactura(Camino camino) {
  const std::string m(kMarcaSerie);
  // One invoice and one earlier note of it per road.
  const std::string numero = std::to_string(78 + static_cast<int>(camino));
  const std::string factura = "0001000000" + numero + "B";
  const std::string anterior = "0001000001" + numero + "B";
  Ejecutar(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, ANULADA) "
      "VALUES ('FC', '" +
      factura + "', 0, 'C0000', 'CONSUMIDOR FINAL', 16940, 0)");
  const auto linea = [&](const std::string& tc, const std::string& clave, const char* articulo,
                         double cantidad, const std::string& lotes, const std::string& series) {
    Ejecutar(
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
        "Descripcion, IdUnidad, Cantidad, PorcDto, Importe, Importe_S_IVA, Exento, AlicIVA, "
        "Nro_Lote, Nro_Serie) VALUES (" +
        DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) + ", 0, " +
        DB_Dll::SQLValue(std::string(articulo)) + ", 'ARTICULO', 'UN', " +
        std::to_string(cantidad) + ", 0, 1210, 1000, '0', 21, " + DB_Dll::SQLValue(lotes) + ", " +
        DB_Dll::SQLValue(series) + ")");
  };
  linea("FC", factura, "9001", 12, "|L-100" + m + "|L-200" + m + "|", "|10|2|");
  linea("FC", factura, "9002", 2, "|" + m + "TP-0001|" + m + "TP-0002|", "|1|1|");
  Ejecutar(
      "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE, ANULADA, "
      "TCORIGEN, COMPROBANTEORIGEN) VALUES ('NC', " +
      DB_Dll::SQLValue(anterior) + ", 0, 'C0000', -1210, 0, 'FC', " + DB_Dll::SQLValue(factura) +
      ")");
  linea("NC", anterior, "9001", 1, "|L-200|", "|1|");
  linea("NC", anterior, "9002", 1, "", "|TP-0001|");

  FrmMvTrakos& f = Pantalla();
  ASSERT_TRUE(EligeTipo(f, "NC"));
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  NombraFactura(f, factura, camino);
  Grilla& g = f.Grid("MSFlexGrid2");

  // The operator's rows for each opening of the prompt; each opening
  // checks what was proposed first.
  const auto teclea = [](FrmCargaLotesySeries& d, const std::vector<std::string>& filas) {
    Grilla& lotes = d.Grid1();
    for (size_t i = 0; i < filas.size(); ++i) {
      lotes.SetRow(static_cast<int>(i) + 1);
      lotes.SetCol(1);
      d.SetFocus(lotes);
      d.Escribe(filas[i]);
      d.PulsaTecla(tecla::Enter);
    }
    d.PulsaTecla(tecla::F2);
  };
  const struct {
    const char* caso;
    const char* codigo;
    const char* cantidad;
    std::vector<std::string> propuesta;
    std::vector<std::string> tecleado;  // refused, naming `rechazo`
    const char* rechazo;
    const char* guardado;  // the line's list once the proposal is accepted
  } casos[] = {
      {"lote que la factura no vendió",
       "9001",
       "3",
       {"L-100", "L-100", "L-100"},
       {"L-999", "L-999", "L-999"},
       "L-999",
       "|L-100|L-100|L-100|"},
      {"más de lo que queda del lote",
       "9001",
       "2",
       {"L-100", "L-100"},
       {"L-200", "L-200"},
       "L-200",
       "|L-100|L-100|"},
      {"serie ya devuelta", "9002", "1", {"TP-0002"}, {"TP-0001"}, "TP-0001", "|TP-0002|"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    std::vector<std::string> propuestas;
    const auto propuesta = [&](FrmCargaLotesySeries& d) {
      std::string r;
      for (int i = 1; i < d.Grid1().Rows(); ++i) r += d.Grid1().TextMatrix(i, 1) + ";";
      return r;
    };
    std::string esperada;
    for (const std::string& p : c.propuesta) esperada += p + ";";
    host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& p) {
      auto& d = dynamic_cast<FrmCargaLotesySeries&>(p);
      propuestas.push_back(propuesta(d));
      teclea(d, c.tecleado);
    });
    host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& p) {
      auto& d = dynamic_cast<FrmCargaLotesySeries&>(p);
      propuestas.push_back(propuesta(d));
      // The operator's own rows come back to be corrected: the proposal again.
      teclea(d, c.propuesta);
    });
    operador.Limpia();
    Teclea(f, c.codigo, c.cantidad);
    EXPECT_TRUE(Mostro(std::string("Lote/Serie ") + c.rechazo)) << Mostrado();
    ASSERT_EQ(propuestas.size(), 2u);
    EXPECT_EQ(propuestas[0], esperada);
    const int fila = g.Rows() - 2;
    EXPECT_EQ(g.TextMatrix(fila, A::IdArticulo), CodigoGuardado(c.codigo));
    EXPECT_EQ(g.TextMatrix(fila, std::string(c.codigo) == "9002" ? A::NroSerie : A::NroLote),
              c.guardado);
  }
  // Lots a line holds however it came are checked at the save: two bottles
  // into L-200, where one is left to return, are refused naming the lot,
  // and nothing is stored.
  g.SetTextMatrix(1, A::NroLote, "|L-100|L-200|L-200|");
  const long long notas = Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NC'");
  operador.Limpia();
  Graba(f);
  EXPECT_FALSE(f.UltimaGrabacion.Guardado);
  EXPECT_TRUE(Mostro("Lote/Serie L-200")) << Mostrado();
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'NC'"), notas);

  // As proposed, the note is stored and its bottles go back into L-100.
  g.SetTextMatrix(1, A::NroLote, "|L-100|L-100|L-100|");
  operador.Limpia();
  Graba(f);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
  const std::string de =
      " WHERE TC = 'NC' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  EXPECT_DOUBLE_EQ(Numero("SELECT SUM(CANTIDAD) FROM V_MV_STOCK" + de +
                          " AND TRIM(IDARTICULO) = '9001' AND TRIM(NroLote) = 'L-100'"),
                   5);
  EXPECT_DOUBLE_EQ(Numero("SELECT SUM(CANTIDAD) FROM V_MV_STOCK" + de +
                          " AND TRIM(IDARTICULO) = '9002' AND TRIM(NroSerie) = 'TP-0002'"),
                   1);
}

// Two bags of cement, kept on storage positions, given back at the counter:
// their positions are asked as goods coming in (every position of the
// deposit, none of the balance without a position, nothing proposed); a unit
// left without a position is refused, a prompt closed without acceptance
// leaves the line waiting in the quantity box, and the bags accepted go back
// onto the positions named.
TEST_F(DevolucionMostrador, ElArticuloPorPosicionDevueltoPideLaPosicionQueEntra) {
  FrmMvTrakos& f = Pantalla();
  const double a1 = StockDePosicion("A-01-01"), a2 = StockDePosicion("A-01-02"),
               b1 = StockDePosicion("B-02-01"), sin = StockDePosicion(nullptr);
  int aperturas = 0;
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& p) {
    auto& d = dynamic_cast<FrmLoteyPosicion&>(p);
    ++aperturas;
    EXPECT_TRUE(d.EsEntrada) << "placed, as goods coming in";
    Grilla& g = d.Grid1();
    ASSERT_EQ(g.Rows(), 4) << "the deposit's positions, no row without a position";
    EXPECT_EQ(g.TextMatrix(1, 0), "A-01-01");
    EXPECT_EQ(g.TextMatrix(2, 0), "A-01-02");
    EXPECT_EQ(g.TextMatrix(3, 0), "B-02-01");
    for (int i = 1; i < g.Rows(); ++i) EXPECT_EQ(g.TextMatrix(i, 4), "0") << "nothing proposed";
    d.PulsaTecla(tecla::F2);
    EXPECT_TRUE(Mostro("Debe informar la Posición de cada unidad: faltan 2 de 2")) << Mostrado();
    Coloca(d, 2, "1");
    d.PulsaTecla(tecla::F2);
    EXPECT_TRUE(Mostro("faltan 1 de 2")) << Mostrado();
    EXPECT_FALSE(d.Aceptado());
    // Closed without acceptance (a first Escape may only drop an open editor).
    d.PulsaTecla(tecla::Escape);
    if (d.Visible()) d.PulsaTecla(tecla::Escape);
  });
  Teclea(f, kCemento, "-2");
  EXPECT_EQ(aperturas, 1);
  Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(g.Rows(), 2) << "the line is not committed";
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux2"));
  EXPECT_EQ(g.TextMatrix(1, A::Posiciones), "");

  // Enter in the quantity box asks again, closed again; the next code asks
  // once more before it is taken: one bag on A-01-02, one on B-02-01.
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& p) {
    ++aperturas;
    p.Hide();
  });
  f.SetFocus(f.Ctrl("TxtAux2"));
  f.PulsaTecla(tecla::Enter);
  EXPECT_EQ(aperturas, 2);
  EXPECT_EQ(g.Rows(), 2) << "still not committed";
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& p) {
    auto& d = dynamic_cast<FrmLoteyPosicion&>(p);
    ++aperturas;
    Coloca(d, 2, "1");
    Coloca(d, 3, "1");
    d.PulsaTecla(tecla::F2);
  });
  Teclea(f, kDevuelto, "4");
  EXPECT_EQ(aperturas, 3);
  EXPECT_DOUBLE_EQ(Importe(f, 1, A::Cantidad), -2) << "the line keeps its sign";
  EXPECT_EQ(g.TextMatrix(1, A::Posiciones), "|A-01-02*1|B-02-01*1|");
  EXPECT_EQ(g.TextMatrix(2, A::IdArticulo), CodigoGuardado("1002")) << "then the code is taken";
  Graba(f);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
  EXPECT_DOUBLE_EQ(Vendido(f, "9003"), -2);
  EXPECT_EQ(Valor("SELECT GROUP_CONCAT(TRIM(IdPosicion) || '*' || CAST(CANTIDAD AS INT), ',') "
                  "FROM V_MV_STOCK" +
                  De(f) + " AND TRIM(IDARTICULO) = '9003'")
                .ComoTexto(),
            "A-01-02*1,B-02-01*1");
  EXPECT_DOUBLE_EQ(StockDePosicion("A-01-02"), a2 + 1);
  EXPECT_DOUBLE_EQ(StockDePosicion("B-02-01"), b1 + 1);
  EXPECT_DOUBLE_EQ(StockDePosicion("A-01-01"), a1);
  EXPECT_DOUBLE_EQ(StockDePosicion(nullptr), sin) << "nothing without a position";
}

// On a credit note a negative line of the cement gives goods out: the
// positions that hold it are offered (the outgoing prompt); closed without
// acceptance the line waits in the quantity box; accepted, the bag leaves
// the position chosen.
TEST_F(DevolucionMostrador, EnLaNotaDeCreditoLaLineaNegativaSacaDeLasPosiciones) {
  FrmMvTrakos& f = Pantalla();
  ASSERT_TRUE(EligeTipo(f, "NC"));
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  f.PuedeCantidadNegativa = true;
  const double a1 = StockDePosicion("A-01-01"), b1 = StockDePosicion("B-02-01");
  Teclea(f, kDevuelto, "3");
  int aperturas = 0;
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& p) {
    auto& d = dynamic_cast<FrmLoteyPosicion&>(p);
    ++aperturas;
    EXPECT_FALSE(d.EsEntrada) << "the positions that hold it are offered";
    EXPECT_EQ(d.Grid1().TextMatrix(1, 0), "A-01-01");
    EXPECT_EQ(d.Grid1().TextMatrix(1, 4), "1") << "proposed for the line's size";
    d.PulsaTecla(tecla::Escape);
  });
  Teclea(f, kCemento, "-1");
  EXPECT_EQ(aperturas, 1);
  Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(g.Rows(), 3) << "the line is not committed";
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux2"));
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& p) {
    ++aperturas;
    p.PulsaTecla(tecla::F2);  // the proposal
  });
  f.SetFocus(f.Ctrl("TxtAux2"));
  f.PulsaTecla(tecla::Enter);
  EXPECT_EQ(aperturas, 2);
  EXPECT_EQ(g.Rows(), 4) << "committed";
  EXPECT_DOUBLE_EQ(Importe(f, 2, A::Cantidad), -1);
  EXPECT_EQ(g.TextMatrix(2, A::Posiciones), "|A-01-01*1|");
  Graba(f);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
  EXPECT_DOUBLE_EQ(StockDePosicion("A-01-01"), a1 - 1);
  EXPECT_DOUBLE_EQ(StockDePosicion("B-02-01"), b1);
}

// On a credit note the bag of cement a positive line takes back comes into
// the deposit: they are placed as goods coming in (every position of the
// deposit, nothing proposed when the note names no invoice); a unit left
// without a position is refused, a prompt closed without acceptance leaves
// the line waiting in the quantity box, and the bags accepted go onto the
// positions named.
TEST_F(DevolucionMostrador, LaNotaDeCreditoPoneLaMercaderiaDevueltaEnPosiciones) {
  FrmMvTrakos& f = Pantalla();
  ASSERT_TRUE(EligeTipo(f, "NC"));
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  const double a1 = StockDePosicion("A-01-01"), a2 = StockDePosicion("A-01-02"),
               b1 = StockDePosicion("B-02-01"), sin = StockDePosicion(nullptr);
  int aperturas = 0;
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& p) {
    auto& d = dynamic_cast<FrmLoteyPosicion&>(p);
    ++aperturas;
    EXPECT_TRUE(d.EsEntrada) << "placed, as goods coming in";
    Grilla& g = d.Grid1();
    ASSERT_EQ(g.Rows(), 4) << "the deposit's positions, no row without a position";
    for (int i = 1; i < g.Rows(); ++i) EXPECT_EQ(g.TextMatrix(i, 4), "0") << "nothing proposed";
    d.PulsaTecla(tecla::F2);
    EXPECT_TRUE(Mostro("Debe informar la Posición de cada unidad: faltan 1 de 1")) << Mostrado();
    EXPECT_FALSE(d.Aceptado());
    d.PulsaTecla(tecla::Escape);
    if (d.Visible()) d.PulsaTecla(tecla::Escape);
  });
  Teclea(f, kCemento, "1");
  EXPECT_EQ(aperturas, 1);
  Grilla& g = f.Grid("MSFlexGrid2");
  EXPECT_EQ(g.Rows(), 2) << "the line is not committed";
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("TxtAux2"));
  EXPECT_EQ(g.TextMatrix(1, A::Posiciones), "");

  // The next code asks again before it is taken: the bag on B-02-01.
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& p) {
    auto& d = dynamic_cast<FrmLoteyPosicion&>(p);
    ++aperturas;
    Coloca(d, 3, "1");
    d.PulsaTecla(tecla::F2);
  });
  Teclea(f, kYerba, "1");
  EXPECT_EQ(aperturas, 2);
  EXPECT_DOUBLE_EQ(Importe(f, 1, A::Cantidad), 1);
  EXPECT_EQ(g.TextMatrix(1, A::Posiciones), "|B-02-01*1|");
  EXPECT_EQ(g.TextMatrix(2, A::IdArticulo), CodigoGuardado("1001")) << "then the code is taken";
  Graba(f);
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
  EXPECT_DOUBLE_EQ(StockDePosicion("A-01-02"), a2);
  EXPECT_DOUBLE_EQ(StockDePosicion("B-02-01"), b1 + 1);
  EXPECT_DOUBLE_EQ(StockDePosicion("A-01-01"), a1);
  EXPECT_DOUBLE_EQ(StockDePosicion(nullptr), sin) << "nothing without a position";
}

// A credit note naming its invoice takes two bags back: where the invoice's
// stock rows took the cement from positions (3 from B-02-01, then 2 from
// A-01-01, 1 from the deposit without a position) and an earlier note put
// 2 back on B-02-01, those positions are proposed in the invoice's order
// (1 on B-02-01, 1 on A-01-01); where they name no position, nothing is,
// and the operator places the bags. Stock per position moves by what was
// accepted.
TEST_F(DevolucionMostrador, LaNotaDeCreditoProponeLasPosicionesDeSuFactura) {
  struct Movimiento {
    const char* posicion;  // null: the deposit without a position
    double cantidad;
  };
  const struct {
    const char* caso;
    const char* numero;
    std::vector<Movimiento> factura, anterior;
    std::vector<std::string> propuesta;  // A-01-01, A-01-02, B-02-01
    std::vector<std::pair<int, std::string>> colocadas;
    const char* posiciones;
    std::vector<double> puestas;  // the stock each position gains
  } casos[] = {
      {"la factura sacó de posiciones",
       "90",
       {{"B-02-01", -3}, {"A-01-01", -2}, {nullptr, -1}},
       {{"B-02-01", 2}},
       {"1", "0", "1"},
       {},
       "|A-01-01*1|B-02-01*1|",
       {1, 0, 1}},
      {"la factura no nombra posiciones",
       "91",
       {{nullptr, -6}},
       {},
       {"0", "0", "0"},
       {{2, "2"}},
       "|A-01-02*2|",
       {0, 2, 0}},
  };
  const std::string cemento = std::string(21, ' ') + "9003";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::string factura = std::string("0001000000") + c.numero + "B";
    const std::string anterior = std::string("0001000001") + c.numero + "B";
    const auto comprobante = [&](const std::string& tc, const std::string& clave,
                                 const std::vector<Movimiento>& filas) {
      double cantidad = 0;
      for (const Movimiento& m : filas) cantidad += m.cantidad;
      Ejecutar(
          "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, IMPORTE, "
          "ANULADA, TCORIGEN, COMPROBANTEORIGEN) VALUES (" +
          DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) +
          ", 0, 'C0000', 'CONSUMIDOR FINAL', " + std::to_string(-cantidad * 1210) + ", 0, " +
          (tc == "NC" ? "'FC', " + DB_Dll::SQLValue(factura) : std::string("NULL, NULL")) + ")");
      Ejecutar(
          "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, "
          "Descripcion, IdUnidad, Cantidad, PorcDto, Importe, Importe_S_IVA, Exento, AlicIVA) "
          "VALUES (" +
          DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) + ", 0, '9003', 'CEMENTO', 'UN', " +
          std::to_string(std::abs(cantidad)) + ", 0, 1210, 1000, '0', 21)");
      int secuencia = 0;
      for (const Movimiento& m : filas)
        Ejecutar(
            "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, IdDeposito, "
            "IdPosicion, IDARTICULO, IdUnidad, CANTIDAD, CantidadUD, IdUnidadBase, ANULADO) "
            "VALUES (" +
            DB_Dll::SQLValue(tc) + ", " + DB_Dll::SQLValue(clave) + ", 0, " +
            std::to_string(++secuencia) + ", '   1', " +
            (m.posicion ? DB_Dll::SQLValue(m.posicion) : std::string("NULL")) + ", " +
            DB_Dll::SQLValue(cemento) + ", 'UN', " + std::to_string(m.cantidad) + ", " +
            std::to_string(m.cantidad) + ", 'UN', 0)");
    };
    comprobante("FC", factura, c.factura);
    if (!c.anterior.empty()) comprobante("NC", anterior, c.anterior);

    FrmMvTrakos& f = Pantalla();
    ASSERT_TRUE(EligeTipo(f, "NC"));
    f.Campo("Fecha").SetText("15/03/2026");
    f.Campo("IdMotivoVta").SetText("1");
    NombraFactura(f, factura, Camino::Tecleada);
    const char* posiciones[] = {"A-01-01", "A-01-02", "B-02-01"};
    double antes[3];
    for (int i = 0; i < 3; ++i) antes[i] = StockDePosicion(posiciones[i]);
    const double sin = StockDePosicion(nullptr);
    std::vector<std::string> propuesta;
    host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& p) {
      auto& d = dynamic_cast<FrmLoteyPosicion&>(p);
      EXPECT_TRUE(d.EsEntrada);
      for (int i = 1; i < d.Grid1().Rows(); ++i) propuesta.push_back(d.Grid1().TextMatrix(i, 4));
      for (const auto& [fila, cantidad] : c.colocadas) Coloca(d, fila, cantidad);
      d.PulsaTecla(tecla::F2);
    });
    Teclea(f, kCemento, "2");
    EXPECT_EQ(propuesta, c.propuesta);
    Grilla& g = f.Grid("MSFlexGrid2");
    ASSERT_EQ(g.Rows(), 3) << "committed";
    EXPECT_EQ(g.TextMatrix(1, A::Posiciones), c.posiciones);
    Graba(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
    for (int i = 0; i < 3; ++i)
      EXPECT_DOUBLE_EQ(StockDePosicion(posiciones[i]), antes[i] + c.puestas[i]) << posiciones[i];
    EXPECT_DOUBLE_EQ(StockDePosicion(nullptr), sin) << "nothing without a position";
  }
}

// Three bottles of the wine, kept by lot, sold from the lot the outgoing
// prompt proposes (L-100) and one bottle given back into L-200 on the same
// ticket, typed in either order: neither line is netted against the other,
// so each moves its own lot (L-100 -3, L-200 +1) and the ticket charges two
// bottles, 2 x 4.000 + 21 % = 9.680,00.
TEST_F(DevolucionMostrador, ElVinoVendidoYDevueltoEnUnTicketMueveElLoteDeCadaLinea) {
  const struct {
    const char* caso;
    bool devolucionPrimero;
  } casos[] = {{"la venta primero", false}, {"la devolución primero", true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    FrmMvTrakos& f = Pantalla();
    operador.Limpia();
    const double l100 = StockDelLote("L-100"), l200 = StockDelLote("L-200");
    std::vector<std::string> abiertos;
    const auto lotes = [&](Formulario& p) {
      auto& d = dynamic_cast<FrmCargaLotesySeries&>(p);
      abiertos.push_back(d.EsConsultaDeSerieLote ? "salida" : "entrada");
      if (!d.EsConsultaDeSerieLote) {
        Grilla& g = d.Grid1();
        g.SetRow(1);
        g.SetCol(1);
        d.SetFocus(g);
        d.Escribe("L-200");
        d.PulsaTecla(tecla::Enter);
      }
      d.PulsaTecla(tecla::F2);  // the goods going out: the proposal, the first lot
    };
    host.AlMostrarModal("FrmCargaLotesySeries", lotes);
    host.AlMostrarModal("FrmCargaLotesySeries", lotes);
    if (c.devolucionPrimero) {
      Teclea(f, kVino, "-1");
      Teclea(f, kVino, "3");
    } else {
      Teclea(f, kVino, "3");
      Teclea(f, kVino, "-1");
    }
    EXPECT_EQ(abiertos, (c.devolucionPrimero ? std::vector<std::string>{"entrada", "salida"}
                                             : std::vector<std::string>{"salida", "entrada"}));
    Grilla& g = f.Grid("MSFlexGrid2");
    const int venta = c.devolucionPrimero ? 2 : 1, devolucion = c.devolucionPrimero ? 1 : 2;
    EXPECT_DOUBLE_EQ(Importe(f, venta, A::Cantidad), 3) << "not netted";
    EXPECT_DOUBLE_EQ(Importe(f, devolucion, A::Cantidad), -1);
    EXPECT_EQ(g.TextMatrix(devolucion, A::NroLote), "|L-200|");
    Graba(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
    EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + De(f)), 2 * 4000 * 1.21, 0.005);
    const std::string lineas = "SELECT COUNT(*) FROM V_MV_CPTEINSUMOS" + De(f) +
                               " AND TRIM(IDARTICULO) = '9001' AND CANTIDAD = ";
    EXPECT_EQ(Cuenta(lineas + "3 AND Nro_Lote LIKE '%L-100%'"), 1);
    EXPECT_EQ(Cuenta(lineas + "-1 AND Nro_Lote LIKE '%L-200%'"), 1);
    EXPECT_DOUBLE_EQ(Movido(f, "9001", "L-100"), -3);
    EXPECT_DOUBLE_EQ(Movido(f, "9001", "L-200"), 1);
    EXPECT_DOUBLE_EQ(Movido(f, "9001"), -2) << "nothing moved under another lot";
    EXPECT_DOUBLE_EQ(StockDelLote("L-100"), l100 - 3);
    EXPECT_DOUBLE_EQ(StockDelLote("L-200"), l200 + 1);
    EXPECT_DOUBLE_EQ(StockDelLote(""), 0) << "no stock under an empty lot";
    SinFallasContables();
  }
}

// A line of the wine whose lot prompt the operator closed: three bottles
// sold, or one given back on a ticket of three yerbas. The line stays on the
// ticket without a lot, and F2 refuses it naming the line, since its lots
// add up to 0, not to its bottles; nothing is stored and no bottle moves
// under an empty lot. Its lot named, it is stored and moves that lot.
TEST_F(DevolucionMostrador, UnaLineaPorLoteSinSusLotesNoSeGraba) {
  const struct {
    const char* caso;
    bool conYerba;         // three yerbas typed first
    const char* cantidad;  // of the wine
    int fila;              // the wine's line
    const char* rechazo;
    const char* lote;  // then named: lot and quantity lists
    const char* cantidades;
    const char* movido;  // the lot it moves
    double enElLote;
  } casos[] = {
      {"venta de tres botellas", false, "3", 1,
       "Los lotes, series o talles de la línea 1 suman 0 y la línea tiene 3", "|L-100|", "|3|",
       "L-100", -3},
      {"una botella devuelta", true, "-1", 2,
       "Los lotes, series o talles de la línea 2 suman 0 y la línea tiene 1", "|L-200|", "",
       "L-200", 1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    FrmMvTrakos& f = Pantalla();
    operador.Limpia();
    if (c.conYerba) Teclea(f, kYerba, "3");
    host.AlMostrarModal("FrmCargaLotesySeries", [](Formulario& p) { p.Hide(); });
    Teclea(f, kVino, c.cantidad);
    Grilla& g = f.Grid("MSFlexGrid2");
    ASSERT_EQ(g.TextMatrix(c.fila, A::IdArticulo), CodigoGuardado("9001"));
    EXPECT_EQ(gUtil().QuitaCaracteres(g.TextMatrix(c.fila, A::NroLote), " "), "");
    const std::string facturas = "SELECT COUNT(*) FROM V_MV_CPTE WHERE TC = 'FC'";
    const long long antes = Cuenta(facturas);
    const long long stock = Cuenta("SELECT COUNT(*) FROM V_MV_STOCK");
    const double lote = StockDelLote(c.movido);
    operador.Limpia();
    Graba(f);
    EXPECT_FALSE(f.UltimaGrabacion.Guardado);
    EXPECT_TRUE(Mostro(c.rechazo)) << Mostrado();
    EXPECT_EQ(Cuenta(facturas), antes);
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_STOCK"), stock);
    EXPECT_DOUBLE_EQ(StockDelLote(""), 0);
    SinFallasContables();

    g.SetTextMatrix(c.fila, A::NroLote, c.lote);
    g.SetTextMatrix(c.fila, A::NroSerie, c.cantidades);
    operador.Limpia();
    Graba(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
    EXPECT_DOUBLE_EQ(Movido(f, "9001", c.movido), c.enElLote);
    EXPECT_DOUBLE_EQ(StockDelLote(c.movido), lote + c.enElLote);
    EXPECT_DOUBLE_EQ(StockDelLote(""), 0);
    SinFallasContables();
  }
}

}  // namespace
}  // namespace prueba
