// A sale on the demo database with the simulated printer chosen as this
// computer's printer, as a shop runs it: the printer is set up, gives the
// voucher its number, the voucher is totalled and stored, printed as stored
// and left holding what the printer charged.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/fiscal/impresora/fiscal_prueba.h"
#include "tests/voucher/voucher_prueba.h"
#include "voucher/lector_conexion.h"

namespace {

TipoImporte Imp(const char* t) { return TipoImporte::FromTexto(t); }

class VentaDemo : public prueba::PruebaImpresion {
 protected:
  TipoImporte Col(const std::string& clave, const char* columna) {
    return Guardado("FC", clave, columna).ComoImporte();
  }
  void SetUp() override {
    PruebaImpresion::SetUp();
    // The shop's own choice: no control installed by the test.
    Rt_PrnFiscalH::FijaFabricaControl(nullptr);
    Impresora("SIMULADOR");
  }
};

TEST_F(VentaDemo, FacturaAImpresaComoSeGuardoTomaLoImpreso) {
  // Start of the sales screen.
  Rt_PrnFiscalH::AsignarCom();
  ASSERT_EQ(gErrorImpresoraFiscal, 0);
  // The fiscal check of the voucher type, and the number from the printer.
  std::string mensaje;
  ASSERT_TRUE(Rt_PrnFiscalH::ComprobanteFiscalSoportado("FC", "A", mensaje));
  std::string tc = "FC", letra = "A", sucursal, numero;
  Rt_PrnFiscalH::ObtieneNumeroFiscalHasar(tc, letra, sucursal, numero);
  ASSERT_EQ(gErrorImpresoraFiscal, 0);
  ASSERT_EQ(sucursal + numero, "000100000001");
  const std::string clave = sucursal + numero + letra;

  // Three lines of 101.01 without VAT for a registered customer: 303.03 and,
  // on the whole, 63.64 of VAT (21 % of 303.03 is 63.6363).
  prueba::Lineas l;
  for (const char* codigo : {"1001", "1002", "1003"})
    l.Articulo(codigo, "101,01", "101,01", "1", "21");
  clsTotales calculo(prueba::AjustesBase(), prueba::Servicios(cnn));
  calculo.FrmMvVTotales = std::make_shared<PantallaTotalesSinVentana>();
  bool manual = false;
  calculo.Totalizar(&l.servicios, &l.articulos, &l.otros, "1", "A", false, false, false, false,
                    "NOENVIADO", "", false, "", "", manual, "", "", false);
  ASSERT_EQ(calculo.mNetoGravado, Imp("303,03"));
  ASSERT_EQ(calculo.mImporteIVA, Imp("63,64"));
  const TipoImporte total = calculo.mNetoGravado + calculo.mImporteIVA;
  ASSERT_EQ(total, Imp("366,67"));

  // The save stores it whole.
  Ejecutar("BEGIN TRANSACTION");
  Cabecera("FC", clave, total.ToDouble(), prueba::kKiosco,
           {{"NetoGravado", calculo.mNetoGravado.ToDouble()},
            {"Importe_S_IVA", calculo.mNetoGravado.ToDouble()},
            {"ImporteIVA", calculo.mImporteIVA.ToDouble()}});
  for (const char* d : {"Yerba 1kg", "Azucar 1kg", "Aceite 900cc"})
    Articulo("FC", clave, d, 1, 101.01, 101.01);
  Ejecutar("COMMIT TRANSACTION");

  // After the commit: the fiscal print. Each line goes as stored; its VAT
  // is 21.21 on the printer (21 % of 101.01 is 21.2121), which charges
  // 366.66 with 63.63 of VAT: the stored voucher takes those figures, the
  // fiscal memory's, and the action trail says so.
  PedidoImpresionFiscal p = Pedido("FC", clave);
  p.ImporteEfectivo = total;
  Rt_PrnFiscalH::ImprimeComprobanteFiscal(p, calculo);
  EXPECT_FALSE(p.Error);
  EXPECT_TRUE(p.ImportesAjustados());
  EXPECT_EQ(Col(clave, "IMPORTE"), Imp("366,66"));
  EXPECT_EQ(Col(clave, "NetoGravado"), Imp("303,03"));
  EXPECT_EQ(Col(clave, "ImporteIVA"), Imp("63,63"));
  EXPECT_EQ(calculo.mTotal, Imp("366,66"));
  EXPECT_EQ(Cuenta("V_MV_CPTEACCIONES", "IdComprobante = '" + clave + "' AND Tipo_accion = 'M'"),
            1);

  // The printer's journal holds the document as stored, with no change
  // printed for the cent; the next number follows it.
  std::ifstream diario(carpeta.Archivo("ControladorFiscalSimulado.txt"));
  const std::string texto((std::istreambuf_iterator<char>(diario)),
                          std::istreambuf_iterator<char>());
  EXPECT_NE(texto.find("FACTURA A NRO 1"), std::string::npos);
  EXPECT_NE(texto.find("TOTAL 366.66"), std::string::npos);
  EXPECT_NE(texto.find("IVA 21.00% 63.63"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("SU VUELTO"), std::string::npos) << texto;
  Rt_PrnFiscalH::ObtieneNumeroFiscalHasar(tc, letra, sucursal, numero);
  EXPECT_EQ(numero, "00000002");
  EXPECT_TRUE(operador.Mostrados().empty());
}

}  // namespace
