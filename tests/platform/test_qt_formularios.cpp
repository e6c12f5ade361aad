// The Qt renderer and host under the offscreen platform: the window shows
// what the model holds, model changes reach the widgets, the operator's typing,
// clicks and focus changes reach the model, modal forms and timers run in Qt's
// loop; and the Qt message and input boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "platform/forms/grilla.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/prompter_qt.h"

namespace {

// Runs `f` on the next pass of the event loop (for answering modal windows).
void Luego(std::function<void()> f) { QTimer::singleShot(0, &AplicacionQt(), std::move(f)); }

void Teclea(QWidget* w, Qt::Key k, const QString& texto = {},
            Qt::KeyboardModifiers m = Qt::NoModifier) {
  QKeyEvent abajo(QEvent::KeyPress, k, m, texto);
  QApplication::sendEvent(w, &abajo);
  QKeyEvent arriba(QEvent::KeyRelease, k, m, texto);
  QApplication::sendEvent(w, &arriba);
}

class FrmCliente : public Formulario {
 public:
  FrmCliente() : Formulario("FrmCliente") {
    SetCaption("Clientes");
    Move(1500, 750, 6000, 4500);
    Agrega(TipoControl::Label, "lblCodigo", 120, 150, 1000, 255).SetCaption("&Código");
    Agrega(TipoControl::TextBox, "txtCodigo", 1200, 120, 1500, 315).SetMaxLength(6);
    Agrega(TipoControl::TextBox, "txtNombre", 1200, 480, 3000, 315);
    Agrega(TipoControl::CheckBox, "chkActivo", 120, 900, 1500, 255).SetCaption("Activo");
    Agrega(TipoControl::ComboBox, "cboIva", 120, 1260, 2400, 315)
        .SetStyle(2)
        .AddItem("Responsable Inscripto")
        .AddItem("Consumidor Final")
        .SetListIndex(1);
    Agrega(TipoControl::CommandButton, "cmdAceptar", 120, 3600, 1200, 375).SetCaption("&Aceptar");
    Grilla& g = AgregaGrilla("MSFlexGrid1", 120, 1800, 5000, 1500);
    g.SetCols(3);
    g.SetRows(3);
    g.SetTextMatrix(0, 1, "Artículo");
    g.SetTextMatrix(1, 1, "Yerba");
    g.SetRow(1);
    g.SetCol(1);
    g.SetCellBackColor(color::Amarillo);
    Ctrl("txtCodigo").KeyPress = [](int& c) {
      if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
      if (c == '-') c = 0;
    };
    Ctrl("txtCodigo").Validate = [this](bool& cancel) { cancel = Ctrl("txtCodigo").Text() == "X"; };
    Ctrl("cmdAceptar").Click = [this] {
      ++aceptados;
      Hide();
    };
  }
  int aceptados = 0;
};

class QtFormulariosTest : public ::testing::Test {
 protected:
  QApplication& app_ = AplicacionQt();  // before the host, whose timer needs the application
  HostQt host_;
};

// A grid with one fixed column shows it as the row headers: the texts the
// model holds there, set before or after the window is up.
TEST_F(QtFormulariosTest, LaColumnaFijaSeVeComoEncabezadoDeFilas) {
  Formulario f("FrmPosiciones");
  f.Move(0, 0, 6000, 4000);
  Grilla& g = f.AgregaGrilla("Grid1", 0, 0, 5000, 3000);
  g.SetRows(3).SetCols(3).SetFixedRows(1).SetFixedCols(1);
  g.SetTextMatrix(0, 0, "POSICION");
  g.SetTextMatrix(1, 0, "A-01-01");
  f.Show(false);
  VentanaFormulario* v = host_.Ventana(f);
  ASSERT_NE(v, nullptr);
  auto* t = qobject_cast<QTableWidget*>(v->Widget("Grid1"));
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->verticalHeader()->isVisible());
  ASSERT_NE(t->verticalHeaderItem(1), nullptr);
  EXPECT_EQ(t->verticalHeaderItem(1)->text(), "A-01-01");
  g.SetTextMatrix(2, 0, "B-02-01");
  ASSERT_NE(t->verticalHeaderItem(2), nullptr);
  EXPECT_EQ(t->verticalHeaderItem(2)->text(), "B-02-01");
  g.SetRows(4);
  g.SetTextMatrix(3, 0, "DEPOSITO 1");
  ASSERT_NE(t->verticalHeaderItem(3), nullptr);
  EXPECT_EQ(t->verticalHeaderItem(3)->text(), "DEPOSITO 1");
  EXPECT_EQ(t->verticalHeaderItem(1)->text(), "A-01-01");
  f.Descarga();
}

// The operator resizing the window gives the form its new size and raises
// its Resize; a size the form sets itself raises Resize too.
TEST_F(QtFormulariosTest, ElTamanoQueDaElOperadorLlegaAlModelo) {
  Formulario f("FrmTamano");
  f.Move(0, 0, 6000, 4500);
  int redimensiones = 0;
  f.Resize = [&] { ++redimensiones; };
  f.Show(false);
  VentanaFormulario* v = host_.Ventana(f);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(redimensiones, 0);
  v->resize(500, 350);
  QApplication::processEvents();
  EXPECT_EQ(f.Width(), 500 * 15);
  EXPECT_EQ(f.Height(), 350 * 15);
  EXPECT_EQ(redimensiones, 1);
  f.Move(0, 0, 4500, 3000);
  QApplication::processEvents();
  EXPECT_EQ(redimensiones, 2);
  EXPECT_EQ(v->width(), 300);
  f.Move(15, 15);  // a move alone is no resize
  EXPECT_EQ(redimensiones, 2);
  f.Descarga();
}

TEST_F(QtFormulariosTest, LaVentanaMuestraLoQueTieneElModelo) {
  FrmCliente f;
  f.Show();
  VentanaFormulario* v = host_.Ventana(f);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(v->windowTitle(), "Clientes");
  EXPECT_EQ(v->geometry(), QRect(100, 50, 400, 300));  // twips / 15

  auto* lbl = v->findChild<QLabel*>("lblCodigo");
  ASSERT_NE(lbl, nullptr);
  EXPECT_EQ(lbl->text(), "Código");
  EXPECT_EQ(lbl->geometry(), QRect(8, 10, 66, 17));
  auto* cbo = v->findChild<QComboBox*>("cboIva");
  ASSERT_NE(cbo, nullptr);
  EXPECT_EQ(cbo->count(), 2);
  EXPECT_EQ(cbo->currentText(), "Consumidor Final");
  auto* grilla = v->findChild<QTableWidget*>("MSFlexGrid1");
  ASSERT_NE(grilla, nullptr);
  EXPECT_EQ(grilla->rowCount(), 3);
  EXPECT_EQ(grilla->item(1, 1)->text(), "Yerba");
  EXPECT_EQ(grilla->item(1, 1)->background().color(), QColor(255, 255, 0));
  EXPECT_FALSE(grilla->item(0, 1)->flags() & Qt::ItemIsSelectable);  // fixed row
  // The one fixed row and column are the table's headers, which do not scroll.
  EXPECT_TRUE(grilla->isRowHidden(0));
  EXPECT_EQ(grilla->horizontalHeaderItem(1)->text(), "Artículo");

  // Changes of the model reach the widgets.
  f.Ctrl("txtNombre").SetText("Almacén Don Pepe");
  f.Ctrl("chkActivo").SetValue(1);
  f.Grid("MSFlexGrid1").AddItem("\tMate\t1");
  f.Ctrl("txtNombre").SetVisible(false);
  EXPECT_EQ(v->findChild<QLineEdit*>("txtNombre")->text(), "Almacén Don Pepe");
  EXPECT_TRUE(v->findChild<QCheckBox*>("chkActivo")->isChecked());
  EXPECT_EQ(grilla->rowCount(), 4);
  EXPECT_EQ(grilla->item(3, 1)->text(), "Mate");
  EXPECT_FALSE(v->findChild<QLineEdit*>("txtNombre")->isVisible());
  f.Descarga();
  EXPECT_EQ(host_.Ventana(f), nullptr);
}

TEST_F(QtFormulariosTest, UnDialogoDeBordeFijoSigueElTamanoQueLeDaElModelo) {
  // Windows of fixed border (1 fixed, 3 dialog) cannot be resized by the
  // operator, but code still resizes them: a look-up widens to its columns.
  for (int borde : {1, 3}) {
    Formulario f("FrmFijo");
    f.SetBorderStyle(borde);
    f.Move(1500, 750, 6000, 4500);
    f.Show();
    VentanaFormulario* v = host_.Ventana(f);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->size(), QSize(400, 300)) << borde;
    f.Move(750, 750, 9000, 3000);
    EXPECT_EQ(v->geometry(), QRect(50, 50, 600, 200)) << borde;
    EXPECT_EQ(v->minimumSize(), v->maximumSize()) << "the operator still cannot resize it";
    f.Descarga();
  }
}

TEST_F(QtFormulariosTest, LoQueTecleaElOperadorLlegaAlModelo) {
  FrmCliente f;
  int cambios = 0;
  f.Ctrl("txtCodigo").Change = [&] { ++cambios; };
  f.Show();
  VentanaFormulario* v = host_.Ventana(f);
  auto* cod = v->findChild<QLineEdit*>("txtCodigo");
  for (QChar ch : QString("ab-1")) Teclea(cod, Qt::Key(ch.toUpper().unicode()), QString(ch));
  EXPECT_EQ(f.Ctrl("txtCodigo").Text(), "AB1");  // the screen's own KeyPress filter ran
  EXPECT_EQ(cod->text(), "AB1");
  EXPECT_EQ(cambios, 3);
  Teclea(cod, Qt::Key_Backspace, "\b");
  EXPECT_EQ(f.Ctrl("txtCodigo").Text(), "AB");
  Teclea(cod, Qt::Key_Ntilde, "ñ");
  EXPECT_EQ(cod->text(), "ABñ");

  // Tab moves the focus through the model, which moves the widget's focus.
  f.SetFocus(f.Ctrl("txtCodigo"));
  Teclea(cod, Qt::Key_Tab);
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("txtNombre"));

  // A click on a check box and on a button goes through the model.
  v->findChild<QCheckBox*>("chkActivo")->click();
  EXPECT_EQ(f.Ctrl("chkActivo").Value(), 1);
  auto* cbo = v->findChild<QComboBox*>("cboIva");
  cbo->activated(0);
  EXPECT_EQ(f.Ctrl("cboIva").ListIndex(), 0);
  v->findChild<QPushButton*>("cmdAceptar")->click();
  EXPECT_EQ(f.aceptados, 1);
  EXPECT_FALSE(v->isVisible());
}

// A text box's selection both ways: what the model selects the widget shows
// (counted in characters, whatever UTF-16 makes of them), what the operator
// selects reaches the model, and Ctrl+A selects everything, so that typing
// replaces it.
TEST_F(QtFormulariosTest, LaSeleccionVaYVieneEntreModeloYVentana) {
  FrmCliente f;
  f.Show();
  VentanaFormulario* v = host_.Ventana(f);
  auto* nombre = v->findChild<QLineEdit*>("txtNombre");
  Control& c = f.Ctrl("txtNombre");
  c.SetText("Añejo 😀 fino");
  f.SetFocus(c);
  c.SetSelStart(6);
  c.SetSelLength(1);
  EXPECT_EQ(nombre->selectedText().toStdString(), "😀");

  nombre->setSelection(9, 4);  // the operator drags over "fino"
  EXPECT_EQ(c.SelStart(), 8);
  EXPECT_EQ(c.SelText(), "fino");
  Teclea(nombre, Qt::Key_Right);
  EXPECT_EQ(nombre->cursorPosition(), 13);
  EXPECT_FALSE(nombre->hasSelectedText());

  Teclea(nombre, Qt::Key_A, QString(QChar(1)), Qt::ControlModifier);
  EXPECT_EQ(c.SelStart(), 0);
  EXPECT_EQ(c.SelLength(), 12);
  for (QChar ch : QString("Otro")) Teclea(nombre, Qt::Key(ch.toUpper().unicode()), QString(ch));
  EXPECT_EQ(c.Text(), "Otro");
  EXPECT_EQ(nombre->text().toStdString(), "Otro");
}

TEST_F(QtFormulariosTest, UnValidateQueRetieneImpideElClic) {
  FrmCliente f;
  f.Show();
  VentanaFormulario* v = host_.Ventana(f);
  f.SetFocus(f.Ctrl("txtCodigo"));
  f.Ctrl("txtCodigo").SetText("X");
  v->findChild<QPushButton*>("cmdAceptar")->click();
  EXPECT_EQ(f.aceptados, 0);
  EXPECT_EQ(f.ActiveControl(), &f.Ctrl("txtCodigo"));
  auto* grilla = v->findChild<QTableWidget*>("MSFlexGrid1");
  grilla->setCurrentCell(2, 2);  // the operator clicks a cell
  EXPECT_EQ(f.Grid("MSFlexGrid1").Row(), 2);
  EXPECT_EQ(f.Grid("MSFlexGrid1").Col(), 2);
}

TEST_F(QtFormulariosTest, ModalEnElBucleDeQtYTemporizadores) {
  FrmCliente f;
  int ticks = 0;
  Control& t = f.Agrega(TipoControl::Timer, "Timer1");
  t.SetInterval(20);
  t.Timer = [&] {
    if (++ticks == 3) f.Pulsa(f.Ctrl("cmdAceptar"));  // closes the modal form
  };
  f.Show(true);  // returns once the timer's third tick pressed Aceptar
  EXPECT_EQ(f.aceptados, 1);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(f.Visible());
}

TEST_F(QtFormulariosTest, CerrarLaVentanaPreguntaAlModelo) {
  FrmCliente f;
  bool cancelar = true;
  f.QueryUnload = [&](bool& cancel, int modo) {
    EXPECT_EQ(modo, modo_descarga::Cerrado);
    cancel = cancelar;
  };
  f.Show();
  host_.Ventana(f)->close();
  EXPECT_TRUE(f.Cargado());
  cancelar = false;
  host_.Ventana(f)->close();
  EXPECT_FALSE(f.Cargado());
}

// ---- the Qt prompts --------------------------------------------------------

TEST_F(QtFormulariosTest, CajaDeErrorConAnularReintentarYOmitir) {
  PrompterQt p;
  QStringList textos;
  QString porDefecto, titulo;
  QMessageBox::Icon icono = QMessageBox::NoIcon;
  Luego([&] {
    auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(caja, nullptr);
    for (QAbstractButton* b : caja->buttons()) textos << b->text();
    porDefecto = caja->defaultButton() ? caja->defaultButton()->text() : QString();
    titulo = caja->windowTitle();
    icono = caja->icon();
    caja->findChild<QPushButton*>(QString::number(msg::Ignore))->click();
  });
  int r = p.MsgBox("Ha ocurrido el Siguiente Error (5) x",
                   msg::AbortRetryIgnore | msg::Critical | msg::DefaultButton2, "Aviso");
  EXPECT_EQ(r, msg::Ignore);
  textos.sort();
  EXPECT_EQ(textos, (QStringList{"&Anular", "&Omitir", "&Reintentar"}));
  EXPECT_EQ(porDefecto, "&Reintentar");
  EXPECT_EQ(titulo, "Aviso");
  EXPECT_EQ(icono, QMessageBox::Critical);
}

// A box that goes away without a click (closed from outside, or by the
// window manager) gives the answer that changes nothing: never "Sí", which
// would retry or go on with what the question guarded.
TEST_F(QtFormulariosTest, UnaCajaCerradaSinRespuestaDaLaRespuestaNeutra) {
  const struct {
    int botones;
    int respuesta;
  } casos[] = {{msg::YesNo, msg::No},
               {msg::YesNoCancel, msg::Cancel},
               {msg::OKCancel, msg::Cancel},
               {msg::RetryCancel, msg::Cancel},
               {msg::OKOnly, msg::OK}};
  PrompterQt p;
  for (const auto& c : casos) {
    Luego([] {
      auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(caja, nullptr);
      caja->done(0);
    });
    EXPECT_EQ(p.MsgBox("Elija SI para reintentar conectarse", c.botones | msg::Critical, "Aviso"),
              c.respuesta)
        << c.botones;
  }
}

// The system's texts break lines with a lone carriage return as often as
// with a line feed or both: the box shows each of them as one line break.
TEST_F(QtFormulariosTest, LosSaltosDeLineaDelSistemaSeVenEnLaCaja) {
  const struct {
    const char* texto;
    int lineas;
  } casos[] = {{"Desea continuar?", 1},        {"Primera\rSegunda", 2},
               {"Primera\nSegunda", 2},        {"Primera\r\nSegunda", 2},
               {"Primera\r\rTercera", 3},      {"Primera\r\n\r\nTercera", 3},
               {"Uno\rDos\nTres\r\nCuatro", 4}};
  PrompterQt p;
  for (const auto& c : casos) {
    QString mostrado;
    int alto = 0, renglon = 1;
    Luego([&] {
      auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(caja, nullptr);
      auto* etiqueta = caja->findChild<QLabel*>("qt_msgbox_label");
      ASSERT_NE(etiqueta, nullptr);
      mostrado = etiqueta->text();
      alto = etiqueta->sizeHint().height();
      renglon = etiqueta->fontMetrics().lineSpacing();
      caja->findChild<QPushButton*>(QString::number(msg::OK))->click();
    });
    EXPECT_EQ(p.MsgBox(c.texto, msg::OKOnly, "Atencion"), msg::OK);
    EXPECT_FALSE(mostrado.contains('\r')) << c.texto;
    EXPECT_EQ(mostrado.count('\n') + 1, c.lineas) << c.texto;
    EXPECT_GE(alto, c.lineas * renglon) << c.texto << ": the label shows its lines";
    EXPECT_LT(alto, (c.lineas + 1) * renglon) << c.texto << ": and no more";
  }
  // The input box's question too.
  QString pregunta;
  Luego([&] {
    auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    pregunta = d->labelText();
    d->reject();
  });
  (void)p.InputBox("Cantidad\rde cajas", "Aviso", "", nullptr);
  EXPECT_EQ(pregunta, "Cantidad\nde cajas");
}

TEST_F(QtFormulariosTest, CajaDeEntradaAceptadaYCancelada) {
  PrompterQt p;
  Luego([] {
    auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->textValue(), "10");
    d->setTextValue("25");
    d->accept();
  });
  bool cancelado = true;
  EXPECT_EQ(p.InputBox("Cantidad", "Aviso", "10", &cancelado), "25");
  EXPECT_FALSE(cancelado);
  Luego([] { qobject_cast<QInputDialog*>(QApplication::activeModalWidget())->reject(); });
  EXPECT_EQ(p.InputBox("Cantidad", "Aviso", "10", &cancelado), "");
  EXPECT_TRUE(cancelado);
}

}  // namespace
