// One control of a form model: what a screen reads and writes of a text box,
// a label, a combo, a button, a timer... Plain C++; a renderer shows it.
//
// Properties keep the names the screens use (Text, Caption, ListIndex,
// DataField, CausesValidation...) and its behaviour where screens rely on it:
//   - setting Text of a text box or combo to a new value raises Change;
//   - setting Value of a check box to a new value raises Click; setting an
//     option button raises Click and clears the other options of its container;
//   - setting ListIndex of a combo or list raises Click and, for a combo,
//     puts the item's text into Text;
//   - positions and sizes are twips, relative to the container.
// Invalid arguments raise ErrorEjecucion with the platform's numbers
// (380 invalid property value, 381 index out of range, 5 invalid call).
//
// Every change is reported to the form, which tells its renderer (if any).
// Texts are UTF-8; SelStart and SelLength count characters, not bytes.
#pragma once

#include <string>
#include <vector>

#include "platform/forms/tipos_formulario.h"

class Formulario;

// A panel of a status bar.
struct PanelEstado {
  std::string Key;
  std::string Text;
  std::string ToolTipText;
  int Width = 1440;  // twips
};

// A button of a toolbar.
struct BotonBarra {
  std::string Key;
  std::string Caption;
  std::string ToolTipText;
  bool Enabled = true;
  bool Visible = true;
  int Value = 0;  // 1 pressed, for buttons that stay down
  std::string Image;
  // The entries of the button's drop-down menu (none: a plain button).
  std::vector<std::string> Menu;
};

// A column header and an item of a list view.
struct ColumnaLista {
  std::string Text;
  int Width = 1440;
  int Position = 0;  // 1-based display position
};
struct ElementoLista {
  std::string Text;
  std::vector<std::string> SubItems;  // SubItems[0] is column 2
  std::string Tag;
  bool Selected = false;
  bool Checked = false;  // its check box, when the list shows them
  // Its picture: a name the renderer knows ("etiqueta:PR" draws the tag
  // "PR"), or a file path; "" for none.
  std::string Icono = {};
};

class Control {
 public:
  Control(Formulario* form, TipoControl tipo, std::string nombre, int indice);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Identity.
  TipoControl Tipo() const { return tipo_; }
  const char* TypeName() const { return NombreTipoControl(tipo_); }
  const std::string& Name() const { return nombre_; }
  int Index() const { return indice_; }  // -1 when not an element of a control array
  bool EsElementoDeArreglo() const { return indice_ >= 0; }
  Formulario& Form() const { return *form_; }

  // Text and caption (one value: Caption for labels, buttons, frames...).
  virtual const std::string& Text() const { return texto_; }
  virtual Control& SetText(const std::string& texto);
  const std::string& Caption() const { return texto_; }
  Control& SetCaption(const std::string& caption);

  // State.
  bool Enabled() const { return enabled_; }
  Control& SetEnabled(bool v);
  bool Visible() const { return visible_; }
  Control& SetVisible(bool v);
  bool Locked() const { return locked_; }
  Control& SetLocked(bool v);
  int TabIndex() const { return tab_index_; }
  Control& SetTabIndex(int v);  // moves the control in the tab order, others shift
  bool TabStop() const { return tab_stop_; }
  Control& SetTabStop(bool v);
  bool CausesValidation() const { return causes_validation_; }
  Control& SetCausesValidation(bool v);
  // Whether it can take the focus: a kind that takes it, enabled and visible,
  // and its containers too.
  bool PuedeRecibirFoco() const;
  // The focus comes here (validating the control being left; see Formulario::SetFocus).
  bool SetFocus();
  bool TieneFoco() const;

  // Binding and free data.
  const std::string& DataField() const { return data_field_; }
  Control& SetDataField(const std::string& v);
  const std::string& Tag() const { return tag_; }
  Control& SetTag(const std::string& v);
  const std::string& ToolTipText() const { return tool_tip_; }
  Control& SetToolTipText(const std::string& v);
  // Text boxes and editable combos: the hint shown greyed while the box is
  // empty. Never part of Text(): a box accepted empty reads "".
  const std::string& PlaceholderText() const { return placeholder_; }
  Control& SetPlaceholderText(const std::string& v);
  // The table the control is bound to (set by ClsControles.EnlazaControl).
  const std::string& TablaEnlazada() const { return tabla_; }
  Control& SetTablaEnlazada(const std::string& v);
  // What the key filter lets through (ClsControles.FiltraTecla).
  enum class Contenido { Libre, Numero, Entero, Fecha };
  Contenido TipoContenido() const { return contenido_; }
  Control& SetTipoContenido(Contenido c);

  // Text box.
  int MaxLength() const { return max_length_; }  // 0: no limit
  Control& SetMaxLength(int v);
  bool MultiLine() const { return multi_line_; }
  Control& SetMultiLine(bool v);
  const std::string& PasswordChar() const { return password_char_; }
  Control& SetPasswordChar(const std::string& v);
  int Alignment() const { return alignment_; }  // 0 left, 1 right, 2 centre
  Control& SetAlignment(int v);
  int SelStart() const { return sel_start_; }
  Control& SetSelStart(int v);
  int SelLength() const { return sel_length_; }
  Control& SetSelLength(int v);
  std::string SelText() const;
  Control& SetSelText(const std::string& v);  // replaces the selection

  // Lists (combo box, list box).
  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::string& List(int i) const;
  Control& SetList(int i, const std::string& v);
  long ItemData(int i) const;
  Control& SetItemData(int i, long v);
  Control& AddItem(const std::string& texto, int indice = -1);
  Control& RemoveItem(int indice);
  virtual Control& Clear();
  int NewIndex() const { return new_index_; }
  int ListIndex() const { return list_index_; }
  Control& SetListIndex(int i);
  int Style() const { return style_; }  // combo: 0 editable, 2 list only
  Control& SetStyle(int v);

  // Check box (0 unchecked, 1 checked, 2 grey), option button (0/1),
  // progress bar, scroll bar (raises Change when it changes; 380 outside Min..Max).
  int Value() const { return value_; }
  Control& SetValue(int v);
  int Min() const { return min_; }
  int Max() const { return max_; }
  Control& SetRango(int min, int max);
  // Scroll bar: what an arrow and a click beside the thumb move it by.
  int SmallChange() const { return small_change_; }
  int LargeChange() const { return large_change_; }
  Control& SetSaltos(int pequeno, int grande);

  // Command buttons: Enter presses the Default one, Escape the Cancel one.
  bool Default() const { return default_; }
  Control& SetDefault(bool v);
  bool Cancel() const { return cancel_; }
  Control& SetCancel(bool v);

  // Geometry (twips, relative to the container).
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Control& Move(int left, int top, int width = -1, int height = -1);
  Control& SetLeft(int v) { return Move(v, top_); }
  Control& SetTop(int v) { return Move(left_, v); }
  Control& SetWidth(int v) { return Move(left_, top_, v); }
  Control& SetHeight(int v) { return Move(left_, top_, width_, v); }
  // The container's name ("" for the form) and, inside a tab control, its tab.
  const std::string& Container() const { return container_; }
  int TabDelContenedor() const { return tab_contenedor_; }
  Control& SetContainer(const std::string& nombre, int tab = -1);
  Control* ContenedorControl() const;

  // Look.
  long ForeColor() const { return fore_color_; }
  Control& SetForeColor(long v);
  long BackColor() const { return back_color_; }
  Control& SetBackColor(long v);
  bool FontBold() const { return font_bold_; }
  Control& SetFontBold(bool v);
  double FontSize() const { return font_size_; }
  Control& SetFontSize(double v);
  const std::string& FontName() const { return font_name_; }
  Control& SetFontName(const std::string& v);
  // A picture: a file path, or a name the renderer knows ("espera:N").
  const std::string& Picture() const { return picture_; }
  Control& SetPicture(const std::string& v);

  // Menu entry: its shortcut as the menu shows it ("Ctrl+A", "F11",
  // "Ctrl+Shift+F2"); "" for none. 380 for a text that names no key.
  const std::string& Atajo() const { return atajo_; }
  Control& SetAtajo(const std::string& v);
  // The key code and shift state of a shortcut text; false when it names no key.
  static bool LeeAtajo(const std::string& atajo, int& keyCode, int& shift);

  // Timer.
  int Interval() const { return interval_; }
  Control& SetInterval(int ms);

  // Tab control: captions of its tabs and the current one (0-based).
  const std::vector<std::string>& Tabs() const { return tabs_; }
  Control& SetTabs(std::vector<std::string> captions);
  int Tab() const { return tab_; }
  Control& SetTab(int i);  // raises Click when it changes
  // Whether tab `i` is shown (all are until hidden); 381 outside the tabs.
  bool TabVisible(int i) const;
  Control& SetTabVisible(int i, bool visible);

  // Status bar panels, toolbar buttons.
  std::vector<PanelEstado>& Panels() { return panels_; }
  PanelEstado& Panel(const std::string& key);  // by key (no case); 381 when missing
  Control& AgregaPanel(PanelEstado p);
  Control& SetPanelText(const std::string& key, const std::string& texto);
  std::vector<BotonBarra>& Buttons() { return buttons_; }
  BotonBarra& Button(const std::string& key);  // by key (no case); 381 when missing
  Control& AgregaBoton(BotonBarra b);
  Control& SetButtonEnabled(const std::string& key, bool v);

  // List view.
  std::vector<ColumnaLista>& ColumnHeaders() { return columnas_; }
  std::vector<ElementoLista>& ListItems() { return elementos_; }
  Control& AgregaColumna(ColumnaLista c);
  Control& AgregaElemento(ElementoLista e);
  // Whether each item shows a check box the operator can tick.
  bool Checkboxes() const { return checkboxes_; }
  Control& SetCheckboxes(bool v);

  // Tells the renderer that this control changed (after editing Panels(),
  // Buttons(), ColumnHeaders() or ListItems() directly).
  void Refresh();

  // Events.
  Evento<> Click;
  Evento<> DblClick;
  Evento<> Change;
  Evento<> GotFocus;
  Evento<> LostFocus;
  Evento<bool&> Validate;     // set the flag to keep the focus here
  Evento<int&, int> KeyDown;  // key code (0 cancels), shift state
  Evento<int&> KeyPress;      // character code (0 drops it)
  Evento<int&, int> KeyUp;
  Evento<> Timer;
  Evento<int> ButtonClick;  // toolbar: index of the button
  // Toolbar: an entry of a button's drop-down menu was chosen (button and
  // entry, both counted from 1).
  Evento<int, int> ButtonMenuClick;
  // List view: the header of column n (counted from 1) was clicked.
  Evento<int> ColumnClick;
  // List view: the operator ticked or cleared the check box of item i (from 0).
  Evento<int> ItemCheck;

  // The typed character's own effect on the control (after KeyPress let it
  // through): inserted into a text box at the caret, Backspace deletes.
  virtual void AplicaCaracter(int caracter);
  // The effect of a key after KeyDown (Delete, arrows, Home, End).
  virtual void AplicaTecla(int keyCode, int shift);

  // Timer bookkeeping, managed by the form.
  long long ProximoDisparo() const { return proximo_; }  // -1 when not due
  void SetProximoDisparo(long long t) { proximo_ = t; }
  bool EnCurso() const { return en_curso_; }
  void SetEnCurso(bool v) { en_curso_ = v; }

 protected:
  friend class Formulario;  // keeps TabIndex in step with the tab order
  void Notifica();
  // Text as the user sees it after a key: replaces the selection with `nuevo`.
  void ReemplazaSeleccion(const std::string& nuevo, bool respetaMaxLength);

  Formulario* form_;

 private:
  void CompruebaItem(int i) const;

  TipoControl tipo_;
  std::string nombre_;
  int indice_;
  std::string texto_;
  bool enabled_ = true, visible_ = true, locked_ = false;
  int tab_index_ = 0;
  bool tab_stop_ = true;
  bool causes_validation_ = true;
  std::string data_field_, tag_, tool_tip_, tabla_, placeholder_;
  Contenido contenido_ = Contenido::Libre;
  int max_length_ = 0;
  bool multi_line_ = false;
  std::string password_char_;
  int alignment_ = 0;
  int sel_start_ = 0, sel_length_ = 0;
  struct Item {
    std::string texto;
    long data = 0;
  };
  std::vector<Item> items_;
  int new_index_ = -1;
  int list_index_ = -1;
  int style_ = 0;
  int value_ = 0, min_ = 0, max_ = 100;
  int small_change_ = 1, large_change_ = 1;
  bool default_ = false, cancel_ = false;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string container_;
  int tab_contenedor_ = -1;
  long fore_color_, back_color_;
  bool font_bold_ = false;
  double font_size_ = 8.25;
  std::string font_name_ = "MS Sans Serif";
  std::string picture_;
  int interval_ = 0;
  std::string atajo_;
  std::vector<std::string> tabs_;
  std::vector<bool> tabs_ocultas_;
  int tab_ = 0;
  std::vector<PanelEstado> panels_;
  std::vector<BotonBarra> buttons_;
  std::vector<ColumnaLista> columnas_;
  std::vector<ElementoLista> elementos_;
  bool checkboxes_ = false;
  long long proximo_ = -1;
  bool en_curso_ = false;
};
