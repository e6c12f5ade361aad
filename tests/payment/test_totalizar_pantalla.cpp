// The totals class showing the real totals and payment screen for a typed
// voucher: the operator pays in cash and by card at the keyboard and
// accepts; the class reads the totals back and keeps the screen, whose
// payment lines the save then reads.
#include <gtest/gtest.h>

#include "pagos_prueba.h"
#include "platform/forms/formulario.h"
#include "voucher/cls_totales.h"
#include "voucher/lineas_comprobante.h"

namespace {

using namespace columna_pago;
using prueba::Imp;

class TotalizarConPantalla : public prueba::PruebaPagos {
 protected:
  // An articles line: code, price shown, price without VAT, quantity, rate.
  void Articulo(const char* codigo, const char* mostrado, const char* neto, const char* cantidad,
                const char* tasa) {
    using namespace ColArticulos;
    articulos.AgregaLinea({{IdArticulo, codigo},
                           {Cantidad, cantidad},
                           {Importe, mostrado},
                           {Exento, "0"},
                           {Importe_S_IVA, neto},
                           {AlicIVA, tasa}});
  }
  void Totaliza(clsTotales& t) {
    bool manual = false;
    t.Totalizar(&servicios, &articulos, &otros, "   1", "A", false, false, false, true, "NOENVIADO",
                "", false, "", "", manual, "FC", "0001", false);
  }
  static AjustesTotales Ajustes() {
    AjustesTotales a;
    a.PIVA = "21";
    a.PIVARec = "10,5";
    a.CondIvaEmpresa = "1";
    return a;
  }

  LineasComprobante servicios = LineasComprobante::Servicios();
  LineasComprobante articulos = LineasComprobante::Articulos();
  LineasComprobante otros = LineasComprobante::OtrosConceptos();
};

TEST_F(TotalizarConPantalla, EfectivoYTarjetaAlTecladoQuedanParaGrabar) {
  // Two articles of 100 plus 21 %: 242.
  Articulo("A1001", "121", "100", "2", "21");
  clsTotales t(Ajustes());
  t.FabricaPantalla = FrmMvTrakosTotales::Fabrica();
  EligeCuotas("1");
  host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario& f) {
    auto& p = static_cast<FrmMvTrakosTotales&>(f);
    EXPECT_EQ(p.Campo("TOTAL").Text(), "242,00");
    EXPECT_EQ(p.Ctrl("lblVuelto").Caption(), "Faltante: 242,00");
    EXPECT_EQ(p.Registro().pFechaCpte, "") << "the totals class hands no voucher date";
    // Cash: the means offered, 100 typed over the amount offered.
    f.PulsaTecla(tecla::Enter);
    f.Escribe("100");
    f.PulsaTecla(tecla::Enter);
    // Card: its code, one payment (no surcharge), the balance offered.
    f.Escribe("TJ");
    f.PulsaTecla(tecla::Enter);
    EXPECT_EQ(p.Ctrl("TxtAux2").Text(), "142");
    f.PulsaTecla(tecla::Enter);
    EXPECT_EQ(p.Ctrl("lblVuelto").Caption(), "Su vuelto: 0,00");
    f.PulsaTecla(tecla::F2);
  });
  Totaliza(t);

  EXPECT_TRUE(t.Aceptar);
  EXPECT_EQ(t.mTotal, Imp("242"));
  EXPECT_EQ(t.mNetoGravado, Imp("200"));
  EXPECT_EQ(t.mImporteIVA, Imp("42"));
  EXPECT_EQ(t.mTotalCobrado, Imp("242"));
  EXPECT_EQ(t.mTotalDebitos, Imp("242"));
  EXPECT_EQ(t.mTotalAnticipo, Imp("0"));
  EXPECT_TRUE(t.mTienePagos);
  EXPECT_EQ(t.MpNombreEfectivo, "CAJA EFECTIVO");
  EXPECT_EQ(t.MpNombreTarjeta, "TARJETAS DE CREDITO");
  EXPECT_EQ(aperturasCajon, 1);
  // The screen stays loaded and hidden, holding the lines for the save.
  ASSERT_NE(t.FrmMvVTotales, nullptr);
  auto* pantallaReal = dynamic_cast<FrmMvTrakosTotales*>(t.FrmMvVTotales.get());
  ASSERT_NE(pantallaReal, nullptr);
  EXPECT_TRUE(pantallaReal->Cargado());
  EXPECT_FALSE(pantallaReal->Visible());
  LineasPago lineas;
  for (const LineaPago& l : t.FrmMvVTotales->LineasDePago())
    if (!l.Vacia()) lineas.push_back(l);
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_EQ(lineas[0][MP_Cuenta], "EF");
  EXPECT_EQ(lineas[0].Importe(), Imp("100"));
  EXPECT_EQ(lineas[0][AuxMedioDePago], "EF");
  EXPECT_EQ(lineas[1][MP_Cuenta], "TJ");
  EXPECT_EQ(lineas[1][MP_Descripcion], "TARJETAS DE CREDITO");
  EXPECT_EQ(lineas[1].Importe(), Imp("142"));
  EXPECT_EQ(lineas[1][AuxMedioDePago], "TJ");
  EXPECT_EQ(lineas[1][SocioNro], "1");
  EXPECT_EQ(lineas[1][Cuotas], "1");
  EXPECT_FALSE(lineas[1].RecargoTarjeta().has_value());
}

TEST_F(TotalizarConPantalla, CanceladaSinPagosSeDescarga) {
  Articulo("A1001", "121", "100", "1", "21");
  clsTotales t(Ajustes());
  t.FabricaPantalla = FrmMvTrakosTotales::Fabrica();
  std::weak_ptr<PantallaTotales> vista;
  host.AlMostrarModal("FrmMvTrakosTotales", [&](Formulario& f) {
    vista = t.FrmMvVTotales;
    f.PulsaTecla(tecla::Escape);
  });
  Totaliza(t);
  EXPECT_FALSE(t.Aceptar);
  EXPECT_EQ(t.FrmMvVTotales, nullptr);
  EXPECT_TRUE(vista.expired());
  EXPECT_EQ(aperturasCajon, 0);
}

}  // namespace
