// The field checks and the entry strip on the screen rendered by the Qt host
// under the offscreen platform, typed key by key as the operator types: a
// header box is checked when the focus leaves it (a refusal's box is shown
// and the field stays as typed; an accepted account fills the header boxes
// the operator sees), and three article lines typed and scanned into the
// entry strip appear on the grid with their amounts, an unknown code refused
// between them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include "platform/cls_utiles.h"
#include "platform/forms/grilla.h"
#include "platform/prompter.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "sales/frmmvtrakos.h"
#include "tests/sales/pantalla_ventas_qt.h"
#include "voucher/columnas_grilla.h"

namespace {

using ValidacionQt = prueba::PantallaVentasQt;

void Tecla(QWidget* w, int tecla, QString texto = {}) {
  QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
  QApplication::sendEvent(w, &e);
}

void Escribe(QWidget* w, const QString& texto) {
  for (QChar c : texto) Tecla(w, c.unicode(), c);
}

// Clears the box, types `texto` into it and leaves it with Tab.
void EscribeYSale(FrmMvTrakos& f, Control& caja, QWidget* w, const QString& texto) {
  f.SetFocus(caja);
  caja.SetText("");
  Escribe(w, texto);
  Tecla(w, Qt::Key_Tab);
}

// The operator answers any other window the screen opens (the list of sale
// conditions an account offers) with its Aceptar button on the entry shown
// first.
class RespondeVentanas {
 public:
  explicit RespondeVentanas(QWidget* principal) {
    reloj_.setInterval(10);
    QObject::connect(&reloj_, &QTimer::timeout, [this, principal] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == principal || !w->isVisible() || !dynamic_cast<VentanaFormulario*>(w)) continue;
        auto* aceptar = w->findChild<QAbstractButton*>("CmdAceptar");
        if (!aceptar) continue;
        ++respuestas;
        aceptar->click();
      }
    });
    reloj_.start();
  }
  int respuestas = 0;

 private:
  QTimer reloj_;
};

double Importe(const QString& texto) {
  return gUtil().TextoAMoneda(texto.toStdString()).ToDouble();
}

TEST_F(ValidacionQt, UnEncabezadoYTresLineasTecleados) {
  Ajuste("ModificaCuentaEnFacturador", "SI");
  Ejecutar("UPDATE MA_CUENTAS SET BLOQUEO = 1 WHERE CODIGO = 'C0002'");
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = prueba::Muestra(qt, f);
  ASSERT_NE(v, nullptr);
  RespondeVentanas otras(v);
  Control& cuenta = f.Campo("CUENTA");
  auto* caja = qobject_cast<QLineEdit*>(v->Widget("txtfields", cuenta.Index()));
  auto* nombre = qobject_cast<QLineEdit*>(v->Widget("txtfields", f.Campo("Nombre").Index()));
  auto* letra = qobject_cast<QLineEdit*>(v->Widget("txtfields", f.Campo("LETRA").Index()));
  ASSERT_NE(caja, nullptr);
  ASSERT_NE(nombre, nullptr);
  ASSERT_NE(letra, nullptr);
  ASSERT_TRUE(cuenta.Enabled());

  // A blocked customer: the box tells it as the focus leaves.
  operador.Responde(msg::OK, "La cuenta C0002 se encuentra BLOQUEADA.");
  EscribeYSale(f, cuenta, caja, "C0002");
  EXPECT_TRUE(operador.SinPendientes()) << "the refusal was shown";
  EXPECT_TRUE(f.CampoConError);
  EXPECT_EQ(caja->text(), "C0002") << "a refused field keeps what was typed";
  EXPECT_EQ(nombre->text(), "CONSUMIDOR FINAL") << "the header keeps its last valid customer";

  // A registered customer typed by its optional code: the real code, its
  // name, and the letter of an invoice between registered taxpayers.
  EscribeYSale(f, cuenta, caja, "101");
  EXPECT_FALSE(f.CampoConError);
  EXPECT_EQ(caja->text(), "C0001");
  EXPECT_EQ(nombre->text(), "KIOSCO EL PROGRESO");
  EXPECT_EQ(letra->text(), "A");
  EXPECT_TRUE(operador.SinPendientes());
  EXPECT_GE(otras.respuestas, 1) << "the sale condition was asked";

  // Three lines through the entry strip: a scanned bar code, three of an
  // article typed with "*", an unknown code refused, and a typed code.
  f.Ctrl("ChkCodigoBarra").SetValue(0);
  QWidget* codigo = v->Widget("TxtAux1");
  ASSERT_NE(codigo, nullptr);
  f.SetFocus(f.Ctrl("TxtAux1"));
  Escribe(codigo, "7790001000064");
  Tecla(codigo, Qt::Key_Return, "\r");
  Escribe(codigo, "3*1002");
  Tecla(codigo, Qt::Key_Return, "\r");
  operador.Responde(msg::OK, "El Código Informado no es Correcto");
  Escribe(codigo, "99999");
  Tecla(codigo, Qt::Key_Return, "\r");
  EXPECT_TRUE(operador.SinPendientes()) << "the unknown code was refused";
  EXPECT_EQ(qobject_cast<QLineEdit*>(codigo)->selectedText(), "99999")
      << "the refused code stays selected: the next code replaces it";
  Escribe(codigo, "1003");
  Tecla(codigo, Qt::Key_Return, "\r");
  EXPECT_EQ(operador.Mostrados().size(), 2u) << "no other box";

  auto* grilla = qobject_cast<QTableWidget*>(v->Widget("MSFlexGrid2"));
  ASSERT_NE(grilla, nullptr);
  ASSERT_GE(grilla->rowCount(), 5);
  auto texto = [&](int r, int c) {
    QTableWidgetItem* i = grilla->item(r, c);
    return i ? i->text() : QString();
  };
  // The unit price and the line total as the grid shows them, VAT included:
  // 2070 * 1.21 = 2504.70; 4690 * 1.21 = 5674.90, three 17024.70;
  // 6440 * 1.21 = 7792.40; the voucher 27321.80 (22580 net plus 21 %).
  struct Linea {
    const char* codigo;
    double cantidad, precio, total;
  } lineas[] = {
      {"1001", 1, 2504.70, 2504.70}, {"1002", 3, 5674.90, 17024.70}, {"1003", 1, 7792.40, 7792.40}};
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    const Linea& l = lineas[r - 1];
    EXPECT_EQ(texto(r, 0), QString::fromStdString(CodigoGuardado(l.codigo)));
    EXPECT_DOUBLE_EQ(Importe(texto(r, ColArticulos::Cantidad)), l.cantidad);
    EXPECT_DOUBLE_EQ(Importe(texto(r, ColArticulos::Importe)), l.precio);
    EXPECT_DOUBLE_EQ(Importe(texto(r, ColArticulos::TotalMostrado)), l.total);
  }
  EXPECT_EQ(texto(4, 0), "") << "the empty row behind the last line";
  auto* total = qobject_cast<QLabel*>(v->Widget("LblTotal"));
  ASSERT_NE(total, nullptr);
  EXPECT_DOUBLE_EQ(Importe(total->text()), 27321.80);
}

}  // namespace
