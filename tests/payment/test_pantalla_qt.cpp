// The totals and payment screen rendered by Qt (offscreen): opened by the
// totals class for a voucher, paid in cash and by card with key presses
// sent to the widgets that have the focus, and accepted with F2; the window
// shows what the model holds and the lines stay for the save.
//
// With PDV_PAUSA_MS set the window stays up that long on the payment tab
// before it is paid (and on the totals tab before it is accepted), so that
// a screenshot of an X display can be taken.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "pagos_prueba.h"
#include "payment/frmbilletes.h"
#include "payment/frmcotiz.h"
#include "payment/frmsalidacaja.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "support/dialogo_qt.h"
#include "support/espera_qt.h"
#include "support/espera_ventana.h"
#include "voucher/cls_totales.h"
#include "voucher/lineas_comprobante.h"

namespace {

using namespace columna_pago;
using prueba::Imp;

// The window the keys go to: the widget of its model's focused control
// (the offscreen platform activates no window, so Qt's own focus widget
// may be missing).
VentanaFormulario* gVentana = nullptr;

QWidget* Enfocado() {
  if (QWidget* w = QApplication::focusWidget()) return w;
  if (!gVentana || !gVentana->Modelo() || !gVentana->Modelo()->ActiveControl()) return nullptr;
  return gVentana->Widget(*gVentana->Modelo()->ActiveControl());
}

void Pulsa(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier, const QString& texto = {}) {
  QWidget* w = Enfocado();
  ASSERT_NE(w, nullptr) << "no widget has the focus";
  QKeyEvent abajo(QEvent::KeyPress, tecla, mod, texto);
  QApplication::sendEvent(w, &abajo);
  QKeyEvent arriba(QEvent::KeyRelease, tecla, mod, texto);
  if (QWidget* ahora = Enfocado()) QApplication::sendEvent(ahora, &arriba);
}

void Escribe(const QString& texto) {
  for (QChar ch : texto) Pulsa(Qt::Key(ch.toUpper().unicode()), Qt::NoModifier, QString(ch));
}

void Espera(int ms) { prueba::CorreEventos(ms); }

// A click of the left button at `donde` of `w` (its centre when not given).
void Clic(QWidget* w, QPoint donde = {-1, -1}) {
  if (donde.x() < 0) donde = w->rect().center();
  const QPointF local(donde), global(w->mapToGlobal(donde));
  QMouseEvent abajo(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &abajo);
  QMouseEvent arriba(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
  QApplication::sendEvent(w, &arriba);
}

int Pausa() {
  const char* v = std::getenv("PDV_PAUSA_MS");
  return v ? std::atoi(v) : 0;
}

class PantallaQt : public prueba::PruebaPagos {
 protected:
  QApplication& app_ = AplicacionQt();
  HostQt hostQt_;

  // The payment screen of a sale of 363 (three articles of 100 plus 21 %),
  // opened by the totals class with Qt; `opera` is the operator's part once
  // the window is up; the totals class stays in `totales` for the checks.
  void Cobra(const std::function<void(VentanaFormulario*)>& opera, double descuento = 0) {
    LineasComprobante servicios = LineasComprobante::Servicios();
    LineasComprobante articulos = LineasComprobante::Articulos();
    LineasComprobante otros = LineasComprobante::OtrosConceptos();
    {
      using namespace ColArticulos;
      articulos.AgregaLinea({{IdArticulo, "A1001"},
                             {Cantidad, "3"},
                             {Importe, "121"},
                             {Exento, "0"},
                             {Importe_S_IVA, "100"},
                             {AlicIVA, "21"}});
    }
    AjustesTotales a;
    a.PIVA = "21";
    a.CondIvaEmpresa = "1";
    totales = std::make_unique<clsTotales>(a);
    clsTotales& t = *totales;
    t.mDescuento = descuento;
    t.FabricaPantalla = FrmMvTrakosTotales::Fabrica();
    auto ventana = [&]() -> VentanaFormulario* {
      auto* p = dynamic_cast<FrmMvTrakosTotales*>(t.FrmMvVTotales.get());
      return p && p->Visible() ? hostQt_.Ventana(*p) : nullptr;
    };
    bool manual = false;
    {
      prueba::EsperaVentana espera("FrmMvTrakosTotales", ventana, [&](VentanaFormulario* v) {
        gVentana = v;
        opera(v);
        // A check that failed half-way leaves the screen up: it is cancelled
        // so that the showing returns.
        if (v->isVisible() && v->Modelo()) v->Modelo()->Hide();
      });
      t.Totalizar(&servicios, &articulos, &otros, "   1", "A", false, false, false, true,
                  "NOENVIADO", "", false, "", "", manual, "FC", "0001", false);
    }
    TerminaEsperaDialogo();
    gVentana = nullptr;
  }
  // The payment lines the save would read, as "code amount".
  std::vector<std::string> LineasCobradas() const {
    std::vector<std::string> r;
    if (!totales || !totales->FrmMvVTotales) return r;
    for (const LineaPago& l : totales->FrmMvVTotales->LineasDePago())
      if (!l.Vacia()) r.push_back(l[MP_Cuenta] + " " + l.Importe().Texto());
    return r;
  }
  std::unique_ptr<clsTotales> totales;
};
using PagoQt = PantallaQt;

TEST_F(PantallaQt, CobroEnEfectivoYTarjetaConElTeclado) {
  bool revisado = false;
  // The operator's part, once the screen is up (the totalling lets events
  // run before it shows the screen).
  Cobra([&](VentanaFormulario* v) {
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->windowTitle(), "Medios de Pago");
    EXPECT_EQ(v->findChild<QTabBar*>("pestanas")->currentIndex(), 1);
    EXPECT_EQ(v->findChild<QLabel*>("lblVuelto")->text(), "Faltante: 363,00");
    EXPECT_EQ(v->findChild<QLineEdit*>("TxtAux1")->text(), "EF");
    EXPECT_EQ(Enfocado(), v->findChild<QLineEdit*>("TxtAux1"));
    if (int ms = Pausa()) Espera(ms);

    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Enfocado(), v->findChild<QLineEdit*>("TxtAux2"));
    Escribe("200");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(v->findChild<QLabel*>("lblVuelto")->text(), "Faltante: 163,00");
    // Three instalments of the card: 10 % on the 163 still due.
    AlAbrirDialogo(gVentana, "FrmCuotas", [] {
      Escribe("3");
      Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
      Pulsa(Qt::Key_F2);
    });
    Escribe("TJ");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(v->findChild<QLabel*>("lblVuelto")->text(), "Su vuelto: 0,00");
    EXPECT_EQ(v->findChild<QLabel*>("LBLTOTAL")->text(), "Total :   379,30");
    QTableWidget* grilla = v->findChild<QTableWidget*>("MSFlexGrid2");
    ASSERT_NE(grilla, nullptr);
    ASSERT_GE(grilla->rowCount(), 3);
    EXPECT_EQ(grilla->item(1, MP_Cuenta)->text(), "EF");
    EXPECT_EQ(grilla->item(1, MP_Importe)->text(), "200,00");
    EXPECT_EQ(grilla->item(2, MP_Descripcion)->text(), "TARJETAS DE CREDITO");
    EXPECT_EQ(grilla->item(2, MP_Importe)->text(), "179,30");
    EXPECT_EQ(grilla->columnWidth(Observaciones), 0) << "hidden columns stay hidden";
    if (int ms = Pausa()) {
      Espera(ms);
      Pulsa(Qt::Key_Return, Qt::ShiftModifier, "\r");
      Espera(ms);
      Pulsa(Qt::Key_Return, Qt::ShiftModifier, "\r");
    }
    revisado = true;
    // The instalments dialog's window goes away through the event loop; an
    // operator's next key comes after it has.
    Espera(100);
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(revisado);

  EXPECT_TRUE(totales->Aceptar);
  EXPECT_EQ(totales->mTotal, Imp("363"));
  EXPECT_TRUE(totales->mTienePagos);
  EXPECT_EQ(aperturasCajon, 1);
  ASSERT_NE(totales->FrmMvVTotales, nullptr);
  LineasPago lineas;
  for (const LineaPago& l : totales->FrmMvVTotales->LineasDePago())
    if (!l.Vacia()) lineas.push_back(l);
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_EQ(lineas[0].Importe(), Imp("200"));
  EXPECT_EQ(lineas[1][MP_Cuenta], "TJ");
  EXPECT_EQ(lineas[1].Importe(), Imp("179,3"));
  EXPECT_EQ(lineas[1].RecargoTarjeta(), Imp("16,3"));
  EXPECT_EQ(lineas[1][Cuotas], "3");
}

// A click on the "Totales" tab and back, a click in the payment code box
// and Enter, Enter: the amount without a means of payment is refused with a
// message, no line without its code is made, and F2 then takes the cash
// the strip still offers as the line that pays, and accepts.
TEST_F(PantallaQt, UnImporteSinMedioDePagoSeRechazaYF2Responde) {
  bool revisado = false;
  Cobra([&](VentanaFormulario* v) {
    auto* pestanas = v->findChild<QTabBar*>("pestanas");
    ASSERT_NE(pestanas, nullptr);
    Clic(pestanas, pestanas->tabRect(0).center());
    Espera(20);
    Clic(pestanas, pestanas->tabRect(1).center());
    Espera(20);
    auto* codigo = v->findChild<QLineEdit*>("TxtAux1");
    ASSERT_NE(codigo, nullptr);
    Clic(codigo);
    Espera(20);
    // Whatever the boxes say is answered and kept.
    operador.FallaSiInesperado(false);
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    Espera(20);
    QTableWidget* grilla = v->findChild<QTableWidget*>("MSFlexGrid2");
    ASSERT_NE(grilla, nullptr);
    std::string lineas;
    for (int f = 1; f < grilla->rowCount(); ++f) {
      const QTableWidgetItem* cuenta = grilla->item(f, MP_Cuenta);
      const QTableWidgetItem* importe = grilla->item(f, MP_Importe);
      lineas += "[" + (cuenta ? cuenta->text().toStdString() : "") + "|" +
                (importe ? importe->text().toStdString() : "") + "]";
      // A row without a means shows 0,00 (every row is rewritten): only an
      // amount other than zero needs its means.
      if (!importe || importe->text().trimmed().isEmpty() || importe->text() == "0,00") continue;
      EXPECT_TRUE(cuenta && !cuenta->text().trimmed().isEmpty())
          << "row " << f << ": an amount of " << importe->text().toStdString()
          << " without its means of payment";
    }
    std::string dichos;
    for (const PromptMostrado& m : operador.Mostrados()) dichos += m.texto + "\n";
    EXPECT_NE(QString::fromStdString(dichos).toLower().indexOf("medio de pago"), -1)
        << "the amount without its means was not told: " << lineas;
    EXPECT_EQ(v->findChild<QLineEdit*>("TxtAux1")->text(), "EF");
    EXPECT_EQ(v->findChild<QLineEdit*>("TxtAux2")->text(), "363");
    operador.FallaSiInesperado(true);
    revisado = true;
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(revisado);
  EXPECT_TRUE(totales->Aceptar);
  ASSERT_NE(totales->FrmMvVTotales, nullptr);
  LineasPago lineas;
  for (const LineaPago& l : totales->FrmMvVTotales->LineasDePago())
    if (!l.Vacia()) lineas.push_back(l);
  ASSERT_EQ(lineas.size(), 1u);
  EXPECT_EQ(lineas[0][MP_Cuenta], "EF");
  EXPECT_EQ(lineas[0].Importe(), Imp("363"));
}

// A sale of 363 with a discount of 10 %: 326,70, the discount given with
// the voucher or typed on the "Totales" tab. Back on the payment tab the
// screen proposes the amount after the discount; Enter in the empty grid
// says the means is missing; then a click in "Código", "EF" Enter and 400
// Enter make the cash line at once, with its change, and F2 accepts.
TEST_F(PagoQt, TrasLasSolapasYLaGrillaVaciaElEfectivoSeToma) {
  for (const bool enLaSolapa : {false, true}) {
    SCOPED_TRACE(enLaSolapa ? "discount typed on the tab" : "discount of the voucher");
    bool revisado = false;
    operador.FallaSiInesperado(false);
    operador.Responde(msg::OK, "Debe informar el Medio de Pago");
    std::vector<std::string> propuestas;
    Cobra(
        [&](VentanaFormulario* v) {
          auto* pestanas = v->findChild<QTabBar*>("pestanas");
          auto* codigo = v->findChild<QLineEdit*>("TxtAux1");
          auto* importe = v->findChild<QLineEdit*>("TxtAux2");
          auto* vuelto = v->findChild<QLabel*>("lblVuelto");
          QTableWidget* grilla = v->findChild<QTableWidget*>("MSFlexGrid2");
          ASSERT_TRUE(pestanas && codigo && importe && vuelto && grilla);
          Clic(pestanas, pestanas->tabRect(0).center());
          Espera(20);
          if (enLaSolapa) {
            Control& porcentaje =
                dynamic_cast<FrmMvTrakosTotales&>(*v->Modelo()).Campo("PorcentDescuento");
            auto* caja = qobject_cast<QLineEdit*>(v->Widget(porcentaje));
            ASSERT_NE(caja, nullptr);
            QTest::mouseClick(caja, Qt::LeftButton);
            Espera(20);
            porcentaje.SetSelStart(0).SetSelLength(100);
            Escribe("10");
          }
          Clic(pestanas, pestanas->tabRect(1).center());
          Espera(20);
          propuestas.push_back(vuelto->text().toStdString() + " | " +
                               importe->text().toStdString());
          // Enter in the empty grid opens its editor, Enter again: the
          // means of payment is missing, and the list of means is shown.
          ASSERT_EQ(Enfocado(), grilla);
          Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
          Espera(20);
          Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
          Espera(20);
          ASSERT_EQ(operador.Mostrados().size(), 1u);
          QTest::mouseClick(codigo, Qt::LeftButton);
          Espera(20);
          ASSERT_EQ(Enfocado(), codigo);
          v->Modelo()->Ctrl("TxtAux1").SetSelStart(0).SetSelLength(100);
          Escribe("EF");
          Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
          ASSERT_EQ(Enfocado(), importe);
          v->Modelo()->Ctrl("TxtAux2").SetSelStart(0).SetSelLength(100);
          Escribe("400");
          Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
          Espera(20);
          for (size_t i = 1; i < operador.Mostrados().size(); ++i)
            ADD_FAILURE() << "a box after the cash line: " << operador.Mostrados()[i].texto;
          EXPECT_EQ(vuelto->text().toStdString(), "Su vuelto: 73,30");
          revisado = true;
          Pulsa(Qt::Key_F2);
        },
        enLaSolapa ? 0 : 10);
    ASSERT_TRUE(revisado);
    EXPECT_EQ(propuestas, std::vector<std::string>{"Faltante: 326,70 | 326,7"});
    EXPECT_TRUE(totales->Aceptar);
    EXPECT_EQ(totales->mTotal, Imp("326,7"));
    EXPECT_EQ(LineasCobradas(), (std::vector<std::string>{"EF 400", "EF -73,3"}));
    operador.Limpia();
  }
}

// The pictures of the most used payment means answer the mouse: a click on
// the picture, or on its code label, takes its code as the means of a new
// line and leaves the operator in the amount box; a picture without a code
// takes nothing.
TEST_F(PagoQt, UnClicEnElAtajoTomaSuMedioDePago) {
  bool revisado = false;
  Cobra([&](VentanaFormulario* v) {
    auto* efectivo = v->findChild<QLabel*>("ImgMP(0)");
    auto* codigoEfectivo = v->findChild<QLabel*>("LblCod(0)");
    auto* vacio = v->findChild<QLabel*>("ImgMP(9)");
    ASSERT_TRUE(efectivo && codigoEfectivo && vacio);
    EXPECT_EQ(codigoEfectivo->text(), "EF");
    QTableWidget* grilla = v->findChild<QTableWidget*>("MSFlexGrid2");
    ASSERT_NE(grilla, nullptr);
    auto cuenta = [&](int fila) {
      const QTableWidgetItem* i =
          fila < grilla->rowCount() ? grilla->item(fila, MP_Cuenta) : nullptr;
      return i ? i->text().trimmed().toStdString() : std::string();
    };

    QTest::mouseClick(vacio, Qt::LeftButton);
    Espera(20);
    EXPECT_EQ(cuenta(1), "") << "a picture without a code made a line";

    // The picture's corner, away from its code label.
    QTest::mouseClick(efectivo, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    Espera(20);
    ASSERT_EQ(cuenta(1), "EF") << "the click on the picture took nothing";
    EXPECT_EQ(v->findChild<QLabel*>("LblDescAux")->text().toStdString(), "CAJA EFECTIVO");
    ASSERT_EQ(Enfocado(), v->findChild<QLineEdit*>("TxtAux2"));
    Escribe("200");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(v->findChild<QLabel*>("lblVuelto")->text(), "Faltante: 163,00");

    QTest::mouseClick(codigoEfectivo, Qt::LeftButton);
    Espera(20);
    ASSERT_EQ(cuenta(2), "EF") << "the click on the code label took nothing";
    ASSERT_EQ(Enfocado(), v->findChild<QLineEdit*>("TxtAux2"));
    Escribe("163");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(v->findChild<QLabel*>("lblVuelto")->text(), "Su vuelto: 0,00");
    revisado = true;
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(revisado);
  EXPECT_TRUE(totales->Aceptar);
  EXPECT_EQ(LineasCobradas(), (std::vector<std::string>{"EF 200", "EF 163"}));
}

// The sale paid in cash, then the payment grid given the focus, by a click
// on its line, a double click on its amount or the change of tab that hands
// it the focus: F2 accepts there as the "[F2]  Aceptar" button does.
TEST_F(PagoQt, F2ConLaGrillaDePagosEnfocadaAcepta) {
  enum class Foco { Clic, DobleClic, Solapas };
  for (const Foco foco : {Foco::Clic, Foco::DobleClic, Foco::Solapas}) {
    const bool conClic = foco != Foco::Solapas;
    SCOPED_TRACE(foco == Foco::Clic        ? "a click on the line"
                 : foco == Foco::DobleClic ? "a double click on the line's amount"
                                           : "Shift+Enter twice");
    bool revisado = false;
    Cobra([&](VentanaFormulario* v) {
      Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
      Escribe("363");
      Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
      ASSERT_EQ(v->findChild<QLabel*>("lblVuelto")->text(), "Su vuelto: 0,00");
      QTableWidget* grilla = v->findChild<QTableWidget*>("MSFlexGrid2");
      ASSERT_NE(grilla, nullptr);
      if (conClic) {
        ASSERT_NE(grilla->item(1, MP_Cuenta), nullptr);
        Clic(grilla->viewport(), grilla->visualItemRect(grilla->item(1, MP_Cuenta)).center());
        if (foco == Foco::DobleClic) {
          QTest::mouseDClick(grilla->viewport(), Qt::LeftButton, {},
                             grilla->visualItemRect(grilla->item(1, MP_Importe)).center());
          Espera(20);
        }
      } else {
        Pulsa(Qt::Key_Return, Qt::ShiftModifier, "\r");
        Pulsa(Qt::Key_Return, Qt::ShiftModifier, "\r");
      }
      Espera(20);
      ASSERT_EQ(v->Modelo()->ActiveControl(), &v->Modelo()->Ctrl("MSFlexGrid2"));
      ASSERT_EQ(Enfocado(), grilla);
      revisado = true;
      // As the keyboard gives it: Qt asks the grid first whether it takes
      // the key for itself (a shortcut override), then sends it.
      QTest::keyClick(grilla, Qt::Key_F2);
      Espera(20);
      EXPECT_FALSE(v->isVisible()) << "F2 left the screen up";
    });
    ASSERT_TRUE(revisado);
    EXPECT_TRUE(totales->Aceptar);
    EXPECT_EQ(LineasCobradas(), (std::vector<std::string>{"EF 363"}));
  }
}

// F2 with an amount left in the strip and its code erased: one box says the
// means of payment is missing, and what the operator types next goes to
// the screen (the cash line, then F2 accepts).
TEST_F(PagoQt, UnImporteSinSuCodigoSeAvisaUnaSolaVez) {
  bool revisado = false;
  // A second box is counted below, not thrown through Qt's event handling.
  operador.FallaSiInesperado(false);
  operador.Responde(msg::OK, "Falta el medio de pago");
  Cobra([&](VentanaFormulario* v) {
    auto* codigo = v->findChild<QLineEdit*>("TxtAux1");
    auto* importe = v->findChild<QLineEdit*>("TxtAux2");
    ASSERT_TRUE(codigo && importe);
    EXPECT_EQ(codigo->text(), "EF");
    EXPECT_EQ(importe->text(), "363");
    EXPECT_EQ(Enfocado(), codigo);
    // The offered code erased, the amount left as offered.
    Pulsa(Qt::Key_End);
    Pulsa(Qt::Key_Backspace, Qt::NoModifier, "\b");
    Pulsa(Qt::Key_Backspace, Qt::NoModifier, "\b");
    Espera(20);
    ASSERT_EQ(v->Modelo()->Ctrl("TxtAux1").Text(), "");

    Pulsa(Qt::Key_F2);
    Espera(20);
    std::vector<std::string> avisos;
    for (const PromptMostrado& m : operador.Mostrados()) avisos.push_back(m.texto);
    ASSERT_EQ(avisos.size(), 1u) << avisos.back();
    EXPECT_EQ(avisos[0].rfind("Falta el medio de pago: ", 0), 0u) << avisos[0];
    EXPECT_TRUE(v->isVisible());

    // The keys typed next reach the code box, and the sale is paid.
    EXPECT_EQ(Enfocado(), codigo);
    Escribe("EF");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(Enfocado(), importe);
    importe->selectAll();
    v->Modelo()->Ctrl("TxtAux2").SetSelStart(0).SetSelLength(100);
    Escribe("363");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    revisado = true;
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(revisado);
  EXPECT_EQ(operador.Mostrados().size(), 1u) << operador.Mostrados().back().texto;
  EXPECT_TRUE(totales->Aceptar);
  EXPECT_EQ(LineasCobradas(), (std::vector<std::string>{"EF 363"}));
}

// After the box "Falta el medio de pago" the screen works as before it: a
// line typed next is shown as an amount and totalled, the shortfall
// follows, the card asks its instalments, and F2 stores what was paid.
TEST_F(PagoQt, TrasFaltaElMedioDePagoLaPantallaSigueTotalizando) {
  bool revisado = false, cuotas = false;
  operador.FallaSiInesperado(false);
  operador.Responde(msg::OK, "Falta el medio de pago");
  Cobra([&](VentanaFormulario* v) {
    auto* codigo = v->findChild<QLineEdit*>("TxtAux1");
    auto* importe = v->findChild<QLineEdit*>("TxtAux2");
    auto* vuelto = v->findChild<QLabel*>("lblVuelto");
    QTableWidget* grilla = v->findChild<QTableWidget*>("MSFlexGrid2");
    ASSERT_TRUE(codigo && importe && vuelto && grilla);
    auto celda = [&](int fila, int col) {
      const QTableWidgetItem* i = fila < grilla->rowCount() ? grilla->item(fila, col) : nullptr;
      return i ? i->text().toStdString() : std::string();
    };
    // The offered code erased, the amount left: F2 tells the missing means.
    Pulsa(Qt::Key_End);
    Pulsa(Qt::Key_Backspace, Qt::NoModifier, "\b");
    Pulsa(Qt::Key_Backspace, Qt::NoModifier, "\b");
    Espera(20);
    Pulsa(Qt::Key_F2);
    Espera(20);
    ASSERT_EQ(operador.Mostrados().size(), 1u);
    ASSERT_TRUE(v->isVisible());

    // Cash for part of it, as before the box.
    Escribe("EF");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    ASSERT_EQ(Enfocado(), importe);
    v->Modelo()->Ctrl("TxtAux2").SetSelStart(0).SetSelLength(100);
    Escribe("100");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(celda(1, MP_Importe), "100,00");
    EXPECT_EQ(vuelto->text(), "Faltante: 263,00");
    EXPECT_EQ(v->Modelo()->Ctrl("TxtTot_Cobrado").Text(), "100,00");

    // The card for the rest asks its instalments: 10 % on the 263 due. The
    // keys go to the dialog's own box (the code box may keep Qt's focus
    // under the offscreen platform).
    AlAbrirDialogo(gVentana, "FrmCuotas", [&] {
      const auto tecla = [](int t, const QString& texto) {
        QWidget* w = gVentana->Widget(*gVentana->Modelo()->ActiveControl());
        ASSERT_NE(w, nullptr);
        QKeyEvent abajo(QEvent::KeyPress, t, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &abajo);
        QKeyEvent arriba(QEvent::KeyRelease, t, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &arriba);
      };
      tecla(Qt::Key_3, "3");
      tecla(Qt::Key_Return, "\r");
      tecla(Qt::Key_F2, {});
      cuotas = true;
    });
    Escribe("TJ");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    Espera(100);
    EXPECT_EQ(celda(2, MP_Importe), "289,30");
    EXPECT_EQ(vuelto->text(), "Su vuelto: 0,00");
    EXPECT_EQ(v->Modelo()->Ctrl("TxtTot_Cobrado").Text(), "389,30");
    revisado = true;
    Pulsa(Qt::Key_F2);
  });
  ASSERT_TRUE(revisado);
  EXPECT_TRUE(cuotas) << "the card's instalments were not asked";
  EXPECT_EQ(operador.Mostrados().size(), 1u) << operador.Mostrados().back().texto;
  EXPECT_TRUE(totales->Aceptar);
  EXPECT_EQ(LineasCobradas(), (std::vector<std::string>{"EF 100", "TJ 289,3"}));
  const LineasPago lineas = totales->FrmMvVTotales->LineasDePago();
  ASSERT_GE(lineas.size(), 2u);
  EXPECT_EQ(lineas[1][Cuotas], "3");
  EXPECT_EQ(lineas[1].RecargoTarjeta(), Imp("26,3"));
}

// The till count in its window: the cash account's bills on tab
// "Cantidad", pieces typed at the keyboard with Enter moving on, the total
// following, and F2 storing the count and handing back the cash. With
// PDV_CAPTURAS set to a folder both tabs are saved there as pictures.
TEST_F(PantallaQt, ArqueoDeCajaConElTeclado) {
  gUsuarioActual = "DEMO";
  gCaja = "1";
  const Contexto ctx = ContextoDeLaSesion();
  Servicios srv;
  srv.prompt = &operador;
  FrmBilletes f(ctx, srv);
  f.FechaOperativa = "10/01/2030";
  const char* capturas = std::getenv("PDV_CAPTURAS");
  bool revisado = false;
  auto opera = [&](VentanaFormulario* v) {
    gVentana = v;
    EXPECT_EQ(v->windowTitle(), "Apertura de Caja");
    EXPECT_EQ(v->findChild<QLineEdit*>("TxtBilletes(0)")->text(), "1000");
    f.Ctrl("TxtCantidad", 0).SetFocus();
    Escribe("2");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    Pulsa(Qt::Key_Return, Qt::NoModifier, "\r");
    Escribe("3");
    EXPECT_EQ(f.Ctrl("TxtCantidad", 3).Text(), "3");
    EXPECT_EQ(f.Ctrl("TxtTotal").Text(), "2300,00");
    if (capturas) {
      Espera(Pausa());
      v->grab().save(QString::fromStdString(std::string(capturas) + "/arqueo_cantidad.png"));
      f.Ctrl("SSTab1").SetTab(0);
      Espera(50 + Pausa());
      v->grab().save(QString::fromStdString(std::string(capturas) + "/arqueo_moneda.png"));
      f.Ctrl("SSTab1").SetTab(1);
      f.Ctrl("TxtCantidad", 0).SetText("2");
      f.Ctrl("TxtCantidad", 3).SetText("3");
    }
    revisado = true;
    Pulsa(Qt::Key_F2);
  };
  {
    prueba::EsperaVentana espera(
        "FrmBilletes",
        [&]() -> VentanaFormulario* {
          VentanaFormulario* v = hostQt_.Ventana(f);
          return v && v->isVisible() ? v : nullptr;
        },
        opera);
    f.Show(true);
  }
  gVentana = nullptr;
  ASSERT_TRUE(revisado);
  EXPECT_TRUE(f.Aceptar);
  EXPECT_DOUBLE_EQ(f.ImporteBilletes, 2300.0);
}

// The currency dialog and the cash movement form with their keypads, drawn
// by Qt: a keypad key pressed with the mouse types into the box in use.
// With PDV_CAPTURAS set both windows are saved there as pictures.
TEST_F(PantallaQt, TecladoEnPantallaDeCotizacionYMovimientos) {
  gUsuarioActual = "DEMO";
  gCaja = "1";
  const Contexto ctx = ContextoDeLaSesion();
  Servicios srv;
  srv.prompt = &operador;
  const char* capturas = std::getenv("PDV_CAPTURAS");
  FrmCotiz c(ctx, srv);
  c.Ctrl("TxtCotiz").SetText("1075,5");
  c.Show();
  VentanaFormulario* v = hostQt_.Ventana(c);
  ASSERT_NE(v, nullptr);
  QWidget* siete = v->findChild<QWidget*>("UCTecladoNum1.CmbBoton(7)");
  ASSERT_NE(siete, nullptr);
  QMetaObject::invokeMethod(siete, "click");
  Espera(20);
  EXPECT_EQ(c.Ctrl("TxtCantidad").Text(), "7");
  EXPECT_EQ(v->findChild<QLineEdit*>("TxtImporte")->text(), "7528,50");
  if (capturas) v->grab().save(QString::fromStdString(std::string(capturas) + "/cotizacion.png"));
  c.Hide();
  FrmSalidaCaja m(ctx, srv);
  m.TC_DEFAULT = "CJ";
  m.CUENTA_DEFAULT = "1101";
  m.Show();
  VentanaFormulario* w = hostQt_.Ventana(m);
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w->findChild<QWidget*>("UCTecladoNum1.CmdAceptar"), nullptr);
  if (capturas) {
    Espera(Pausa());
    w->grab().save(QString::fromStdString(std::string(capturas) + "/movimientos.png"));
  }
  m.Hide();
}

}  // namespace
