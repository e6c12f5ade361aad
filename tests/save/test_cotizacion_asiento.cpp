// The revaluation of a foreign-currency voucher's entry: the script's shape,
// the local currency left alone, and the script run on the schema over an
// entry whose every amount column holds 2, so a column it forgets shows.
#include <gtest/gtest.h>

#include <algorithm>

#include "data/db_dll.h"
#include "save/cotizacion_asiento.h"
#include "tests/save/save_prueba.h"

namespace prueba {
namespace {

constexpr const char* kImportes[] = {
    "IMPORTE",     "CABIMPORTE",         "LIVA_TOTAL",     "LIVA_IMPNETOGRAV", "LIVA_IMPNETONGRAV",
    "LIVA_IMPIVA", "LIVA_IMPIVAREC",     "LIVA_IMPIVA2",   "LIVA_IMPIVA3",     "LIVA_IMPIVA4",
    "LIVA_EXENTO", "LIVA_RET_GANANCIAS", "LIVA_RET_IBTOS", "LIVA_RET_PERC"};

std::string Script(const char* moneda, const char* cotizacion = "1250,5", int16_t resto = 2) {
  return ActualizaCotizacionAsiento("FC", "0001", "00000042", "B", 3, 17, "VT", "2026", moneda,
                                    TipoImporte::FromTexto(cotizacion), resto);
}

TEST(CotizacionAsiento, LaMonedaLocalNoSeRevaluaYLaOtraTieneSusPiezas) {
  for (const char* local : {"1", "0", "", "   1"})
    EXPECT_EQ(Script(local), "") << "'" << local << "'";
  const std::string s = Script("2");
  EXPECT_EQ(s.rfind("\rupdate mv_asientos set importe = ROUND(importe * 1250.5, 2), Moneda = "
                    "'   2', COTIZACION =  1250.5\r,CabImporte = ROUND(CabImporte * 1250.5, 2)\r",
                    0),
            0u)
      << s;
  EXPECT_EQ(std::count(s.begin(), s.end(), '\r'), 17);
  EXPECT_EQ(s.back(), '\r');
  EXPECT_NE(s.find("\r WHERE (MES_OPERATIVO = 3 AND [NUMERO ASIENTO] = 17 AND TIPO_REG = 'VT' "
                   "AND PERIODO = '2026' AND (TC = 'FC' AND SUCURSAL = '0001' AND NUMERO = "
                   "'00000042' AND LETRA = 'B'))\r"),
            std::string::npos)
      << s;
  EXPECT_NE(Script("3", "0,1").find("importe * 0.1, 2)"), std::string::npos);
}

class CotizacionAsientoEnLaBase : public PruebaSesion {};

TEST_F(CotizacionAsientoEnLaBase, CadaImporteDelAsientoSeMultiplica) {
  std::string columnas, valores;
  for (const char* c : kImportes) {
    columnas += std::string(",") + c;
    valores += ",2";
  }
  const std::string clave = "'FC','0001','00000042','B',3,17,'VT','2026'";
  for (const char* nro : {"17", "18"})  // 18: another entry, left alone
    Ejecutar(
        "INSERT INTO MV_ASIENTOS (TC,SUCURSAL,NUMERO,LETRA,MES_OPERATIVO,\"NUMERO ASIENTO\","
        "TIPO_REG,PERIODO" +
        columnas + ") VALUES (" +
        std::string(clave).replace(clave.find(",17,"), 4, std::string(",") + nro + ",") + valores +
        ")");
  ASSERT_TRUE(gDB().EjecutaConsultaSQL(Script("2")));
  ASSERT_EQ(gDB().gCnn.Errors.Count(), 0);
  for (const char* c : kImportes) {
    EXPECT_NEAR(
        Valor(std::string("SELECT ") + c + " FROM MV_ASIENTOS WHERE \"NUMERO ASIENTO\" = 17")
            .ComoDoble(),
        2501.0, 1e-6)
        << c;
    EXPECT_NEAR(
        Valor(std::string("SELECT ") + c + " FROM MV_ASIENTOS WHERE \"NUMERO ASIENTO\" = 18")
            .ComoDoble(),
        2.0, 1e-6)
        << c;
  }
  EXPECT_EQ(Valor("SELECT MONEDA FROM MV_ASIENTOS WHERE \"NUMERO ASIENTO\" = 17").ComoTexto(),
            "   2");
  EXPECT_NEAR(Valor("SELECT COTIZACION FROM MV_ASIENTOS WHERE \"NUMERO ASIENTO\" = 17").ComoDoble(),
              1250.5, 1e-6);
}

// Amounts in cents times a rate with decimals: each row in pesos is rounded
// to the cent, the customer's row is its total at the rate (3 at 0,3333 is
// 1,00), and the row named (the largest sales row) takes what the rounding
// left between the sides, so the entry still balances.
TEST_F(CotizacionAsientoEnLaBase, CadaImporteEnPesosEsDeCentavosYElAsientoBalancea) {
  const char* filas[][3] = {{"1", "D", "3"}, {"2", "H", "1"}, {"3", "H", "1"}, {"4", "H", "1"}};
  for (const auto& f : filas)
    Ejecutar(std::string("INSERT INTO MV_ASIENTOS (TC,SUCURSAL,NUMERO,LETRA,MES_OPERATIVO,"
                         "\"NUMERO ASIENTO\",TIPO_REG,PERIODO,SECUENCIA,\"DEBE-HABER\",IMPORTE) "
                         "VALUES ('FC','0001','00000042','B',3,17,'VT','2026',") +
             f[0] + ",'" + f[1] + "'," + f[2] + ")");
  ASSERT_TRUE(gDB().EjecutaConsultaSQL(Script("2", "0,3333")));
  ASSERT_EQ(gDB().gCnn.Errors.Count(), 0);
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MV_ASIENTOS WHERE ABS(IMPORTE * 100 - ROUND(IMPORTE * "
                  "100, 0)) > 0.000001")
                .ComoDoble(),
            0)
      << "an amount with fractions of a cent";
  EXPECT_NEAR(Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE SECUENCIA = 1").ComoDoble(), 1.00, 1e-9);
  EXPECT_NEAR(Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE SECUENCIA = 2").ComoDoble(), 0.34, 1e-9);
  EXPECT_NEAR(Valor("SELECT IMPORTE FROM MV_ASIENTOS WHERE SECUENCIA = 3").ComoDoble(), 0.33, 1e-9);
  EXPECT_NEAR(Valor("SELECT SUM(CASE WHEN \"DEBE-HABER\" = 'D' THEN IMPORTE ELSE -IMPORTE END) "
                    "FROM MV_ASIENTOS")
                  .ComoDoble(),
              0, 1e-9);
}

}  // namespace
}  // namespace prueba
