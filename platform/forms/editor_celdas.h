// EditorCeldas: the in-place editor of a grid of fixed rows and columns. A
// borderless text box is laid over the current cell when the operator types
// on the grid, its text is checked when a confirming key is pressed and
// written back into the cell when the grid takes the focus again or leaves
// the cell.
//
// What differs between grids is the policy the owner gives: which cells open
// the editor, the editor's properties per column (bound field, length), the
// check of a typed text, and where the current cell goes after a confirmed
// key. The mechanics are the same for every grid and live here once:
//
//   - a character typed on an editable cell opens the editor: a printable
//     character (code above 32) becomes its whole text with the caret after
//     it; Enter, Backspace, the space and the other control keys open it on
//     the cell's text with the caret at the end;
//   - the editor stands over the cell (grid left + cell left, grid top + cell
//     top, the cell's width and height), and the grid scrolls one row when
//     the cell's bottom lies below the grid;
//   - a typed character goes through ClsControles::FiltraTecla;
//   - a confirming key (ClsControles::EsTeclaConfirma) runs the check: a
//     refused text keeps the editor open on it; Escape hides the editor
//     without writing; any other confirming key writes the text back and
//     hands the key to the policy's move;
//   - LeaveCell and GotFocus of the grid write an open editor back.
//
// ConfirmaPendiente() is for an acceptance: text still in the open editor is
// checked and taken, never silently dropped nor let through unchecked.
#pragma once

#include <functional>
#include <string>

class Control;
class Formulario;
class Grilla;

struct PoliticaEditorCeldas {
  // May the editor open over cell (fila, col)? Missing: every non-fixed cell.
  std::function<bool(int fila, int col)> Editable;
  // Sets the editor's bound field, length and tag for the column.
  std::function<void(Control& editor, int col)> Propiedades;
  // Checks the editor's text for the current cell; false refuses it (the
  // check shows its own message). Missing: every text is taken.
  std::function<bool(Control& editor)> Valida;
  // Moves the current cell after a confirmed key (Enter, Up, Down...), once
  // the text has been written back.
  std::function<void(int tecla)> Mueve;
};

class EditorCeldas {
 public:
  // Wires the grid's KeyPress, LeaveCell and GotFocus and the editor's
  // KeyPress and KeyDown. The editor starts hidden.
  EditorCeldas(Formulario& form, Grilla& grilla, Control& editor, PoliticaEditorCeldas politica);

  Grilla& Grid() const { return g_; }
  Control& Editor() const { return e_; }
  bool Abierto() const;

  // Opens the editor over the current cell for the typed character (see
  // above); nothing when the policy refuses the cell.
  void Abre(int caracter);
  // Writes an open editor's text into the current cell, unchanged, and hides it.
  void Devuelve();
  // Hides the editor without writing (Escape).
  void Descarta();
  // The confirming key `tecla` in the editor: check, write back, move.
  void Confirma(int tecla);
  // Text left in the open editor: checked and written back. False when the
  // check refused it (the editor stays open on it); true when nothing was
  // open or the text was taken.
  bool ConfirmaPendiente();
  // Scrolls the grid one row when the current cell's bottom lies below it.
  void AjustaDesplazamiento() { AjustaDesplazamiento(g_); }

  // The mechanics on their own, for a grid that wires its events itself
  // (the sales screen's detail grids):
  // the editor's first text for the typed character (see above);
  static void TextoInicial(const Grilla& g, Control& editor, int caracter);
  // the editor over the current cell (the cell's height, or the editor's
  // own with `altoDelEditor`), shown, the grid scrolled when needed;
  static void ColocaSobreCelda(Grilla& g, Control& editor, bool altoDelEditor = false);
  // an open editor's text into the current cell, unchanged; the editor hidden.
  static void Devuelve(Grilla& g, Control& editor);
  static void AjustaDesplazamiento(Grilla& g);

 private:
  Formulario& f_;
  Grilla& g_;
  Control& e_;
  PoliticaEditorCeldas p_;
};
