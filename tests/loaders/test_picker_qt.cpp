// The voucher picker and the bond cheque-book look-up rendered by the Qt
// host: one window per type group with its headers, rows and pictures, the
// check boxes of purchase orders ticked by the operator, a header click
// sorting, a double click choosing. With PDV_CAPTURAS set to a folder each
// window is also saved there as a picture (to look at them under Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>

#include "loaders/frm_consulta_bonos.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "platform/qt/ventana_formulario.h"
#include "tests/loaders/consulta_prueba.h"

namespace prueba {
namespace {

void Captura(QWidget* v, const std::string& nombre) {
  const char* carpeta = std::getenv("PDV_CAPTURAS");
  if (carpeta == nullptr || v == nullptr) return;
  QApplication::processEvents();
  v->grab().save(QString::fromUtf8(carpeta) + "/" + QString::fromStdString(nombre) + ".png");
}

class PickerQt : public ConsultaPrueba {
 protected:
  QApplication& app = AplicacionQt();
};

TEST_F(PickerQt, UnaVentanaPorGrupoDeTipos) {
  HostQt qt;
  struct {
    const char* tc;
    const char* filtro;
    const char* captura;
    const char* primerTitulo;
  } casos[] = {
      {"RM/PENDIENTES", "  (ENCOMODATO = 0 OR ENCOMODATO IS NULL)", "picker_remitos", "FECHA"},
      {"NP/PENDIENTES", "", "picker_pedidos", "FECHA"},
      {"FCC", "", "picker_compras", "FECHA"},
      {"NCPE", "", "picker_asientos", "FECHA"},
      {"PR/PENDIENTES", "", "picker_presupuestos", "FECHA"},
      {"T3", "", "picker_terceros", "Nº Int."},
      {"OC", "", "picker_ordenes_compra", "FECHA"},
      {"RM/TRANSPORTE", "", "picker_transporte", "ID"},
      {"RM", "", "picker_otros", "FECHA"},
  };
  for (const auto& c : casos) {
    auto f = Abre(c.tc, c.filtro);
    f->Show(false);
    VentanaFormulario* v = qt.Ventana(*f);
    ASSERT_NE(v, nullptr) << c.tc;
    EXPECT_EQ(v->windowTitle(), "Consulta de Comprobantes");
    auto* t = v->findChild<QTreeWidget*>("ListView1");
    ASSERT_NE(t, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(t->headerItem()->text(0), QString::fromUtf8(c.primerTitulo)) << c.tc;
    EXPECT_EQ(t->topLevelItemCount(), static_cast<int>(f->Ctrl("ListView1").ListItems().size()));
    ASSERT_GT(t->topLevelItemCount(), 0) << c.tc;
    const bool conDibujo = !f->Vista().Transporte && !IgualesSinCaso(f->Vista().TC, "T3");
    EXPECT_EQ(!t->topLevelItem(0)->icon(0).isNull(), conDibujo) << c.tc;
    EXPECT_EQ(v->findChild<QLineEdit*>("TxtNombre")->text(), "Buscar por nombre...");
    Captura(v, c.captura);
    f->Descarga();
  }
}

TEST_F(PickerQt, ElOperadorTildaOrdenaYEligeConElRaton) {
  HostQt qt;
  auto f = Abre("OC");
  f->Show(false);
  VentanaFormulario* v = qt.Ventana(*f);
  auto* t = v->findChild<QTreeWidget*>("ListView1");
  ASSERT_NE(t, nullptr);
  QApplication::processEvents();
  ASSERT_EQ(t->topLevelItemCount(), 2);
  // A tick by the operator reaches the model.
  t->topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(f->Ctrl("ListView1").ListItems()[1].Checked);
  Captura(v, "picker_ordenes_tildadas");
  // A click on a header sorts (the first click descending: as listed).
  emit t->header()->sectionClicked(2);
  QApplication::processEvents();
  EXPECT_EQ(t->topLevelItem(0)->text(2), "000100000061X");
  emit t->header()->sectionClicked(2);
  QApplication::processEvents();
  EXPECT_EQ(t->topLevelItem(0)->text(2), "000100000060X");
  // The tick stayed with its order.
  EXPECT_EQ(t->topLevelItem(0)->checkState(0), Qt::Checked);
  // A double click (its first click selects the row) chooses: the ticked order.
  emit t->itemClicked(t->topLevelItem(1), 0);
  emit t->itemDoubleClicked(t->topLevelItem(1), 0);
  EXPECT_EQ(f->NroComprobante, "000100000060X");
}

// A customer with 1,200 invoices: the window opens on the newest and reads
// on as the operator scrolls down, without moving the rows in sight; the
// end of the list (End) is the oldest invoice.
TEST_F(PickerQt, LaListaSeLeeAMedidaQueElOperadorLaRecorre) {
  cnn.BeginTrans();
  for (int i = 1; i <= 1200; ++i) {
    char id[16];
    std::snprintf(id, sizeof id, "0002%08dA", i);
    Venta("FC", id, "C0001", "CLIENTE NUMERO " + std::to_string(i));
  }
  cnn.CommitTrans();
  HostQt qt;
  auto f = Abre("FC", " CUENTA = 'C0001'");
  f->Show(false);
  VentanaFormulario* v = qt.Ventana(*f);
  auto* t = v->findChild<QTreeWidget*>("ListView1");
  ASSERT_NE(t, nullptr);
  QApplication::processEvents();
  const int primeras = t->topLevelItemCount();
  EXPECT_EQ(primeras, static_cast<int>(f->Ctrl("ListView1").ListItems().size()));
  ASSERT_GT(primeras, 20);
  ASSERT_LT(primeras, 1201) << "the window read every invoice before it showed";
  EXPECT_EQ(t->topLevelItem(0)->text(1), "000200001200A");
  Captura(v, "picker_primeras_filas");
  // Scrolling to the bottom of the rows shown reads on; the rows in sight stay.
  QScrollBar* barra = t->verticalScrollBar();
  barra->setValue(barra->maximum());
  QApplication::processEvents();
  const int alFinal = barra->value();
  EXPECT_GT(t->topLevelItemCount(), primeras);
  EXPECT_EQ(t->topLevelItemCount(), static_cast<int>(f->Ctrl("ListView1").ListItems().size()));
  EXPECT_GT(alFinal, 0);
  EXPECT_LT(alFinal, barra->maximum());
  Captura(v, "picker_al_desplazarse");
  // End goes to the oldest invoice.
  t->setFocus();
  f->SetFocus(f->Ctrl("ListView1"));
  int fin = tecla::End;
  f->Ctrl("ListView1").KeyDown(fin, 0);
  QApplication::processEvents();
  ASSERT_EQ(t->topLevelItemCount(), 1201);
  EXPECT_EQ(t->topLevelItem(1200)->text(1), "000100000040A");
  f->Descarga();
}

TEST_F(PickerQt, ChequerasDeBonos) {
  Inserta("V_MV_BONOS", {{"IDTIPOBONO", "'   1'"},
                         {"IDBONO", "'101'"},
                         {"CUENTA", "'C0001'"},
                         {"DESCRIPCIONCUENTA", "'KIOSCO EL PROGRESO'"},
                         {"DESDE", "1"},
                         {"HASTA", "50"},
                         {"TOTAL", "5000"},
                         {"FECHACARGA", "'2026-12-01 00:00:00'"}});
  Inserta("V_MV_BONOS", {{"IDTIPOBONO", "'   1'"},
                         {"IDBONO", "'102'"},
                         {"CUENTA", "'C0001'"},
                         {"DESCRIPCIONCUENTA", "'KIOSCO EL PROGRESO'"},
                         {"ANULADO", "1"}});
  HostQt qt;
  frmConsultaBONOS f(ctx, srv);
  f.IN_Cuenta = "C0001";
  f.IN_SoloChequerasPendientes = true;
  f.Show(false);
  VentanaFormulario* v = qt.Ventana(f);
  ASSERT_NE(v, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(v->windowTitle(), "Consulta de Chequeras de Bonos Pendientes de Facturar");
  auto* t = v->findChild<QTreeWidget*>("ListView1");
  ASSERT_EQ(t->topLevelItemCount(), 2);
  EXPECT_EQ(t->topLevelItem(1)->text(1), "101");
  EXPECT_EQ(t->topLevelItem(1)->checkState(0), Qt::Unchecked);
  Captura(v, "bonos_chequeras");
  f.Descarga();
}

}  // namespace
}  // namespace prueba
