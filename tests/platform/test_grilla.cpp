// The grid model: fixed rows and columns, the current cell and its events,
// cell text and colours, adding and removing rows, positions and keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/error_info.h"
#include "platform/forms/formulario.h"
#include "platform/forms/grilla.h"
#include "platform/forms/host_sin_pantalla.h"

namespace {

class GrillaTest : public ::testing::Test {
 protected:
  GrillaTest() : f_("FrmGrilla"), g_(f_.AgregaGrilla("MSFlexGrid1", 0, 0, 6000, 3000)) {
    g_.SetCols(5);
    g_.SetRows(4);
  }
  long Error(const std::function<void()>& f) {
    try {
      f();
    } catch (const ErrorEjecucion& e) {
      return e.Info().Number;
    }
    return 0;
  }
  HostSinPantalla host_;
  Formulario f_;
  Grilla& g_;
};

TEST_F(GrillaTest, TextoDeCeldasYDeLaCeldaActual) {
  g_.SetTextMatrix(0, 1, "Código");
  g_.SetRow(2);
  g_.SetCol(3);
  g_.SetText("12,50");
  EXPECT_EQ(g_.TextMatrix(2, 3), "12,50");
  EXPECT_EQ(g_.Text(), "12,50");
  EXPECT_EQ(g_.TextMatrix(0, 1), "Código");
  EXPECT_EQ(Error([&] { g_.TextMatrix(4, 0); }), 381);
  EXPECT_EQ(Error([&] { g_.SetRow(4); }), 30009);
  EXPECT_EQ(Error([&] { g_.SetCol(-1); }), 30010);
}

TEST_F(GrillaTest, CambioDeCeldaLevantaEventosYReiniciaLaSeleccion) {
  std::vector<std::string> ev;
  g_.LeaveCell = [&] {
    ev.push_back("Leave " + std::to_string(g_.Row()) + "," + std::to_string(g_.Col()));
  };
  g_.EnterCell = [&] {
    ev.push_back("Enter " + std::to_string(g_.Row()) + "," + std::to_string(g_.Col()));
  };
  g_.RowColChange = [&] { ev.push_back("RowColChange"); };
  g_.SetRowSel(3);
  g_.SetColSel(4);
  ev.clear();
  g_.SetRow(2);
  g_.SetRow(2);  // same cell: no events
  EXPECT_EQ(ev, (std::vector<std::string>{"Leave 1,1", "Enter 2,1", "RowColChange"}));
  EXPECT_EQ(g_.RowSel(), 2);
  EXPECT_EQ(g_.ColSel(), 1);
}

TEST_F(GrillaTest, ColoresPorCeldaConCeroComoColorDeLaGrilla) {
  g_.SetRow(1);
  g_.SetCol(2);
  EXPECT_EQ(g_.CellBackColor(), 0);
  g_.SetCellBackColor(color::Amarillo);
  g_.SetCellForeColor(color::Rojo);
  g_.SetCellFontBold(true);
  g_.SetCol(3);
  EXPECT_EQ(g_.CellBackColor(), 0);
  EXPECT_EQ(g_.ColorFondoCelda(1, 2), color::Amarillo);
  EXPECT_EQ(g_.ColorTextoCelda(1, 2), color::Rojo);
  EXPECT_TRUE(g_.NegritaCelda(1, 2));
  g_.Clear();
  EXPECT_EQ(g_.ColorFondoCelda(1, 2), 0);
  EXPECT_EQ(g_.Rows(), 4);
}

TEST_F(GrillaTest, AgregarYQuitarFilas) {
  g_.AddItem("a\tb\tc");
  g_.AddItem("x", 1);
  EXPECT_EQ(g_.Rows(), 6);
  EXPECT_EQ(g_.TextMatrix(1, 0), "x");
  EXPECT_EQ(g_.TextMatrix(5, 2), "c");
  EXPECT_EQ(g_.TextMatrix(5, 3), "");
  g_.RemoveItem(1);
  EXPECT_EQ(g_.TextMatrix(4, 0), "a");
  EXPECT_EQ(Error([&] { g_.RemoveItem(0); }), 381);  // a fixed row
  g_.SetRows(2);
  EXPECT_EQ(Error([&] { g_.RemoveItem(1); }), 30015);  // the last non-fixed row
  g_.SetRows(1);                                       // the header alone
  EXPECT_EQ(g_.Row(), 0);
  EXPECT_EQ(Error([&] { g_.SetRows(0); }), 30009);
}

// The version tells a reader whether what the cells hold changed since it
// last looked: a text, rows removed or inserted, a clear; not the same text
// written again, nor empty rows added at the end, nor moving the cursor.
TEST_F(GrillaTest, LaVersionCambiaConLoQueGuardanLasCeldas) {
  struct Caso {
    const char* que;
    std::function<void()> hace;
    bool cambia;
  };
  g_.SetTextMatrix(1, 1, "a");
  const Caso casos[] = {
      {"otro texto", [&] { g_.SetTextMatrix(1, 1, "b"); }, true},
      {"el mismo texto", [&] { g_.SetTextMatrix(1, 1, "b"); }, false},
      {"la celda actual", [&] { g_.SetRow(2); }, false},
      {"filas vacias al final", [&] { g_.SetRows(8); }, false},
      {"menos filas", [&] { g_.SetRows(3); }, true},
      {"una fila insertada", [&] { g_.AddItem("x\ty", 1); }, true},
      {"una fila quitada", [&] { g_.RemoveItem(1); }, true},
      {"otra columna", [&] { g_.SetCols(6); }, true},
      {"borrada", [&] { g_.Clear(); }, true},
  };
  for (const Caso& c : casos) {
    const unsigned long long antes = g_.Version();
    c.hace();
    EXPECT_EQ(g_.Version() != antes, c.cambia) << c.que;
  }
}

// A row's stamp tells a reader that keeps what it worked out of each row
// whether that row changed: it changes with the row's cells and travels with
// the row when rows are inserted or removed above it; the other rows keep
// theirs.
TEST_F(GrillaTest, ElSelloDeUnaFilaCambiaConSusCeldasYViajaConElla) {
  for (int f = 1; f < g_.Rows(); ++f) g_.SetTextMatrix(f, 0, "L" + std::to_string(f));
  auto sellos = [&] {
    std::vector<unsigned long long> v;
    for (int f = 0; f < g_.Rows(); ++f) v.push_back(g_.SelloFila(f));
    return v;
  };
  const auto inicio = sellos();
  for (unsigned long long s : inicio) EXPECT_NE(s, 0u);

  g_.SetTextMatrix(2, 3, "12,50");
  auto ahora = sellos();
  EXPECT_NE(ahora[2], inicio[2]);
  EXPECT_EQ(ahora[1], inicio[1]);
  EXPECT_EQ(ahora[3], inicio[3]);

  const auto antes = sellos();
  g_.SetTextMatrix(2, 3, "12,50");  // the same text: nothing changed
  EXPECT_EQ(sellos(), antes);

  g_.AddItem("nueva", 1);  // the rows below move down with their stamps
  ahora = sellos();
  ASSERT_EQ(ahora.size(), antes.size() + 1);
  EXPECT_EQ(ahora[2], antes[1]);
  EXPECT_EQ(ahora[3], antes[2]);
  for (unsigned long long s : antes) EXPECT_NE(ahora[1], s);

  g_.RemoveItem(1);  // and back up
  EXPECT_EQ(sellos(), antes);

  g_.SetRows(6);  // new rows get stamps of their own
  ahora = sellos();
  for (unsigned long long s : antes) {
    EXPECT_NE(ahora[4], s);
    EXPECT_NE(ahora[5], s);
  }

  for (const std::function<void()>& todo :
       std::vector<std::function<void()>>{[&] { g_.Clear(); }, [&] { g_.SetCols(6); }}) {
    const auto previos = sellos();
    todo();
    const auto luego = sellos();
    for (size_t f = 0; f < luego.size(); ++f) EXPECT_NE(luego[f], previos[f]) << f;
  }

  // Another grid numbers its own rows in a lineage of its own.
  Grilla& otra = f_.AgregaGrilla("MSFlexGrid2", 0, 0, 6000, 3000);
  EXPECT_FALSE(otra.EsDelLinaje(g_.Linaje()));
  EXPECT_TRUE(g_.EsDelLinaje(g_.Linaje()));
  EXPECT_EQ(Error([&] { g_.SelloFila(g_.Rows()); }), 30009);
}

TEST_F(GrillaTest, AchicarLaGrillaAcercaLaCeldaActual) {
  g_.SetRow(3);
  g_.SetCol(4);
  g_.SetRows(3);
  g_.SetCols(3);
  EXPECT_EQ(g_.Row(), 2);
  EXPECT_EQ(g_.Col(), 2);
  g_.SetRows(10);
  EXPECT_EQ(g_.TextMatrix(9, 2), "");
}

TEST_F(GrillaTest, PosicionesEnTwipsConColumnasFijasYDesplazamiento) {
  g_.SetColWidth(0, 300);
  g_.SetColWidth(1, 1000);
  g_.SetColWidth(2, 0);  // a hidden column
  EXPECT_EQ(g_.ColWidth(3), Grilla::kAnchoColumnaDefecto);
  EXPECT_EQ(g_.ColPos(3), 1300);
  g_.SetLeftCol(2);
  EXPECT_EQ(g_.ColPos(3), 300);  // columns 1 scrolled away, fixed column stays
  g_.SetRowHeight(1, 500);
  g_.SetRow(2);
  EXPECT_EQ(g_.CellTop(), Grilla::kAltoFilaDefecto + 500);
  EXPECT_EQ(Error([&] { g_.ColWidth(5); }), 381);
}

TEST_F(GrillaTest, FlechasMuevenDentroDeLasCeldasNoFijas) {
  f_.SetFocus(g_);
  f_.PulsaTecla(tecla::Up);
  EXPECT_EQ(g_.Row(), 1);  // stops below the fixed row
  f_.PulsaTecla(tecla::Down);
  f_.PulsaTecla(tecla::Down);
  f_.PulsaTecla(tecla::Down);
  EXPECT_EQ(g_.Row(), 3);
  f_.PulsaTecla(tecla::End);
  EXPECT_EQ(g_.Col(), 4);
  f_.PulsaTecla(tecla::Home);
  EXPECT_EQ(g_.Col(), 1);
  int teclas = 0;
  g_.KeyDown = [&](int& k, int) {
    ++teclas;
    if (k == tecla::Down) k = 0;  // the screen handles Down itself
  };
  f_.PulsaTecla(tecla::Up);
  f_.PulsaTecla(tecla::Down);
  EXPECT_EQ(g_.Row(), 2);
  EXPECT_EQ(teclas, 2);
  g_.SeleccionaCelda(0, 2);  // a click on the header does not move
  EXPECT_EQ(g_.Row(), 2);
}

TEST_F(GrillaTest, LasFlechasPasanPorEncimaDeLasColumnasOcultas) {
  g_.SetColWidth(2, 0);
  g_.SetColWidth(4, 0);
  f_.SetFocus(g_);
  g_.SetCol(1);
  f_.PulsaTecla(tecla::Right);
  EXPECT_EQ(g_.Col(), 3) << "column 2 is hidden";
  f_.PulsaTecla(tecla::Right);
  EXPECT_EQ(g_.Col(), 3) << "nothing visible to the right";
  f_.PulsaTecla(tecla::Left);
  EXPECT_EQ(g_.Col(), 1);
  f_.PulsaTecla(tecla::End);
  EXPECT_EQ(g_.Col(), 3) << "End goes to the last visible column";
  g_.SetColWidth(1, 0);
  f_.PulsaTecla(tecla::Home);
  EXPECT_EQ(g_.Col(), 3) << "the only visible column";
  EXPECT_FALSE(g_.AllowUserResizing());
  g_.SetAllowUserResizing(true);
  EXPECT_TRUE(g_.AllowUserResizing());
}

}  // namespace
