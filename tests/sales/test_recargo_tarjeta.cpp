// The card's instalment surcharge on a voucher that already holds another
// concept: a freight of 1.000 typed in the other concepts and a yerba
// (2.504,70) paid by card in 3 instalments (the demo's plan: 10 %). The
// surcharge takes a row of its own, so the freight stays on the voucher,
// and what is stored is what the card was charged: (2.504,70 + 1.000) x
// 1,10 = 3.855,17. A save that stores nothing takes off its surcharge row
// only, never the operator's concept.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/db_dll.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/cls_utiles.h"
#include "platform/error_info.h"
#include "platform/forms/grilla.h"
#include "platform/tipo_importe.h"
#include "sales/frmmvtrakos.h"
#include "session/globales.h"
#include "support/chequeos_contables.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace O = ColOtrosConceptos;

constexpr const char* kYerba = "7790001000064";  // 1001, 2.504,70 with VAT

class RecargoTarjeta : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    operador.FallaSiInesperado(false);
  }
  void TearDown() override {
    f_.reset();
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  // A cash invoice B to the final consumer of one yerba and a freight of
  // 1.000 (its net 826,4463 at 21 %) on the first other-concepts row, with
  // `marcas` left on that row by an earlier concept (exempt mark, bond).
  FrmMvTrakos& Venta(bool marcas) {
    f_ = std::make_unique<FrmMvTrakos>();
    FrmMvTrakos& f = *f_;
    f.Show(false);
    f.Campo("Fecha").SetText("15/03/2026");
    f.Campo("IdMotivoVta").SetText("1");
    f.SetFocus(f.Ctrl("TxtAux1"));
    f.Ctrl("TxtAux1").SetText("");
    f.Escribe(kYerba);
    f.PulsaTecla(tecla::Enter);
    Grilla& o = f.Grid("MSFlexGrid3");
    o.SetTextMatrix(1, O::Detalle, "FLETE");
    o.SetTextMatrix(1, O::Cuenta, "5201");
    o.SetTextMatrix(1, O::Importe, "1000");
    o.SetTextMatrix(1, O::ImporteSinIva, "826,4463");
    o.SetTextMatrix(1, O::Exento, marcas ? "-1" : "");
    if (marcas) {
      // The exempt mark is the freight's own: the freight is then exempt.
      o.SetTextMatrix(1, O::ImporteSinIva, "1000");
      o.SetTextMatrix(1, O::IdTipoBono, "Mutual");
      o.SetTextMatrix(1, O::IdBono, "77");
    }
    return f;
  }
  // F2 paid by card in 3 instalments on the payment screen.
  void PagaConTarjeta(FrmMvTrakos& f) {
    host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario& p) {
      auto& t = dynamic_cast<FrmMvTrakosTotales&>(p);
      t.SSTab1().SetTab(1);
      t.SetFocus(t.Ctrl("TxtAux1"));
      t.Ctrl("TxtAux1").SetSelStart(0).SetSelLength(1000);
      host.AlMostrarModal("FrmCuotas", [](Formulario& q) {
        q.Escribe("3");
        q.PulsaTecla(tecla::Enter);
        q.PulsaTecla(tecla::F2);
      });
      t.Escribe("TJ");
      t.PulsaTecla(tecla::Enter);
      t.PulsaTecla(tecla::F2);
    });
    f.Comando("GRABAR");
  }
  double Numero(const std::string& sql) { return Valor(sql).ComoDoble(); }
  std::string Mostrado() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }
  std::unique_ptr<FrmMvTrakos> f_;
};

TEST_F(RecargoTarjeta, ElRecargoTomaSuFilaYElFleteQuedaEnElComprobante) {
  const struct {
    const char* caso;
    bool marcas;
    double flete, fleteNeto;  // the freight as stored: with VAT and net
  } casos[] = {
      {"flete gravado", false, 1000, 826.4463},
      {"flete exento con un bono", true, 1000, 1000},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    FrmMvTrakos& f = Venta(c.marcas);
    operador.Limpia();
    PagaConTarjeta(f);
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Mostrado();
    const std::string de = " WHERE TC = " + DB_Dll::SQLValue(f.UltimaGrabacion.TC) +
                           " AND IDCOMPROBANTE = " + DB_Dll::SQLValue(f.UltimaGrabacion.Clave());
    // Worked by hand: the goods and the freight, and 10 % of both.
    const double recargo = 350.47;
    EXPECT_NEAR(Numero("SELECT IMPORTE FROM V_MV_CPTE" + de), 2504.70 + 1000 + recargo, 0.005);
    const std::string concepto = "SELECT COALESCE(SUM(Importe), 0) FROM V_MV_CPTE_OBSERV" + de +
                                 " AND Tipo_Obs = 'OC' AND Observacion = ";
    EXPECT_NEAR(Numero(concepto + "'FLETE'"), c.flete, 0.005) << "the freight is kept";
    EXPECT_NEAR(Numero(concepto + "'Recargo'"), recargo, 0.005);
    // The surcharge bears VAT (350,47 / 1,21 = 289,6446), whatever the
    // freight's exempt mark.
    EXPECT_NEAR(Numero("SELECT COALESCE(SUM(Importe_S_IVA), 0) FROM V_MV_CPTE_OBSERV" + de +
                       " AND Tipo_Obs = 'OC' AND Observacion = 'Recargo'"),
                289.6446, 0.0001);
    EXPECT_NEAR(Numero("SELECT COALESCE(SUM(Importe_S_IVA), 0) FROM V_MV_CPTE_OBSERV" + de +
                       " AND Tipo_Obs = 'OC' AND Observacion = 'FLETE'"),
                c.fleteNeto, 0.0001);
    // What the card was charged: its account's row of the collection.
    ASSERT_FALSE(f.UltimaGrabacion.ClaveCobranza.empty());
    EXPECT_NEAR(Numero("SELECT COALESCE(SUM(IMPORTE), 0) FROM MV_ASIENTOS WHERE CUENTA = '1103' "
                       "AND \"DEBE-HABER\" = 'D' AND TC = " +
                       DB_Dll::SQLValue(f.UltimaGrabacion.TipoCobranza) +
                       " AND SUCURSAL || NUMERO || LETRA = " +
                       DB_Dll::SQLValue(f.UltimaGrabacion.ClaveCobranza)),
                3855.17, 0.005)
        << "the card's amount";
    const CifrasContables cifras = ChequeosContables(gDB().gCnn).Todos();
    EXPECT_EQ(cifras.Fallas(), 0) << cifras.Tabla();
  }
}

// A save that stores nothing after the payment screen added the surcharge
// takes off the surcharge row only: another concept on the surcharge's own
// account (typed by the operator) stays.
TEST_F(RecargoTarjeta, UnGuardadoFallidoQuitaSoloLaFilaDelRecargo) {
  FrmMvTrakos& f = Venta(false);
  Grilla& o = f.Grid("MSFlexGrid3");
  o.SetTextMatrix(1, O::Cuenta, "43101");  // the freight booked as a surcharge by the shop
  // The batch fails after the payment screen: nothing is stored.
  f.HooksGrabacion.AntesDelLote = [] { throw ErrorEjecucion(3021, "falla de prueba"); };
  PagaConTarjeta(f);
  EXPECT_FALSE(f.UltimaGrabacion.Guardado);
  EXPECT_EQ(o.TextMatrix(1, O::Detalle), "FLETE") << "the operator's concept stays";
  EXPECT_EQ(o.TextMatrix(1, O::Importe), "1000");
  for (int fila = 2; fila < o.Rows(); ++fila)
    EXPECT_EQ(o.TextMatrix(fila, O::Detalle), "") << "the surcharge row is taken off";
}

}  // namespace
}  // namespace prueba
