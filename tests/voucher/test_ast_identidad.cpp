// Voucher identity: the letter of a new voucher from the VAT conditions of
// company and customer (and, for condition 5, the server's date), the
// operating-date window of the settings, and finding a stored voucher.
#include <gtest/gtest.h>

#include "data/recordset.h"
#include "session/globales.h"
#include "tests/voucher/ast_prueba.h"
#include "voucher/ast.h"

namespace {

struct CasoLetra {
  const char* empresa;
  const char* cliente;
  Fecha hoy;
  const char* letra;
};

class LetraComprobante : public ::testing::TestWithParam<CasoLetra> {
 protected:
  // Without a database the server's clock is the computer's, which the test sets.
  void SetUp() override { LiberaDB(); }
  void TearDown() override { Fecha::FijaReloj(nullptr); }
};

TEST_P(LetraComprobante, SegunCondicionesDeIva) {
  const CasoLetra& c = GetParam();
  Fecha::FijaReloj([&] { return c.hoy; });
  EXPECT_EQ(ast::ObtieneLetraComprobante(c.empresa, c.cliente), c.letra)
      << "empresa '" << c.empresa << "', cliente '" << c.cliente << "', " << c.hoy;
}

const Fecha k2024(2024, 3, 1);
INSTANTIATE_TEST_SUITE_P(Casos, LetraComprobante,
                         ::testing::Values(
                             // A company in the general regime: A up to condition 2, B beyond.
                             CasoLetra{"1", "", k2024, "A"}, CasoLetra{"1", "1", k2024, "A"},
                             CasoLetra{"1", "2", k2024, "A"}, CasoLetra{"1", "3", k2024, "B"},
                             CasoLetra{"1", "4", k2024, "B"}, CasoLetra{"1", "6", k2024, "B"},
                             CasoLetra{"1", "7", k2024, "B"}, CasoLetra{"1", "8", k2024, "B"},
                             // Codes are the number a text starts with; not a number reads 0.
                             CasoLetra{"1", "abc", k2024, "A"},
                             CasoLetra{"1 - Resp. Inscripto", "3", k2024, "B"},
                             CasoLetra{"  1", "  7", k2024, "B"},
                             // Condition 5 changed from B to A on 1 July 2021 at 00:00.
                             CasoLetra{"1", "5", Fecha(2021, 7, 1), "A"},
                             CasoLetra{"1", "5", Fecha(2021, 6, 30, 23, 59, 59), "B"},
                             CasoLetra{"1", "5", k2024, "A"},
                             // Any other company condition issues C, whatever the customer's.
                             CasoLetra{"6", "1", k2024, "C"}, CasoLetra{"6", "5", k2024, "C"},
                             CasoLetra{"", "1", k2024, "C"}, CasoLetra{"4", "", k2024, "C"}));

class Identidad : public prueba::PruebaAst {};

TEST_F(Identidad, VentanaDeFechasOperativasConAmbosExtremos) {
  Ajuste("FECHAOPERDESDE", "01/01/2024");
  Ajuste("FECHAOPERHASTA", "31/12/2024");
  struct {
    Fecha fecha;
    bool dentro;
  } casos[] = {{Fecha(2024, 1, 1), true},           {Fecha(2023, 12, 31, 23, 59, 59), false},
               {Fecha(2024, 6, 15, 12, 0), true},   {Fecha(2024, 12, 31), true},
               {Fecha(2024, 12, 31, 10, 0), false}, {Fecha(2025, 1, 1), false}};
  for (const auto& c : casos) EXPECT_EQ(ast::FechaEnRangoOperativo(c.fecha), c.dentro) << c.fecha;
}

TEST_F(Identidad, VentanaConUnExtremoQueNoEsFechaAvisaYSigue) {
  // Without an upper bound every later date falls outside.
  Ajuste("FECHAOPERDESDE", "01/01/2024");
  SinAjuste("FECHAOPERHASTA");
  operador.Responde(msg::OK,
                    "Verifique la configuración FECHA HASTA en Fechas Operativas Posibles");
  EXPECT_FALSE(ast::FechaEnRangoOperativo(Fecha(2024, 5, 1)));
  EXPECT_EQ(operador.Ultimo().titulo, "AVISO AL OPERADOR");
  EXPECT_EQ(operador.Ultimo().botones, msg::OKOnly | msg::Critical);

  // Without a lower bound the upper one alone decides.
  Ajuste("FECHAOPERDESDE", "");
  Ajuste("FECHAOPERHASTA", "31/12/2024");
  operador.Responde(msg::OK,
                    "Verifique la configuración FECHA DESDE en Fechas Operativas Posibles");
  EXPECT_TRUE(ast::FechaEnRangoOperativo(Fecha(1990, 5, 1)));
  operador.Responde(msg::OK, "FECHA DESDE");
  EXPECT_FALSE(ast::FechaEnRangoOperativo(Fecha(2025, 1, 2)));
}

TEST_F(Identidad, ExisteComprobanteSinMirarElComplementoYDejaLaFila) {
  Fila("V_MV_CPTE", {{"TC", "RM"},
                     {"IDCOMPROBANTE", "000100000123R"},
                     {"IDCOMPLEMENTO", 2},
                     {"NOMBRE", "ALMACEN DON TITO"}});
  EXPECT_TRUE(ast::ExisteComprobante("RM", "000100000123R"));
  EXPECT_FALSE(ast::ExisteComprobante("RM", "000100000124R"));
  EXPECT_FALSE(ast::ExisteComprobante("FC", "000100000123R"));
  // An apostrophe in the key is a value, never SQL.
  EXPECT_FALSE(ast::ExisteComprobante("RM", "0001'0000012"));

  // A recordset open on another query is closed and reused, left on the row.
  Recordset rs;
  rs.Open("SELECT * FROM V_TA_CPTE", gDB().gCnn);
  ASSERT_TRUE(ast::ExisteComprobante("RM", "000100000123R", &rs));
  EXPECT_EQ(rs("NOMBRE").Value().ComoTexto(), "ALMACEN DON TITO");
  EXPECT_FALSE(ast::ExisteComprobante("RM", "000100000999R", &rs));
  EXPECT_EQ(rs.State(), ad::StateOpen);
}

TEST_F(Identidad, ExisteComprobanteInformaUnErrorConSuCaja) {
  Ejecutar("DROP TABLE V_MV_CPTE");
  operador.Responde(msg::Abort, "no es válido");
  EXPECT_FALSE(ast::ExisteComprobante("RM", "000100000123R"));
  EXPECT_EQ(operador.Ultimo().titulo, "Aviso al Operador");
  EXPECT_EQ(operador.Ultimo().botones, msg::AbortRetryIgnore | msg::Critical);
}

}  // namespace
