// The adjustment of a stored voucher to the totals the printer closed it
// with: the printer's VAT breakdown becomes the voucher's figures in the
// totals object, the header row and the action trail.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/fiscal/impresora/fiscal_prueba.h"

namespace {

using prueba::kConsumidor;
using prueba::kKiosco;

TipoImporte Imp(const char* t) { return TipoImporte::FromTexto(t); }

class Ajuste : public prueba::PruebaImpresion {
 protected:
  TipoImporte Col(const std::string& tc, const std::string& clave, const char* columna) {
    return Guardado(tc, clave, columna).ComoImporte();
  }
  long Ajustes(const std::string& clave) {
    return Cuenta("V_MV_CPTEACCIONES", "IdComprobante = '" + clave +
                                           "' AND Tipo_accion = 'M' AND SYSTEMUSER = "
                                           "'ajuste x redondeo automatico'");
  }
};

TEST_F(Ajuste, ElImpresoraDice999Con99YElComprobanteGuardo1000) {
  // One line of 826.44 without VAT: the printer adds 173.55 of VAT (21 % of
  // 826.44 is 173.5524) and closes at 999.99; the voucher was stored at 1000.
  const std::string clave = "000100000050A";
  Cabecera("FC", clave, 1000, kKiosco,
           {{"NetoGravado", 826.45}, {"ImporteIVA", 173.55}, {"Importe_S_IVA", 826.45}});
  Articulo("FC", clave, "Heladera", 1, 1000, 826.44);
  auto p = Pedido("FC", clave);
  p.ImporteEfectivo = TipoImporte(1000);
  const auto ordenes = Imprime(p);
  EXPECT_FALSE(p.Error);
  EXPECT_EQ(p.CpteAsociado, "AJUSTARIMPORTES");
  EXPECT_EQ(ordenes.back(), "ConsultaSiguienteIva");
  // The stored voucher.
  EXPECT_EQ(Col("FC", clave, "IMPORTE"), Imp("999,99"));
  EXPECT_EQ(Col("FC", clave, "NetoGravado"), Imp("826,44"));
  EXPECT_EQ(Col("FC", clave, "NetoNoGravado"), Imp("0"));
  EXPECT_EQ(Col("FC", clave, "Importe_S_IVA"), Imp("826,44"));
  EXPECT_EQ(Col("FC", clave, "ImporteIVA"), Imp("173,55"));
  EXPECT_EQ(Col("FC", clave, "AlicIva"), Imp("21"));
  for (const char* c : {"AlicIva2", "AlicIva3", "AlicIva4", "ImporteIVA2", "impIva3",
                        "ImporteIVARec", "importeImpuestosInternos"})
    EXPECT_EQ(Col("FC", clave, c), Imp("0")) << c;
  // Its action row.
  EXPECT_EQ(Ajustes(clave), 1);
  EXPECT_EQ(
      Valor("SELECT Usuario FROM V_MV_CPTEACCIONES WHERE Tipo_accion = 'M' AND IdComprobante = '" +
            clave + "'")
          .ComoTexto(),
      "ana");
  // The totals object the save rebuilds the entry from.
  EXPECT_EQ(totales.mTotal, Imp("999,99"));
  EXPECT_EQ(totales.mNetoGravado, Imp("826,44"));
  EXPECT_EQ(totales.mNetoNoGravado, Imp("0"));
  EXPECT_EQ(totales.mImporteIVA, Imp("173,55"));
  EXPECT_EQ(totales.mAlicIVA, "21");
  EXPECT_EQ(totales.mAlicIVA2, "0");
  EXPECT_TRUE(operador.Mostrados().empty());
}

// The printer's breakdown is read after every close; at the stored total,
// nets and VAT nothing is written.
TEST_F(Ajuste, TotalYDesgloseIgualesNoEscriben) {
  const std::string clave = "000100000051A";
  Cabecera("FC", clave, 999.99, kKiosco, {{"NetoGravado", 826.44}, {"ImporteIVA", 173.55}});
  Articulo("FC", clave, "Heladera", 1, 1000, 826.44);
  auto p = Pedido("FC", clave);
  p.CpteAsociado = "000100000001A";
  const auto ordenes = Imprime(p);
  EXPECT_EQ(p.CpteAsociado, "");
  ASSERT_GE(ordenes.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(ordenes.end() - 5, ordenes.end()),
            (std::vector<std::string>{"CierraComprobanteFiscal", "ConsultaPrimerIva",
                                      "ConsultaSiguienteIva", "ConsultaSiguienteIva",
                                      "ConsultaSiguienteIva"}));
  EXPECT_EQ(Ajustes(clave), 0);
  // A total the printer does not give (an answer without its field 4)
  // leaves everything, the marker included, as it was.
  Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 1000");
  sim->CambiaCampo("ConsultaSubtotal", 1, std::string("0000"));
  sim->CambiaCampo("ConsultaSubtotal", 4, std::nullopt);
  p = Pedido("FC", clave);
  p.CpteAsociado = "000100000001A";
  Imprime(p);
  EXPECT_FALSE(p.Error);
  EXPECT_EQ(p.CpteAsociado, "000100000001A");
  EXPECT_EQ(Col("FC", clave, "IMPORTE"), Imp("1000"));
}

TEST_F(Ajuste, CadaAlicuotaYSuImporteSeGuardan) {
  // 21 %, 10.5 %, 27 % and exempt lines, with VAT in the prices:
  //   121 -> net 100, VAT 21; 110.5 -> 100 + 10.50; 127 -> 100 + 27; 50 exempt.
  const std::string clave = "000100000052B";
  Cabecera("FC", clave, 408.51, kConsumidor);
  Articulo("FC", clave, "Vino", 1, 121, 100, 21);
  Articulo("FC", clave, "Pan", 1, 110.5, 100, 10.5);
  Articulo("FC", clave, "Gaseosa", 1, 127, 100, 27);
  Articulo("FC", clave, "Libro", 1, 50, 50, 21, 0, 0, "1");
  auto p = Pedido("FC", clave);
  Imprime(p);
  EXPECT_EQ(p.CpteAsociado, "AJUSTARIMPORTES");
  EXPECT_EQ(Col("FC", clave, "IMPORTE"), Imp("408,5"));
  EXPECT_EQ(Col("FC", clave, "NetoGravado"), Imp("300"));
  EXPECT_EQ(Col("FC", clave, "NetoNoGravado"), Imp("50"));
  EXPECT_EQ(Col("FC", clave, "Importe_S_IVA"), Imp("350"));
  EXPECT_EQ(Col("FC", clave, "AlicIva"), Imp("21"));
  EXPECT_EQ(Col("FC", clave, "ImporteIVA"), Imp("21"));
  EXPECT_EQ(Col("FC", clave, "AlicIva2"), Imp("10,5"));
  EXPECT_EQ(Col("FC", clave, "ImporteIVA2"), Imp("10,5"));
  EXPECT_EQ(Col("FC", clave, "AlicIva3"), Imp("27"));
  EXPECT_EQ(Col("FC", clave, "impIva3"), Imp("27"));
  EXPECT_EQ(Col("FC", clave, "AlicIva4"), Imp("0"));
  EXPECT_EQ(totales.mAlicIVA2, "10,5");
  EXPECT_EQ(totales.mAlicIVA3, "27");
  EXPECT_EQ(totales.mImporteIVA3, Imp("27"));
  EXPECT_TRUE(operador.Mostrados().empty());  // the parts add up to the total
}

TEST_F(Ajuste, ElRecargoSeSumaEnTodosLosGruposYUnDesgloseQueNoSumaSeAvisa) {
  const std::string clave = "000100000053B";
  Cabecera("FC", clave, 231.51, kConsumidor);
  Articulo("FC", clave, "Vino", 1, 121, 100, 21);
  Articulo("FC", clave, "Pan", 1, 110.5, 100, 10.5);
  sim->CambiaCampo("ConsultaPrimerIva", 7, std::string("1.00"));
  sim->CambiaCampo("ConsultaSiguienteIva", 7, std::string("2.00"));
  // The printer's answers carry 3 of surcharge its total does not hold.
  operador.Responde(msg::OK, "no suman su total (231.5; diferencia -3)");
  auto p = Pedido("FC", clave);
  Imprime(p);
  EXPECT_EQ(Col("FC", clave, "ImporteIVARec"), Imp("3"));
  EXPECT_EQ(totales.mImporteIVARec, Imp("3"));
  // An answer without its net (field 8) adds no net: told the same way.
  Ejecutar("UPDATE V_MV_CPTE SET IMPORTE = 231.51");
  sim->CambiaCampo("ConsultaPrimerIva", 8, std::nullopt);
  operador.Responde(msg::OK, "diferencia 100");
  p = Pedido("FC", clave);
  Imprime(p);
  EXPECT_EQ(Col("FC", clave, "NetoGravado"), Imp("100"));
  EXPECT_EQ(Col("FC", clave, "ImporteIVA"), Imp("21"));
}

TEST_F(Ajuste, UnaFallaAlGrabarElAjusteSeMuestra) {
  const std::string clave = "000100000054A";
  Cabecera("FC", clave, 1000, kKiosco);
  Articulo("FC", clave, "Heladera", 1, 1000, 826.44);
  sqlite3* bd = nullptr;
  ASSERT_EQ(sqlite3_open(archivo.c_str(), &bd), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(bd,
                         "CREATE TRIGGER no_ajustar BEFORE UPDATE OF IMPORTE ON V_MV_CPTE "
                         "BEGIN SELECT RAISE(ABORT, 'comprobante bloqueado'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(bd);
  operador.Responde(msg::OK, "comprobante bloqueado");
  auto p = Pedido("FC", clave);
  Imprime(p);
  // Printed: not an error for the save, which rebuilds its entry from the totals.
  EXPECT_FALSE(p.Error);
  EXPECT_EQ(p.CpteAsociado, "AJUSTARIMPORTES");
  EXPECT_EQ(totales.mTotal, Imp("999,99"));
  EXPECT_EQ(Col("FC", clave, "IMPORTE"), Imp("1000"));
}

}  // namespace
