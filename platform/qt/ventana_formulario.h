// The one generic renderer of form models: a top-level Qt window that shows
// every control of a Formulario as a widget at its place (twips / 15 =
// pixels), follows every change of the model, and feeds the operator's
// typing, clicks, focus changes and keys back into the model.
//
// The model stays the truth: keys typed into a text box go to the model
// (KeyDown, KeyPress with its filters, the text's own change) and the widget
// shows the result; a click on a button goes through Formulario::Pulsa, so a
// Validate that keeps the focus also keeps the click from happening; a
// change of focus by mouse asks the model, which may refuse it. A text box's
// selection (SelStart, SelLength) is shown by its widget, and what the
// operator selects there (mouse, Ctrl+A) goes back to the model, so typing
// replaces it. Each widget's objectName is the control's name, with "(i)"
// for elements of an array.
//
// Widgets: Label QLabel, TextBox QLineEdit (QPlainTextEdit when MultiLine;
// its PlaceholderText is the widget's placeholder text),
// ComboBox QComboBox, ListBox QListWidget, CheckBox QCheckBox, OptionButton
// QRadioButton, CommandButton QPushButton, Frame QGroupBox, PictureBox and
// Image QLabel, TabStrip QTabBar, Toolbar QToolButtons, StatusBar QLabels,
// ProgressBar QProgressBar, Grid QTableWidget, ListView QTreeWidget (flat),
// TreeView QTreeWidget (nested, checkable items), HScrollBar QScrollBar. Timers
// have no widget (the host runs them).
//
// A screen may lay out its widgets by hand afterwards (Widget() gives them).
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/forms/formulario.h"

class QAction;
class QLineEdit;
class QMenu;
class QMenuBar;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class ArbolVista;

class VentanaFormulario final : public QWidget, public ObservadorFormulario {
 public:
  explicit VentanaFormulario(Formulario& form, QWidget* parent = nullptr);
  ~VentanaFormulario() override;

  // The model shown; nullptr once it was destroyed.
  Formulario* Modelo() const { return form_; }
  // The widget of a control (nullptr for timers and unknown controls).
  QWidget* Widget(const Control& c) const;
  QWidget* Widget(const std::string& nombre, int indice = -1) const;
  // The menu bar (nullptr when the form has no menu entries) and the action
  // of a menu entry (nullptr for a menu that holds entries).
  QMenuBar* BarraMenu() const { return barra_menu_; }
  QAction* Accion(const std::string& nombre, int indice = -1) const;
  // Brings every widget in step with the model.
  void SincronizaTodo();
  // Called whenever the model's visibility or life changes (the host's
  // modal loop listens); `destruido` when the model is gone.
  void AlCambiarEstado(std::function<void(bool destruido)> f) { al_cambiar_ = std::move(f); }
  // Stops listening to the model (the host unloads the window).
  void Desconecta();

  // ObservadorFormulario.
  void ControlCambiado(Control& c) override;
  void CeldaCambiada(Grilla& g, int fila, int col) override;
  void FormularioCambiado() override;
  void FocoCambiado(Control* c) override;
  void ControlAgregado(Control& c) override;
  void Refresca() override;
  void FormularioDestruido() override;

  // Twips of the form layouts and pixels of the screen.
  static int Px(int twips) { return twips / 15; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;
  void resizeEvent(QResizeEvent* evento) override;

 private:
  void CreaWidget(Control& c);
  // Builds the menu bar from the form's menu entries (again after one is added).
  void ConstruyeMenus();
  void SincronizaMenu(Control& c);
  // Where the controls stand: below the menu bar when there is one.
  QWidget* Lienzo() const { return lienzo_ ? lienzo_ : const_cast<VentanaFormulario*>(this); }
  void Conecta(Control& c, QWidget* w);
  void Ubica(Control& c);
  void Sincroniza(Control& c);
  void SincronizaGrilla(Grilla& g, QTableWidget* t, bool celdas);
  // A row of a list view as the tree shows it.
  QTreeWidgetItem* ItemDeLista(const Control& c, const ElementoLista& e);
  void SincronizaCelda(Grilla& g, QTableWidget* t, int fila, int col);
  // A tree view's nodes as the tree shows them.
  void SincronizaArbol(ArbolVista& a, QTreeWidget* t);
  bool EfectivamenteVisible(const Control& c) const;
  // A key typed on a widget of control `c`; true when the model took it.
  bool Tecla(Control& c, QKeyEvent* e);
  // Alt and the marked letter of a menu bar title opens that menu (an entry
  // of the bar without a menu is triggered). Qt matches those letters itself
  // only while the window is the active one; without a window manager a
  // window is left active for nobody once a box over it closes, though the
  // keys still reach it, and the letter would be typed into the focused box.
  // False when the key is no such letter.
  bool AbreMenuDeLetra(const QKeyEvent* e);
  // Alt and the marked letter of a visible, enabled button or option of
  // this window clicks it, for the same reason; false when none is marked so.
  bool PulsaBotonDeLetra(const QKeyEvent* e);
  // Alt alone held with the key (no Ctrl, no Meta).
  static bool SoloAlt(const QKeyEvent* e);
  // Copies the widget's caret and selection into the model (before a key,
  // and whenever the operator's selection changes).
  void LeeSeleccion(Control& c);
  // Makes the operator's selection in `e`, the line editor of `c`, reach the model.
  void SigueSeleccion(Control& c, QLineEdit* e);

  Formulario* form_;
  std::unordered_map<const Control*, QWidget*> widgets_;
  std::unordered_map<const QObject*, Control*> controles_;
  int sincronizando_ = 0;             // >0 while the model is being copied into the widgets
  const Control* leyendo_ = nullptr;  // whose selection is being read from its widget
  std::function<void(bool)> al_cambiar_;
  // The window flags last asked for: Qt adds its default hints to them, so
  // windowFlags() never equals what was asked and cannot tell a change.
  std::optional<Qt::WindowFlags> banderas_pedidas_;
  // The form's icon the window shows (Formulario::Icono()).
  std::string icono_;
  // The form was maximised when the window last followed it.
  bool maximizada_ = false;
  QMenuBar* barra_menu_ = nullptr;
  QWidget* lienzo_ = nullptr;
  std::unordered_map<const Control*, QAction*> acciones_;
  std::unordered_map<const Control*, QMenu*> menus_;
};
