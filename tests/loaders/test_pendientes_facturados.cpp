// What an invoice leaves pending of the demo's vouchers of ALMACEN DON TITO
// (C0002), pressed on the sales screen with the load toolbar and stored by
// the real save: a delivery note or a quotation invoiced whole leaves the
// list its button shows (the picker's own query with the filter the button
// gave) and has nothing open; a quotation invoiced in part stays listed and
// comes back with what is left of it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/schema_builder.h"
#include "data/sqlite_backend.h"
#include "data/texto_sql.h"
#include "loaders/carga_ventas.h"
#include "loaders/consulta_cptes.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/tipos_formulario.h"
#include "support/planes_consulta.h"
#include "tests/loaders/carga_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

class PendientesFacturados : public CargaPrueba {
 protected:
  void SetUp() override {
    CargaPrueba::SetUp();
    std::string error;
    ASSERT_TRUE(SchemaBuilder().AplicarTerminal(archivo, error)) << error;
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    el.Comprobante = [this](const std::string& tipo, const std::string& filtro,
                            std::string& respuesta, std::string& complemento) {
      pedidos.emplace_back(tipo, filtro);
      respuesta = elegido;
      complemento = "0";
    };
  }
  void TearDown() override {
    clsTotales::FijaFabricaPantallaPorDefecto({});
    CargaPrueba::TearDown();
  }

  // An invoice screen whose load button `tecla` brings the demo's `clave`.
  void Pulsa(FrmMvTrakos& f, int tecla, const std::string& clave) {
    ConectaCargaComprobantes(
        f, [] { return ContextoDeLaSesion(); }, srv, el);
    f.Show(false);
    ASSERT_TRUE(EligeTipo(f, "FC"));
    f.Campo("Fecha").SetText("15/03/2026");
    f.Campo("IdMotivoVta").SetText("1");
    // The customer whose pending vouchers the button lists.
    f.Campo("CUENTA").SetText("C0002");
    elegido = clave;
    int k = tecla;
    f.Form_KeyDown(k, 0);
    ASSERT_EQ(pedidos.size(), 1u) << Describe();
    ASSERT_TRUE(f.Kivbar1.Listo) << Describe();
  }
  // Saves the screen's voucher, its totals accepted as they stand.
  void Graba(FrmMvTrakos& f) {
    host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
    f.Comando("GRABAR");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
  }
  // Whether the list of the button pressed holds `clave` now.
  bool Listado(const std::string& clave) {
    std::string filtro = pedidos.at(0).second;
    const std::string sql = SentenciaConsultaCptes(ResuelveVista(pedidos.at(0).first), filtro, "",
                                                   AjustesConsultaCptes::Leidos());
    Recordset rs;
    gDB().AbrirRecordset(sql, rs);
    bool esta = false;
    for (; rs.State() == ad::StateOpen && !rs.Eof(); rs.MoveNext())
      esta = esta || Recorta(rs("IDCOMPROBANTE").Value().ComoTexto()) == clave;
    return esta;
  }
  // What is still open of a voucher, as the receipt prints it.
  double Saldo(const std::string& tc, const std::string& clave) {
    return Valor("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = " + L(tc) +
                 " AND SUCURSAL_ORIGEN = " + L(clave.substr(0, 4)) + " AND NUMERO_ORIGEN = " +
                 L(clave.substr(4, 8)) + " AND LETRA_ORIGEN = " + L(clave.substr(12, 1)))
        .ComoDoble();
  }
  std::string Describe() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }

  ElectoresCarga el;
  std::string elegido;
  std::vector<std::pair<std::string, std::string>> pedidos;
};

// F8 with the delivery note of 10/03/26, F12 with the quotation: each
// invoiced as it loads, then no longer on its list, and nothing of it open.
TEST_F(PendientesFacturados, UnRemitoOUnPresupuestoFacturadoEnteroSaleDeSuLista) {
  struct Caso {
    int tecla;
    const char* tc;
    const char* clave;
  };
  const Caso casos[] = {{tecla::F8, "RM", "000100000201R"}, {tecla::F12, "PR", "000100000101X"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.clave);
    pedidos.clear();
    operador.Limpia();
    FrmMvTrakos f;
    auto* motor = dynamic_cast<SqliteBackend*>(gDB().gCnn.Motor());
    ASSERT_NE(motor, nullptr);
    RegistroSentencias registro(motor->Manejador());
    Pulsa(f, c.tecla, c.clave);
    // What later vouchers took of it is read from those made from it, not
    // from a year of invoices made from other vouchers of its kind with the
    // same articles.
    const std::string cuenta =
        "WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 1000) ";
    const std::string historia =
        cuenta +
        "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, TCORIGEN, COMPROBANTEORIGEN) "
        "SELECT 'FC', printf('0009%08dB', n), 0, " +
        L(c.tc) + ", printf('0009%08dR', n) FROM k; " + cuenta +
        "INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Cantidad) "
        "SELECT 'FC', printf('0009%08dB', n), 0, a.IdArticulo, 1 FROM k, (SELECT DISTINCT "
        "IdArticulo FROM V_MV_CPTEINSUMOS WHERE TC = " +
        L(c.tc) + " AND IdComprobante = " + L(c.clave) + ") a";
    EXPECT_EQ(registro.PasosQueCrecenCon(historia, 1000), "");
    ASSERT_TRUE(Listado(c.clave)) << pedidos.at(0).first << " " << pedidos.at(0).second;
    Graba(f);
    EXPECT_EQ(Describe().find("quedará con artículos pendientes"), std::string::npos) << Describe();
    EXPECT_FALSE(Listado(c.clave));
    EXPECT_NE(Valor("SELECT FINALIZADA FROM V_MV_CPTE WHERE TC = " + L(c.tc) +
                    " AND IDCOMPROBANTE = " + L(c.clave))
                  .ComoEntero(),
              0);
    EXPECT_NEAR(Saldo(c.tc, c.clave), 0, 0.005);
  }
}

// A quotation invoiced in part: the save asks nothing about finishing it
// (the question is an order's), the quotation stays on its list, and F12
// brings back only what is left of it, never the goods the first invoice
// took; invoicing the rest takes it off the list with nothing of it open.
TEST_F(PendientesFacturados, UnPresupuestoFacturadoEnParteVuelveConLoQueFalta) {
  const std::string clave = "000100000101X";
  {
    FrmMvTrakos f;
    Pulsa(f, tecla::F12, clave);
    Grilla& g = f.Grid("MSFlexGrid2");
    ASSERT_EQ(Recorta(g.TextMatrix(1, ColArticulos::IdArticulo)), "1001");
    g.SetTextMatrix(1, ColArticulos::Cantidad, "1");
    g.SetTextMatrix(1, ColArticulos::CantidadStock, "1");
    Graba(f);
    EXPECT_EQ(Describe().find("quedará con artículos pendientes"), std::string::npos) << Describe();
    ASSERT_TRUE(Listado(clave));
  }
  pedidos.clear();
  operador.Limpia();
  FrmMvTrakos f;
  Pulsa(f, tecla::F12, clave);
  Grilla& g = f.Grid("MSFlexGrid2");
  std::map<std::string, std::string> cantidades;
  for (int r = 1; r < g.Rows(); ++r)
    if (!Recorta(g.TextMatrix(r, ColArticulos::IdArticulo)).empty())
      cantidades[Recorta(g.TextMatrix(r, ColArticulos::IdArticulo))] =
          Recorta(g.TextMatrix(r, ColArticulos::Cantidad));
  // The first invoice took 1 of the 3 of 1001 and both of 1071.
  EXPECT_EQ(cantidades, (std::map<std::string, std::string>{{"1001", "2"}, {"1071", "0"}}));
  Graba(f);
  EXPECT_FALSE(Listado(clave));
  EXPECT_NEAR(Saldo("PR", clave), 0, 0.005);
}

}  // namespace
}  // namespace prueba
