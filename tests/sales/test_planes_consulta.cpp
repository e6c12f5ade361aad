// Every statement a sale on the sales screen runs, from the first scan to the
// stored voucher, reads the tables that grow with the shop (articles,
// accounts, vouchers and their lines, entries, stock) through an index or by
// key: none scans one of them, so a sale stays as fast after a year of sales
// and on a full catalogue as on the demo. The same for a sale to an account
// whose sales line is split over cost centres.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "data/sqlite_backend.h"
#include "lookup/lib_frmcons3.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/grilla.h"
#include "session/globales.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "tests/support/planes_consulta.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;

class PlanesDeConsulta : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  static sqlite3* Manejador() {
    auto* motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
    return motor ? motor->Manejador() : nullptr;
  }
};

TEST_F(PlanesDeConsulta, NingunaSentenciaDeUnaVentaRecorreUnaTablaQueCrece) {
  sqlite3* h = Manejador();
  ASSERT_NE(h, nullptr);
  FrmMvTrakos f;
  f.Show(false);
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
  RegistroSentencias registro(h);
  // Scanned bar codes, one of them twice, and a code typed by hand.
  for (const char* codigo :
       {"7790001000064", "7790001000125", "7790001000200", "7790001000064", "1004"}) {
    f.Ctrl("TxtAux1").SetText(codigo);
    int enter = tecla::Enter;
    f.TxtAux1_KeyPress(enter);
  }
  f.Comando("GRABAR");
  registro.Detener();
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  ASSERT_GT(registro.Sentencias().size(), 20u);
  EXPECT_EQ(registro.RecorridosDeTablasQueCrecen(), "")
      << "statements of a sale that scan a table growing with the shop";
}

// The split over cost centres runs inside the save of a sale whose sales
// account has a distribution table.
TEST_F(PlanesDeConsulta, LaDistribucionEnCentrosDeCostoTampoco) {
  sqlite3* h = Manejador();
  ASSERT_NE(h, nullptr);
  Ejecutar("UPDATE MA_CUENTAS SET CC_DIST = 'SERV' WHERE CODIGO = '4101'");
  FrmMvTrakos f;
  f.Show(false);
  f.Campo("Fecha").SetText("15/03/2026");
  f.Campo("IdMotivoVta").SetText("1");
  f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
  Grilla& g = f.Grid("MSFlexGrid2");
  const std::pair<int, std::string> celdas[] = {
      {A::IdArticulo, "1001"},   {A::Descripcion, "ARTICULO"},
      {A::IdUnidad, "UN"},       {A::UnidadBaseArticulo, "UN"},
      {A::IdDeposito, "1"},      {A::Cantidad, "1"},
      {A::CantidadStock, "1"},   {A::CantidadUD, "1"},
      {A::Costo, "50"},          {A::Importe, "121"},
      {A::Importe_S_IVA, "100"}, {A::AlicIVA, "21"},
      {A::Exento, "0"}};
  for (const auto& [c, v] : celdas) g.SetTextMatrix(1, c, v);
  bool visto = false;
  host.AlMostrarModal("FrmConfirmaCCosto", [&](Formulario& p) {
    visto = true;
    p.PulsaTecla(tecla::F2);
  });
  RegistroSentencias registro(h);
  f.Comando("GRABAR");
  registro.Detener();
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  ASSERT_TRUE(visto) << "the sale went without its cost centres";
  ASSERT_GT(Valor("SELECT COUNT(*) FROM MV_ASIENTOSCCOSTO").ComoEntero(), 0);
  EXPECT_EQ(registro.RecorridosDeTablasQueCrecen(), "")
      << "statements of the cost-centre split that scan a table growing with the shop";
}

// A sale on account to a customer with a credit limit reads the customer's
// balance from the stored vouchers: through the account's own vouchers, by
// index, never the whole history.
TEST_F(PlanesDeConsulta, ElSaldoDelLimiteDeCreditoTampoco) {
  sqlite3* h = Manejador();
  ASSERT_NE(h, nullptr);
  FrmMvTrakos f;
  f.Show(false);
  f.Campo("Fecha").SetText("15/03/2026");
  f.HooksGrabacion.ImprimeComprobante = [](const std::string&, const std::string&) {};
  host.AlMostrarModal("Lib_FrmCons3", [](Formulario& p) {
    auto& lista = static_cast<Lib_FrmCons3&>(p);
    lista.Lista().Selecciona(2);  // "CUENTA CORRIENTE"
    lista.Acepta();
  });
  RegistroSentencias registro(h);
  f.Campo("CUENTA").SetText("C0001");
  f.CampoValida(f.Campo("CUENTA"));
  f.Campo("IdMotivoVta").SetText("1");
  f.Ctrl("TxtAux1").SetText("7790001000064");
  int enter = tecla::Enter;
  f.TxtAux1_KeyPress(enter);
  f.Comando("GRABAR");
  registro.Detener();
  ASSERT_TRUE(f.UltimaGrabacion.Guardado);
  bool saldo = false;
  for (const std::string& s : registro.Sentencias())
    saldo = saldo || s.find("Ve_SaldosCta") != std::string::npos;
  ASSERT_TRUE(saldo) << "the credit limit read no balance";
  EXPECT_EQ(registro.RecorridosDeTablasQueCrecen(), "")
      << "statements of a sale on account that scan a table growing with the shop";
}

}  // namespace
}  // namespace prueba
