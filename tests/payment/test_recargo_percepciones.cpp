// The card's instalment surcharge on a voucher with a perception: charged
// on top of the prices, the perception is a tax and bears no surcharge;
// inside final prices it is part of the price, which bears it whole.
#include <gtest/gtest.h>

#include "pagos_prueba.h"

namespace {

using namespace columna_pago;
using prueba::Imp;

class RecargoConPercepcion : public prueba::PruebaPagos {};

// Goods of 100,00 and a gross-income perception of 3,00: 103,00 to pay,
// by card in three instalments at 10 %, worked by hand:
//   on top of the prices: 10 % of 100,00 = 10,00, the card pays 113,00;
//   inside the final prices: 10 % of 103,00 = 10,30, the card pays 113,30.
TEST_F(RecargoConPercepcion, LaPercepcionSobreLosPreciosNoLlevaRecargo) {
  struct Caso {
    const char* nombre;
    bool enPrecio;
    const char* recargo;
    const char* importe;
  };
  for (const Caso& c : {Caso{"sobre los precios", false, "10,00", "113,00"},
                        Caso{"dentro del precio final", true, "10,30", "113,30"}}) {
    SCOPED_TRACE(c.nombre);
    pantalla = std::make_unique<FrmMvTrakosTotales>();
    RegistroTotales& r = pantalla->Registro();
    r.pCondicionIVA = "   1";
    r.pParcial = r.pNetoNoGravado = r.pRepuestosSinIVA = r.pNetoNOGravadoInsumos = Imp("100");
    r.pPercepcionIBrutos = Imp("3");
    r.pPercepcionEnPrecio = c.enPrecio;
    r.pAlicIVA = "21,00";
    r.pFechaCpte = "15/03/2024";
    r.TcCtrol = "FC";
    pantalla->Carga();
    r.YaPaso = true;
    ASSERT_EQ(pantalla->Campo("TOTAL").Text(), "103,00");
    EligeCuotas("3");
    Paga("TJ", "");
    EXPECT_EQ(Celda(1, MP_Cuenta), "TJ");
    EXPECT_EQ(Texto("TxtImporteRecargo"), c.recargo);
    EXPECT_EQ(Celda(1, MP_Importe), c.importe);
    EXPECT_EQ(Leyenda("lblVuelto"), "Su vuelto: 0,00");
  }
}

}  // namespace
