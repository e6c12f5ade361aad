// The grids' one in-place cell editor under an owner's policy: which cells
// open it, the check of a typed text, the move after a confirming key, the
// text left open when the owner accepts, and the caret after a text with
// accents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/editor_celdas.h"
#include "platform/forms/formulario.h"
#include "platform/forms/grilla.h"
#include "platform/forms/host_sin_pantalla.h"
#include "platform/forms/tipos_formulario.h"

namespace {

// A grid of 4 rows (one fixed) and 3 columns (one fixed); only column 2
// takes text, a text "x" is refused, Enter moves down and stops on the last
// row.
class EditorCeldasTest : public ::testing::Test {
 protected:
  EditorCeldasTest()
      : f_("FrmEditor"),
        g_(f_.AgregaGrilla("Grid1", 100, 200, 4500, 2000)),
        e_(f_.Agrega(TipoControl::TextBox, "TxtEdit", 0, 0, 900, 255)) {
    g_.SetRows(4).SetCols(3).SetFixedRows(1).SetFixedCols(1);
    PoliticaEditorCeldas p;
    p.Editable = [](int, int col) { return col == 2; };
    p.Propiedades = [this](Control& e, int col) {
      e.SetTag("col" + std::to_string(col));
      ++propiedades_;
    };
    p.Valida = [this](Control& e) {
      if (e.Text() == "x") {
        rechazos_.push_back(g_.Row());
        return false;
      }
      return true;
    };
    p.Mueve = [this](int tecla) {
      movidas_.push_back(tecla);
      if (tecla == tecla::Enter && g_.Row() < g_.Rows() - 1) g_.SetRow(g_.Row() + 1);
    };
    editor_ = std::make_unique<EditorCeldas>(f_, g_, e_, std::move(p));
    f_.Show(false);
  }
  // The operator types `texto` on cell (fila, col).
  void Teclea(int fila, int col, const std::string& texto) {
    g_.SetRow(fila);
    g_.SetCol(col);
    f_.SetFocus(g_);
    f_.Escribe(texto);
  }

  HostSinPantalla host_;
  Formulario f_;
  Grilla& g_;
  Control& e_;
  std::unique_ptr<EditorCeldas> editor_;
  int propiedades_ = 0;
  std::vector<int> rechazos_, movidas_;
};

TEST_F(EditorCeldasTest, SoloLasCeldasDeLaPoliticaAbrenElEditor) {
  struct Caso {
    int fila, col;
    bool abre;
  };
  const Caso casos[] = {{1, 2, true}, {3, 2, true}, {1, 1, false}, {2, 0, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.fila) + "," + std::to_string(c.col));
    Teclea(c.fila, c.col, "7");
    EXPECT_EQ(editor_->Abierto(), c.abre);
    if (c.abre) {
      EXPECT_EQ(e_.Text(), "7");
      EXPECT_EQ(e_.Tag(), "col2");
      // Laid over the cell.
      EXPECT_EQ(e_.Left(), g_.Left() + g_.CellLeft());
      EXPECT_EQ(e_.Top(), g_.Top() + g_.CellTop());
      EXPECT_EQ(e_.Width(), g_.CellWidth());
      f_.PulsaTecla(tecla::Escape);
    }
    EXPECT_FALSE(editor_->Abierto());
    EXPECT_EQ(g_.TextMatrix(c.fila, c.col), "");
  }
}

TEST_F(EditorCeldasTest, EnterControlaEscribeYMueve) {
  Teclea(1, 2, "12,5");
  f_.PulsaTecla(tecla::Enter);
  EXPECT_FALSE(editor_->Abierto());
  EXPECT_EQ(g_.TextMatrix(1, 2), "12,5");
  EXPECT_EQ(g_.Row(), 2);
  EXPECT_EQ(movidas_, std::vector<int>{tecla::Enter});
  // A refused text keeps the editor open on it, the cell unchanged, no move.
  Teclea(2, 2, "x");
  f_.PulsaTecla(tecla::Enter);
  EXPECT_TRUE(editor_->Abierto());
  EXPECT_EQ(e_.Text(), "x");
  EXPECT_EQ(g_.TextMatrix(2, 2), "");
  EXPECT_EQ(rechazos_, std::vector<int>{2});
  EXPECT_EQ(movidas_.size(), 1u);
  // Escape drops it.
  f_.PulsaTecla(tecla::Escape);
  EXPECT_FALSE(editor_->Abierto());
  EXPECT_EQ(g_.TextMatrix(2, 2), "");
  // On the last row Enter writes and stays.
  Teclea(3, 2, "9");
  f_.PulsaTecla(tecla::Enter);
  EXPECT_EQ(g_.TextMatrix(3, 2), "9");
  EXPECT_EQ(g_.Row(), 3);
}

TEST_F(EditorCeldasTest, TextoPendienteAlAceptar) {
  // Nothing open: nothing to do.
  EXPECT_TRUE(editor_->ConfirmaPendiente());
  // A good text is checked and taken.
  Teclea(1, 2, "3");
  EXPECT_TRUE(editor_->ConfirmaPendiente());
  EXPECT_FALSE(editor_->Abierto());
  EXPECT_EQ(g_.TextMatrix(1, 2), "3");
  // A refused one is not let through: the editor stays open on it.
  Teclea(2, 2, "x");
  EXPECT_FALSE(editor_->ConfirmaPendiente());
  EXPECT_TRUE(editor_->Abierto());
  EXPECT_EQ(g_.TextMatrix(2, 2), "");
  EXPECT_EQ(rechazos_, std::vector<int>{2});
}

TEST_F(EditorCeldasTest, DejarLaCeldaDevuelveElTexto) {
  Teclea(1, 2, "4");
  g_.SetRow(2);  // LeaveCell of (1, 2)
  EXPECT_FALSE(editor_->Abierto());
  EXPECT_EQ(g_.TextMatrix(1, 2), "4");
}

TEST_F(EditorCeldasTest, ElCursorQuedaAlFinalDeUnTextoConAcentos) {
  g_.SetTextMatrix(1, 2, "Añejo");
  g_.SetRow(1);
  g_.SetCol(2);
  f_.SetFocus(g_);
  editor_->Abre(tecla::Enter);  // Enter opens it on the cell's text
  ASSERT_TRUE(editor_->Abierto());
  EXPECT_EQ(e_.Text(), "Añejo");
  EXPECT_EQ(e_.SelStart(), 5);
  f_.Escribe("s");
  EXPECT_EQ(e_.Text(), "Añejos");
  editor_->Descarta();
  editor_->Abre(0x00F1);  // "ñ" typed
  EXPECT_EQ(e_.Text(), "ñ");
  EXPECT_EQ(e_.SelStart(), 1);
}

}  // namespace
