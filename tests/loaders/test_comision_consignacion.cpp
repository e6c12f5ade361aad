// The commission of a consignment settlement: rows 2 to 4 of the
// other-concepts grid from the voucher's net and the customer's percent,
// the same rows on a second recomputation, a fourth row of another concept
// refused; the save of such a voucher recomputes it through the services.
#include <gtest/gtest.h>

#include <string>

#include "loaders/carga_ventas.h"
#include "loaders/comision_consignacion.h"
#include "tests/loaders/carga_prueba.h"
#include "voucher/columnas_grilla.h"

namespace prueba {
namespace {

namespace A = ColArticulos;
namespace O = ColOtrosConceptos;

class Comision : public CargaPrueba {
 protected:
  // A customer with its consignment percent and one article line of net 1000.
  void Prepara(FrmMvTrakos& f, double porcentaje) {
    Ejecutar("DELETE FROM MA_CUENTASADIC WHERE CODIGO = 'C0000'");
    Inserta("MA_CUENTASADIC", {{"CODIGO", "'C0000'"}, {"CONSIGNACION", L(porcentaje)}});
    f.Campo("CUENTA").SetText("C0000");
    Grilla& g = f.Grid("MSFlexGrid2");
    const std::pair<int, std::string> celdas[] = {
        {A::IdArticulo, "1001"},   {A::Descripcion, "ARTICULO"}, {A::IdUnidad, "UN"},
        {A::Cantidad, "10"},       {A::CantidadUD, "1"},         {A::Importe, "100"},
        {A::Importe_S_IVA, "100"}, {A::AlicIVA, "21"},           {A::Exento, "0"}};
    for (const auto& [c, v] : celdas) g.SetTextMatrix(1, c, v);
  }
  static double Base(const std::string& texto, const std::string& etiqueta) {
    EXPECT_EQ(texto.rfind(etiqueta, 0), 0u) << texto;
    return gUtil().TextoADoble(texto.substr(etiqueta.size()));
  }
};

TEST_F(Comision, LasFilasDeLaLiquidacionSiguenElNetoYElPorcentaje) {
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f, 10);
  Grilla& o = f.Grid("MSFlexGrid3");
  ASSERT_LT(o.Rows(), 5);
  for (int vez = 0; vez < 2; ++vez) {
    RecalculaComisionConsignacion(ctx, srv, f);
    ASSERT_EQ(o.Rows(), 5);
    EXPECT_DOUBLE_EQ(Base(o.TextMatrix(2, O::Detalle), "Neto Gravado:                   "), 1000)
        << "time " << vez;
    EXPECT_DOUBLE_EQ(Base(o.TextMatrix(3, O::Detalle), "Trakos Realizadas:            "), 1000);
    EXPECT_EQ(o.TextMatrix(2, O::ImporteSinIva), "0");
    EXPECT_EQ(o.TextMatrix(4, O::Detalle), "Comision");
    EXPECT_DOUBLE_EQ(N(o, 4, O::ImporteSinIva), -100) << "time " << vez;
    EXPECT_EQ(o.TextMatrix(4, O::IdBono), "0");
  }
  EXPECT_TRUE(f.Ctrl("cmdRecalComision").Visible());
  EXPECT_EQ(f.Ctrl("cmdRecalComision").Caption(), "Recalcular");

  // A fourth row of another concept is not overwritten.
  o.SetTextMatrix(4, O::Detalle, "FLETE");
  operador.Responde(msg::OK, "La cuarta fila debe ser la de comisión.");
  RecalculaComisionConsignacion(ctx, srv, f);
  EXPECT_EQ(o.TextMatrix(4, O::Detalle), "FLETE");
  EXPECT_TRUE(operador.SinPendientes());
}

TEST_F(Comision, UnClienteSinPorcentajeDejaLaComisionEnCero) {
  FrmMvTrakos f;
  f.Show(false);
  Prepara(f, 0);
  ConectaCargaComprobantes(
      f, [] { return ContextoDeLaSesion(); }, srv);
  f.Ctrl("cmdRecalComision").Click();
  const Grilla& o = f.Grid("MSFlexGrid3");
  ASSERT_EQ(o.Rows(), 5);
  EXPECT_DOUBLE_EQ(N(o, 4, O::ImporteSinIva), 0);
  EXPECT_EQ(o.TextMatrix(4, O::Detalle), "Comision");
}

}  // namespace
}  // namespace prueba
