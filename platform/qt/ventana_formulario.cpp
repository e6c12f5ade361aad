// Generic Qt rendering of form models, both ways.
#include "platform/qt/ventana_formulario.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>
#include <utility>

#include "platform/forms/arbol_vista.h"
#include "platform/forms/grilla.h"
#include "platform/forms/lista_vista.h"
#include "platform/qt/icono_programa.h"

namespace {

// Model text is UTF-8 in std::string and becomes UTF-16 in a QString, so neither length is a count
// of characters; positions go through Unidades and Caracteres.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// A stored colour (0x00BBGGRR) as a Qt colour; invalid for system colours.
QColor ColorQt(long c) {
  // An invalid QColor is how callers learn to leave the widget's default colour alone: they test
  // isValid() before touching the palette or a brush.
  if (color::EsDeSistema(c)) return {};
  // The low byte is red: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF. Passing the number
  // to QColor unchanged would swap red and blue.
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

// A label's caption as shown: "&&" is an ampersand, a single "&" marks the access key.
QString SinMarcaDeAcceso(const std::string& caption) {
  // "&Guardar && salir" becomes "Guardar & salir"; a lone "&" at the very end is dropped. Labels
  // need this because a QLabel with no buddy shows ampersands as they are, whereas buttons get the
  // raw caption and Qt reads the mark itself.
  QString c = Q(caption), r;
  for (int i = 0; i < c.size(); ++i) {
    if (c[i] != '&') {
      r += c[i];
    } else if (i + 1 < c.size() && c[i + 1] == '&') {
      r += '&';
      ++i;
    }
  }
  return r;
}

// 1 is right and 2 is centre; 0 and unknown codes fall back to left. The vertical part is for
// one-line boxes: Sincroniza masks it off for labels, which start at the top.
Qt::Alignment AlineacionTexto(int a) {
  switch (a) {
    case 1:
      return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// The grid's alignment codes: 0-2 left, 3-5 centre, 6-8 right (top, middle, bottom).
Qt::Alignment AlineacionCelda(int a) {
  if (a < 0 || a > 8) return Qt::AlignLeft | Qt::AlignVCenter;
  // The tens of the pattern are the side and the remainder is the height: code 7 is not below 6,
  // so right, and 7 % 3 is 1, so middle.
  Qt::Alignment h = a < 3 ? Qt::AlignLeft : a < 6 ? Qt::AlignHCenter : Qt::AlignRight;
  Qt::Alignment v = a % 3 == 0 ? Qt::AlignTop : a % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
  return h | v;
}

// A picture by name: a file, or "espera:N", frame N (1-12) of the busy animation.
QPixmap Imagen(const std::string& nombre, QSize tam) {
  if (nombre.rfind("espera:", 0) == 0) {
    int cuadro = std::atoi(nombre.c_str() + 7);
    // The drawing is square, with the smaller side of the control but at least 16 pixels, so that
    // a control with no size yet still gives a valid pixmap to paint on.
    int lado = std::max(16, std::min(tam.width(), tam.height()));
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(lado / 2.0, lado / 2.0);
    for (int i = 0; i < 12; ++i) {
      // C++ keeps the sign of a remainder, hence the second one: for frame 1 and spoke 3, (1 - 1 -
      // 3) % 12 is -3, plus 12 is 9. The spokes behind the current one thus count up from 1.
      int distancia = ((cuadro - 1 - i) % 12 + 12) % 12;  // 0: the spoke of this frame
      QColor c(40, 80, 160);
      // The trail fades by 40 a step: 255, 215, 175 and so on down to 55 at distance 5; from
      // distance 6 the floor of 30 keeps the spoke faintly visible.
      c.setAlpha(std::max(30, 255 - distancia * 40));
      p.setPen(QPen(c, lado / 10.0, Qt::SolidLine, Qt::RoundCap));
      // Twelve spokes stand 30 degrees apart. The y term is negated because Qt's y axis points
      // down, so spoke 0 points up and the animation runs clockwise.
      double ang = i * M_PI / 6.0;
      p.drawLine(QPointF(std::sin(ang) * lado * 0.2, -std::cos(ang) * lado * 0.2),
                 QPointF(std::sin(ang) * lado * 0.42, -std::cos(ang) * lado * 0.42));
    }
    return pm;
  }
  if (nombre.rfind("etiqueta:", 0) == 0) {
    // A small badge with the tag's text: the pictures of list items are
    // named by their tag, as the screens' image lists name them.
    const QString texto = Q(nombre.substr(9));
    int lado = std::max(16, std::min(tam.width(), tam.height()));
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Hashing the text in capitals gives "Nuevo" and "NUEVO" the same colour, and the hue is the
    // hash modulo 360. The two tags tested next have a fixed red or green instead.
    const uint h = qHash(texto.toUpper());
    QColor fondo = QColor::fromHsv(static_cast<int>(h % 360), 140, 200);
    if (texto.compare("Anulado", Qt::CaseInsensitive) == 0) fondo = QColor(200, 40, 40);
    if (texto.compare("Aprobado", Qt::CaseInsensitive) == 0) fondo = QColor(40, 150, 60);
    p.setBrush(fondo);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(0.5, 0.5, lado - 1, lado - 1), 3, 3);
    QFont f = p.font();
    // Two fifths of the side leaves room for three letters: a 16-pixel badge gets 16 * 2 / 5 = 6
    // pixels, which is also the smallest size used.
    f.setPixelSize(std::max(6, lado * 2 / 5));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, lado, lado), Qt::AlignCenter, texto.left(3).toUpper());
    return pm;
  }
  // A file that cannot be loaded gives a null pixmap, so the control is left without a picture and
  // no error is raised here.
  return QPixmap(Q(nombre));
}

// The screens' key code of a Qt key (0 when it has none).
int CodigoTecla(const QKeyEvent* e) {
  const int k = e->key();
  const bool teclado = e->modifiers() & Qt::KeypadModifier;
  // Qt's letter codes are those of the capital letters whatever Shift or Caps Lock say, so the
  // value passes through unchanged. The letter really typed is settled in Tecla.
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;
  // Keypad digits have codes of their own: 5 on the keypad gives 96 + 5 = 101, while 5 on the main
  // row keeps 53, the code of the character.
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return teclado ? 96 + (k - Qt::Key_0) : k;
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return tecla::F1 + (k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return tecla::Enter;
    case Qt::Key_Escape:
      return tecla::Escape;
    // Qt reports Shift+Tab as a key of its own. Both give Tab here, and Tecla adds the Shift bit
    // so that the model can tell the direction.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return tecla::Tab;
    case Qt::Key_Backspace:
      return tecla::Back;
    case Qt::Key_Delete:
      return tecla::Delete;
    case Qt::Key_Insert:
      return tecla::Insert;
    case Qt::Key_Home:
      return tecla::Home;
    case Qt::Key_End:
      return tecla::End;
    case Qt::Key_Left:
      return tecla::Left;
    case Qt::Key_Up:
      return tecla::Up;
    case Qt::Key_Right:
      return tecla::Right;
    case Qt::Key_Down:
      return tecla::Down;
    case Qt::Key_PageUp:
      return tecla::PageUp;
    case Qt::Key_PageDown:
      return tecla::PageDown;
    case Qt::Key_Space:
      return tecla::Space;
    case Qt::Key_Period:
      return teclado ? tecla::Decimal : tecla::Punto;
    case Qt::Key_Comma:
      return teclado ? tecla::Decimal : tecla::Coma;
    case Qt::Key_Minus:
      return teclado ? tecla::Subtract : tecla::Menos;
    case Qt::Key_Plus:
      return teclado ? tecla::Add : 187;
    case Qt::Key_Asterisk:
      return tecla::Multiply;
    case Qt::Key_Slash:
      return teclado ? tecla::Divide : 191;
    case Qt::Key_Shift:
      return tecla::Shift;
    case Qt::Key_Control:
      return tecla::Control;
    default:
      // Zero does not mean that the key is ignored: Tecla still sends the character if the key
      // typed one, as with an accented letter.
      return 0;
  }
}

// The masks are combined by or, so Ctrl+Shift carries both bits. The Meta key and the keypad flag
// have no bit here and are dropped.
int EstadoShift(Qt::KeyboardModifiers m) {
  return (m & Qt::ShiftModifier ? tecla::ShiftMask : 0) |
         (m & Qt::ControlModifier ? tecla::CtrlMask : 0) |
         (m & Qt::AltModifier ? tecla::AltMask : 0);
}

// Text positions: the model counts characters, Qt counts UTF-16 units.
int Unidades(const QString& t, int caracteres) {
  // A character outside the basic plane takes two units: in "a", such a character and "b",
  // position 2 is unit 3. A position past the end stops at the text's length, so the result can be
  // handed to Qt as it is.
  int i = 0;
  for (int n = 0; n < caracteres && i < t.size(); ++n)
    i += t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
  return i;
}
// The inverse of Unidades: in the same three-character text, unit 3 gives 2. A unit in the middle
// of a pair counts the whole pair.
int Caracteres(const QString& t, int unidades) {
  int n = 0;
  for (int i = 0; i < unidades && i < t.size(); ++n)
    i += t[i].isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
  return n;
}

// A line editor's selection as [desde, hasta) in Qt units (the caret when none).
std::pair<int, int> SeleccionQt(const QLineEdit* e) {
  if (!e->hasSelectedText()) return {e->cursorPosition(), e->cursorPosition()};
  return {e->selectionStart(), e->selectionEnd()};
}

// Keeps the widgets' own signals from reaching the model while it is copied in.
struct Sincronizando {
  // A counter and not a flag, because the guards nest: SincronizaTodo holds one while Sincroniza
  // takes its own, and the inner one ending must not reopen the way. The handlers act when the
  // count is back at zero, and the destructor lowers it on every way out.
  explicit Sincronizando(int& n) : n_(n) { ++n_; }
  ~Sincronizando() { --n_; }
  int& n_;
};

}  // namespace

// The order matters: the menu bar and canvas first, then a widget for each control, then the
// menus. The window registers as observer after that, so that a notification finds its widget, and
// the last step copies the model's whole state in.
VentanaFormulario::VentanaFormulario(Formulario& form, QWidget* parent)
    : QWidget(parent, Qt::Window), form_(&form) {
  setObjectName(Q(form.Name()));
  for (Control* c : form.Controles()) {
    if (c->Tipo() == TipoControl::Menu && !barra_menu_) {
      // The controls stand in a canvas below the menu bar.
      barra_menu_ = new QMenuBar(this);
      barra_menu_->setObjectName("BarraMenu");
      lienzo_ = new QWidget(this);
      lienzo_->setObjectName("Lienzo");
    }
  }
  for (Control* c : form.Controles()) CreaWidget(*c);
  ConstruyeMenus();
  form.SetObservador(this);
  SincronizaTodo();
}

// The form can outlive its window, so it must not keep a pointer to this observer.
VentanaFormulario::~VentanaFormulario() { Desconecta(); }

// The observer is cleared only if it is still this window, so another one that has taken the place
// is left alone. A null form_ turns the handlers into no-ops, and a second call does nothing.
void VentanaFormulario::Desconecta() {
  if (form_ && form_->Observador() == this) form_->SetObservador(nullptr);
  form_ = nullptr;
}

// Null for controls that have no widget, such as timers and menu entries; callers must test the
// result.
QWidget* VentanaFormulario::Widget(const Control& c) const {
  auto it = widgets_.find(&c);
  return it == widgets_.end() ? nullptr : it->second;
}

QWidget* VentanaFormulario::Widget(const std::string& nombre, int indice) const {
  Control* c = form_ ? form_->Busca(nombre, indice) : nullptr;
  return c ? Widget(*c) : nullptr;
}

// ---- creating widgets --------------------------------------------------------

void VentanaFormulario::CreaWidget(Control& c) {
  QWidget* w = nullptr;
  switch (c.Tipo()) {
    case TipoControl::Label: {
      auto* l = new QLabel(this);
      l->setWordWrap(true);
      w = l;
      break;
    }
    case TipoControl::TextBox:
      if (c.MultiLine()) {
        // The kind of editor is chosen here, at creation. The rest of the code asks the widget's
        // class with qobject_cast and not the model's MultiLine.
        w = new QPlainTextEdit(this);
      } else {
        w = new QLineEdit(this);
      }
      break;
    case TipoControl::ComboBox:
      w = new QComboBox(this);
      break;
    case TipoControl::ListBox:
      w = new QListWidget(this);
      break;
    case TipoControl::CheckBox:
      w = new QCheckBox(this);
      break;
    case TipoControl::OptionButton: {
      auto* r = new QRadioButton(this);
      r->setAutoExclusive(false);  // the model keeps one option per container
      w = r;
      break;
    }
    case TipoControl::CommandButton: {
      auto* b = new QPushButton(this);
      b->setAutoDefault(false);
      w = b;
      break;
    }
    case TipoControl::Frame:
      w = new QGroupBox(this);
      break;
    case TipoControl::PictureBox:
    case TipoControl::Image: {
      auto* l = new QLabel(this);
      l->setAlignment(Qt::AlignCenter);
      w = l;
      break;
    }
    case TipoControl::TabStrip: {
      // A plain widget with the tab bar as its child, so that Ubica can place the strip's own
      // controls on it next to the bar. Conecta and Sincroniza find the bar by its object name,
      // which must therefore stay the same.
      w = new QWidget(this);
      auto* barra = new QTabBar(w);
      barra->setObjectName("pestanas");
      barra->setFocusPolicy(Qt::TabFocus);
      break;
    }
    case TipoControl::Toolbar:
    case TipoControl::StatusBar: {
      w = new QWidget(this);
      auto* capa = new QHBoxLayout(w);
      capa->setContentsMargins(2, 1, 2, 1);
      capa->setSpacing(2);
      break;
    }
    case TipoControl::ProgressBar:
      w = new QProgressBar(this);
      break;
    case TipoControl::Grid: {
      auto* t = new QTableWidget(this);
      t->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
      t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
      t->horizontalHeader()->setHighlightSections(false);
      t->verticalHeader()->setHighlightSections(false);
      // The cells show the model's text; Qt must not open an editor of its own in them, since
      // nothing here would carry what was typed back to the grid.
      t->setEditTriggers(QAbstractItemView::NoEditTriggers);
      t->setSelectionMode(QAbstractItemView::SingleSelection);
      w = t;
      break;
    }
    case TipoControl::ListView: {
      auto* t = new QTreeWidget(this);
      t->setRootIsDecorated(false);
      w = t;
      break;
    }
    case TipoControl::TreeView: {
      auto* t = new QTreeWidget(this);
      t->setHeaderHidden(true);
      t->setColumnCount(1);
      w = t;
      break;
    }
    case TipoControl::HScrollBar:
      w = new QScrollBar(Qt::Horizontal, this);
      // Without focus the bar does not take the keyboard from the form's active control when it is
      // dragged.
      w->setFocusPolicy(Qt::NoFocus);
      break;
    case TipoControl::Timer:
    case TipoControl::Menu:
      // Neither kind is entered in the maps: a timer has nothing to show, and menus become actions
      // in ConstruyeMenus.
      return;
  }
  // Members of a control array get their index in the name, as in "cmdTecla(2)"; a negative index
  // means a control that stands alone.
  QString nombre = Q(c.Name());
  if (c.Index() >= 0) nombre += QString("(%1)").arg(c.Index());
  w->setObjectName(nombre);
  // The two maps must agree: widgets_ leads from the model to the widget, and controles_ leads
  // back for eventFilter. Their keys are plain pointers, so the control has to live as long as
  // form_ is set.
  widgets_[&c] = w;
  controles_[w] = &c;
  Conecta(c, w);
}

void VentanaFormulario::Conecta(Control& c, QWidget* w) {
  Control* pc = &c;
  // Key, focus and mouse events pass through eventFilter before the widget sees them, which is how
  // the model gets to answer first.
  w->installEventFilter(this);
  // The gate of the signal handlers below: a signal counts as the operator's when the window still
  // has its form and no copy from the model is in progress. Without it, each setText or
  // setCurrentIndex would come back to the model as an edit.
  auto operador = [this] { return form_ != nullptr && sincronizando_ == 0; };
  switch (c.Tipo()) {
    case TipoControl::TextBox:
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // The text goes with the caret counted in characters. The model may answer by changing the
        // text, which returns through ControlCambiado.
        connect(e, &QLineEdit::textEdited, this, [this, pc, e, operador](const QString& t) {
          if (operador()) form_->TextoEditado(*pc, S(t), Caracteres(t, e->cursorPosition()));
        });
        SigueSeleccion(c, e);
      } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        // This editor has no signal for the operator's edits alone: textChanged also fires for
        // setPlainText, so here the gate is what stops an echo. The model's lines end in "\r\n",
        // and Sincroniza converts them back.
        connect(p, &QPlainTextEdit::textChanged, this, [this, pc, p, operador] {
          if (!operador()) return;
          QString t = p->toPlainText();
          t.replace("\n", "\r\n");
          form_->TextoEditado(*pc, S(t), p->textCursor().position());
        });
      }
      break;
    case TipoControl::ComboBox: {
      auto* cb = static_cast<QComboBox*>(w);
      connect(cb, &QComboBox::activated, this, [this, pc, operador](int i) {
        if (!operador()) return;
        // The focus comes first because the model may refuse it, when another control's Validate
        // fails; the index is then not changed. The Sincroniza that follows puts the model's own
        // choice back on the screen.
        if (form_->ActiveControl() == pc || form_->SetFocus(*pc)) pc->SetListIndex(i);
        // The model's handlers may have destroyed the form. The window object itself is still
        // there, since FormularioDestruido defers its deletion, so testing form_ is enough.
        if (form_) Sincroniza(*pc);
      });
      break;
    }
    case TipoControl::ListBox: {
      auto* l = static_cast<QListWidget*>(w);
      connect(l, &QListWidget::currentRowChanged, this, [pc, operador](int i) {
        if (operador() && i < pc->ListCount()) pc->SetListIndex(i);
      });
      connect(l, &QListWidget::itemDoubleClicked, this, [pc, operador](QListWidgetItem*) {
        if (operador()) pc->DblClick();
      });
      break;
    }
    case TipoControl::CheckBox:
    case TipoControl::OptionButton:
    case TipoControl::CommandButton: {
      w->setFocusPolicy(Qt::TabFocus);  // a click moves the focus through the model
      connect(static_cast<QAbstractButton*>(w), &QAbstractButton::clicked, this,
              [this, pc, operador] {
                if (!operador()) return;
                form_->Pulsa(*pc);
                // Qt has already flipped the tick of a check box or option by itself; copying the
                // model back makes the widget show what the click really led to.
                if (form_) Sincroniza(*pc);
              });
      break;
    }
    case TipoControl::TabStrip: {
      auto* barra = w->findChild<QTabBar*>("pestanas");
      // A click beside the tabs arrives with index -1, hence the lower bound.
      connect(barra, &QTabBar::tabBarClicked, this, [pc, operador](int i) {
        if (operador() && i >= 0 && i < static_cast<int>(pc->Tabs().size())) pc->SetTab(i);
      });
      break;
    }
    case TipoControl::Grid: {
      auto* t = static_cast<QTableWidget*>(w);
      auto* g = static_cast<Grilla*>(pc);
      connect(t, &QTableWidget::currentCellChanged, this, [this, g, t, operador](int r, int col) {
        // Qt gives -1 for row and column when there is no current cell, and the model is not told
        // of that.
        if (!operador() || r < 0 || col < 0) return;
        g->SeleccionaCelda(r, col);
        // The model may settle on another cell than the one asked for, so the table is brought
        // back to it. The cells' texts are left alone: false rewrites them just when the table's
        // size differs.
        if (form_) SincronizaGrilla(*g, t, false);
      });
      connect(t, &QTableWidget::cellClicked, this, [this, g, operador](int, int) {
        if (operador()) form_->Pulsa(*g);
      });
      connect(t, &QTableWidget::cellDoubleClicked, this, [g, operador](int, int) {
        if (operador()) g->DblClick();
      });
      connect(t->horizontalHeader(), &QHeaderView::sectionClicked, this, [g, operador](int col) {
        if (operador() && col >= 0) g->ClickTitulo(col);
      });
      // A border the operator dragged gives the column its new width.
      connect(t->horizontalHeader(), &QHeaderView::sectionResized, this,
              [g, operador](int col, int, int ancho) {
                // The model's widths are 15 units to the pixel: a border dragged to 80 pixels
                // stores 1200. The comparison is made in pixels so that a stored width which
                // already shows as that many is not overwritten by a rounded one.
                if (operador() && g->AllowUserResizing() && col >= 0 && col < g->Cols() &&
                    ancho > 0 && Px(g->ColWidth(col)) != ancho)
                  g->SetColWidth(col, ancho * 15);
              });
      break;
    }
    case TipoControl::ListView: {
      auto* t = static_cast<QTreeWidget*>(w);
      connect(t, &QTreeWidget::itemClicked, this, [pc, t, operador](QTreeWidgetItem* item, int) {
        if (!operador()) return;
        int fila = t->indexOfTopLevelItem(item);
        // The selection is written into the model before Click, so that its handler finds the
        // clicked row selected and the others cleared.
        auto& elementos = pc->ListItems();
        for (int i = 0; i < static_cast<int>(elementos.size()); ++i)
          elementos[i].Selected = i == fila;
        pc->Click();
      });
      connect(t, &QTreeWidget::itemDoubleClicked, this, [pc, operador](QTreeWidgetItem*, int) {
        if (operador()) pc->DblClick();
      });
      connect(t, &QTreeWidget::itemChanged, this, [pc, t, operador](QTreeWidgetItem* item, int) {
        if (!operador() || !pc->Checkboxes()) return;
        const int fila = t->indexOfTopLevelItem(item);
        auto& elementos = pc->ListItems();
        if (fila < 0 || fila >= static_cast<int>(elementos.size())) return;
        const bool marcado = item->checkState(0) == Qt::Checked;
        // itemChanged fires for a change of text or icon too; comparing with the model lets
        // ItemCheck run just for a tick that really changed.
        if (elementos[fila].Checked == marcado) return;
        elementos[fila].Checked = marcado;
        pc->ItemCheck(fila);
      });
      t->header()->setSectionsClickable(true);
      connect(t->header(), &QHeaderView::sectionClicked, this, [pc, operador](int col) {
        // The model numbers columns from 1: the first header, section 0 in Qt, is column 1.
        if (operador()) pc->ColumnClick(col + 1);
      });
      if (auto* lv = dynamic_cast<ListaVista*>(pc)) {
        // The operator scrolled (wheel, bar or keys): the last row in sight.
        connect(t->verticalScrollBar(), &QScrollBar::valueChanged, this, [lv, t, operador](int) {
          if (!operador()) return;
          // The item at the bottom edge of the viewport. There is none when the rows do not fill
          // the view, and then the last row counts as in sight, or -1 in an empty list.
          QTreeWidgetItem* ultima = t->itemAt(1, t->viewport()->height() - 1);
          lv->Desplazada(ultima ? t->indexOfTopLevelItem(ultima) : t->topLevelItemCount() - 1);
        });
      }
      break;
    }
    case TipoControl::TreeView: {
      auto* t = static_cast<QTreeWidget*>(w);
      auto* a = static_cast<ArbolVista*>(pc);
      // Each item carries the index of its node, stored by SincronizaArbol; -1 stands for no item,
      // as when the current item disappears.
      auto indice = [](const QTreeWidgetItem* item) {
        return item ? item->data(0, Qt::UserRole).toInt() : -1;
      };
      // The operator's tick, click, double click and opening go to the model.
      connect(t, &QTreeWidget::itemChanged, this,
              [a, indice, operador](QTreeWidgetItem* item, int) {
                if (operador()) a->MarcaOperador(indice(item), item->checkState(0) == Qt::Checked);
              });
      connect(t, &QTreeWidget::currentItemChanged, this,
              [a, indice, operador](QTreeWidgetItem* item, QTreeWidgetItem*) {
                if (operador()) a->SeleccionaOperador(indice(item));
              });
      connect(t, &QTreeWidget::itemDoubleClicked, this, [a, operador](QTreeWidgetItem*, int) {
        if (operador()) a->DblClick();
      });
      connect(t, &QTreeWidget::itemExpanded, this, [a, indice, operador](QTreeWidgetItem* item) {
        if (operador()) a->ExpandeOperador(indice(item), true);
      });
      connect(t, &QTreeWidget::itemCollapsed, this, [a, indice, operador](QTreeWidgetItem* item) {
        if (operador()) a->ExpandeOperador(indice(item), false);
      });
      break;
    }
    case TipoControl::HScrollBar:
      connect(static_cast<QScrollBar*>(w), &QScrollBar::valueChanged, this, [pc, operador](int v) {
        if (operador()) pc->SetValue(v);
      });
      break;
    default:
      break;
  }
}

// ---- model to widgets --------------------------------------------------------

bool VentanaFormulario::EfectivamenteVisible(const Control& c) const {
  // A control in a tab strip also needs its own tab to be the current one: with tab 2 it is hidden
  // while the strip shows 0, and a negative tab means all of them. Outer containers need no check,
  // because Qt hides children with their parent.
  if (!c.Visible()) return false;
  const Control* cont = c.ContenedorControl();
  return !(cont && cont->Tipo() == TipoControl::TabStrip && c.TabDelContenedor() >= 0 &&
           c.TabDelContenedor() != cont->Tab());
}

void VentanaFormulario::Ubica(Control& c) {
  QWidget* w = Widget(c);
  if (!w) return;
  // The canvas is the fallback for a container that has no widget yet; ControlAgregado places the
  // contents again once it has one.
  QWidget* padre = Lienzo();
  if (Control* cont = c.ContenedorControl()) {
    if (QWidget* wc = Widget(*cont)) padre = wc;
  }
  // Reparenting hides a widget in Qt, so it is done just when the parent differs, and Sincroniza
  // sets the visibility after this call and not before.
  if (w->parentWidget() != padre) w->setParent(padre);
  int ancho = Px(c.Width()), alto = Px(c.Height());
  // Height 0 marks a docked bar: in a canvas 400 pixels high the status bar goes to y = 378. Its
  // place depends on the parent's size, so resizeEvent calls this again.
  if (c.Tipo() == TipoControl::StatusBar && alto == 0) {
    w->setGeometry(0, padre->height() - 22, padre->width(), 22);  // docked at the bottom
  } else if (c.Tipo() == TipoControl::Toolbar && alto == 0) {
    w->setGeometry(0, 0, padre->width(), 28);  // docked at the top
  } else {
    w->setGeometry(Px(c.Left()), Px(c.Top()), ancho, alto);
  }
}

void VentanaFormulario::SincronizaTodo() {
  if (!form_) return;
  Sincronizando guarda(sincronizando_);
  // The form goes first, because docked bars take their width from the window, and the focus goes
  // last, because a widget that is hidden or disabled cannot take it.
  FormularioCambiado();
  for (Control* c : form_->Controles()) Sincroniza(*c);
  if (Control* activo = form_->ActiveControl()) FocoCambiado(activo);
}

void VentanaFormulario::Sincroniza(Control& c) {
  if (c.Tipo() == TipoControl::Menu) {
    SincronizaMenu(c);
    return;
  }
  QWidget* w = Widget(c);
  if (!w) return;
  // Held until the end of the function, so that the setters below do not reach the handlers of
  // Conecta. Where writing an equal value would lose a caret, a selection or a scroll position,
  // the value is compared first.
  Sincronizando guarda(sincronizando_);
  Ubica(c);
  w->setVisible(EfectivamenteVisible(c));
  w->setEnabled(c.Enabled());
  w->setToolTip(Q(c.ToolTipText()));
  QFont fuente = w->font();
  fuente.setFamily(Q(c.FontName()));
  fuente.setPointSizeF(c.FontSize());
  fuente.setBold(c.FontBold());
  w->setFont(fuente);
  // The start is the application's palette and not the widget's present one, so a colour that goes
  // back to a system colour in the model also disappears from the screen.
  QPalette paleta = QApplication::palette(w);
  if (QColor letra = ColorQt(c.ForeColor()); letra.isValid()) {
    for (auto rol : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      paleta.setColor(rol, letra);
    }
  }
  if (QColor fondo = ColorQt(c.BackColor()); fondo.isValid()) {
    for (auto rol : {QPalette::Window, QPalette::Base, QPalette::Button})
      paleta.setColor(rol, fondo);
    // Labels and plain container widgets do not paint their background unless told to.
    w->setAutoFillBackground(true);
  }
  w->setPalette(paleta);

  switch (c.Tipo()) {
    case TipoControl::Label: {
      auto* l = static_cast<QLabel*>(w);
      l->setText(SinMarcaDeAcceso(c.Caption()));
      l->setAlignment((AlineacionTexto(c.Alignment()) & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
      break;
    }
    case TipoControl::TextBox:
      if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Writing the same text again would send the caret to the end and drop the selection, so
        // it is written just when it differs.
        if (e->text() != Q(c.Text())) e->setText(Q(c.Text()));
        e->setPlaceholderText(Q(c.PlaceholderText()));
        e->setReadOnly(c.Locked());
        // Setting the length, even unchanged, puts the text back and drops
        // the selection.
        if (const int largo = c.MaxLength() > 0 ? c.MaxLength() : 32767; e->maxLength() != largo)
          e->setMaxLength(largo);
        e->setEchoMode(c.PasswordChar().empty() ? QLineEdit::Normal : QLineEdit::Password);
        e->setAlignment(AlineacionTexto(c.Alignment()));
        // The model's selection, unless the widget shows it already (its
        // caret then stays at whichever end the operator left it).
        if (&c != leyendo_) {
          // Computed after setText, on the text the widget now holds; Unidades cuts a position
          // that lies beyond its end. While LeeSeleccion is copying this very control the block is
          // skipped, or a half-written selection would be forced back on the operator.
          const QString t = e->text();
          const int desde = Unidades(t, c.SelStart());
          const int hasta = Unidades(t, c.SelStart() + c.SelLength());
          if (SeleccionQt(e) != std::make_pair(desde, hasta)) {
            if (hasta > desde) {
              e->setSelection(desde, hasta - desde);
            } else {
              e->setCursorPosition(desde);
            }
          }
        }
      } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        QString t = Q(c.Text());
        // The reverse of the conversion in Conecta: the editor works with "\n", and comparing
        // without this would find a difference in any text of several lines and reset the caret on
        // each call.
        t.replace("\r\n", "\n");
        if (p->toPlainText() != t) p->setPlainText(t);
        p->setPlaceholderText(Q(c.PlaceholderText()));
        p->setReadOnly(c.Locked());
        // A caret the model put at the end keeps the last line in view.
        if (c.SelStart() >= static_cast<int>(QString::fromStdString(c.Text()).toUcs4().size()) &&
            !t.isEmpty()) {
          p->moveCursor(QTextCursor::End);
          p->ensureCursorVisible();
        }
      }
      break;
    case TipoControl::ComboBox: {
      auto* cb = static_cast<QComboBox*>(w);
      bool iguales = cb->count() == c.ListCount();
      for (int i = 0; iguales && i < c.ListCount(); ++i) iguales = cb->itemText(i) == Q(c.List(i));
      // The list is refilled just when an entry or the count differs; a plain change of selection
      // leaves it as it is.
      if (!iguales) {
        cb->clear();
        for (int i = 0; i < c.ListCount(); ++i) cb->addItem(Q(c.List(i)));
      }
      cb->setEditable(c.Style() != 2);
      // The index goes before the text because choosing an entry copies its text into the edit
      // line. A text that is not in the list, with index -1, is then put back by the next line.
      cb->setCurrentIndex(c.ListIndex());
      if (cb->isEditable() && cb->currentText() != Q(c.Text())) cb->setEditText(Q(c.Text()));
      if (cb->lineEdit()) cb->lineEdit()->setPlaceholderText(Q(c.PlaceholderText()));
      // The line editor exists once the box is editable, so it is wired here and not in Conecta.
      // Looking it up in controles_ keeps a later call from connecting it twice, which would
      // report each edit twice.
      if (cb->lineEdit() && !controles_.count(cb->lineEdit())) {
        controles_[cb->lineEdit()] = &c;
        // Keys typed in an editable box arrive at its inner editor, so that editor needs the
        // filter too and is mapped to the same control.
        cb->lineEdit()->installEventFilter(this);
        Control* pc = &c;
        connect(cb->lineEdit(), &QLineEdit::textEdited, this, [this, pc, cb](const QString& t) {
          if (form_ && sincronizando_ == 0)
            form_->TextoEditado(*pc, S(t), Caracteres(t, cb->lineEdit()->cursorPosition()));
        });
        SigueSeleccion(c, cb->lineEdit());
      }
      break;
    }
    case TipoControl::ListBox: {
      auto* l = static_cast<QListWidget*>(w);
      bool iguales = l->count() == c.ListCount();
      for (int i = 0; iguales && i < c.ListCount(); ++i)
        iguales = l->item(i)->text() == Q(c.List(i));
      if (!iguales) {
        l->clear();
        for (int i = 0; i < c.ListCount(); ++i) l->addItem(Q(c.List(i)));
      }
      l->setCurrentRow(c.ListIndex());
      break;
    }
    case TipoControl::CheckBox: {
      auto* b = static_cast<QCheckBox*>(w);
      b->setText(Q(c.Caption()));
      // With three states on, Qt's own click would step through the grey one; it is on just while
      // the model holds 2.
      b->setTristate(c.Value() == 2);
      b->setCheckState(c.Value() == 1   ? Qt::Checked
                       : c.Value() == 2 ? Qt::PartiallyChecked
                                        : Qt::Unchecked);
      break;
    }
    case TipoControl::OptionButton: {
      auto* b = static_cast<QRadioButton*>(w);
      b->setText(Q(c.Caption()));
      b->setChecked(c.Value() != 0);
      break;
    }
    case TipoControl::CommandButton:
      static_cast<QPushButton*>(w)->setText(Q(c.Caption()));
      break;
    case TipoControl::Frame:
      static_cast<QGroupBox*>(w)->setTitle(Q(c.Caption()));
      break;
    case TipoControl::PictureBox:
    case TipoControl::Image: {
      auto* l = static_cast<QLabel*>(w);
      if (c.Picture().empty()) {
        l->clear();
      } else {
        l->setPixmap(Imagen(c.Picture(), QSize(Px(c.Width()), Px(c.Height()))));
      }
      break;
    }
    case TipoControl::TabStrip: {
      auto* barra = w->findChild<QTabBar*>("pestanas");
      bool iguales = barra->count() == static_cast<int>(c.Tabs().size());
      for (int i = 0; iguales && i < barra->count(); ++i)
        iguales = barra->tabText(i) == Q(c.Tabs()[i]);
      if (!iguales) {
        while (barra->count() > 0) barra->removeTab(0);
        for (const auto& t : c.Tabs()) barra->addTab(Q(t));
      }
      // Hidden tabs stay in the bar, so an index means the same tab in the model and in Qt.
      for (int i = 0; i < barra->count(); ++i) barra->setTabVisible(i, c.TabVisible(i));
      barra->setCurrentIndex(c.Tab());
      barra->setGeometry(0, 0, w->width(), barra->sizeHint().height());
      break;
    }
    case TipoControl::Toolbar:
    case TipoControl::StatusBar: {
      auto* capa = static_cast<QHBoxLayout*>(w->layout());
      // Bars are rebuilt whole. takeAt hands the item over to the caller, so both the widget and
      // its layout item are deleted here; the stretch at the end has no widget, and deleting null
      // does nothing.
      while (QLayoutItem* item = capa->takeAt(0)) {
        delete item->widget();
        delete item;
      }
      if (c.Tipo() == TipoControl::Toolbar) {
        Control* pc = &c;
        for (int i = 0; i < static_cast<int>(c.Buttons().size()); ++i) {
          const BotonBarra& b = c.Buttons()[i];
          auto* tb = new QToolButton(w);
          tb->setObjectName(Q(b.Key));
          tb->setText(Q(b.Caption));
          tb->setToolTip(Q(b.ToolTipText));
          tb->setEnabled(b.Enabled);
          // A button that could be checked would change state by itself at the click. It is made
          // so just while the model holds it pressed, so one that is up stays up until the model
          // says otherwise.
          tb->setCheckable(b.Value != 0);
          tb->setChecked(b.Value != 0);
          tb->setFocusPolicy(Qt::NoFocus);
          if (b.Visible) tb->show();
          connect(tb, &QToolButton::clicked, this, [this, pc, i] {
            // Buttons are numbered from 1 in the model, and so are the entries of their menus: the
            // third entry of the first button is ButtonMenuClick(1, 3).
            if (form_ && sincronizando_ == 0) pc->ButtonClick(i + 1);
          });
          if (!b.Menu.empty()) {
            auto* menu = new QMenu(tb);
            for (int k = 0; k < static_cast<int>(b.Menu.size()); ++k) {
              QAction* a = menu->addAction(Q(b.Menu[static_cast<size_t>(k)]));
              connect(a, &QAction::triggered, this, [this, pc, i, k] {
                if (form_ && sincronizando_ == 0) pc->ButtonMenuClick(i + 1, k + 1);
              });
            }
            tb->setMenu(menu);
            // The button keeps its own click, and a small arrow beside it opens the menu.
            tb->setPopupMode(QToolButton::MenuButtonPopup);
          }
          capa->addWidget(tb);
        }
        capa->addStretch();
      } else {
        for (const PanelEstado& p : c.Panels()) {
          auto* l = new QLabel(Q(p.Text), w);
          l->setObjectName(Q(p.Key));
          l->setToolTip(Q(p.ToolTipText));
          l->setFrameShape(QFrame::Panel);
          l->setFrameShadow(QFrame::Sunken);
          l->setMinimumWidth(Px(p.Width));
          l->show();
          // The last panel, recognised by its address, takes the stretch and so fills the width
          // the others leave; these keep at least their own.
          capa->addWidget(l, &p == &c.Panels().back() ? 1 : 0);
        }
      }
      // Lays the new widgets out now, without waiting for the event loop, which a program busy in
      // a long task may not reach soon.
      capa->activate();
      break;
    }
    case TipoControl::ProgressBar: {
      auto* p = static_cast<QProgressBar*>(w);
      // The range goes first: QProgressBar ignores a value that lies outside its present one.
      p->setRange(c.Min(), c.Max());
      p->setValue(c.Value());
      break;
    }
    case TipoControl::Grid:
      SincronizaGrilla(static_cast<Grilla&>(c), static_cast<QTableWidget*>(w), false);
      break;
    case TipoControl::ListView: {
      auto* t = static_cast<QTreeWidget*>(w);
      const auto* lv = dynamic_cast<const ListaVista*>(&c);
      const int mostradas = t->topLevelItemCount();
      // The rows already shown are not compared: SoloAgregados is taken as the word that they are
      // unchanged. With 100 shown and 120 in the model, items 100 to 119 are added. Fewer rows
      // than shown, or another number of columns, leads to the full rebuild.
      if (lv && lv->SoloAgregados() && mostradas <= static_cast<int>(c.ListItems().size()) &&
          t->columnCount() == static_cast<int>(std::max<size_t>(c.ColumnHeaders().size(), 1))) {
        // Rows added at the end: only those, so the rows in sight stay.
        QList<QTreeWidgetItem*> nuevas;
        for (size_t i = static_cast<size_t>(mostradas); i < c.ListItems().size(); ++i)
          nuevas << ItemDeLista(c, c.ListItems()[i]);
        t->addTopLevelItems(nuevas);
        break;
      }
      t->clear();
      QStringList titulos;
      for (const auto& col : c.ColumnHeaders()) titulos << Q(col.Text);
      t->setHeaderLabels(titulos);
      for (int i = 0; i < static_cast<int>(c.ColumnHeaders().size()); ++i) {
        t->setColumnWidth(i, Px(c.ColumnHeaders()[i].Width));
      }
      QList<QTreeWidgetItem*> items;
      items.reserve(static_cast<int>(c.ListItems().size()));
      QTreeWidgetItem* elegido = nullptr;
      for (const auto& e : c.ListItems()) {
        auto* item = ItemDeLista(c, e);
        // If several elements are marked as selected, the last one becomes the current row.
        if (e.Selected) elegido = item;
        items << item;
      }
      // The rows go in with one call, which makes the view update once. Selecting comes after it,
      // since an item must belong to the tree before it can be current.
      t->addTopLevelItems(items);
      if (elegido) {
        elegido->setSelected(true);
        t->setCurrentItem(elegido);
      }
      break;
    }
    case TipoControl::TreeView:
      SincronizaArbol(static_cast<ArbolVista&>(c), static_cast<QTreeWidget*>(w));
      break;
    case TipoControl::HScrollBar: {
      auto* b = static_cast<QScrollBar*>(w);
      // Set before the value, which Qt would otherwise clamp to the old range.
      b->setRange(c.Min(), c.Max());
      b->setSingleStep(c.SmallChange());
      b->setPageStep(c.LargeChange());
      b->setValue(c.Value());
      break;
    }
    case TipoControl::Timer:
    case TipoControl::Menu:
      break;
  }
}

void VentanaFormulario::SincronizaArbol(ArbolVista& a, QTreeWidget* t) {
  const auto& nodos = a.Nodes();
  // The items shown, by node: rebuilt only when the nodes are others, so a
  // tick or a new selection keeps the tree where the operator scrolled it.
  std::vector<QTreeWidgetItem*> items(nodos.size(), nullptr);
  int mostrados = 0;
  bool iguales = true;
  for (QTreeWidgetItemIterator it(t); *it; ++it, ++mostrados) {
    // An item is matched by the index and the key stored in it when it was built; one key that
    // differs at its index means that the nodes are others.
    const int i = (*it)->data(0, Qt::UserRole).toInt();
    if (i < 0 || i >= static_cast<int>(nodos.size()) ||
        (*it)->data(0, Qt::UserRole + 1).toString() != Q(nodos[static_cast<size_t>(i)].Key)) {
      iguales = false;
      break;
    }
    items[static_cast<size_t>(i)] = *it;
  }
  // The count catches what the keys cannot: with 3 items shown and 4 nodes, the three may all
  // match and one is still missing. After this block items[i] is the item of node i for every i.
  if (!iguales || mostrados != static_cast<int>(nodos.size())) {
    t->clear();
    for (size_t i = 0; i < nodos.size(); ++i) {
      // A parent has to come before its child in the list, because its item must exist already. A
      // negative parent, or one at the same or a later index, puts the node at the root.
      const int p = nodos[i].Parent;
      QTreeWidgetItem* padre =
          p >= 0 && p < static_cast<int>(i) ? items[static_cast<size_t>(p)] : nullptr;
      auto* item = padre ? new QTreeWidgetItem(padre) : new QTreeWidgetItem(t);
      item->setData(0, Qt::UserRole, static_cast<int>(i));
      item->setData(0, Qt::UserRole + 1, Q(nodos[i].Key));
      items[i] = item;
    }
  }
  // Texts, ticks and opening are written on each call. The guard held by Sincroniza keeps the
  // resulting signals from reaching the model as the operator's.
  for (size_t i = 0; i < nodos.size(); ++i) {
    QTreeWidgetItem* item = items[i];
    item->setText(0, Q(nodos[i].Text));
    if (a.Checkboxes()) {
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(0, nodos[i].Checked ? Qt::Checked : Qt::Unchecked);
    } else {
      item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
      // Qt draws a tick box wherever the role holds a value, whatever the flags say, so the value
      // itself has to be removed.
      item->setData(0, Qt::CheckStateRole, QVariant());
    }
    item->setExpanded(nodos[i].Expanded);
  }
  const int s = a.SelectedNode();
  if (s >= 0 && s < static_cast<int>(items.size())) {
    // The selection is set just when it differs, but the scroll is repeated, so the selected node
    // comes into sight on each synchronisation.
    if (t->currentItem() != items[static_cast<size_t>(s)])
      t->setCurrentItem(items[static_cast<size_t>(s)]);
    t->scrollToItem(items[static_cast<size_t>(s)]);
  }
}

QTreeWidgetItem* VentanaFormulario::ItemDeLista(const Control& c, const ElementoLista& e) {
  // The first cell is the element's own text and the others its SubItems in order. The item comes
  // back without an owner: the caller must add it to a tree, which then deletes it.
  QStringList celdas{Q(e.Text)};
  for (const auto& s : e.SubItems) celdas << Q(s);
  auto* item = new QTreeWidgetItem(celdas);
  if (c.Checkboxes()) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, e.Checked ? Qt::Checked : Qt::Unchecked);
  }
  if (!e.Icono.empty()) item->setIcon(0, QIcon(Imagen(e.Icono, QSize(16, 16))));
  return item;
}

void VentanaFormulario::SincronizaCelda(Grilla& g, QTableWidget* t, int fila, int col) {
  QTableWidgetItem* item = t->item(fila, col);
  // Cells get their item the first time they are written, and the table owns it from then on.
  // Since the same item is used again later, each property below is set even when it is the
  // default.
  if (!item) {
    item = new QTableWidgetItem;
    t->setItem(fila, col, item);
  }
  const bool fija = fila < g.FixedRows() || col < g.FixedCols();
  item->setFlags(fija ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  item->setText(Q(g.TextMatrix(fila, col)));
  // A colour of 0 means that the cell has none of its own. The background is looked for in order:
  // the cell's, then for fixed cells the grid's fixed colour, then Qt's button colour if that one
  // is a system colour.
  QColor fondo =
      g.ColorFondoCelda(fila, col) != 0 ? ColorQt(g.ColorFondoCelda(fila, col)) : QColor();
  if (!fondo.isValid() && fija) {
    fondo = ColorQt(g.BackColorFixed());
    if (!fondo.isValid()) fondo = QApplication::palette().color(QPalette::Button);
  }
  // An empty brush removes a colour given earlier and lets the table's own show again.
  item->setBackground(fondo.isValid() ? QBrush(fondo) : QBrush());
  QColor letra =
      g.ColorTextoCelda(fila, col) != 0 ? ColorQt(g.ColorTextoCelda(fila, col)) : QColor();
  item->setForeground(letra.isValid() ? QBrush(letra) : QBrush());
  QFont f = item->font();
  f.setBold(g.NegritaCelda(fila, col));
  item->setFont(f);
  item->setTextAlignment(AlineacionCelda(g.AlineacionCelda(fila, col)));
  // A single fixed row or column is shown as the table's header, which stays
  // in place while the rows scroll, as fixed cells do.
  if (fila == 0 && g.FixedRows() == 1) {
    // The header takes a separate item, since an item can belong to one place only; the table
    // deletes the one it replaces.
    t->setHorizontalHeaderItem(col, new QTableWidgetItem(item->text()));
  }
  if (col == 0 && g.FixedCols() == 1) {
    t->setVerticalHeaderItem(fila, new QTableWidgetItem(item->text()));
  }
}

void VentanaFormulario::SincronizaGrilla(Grilla& g, QTableWidget* t, bool celdas) {
  Sincronizando guarda(sincronizando_);
  // A new size makes all the cells be written, whatever the caller asked. Otherwise false limits
  // the work to sizes, hidden columns, scroll and current cell, which keeps a move of the
  // selection cheap in a large grid.
  if (t->rowCount() != g.Rows() || t->columnCount() != g.Cols()) {
    t->setRowCount(g.Rows());
    t->setColumnCount(g.Cols());
    celdas = true;
  }
  const bool filaEncabezado = g.FixedRows() == 1 && g.Rows() > 0;
  const bool colEncabezado = g.FixedCols() == 1 && g.Cols() > 0;
  t->horizontalHeader()->setVisible(filaEncabezado);
  t->verticalHeader()->setVisible(colEncabezado);
  t->horizontalHeader()->setSectionResizeMode(g.AllowUserResizing() ? QHeaderView::Interactive
                                                                    : QHeaderView::Fixed);
  for (int c = 0; c < g.Cols(); ++c) {
    // A column of width 0 is hidden; its cells get no items until it shows.
    const bool oculta = (c == 0 && colEncabezado) || g.ColWidth(c) == 0;
    // Read before the column is shown, because CeldaCambiada skips hidden columns and their cells
    // may be missing or old. With celdas set, the full pass below fills them instead.
    const bool aparece = t->isColumnHidden(c) && !oculta;
    t->setColumnHidden(c, oculta);
    if (!oculta) t->setColumnWidth(c, Px(g.ColWidth(c)));
    if (aparece && !celdas) {
      for (int r = 0; r < g.Rows(); ++r) SincronizaCelda(g, t, r, c);
    }
  }
  for (int r = 0; r < g.Rows(); ++r) {
    // Row 0 keeps its height although it is hidden when it serves as header; the header takes the
    // same height a few lines below.
    t->setRowHeight(r, Px(g.RowHeight(r)));
    t->setRowHidden(r, r == 0 && filaEncabezado);
  }
  if (filaEncabezado) t->horizontalHeader()->setFixedHeight(Px(g.RowHeight(0)));
  if (colEncabezado) t->verticalHeader()->setFixedWidth(Px(g.ColWidth(0)));
  if (celdas) {
    for (int r = 0; r < g.Rows(); ++r) {
      for (int c = 0; c < g.Cols(); ++c) {
        // The single fixed column is hidden, but its texts are the header's.
        if (!t->isColumnHidden(c) || (c == 0 && colEncabezado)) SincronizaCelda(g, t, r, c);
      }
    }
  }
  if (g.TopRow() < g.Rows() && g.Cols() > 0) {
    // The item is null when the column is hidden and was not filled, and then there is nothing to
    // scroll to.
    if (QTableWidgetItem* item = t->item(g.TopRow(), std::max(g.LeftCol(), 0))) {
      t->scrollToItem(item, QAbstractItemView::PositionAtTop);
    }
  }
  if (g.Row() < g.Rows() && g.Col() < g.Cols() && g.Rows() > 0 && g.Cols() > 0) {
    // Done after the scroll to the top row, because this scroll moves the view just as far as
    // needed to show the cell: if it is in sight already, the model's top row stays where it was
    // put.
    if (t->currentRow() != g.Row() || t->currentColumn() != g.Col()) {
      t->setCurrentCell(g.Row(), g.Col());
    }
    if (QTableWidgetItem* item = t->item(g.Row(), g.Col())) t->scrollToItem(item);
  }
}

// ---- observer ----------------------------------------------------------------

void VentanaFormulario::ControlCambiado(Control& c) { Sincroniza(c); }

void VentanaFormulario::CeldaCambiada(Grilla& g, int fila, int col) {
  auto* t = qobject_cast<QTableWidget*>(Widget(g));
  if (!t) return;
  Sincronizando guarda(sincronizando_);
  // A negative row stands for the whole grid. A size that differs also needs the full pass, since
  // the cell may not exist in the table yet.
  if (fila < 0 || t->rowCount() != g.Rows() || t->columnCount() != g.Cols()) {
    SincronizaGrilla(g, t, true);
  } else if (!t->isColumnHidden(col) || (col == 0 && g.FixedCols() == 1)) {
    // Changes in a hidden column are dropped here on purpose: SincronizaGrilla writes its cells
    // when it appears. The single fixed column is the exception, as its texts feed the header.
    SincronizaCelda(g, t, fila, col);
  }
}

void VentanaFormulario::FormularioCambiado() {
  if (!form_) return;
  // The size set below raises resize events; the guard keeps those that arrive meanwhile from
  // being taken for the operator's and sent to the form.
  Sincronizando guarda(sincronizando_);
  setWindowTitle(Q(form_->Caption()));
  // The icon is built again just when its name changes, as this function runs on each change of
  // the form.
  if (form_->Icono() != icono_) {
    icono_ = form_->Icono();
    setWindowIcon(icono_programa::DeFormulario(icono_));
  }
  Qt::WindowFlags banderas = Qt::Window;
  if (form_->BorderStyle() == 0) banderas |= Qt::FramelessWindowHint;
  if (!form_->ShowInTaskbar()) banderas |= Qt::Tool;
  if (form_->SiempreVisible()) banderas |= Qt::WindowStaysOnTopHint;
  if (!form_->ControlBox()) banderas |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  // Setting the flags hides the window and takes the keyboard from it: only
  // a real change of the form's border or taskbar settings does it (a new
  // caption on every command left the screen with no focused control).
  if (banderas_pedidas_ ? *banderas_pedidas_ != banderas : windowFlags() != banderas)
    setWindowFlags(banderas);
  // What was asked for is remembered because Qt may add hints of its own to windowFlags();
  // comparing with those could find a difference each time and hide the window again and again.
  banderas_pedidas_ = banderas;
  // A fixed border keeps the operator from resizing the window, not the code:
  // the old fixed size is lifted before the model's size is applied.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  const QRect lugar(Px(form_->Left()), Px(form_->Top()), Px(form_->Width()), Px(form_->Height()));
  if (form_->WindowState() == 2) {
    // A maximised form has the screen's size already: that size, where no
    // window manager maximises the window, and the window manager told, so
    // it gives the window its whole working area (which comes back to the
    // form as the operator's resize).
    if (!(windowState() & Qt::WindowMaximized)) {
      setGeometry(lugar);
      setWindowState(windowState() | Qt::WindowMaximized);
    }
  } else {
    // Only a form that was maximised and is normal again takes the window
    // out of that state; one the operator maximised stays so.
    if (maximizada_ && (windowState() & Qt::WindowMaximized))
      setWindowState(windowState() & ~Qt::WindowMaximized);
    setGeometry(lugar);
  }
  // Kept for the next call, which leaves the maximised state just if the model was the one that
  // had asked for it.
  maximizada_ = form_->WindowState() == 2;
  // After the geometry, because it freezes the size the window has at this moment.
  if (form_->BorderStyle() == 1 || form_->BorderStyle() == 3) setFixedSize(size());
  // The model's scale is 0 to 255: 255 is opaque, and 128 gives about 0.5.
  setWindowOpacity(form_->Opacidad() / 255.0);
  setEnabled(form_->Enabled());
  QPalette paleta = QApplication::palette(this);
  if (QColor fondo = ColorQt(form_->BackColor()); fondo.isValid()) {
    paleta.setColor(QPalette::Window, fondo);
    setAutoFillBackground(true);
  }
  setPalette(paleta);
  // Shown last, so that the window appears with its final size, flags and colours.
  if (form_->Visible() != isVisible()) setVisible(form_->Visible());
  // The argument tells whether the form is gone: false here for a change, true from
  // FormularioDestruido.
  if (al_cambiar_) al_cambiar_(false);
}

void VentanaFormulario::FocoCambiado(Control* c) {
  if (!c) return;
  QWidget* w = Widget(*c);
  if (!w) return;
  // The focus change raises a FocusIn, and without the guard eventFilter would ask the model for a
  // focus that it has already given.
  Sincronizando guarda(sincronizando_);
  if (!w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
}

void VentanaFormulario::ControlAgregado(Control& c) {
  if (c.Tipo() == TipoControl::Menu) {
    // The bar is built again from the start, because an entry that had no children until now may
    // have to become a submenu.
    ConstruyeMenus();
    return;
  }
  CreaWidget(c);
  if (!form_) return;
  // Controls created before their container were placed on the canvas; now that it has a widget,
  // they move into it.
  for (Control* otro : form_->Controles()) {
    if (otro->ContenedorControl() == &c) Ubica(*otro);
  }
  Sincroniza(c);
}

// Paints at once, where update() would wait for the event loop, so a screen shows its progress
// during a long command.
void VentanaFormulario::Refresca() { repaint(); }

void VentanaFormulario::FormularioDestruido() {
  // Cleared before hiding, so that the events raised by it find no form. The observer is not
  // withdrawn, as the form is already on its way out.
  form_ = nullptr;
  hide();
  if (al_cambiar_) al_cambiar_(true);
  // The call may come from inside one of this window's own handlers, which still has to return
  // through it; deleting at once would pull the object from under them.
  deleteLater();
}

// ---- widgets to model --------------------------------------------------------

void VentanaFormulario::LeeSeleccion(Control& c) {
  QWidget* w = Widget(c);
  // An editable combo box is read through its inner line editor. Controls without one, the
  // multi-line box included, leave here untouched.
  auto* e = qobject_cast<QLineEdit*>(w);
  if (!e) {
    if (auto* cb = qobject_cast<QComboBox*>(w)) e = cb->lineEdit();
  }
  if (!e) return;
  // Read before the model is written: writing it must not reach this widget.
  const QString t = e->text();
  const auto [desde, hasta] = SeleccionQt(e);
  // Both ends are converted before subtracting: over one character that takes two units, the
  // difference in units is 2 but the length is 1.
  const int inicio = Caracteres(t, desde), largo = Caracteres(t, hasta) - inicio;
  // Most keys find nothing new to write, and stopping here spares the model a change and the
  // window a synchronisation.
  if (c.SelStart() == inicio && c.SelLength() == largo) return;
  Sincronizando guarda(sincronizando_);
  // The previous value is restored at the end, so that a read started inside another one does not
  // lift the outer one's protection. While it is set, Sincroniza leaves this control's selection
  // alone between the two writes.
  const Control* antes = leyendo_;
  leyendo_ = &c;
  c.SetSelStart(inicio);
  if (largo > 0) c.SetSelLength(largo);
  leyendo_ = antes;
}

void VentanaFormulario::SigueSeleccion(Control& c, QLineEdit* e) {
  // What the operator selects (mouse, Ctrl+A) reaches the model at once. A
  // widget that is losing the focus drops its selection, which the model
  // keeps; a window that is not active (offscreen) has no focus to lose.
  Control* pc = &c;
  connect(e, &QLineEdit::selectionChanged, this, [this, pc, e] {
    if (form_ && sincronizando_ == 0 && (e->hasFocus() || !e->isActiveWindow())) LeeSeleccion(*pc);
  });
}

bool VentanaFormulario::Tecla(Control& c, QKeyEvent* e) {
  // The order decides who gets the key: a menu shortcut, the menu bar's Alt letter, a button's Alt
  // letter, and then the control. True keeps the key from the widget, so plain typing is entered
  // by the model and returns to the screen through ControlCambiado.
  int codigo = CodigoTecla(e);
  int shift = EstadoShift(e->modifiers());
  if (e->key() == Qt::Key_Backtab) shift |= tecla::ShiftMask;
  // In UCS-4 a character outside the basic plane is one number and not two halves.
  const QList<uint> texto = e->text().toUcs4();
  int caracter = texto.isEmpty() ? 0 : static_cast<int>(texto.front());
  const bool conControl = (shift & (tecla::CtrlMask | tecla::AltMask)) != 0;
  // Keys with neither a code nor a printable character, such as Alt by itself, are left to Qt.
  if (codigo == 0 && caracter < 32) return false;
  if (form_->MenuDeAtajo(codigo, shift)) {
    form_->PulsaTecla(codigo, shift);  // the entry's command, and nothing for the widget
    return true;
  }
  if (AbreMenuDeLetra(e)) return true;
  if (SoloAlt(e) && caracter >= 32) {
    // Alt and a letter is a button's or an option's marked letter, never
    // text: Qt matches it only while the window is the active one, and the
    // letter would be typed into the box otherwise.
    if (!PulsaBotonDeLetra(e)) form_->PulsaTecla(codigo, shift);
    return true;
  }
  // The model edits at its own caret, so it must first learn where the operator left the widget's.
  LeeSeleccion(c);
  // The character is sent when the key has no code, or when CaracterDeTecla would give another for
  // it. The key "ñ" has code 0 and character 241, so PulsaCaracter(241) is called; a key whose
  // code already yields its character goes by code.
  if (caracter >= 32 && !conControl &&
      (codigo == 0 || CaracterDeTecla(codigo, shift) != caracter)) {
    form_->PulsaCaracter(caracter);
  } else if (codigo != 0) {
    form_->PulsaTecla(codigo, shift);
  } else {
    return false;
  }
  // Ctrl and Alt combinations (copy, paste, opening a list) keep their usual effect.
  return !conControl;
}

bool VentanaFormulario::eventFilter(QObject* objeto, QEvent* evento) {
  auto it = controles_.find(objeto);
  if (it == controles_.end() || !form_) return QWidget::eventFilter(objeto, evento);
  Control& c = *it->second;
  switch (evento->type()) {
    case QEvent::KeyPress: {
      // The key may close the form and with it destroy this window. The pointer then reads null,
      // and true is returned so that Qt does not pass the event on.
      QPointer<VentanaFormulario> yo(this);
      bool tomada = Tecla(c, static_cast<QKeyEvent*>(evento));
      return yo ? tomada : true;
    }
    case QEvent::FocusIn:
      // A focus moved by FocoCambiado comes with the counter raised and is skipped; what is left
      // is the operator's click or Tab, which the model has to accept.
      if (sincronizando_ == 0 && form_->ActiveControl() != &c && c.PuedeRecibirFoco()) {
        if (!form_->SetFocus(c)) {
          // A Validate kept the focus: give it back to the control it stayed on.
          QTimer::singleShot(0, this, [this] {
            // Deferred to the event loop, since the focus is still changing hands during this
            // event. The control is asked for again at that time, because it may be another one by
            // then.
            if (form_) FocoCambiado(form_->ActiveControl());
          });
        }
      }
      return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
      // A picture or a label with a Click of its own (a screen's shortcut
      // pictures and their captions) answers the left button's release over
      // it, as the model's click of it does: without taking the focus.
      if ((c.Tipo() != TipoControl::Image && c.Tipo() != TipoControl::Label) || !c.Click)
        return false;
      // The press is taken too, so that it does not travel on to the parent. The click counts at
      // the release and over the control, so dragging the pointer off it cancels it.
      const auto* m = static_cast<QMouseEvent*>(evento);
      if (m->button() != Qt::LeftButton) return false;
      if (evento->type() == QEvent::MouseButtonRelease && sincronizando_ == 0 &&
          static_cast<QWidget*>(objeto)->rect().contains(m->position().toPoint()))
        form_->Pulsa(c);
      return true;
    }
    default:
      return false;
  }
}

void VentanaFormulario::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  if (barra_menu_) {
    // No layout manages the window: the bar takes the height it asks for and the canvas the rest,
    // never below zero.
    const int alto = barra_menu_->sizeHint().height();
    barra_menu_->setGeometry(0, 0, width(), alto);
    lienzo_->setGeometry(0, alto, width(), std::max(0, height() - alto));
  }
  if (!form_) return;
  // A size the operator gave the window goes back to the form (its Resize
  // lays the controls out); sizes the form set itself are already its own.
  if (sincronizando_ == 0 && isVisible() &&
      (width() != Px(form_->Width()) || height() != Px(form_->Height()))) {
    // Pixels back to the model's units, 15 to each: a window of 800 by 600 is stored as 12000 by
    // 9000. The test above compares in pixels, so a size that the form already has does not raise
    // its Resize again.
    form_->Redimensionado(width() * 15, height() * 15);
    // The Resize handler may have destroyed the form.
    if (!form_) return;
  }
  // Docked bars follow the window's width.
  for (Control* c : form_->Controles()) {
    if ((c->Tipo() == TipoControl::StatusBar || c->Tipo() == TipoControl::Toolbar) &&
        c->Height() == 0) {
      // Ubica compares nothing with the old width; it simply places the bar again from the
      // parent's present size.
      Ubica(*c);
    }
  }
}

void VentanaFormulario::closeEvent(QCloseEvent* evento) {
  // Qt must not close the window by itself: the form is asked to unload, and may refuse. When it
  // does go, FormularioDestruido hides the window.
  evento->ignore();
  if (form_ && sincronizando_ == 0) form_->Descarga(modo_descarga::Cerrado);
}

// ---- menu bar ------------------------------------------------------------

QAction* VentanaFormulario::Accion(const std::string& nombre, int indice) const {
  // Null when the name is unknown, when the form is gone, or when the control is not a menu.
  Control* c = form_ ? form_->Busca(nombre, indice) : nullptr;
  if (!c) return nullptr;
  auto it = acciones_.find(c);
  return it == acciones_.end() ? nullptr : it->second;
}

void VentanaFormulario::ConstruyeMenus() {
  if (!form_ || !barra_menu_) return;
  // The maps are emptied together with the bar, as they point to actions it no longer holds.
  barra_menu_->clear();
  acciones_.clear();
  menus_.clear();
  const std::vector<Control*> controles = form_->Controles();
  // Whether a menu control is the container of another decides its kind: with entries it becomes a
  // QMenu, without them a plain action that can be triggered.
  auto tieneEntradas = [&](const Control& m) {
    for (const Control* o : controles) {
      if (o->Tipo() == TipoControl::Menu && o->ContenedorControl() == &m) return true;
    }
    return false;
  };
  // Menus before their entries: the model creates them in that order.
  for (Control* c : controles) {
    if (c->Tipo() != TipoControl::Menu) continue;
    Control* padre = c->ContenedorControl();
    QMenu* menuPadre = nullptr;
    if (padre) {
      auto it = menus_.find(padre);
      // An entry whose parent has no QMenu yet is skipped, which is why the order of the controls
      // matters here.
      if (it == menus_.end()) continue;
      menuPadre = it->second;
    }
    if (tieneEntradas(*c)) {
      QMenu* m = menuPadre ? menuPadre->addMenu(QString()) : barra_menu_->addMenu(QString());
      QString nombre = Q(c->Name());
      if (c->Index() >= 0) nombre += QString("(%1)").arg(c->Index());
      m->setObjectName(nombre);
      menus_[c] = m;
      // The action that stands for the submenu goes into the same map as the plain ones, so
      // SincronizaMenu and Accion need not tell them apart.
      acciones_[c] = m->menuAction();
    } else {
      QAction* a = menuPadre ? menuPadre->addAction(QString()) : barra_menu_->addAction(QString());
      QString nombre = Q(c->Name());
      if (c->Index() >= 0) nombre += QString("(%1)").arg(c->Index());
      a->setObjectName(nombre);
      acciones_[c] = a;
      Control* pc = c;
      connect(a, &QAction::triggered, this, [this, pc] {
        if (form_ && sincronizando_ == 0) form_->Pulsa(*pc);
      });
    }
    SincronizaMenu(*c);
  }
}

void VentanaFormulario::SincronizaMenu(Control& c) {
  auto it = acciones_.find(&c);
  if (it == acciones_.end()) return;
  QAction* a = it->second;
  Sincronizando guarda(sincronizando_);
  // A caption of a single hyphen is a separator line.
  if (c.Caption() == "-") {
    a->setSeparator(true);
  } else {
    // The shortcut is shown beside the text; the model takes the key
    // (Formulario::PulsaTecla), so the action binds none of its own.
    QString texto = Q(c.Caption());
    // Qt shows what follows a tab character in the shortcut column of the menu, without making it
    // an active shortcut.
    if (!c.Atajo().empty()) texto += "\t" + Q(c.Atajo());
    a->setText(texto);
  }
  a->setEnabled(c.Enabled());
  a->setVisible(c.Visible());
  // As with the toolbar's buttons, an entry can be checked just while the model has it ticked, so
  // choosing an unticked one does not tick it by itself.
  a->setCheckable(c.Value() != 0);
  a->setChecked(c.Value() != 0);
  a->setToolTip(Q(c.ToolTipText()));
  // A submenu takes its title from the caption alone; setting it writes over the text given to its
  // action above.
  if (auto m = menus_.find(&c); m != menus_.end()) m->second->setTitle(Q(c.Caption()));
}

bool VentanaFormulario::SoloAlt(const QKeyEvent* e) {
  // Ctrl and Meta must be absent, so Ctrl+Alt+G does not count, while Shift is not looked at. The
  // Alt key's own press is excluded, since no letter goes with it yet.
  return (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) ==
             Qt::AltModifier &&
         e->key() != Qt::Key_Alt;
}

bool VentanaFormulario::PulsaBotonDeLetra(const QKeyEvent* e) {
  // The pressed key is built as a sequence to compare with what Qt reads from a caption:
  // "&Guardar" gives Alt+G, and a caption without a mark gives an empty one that matches nothing.
  const QKeySequence pedida(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(e->key())));
  for (const auto& [objeto, control] : controles_) {
    auto* boton = qobject_cast<QAbstractButton*>(const_cast<QObject*>(objeto));
    // Buttons that are hidden, as on a tab that is not current, or disabled are passed over, so
    // their letter stays free for another. Controls that are not buttons drop out at the cast.
    if (!boton || !isAncestorOf(boton) || !boton->isVisible() || !boton->isEnabled()) continue;
    if (QKeySequence::mnemonic(boton->text()) != pedida) continue;
    // Goes through the same clicked signal as the mouse, and so through the form's Pulsa.
    boton->click();
    return true;
  }
  return false;
}

bool VentanaFormulario::AbreMenuDeLetra(const QKeyEvent* e) {
  if (!barra_menu_ || !barra_menu_->isVisible() || !SoloAlt(e)) return false;
  const QKeySequence pedida(QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(e->key())));
  for (QAction* a : barra_menu_->actions()) {
    if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
    if (QKeySequence::mnemonic(a->text()) != pedida) continue;
    if (a->menu()) {
      // Opens the menu under its title and leaves the keyboard in it; an entry directly on the bar
      // has nothing to open and is run at once.
      barra_menu_->setActiveAction(a);
    } else {
      a->trigger();
    }
    return true;
  }
  return false;
}

void VentanaFormulario::keyPressEvent(QKeyEvent* evento) {
  if (AbreMenuDeLetra(evento)) return;
  // Keys that reach the window itself (no control has the focus) still go
  // to the model: its menu shortcuts and, with KeyPreview, its own handling.
  if (form_ && sincronizando_ == 0) {
    const int codigo = CodigoTecla(evento);
    // Keys without a code, such as accented letters, go on to Qt: with no control focused there is
    // no text for them to enter.
    if (codigo != 0) {
      form_->PulsaTecla(codigo, EstadoShift(evento->modifiers()));
      return;
    }
  }
  QWidget::keyPressEvent(evento);
}
