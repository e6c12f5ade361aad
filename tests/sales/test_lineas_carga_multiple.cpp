// The quantity move of an articles line while the look-up's multiple
// selection enters its articles one after another: once the move reaches
// the next line, the rest of the move runs as for a quantity typed by the
// operator (a user who may not change prices is taken on to the next line
// once more).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/forms/grilla.h"
#include "sales/frmmvtrakos.h"
#include "tests/sales/pantalla_ventas_prueba.h"
#include "voucher/columnas_grilla.h"

namespace {

namespace A = ColArticulos;

class CargaMultipleMovimiento : public prueba::PantallaVentas {};

TEST_F(CargaMultipleMovimiento, TrasLaLineaSiguienteSigueElMovimientoDeLaCantidad) {
  Ajuste("HabilitaGridTPV", "SI");
  // The discount is asked on each line: the quantity moves to it, and a
  // multiple selection on to the next line.
  Ajuste("V_DescuentoPorArticulos", "SI");
  Ajuste("TrakosModificaDescuento", "SI");
  struct Caso {
    bool puedeModificarPrecio;
    int fila;  // where the cursor ends, in column 0
  };
  for (const Caso& c : {Caso{true, 2}, Caso{false, 3}}) {
    SCOPED_TRACE(c.puedeModificarPrecio);
    auto f = std::make_unique<FrmMvTrakos>();
    f->Show(false);
    f->PuedeModificarPrecio = c.puedeModificarPrecio;
    Grilla& g = f->Grid("MSFlexGrid2");
    g.SetTextMatrix(1, A::IdArticulo, "1001");
    g.SetTextMatrix(1, A::Descripcion, "YERBA MATE SUAVE 500 G");
    g.SetTextMatrix(1, A::Importe, "2504,7");
    g.SetTextMatrix(1, A::PrecioConIVA, "2504,7");
    g.SetTextMatrix(1, A::Importe_S_IVA, "2070");
    g.SetRows(3);
    f->CargaMultiple = true;
    f->SetFocus(g);
    g.SetRow(1);
    g.SetCol(A::Cantidad);
    f->Escribe("2");
    f->PulsaTecla(tecla::Enter);
    f->CargaMultiple = false;
    EXPECT_EQ(g.Row(), c.fila);
    EXPECT_EQ(g.Col(), 0);
    EXPECT_EQ(g.Rows(), c.fila + 1);
    for (int r = 2; r < g.Rows(); ++r) EXPECT_EQ(g.TextMatrix(r, A::IdArticulo), "") << r;
  }
}

}  // namespace
