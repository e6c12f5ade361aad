// The list look-up window rendered by the Qt host under the offscreen
// platform: the rows and headers on the table, the selection following the
// search, and the accept button ending the look-up with the chosen row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <string>
#include <vector>

#include "lookup/lib_frmcons3.h"
#include "lookup/lib_frmcons3tree.h"
#include "lookup/mod_global_consultas.h"
#include "platform/cls_utiles.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "tests/lookup/prueba_consultas.h"
#include "tests/support/espera_ventana.h"

namespace {

using prueba::PruebaConsultas;

// A click of the left button on the check box of a tree's item, where the
// tree's style draws it.
void ClickEnLaCasilla(QTreeWidget* t, QTreeWidgetItem* item) {
  QStyleOptionViewItem opcion;
  opcion.initFrom(t);
  opcion.rect = t->visualItemRect(item);
  opcion.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  opcion.text = item->text(0);
  const QPointF p =
      t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opcion, t).center();
  const QPointF global = t->viewport()->mapToGlobal(p);
  QMouseEvent pulsa(QEvent::MouseButtonPress, p, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(t->viewport(), &pulsa);
  QMouseEvent suelta(QEvent::MouseButtonRelease, p, global, Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
  QApplication::sendEvent(t->viewport(), &suelta);
}

class ConsultasQt : public PruebaConsultas {
 protected:
  QApplication& app_ = AplicacionQt();

  // The look-up window once it is shown with its list, else nullptr.
  static VentanaFormulario* ListaVisible(HostQt& qt) {
    Formulario* f = FormularioActivo();
    VentanaFormulario* v = f ? qt.Ventana(*f) : nullptr;
    return v && v->isVisible() && v->findChild<QTableWidget*>("ListView1") ? v : nullptr;
  }
};

TEST_F(ConsultasQt, LaListaSeVeYAceptaLaFilaBuscada) {
  HostQt qt;
  ModGlobalConsultas::CreaMascarasConsultas();
  Lib_ClsCons3& c = gConsultas();
  c.CampoDevuelto = "CODIGO";
  int filas = 0;
  QString encabezado, seleccionada, titulo;
  bool cajaVisible = false;
  auto lista = [&] { return ListaVisible(qt); };
  prueba::EsperaVentana espera("Lib_FrmCons3", lista, [&](VentanaFormulario* ventana) {
    Formulario* f = ventana->Modelo();
    auto* tabla = ventana->findChild<QTableWidget*>("ListView1");
    auto* caja = ventana->findChild<QComboBox*>("CmbSearch(0)");
    if (!caja) {
      ADD_FAILURE() << "no search box";
      prueba::CierraVentanas();
      return;
    }
    titulo = ventana->windowTitle();
    cajaVisible = caja->isVisible();
    filas = tabla->rowCount();
    if (auto* h = tabla->horizontalHeaderItem(0)) encabezado = h->text();
    if (tabla->rowCount() > 0 && tabla->item(0, 0))
      encabezado = encabezado.isEmpty() ? tabla->item(0, 0)->text() : encabezado;
    static_cast<Lib_FrmCons3*>(f)->CmbSearch(0).SetText("hotel");
    QApplication::processEvents();
    const int fila = tabla->currentRow();
    if (fila >= 0 && tabla->item(fila, 0)) seleccionada = tabla->item(fila, 0)->text();
    ventana->findChild<QPushButton*>("CmdAceptar")->click();
  });
  c.ConsultaSearch("VT_CLIENTES");
  EXPECT_EQ(titulo, "Consulta...");
  EXPECT_TRUE(cajaVisible);
  EXPECT_GT(filas, 50);
  EXPECT_EQ(encabezado, "RAZON_SOCIAL");
  EXPECT_EQ(seleccionada, "HOTEL CENTRAL SA");
  EXPECT_EQ(c.ValorDevuelto.ComoTexto(), "C0008");
}

// A click on a column's title sorts the list by it, descending first.
TEST_F(ConsultasQt, ClickEnElTituloOrdenaPorLaColumna) {
  HostQt qt;
  ModGlobalConsultas::CreaMascarasConsultas();
  Lib_ClsCons3& c = gConsultas();
  c.CampoDevuelto = "CODIGO";
  QString primeraTrasUnClick, segundaTrasUnClick, primeraTrasDos, segundaTrasDos;
  auto lista = [&] { return ListaVisible(qt); };
  prueba::EsperaVentana espera("Lib_FrmCons3", lista, [&](VentanaFormulario* ventana) {
    auto* tabla = ventana->findChild<QTableWidget*>("ListView1");
    // Row 0 of the table is the grid's fixed row, shown as the header.
    auto texto = [&](int fila) {
      return tabla->item(fila, 1) ? tabla->item(fila, 1)->text() : QString();
    };
    emit tabla->horizontalHeader()->sectionClicked(1);
    QApplication::processEvents();
    primeraTrasUnClick = texto(1);
    segundaTrasUnClick = texto(2);
    emit tabla->horizontalHeader()->sectionClicked(1);
    QApplication::processEvents();
    primeraTrasDos = texto(1);
    segundaTrasDos = texto(2);
    ventana->findChild<QPushButton*>("cmdCancelar")->click();
  });
  c.ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS");
  ASSERT_FALSE(primeraTrasUnClick.isEmpty());
  EXPECT_GE(primeraTrasUnClick, segundaTrasUnClick);
  EXPECT_LE(primeraTrasDos, segundaTrasDos);
  EXPECT_NE(primeraTrasUnClick, primeraTrasDos);
}

// A column is as wide as the window makes it, its declared size or its
// widest text with two letters of margin, whatever its title: short codes
// under a long title ("IDCAJAS" over "   1", "COTIZACION" over "1") keep the
// codes' width, and the list shows every column at the width the window
// gave it.
TEST_F(ConsultasQt, CadaColumnaTieneElAnchoDeSusDatosNoDeSuTitulo) {
  HostQt qt;
  Ejecutar(
      "INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, IdCajas, FECHA, CUENTA, "
      "\"DEBE-HABER\", IMPORTE) SELECT TOP 1 'FC', '0001', '00000001', 'B', '   1', "
      "'20261102', CODIGO, 'D', 10 FROM MA_CUENTAS WHERE COALESCE(MEDIODEPAGO, '') <> ''");
  Lib_ClsCons3& c = gConsultas();
  c.CampoDevuelto = "IDCAJAS";
  std::vector<std::string> distintas;
  int columnas = 0, anchoCajas = 0, anchoTituloCajas = 0;
  auto lista = [&] { return ListaVisible(qt); };
  prueba::EsperaVentana espera("Lib_FrmCons3", lista, [&](VentanaFormulario* ventana) {
    auto& w = static_cast<Lib_FrmCons3&>(*FormularioActivo());
    auto* tabla = ventana->findChild<QTableWidget*>("ListView1");
    QHeaderView* cabecera = tabla->horizontalHeader();
    columnas = tabla->columnCount();
    const auto& modelo = w.Lista().ColumnHeaders();
    for (int col = 0; col < tabla->columnCount() && col < static_cast<int>(modelo.size()); ++col) {
      const int esperado = std::max(modelo[col].Width / 15, cabecera->minimumSectionSize());
      if (tabla->columnWidth(col) != esperado)
        distintas.push_back(modelo[col].Text + " " + std::to_string(tabla->columnWidth(col)) +
                            " != " + std::to_string(esperado));
      if (modelo[col].Text == "IDCAJAS") {
        anchoCajas = modelo[col].Width;
        anchoTituloCajas = w.AnchoTexto(static_cast<int>(modelo[col].Text.size()));
      }
    }
    ventana->findChild<QPushButton*>("cmdCancelar")->click();
  });
  c.ConsultaSearch(
      "SELECT IDCAJAS, DESCRIPCION, SALDO, MONEDA, COTIZACION, FECHA FROM VT_CONSOLIDADO_CAJA");
  EXPECT_EQ(columnas, 6);
  std::string todas;
  for (const std::string& t : distintas) todas += t + "\n";
  EXPECT_TRUE(distintas.empty()) << todas;
  EXPECT_GT(anchoCajas, 0);
  EXPECT_LT(anchoCajas, anchoTituloCajas) << "the codes' width, not the title's";
}

// Columns wider than the window: the scroll bar shows, and the operator
// moving it moves the search boxes and the list together; the operator
// giving the window another size lays it out again.
TEST_F(ConsultasQt, LaBarraDesplazaCajasYListaYElTamanoAcomoda) {
  HostQt qt;
  Lib_ClsCons3& c = gConsultas();
  c.CampoDevuelto = "CODIGO";
  bool barraVisible = false;
  int desplazado = 1, listaEnContenedor = 0, cajaEnContenedor = 0;
  int listaAntes = 0, listaDespues = 0;
  auto lista = [&] { return ListaVisible(qt); };
  prueba::EsperaVentana espera("Lib_FrmCons3", lista, [&](VentanaFormulario* ventana) {
    auto& w = static_cast<Lib_FrmCons3&>(*FormularioActivo());
    for (auto& col : w.Lista().ColumnHeaders()) col.Width = 9000;
    w.MuestraLista();
    w.CalcularAncho();
    QApplication::processEvents();
    auto* barra = ventana->findChild<QScrollBar*>("HScroll1");
    QWidget* contenedor = ventana->findChild<QWidget*>("picFields");
    auto* tabla = ventana->findChild<QTableWidget*>("ListView1");
    auto* caja = ventana->findChild<QComboBox*>("CmbSearch(1)");
    if (!barra || !contenedor || !tabla || !caja) {
      ADD_FAILURE() << "a control is missing";
      prueba::CierraVentanas();
      return;
    }
    barraVisible = barra->isVisible() && barra->maximum() > 0;
    const QPoint listaAntesEn = tabla->mapTo(ventana, QPoint(0, 0));
    const QPoint cajaAntesEn = caja->mapTo(ventana, QPoint(0, 0));
    barra->setValue(barra->pageStep() * 10);  // as the operator drags it
    QApplication::processEvents();
    desplazado = contenedor->x();
    listaEnContenedor = tabla->mapTo(ventana, QPoint(0, 0)).x() - listaAntesEn.x();
    cajaEnContenedor = caja->mapTo(ventana, QPoint(0, 0)).x() - cajaAntesEn.x();
    listaAntes = tabla->width();
    ventana->resize(ventana->width() + 200, ventana->height() + 100);
    QApplication::processEvents();
    listaDespues = tabla->width();
    ventana->findChild<QPushButton*>("cmdCancelar")->click();
  });
  c.ConsultaSearch("SELECT CODIGO, DESCRIPCION, TIPOCUENTA, MEDIODEPAGO FROM MA_CUENTAS");
  EXPECT_TRUE(barraVisible);
  EXPECT_EQ(desplazado, -VentanaFormulario::Px(480 * 10));
  EXPECT_EQ(listaEnContenedor, desplazado);  // the list and the box moved by as much
  EXPECT_EQ(cajaEnContenedor, desplazado);
  EXPECT_GT(listaDespues, listaAntes);
}

// The tree's check boxes are the operator's: ticking one on the tree ticks
// its children there, and the accept hands back every ticked code.
TEST_F(ConsultasQt, LasCasillasDelArbolSeMarcanEnElArbol) {
  HostQt qt;
  Lib_ClsCons3& c = gConsultas();
  c.CampoDevuelto = "CODIGO";
  c.Checks = true;
  bool marcable = false, hijoMarcado = false, otroMarcado = true;
  auto arbol = [&]() -> VentanaFormulario* {
    VentanaFormulario* v = prueba::VentanaVisible("Lib_FrmCons3Tree");
    return v && v->findChild<QTreeWidget*>("TreeV") ? v : nullptr;
  };
  prueba::EsperaVentana espera("Lib_FrmCons3Tree", arbol, [&](VentanaFormulario* ventana) {
    auto* t = ventana->findChild<QTreeWidget*>("TreeV");
    auto busca = [&](const QString& codigo) -> QTreeWidgetItem* {
      for (QTreeWidgetItemIterator it(t); *it; ++it)
        if ((*it)->text(0).startsWith(codigo + " - ")) return *it;
      return nullptr;
    };
    QTreeWidgetItem* dos = busca("2");
    if (!dos || !busca("221") || !busca("1")) {
      ADD_FAILURE() << "nodes missing";
      prueba::CierraVentanas();
      return;
    }
    marcable = (dos->flags() & Qt::ItemIsUserCheckable) != 0;
    ClickEnLaCasilla(t, dos);
    QApplication::processEvents();
    hijoMarcado = busca("221")->checkState(0) == Qt::Checked;
    otroMarcado = busca("1")->checkState(0) == Qt::Checked;
    ventana->findChild<QPushButton*>("CmdAceptar")->click();
  });
  std::string campo, donde;
  c.ConsultaSearch("SELECT Codigo, DESCRIPCION FROM Ta_Ccosto ORDER BY Codigo", nullptr, {}, campo,
                   donde, {}, true, {});
  EXPECT_TRUE(marcable);
  EXPECT_TRUE(hijoMarcado);
  EXPECT_FALSE(otroMarcado);
  ASSERT_TRUE(c.Valores.has_value());
  EXPECT_EQ(*c.Valores,
            (std::vector<Variant>{Variant("2"), Variant("21"), Variant("22"), Variant("221")}));
}

}  // namespace
