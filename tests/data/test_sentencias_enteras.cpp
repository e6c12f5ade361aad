// What reaches the embedded engine is the statement as written, whole: a NUL
// byte never shortens one, statements with very many literals run and
// prepare in time that grows with their length, and columns without a name
// stay unnamed, as on SQL Server.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/backend.h"
#include "platform/error_info.h"
#include "support/base_prueba.h"

namespace {

// A text with the NUL bytes written in it.
template <size_t N>
std::string ConNulos(const char (&s)[N]) {
  return std::string(s, N - 1);
}

class SentenciasEnteras : public PruebaConBase {
 protected:
  void SetUp() override {
    PruebaConBase::SetUp();
    Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('A', '1')");
    Ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('X', '2')");
  }
  long Filas() { return Valor("SELECT COUNT(*) FROM TA_CONFIGURACION").ComoEntero(); }
};

// A NUL byte outside the quotes: SQLite would stop reading at it and delete
// every row. The statement is refused, and nothing is deleted.
TEST_F(SentenciasEnteras, UnNuloFueraDeLasComillasRechazaLaSentencia) {
  for (const std::string& sql : {ConNulos("DELETE FROM TA_CONFIGURACION\0 WHERE CLAVE = 'X'"),
                                 ConNulos("DELETE FROM TA_CONFIGURACION WHERE\0 CLAVE = 'X'"),
                                 ConNulos("DELETE FROM TA_CONFIGURACION\0")}) {
    SCOPED_TRACE(sql.size());
    EXPECT_THROW(cnn.Execute(sql), ErrorEjecucion);
    ASSERT_GE(cnn.Errors.Count(), 1);
    EXPECT_EQ(cnn.Errors(0).NativeError, 102);
    EXPECT_NE(cnn.Errors(0).Description.find("nulo"), std::string::npos);
    EXPECT_EQ(Filas(), 2);
  }
}

// Inside the quotes it is part of the value, which is stored whole.
TEST_F(SentenciasEnteras, UnNuloDentroDeUnTextoEsParteDelValor) {
  Ejecutar(ConNulos("UPDATE TA_CONFIGURACION SET VALOR = 'a\0b' WHERE CLAVE = 'X'"));
  EXPECT_EQ(Valor("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'X'").ComoTexto(),
            std::string("a\0b", 3));
  EXPECT_EQ(Filas(), 2);
}

std::string ListaIn(int n) {
  std::string s = "SELECT COUNT(*) FROM MUCHOS WHERE ID IN (";
  for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(i * 2);
  return s + ")";
}

// 150,000 literals in an IN list and 300,000 in one INSERT (more than
// SQLite takes as parameters of one statement): both run, with the values as
// written, in a time a preparation growing with the square of the literals
// (minutes) could not keep.
TEST_F(SentenciasEnteras, MuchosLiteralesEnUnaSentencia) {
#ifdef PDV_SANITIZE
  GTEST_SKIP() << "sus sentencias tienen el tiempo de un programa optimizado";
#endif
  Ejecutar("CREATE TABLE MUCHOS (ID INT, CODIGO VARCHAR(10), FECHA DATETIME, IMPORTE MONEY)");
  const auto inicio = std::chrono::steady_clock::now();
  std::string insert = "INSERT INTO MUCHOS (ID, CODIGO, FECHA) VALUES ";
  for (int i = 0; i < 100000; ++i)
    insert += (i ? ",(" : "(") + std::to_string(i) + ",'C''" + std::to_string(i) + "','" +
              std::to_string(i % 28 + 1) + "/02/2026')";
  long afectados = 0;
  Ejecutar(insert, &afectados);
  EXPECT_EQ(afectados, 100000);
  EXPECT_EQ(Valor(ListaIn(150000)).ComoEntero(), 50000);
  const double segundos =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  EXPECT_LT(segundos, 30.0);
  // Texts keep their doubled apostrophe undone and dates their stored form,
  // as when they are bound.
  EXPECT_EQ(Valor("SELECT CODIGO FROM MUCHOS WHERE ID = 99999").ComoTexto(), "C'99999");
  EXPECT_EQ(Valor("SELECT COUNT(*) FROM MUCHOS WHERE FECHA = '28/02/2026'").ComoEntero(),
            100000 / 28);
  // A short statement of the same kind still takes parameters.
  EXPECT_EQ(Valor(ListaIn(10)).ComoEntero(), 10);
}

// SQL Server leaves an expression without an alias unnamed; SQLite would
// name it after its text, with the translation's parameters in it.
TEST_F(SentenciasEnteras, LasColumnasSinNombreQuedanSinNombre) {
  Recordset rs = Ejecutar(
      "SELECT 'x', 1 + 2, COUNT(*), COUNT(*) AS N, CLAVE, t.CLAVE, MAX(VALOR) m, [VALOR], "
      "(SELECT 1) AS S, 'y' Z, CASE WHEN CLAVE = 'A' THEN 1 ELSE 0 END, ISNULL(VALOR, '') "
      "FROM TA_CONFIGURACION t WHERE CLAVE = 'A' GROUP BY CLAVE, VALOR");
  const char* nombres[] = {"", "", "", "N", "CLAVE", "CLAVE", "m", "VALOR", "S", "Z", "", ""};
  ASSERT_EQ(rs.FieldCount(), 12);
  for (long i = 0; i < rs.FieldCount(); ++i) EXPECT_EQ(rs(i).Name(), nombres[i]) << i;
  EXPECT_EQ(rs(0).Value().ComoTexto(), "x");
  EXPECT_EQ(rs(1).Value().ComoEntero(), 3);
  EXPECT_EQ(rs("N").Value().ComoEntero(), 1);
}

// A batch that prints without end keeps a bounded number of its messages
// (the rest are counted, not kept) until the command time-out ends it.
TEST_F(SentenciasEnteras, LosMensajesDeUnLoteSinFinTienenLimite) {
  cnn.CommandTimeout = 1;
  std::vector<std::string> mensajes;
  EXPECT_THROW(cnn.ExecuteScript("WHILE 1 = 1 PRINT 'x'", &mensajes), ErrorEjecucion);
  EXPECT_EQ(cnn.Errors(0).SQLState, "HYT00");
  ASSERT_EQ(mensajes.size(), ResultadoLote::kMaxMensajes + 1);
  EXPECT_EQ(mensajes.front(), "x");
  EXPECT_NE(mensajes.back().find("Demasiados mensajes"), std::string::npos);
}

}  // namespace
