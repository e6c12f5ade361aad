// The series and lots dialog and the lot and position dialog rendered by
// the Qt host, typed into with key presses as the operator types: the first
// key on the grid opens the cell editor over the cell, the quantity with a
// decimal comma is taken as such in the C and the Argentine locale, Enter
// writes it back and moves on, and F2 takes the text still in the editor.
// With PDV_CAPTURAS set to a folder the dialogs are saved there as pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/ventana_formulario.h"
#include "sales/lotes/frmcargalotesyseries.h"
#include "sales/lotes/frmloteyposicion.h"
#include "sales/lotes/pide_lotes.h"
#include "session/contexto.h"
#include "stock/cls_cmn_cptes.h"
#include "tests/sales/pantalla_ventas_qt.h"
#include "voucher/lineas_comprobante.h"

namespace prueba {
namespace {

const std::string m(kMarcaSerie);
const std::string kVino = "9001", kTaladro = "9002", kCemento = "9003";

// The dialog window the keys go to.
VentanaFormulario* gDialogo = nullptr;

// The widget of the model's active control (the offscreen platform
// activates no window, so Qt's own focus may lag behind).
QWidget* Enfocado() {
  if (gDialogo && gDialogo->Modelo() && gDialogo->Modelo()->ActiveControl())
    if (QWidget* w = gDialogo->Widget(*gDialogo->Modelo()->ActiveControl())) return w;
  return QApplication::focusWidget();
}

void Pulsa(int tecla, const QString& texto = {}) {
  QWidget* w = Enfocado();
  ASSERT_NE(w, nullptr) << "no widget has the focus";
  QKeyEvent abajo(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &abajo);
  QKeyEvent arriba(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
  if (QWidget* ahora = Enfocado()) QApplication::sendEvent(ahora, &arriba);
  QApplication::processEvents();
}

void Escribe(const QString& texto) {
  for (QChar ch : texto) Pulsa(Qt::Key(ch.toUpper().unicode()), QString(ch));
}

void Enter() { Pulsa(Qt::Key_Return, "\r"); }

// Once the modal dialog `nombre` is up, `opera` plays the operator on it.
void AlAbrir(const std::string& nombre, std::function<void(VentanaFormulario&)> opera) {
  auto busca = std::make_shared<std::function<void()>>();
  *busca = [nombre, opera, busca] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* v = dynamic_cast<VentanaFormulario*>(w))
        if (v->Modelo() && v->Modelo()->Name() == nombre && v->isVisible()) {
          gDialogo = v;
          opera(*v);
          gDialogo = nullptr;
          *busca = nullptr;  // the cycle ends
          return;
        }
    QTimer::singleShot(10, [busca] {
      if (*busca) (*busca)();
    });
  };
  QTimer::singleShot(0, [busca] { (*busca)(); });
}

void Captura(VentanaFormulario& v, const std::string& nombre) {
  if (const char* carpeta = std::getenv("PDV_CAPTURAS"))
    v.grab().save(QString::fromStdString(std::string(carpeta) + "/" + nombre + ".png"));
}

class DialogosLotesQt : public PantallaVentasQt, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    PantallaVentasQt::SetUp();
    locale_ = std::make_unique<LocaleDelProceso>(GetParam());
    ASSERT_TRUE(locale_->Ok()) << "locale " << GetParam() << " not installed (locales-all)";
    ctx = ContextoDeLaSesion();
    servicios.prompt = &operador;
  }
  void TearDown() override {
    locale_.reset();
    PantallaVentasQt::TearDown();
  }
  // Puts the current cell of the dialog's grid on (fila, col), the grid with
  // the focus, as the operator's arrow keys and clicks leave it.
  static void Celda(VentanaFormulario& v, int fila, int col) {
    auto& d = dynamic_cast<DialogoLotes&>(*v.Modelo());
    d.Grid1().SetRow(fila);
    d.Grid1().SetCol(col);
    d.SetFocus(d.Grid1());
    QApplication::processEvents();
  }
  // The cell editor's widget, shown over the current cell.
  static QLineEdit* EditorVisible(VentanaFormulario& v) {
    auto* e = qobject_cast<QLineEdit*>(v.Widget("TxtEdit"));
    return e && e->isVisible() ? e : nullptr;
  }
  static std::string Texto(VentanaFormulario& v, int fila, int col) {
    auto* t = qobject_cast<QTableWidget*>(v.Widget("MSFlexGrid1"));
    if (!t || !t->item(fila, col)) return {};
    return t->item(fila, col)->text().toStdString();
  }

  Contexto ctx;
  Servicios servicios;
  std::unique_ptr<LocaleDelProceso> locale_;
};

std::string NombreLocale(const ::testing::TestParamInfo<const char*>& p) {
  return std::string(p.param) == "C" ? "C" : "esAR";
}

// Stock mode: twelve and a half bottles proposed over L-100 and L-200; the
// operator types 3,5 over L-200 (refused: not whole), then 3, then 1 on the
// blank row left in the editor when F2 accepts.
TEST_P(DialogosLotesQt, SalidaDeLotesTecleadaConComa) {
  HostQt qt;
  double cantidad = 12.5;
  std::string lotes, cantidades, deposito;
  bool visto = false;
  AlAbrir("FrmCargaLotesySeries", [&](VentanaFormulario& v) {
    visto = true;
    EXPECT_EQ(Texto(v, 2, 3), "2,5");
    Celda(v, 2, 3);
    Escribe("3,5");
    QLineEdit* e = EditorVisible(v);
    ASSERT_NE(e, nullptr) << "the first key opens the cell editor";
    EXPECT_EQ(e->text(), "3,5");
    auto* t = qobject_cast<QTableWidget*>(v.Widget("MSFlexGrid1"));
    // The editor stands on the cell's row and column.
    const QRect celda = t->visualRect(t->model()->index(2, 3));
    const QPoint arriba = t->viewport()->mapTo(&v, celda.topLeft());
    EXPECT_NEAR(e->mapTo(&v, QPoint(0, 0)).y(), arriba.y(), 4);
    Captura(v, "lotes_salida_editor");
    // Read with its comma, three and a half is a fraction: lots are taken
    // by whole units, so it is refused and the editor stays open.
    operador.Responde(msg::OK, "No Puede Informase Cantidades que no Sean Enteras");
    Enter();
    ASSERT_NE(EditorVisible(v), nullptr);
    Pulsa(Qt::Key_Escape, "\x1b");
    EXPECT_EQ(Texto(v, 2, 3), "2,5");
    Celda(v, 2, 3);
    Escribe("3");
    Enter();
    EXPECT_EQ(EditorVisible(v), nullptr);
    EXPECT_EQ(Texto(v, 2, 3), "3");
    Celda(v, 3, 3);
    Escribe("1");
    ASSERT_NE(EditorVisible(v), nullptr);
    operador.Responde(msg::Yes, "supera a la solicitada");
    Pulsa(Qt::Key_F2);
  });
  PideLotes(ctx, servicios)
      .PideSerieLote_Salidas(LineasComprobante::Articulos(), kVino, "", cantidad, "", "", lotes,
                             cantidades, true, false, false, deposito, true);
  EXPECT_TRUE(visto);
  EXPECT_DOUBLE_EQ(cantidad, 14.0);
  EXPECT_EQ(lotes, "|L-100" + m + "|L-200" + m + "|" + m + "|");
  EXPECT_EQ(cantidades, "|10|3|1|");
  EXPECT_TRUE(operador.SinPendientes());
}

// A quantity that is no number, typed and confirmed, is refused: the editor
// stays open on it; Escape drops it and the cell keeps its value.
TEST_P(DialogosLotesQt, CantidadInvalidaRechazada) {
  HostQt qt;
  double cantidad = 1;
  std::string lotes, cantidades, deposito;
  AlAbrir("FrmCargaLotesySeries", [&](VentanaFormulario& v) {
    Celda(v, 1, 3);
    Escribe("1,2,3");
    operador.Responde(msg::OK, "no es un número válido");
    Enter();
    ASSERT_NE(EditorVisible(v), nullptr);
    EXPECT_EQ(EditorVisible(v)->text(), "1,2,3");
    EXPECT_EQ(Texto(v, 1, 3), "1");
    Pulsa(Qt::Key_Escape, "\x1b");
    EXPECT_EQ(EditorVisible(v), nullptr);
    Pulsa(Qt::Key_F2);
  });
  PideLotes(ctx, servicios)
      .PideSerieLote_Salidas(LineasComprobante::Articulos(), kVino, "", cantidad, "", "", lotes,
                             cantidades, true, false, false, deposito, true);
  EXPECT_EQ(cantidades, "|1|0|0|");
  EXPECT_TRUE(operador.SinPendientes());
}

// Entry mode: one row per unit; the series typed key by key, the first one
// copied down, the last left in the editor when F2 accepts.
TEST_P(DialogosLotesQt, EntradaDeSeriesTecleada) {
  HostQt qt;
  std::string series, lotes;
  AlAbrir("FrmCargaLotesySeries", [&](VentanaFormulario& v) {
    Celda(v, 1, 1);
    Escribe("ñ-1");
    Enter();
    EXPECT_EQ(Texto(v, 3, 1), "ñ-1");
    Escribe("B-2");
    Enter();
    Escribe("C-3");
    Captura(v, "lotes_entrada");
    Pulsa(Qt::Key_F2);
  });
  PideLotes(ctx, servicios).PideSerieLote(kTaladro, 3, "", "", series, lotes, true);
  EXPECT_EQ(series, "|ñ-1|B-2|C-3|");
  EXPECT_TRUE(operador.SinPendientes());
}

// The position dialog: one and a half boxes typed over a position, half a
// box on the deposit row left in the editor at F2.
TEST_P(DialogosLotesQt, PosicionesTecleadasConComa) {
  HostQt qt;
  std::string posiciones, lotes;
  AlAbrir("FrmLoteyPosicion", [&](VentanaFormulario& v) {
    auto& d = dynamic_cast<FrmLoteyPosicion&>(*v.Modelo());
    const int deposito = d.FilaDeposito();
    ASSERT_GT(deposito, 1);
    // Nothing from the proposal: the operator's own distribution.
    for (int f = 1; f < d.Grid1().Rows(); ++f) d.Grid1().SetTextMatrix(f, 4, "0");
    Celda(v, 1, 4);
    Escribe("1,5");
    Enter();
    EXPECT_EQ(Texto(v, 1, 4), "1,5");
    EXPECT_EQ(d.Grid1().Row(), 2);
    Celda(v, deposito, 4);
    Escribe("0,5");
    Captura(v, "posiciones_editor");
    operador.Responde(msg::Yes, "Es Menor a la solicitada");
    Pulsa(Qt::Key_F2);
  });
  PideLotes(ctx, servicios)
      .PidePosicionLote(kCemento, "UN", 3, "   1", "", "", posiciones, lotes, true, false, true);
  EXPECT_EQ(posiciones, "|A-01-01*1,5|*0,5|");
  EXPECT_TRUE(operador.SinPendientes());
}

INSTANTIATE_TEST_SUITE_P(Locales, DialogosLotesQt, ::testing::Values("C", "es_AR.UTF-8"),
                         NombreLocale);

}  // namespace
}  // namespace prueba
