// The totals class made by the sales form: settings and session values read
// through the session, rows read through the session's main database.
#include <gtest/gtest.h>

#include "tests/session/sesion_bd.h"
#include "voucher/cls_totales.h"
#include "voucher/lineas_comprobante.h"

namespace {

class TotalesDeSesion : public prueba::PruebaSesion {
 protected:
  bool ConDemo() const override { return true; }
};

TEST_F(TotalesDeSesion, LeeConfiguracionYTablasDeLaSesion) {
  // The demo rows hold CONDIVAEMPRESA 1; the rates are written here.
  ModGlobal::GrabaCfg("PIVA", "21");
  ModGlobal::GrabaCfg("PIVAREC", "10,5");
  Configura("PRECIOSFINALESNETO", "si");
  Configura("CLASEPRECIOOFERTA", "2");
  gUsaMultiplesMonedas = true;
  gCantidadDecimales = "2";
  clsTotales t;
  EXPECT_EQ(t.gAlicIVA, 21);
  EXPECT_EQ(t.gAlicIvaRec, 10.5);
  EXPECT_TRUE(t.Ajustes().PreciosFinalesNeto);
  EXPECT_EQ(t.Ajustes().ClasePrecioOferta, 2);
  EXPECT_TRUE(t.Ajustes().UsaMultiplesMonedas);
  EXPECT_EQ(t.Ajustes().PuntoVentaRentas, " ");

  // A task read from the session's database: exempt task 2.
  LineasComprobante g = LineasComprobante::Servicios();
  g.AgregaLinea({{ColServicios::HorasEstimadas, "1:00"}, {ColServicios::ImporteSinIVA, "100"}});
  t.TotalizaLineaTareas(g, 1, "B", "2", false, false);
  EXPECT_EQ(g.TextMatrix(1, ColServicios::Exento), "1");
  EXPECT_EQ(g.TextMatrix(1, ColServicios::ValorHora), "100,00");
}

}  // namespace
