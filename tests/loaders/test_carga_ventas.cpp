// The loader wired into the sales screen: an invoice stored by the screen
// and reloaded re-totals to its stored total; the reload of a registered
// voucher with its header; the invoice of a stored delivery note after the
// save (timber trade) through the real loader.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/texto_sql.h"
#include "loaders/carga_ventas.h"
#include "payment/frmmvtrakostotales.h"
#include "session/globales.h"
#include "stock/cls_cmn_cptes.h"
#include "tests/loaders/carga_prueba.h"
#include "voucher/ast.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;

// Fixture for tests that save a voucher on the sales screen and then reload it. A test builds a
// FrmMvTrakos, fills its article grid, arms the answers to the dialogs and sends GRABAR; what was
// stored is then read back with SQL or loaded into a second screen. The default totals screen and
// gMaderera are shared by the whole program, so they are put back after each test.
class CargaEnPantalla : public CargaPrueba {
 protected:
  void SetUp() override {
    CargaPrueba::SetUp();
    // The default belongs to the class and not to one clsTotales, so it stays set until TearDown
    // replaces it with an empty one.
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    // The timber test sets this to true. Resetting it here, and not at the end of that test, also
    // covers a failed ASSERT, which leaves the test body early while TearDown still runs.
    gMaderera = false;
    CargaPrueba::TearDown();
  }
  // An article line as the line entry leaves it.
  static void Linea(Grilla& g, const std::string& codigo, int cantidad, const std::string& precio,
                    const std::string& neto) {
    // Takes the first row below the header whose article is empty, and appends a blank one when
    // there is none. In a grid of two rows, a first call fills row 1 and a second adds row 2.
    int fila = -1;
    for (int r = 1; r < g.Rows() && fila < 0; ++r)
      if (g.TextMatrix(r, A::IdArticulo).empty()) fila = r;
    if (fila < 0) {
      g.AddItem("");
      fila = g.Rows() - 1;
    }
    // The callers pass the price with VAT and the net without it, in step with the fixed 21
    // percent: 100 x 1.21 = 121, 200 x 1.21 = 242 and 50 x 1.21 = 60.5, typed "60,5" with a
    // decimal comma. A new caller has to keep the two amounts matched in the same way.
    const std::pair<int, std::string> celdas[] = {{A::IdArticulo, codigo},
                                                  {A::Descripcion, "ARTICULO " + codigo},
                                                  {A::IdUnidad, "UN"},
                                                  {A::UnidadBaseArticulo, "UN"},
                                                  {A::IdDeposito, "1"},
                                                  {A::Cantidad, std::to_string(cantidad)},
                                                  {A::CantidadStock, std::to_string(cantidad)},
                                                  {A::CantidadUD, "1"},
                                                  {A::Costo, "50"},
                                                  {A::Importe, precio},
                                                  {A::Importe_S_IVA, neto},
                                                  {A::AlicIVA, "21"},
                                                  {A::Exento, "0"}};
    for (const auto& [c, v] : celdas) g.SetTextMatrix(fila, c, v);
  }
  // To be called before GRABAR: the save shows the totals form modally, and this handler is what
  // presses its accept button. The cast is to a reference, so another kind of form under that name
  // throws std::bad_cast.
  void AceptaTotales() {
    host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
  }
  static void Prepara(FrmMvTrakos& f) {
    f.Campo("Fecha").SetText("15/03/2026");
    f.Campo("IdMotivoVta").SetText("1");
  }
  // Lists the prompts shown so far, one per line. The tests stream it into their assertions, so
  // when a save is refused the failure message tells what the operator was shown.
  std::string Describe() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
};

// The expected total is not written in the test. The amount the save stored is the reference, and
// a second clsTotales, run over the grids of the reloaded screen, has to arrive at it.
TEST_F(CargaEnPantalla, UnaFacturaGuardadaSeRecargaYVuelveATotalizarSuTotal) {
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f);
  Grilla& g = f.Grid("MSFlexGrid2");
  Linea(g, "1001", 1, "121", "100");
  Linea(g, "1002", 2, "242", "200");
  Linea(g, "1003", 3, "60,5", "50");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string clave = f.UltimaGrabacion.Clave();
  const double guardado =
      Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + L(clave))
          .ComoDoble();

  // Reloaded on a fresh screen with its header.
  FrmMvTrakos v;
  v.Show(false);
  CargaComprobante carga(ctx, srv);
  // The key goes with the type and the complement, 0 here. The result is optional, so it is
  // checked before cpte is dereferenced below.
  const auto cpte = LectorComprobantes(FilasDeConexion(cnn)).Busca("FC", clave, 0);
  ASSERT_TRUE(cpte.has_value());
  ASSERT_TRUE(AsignarDatos(v, cpte, carga)) << Describe();
  EXPECT_EQ(v.SaldoCuentaTexto, "No Obtenido");
  // The key is cut by position: four characters of branch, eight of number and one of letter.
  // 000200000123A gives 0002, 00000123 and A.
  EXPECT_EQ(v.Campo("SUCURSAL").Text(), clave.substr(0, 4));
  EXPECT_EQ(v.Campo("NUMERO").Text(), clave.substr(4, 8));
  EXPECT_EQ(v.Campo("LETRA").Text(), clave.substr(12, 1));
  EXPECT_EQ(v.Campo("CUENTA").Text(), cpte->Cuenta);
  const Grilla& r = v.Grid("MSFlexGrid2");
  // Row 0 is the header, rows 1 to 3 are the three lines, and the reload leaves one row more,
  // which makes 5.
  ASSERT_EQ(r.Rows(), 5);
  // The code as the article look-up resolved it, as a typed line holds it.
  EXPECT_EQ(r.TextMatrix(3, A::IdArticulo), gUtil().CompletaCodigo("1003", 25));
  EXPECT_DOUBLE_EQ(N(r, 3, A::Cantidad), 3);

  // Re-totalled as the save totals it: the stored total to the cent.
  clsTotales t;
  bool manual = false;
  // Condition taken from the stored voucher; the letter is worked out from it and the company's
  // own condition, so the total is not tied to a letter fixed in the test.
  const std::string cond = cpte->CondicionIva;
  t.Totalizar(&v.Grid("MSFlexGrid1"), &v.Grid("MSFlexGrid2"), &v.Grid("MSFlexGrid3"), cond,
              ast::ObtieneLetraComprobante(v.CondicionIvaEmpresa, cond), false, false, false, false,
              "NOENVIADO", "", true, "", "", manual, "", "", false);
  // Half a cent absorbs floating point error, while a difference of one whole cent still fails.
  EXPECT_NEAR(t.mTotal.ToDouble(), guardado, 0.005);
}

// Two screens on one database: the first stores the invoice, the second is set to NC, loads that
// invoice through its connected service and saves. The article lines are expected with the same
// sign in both vouchers, while the stock movements have to cancel out.
TEST_F(CargaEnPantalla, UnaFacturaRecargadaYGuardadaComoNotaDeCreditoDaLasFilasEspejadas) {
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f);
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  Linea(f.Grid("MSFlexGrid2"), "1002", 2, "242", "200");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string factura = f.UltimaGrabacion.Clave();

  FrmMvTrakos n;
  // Connected before Show, so that Servicios.AsignarDatosComprobante has the real loader behind
  // it. The context is handed over as a function, so it can be asked for at the time of a load.
  ConectaCargaComprobantes(
      n, [] { return ContextoDeLaSesion(); }, srv);
  n.Show(false);
  // The type is chosen before the invoice is loaded, so the lines arrive on a screen that is
  // already a credit note.
  ASSERT_TRUE(EligeTipo(n, "NC"));
  Prepara(n);
  ASSERT_TRUE(n.Servicios.AsignarDatosComprobante(n, "FC", factura)) << Describe();
  AceptaTotales();
  n.Comando("GRABAR");
  ASSERT_TRUE(n.UltimaGrabacion.Guardado) << Describe();
  ASSERT_EQ(n.UltimaGrabacion.TC, "NC");
  const std::string nota = n.UltimaGrabacion.Clave();
  // Builds one text per voucher, article*quantity*amount for each line, from a subquery sorted by
  // Secuencia. Comparing two such texts checks the number, order and sign of the lines at once.
  const auto lineas = [&](const char* tc, const std::string& k) {
    return Valor(std::string("SELECT GROUP_CONCAT(TRIM(IdArticulo) || '*' || Cantidad || '*' || "
                             "Importe, ',') FROM (SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = '") +
                 tc + "' AND IDCOMPROBANTE = " + L(k) + " ORDER BY Secuencia)")
        .ComoTexto();
  };
  EXPECT_EQ(lineas("NC", nota), lineas("FC", factura));
  const auto importe = [&](const char* tc, const std::string& k) {
    return Valor(std::string("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = '") + tc +
                 "' AND IDCOMPROBANTE = " + L(k))
        .ComoDoble();
  };
  // The signs are dropped: the test compares the size of the two headers and leaves open how a
  // credit note's amount is signed.
  EXPECT_NEAR(std::abs(importe("NC", nota)), std::abs(importe("FC", factura)), 0.005);
  // The stock the invoice took out comes back, article by article.
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM (SELECT IDARTICULO, SUM(CANTIDAD) AS S FROM V_MV_STOCK "
                   "WHERE (TC = 'FC' AND IDCOMPROBANTE = " +
                   L(factura) + ") OR (TC = 'NC' AND IDCOMPROBANTE = " + L(nota) +
                   ") GROUP BY IDARTICULO) WHERE ABS(S) > 0.00001"),
            0);
  // One row per article is required here because the check above would also pass if neither
  // voucher had moved any stock.
  EXPECT_EQ(
      Cuenta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'NC' AND IDCOMPROBANTE = " + L(nota)), 2);
}

// A stored invoice shown on an invoice screen (from the command line) and
// turned into a credit note with Ctrl+N: the note keeps the invoice's
// account and names it in its "Aplicacion" boxes, and its lines come with
// what is left to credit at what the invoice charged (a line an earlier note
// credited whole is not brought). A whole note equals the invoice's total
// and VAT per rate, and closes it to 0,00.
TEST_F(CargaEnPantalla, UnaFacturaMostradaPasaANotaDeCreditoConCtrlN) {
  // Repeating 1001 shows that equal articles stay separate lines in their order. With the 1002
  // credited before, "1001,1002,1001," comes down to "1001,1001,". The expected texts end in a
  // comma because the loop that collects the articles adds one after each.
  const struct {
    const char* nombre;
    std::vector<std::string> factura;
    bool notaAnterior;   // an earlier note credited the 1002 whole
    const char* lineas;  // the note's articles, as loaded
  } casos[] = {
      {"entera", {"1001", "1002", "1001"}, false, "1001,1002,1001,"},
      {"tras otra nota", {"1001", "1002", "1001"}, true, "1001,1001,"},
      {"dos tasas, exento, impuesto interno",
       {"1001", "A1002", "A1003", "A1004"},
       false,
       "1001,A1002,A1003,A1004,"},
  };
  // The exempt book on the list, as a shop sets it.
  Ejecutar(
      "INSERT INTO VT_MA_PRECIOS_ARTICULOS (IDLISTA, TIPOLISTA, IDARTICULO, COSTO, PRECIO1, "
      "idMoneda, coniva) VALUES ('   1', 'V', 'A1004', 5000, 9000, '1', 1)");
  // The cases share one database, so vouchers pile up from one to the next and the checks select
  // by the key of the voucher just saved. A failed ASSERT in one case ends the whole test.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    FrmMvTrakos f;
    f.Show(false);
    Prepara(f);
    f.Campo("CUENTA").SetText("C0001");
    // Runs the account's validation by hand. Prepara follows a second time so that the save gets
    // this date and motive whatever the validation put there.
    f.CampoValida(f.Campo("CUENTA"));
    Prepara(f);
    for (const std::string& codigo : c.factura) {
      // Quantity first, then code: the Enter sent to the code box is what enters the line.
      f.Ctrl("TxtAux2").SetText("1");
      f.Ctrl("TxtAux1").SetText(codigo);
      int enter = tecla::Enter;
      f.TxtAux1_KeyPress(enter);
    }
    AceptaTotales();
    f.Comando("GRABAR");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    const std::string factura = f.UltimaGrabacion.Clave();
    // Tail of a query, shared by several column lists. It starts with a blank so that "SELECT
    // CUENTA" + fc stays valid SQL.
    const std::string fc = " FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + L(factura);
    const std::string cuenta = Recorta(Valor("SELECT CUENTA" + fc).ComoTexto());
    ASSERT_EQ(cuenta, "C0001");
    double acreditado = 0;  // by the earlier note
    if (c.notaAnterior) {
      // 7 + 5 + 1 characters make a key of 13: invoice 000100000123A gives 000199900123A, that is
      // number 99900123. The invoice's last five digits keep the keys of notes for different
      // invoices apart.
      const std::string anterior = "0001999" + factura.substr(7, 5) + "A";
      // The note goes straight into the tables, without a screen. TCORIGEN and COMPROBANTEORIGEN
      // name the invoice it credits, and its amount is negative.
      Ejecutar(
          "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IMPORTE, ANULADA, "
          "TCORIGEN, COMPROBANTEORIGEN) SELECT 'NC', " +
          L(anterior) + ", 0, " + L(cuenta) +
          ", -Importe, 0, 'FC', IDCOMPROBANTE FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND "
          "IDCOMPROBANTE = " +
          L(factura) + " AND TRIM(IdArticulo) = '1002'");
      // The line is copied with quantity and amount as the invoice has them; the sign is turned in
      // the header alone.
      Ejecutar(
          "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad, "
          "PorcDto, Importe, Importe_S_IVA, Exento, AlicIVA) SELECT 'NC', " +
          L(anterior) +
          ", 0, IdArticulo, Cantidad, PorcDto, Importe, Importe_S_IVA, Exento, AlicIVA FROM "
          "V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = " +
          L(factura) + " AND TRIM(IdArticulo) = '1002'");
      // This case sells one unit of 1002 on a single line, so the product equals the Importe that
      // the note's header holds negated.
      acreditado = std::fabs(Valor("SELECT Importe * Cantidad FROM V_MV_CPTEINSUMOS WHERE TC = "
                                   "'FC' AND IDCOMPROBANTE = " +
                                   L(factura) + " AND TRIM(IdArticulo) = '1002'")
                                 .ComoDoble());
    }

    // Gives, for example, pdv @TC=FC|@Sucursal=0001|@Numero=00000123|@Letra=A|@Cliente=C0001| with
    // a bar after each value, the last included. It has to be in place before the screen is shown.
    gLineaComandos = "pdv @TC=FC|@Sucursal=" + factura.substr(0, 4) +
                     "|@Numero=" + factura.substr(4, 8) + "|@Letra=" + factura.substr(12, 1) +
                     "|@Cliente=" + cuenta + "|";
    FrmMvTrakos n;
    ConectaCargaComprobantes(
        n, [] { return ContextoDeLaSesion(); }, srv);
    n.Show(false);
    // Cleared at once, since the next case opens its own screens and they must not start on this
    // invoice.
    gLineaComandos.clear();
    // Confirms that the screen opened as an invoice, so the NC seen after Ctrl+N is the result of
    // the key.
    ASSERT_EQ(n.FNTC(), "FC");
    n.PulsaTecla('N', tecla::CtrlMask);
    ASSERT_EQ(n.FNTC(), "NC");
    EXPECT_EQ(Recorta(n.Campo("CUENTA").Text()), cuenta);
    EXPECT_EQ(
        n.Campo("AP_SUCURSAL").Text() + n.Campo("AP_NUMERO").Text() + n.Campo("AP_LETRA").Text(),
        factura);
    const Grilla& g = n.Grid("MSFlexGrid2");
    std::string articulos;
    for (int r = 1; r < g.Rows(); ++r)
      if (!Recorta(g.TextMatrix(r, A::IdArticulo)).empty())
        articulos += Recorta(g.TextMatrix(r, A::IdArticulo)) + ",";
    EXPECT_EQ(articulos, c.lineas);
    Prepara(n);
    AceptaTotales();
    n.Comando("GRABAR");
    ASSERT_TRUE(n.UltimaGrabacion.Guardado) << Describe();
    ASSERT_EQ(n.UltimaGrabacion.TC, "NC");
    const std::string nc =
        " FROM V_MV_CPTE WHERE TC = 'NC' AND IDCOMPROBANTE = " + L(n.UltimaGrabacion.Clave());
    EXPECT_EQ(Recorta(Valor("SELECT CUENTA" + nc).ComoTexto()), cuenta);
    EXPECT_EQ(Valor("SELECT TRIM(TCORIGEN) || '|' || COMPROBANTEORIGEN" + nc).ComoTexto(),
              "FC|" + factura);
    const auto columna = [&](const std::string& col, const std::string& de) {
      return std::fabs(Valor("SELECT " + col + de).ComoDoble());
    };
    // With a part already credited the columns cannot match one to one; this note plus the earlier
    // amount has to make up the invoice.
    if (c.notaAnterior) {
      EXPECT_NEAR(columna("IMPORTE", nc) + acreditado, columna("IMPORTE", fc), 0.005);
    } else {
      // Compared column by column, because a note could reach the right total with its VAT or net
      // booked under another column.
      for (const char* col : {"IMPORTE", "ImporteIVA", "ImporteIVA2", "NetoGravado",
                              "NetoNoGravado", "importeImpuestosInternos"})
        EXPECT_NEAR(columna(col, nc), columna(col, fc), 0.005) << col;
    }
  }
}

// A sale of an article kept by storage position through the entry strip:
// the lot and position dialog proposes the positions in order and F2
// accepts; the stock leaves per position, and the voucher reloaded gives
// the line its positions back.
TEST_F(CargaEnPantalla, UnaVentaPorPosicionSacaElStockDeCadaPosicionYSeRecargaConEllas) {
  // Two units left on the first position.
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IdDeposito, IdPosicion, IDARTICULO, "
      "IdUnidad, CANTIDAD) VALUES ('SI', '000100000009X', '   1', 'A-01-01', "
      "'                     9003', 'UN', -18)");
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f);
  ASSERT_EQ(f.FNTC(), "FC");
  int dialogos = 0;
  // Accepts the dialog unchanged, so the quantities checked below are its own proposal.
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& d) {
    ++dialogos;
    d.PulsaTecla(tecla::F2);
  });
  f.Ctrl("TxtAux2").SetText("5");
  f.Ctrl("TxtAux1").SetText("9003");
  int enter = tecla::Enter;
  f.TxtAux1_KeyPress(enter);
  EXPECT_EQ(dialogos, 1);
  Grilla& g = f.Grid("MSFlexGrid2");
  ASSERT_EQ(Recorta(g.TextMatrix(1, A::IdArticulo)), "9003");
  // Of the 5 units the first position gives the 2 it has left and B-02-01 the other 3. The list is
  // position*quantity, with a bar between entries and at both ends.
  EXPECT_EQ(g.TextMatrix(1, A::Posiciones), "|A-01-01*2|B-02-01*3|");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string clave = f.UltimaGrabacion.Clave();
  const std::string de = " FROM V_MV_STOCK WHERE TC = 'FC' AND IDCOMPROBANTE = " + L(clave);
  EXPECT_EQ(Valor("SELECT GROUP_CONCAT(TRIM(IdPosicion) || '*' || CAST(CANTIDAD AS INT), ',')" +
                  de + " AND TRIM(IDARTICULO) = '9003'")
                .ComoTexto(),
            "A-01-01*-2,B-02-01*-3");
  // The 2 units left on the position less the 2 sold.
  EXPECT_DOUBLE_EQ(Valor("SELECT SUM(CANTIDAD) FROM STK_SERIES_Y_LOTES WHERE TRIM(IDARTICULO) = "
                         "'9003' AND IdPosicion = 'A-01-01'")
                       .ComoDoble(),
                   0);

  FrmMvTrakos v;
  v.Show(false);
  CargaComprobante carga(ctx, srv);
  ASSERT_TRUE(
      AsignarDatos(v, LectorComprobantes(FilasDeConexion(cnn)).Busca("FC", clave, 0), carga));
  EXPECT_EQ(v.Grid("MSFlexGrid2").TextMatrix(1, A::Posiciones), "|A-01-01*2|B-02-01*3|");
}

// A sale of a wine kept by lot and a drill kept by series through the
// entry strip, the dialogs accepting what they propose: the stock rows leave
// per lot and per series, and the voucher reloaded gives each line the very
// lists that were chosen.
TEST_F(CargaEnPantalla, UnaVentaPorLoteYPorSerieSeRecargaConLasMismasListas) {
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f);
  int dialogos = 0;
  // Sells one article. The handler is set on each call, before the Enter that opens the dialog.
  const auto vende = [&](const char* cantidad, const char* codigo) {
    host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& d) {
      ++dialogos;
      d.PulsaTecla(tecla::F2);
    });
    f.Ctrl("TxtAux2").SetText(cantidad);
    f.Ctrl("TxtAux1").SetText(codigo);
    int enter = tecla::Enter;
    f.TxtAux1_KeyPress(enter);
  };
  vende("12,5", "9001");
  vende("1", "9002");
  EXPECT_EQ(dialogos, 2);
  Grilla& g = f.Grid("MSFlexGrid2");
  // An entry of the NroLote column is lot, mark, series: the wine has nothing after the mark, the
  // drill nothing before it, and the closing entry has neither.
  const std::string m(kMarcaSerie);
  EXPECT_EQ(g.TextMatrix(1, A::NroLote), "|L-100" + m + "|L-200" + m + "|" + m + "|");
  // The NroSerie column holds quantities here, in the order of the NroLote entries: 12,5 is 10 of
  // L-100, 2,5 of L-200 and 0 of the entry with neither.
  EXPECT_EQ(g.TextMatrix(1, A::NroSerie), "|10|2,5|0|");
  EXPECT_EQ(g.TextMatrix(2, A::NroLote),
            "|" + m + "TP-0001|" + m + "TP-0002|" + m + "TP-0003|" + m + "|");
  EXPECT_EQ(g.TextMatrix(2, A::NroSerie), "|1|0|0|0|");
  // Copied before the save, so the comparison at the end does not depend on what the first
  // screen's grid holds afterwards.
  const std::string lotes[2] = {g.TextMatrix(1, A::NroLote), g.TextMatrix(2, A::NroLote)};
  const std::string cantidades[2] = {g.TextMatrix(1, A::NroSerie), g.TextMatrix(2, A::NroSerie)};
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string clave = f.UltimaGrabacion.Clave();
  const auto sale = [&](const std::string& condicion) {
    return Valor("SELECT SUM(CANTIDAD) FROM V_MV_STOCK WHERE TC = 'FC' AND IDCOMPROBANTE = " +
                 L(clave) + " AND " + condicion)
        .ComoDoble();
  };
  EXPECT_DOUBLE_EQ(sale("TRIM(IDARTICULO) = '9001' AND TRIM(NroLote) = 'L-100'"), -10);
  EXPECT_DOUBLE_EQ(sale("TRIM(IDARTICULO) = '9001' AND TRIM(NroLote) = 'L-200'"), -2.5);
  EXPECT_DOUBLE_EQ(sale("TRIM(IDARTICULO) = '9002' AND TRIM(NroSerie) = 'TP-0001'"), -1);
  EXPECT_DOUBLE_EQ(sale("TRIM(IDARTICULO) = '9002'"), -1);
  // 2.5 sold and 2.5 remaining: the lot held 5 before the sale.
  EXPECT_DOUBLE_EQ(Valor("SELECT COALESCE(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE "
                         "TRIM(IDARTICULO) = '9001' AND TRIM(NroLote) = 'L-200'")
                       .ComoDoble(),
                   2.5);

  FrmMvTrakos v;
  v.Show(false);
  CargaComprobante carga(ctx, srv);
  ASSERT_TRUE(
      AsignarDatos(v, LectorComprobantes(FilasDeConexion(cnn)).Busca("FC", clave, 0), carga));
  Grilla& r = v.Grid("MSFlexGrid2");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.TextMatrix(i + 1, A::NroLote), lotes[i]);
    EXPECT_EQ(r.TextMatrix(i + 1, A::NroSerie), cantidades[i]);
  }
}

// A credit note made from a sale by position brings the goods back to the
// positions they left, not to the deposit without a position.
TEST_F(CargaEnPantalla, UnaNotaDeCreditoDeUnaVentaPorPosicionDevuelveACadaPosicion) {
  // Half a unit left on the first position (a credit note here is of
  // 15,000 at most: one unit).
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IdDeposito, IdPosicion, IDARTICULO, "
      "IdUnidad, CANTIDAD) VALUES ('SI', '000100000009X', '   1', 'A-01-01', "
      "'                     9003', 'UN', -19.5)");
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f);
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& d) { d.PulsaTecla(tecla::F2); });
  f.Ctrl("TxtAux2").SetText("1");
  f.Ctrl("TxtAux1").SetText("9003");
  int enter = tecla::Enter;
  f.TxtAux1_KeyPress(enter);
  Grilla& g = f.Grid("MSFlexGrid2");
  ASSERT_EQ(g.TextMatrix(1, A::Posiciones), "|A-01-01*0,5|B-02-01*0,5|");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  const std::string factura = f.UltimaGrabacion.Clave();
  // A null pointer asks for the stock without a position. It needs IS NULL, because in SQL a
  // comparison with = against NULL is never true.
  const auto saldo = [&](const char* posicion) {
    return Valor(std::string("SELECT COALESCE(SUM(CANTIDAD), 0) FROM STK_SERIES_Y_LOTES WHERE "
                             "TRIM(IDARTICULO) = '9003' AND IdDeposito = '   1' AND ") +
                 (posicion ? "IdPosicion = '" + std::string(posicion) + "'" : "IdPosicion IS NULL"))
        .ComoDoble();
  };
  EXPECT_DOUBLE_EQ(saldo("A-01-01"), 0);
  // 15 before the sale less the 0.5 sold; the note has to bring it back to 15.
  EXPECT_DOUBLE_EQ(saldo("B-02-01"), 14.5);
  // Taken after the sale and before the note, so finding the same figure at the end shows that the
  // note added nothing to the stock without a position.
  const double sinPosicion = saldo(nullptr);

  FrmMvTrakos n;
  ConectaCargaComprobantes(
      n, [] { return ContextoDeLaSesion(); }, srv);
  n.Show(false);
  ASSERT_TRUE(EligeTipo(n, "NC"));
  Prepara(n);
  ASSERT_TRUE(n.Servicios.AsignarDatosComprobante(n, "FC", factura)) << Describe();
  EXPECT_EQ(n.Grid("MSFlexGrid2").TextMatrix(1, A::Posiciones), "|A-01-01*0,5|B-02-01*0,5|");
  AceptaTotales();
  n.Comando("GRABAR");
  ASSERT_TRUE(n.UltimaGrabacion.Guardado) << Describe();
  ASSERT_EQ(n.UltimaGrabacion.TC, "NC");
  // The quantities are positive, as goods coming in, and the SQL text has a decimal point where
  // the grid has a comma.
  EXPECT_EQ(Valor("SELECT GROUP_CONCAT(TRIM(IdPosicion) || '*' || CANTIDAD, ',') FROM "
                  "V_MV_STOCK WHERE TC = 'NC' AND IDCOMPROBANTE = " +
                  L(n.UltimaGrabacion.Clave()))
                .ComoTexto(),
            "A-01-01*0.5,B-02-01*0.5");
  EXPECT_DOUBLE_EQ(saldo("A-01-01"), 0.5);
  EXPECT_DOUBLE_EQ(saldo("B-02-01"), 15);
  EXPECT_DOUBLE_EQ(saldo(nullptr), sinPosicion);
}

// A timber line's width is no storage position.
TEST_F(CargaEnPantalla, ElAnchoDeUnaLineaDeMaderaNoSeGuardaComoPosicion) {
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f);
  Linea(f.Grid("MSFlexGrid2"), "1001", 1, "121", "100");
  f.Grid("MSFlexGrid2").SetTextMatrix(1, A::Ancho, "4");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  // NULLIF over TRIM turns an empty or blank position into NULL, so both count as having none,
  // while a stored "4" would be counted.
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = 'FC' AND IDCOMPROBANTE = " +
                   L(f.UltimaGrabacion.Clave()) + " AND NULLIF(TRIM(IdPosicion), '') IS NOT NULL"),
            0);
}

// The voucher is written directly into the tables with complement 1, and one screen goes through
// three loads: found, absent, and with a failing step. What one part leaves on the screen is the
// start of the next.
TEST_F(CargaEnPantalla, LaRecargaDeUnComprobanteRegistradoLlenaSuEncabezadoYSuComplemento) {
  ArticuloMaestro("K1");
  Cabecera("FC", "000200000123A",
           {{"IDCOMPLEMENTO", "1"},
            {"NOMBRE", "'CLIENTE CON BLANCOS   '"},
            {"FECHA", "'2026-03-15 00:00:00'"},
            {"COMPROBANTEORIGEN", "'000300000456R'"},
            {"TCORIGEN", "'RM'"}});
  Articulo("FC", "000200000123A", "K1", 4, 10, 10, {{"IdComplemento", "1"}});
  Articulo("FC", "000200000123A", "K1", 9, 10, 10);  // complement 0: not this voucher's
  FrmMvTrakos f;
  f.Show(false);
  CargaComprobante carga(ctx, srv);
  const auto cpte = LectorComprobantes(FilasDeConexion(cnn)).Busca("FC", "000200000123A", 1);
  ASSERT_TRUE(cpte.has_value());
  ASSERT_TRUE(AsignarDatos(f, cpte, carga)) << Describe();
  EXPECT_EQ(f.Campo("NOMBRE").Text(), "CLIENTE CON BLANCOS");
  // The origin voucher in its own boxes; the applied voucher's stay empty.
  EXPECT_EQ(f.Campo("PR_SUCURSAL").Text(), "0003");
  EXPECT_EQ(f.Campo("PR_NUMERO").Text(), "00000456");
  EXPECT_EQ(f.Campo("PR_LETRA").Text(), "R");
  for (const char* campo : {"AP_SUCURSAL", "AP_NUMERO", "AP_LETRA"})
    EXPECT_EQ(f.Campo(campo).Text(), "") << campo;
  const Grilla& g = f.Grid("MSFlexGrid2");
  // Header, the line of complement 1 and one row more. The line of quantity 9 would have made it
  // 4.
  ASSERT_EQ(g.Rows(), 3);
  EXPECT_DOUBLE_EQ(N(g, 1, A::Cantidad), 4);

  // No voucher: the grids laid out again, the header as it was.
  f.Campo("NOMBRE").SetText("TIPEADO");
  EXPECT_FALSE(AsignarDatos(f, std::nullopt, carga));
  EXPECT_EQ(f.Campo("NOMBRE").Text(), "TIPEADO");
  EXPECT_EQ(f.Grid("MSFlexGrid2").Rows(), 2);

  // A step that fails is reported under the operation's name; skipped, the
  // operation goes on with the next (the voucher's number and its lines).
  f.Campo("NOMBRE").SetDataField("NOMBRE_AUSENTE");
  f.Campo("NUMERO").SetText("");
  // The answer is scripted before the load that raises the prompt; SinPendientes then confirms
  // that it was used.
  operador.Responde(msg::Ignore, "no existe");
  ASSERT_TRUE(AsignarDatos(f, cpte, carga)) << Describe();
  EXPECT_TRUE(operador.SinPendientes()) << Describe();
  // An ASSERT, because back() on an empty list is undefined behaviour.
  ASSERT_FALSE(operador.Mostrados().empty());
  EXPECT_NE(operador.Mostrados().back().titulo.find("Asignar Datos"), std::string::npos)
      << Describe();
  EXPECT_EQ(f.Campo("NUMERO").Text(), "00000123");
  EXPECT_EQ(f.Grid("MSFlexGrid2").Rows(), 3);
}

// One GRABAR stores two vouchers: the delivery note and, on the answer Yes, its invoice.
// UltimaGrabacion therefore ends on the invoice, and the delivery note has to be looked up by its
// type.
TEST_F(CargaEnPantalla, EnUnaMadereraLaFacturaDelRemitoGuardadoTraeSusLineasPorElCargador) {
  Ajuste("UsaFacturaYRemito", "SI");
  // Set before the screen is built, so the screen is in the timber trade from its start.
  gMaderera = true;
  FrmMvTrakos f;
  ConectaCargaComprobantes(
      f, [] { return ContextoDeLaSesion(); }, srv);
  f.Show(false);
  ASSERT_TRUE(EligeTipo(f, "RM-F"));
  ASSERT_EQ(f.FNTC(), "RM");
  f.CampoValida(f.Campo("CUENTA"));
  f.AlConsultar = [](Control&) {};
  Prepara(f);
  Linea(f.Grid("MSFlexGrid2"), "1001", 2, "121", "100");
  Linea(f.Grid("MSFlexGrid2"), "1002", 1, "242", "200");
  operador.Responde(msg::Yes, "Se genera la Factura del Remito ");
  AceptaTotales();
  f.Comando("GRABAR");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  EXPECT_EQ(f.UltimaGrabacion.TC, "FC") << Describe();
  // There is no key in the condition, so this relies on the note being the one RM header in the
  // test's database.
  const std::string remito =
      Valor("SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'RM'").ComoTexto();
  const std::string k = L(f.UltimaGrabacion.Clave());
  // The invoice carries the delivery note's lines as stored, and points to it.
  EXPECT_EQ(Valor("SELECT TRIM(TCORIGEN) || '|' || COMPROBANTEORIGEN FROM V_MV_CPTE WHERE TC = "
                  "'FC' AND IDCOMPROBANTE = " +
                  k)
                .ComoTexto(),
            "RM|" + remito);
  EXPECT_EQ(Valor("SELECT GROUP_CONCAT(TRIM(IdArticulo) || '*' || CAST(Cantidad AS INT), ',') "
                  "FROM (SELECT * FROM V_MV_CPTEINSUMOS WHERE TC = 'FC' AND IDCOMPROBANTE = " +
                  k + " ORDER BY Secuencia)")
                .ComoTexto(),
            "1001*2,1002*1");
  EXPECT_NEAR(
      Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'FC' AND IDCOMPROBANTE = " + k).ComoDoble(),
      Valor("SELECT IMPORTE FROM V_MV_CPTE WHERE TC = 'RM'").ComoDoble(), 0.005);
  // Fails if the question about generating the invoice was never asked.
  EXPECT_TRUE(operador.SinPendientes());
}

}  // namespace
}  // namespace prueba
