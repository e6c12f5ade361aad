// The in-place editor of a grid; see editor_celdas.h.
#include "platform/forms/editor_celdas.h"

#include <string>

#include "platform/cls_controles.h"
#include "platform/encoding.h"
#include "platform/forms/formulario.h"
#include "platform/forms/grilla.h"
#include "platform/forms/tipos_formulario.h"

// Wires the grid and a text box into one editing cycle: a key on the grid reaches Abre, a
// confirming key in the box reaches Confirma, and leaving the cell or focusing the grid reaches
// Devuelve. The box's visibility is the only open/closed state. The handlers capture this, so the
// object must stay in place while they can fire.
EditorCeldas::EditorCeldas(Formulario& form, Grilla& grilla, Control& editor,
                           PoliticaEditorCeldas politica)
    : f_(form), g_(grilla), e_(editor), p_(std::move(politica)) {
  e_.SetVisible(false);
  g_.KeyPress = [this](int& k) { Abre(k); };
  g_.LeaveCell = [this] { Devuelve(); };
  g_.GotFocus = [this] { Devuelve(); };
  e_.KeyPress = [this](int& k) {
    gControles().FiltraTecla(e_, k);
    // Enter is a key of the editor's KeyDown, never a character of its text.
    if (k == tecla::Enter) k = 0;
  };
  e_.KeyDown = [this](int& k, int) {
    if (!gControles().EsTeclaConfirma(k)) return;
    const int tecla = k;
    Confirma(tecla);
    // The key has done its work here: the form's own Enter and Escape (the
    // default and cancel buttons) do not run on top of it.
    if (tecla == tecla::Enter || tecla == tecla::Escape) k = 0;
  };
}

bool EditorCeldas::Abierto() const { return e_.Visible(); }

void EditorCeldas::TextoInicial(const Grilla& g, Control& editor, int caracter) {
  // The caret after the text: SelStart counts characters, not bytes.
  if (caracter >= 0 && caracter <= tecla::Space) {
    editor.SetText(g.Text());
    editor.SetSelStart(static_cast<int>(Utf8Largo(editor.Text())));
    return;
  }
  std::string t;
  AgregaUtf8(t, static_cast<uint32_t>(caracter));
  editor.SetText(t);
  editor.SetSelStart(static_cast<int>(Utf8Largo(editor.Text())));
}

void EditorCeldas::ColocaSobreCelda(Grilla& g, Control& editor, bool altoDelEditor) {
  // Cell offsets are relative to the grid, so the grid's origin is added: grid left 100 plus cell
  // left 1440 puts the editor at 1540.
  editor.Move(g.Left() + g.CellLeft(), g.Top() + g.CellTop(), g.CellWidth(),
              altoDelEditor ? editor.Height() : g.CellHeight());
  editor.SetVisible(true);
  AjustaDesplazamiento(g);
}

void EditorCeldas::Devuelve(Grilla& g, Control& editor) {
  // LeaveCell and GotFocus also fire with no edit open; without this test, old editor text would
  // overwrite the cell.
  if (!editor.Visible()) return;
  g.SetText(editor.Text());
  editor.SetVisible(false);
}

void EditorCeldas::AjustaDesplazamiento(Grilla& g) {
  // With height 3000, a cell at 2900 of height 300 ends at 3200, so the grid scrolls one row,
  // unless the top row is already the last.
  if (g.Height() > 0 && g.Height() < g.CellTop() + g.CellHeight() && g.TopRow() + 1 < g.Rows())
    g.SetTopRow(g.TopRow() + 1);
}

void EditorCeldas::Abre(int caracter) {
  const int fila = g_.Row(), col = g_.Col();
  if (fila < g_.FixedRows() || col < 0) return;
  if (p_.Editable && !p_.Editable(fila, col)) return;
  // Fixed columns are refused only without an Editable policy; fixed rows always are.
  if (!p_.Editable && col < g_.FixedCols()) return;
  if (p_.Propiedades) p_.Propiedades(e_, col);
  int c = caracter;
  if (c < 0 || c > tecla::Space) {
    gControles().FiltraTecla(e_, c);
    if (c == 0) return;
  }
  TextoInicial(g_, e_, c);
  ColocaSobreCelda(g_, e_);
  f_.SetFocus(e_);
}

void EditorCeldas::Devuelve() { Devuelve(g_, e_); }

void EditorCeldas::Descarta() {
  // Hidden before the focus moves, so the grid's GotFocus finds nothing to write back.
  e_.SetVisible(false);
  if (g_.PuedeRecibirFoco()) f_.SetFocus(g_);
}

void EditorCeldas::Confirma(int tecla) {
  if (tecla == tecla::Escape) {
    Descarta();
    return;
  }
  if (p_.Valida && !p_.Valida(e_)) return;
  // Must precede Mueve, since the text goes into whichever cell is current.
  Devuelve();
  if (g_.PuedeRecibirFoco()) f_.SetFocus(g_);
  if (p_.Mueve) p_.Mueve(tecla);
  AjustaDesplazamiento();
}

bool EditorCeldas::ConfirmaPendiente() {
  if (!e_.Visible()) return true;
  if (p_.Valida && !p_.Valida(e_)) return false;
  Devuelve();
  return true;
}
