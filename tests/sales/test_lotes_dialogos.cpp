// The series and lots dialog and the lot and position dialog on the demo
// database (a wine kept by lot, a drill by series, cement by position),
// driven by the operator's keys through their prompts: the proposal over
// the lots in stock, quantities with decimals typed in the C and the
// Argentine locale, the refusals of a typed quantity, the text left in the
// open editor when F2 accepts, the entry of series one per unit and the
// line's earlier values, balances per position converted to the line's
// unit, and the shortfall a position dialog may accept.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/forms/grilla.h"
#include "platform/forms/tipos_formulario.h"
#include "platform/prompter.h"
#include "sales/lotes/frmcargalotesyseries.h"
#include "sales/lotes/frmloteyposicion.h"
#include "sales/lotes/pide_lotes.h"
#include "session/contexto.h"
#include "stock/cls_cmn_cptes.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "tests/support/valores_ajuste.h"
#include "voucher/lineas_comprobante.h"

namespace prueba {
namespace {

const std::string m(kMarcaSerie);
const std::string kVino = "9001", kTaladro = "9002", kCemento = "9003";

class DialogosLotes : public PantallaVentas, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    locale_ = std::make_unique<LocaleDelProceso>(GetParam());
    ASSERT_TRUE(locale_->Ok()) << "locale " << GetParam() << " not installed (locales-all)";
    ctx = ContextoDeLaSesion();
    servicios.prompt = &operador;
    host.FallaSiSinRespuesta(true);
  }
  void TearDown() override {
    locale_.reset();
    PantallaVentas::TearDown();
  }
  // The operator types `texto` on cell (fila, col) of the dialog's grid and
  // presses Enter.
  static void Teclea(DialogoLotes& d, int fila, int col, const std::string& texto) {
    Grilla& g = d.Grid1();
    g.SetRow(fila);
    g.SetCol(col);
    d.SetFocus(g);
    d.Escribe(texto);
  }
  static std::string Celda(DialogoLotes& d, int fila, int col) {
    return d.Grid1().TextMatrix(fila, col);
  }
  // The outgoing prompt on an empty grid; `accion` plays the operator.
  void Salidas(const std::string& articulo, double& cantidad, std::string& lotes,
               std::string& cantidades, bool lote, bool serie,
               std::function<void(FrmCargaLotesySeries&)> accion, const std::string& lotesAnt = "",
               const std::string& cantidadesAnt = "") {
    LineasComprobante grilla = LineasComprobante::Articulos();
    host.AlMostrarModal("FrmCargaLotesySeries",
                        [&](Formulario& f) { accion(dynamic_cast<FrmCargaLotesySeries&>(f)); });
    std::string deposito;
    PideLotes(ctx, servicios)
        .PideSerieLote_Salidas(grilla, articulo, "", cantidad, lotesAnt, cantidadesAnt, lotes,
                               cantidades, lote, serie, false, deposito, true);
    EXPECT_EQ(deposito, "   1");
  }

  Contexto ctx;
  Servicios servicios;
  std::unique_ptr<LocaleDelProceso> locale_;
};

TEST_P(DialogosLotes, SalidaProponeLosLotesYTomaDecimalesTecleados) {
  double cantidad = 12.5;
  std::string lotes, cantidades;
  Salidas(kVino, cantidad, lotes, cantidades, true, false, [&](FrmCargaLotesySeries& d) {
    EXPECT_EQ(d.Caption(), "Números de Lote (Deposito:    1)");
    EXPECT_EQ(d.Ctrl("lblArticulo").Caption(), kVino + " - ");
    // L-100 and L-200 with their stock, the blank row; the proposal in order.
    ASSERT_EQ(d.Grid1().Rows(), 4);
    EXPECT_EQ(Celda(d, 1, 0), "L-100");
    EXPECT_EQ(Celda(d, 1, 2), "10");
    EXPECT_EQ(Celda(d, 2, 0), "L-200");
    EXPECT_EQ(Celda(d, 2, 2), "5");
    EXPECT_EQ(Celda(d, 1, 3), "10");
    EXPECT_EQ(Celda(d, 2, 3), "2,5");
    EXPECT_EQ(Celda(d, 3, 3), "0");
    // Three and a half typed on L-200 is refused: lots are taken by whole
    // units; three is taken and the sum goes over the line.
    Teclea(d, 2, 3, "3,5");
    operador.Responde(msg::OK, "No Puede Informase Cantidades que no Sean Enteras");
    d.PulsaTecla(tecla::Enter);
    EXPECT_TRUE(d.Editor().Abierto());
    d.PulsaTecla(tecla::Escape);
    EXPECT_EQ(Celda(d, 2, 3), "2,5");
    Teclea(d, 2, 3, "3");
    d.PulsaTecla(tecla::Enter);
    EXPECT_FALSE(d.Editor().Abierto());
    EXPECT_EQ(Celda(d, 2, 3), "3");
    EXPECT_EQ(d.Grid1().Row(), 3);
    operador.Responde(msg::Yes, "supera a la solicitada");
    d.PulsaTecla(tecla::F2);
  });
  EXPECT_DOUBLE_EQ(cantidad, 13);
  EXPECT_EQ(lotes, "|L-100" + m + "|L-200" + m + "|" + m + "|");
  EXPECT_EQ(cantidades, "|10|3|0|");
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_P(DialogosLotes, CantidadRechazadaConMensajeYEditorAbierto) {
  struct Caso {
    std::string articulo;
    int fila;
    std::string texto;
    std::string aviso;
  };
  const Caso casos[] = {
      {kVino, 2, "6", "La Cantidad supera a la cantidad disponible en Stock"},
      {kVino, 1, "-1", "La Cantidad no puede ser Menor a Cero"},
      {kVino, 1, ",", "La Cantidad informada no es un número válido"},
      {kTaladro, 1, "0,5", "No Puede Informase Cantidades que no Sean Enteras"},
      // A lot is taken by whole units too, also on the row without a lot.
      {kVino, 1, "1,5", "No Puede Informase Cantidades que no Sean Enteras"},
      {kVino, 3, "32767,5", "No Puede Informase Cantidades que no Sean Enteras"},
      {kTaladro, 2, "2", "La Cantidad supera a la cantidad disponible en Stock"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.articulo + " " + c.texto);
    double cantidad = 1;
    std::string lotes, cantidades;
    Salidas(c.articulo, cantidad, lotes, cantidades, c.articulo == kVino, c.articulo == kTaladro,
            [&](FrmCargaLotesySeries& d) {
              const std::string antes = Celda(d, c.fila, 3);
              Teclea(d, c.fila, 3, c.texto);
              operador.Responde(msg::OK, c.aviso);
              d.PulsaTecla(tecla::Enter);
              EXPECT_TRUE(d.Editor().Abierto());
              EXPECT_EQ(d.Editor().Editor().Text(), c.texto);
              EXPECT_EQ(Celda(d, c.fila, 3), antes);
              // Escape drops the text; the cell keeps its value.
              d.PulsaTecla(tecla::Escape);
              EXPECT_FALSE(d.Editor().Abierto());
              EXPECT_EQ(Celda(d, c.fila, 3), antes);
              d.PulsaTecla(tecla::Escape);  // cancels
            });
    EXPECT_TRUE(operador.SinPendientes());
    // Cancelled: the line keeps what it had.
    EXPECT_EQ(lotes, "");
    EXPECT_EQ(cantidad, 1);
  }
}

TEST_P(DialogosLotes, TextoEnElEditorAlAceptarSeControlaYSeToma) {
  // A valid text left in the editor is taken by F2.
  double cantidad = 3;
  std::string lotes, cantidades;
  Salidas(kVino, cantidad, lotes, cantidades, true, false, [&](FrmCargaLotesySeries& d) {
    Teclea(d, 1, 3, "1");
    Teclea(d, 2, 3, "2");
    d.PulsaTecla(tecla::F2);
  });
  EXPECT_EQ(cantidades, "|1|2|0|");
  // One above the stock is refused, and the dialog stays open.
  cantidad = 3;
  lotes.clear();
  Salidas(kVino, cantidad, lotes, cantidades, true, false, [&](FrmCargaLotesySeries& d) {
    Teclea(d, 2, 3, "9");
    operador.Responde(msg::OK, "supera a la cantidad disponible");
    d.PulsaTecla(tecla::F2);
    EXPECT_TRUE(d.Visible());
    EXPECT_TRUE(d.Editor().Abierto());
    d.PulsaTecla(tecla::Escape);
    d.PulsaTecla(tecla::F2);
  });
  EXPECT_EQ(cantidades, "|3|0|0|");
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_P(DialogosLotes, SalidaDeSeriesYLoQueTomanOtrasLineas) {
  // Another line of the voucher already takes TP-0001: it has nothing free.
  LineasComprobante grilla = LineasComprobante::Articulos();
  grilla.AgregaLinea({{ColArticulos::IdArticulo, kTaladro},
                      {ColArticulos::NroLote, "|" + m + "TP-0001|"},
                      {ColArticulos::NroSerie, "|1|"}});
  host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmCargaLotesySeries&>(f);
    EXPECT_EQ(Celda(d, 1, 1), "TP-0001");
    EXPECT_EQ(Celda(d, 1, 2), "0");
    EXPECT_EQ(Celda(d, 1, 3), "0");
    EXPECT_EQ(Celda(d, 2, 3), "1");
    EXPECT_EQ(Celda(d, 3, 3), "1");
    d.PulsaTecla(tecla::F2);
  });
  double cantidad = 2;
  std::string lotes, cantidades, deposito = "1";
  PideLotes(ctx, servicios)
      .PideSerieLote_Salidas(grilla, kTaladro, "TALADRO", cantidad, "", "", lotes, cantidades,
                             false, true, false, deposito, true);
  EXPECT_EQ(lotes, "|" + m + "TP-0001|" + m + "TP-0002|" + m + "TP-0003|" + m + "|");
  EXPECT_EQ(cantidades, "|0|1|1|0|");
  std::string otrosLotes, otrasCantidades;
  PideLotes::CuentaLotesEnGrilla(grilla, kTaladro, otrosLotes, otrasCantidades);
  EXPECT_EQ(otrosLotes, "|" + m + "TP-0001|");
}

// The setting is read as stored: with a blank around SI a series without
// its quantity is taken as it is.
TEST_P(DialogosLotes, ElFormatoConAsteriscoSeLeeComoEstaGuardado) {
  for (const ValorGuardado& c : kValoresSi) {
    SCOPED_TRACE(std::string("'") + c.valor + "'");
    Ajuste("ART_FormatoSerieAsterisco", c.valor);
    std::string series, lotes;
    host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& f) {
      auto& d = dynamic_cast<FrmCargaLotesySeries&>(f);
      Teclea(d, 1, 1, "A1");
      d.PulsaTecla(tecla::Enter);
      if (c.si) operador.Responde(msg::OK, "debe informar NRODESERIE * CANTIDAD");
      d.PulsaTecla(tecla::F2);
      if (c.si) d.PulsaTecla(tecla::Escape);
    });
    PideLotes(ctx, servicios).PideSerieLote(kTaladro, 1, "", "", series, lotes, true);
    if (!c.si) EXPECT_EQ(series, "|A1|");
    EXPECT_TRUE(operador.SinPendientes());
  }
}

TEST_P(DialogosLotes, EntradaDeSeriesUnaPorUnidadYValoresAnteriores) {
  std::string series, lotes;
  host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmCargaLotesySeries&>(f);
    EXPECT_EQ(d.Grid1().Rows(), 4);  // 3 units
    EXPECT_EQ(d.Grid1().TextMatrix(0, 1), "Número de Serie");
    Teclea(d, 1, 1, "A1");
    d.PulsaTecla(tecla::Enter);
    EXPECT_EQ(Celda(d, 3, 1), "A1");
    EXPECT_EQ(d.Grid1().Row(), 2);
    d.Escribe("B2");
    d.PulsaTecla(tecla::Enter);
    // "|" would break the list: refused.
    Teclea(d, 3, 1, "C|3");
    operador.Responde(msg::OK, "no puede contener");
    d.PulsaTecla(tecla::Enter);
    d.PulsaTecla(tecla::Escape);
    d.PulsaTecla(tecla::F2);
  });
  PideLotes(ctx, servicios).PideSerieLote(kTaladro, 3, "", "", series, lotes, true);
  EXPECT_EQ(series, "|A1|B2|A1|");
  EXPECT_EQ(lotes, "");

  // Opened again on a line of lots: its earlier lots are there.
  host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmCargaLotesySeries&>(f);
    EXPECT_EQ(Celda(d, 1, 1), "L7");
    EXPECT_EQ(Celda(d, 2, 1), "L8");
    d.PulsaTecla(tecla::F2);
  });
  PideLotes(ctx, servicios).PideSerieLote(kVino, 2, "", "|L7|L8|", series, lotes, false, true);
  EXPECT_EQ(lotes, "|L7|L8|");
  EXPECT_EQ(series, "");
  EXPECT_TRUE(operador.SinPendientes());
}

// Entry mode: one row per unit of the quantity plus one, rounded with halves
// to the even number, and the line's earlier series placed one per row up
// to the last closed piece (a piece without its closing bar is left out).
TEST_P(DialogosLotes, EntradaFilasPorCantidadYPiezasAnteriores) {
  struct Caso {
    double cantidad;
    std::string anteriores;
    std::vector<std::string> filas;  // column 1 of each data row
  };
  const Caso casos[] = {
      {3, "", {"", "", ""}},
      {2.5, "", {"", "", ""}},  // 3,5 rounds to 4: three data rows
      {1.5, "", {""}},          // 2,5 rounds to 2: one
      {0.5, "", {""}},          // 1,5 rounds to 2: one
      {3, "|A1|B2|", {"A1", "B2", ""}},
      {3, "|A1|B2", {"A1", "", ""}},
      {3, "A1|B2|", {"A1", "B2", ""}},
      {2, "|A1|B2|C3|", {"A1", "B2"}},
      // A row the operator left blank came back as "-": it shows as such.
      {3, "|A1|-|-|", {"A1", "-", "-"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.cantidad) + " " + c.anteriores);
    std::vector<std::string> vistas;
    host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& f) {
      auto& d = dynamic_cast<FrmCargaLotesySeries&>(f);
      for (int r = 1; r < d.Grid1().Rows(); ++r) vistas.push_back(Celda(d, r, 1));
      d.PulsaTecla(tecla::Escape);
    });
    std::string series, lotes;
    PideLotes(ctx, servicios)
        .PideSerieLote(kTaladro, c.cantidad, c.anteriores, "", series, lotes, true);
    EXPECT_EQ(vistas, c.filas);
  }
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_P(DialogosLotes, EntradaDeDiezMilUnidadesSigueUsable) {
  std::string series, lotes;
  host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmCargaLotesySeries&>(f);
    EXPECT_EQ(d.Grid1().Rows(), 10001);
    Teclea(d, 1, 1, "LOTE-X");
    d.PulsaTecla(tecla::Enter);
    d.PulsaTecla(tecla::F2);
  });
  const auto inicio = std::chrono::steady_clock::now();
  PideLotes(ctx, servicios).PideSerieLote(kVino, 10000, "", "", series, lotes, false, true);
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
  EXPECT_EQ(ClsCmnCptes::Cantidad_Series_Lotes(lotes), 10000);
  EXPECT_EQ(ClsCmnCptes::ExtraeSerieLote(lotes, 10000), "LOTE-X");
}

TEST_P(DialogosLotes, PosicionesConvertidasPropuestaYDecimales) {
  // Boxes of 10 units; the cement of A-01-02 is held in kilograms, which
  // have no equivalence: the operator is told and the row offers nothing.
  Ejecutar(
      "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES "
      "('                     9003', 'CJ', 'UN', 10)");
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IdDeposito, IdPosicion, IDARTICULO, "
      "IdUnidad, CANTIDAD) VALUES ('SI', '000100000003X', '   1', 'A-01-02', "
      "'                     9003', 'KG', 100)");
  std::string posiciones, lotes;
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmLoteyPosicion&>(f);
    EXPECT_EQ(d.Caption(), "Posiciones (Deposito:    1)");
    ASSERT_EQ(d.Grid1().Rows(), 5);
    EXPECT_EQ(Celda(d, 1, 0), "A-01-01");
    EXPECT_EQ(Celda(d, 1, 3), "2");  // 20 units in boxes of 10
    EXPECT_EQ(Celda(d, 2, 0), "A-01-02");
    EXPECT_EQ(Celda(d, 2, 3), "0");
    EXPECT_EQ(Celda(d, 3, 3), "1,5");
    EXPECT_EQ(Celda(d, 4, 0), "DEPOSITO    1");
    EXPECT_EQ(Celda(d, 4, 3), "0,5");
    EXPECT_EQ(d.Grid1().ColWidth(1), 0);  // no lots: LOTE hidden
    // The proposal: 2 boxes from A-01-01, the rest from B-02-01.
    EXPECT_EQ(Celda(d, 1, 4), "2");
    EXPECT_EQ(Celda(d, 3, 4), "1");
    // One and a half boxes typed on B-02-01 and half a box on the deposit.
    Teclea(d, 3, 4, "1,5");
    d.PulsaTecla(tecla::Enter);
    Teclea(d, 4, 4, "0,6");
    operador.Responde(msg::OK, "No hay disponible para esa posicion");
    d.PulsaTecla(tecla::Enter);
    d.PulsaTecla(tecla::Escape);
    Teclea(d, 4, 4, "0,5");
    d.PulsaTecla(tecla::Enter);
    operador.Responde(msg::Yes, "supera a la solicitada");
    d.PulsaTecla(tecla::F2);
  });
  operador.Responde(msg::OK, "no tiene equivalencia");
  PideLotes(ctx, servicios)
      .PidePosicionLote(kCemento, "CJ", 3, "   1", "", "", posiciones, lotes, true, false);
  EXPECT_EQ(posiciones, "|A-01-01*2|B-02-01*1,5|*0,5|");
  EXPECT_EQ(lotes, "");
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_P(DialogosLotes, PosicionesFaltantePermitidoYDistribucionAnterior) {
  std::string posiciones, lotes;
  // Without a shortfall allowed the sum below the line is refused; Cancel.
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmLoteyPosicion&>(f);
    EXPECT_EQ(Celda(d, 2, 4), "10");
    Teclea(d, 2, 4, "0");
    operador.Responde(msg::OK, "es Menor a la cantidad solicitada");
    d.PulsaTecla(tecla::F2);
    EXPECT_TRUE(d.Visible());
    d.PulsaTecla(tecla::Escape);
  });
  PideLotes(ctx, servicios)
      .PidePosicionLote(kCemento, "UN", 30, "   1", "", "", posiciones, lotes, true, false);
  EXPECT_EQ(posiciones, "");
  // Allowed: the operator lowers the line's quantity to the sum.
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmLoteyPosicion&>(f);
    // The earlier distribution, not a proposal.
    EXPECT_EQ(Celda(d, 1, 4), "12,5");
    EXPECT_EQ(Celda(d, 2, 4), "0");
    EXPECT_EQ(Celda(d, 3, 4), "1");
    operador.Responde(msg::Yes, "Es Menor a la solicitada");
    d.PulsaTecla(tecla::F2);
  });
  PideLotes(ctx, servicios)
      .PidePosicionLote(kCemento, "UN", 30, "   1", "|A-01-01*12,5|*1|", "", posiciones, lotes,
                        true, false, true);
  EXPECT_EQ(posiciones, "|A-01-01*12,5|*1|");
  EXPECT_TRUE(operador.SinPendientes());
}

// Stock mode when the deposit holds none of the article: the line's earlier
// lots are listed with stock 0, no blank row is added, and neither their
// earlier quantities nor a proposal are placed.
TEST_P(DialogosLotes, SalidaSinStockMuestraLosLotesAnterioresEnCero) {
  host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmCargaLotesySeries&>(f);
    ASSERT_EQ(d.Grid1().Rows(), 3);
    EXPECT_EQ(Celda(d, 1, 0), "L-100");
    EXPECT_EQ(Celda(d, 2, 0), "L-900");
    for (int r = 1; r <= 2; ++r) {
      EXPECT_EQ(Celda(d, r, 2), "0");
      EXPECT_EQ(Celda(d, r, 3), "0");
    }
    d.PulsaTecla(tecla::Escape);
  });
  double cantidad = 3;
  std::string lotes, cantidades, deposito = "9";
  PideLotes(ctx, servicios)
      .PideSerieLote_Salidas(LineasComprobante::Articulos(), kVino, "", cantidad,
                             "|L-100" + m + "|L-900" + m + "|", "|2|1|", lotes, cantidades, true,
                             false, false, deposito, true);
  EXPECT_EQ(lotes, "|L-100" + m + "|L-900" + m + "|");
  EXPECT_EQ(cantidades, "|2|1|");
  EXPECT_TRUE(operador.SinPendientes());
}

// An earlier series of the line shows once, in the series column: in the
// row of its stock when there is one (with its earlier quantity), else in a
// row of its own with stock 0. A lot other lines take beyond its stock is
// shown short and offers nothing to the proposal.
TEST_P(DialogosLotes, SalidaSeriesAnterioresUnaVezYLoteTomadoDeMasSinPropuesta) {
  double cantidad = 2;
  std::string lotes, cantidades;
  Salidas(
      kTaladro, cantidad, lotes, cantidades, false, true,
      [&](FrmCargaLotesySeries& d) {
        ASSERT_EQ(d.Grid1().Rows(), 6);  // three in stock, TP-0009, the blank row
        EXPECT_EQ(Celda(d, 1, 1), "TP-0001");
        EXPECT_EQ(Celda(d, 1, 3), "1");
        EXPECT_EQ(Celda(d, 4, 0), "");
        EXPECT_EQ(Celda(d, 4, 1), "TP-0009");
        EXPECT_EQ(Celda(d, 4, 2), "0");
        EXPECT_EQ(Celda(d, 4, 3), "1");
        d.PulsaTecla(tecla::Escape);
      },
      "|" + m + "TP-0001|" + m + "TP-0009|", "|1|1|");

  LineasComprobante grilla = LineasComprobante::Articulos();
  grilla.AgregaLinea({{ColArticulos::IdArticulo, kVino},
                      {ColArticulos::NroLote, "|L-100" + m + "|"},
                      {ColArticulos::NroSerie, "|12|"}});
  host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmCargaLotesySeries&>(f);
    EXPECT_EQ(Celda(d, 1, 2), "-2");
    EXPECT_EQ(Celda(d, 1, 3), "0");
    EXPECT_EQ(Celda(d, 2, 3), "3");
    d.PulsaTecla(tecla::F2);
  });
  cantidad = 3;
  std::string deposito = "1";
  PideLotes(ctx, servicios)
      .PideSerieLote_Salidas(grilla, kVino, "", cantidad, "", "", lotes, cantidades, true, false,
                             false, deposito, true);
  EXPECT_EQ(cantidades, "|0|3|0|");
  EXPECT_TRUE(operador.SinPendientes());
}

// A quantity too large to be typed one unit per row is refused with a
// message, and the dialog opens without rows.
TEST_P(DialogosLotes, EntradaDeMasFilasQueLasPosiblesSeRechaza) {
  host.AlMostrarModal("FrmCargaLotesySeries", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmCargaLotesySeries&>(f);
    EXPECT_EQ(d.Grid1().Rows(), 1);
    d.PulsaTecla(tecla::Escape);
  });
  operador.Responde(msg::OK, "filas que pueden informarse de a una");
  std::string series, lotes;
  PideLotes(ctx, servicios)
      .PideSerieLote(kTaladro, FrmCargaLotesySeries::kFilasMaximas + 1, "", "", series, lotes,
                     true);
  EXPECT_EQ(series, "");
  EXPECT_TRUE(operador.SinPendientes());
}

// A quantity cell left blank (the toolbar's second button blanks the cells
// below the current one) goes into the quantity list as "-".
TEST_P(DialogosLotes, SalidaCantidadEnBlancoVaComoGuion) {
  double cantidad = 10;
  std::string lotes, cantidades;
  Salidas(kVino, cantidad, lotes, cantidades, true, false, [&](FrmCargaLotesySeries& d) {
    EXPECT_EQ(Celda(d, 1, 3), "10");
    d.Grid1().SetRow(1);
    d.Grid1().SetCol(3);
    d.Toolbar1_ButtonClick(2);
    EXPECT_EQ(Celda(d, 1, 3), "10");
    EXPECT_EQ(Celda(d, 2, 3), "");
    d.PulsaTecla(tecla::F2);
  });
  EXPECT_EQ(lotes, "|L-100" + m + "|L-200" + m + "|" + m + "|");
  EXPECT_EQ(cantidades, "|10|-|-|");
}

// Where the current cell goes after a quantity or a value is confirmed:
// Enter moves down the editable column (not for a series article in stock
// mode, whose cell stays), Up moves up, Down moves down to column 0, where a
// typed character opens no editor.
TEST_P(DialogosLotes, TeclasQueConfirmanMuevenLaCeldaSegunElModo) {
  struct Caso {
    std::string nombre;
    bool salida, serie;
    int fila;
    int teclaPulsada;
    int filaFinal, colFinal;
  };
  const Caso casos[] = {
      {"lotes Enter", true, false, 1, tecla::Enter, 2, 3},
      {"lotes Enter en la ultima", true, false, 3, tecla::Enter, 3, 3},
      {"series Enter", true, true, 2, tecla::Enter, 2, 3},
      {"lotes Arriba", true, false, 2, tecla::Up, 1, 3},
      {"lotes Arriba en la primera", true, false, 1, tecla::Up, 1, 3},
      {"lotes Abajo", true, false, 1, tecla::Down, 2, 0},
      {"lotes Abajo en la ultima", true, false, 3, tecla::Down, 3, 3},
      {"entrada Enter", false, true, 1, tecla::Enter, 2, 1},
      {"entrada Abajo", false, true, 2, tecla::Down, 3, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const int col = c.salida ? 3 : 1;
    auto mueve = [&](FrmCargaLotesySeries& d) {
      Teclea(d, c.fila, col, c.salida ? "0" : "X" + std::to_string(c.fila));
      d.PulsaTecla(c.teclaPulsada);
      EXPECT_FALSE(d.Editor().Abierto());
      EXPECT_EQ(d.Grid1().Row(), c.filaFinal);
      EXPECT_EQ(d.Grid1().Col(), c.colFinal);
      if (c.colFinal == 0) {
        d.SetFocus(d.Grid1());
        d.Escribe("7");
        EXPECT_FALSE(d.Editor().Abierto());
      }
      d.PulsaTecla(tecla::Escape);  // cancels
    };
    if (c.salida) {
      double cantidad = 1;
      std::string lotes, cantidades;
      Salidas(c.serie ? kTaladro : kVino, cantidad, lotes, cantidades, !c.serie, c.serie, mueve);
    } else {
      host.AlMostrarModal("FrmCargaLotesySeries",
                          [&](Formulario& f) { mueve(dynamic_cast<FrmCargaLotesySeries&>(f)); });
      std::string series, lotes;
      PideLotes(ctx, servicios).PideSerieLote(kTaladro, 3, "", "", series, lotes, true);
    }
    EXPECT_TRUE(operador.SinPendientes());
  }
}

// The position dialog: Down moves to column 0 of the next row, where a typed
// character opens nothing; a quantity that is not exactly "0" (here "00")
// is listed even though it is zero.
TEST_P(DialogosLotes, PosicionesAbajoVaALaColumnaCeroYCeroEscritoDeOtroModoSeLista) {
  std::string posiciones, lotes;
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmLoteyPosicion&>(f);
    EXPECT_EQ(Celda(d, 1, 4), "3");
    Teclea(d, 1, 4, "3");
    d.PulsaTecla(tecla::Down);
    EXPECT_EQ(d.Grid1().Row(), 2);
    EXPECT_EQ(d.Grid1().Col(), 0);
    d.SetFocus(d.Grid1());
    d.Escribe("5");
    EXPECT_FALSE(d.Editor().Abierto());
    Teclea(d, 2, 4, "00");
    d.PulsaTecla(tecla::Enter);
    d.PulsaTecla(tecla::F2);
  });
  PideLotes(ctx, servicios)
      .PidePosicionLote(kCemento, "UN", 3, "   1", "", "", posiciones, lotes, true, false);
  ASSERT_EQ(ClsCmnCptes::Cantidad_Series_Lotes(posiciones), 2);
  EXPECT_EQ(ClsCmnCptes::ExtraeSerieLote(posiciones, 1), "A-01-01*3");
  EXPECT_EQ(ClsCmnCptes::ExtraeSerieLote(posiciones, 2), "B-02-01*00");
  EXPECT_TRUE(operador.SinPendientes());
}

// A deposit whose balance without a position went below zero offers
// nothing, and its "0" does not stop the acceptance.
TEST_P(DialogosLotes, PosicionesDepositoEnNegativoNoImpideAceptar) {
  Ejecutar(
      "INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IdDeposito, IDARTICULO, IdUnidad, CANTIDAD) "
      "VALUES ('SI', '000100000004X', '   1', '                     9003', 'UN', -10)");
  std::string posiciones, lotes;
  host.AlMostrarModal("FrmLoteyPosicion", [&](Formulario& f) {
    auto& d = dynamic_cast<FrmLoteyPosicion&>(f);
    const int ultima = d.Grid1().Rows() - 1;
    EXPECT_EQ(Celda(d, ultima, 0), "DEPOSITO    1");
    EXPECT_EQ(Celda(d, ultima, 3), "-5");
    EXPECT_EQ(Celda(d, ultima, 4), "0");
    d.PulsaTecla(tecla::F2);
  });
  PideLotes(ctx, servicios)
      .PidePosicionLote(kCemento, "UN", 3, "   1", "", "", posiciones, lotes, true, false);
  EXPECT_EQ(posiciones, "|A-01-01*3|");
  EXPECT_TRUE(operador.SinPendientes());
}

// The lots and quantities the grid's lines of an article hold, joined: each
// lot keeps its own quantity, also when a line has lots and no quantities.
TEST(CuentaLotesEnGrilla, UneLasListasDeLasLineasDelArticuloPorPares) {
  struct Linea {
    std::string articulo, lotes, cantidades;
  };
  struct Caso {
    std::string nombre;
    std::vector<Linea> lineas;
    int excluida;
    std::string lotes, cantidades;
  };
  const Caso casos[] = {
      {"dos lineas", {{"9002", "|A|", "|1|"}, {"9002", "|B|", "|2|"}}, -1, "|A|B|", "|1|2|"},
      {"sin el articulo", {{"9001", "|A|", "|1|"}}, -1, "", ""},
      {"otro articulo en medio",
       {{"9002", "|A|", "|1|"}, {"9001", "|Z|", "|9|"}, {"9002", "|B|", "|2|"}},
       -1,
       "|A|B|",
       "|1|2|"},
      {"una linea sin cantidades",
       {{"9002", "|A|", ""}, {"9002", "|B|", "|2|"}},
       -1,
       "|A|B|",
       "|0|2|"},
      {"un codigo con un blanco es otro",
       {{"9002", "|A|", "|1|"}, {"9002 ", "|B|", "|2|"}, {" 9002", "|C|", "|3|"}},
       -1,
       "|A|",
       "|1|"},
      {"la linea pedida se deja afuera",
       {{"9002", "|A|", "|1|"}, {"9002", "|B|", "|2|"}},
       2,
       "|A|",
       "|1|"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    LineasComprobante grilla = LineasComprobante::Articulos();
    for (const Linea& l : c.lineas)
      grilla.AgregaLinea({{ColArticulos::IdArticulo, l.articulo},
                          {ColArticulos::NroLote, l.lotes},
                          {ColArticulos::NroSerie, l.cantidades}});
    std::string lotes, cantidades;
    PideLotes::CuentaLotesEnGrilla(grilla, "9002", lotes, cantidades, c.excluida);
    EXPECT_EQ(lotes, c.lotes);
    EXPECT_EQ(cantidades, c.cantidades);
  }
}

INSTANTIATE_TEST_SUITE_P(Locales, DialogosLotes, ::testing::Values("C", "es_AR.UTF-8"));

}  // namespace
}  // namespace prueba
