// The counter's combinations through the real Qt screens (offscreen), on a
// copy of the demo database with the fiscal printer simulator: a discount
// typed on the totals screen together with a card paid in instalments. What
// the card is charged must be what is stored, printed and booked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <filesystem>
#include <string>

#include "data/db_dll.h"
#include "data/schema_builder.h"
#include "fiscal/impresora_fiscal_simulada.h"
#include "fiscal/rt_prn_fiscal_h.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/grilla.h"
#include "platform/qt/aplicacion_qt.h"
#include "platform/qt/host_qt.h"
#include "sales/frmmvtrakos.h"
#include "sales/servicios_fiscales.h"
#include "session/globales.h"
#include "session/mod_global.h"
#include "session/reg_impresora_fiscal.h"
#include "support/dialogo_qt.h"
#include "tests/e2e/teclado_e2e.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "tests/support/espera_qt.h"
#include "tests/support/espera_ventana.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace fs = std::filesystem;

namespace {

using namespace prueba::e2e;

// A click of the left button at `donde` of `w`.
void Clic(QWidget* w, QPoint donde) {
  const QPointF local(donde), global(w->mapToGlobal(donde));
  QMouseEvent abajo(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &abajo);
  QMouseEvent arriba(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                     Qt::NoModifier);
  QApplication::sendEvent(w, &arriba);
}

class Mostrador : public prueba::PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    std::string error;
    ASSERT_TRUE(SchemaBuilder().AplicarTerminal(archivo, error)) << error;
    gFechaOperativa = Variant(ModGlobal::FechaHoraServidor().TextoFecha());
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    CarpetaDeDemostracion(carpeta.Ruta(), {"print"});
  }
  void TearDown() override {
    Rt_PrnFiscalH::FijaFabricaControl(nullptr);
    TerminaEsperaDialogo();
    gVentana = nullptr;
    clsTotales::FijaFabricaPantallaPorDefecto({});
    gImpresoraFiscal = RegImpresoraFiscal::DesdeBytes({});
    PantallaVentas::TearDown();
  }
  VentanaFormulario* Abre(HostQt& qt, FrmMvTrakos& f) {
    ConectaControladorFiscal(f.Servicios);
    f.Show(false);
    gVentana = qt.Ventana(f);
    return gVentana;
  }
  double Numero(const std::string& sql) { return Valor(sql).ComoDoble(); }
  std::string Texto(const std::string& sql) { return Valor(sql).ComoTexto(); }

  // On the open totals screen: the general discount typed in "% Dto" of the
  // tab "Totales" and left with Tab, back to the payments tab.
  static void DescuentoGeneral(VentanaFormulario* t, const char* porcentaje) {
    auto* pestanas = t->findChild<QTabBar*>("pestanas");
    ASSERT_NE(pestanas, nullptr);
    Clic(pestanas, pestanas->tabRect(0).center());
    prueba::CorreEventos(20);
    auto& totales = dynamic_cast<FrmMvTrakosTotales&>(*t->Modelo());
    Control& caja = totales.Campo("PorcentDescuento");
    totales.SetFocus(caja);
    caja.SetSelStart(0).SetSelLength(100);
    Escribe(porcentaje);
    Pulsa(Qt::Key_Tab);
    prueba::CorreEventos(20);
    Clic(pestanas, pestanas->tabRect(1).center());
    prueba::CorreEventos(20);
    totales.SetFocus(totales.Ctrl("TxtAux1"));
    totales.Ctrl("TxtAux1").SetSelStart(0).SetSelLength(100);
  }
  // "TJ" in the payment strip, three instalments in the card's dialog.
  static void TarjetaEnTresCuotas() {
    AlAbrirDialogo(gVentana, "FrmCuotas", [] {
      Escribe("3");
      Enter();
      Enter();
      Enter();
    });
    Escribe("TJ");
    Enter();
    prueba::CorreEventos(50);
  }

  QApplication& app_ = AplicacionQt();
};

// A 10 % general discount typed on the totals screen and the rest paid by
// card in three instalments (10 % surcharge): 8.179,60 less 10 % is
// 7.361,64; the card's surcharge on that is 736,16 and the card is charged
// 8.097,80. The surcharge is not discounted again, the discount is not
// lost: the voucher, its surcharge line, the printer, the receipt and the
// entry all say what the card was charged.
struct CasoDescuentoTarjeta {
  const char* nombre;
  const char* cuenta;  // empty: the final consumer of the ticket
  const char* tc;
  const char* letra;
};

TEST_F(Mostrador, DescuentoGeneralConTarjetaEnCuotasGuardaLoCobrado) {
  const CasoDescuentoTarjeta casos[] = {
      {"ticket B to the final consumer", "", "TK", "B"},
      {"invoice A to a registered customer", "C0001", "FC", "A"},
  };
  Ajuste("ModificaCuentaEnFacturador", "SI");
  for (const CasoDescuentoTarjeta& c : casos) {
    SCOPED_TRACE(c.nombre);
    HostQt qt;
    FrmMvTrakos f;
    VentanaFormulario* v = Abre(qt, f);
    ASSERT_NE(v, nullptr);
    if (*c.cuenta) {
      Pulsa(Qt::Key_F, Qt::ControlModifier);
      Cliente(f, v, c.cuenta);
      ASSERT_EQ(f.Campo("LETRA").Text(), c.letra);
    }
    Escanea({"7790001000064", "7790001000125"});
    operador.FallaSiInesperado(false);
    std::string aPagar, cobrado;
    Graba(v, [&](VentanaFormulario* t) {
      DescuentoGeneral(t, "10");
      aPagar = t->findChild<QLabel*>("LBLTOTAL")->text().toStdString();
      TarjetaEnTresCuotas();
      cobrado = t->findChild<QLabel*>("LBLTOTAL")->text().toStdString();
      Pulsa(Qt::Key_F2);
    });
    EXPECT_EQ(aPagar, "Total :   7361,64");
    EXPECT_EQ(cobrado, "Total :   8097,80");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado);
    const std::string clave = f.UltimaGrabacion.Clave();
    if (*c.cuenta) EXPECT_EQ(clave.substr(12), c.letra);
    const std::string de = std::string(" WHERE TC = ") + DB_Dll::SQLValue(c.tc) +
                           " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(clave);
    EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de), 8097.80, 0.00001) << "stored";
    EXPECT_NEAR(Numero("SELECT NetoGravado + NetoNoGravado + ImporteIVA FROM V_MV_CPTE" + de),
                8097.80, 0.005)
        << "net and VAT add up to the total";
    EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE_OBSERV" + de +
                       " AND Tipo_Obs = 'OC' AND TRIM(Observacion) = 'Recargo'"),
                736.16, 0.00001)
        << "the surcharge line";
    // The printer's total is the stored one: nothing was adjusted or annulled.
    const std::string diario = Lee(carpeta.Ruta() / "ControladorFiscalSimulado.txt");
    EXPECT_NE(diario.find("TOTAL 8097.80"), std::string::npos) << diario;
    // The collection: one receipt applied for the whole total.
    const std::string aplicaciones =
        " FROM MV_APLICACION WHERE TCO_ORIGEN = " + DB_Dll::SQLValue(c.tc) +
        " AND IDCOMPROBANTE_ORIGEN = " + DB_Dll::SQLValue(clave);
    EXPECT_NEAR(Numero("SELECT SUM(IMPORTE)" + aplicaciones), 8097.80, 0.00001) << "applied";
    // The entry balances, its customer row is what the card was charged and
    // nothing went to the rounding account.
    const std::string asiento = " FROM MV_ASIENTOS WHERE TC = " + DB_Dll::SQLValue(c.tc) +
                                " AND SUCURSAL || NUMERO || LETRA = " + DB_Dll::SQLValue(clave);
    EXPECT_GT(Cuenta("SELECT COUNT(*)" + asiento), 0) << "no entry";
    EXPECT_NEAR(Numero("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END)" +
                       asiento),
                0, 0.00001)
        << "balanced";
    const std::string cliente = Texto("SELECT CUENTA FROM V_MV_CPTE" + de);
    EXPECT_NEAR(Numero("SELECT SUM(IMPORTE)" + asiento +
                       " AND \"DEBE-HABER\" = 'D' AND CUENTA = " + DB_Dll::SQLValue(cliente)),
                8097.80, 0.00001)
        << "the customer debited";
    EXPECT_EQ(Cuenta("SELECT COUNT(*)" + asiento + " AND CUENTA = '5901'"), 0)
        << "a cent on the rounding account";
    operador.Limpia();
    gVentana = nullptr;
  }
}

// The same sale whose fiscal print fails at its first item, the operator
// cancelling: the voucher is annulled and stays on the screen. The card's
// surcharge line the save added goes with it, so the retry in cash collects
// the discounted total (7.361,64) and stores neither the surcharge nor the
// card's amount.
TEST_F(Mostrador, UnaGrabacionRechazadaQuitaElRecargoYElReintentoEnEfectivoCobraElDescuento) {
  auto sim = std::make_shared<ImpresoraFiscalSimulada>(
      (carpeta.Ruta() / "ControladorFiscalSimulado.ini").string());
  Rt_PrnFiscalH::FijaFabricaControl([sim] { return sim; });
  HostQt qt;
  FrmMvTrakos f;
  VentanaFormulario* v = Abre(qt, f);
  ASSERT_NE(v, nullptr);
  Escanea({"7790001000064", "7790001000125"});
  operador.FallaSiInesperado(false);
  sim->FallaEn("ImprimeItem", 1, 999, "Falla de prueba");
  operador.Responde(msg::Cancel, "Falla de prueba");
  std::string cobrado;
  Graba(v, [&](VentanaFormulario* t) {
    DescuentoGeneral(t, "10");
    TarjetaEnTresCuotas();
    cobrado = t->findChild<QLabel*>("LBLTOTAL")->text().toStdString();
    Pulsa(Qt::Key_F2);
  });
  ASSERT_EQ(cobrado, "Total :   8097,80");
  EXPECT_FALSE(f.UltimaGrabacion.Guardado) << "the failed print left the voucher stored";
  Grilla& otros = f.Grid("MSFlexGrid3");
  for (int fila = 1; fila < otros.Rows(); ++fila)
    EXPECT_EQ(otros.TextMatrix(fila, ColOtrosConceptos::Detalle).find("Recargo"), std::string::npos)
        << "the surcharge stayed on the voucher";

  // The retry, paid in cash with the discount typed again, once the printer
  // was switched off and on as asked (its open document is lost).
  Rt_PrnFiscalH::CancelaComprobanteEnCurso();
  operador.Limpia();
  operador.FallaSiInesperado(false);
  gVentana = v;
  std::string aPagar;
  Graba(v, [&](VentanaFormulario* t) {
    DescuentoGeneral(t, "10");
    aPagar = t->findChild<QLabel*>("LBLTOTAL")->text().toStdString();
    Enter();
    Enter();
    Pulsa(Qt::Key_F2);
  });
  EXPECT_EQ(aPagar, "Total :   7361,64");
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  const std::string de =
      " WHERE TC = 'TK' AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
  EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de), 7361.64, 0.00001) << "stored";
  EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE_OBSERV" + de + " AND Tipo_Obs = 'OC'"), 0)
      << "a surcharge stored with the cash sale";
  ASSERT_FALSE(sim->Documentos().empty());
  EXPECT_EQ(sim->Documentos().back().total, TipoImporte::FromTexto("7361,64")) << "printed";
  EXPECT_FALSE(sim->Documentos().back().cancelado);
  gVentana = nullptr;
}

}  // namespace
