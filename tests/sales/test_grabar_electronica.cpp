// An electronic invoice typed on the sales screen of the demo and saved
// against the local stand-in of the tax authority: numbered with the
// authority's next number, authorised, stored with its authorisation, and
// printed once under the key stored whether or not the print switch is down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/db_dll.h"
#include "fiscal/afip/mod_wsfe_afip.h"
#include "fiscal/afip/simulador/simulador_afip.h"
#include "payment/frmmvtrakostotales.h"
#include "platform/forms/grilla.h"
#include "tests/fiscal/afip/autoridad_local.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/cls_totales.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;

class GrabarElectronica : public PantallaVentas {
 protected:
  void SetUp() override {
    PantallaVentas::SetUp();
    clsTotales::FijaFabricaPantallaPorDefecto(FrmMvTrakosTotales::Fabrica());
    ReiniciaModuloAfip();
    std::string error;
    // The demo points at the stand-in of ./pos.sh run: this one instead.
    sim = IniciaAutoridadLocal(
        carpeta.Ruta().string(),
        [this](const std::string& clave, const std::string& valor) { Ajuste(clave, valor); },
        error);
    ASSERT_NE(sim, nullptr) << error;
  }
  void TearDown() override {
    if (sim) sim->Detener();
    ReiniciaModuloAfip();
    clsTotales::FijaFabricaPantallaPorDefecto({});
    PantallaVentas::TearDown();
  }
  // The sales screen with the electronic invoice chosen and one article line.
  void Factura(FrmMvTrakos& f) {
    ASSERT_TRUE(EligeTipo(f, "EFC"));
    f.CampoValida(f.Campo("CUENTA"));
    f.Campo("Fecha").SetText("15/03/2026");
    Grilla& g = f.Grid("MSFlexGrid2");
    const std::pair<int, std::string> celdas[] = {
        {A::IdArticulo, "1001"},   {A::Descripcion, "ARTICULO 1001"},
        {A::IdUnidad, "UN"},       {A::UnidadBaseArticulo, "UN"},
        {A::IdDeposito, "1"},      {A::Cantidad, "1"},
        {A::CantidadStock, "1"},   {A::CantidadUD, "1"},
        {A::Costo, "50"},          {A::Importe, "121"},
        {A::Importe_S_IVA, "100"}, {A::AlicIVA, "21"},
        {A::Exento, "0"}};
    for (const auto& [c, v] : celdas) g.SetTextMatrix(1, c, v);
    f.HooksGrabacion.ImprimeComprobante = [this](const std::string& tc, const std::string& clave) {
      impresos.push_back(tc + clave);
    };
    host.AlMostrarModal("FrmMvTrakosTotales",
                        [](Formulario& p) { dynamic_cast<FrmMvTrakosTotales&>(p).PulsaAceptar(); });
  }
  std::string Describe() const {
    std::string r;
    for (const PromptMostrado& p : operador.Mostrados()) r += PrompterGuion::Describe(p) + "\n";
    return r;
  }

  std::unique_ptr<SimuladorAfip> sim;
  std::vector<std::string> impresos;
};

TEST_F(GrabarElectronica, AutorizadaYGuardadaSeImprimeUnaVezConSuNumero) {
  for (int impresion : {0, 1}) {
    SCOPED_TRACE(impresion);
    impresos.clear();
    FrmMvTrakos f;
    f.Show(false);
    Factura(f);
    ASSERT_TRUE(f.esElectronica);
    f.Ctrl("TbarImp").Button("Imprimir").Value = impresion;
    f.Comando("GRABAR");
    ASSERT_TRUE(f.UltimaGrabacion.Guardado) << Describe();
    const std::string clave = f.UltimaGrabacion.Clave();
    EXPECT_EQ(clave.substr(4, 8), impresion == 0 ? "00000001" : "00000002")
        << "the authority's next number";
    EXPECT_EQ(Cuenta("SELECT COUNT(*) FROM V_MV_CPTE_ELECTRONICOS WHERE IDCOMPROBANTE = " +
                     DB_Dll::SQLValue(clave) + " AND LENGTH(CAE) = 14"),
              1);
    EXPECT_EQ(impresos, std::vector<std::string>{f.UltimaGrabacion.TC + clave});
    EXPECT_TRUE(operador.SinPendientes());
  }
}

}  // namespace
}  // namespace prueba
